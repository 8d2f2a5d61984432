#include "common/db/tablas_codigo.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/varios.h"

#include <cmath>

namespace {
// A stored code as an integer key; a code beyond 64 bits (1e300 in a loose column) matches nothing.
qint64 codigo(const QVariant& v, bool* ok) {
  // A whole number, as most codes come, is taken as it is rather than through a double (and, for a
  // text, the locale's number parser); the same key either way below 2^53.
  constexpr qint64 exacto = qint64(1) << 53;
  bool entero = false;
  qint64 k = 0;
  switch (v.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
      entero = true;
      k = v.toLongLong();
      break;
    case QMetaType::QString: k = static_cast<const QString*>(v.constData())->toLongLong(&entero); break;
    default: break;
  }
  if (entero && k > -exacto && k < exacto) {
    *ok = true;
    return k;
  }
  const std::optional<qint64> n = EnteroEnRango(std::trunc(v.toDouble(ok)));
  if (!n) *ok = false;
  return n.value_or(0);
}
}  // namespace

TablaCodigos::TablaCodigos(Conexion& empresa, ControlErrores& errores, const QString& tabla,
                           const QString& columnaEmpresa, const QStringList& claves, const QStringList& valores,
                           int codigoEmpresa, const QString& condicionExtra) {
  errores.paso([&] {
    QStringList columnas;
    for (const QString& c : claves + valores) columnas << empresa.citar(c);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(columnas.join(QStringLiteral(", ")), empresa.citar(tabla), empresa.citar(columnaEmpresa));
    if (!condicionExtra.isEmpty()) sql += QStringLiteral(" AND ") + condicionExtra;
    Consulta c = empresa.consulta(sql, {codigoEmpresa});
    const int nClaves = int(claves.size());
    while (c.siguiente()) {
      bool ok1 = true, ok2 = true;
      const qint64 k1 = codigo(c.valor(0), &ok1);
      const qint64 k2 = nClaves > 1 ? codigo(c.valor(1), &ok2) : 0;
      if (!ok1 || !ok2) continue;
      const auto k = qMakePair(k1, k2);
      if (filas_.contains(k)) continue;
      QVariantList fila;
      fila.reserve(valores.size());
      for (int i = 0; i < valores.size(); ++i) fila << c.valor(nClaves + i);
      filas_.insert(k, fila);
    }
  });
}

const QVariantList* TablaCodigos::buscar(const QVariant& clave1, const QVariant& clave2) const {
  if (clave1.isNull() || clave2.isNull()) return nullptr;
  bool ok1 = false, ok2 = false;
  const qint64 k1 = codigo(clave1, &ok1);
  const qint64 k2 = codigo(clave2, &ok2);
  if (!ok1 || !ok2) return nullptr;
  auto it = filas_.constFind(qMakePair(k1, k2));
  return it == filas_.cend() ? nullptr : &it.value();
}
