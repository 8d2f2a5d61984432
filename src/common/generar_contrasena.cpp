#include "common/generar_contrasena.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

#include <QRandomGenerator>

QString GenerarContrasena(const contrasenas::Azar& azar) {
  const auto n = quint32(contrasenas::alfabeto.size());
  QString r;
  r.reserve(contrasenas::longitud);
  for (int i = 0; i < contrasenas::longitud; ++i) {
    const quint32 k = azar ? azar(n) : QRandomGenerator::system()->bounded(n);
    r.append(contrasenas::alfabeto.at(qsizetype(k % n)));
  }
  return r;
}

QString GenerarContrasenaUnica(Conexion& empresa, const contrasenas::Azar& azar) {
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(empresa.citar(nombres::ClientesPassword), empresa.citar(QStringLiteral("Password")));
  for (int intento = 0; intento < 100; ++intento) {
    const QString c = GenerarContrasena(azar);
    if (empresa.valor(sql, {c}).toLongLong() == 0) return c;
  }
  throw ErrorBD(CategoriaError::Otra, QStringLiteral("No se ha podido generar una contraseña que no esté en uso."));
}
