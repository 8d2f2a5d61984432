#include "common/db/fila_leida.h"

#include "common/db/conexion.h"

#include <cmath>

namespace {
QString asignaciones(Conexion& c, const QStringList& columnas) {
  QStringList a;
  for (const QString& col : columnas) a << c.citar(col) + QStringLiteral("=?");
  return a.join(QStringLiteral(", "));
}

QString sqlActualizar(Conexion& c, const QString& tabla, const QStringList& columnas, const QStringList& leidas) {
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.citar(tabla), asignaciones(c, columnas), CondicionIgualNula(c, leidas));
}

// The row as read, its values appended to `valores`. A number with decimals is the one read when it
// differs from it by less than a hundred-thousandth of itself: a single-precision column is read
// back with fewer digits than the server compares, and no one types a change that small.
QString condicionLeida(Conexion& c, const FilaLeida& f, QVariantList& valores) {
  QStringList cond;
  for (qsizetype i = 0; i < f.columnas.size(); ++i) {
    const QString col = c.citar(f.columnas.at(i));
    const QVariant& v = f.valores.at(i);
    if (v.isNull()) {
      cond << col + QStringLiteral(" IS NULL");
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
      cond << QStringLiteral("ABS(%1 - ?) <= ?").arg(col);
      valores << v << std::abs(v.toDouble()) * 1e-5;
    } else {
      cond << col + QStringLiteral(" = ?");
      valores << v;
    }
  }
  return cond.join(QStringLiteral(" AND "));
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
  QVariantList todos = valores;
  const QString cond = condicionLeida(c, fila, todos);
  return c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.citar(tabla), asignaciones(c, columnas), cond), todos);
}

int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  QVariantList valores;
  const QString cond = condicionLeida(c, fila, valores);
  return c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.citar(tabla), cond), valores);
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
