/*
 * Turns a name into its code in one company's tables, and answers whether such a name exists. Each
 * look-up that reaches the database goes through primero, which gives a null QVariant when no row
 * matches; the Existe functions are a null test on that result. Streets depend on towns, so the
 * town's code must be found before Calle can be asked.
 */
#include "requests/comun/codigos_empresa.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

namespace codigos {

namespace {
QVariant primero(Conexion& c, const QString& sql, const QVariantList& valores) {
  Consulta q = c.consulta(sql, valores);
  // No row and a stored null look the same to callers. If a name occurs twice, the row the
  // database returns first wins, as the queries set no order.
  return q.siguiente() ? q.valor(0) : QVariant();
}
}  // namespace

QVariant Ciudad(Conexion& c, int empresa, const QString& nombre) {
  // The hyphen in a column name like texto-ciudad would read as a minus sign in SQL, so such names
  // go through citar.
  return primero(c,
                 QStringLiteral("SELECT Codigo FROM %1 WHERE empresa = ? AND %2 = ?")
                     .arg(c.citar(nombres::Ciudades), c.citar(QStringLiteral("texto-ciudad"))),
                 {empresa, nombre});
}

QVariant Calle(Conexion& c, int empresa, const QVariant& ciudad, const QString& nombre) {
  if (ciudad.isNull()) return {};
  // Only rows of zone 1 count, so a street stored under another zone alone gives null.
  return primero(c,
                 QStringLiteral("SELECT Codigo FROM %1 WHERE empresa = ? AND Ciudad = ? AND NombreCalle = ? AND Zona = 1")
                     .arg(c.citar(nombres::Domicilios)),
                 {empresa, ciudad, nombre});
}

QVariant Provincia(Conexion& c, int empresa, const QString& nombre) {
  return primero(c,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                     .arg(c.citar(QStringLiteral("prov-cod")), c.citar(nombres::TablaProvincias),
                          c.citar(QStringLiteral("prov-emp")), c.citar(QStringLiteral("prov-nom"))),
                 {empresa, nombre});
}

QVariant FormaPago(Conexion& c, int empresa, const QString& nombre) {
  return primero(c,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                     .arg(c.citar(QStringLiteral("fpa-cod")), c.citar(nombres::Tablafpago),
                          c.citar(QStringLiteral("fpa-emp")), c.citar(QStringLiteral("fpa-text"))),
                 {empresa, nombre});
}

QVariant Banco(Conexion& c, int empresa, const QString& nombre) {
  return primero(c,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                     .arg(c.citar(QStringLiteral("ban2-cod")), c.citar(nombres::TablaBan2),
                          c.citar(QStringLiteral("ban2-emp")), c.citar(QStringLiteral("ban2-nom"))),
                 {empresa, nombre});
}

bool ExisteCiudad(Conexion& c, int empresa, const QString& nombre) { return !Ciudad(c, empresa, nombre).isNull(); }

bool ExisteCalle(Conexion& c, int empresa, const QString& ciudad, const QString& calle) {
  // An unknown town gives a null code, for which Calle returns null without a query, so the answer
  // is false.
  return !Calle(c, empresa, Ciudad(c, empresa, ciudad), calle).isNull();
}

bool ExisteProvincia(Conexion& c, int empresa, const QString& nombre) {
  return !Provincia(c, empresa, nombre).isNull();
}

bool ExisteFormaPago(Conexion& c, int empresa, const QString& nombre) {
  return !FormaPago(c, empresa, nombre).isNull();
}

bool ExisteBanco(Conexion& c, int empresa, const QString& nombre) { return !Banco(c, empresa, nombre).isNull(); }

}  // namespace codigos
