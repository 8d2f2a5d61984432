/*
 * Prepares the small company and web tables that schema tests start from, and reads back a table's
 * column names from the engine's catalogue. The two base functions check for a table before
 * creating it, so a layout that is already there is kept.
 */
#include "fixturas_esquema.h"

#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace fixtura {

namespace {
void crearSiFalta(Conexion& c, const DefTabla& t) {
  if (c.existeTabla(t.nombre)) return;
  demo::crearTablas(c, {t});
}
}  // namespace

void empresaBase(Conexion& empresa) {
  using namespace col;
  // Both tables get the same three columns and key, so a statement aimed at either finds the same
  // starting layout.
  for (const QString& nombre : {nombres::Abonados, nombres::AbonadosHistorico})
    crearSiFalta(empresa, {nombre,
                           {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("CodigoCliente"), false),
                            texto(QStringLiteral("Nombre"), 50)},
                           {QStringLiteral("Empresa"), QStringLiteral("CodigoCliente")}});
}

void webBase(Conexion& web) {
  using namespace col;
  // Runs before the two checks below, so a demo layout wins over the reduced one.
  demo::crearTablas(web, demo::tablasWeb());
  crearSiFalta(web, {nombres::DatosRegistrados,
                     {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("CodigoCliente"), false),
                      texto(QStringLiteral("PagadorExtension"), 20), fecha(QStringLiteral("FechaRegistro")),
                      fecha(QStringLiteral("HoraRegistro"))},
                     {QStringLiteral("Empresa"), QStringLiteral("CodigoCliente")}});
  crearSiFalta(web, {nombres::ContratosPDF,
                     {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("CodigoCliente"), false)},
                     {QStringLiteral("Empresa"), QStringLiteral("CodigoCliente")}});
}

QStringList columnas(Conexion& c, const QString& tabla) {
  QStringList r;
  if (c.motor() == Motor::MySQL) {
    // The explicit order matters: callers rely on table order, which the catalogue does not
    // promise by itself.
    Consulta q = c.consulta(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                           "DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                            {tabla});
    while (q.siguiente()) r << q.valor(0).toString();
    return r;
  }
  // Reached for any engine but MySQL; an unknown table yields an empty list.
  Consulta q = c.consulta(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla});
  while (q.siguiente()) r << q.valor(0).toString();
  return r;
}

}  // namespace fixtura
