#include "common/db/fila_leida.h"

#include "common/db/conexion.h"

namespace {
QString sqlActualizar(Conexion& c, const QString& tabla, const QStringList& columnas, const QStringList& leidas) {
  QStringList asignaciones;
  for (const QString& col : columnas) asignaciones << c.citar(col) + QStringLiteral("=?");
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
      .arg(c.citar(tabla), asignaciones.join(QStringLiteral(", ")), CondicionIgualNula(c, leidas));
}
}  // namespace

QString CondicionIgualNula(Conexion& c, const QStringList& columnas) {
  QStringList cond;
  for (const QString& col : columnas) cond << QStringLiteral("(%1=? OR (%1 IS NULL AND ? IS NULL))").arg(c.citar(col));
  return cond.join(QStringLiteral(" AND "));
}

QVariantList ValoresIgualNula(const QVariantList& valores) {
  QVariantList r;
  r.reserve(valores.size() * 2);
  for (const QVariant& v : valores) r << v << v;
  return r;
}

int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila) {
  return c.ejecutar(sqlActualizar(c, tabla, columnas, fila.columnas), valores + ValoresIgualNula(fila.valores));
}

int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  return c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.citar(tabla), CondicionIgualNula(c, fila.columnas)),
                    ValoresIgualNula(fila.valores));
}

ActualizacionFilasLeidas::ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& columnas,
                                                   const QStringList& leidas)
    : sentencia_(std::make_unique<Sentencia>(c, sqlActualizar(c, tabla, columnas, leidas))) {}

ActualizacionFilasLeidas::~ActualizacionFilasLeidas() = default;

int ActualizacionFilasLeidas::ejecutar(const QVariantList& valores, const QVariantList& leidos) {
  return sentencia_->ejecutar(valores + ValoresIgualNula(leidos));
}

QString ListaAbreviada(const QStringList& claves, int maximo) {
  if (claves.size() <= maximo) return claves.join(QStringLiteral(", "));
  return QStringLiteral("%1 y %2 más").arg(claves.mid(0, maximo).join(QStringLiteral(", "))).arg(claves.size() - maximo);
}

QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves) {
  if (claves.size() == 1) return uno.arg(claves.front()) + QStringLiteral(": ha cambiado desde que se mostró la lista.");
  return varios.arg(ListaAbreviada(claves)) + QStringLiteral(": cada uno ha cambiado desde que se mostró la lista.");
}
