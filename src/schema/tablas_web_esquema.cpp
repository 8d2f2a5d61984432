// Web office tables of load curves, miscellaneous invoices and invoice lines.
#include "common/db/nombres_tablas.h"
#include "schema/datos_esquema.h"

namespace esquema::datos {

namespace {
// Takes the leading columns by value and returns them with ConsumoH1 to ConsumoH25 added at the
// end. The six columns of proceso13 become 31, and the eight of curvasPerfiladas become 33.
std::vector<ColWeb> consumosHorarios(std::vector<ColWeb> c) {
  static const char* const horas[] = {
      "ConsumoH1",  "ConsumoH2",  "ConsumoH3",  "ConsumoH4",  "ConsumoH5",  "ConsumoH6",  "ConsumoH7",
      "ConsumoH8",  "ConsumoH9",  "ConsumoH10", "ConsumoH11", "ConsumoH12", "ConsumoH13", "ConsumoH14",
      "ConsumoH15", "ConsumoH16", "ConsumoH17", "ConsumoH18", "ConsumoH19", "ConsumoH20", "ConsumoH21",
      "ConsumoH22", "ConsumoH23", "ConsumoH24", "ConsumoH25"};
  for (const char* h : horas) c.push_back({h, "FLOAT"});
  return c;
}

QStringList lista(std::initializer_list<const char*> nombres) {
  QStringList r;
  // UTF-8 matters for "Año": read as Latin-1, its ñ would turn into two characters and the key
  // would name a column that does not exist.
  for (const char* n : nombres) r << QString::fromUtf8(n);
  return r;
}

// Writes the key clause that ends a create statement. The first closing parenthesis ends the key
// and the second is for the column list opened before it: Empresa, NumFactura, Linea gives
// "PRIMARY KEY  (`Empresa`,`NumFactura`,`Linea`))".
QString claveEscrita(const QStringList& columnas) {
  QStringList c;
  for (const QString& n : columnas) c << QLatin1Char('`') + n + QLatin1Char('`');
  return QStringLiteral("PRIMARY KEY  (") + c.join(QLatin1Char(',')) + QStringLiteral("))");
}

// CurvasPerfiladas and its two twins; the key clause writes the second column `Up`.
SentenciaDDL curvasPerfiladas(const QString& tabla) {
  const std::vector<ColWeb> c = consumosHorarios({{"Empresa", "int", Nulo::No},
                                                  {"UP", "varchar(10)", Nulo::No},
                                                  {"Agregacion", "varchar(17)", Nulo::No},
                                                  {"Cliente", "int", Nulo::No},
                                                  {"Factura", "varchar(20)", Nulo::No},
                                                  {"Año", "int", Nulo::No},
                                                  {"Mes", "int", Nulo::No},
                                                  {"Dia", "int", Nulo::No}});
  // The two tariff columns must follow the hourly ones, so they are added to a copy once
  // consumosHorarios has finished, for 35 columns in all.
  std::vector<ColWeb> todas = c;
  todas.push_back({"CodigoTarifa", "int", Nulo::SinClausula});
  todas.push_back({"Tarifa", "varchar(10)"});
  const QStringList clave = lista({"Empresa", "Up", "Agregacion", "Cliente", "Factura", "Año", "Mes", "Dia"});
  // MySQL ignores letter case in column names, so `Up` in the key clause finds the column created
  // as UP.
  SentenciaDDL s = webCrear(tabla, todas, clave, claveEscrita(clave));
  // The definition names the key column as it is created.
  auto def = std::make_shared<DefTabla>(*s.def);
  // Index 1 is the second name in the key list above and has to follow it if the order changes.
  // The definition is shared as const, so it is copied, corrected and put back instead of being
  // edited in place.
  def->clave[1] = QStringLiteral("UP");
  s.def = def;
  return s;
}

// Ten columns common to FacturasVariosLineas and DetallesFacturasVarios; a change here reaches
// both tables.
std::vector<ColWeb> lineasVarios() {
  return {{"Empresa", "int", Nulo::No},  {"NumFactura", "int", Nulo::No}, {"Linea", "int", Nulo::No},
          {"Concepto", "varchar(250)"},  {"Nota", "varchar(250)"},        {"Cantidad", "Float"},
          {"Precio", "Float"},           {"Descuento", "Float"},          {"IVA", "Float"},
          {"Comision", "Float"}};
}
}  // namespace

std::vector<SentenciaDDL> proceso12() {
  // The key order is set by this list and not by the column order: TELEMEDIDA is the last column
  // and also the last key part. The four key columns are declared Nulo::No, as a MySQL primary key
  // cannot hold nulls.
  const QStringList clave = lista({"EMPRESA", "CLIENTE", "FECHAMED", "TELEMEDIDA"});
  return {webCrear(nombres::TCurvas,
                   {{"EMPRESA", "int", Nulo::No},
                    {"CLIENTE", "varchar(50)", Nulo::No},
                    {"FECHAMED", "DATETIME", Nulo::No},
                    {"ACTIVAEINC", "FLOAT"},
                    {"ACTIVASINC", "FLOAT"},
                    {"REACTIVA1INC", "float"},
                    {"REACTIVA2INC", "float"},
                    {"REACTIVA3INC", "Float"},
                    {"REACTIVA4INC", "FLOAT"},
                    {"TELEMEDIDA", "VARCHAR(3)", Nulo::No}},
                   clave, claveEscrita(clave))};
}

std::vector<SentenciaDDL> proceso13() {
  // Año, Mes and Dia are text in this table, while curvasPerfiladas has them as int. The key
  // therefore sorts them as text, with month "10" before month "2".
  const QStringList clave = lista({"Empresa", "Cliente", "Factura", "Año", "Mes", "Dia"});
  return {webCrear(nombres::PerfiladoFacturasIndividual,
                   consumosHorarios({{"Empresa", "int", Nulo::No},
                                     {"Cliente", "varchar(50)", Nulo::No},
                                     {"Factura", "varchar(50)", Nulo::No},
                                     {"Año", "varchar(50)", Nulo::No},
                                     {"Mes", "varchar(50)", Nulo::No},
                                     {"Dia", "varchar(50)", Nulo::No}}),
                   clave, claveEscrita(clave))};
}

// Processes 16, 18 and 19 differ only in the table name, so a change to curvasPerfiladas changes
// what all three create.
std::vector<SentenciaDDL> proceso16() { return {curvasPerfiladas(nombres::PerfiladoFacturasPeaje)}; }
std::vector<SentenciaDDL> proceso18() { return {curvasPerfiladas(nombres::PerfiladoFacturasML)}; }
std::vector<SentenciaDDL> proceso19() { return {curvasPerfiladas(nombres::CurvasPerfiladas)}; }

std::vector<SentenciaDDL> proceso7() {
  // Linea closes the key so that one invoice can have several rows. Process 37 later adds NoSumar
  // to this table.
  const QStringList clave = lista({"Empresa", "Año", "Mes", "CodAbonado", "NumFactura", "Linea"});
  return {webCrear(nombres::FacturaPeajeLineas,
                   {{"Empresa", "int", Nulo::No},
                    {"Año", "int", Nulo::No},
                    {"Mes", "int", Nulo::No},
                    {"CodAbonado", "int", Nulo::No},
                    {"NumFactura", "int", Nulo::No},
                    {"Linea", "int", Nulo::No},
                    {"CodigoBiblioteca", "int"},
                    {"Descripcion", "nvarchar(80)"},
                    {"Cantidad", "float"},
                    {"PrecioUnitario", "float"},
                    {"Importe", "Float"},
                    {"TipoPeriodo", "nvarchar (3)", Nulo::SinClausula},
                    {"AM", "nvarchar (1)"}},
                   clave, claveEscrita(clave))};
}

std::vector<SentenciaDDL> proceso21() {
  const QStringList claveVarios = lista({"Empresa", "CodCliente", "NumSerie", "NumFactura"});
  const QStringList claveLineas = lista({"Empresa", "NumFactura", "Linea"});
  // The detail table is the line table plus Importe as its eleventh column. Working on a separate
  // copy keeps Importe out of FacturasVariosLineas, which calls lineasVarios again.
  std::vector<ColWeb> detalles = lineasVarios();
  detalles.push_back({"Importe", "Float"});
  // Each drop stands directly before the create of the same table, and that order must hold or the
  // create would meet the old table. The rows of the three tables are lost when this runs.
  return {
      web(Clase::BorrarTabla, nombres::FacturasVarios, QStringLiteral("Drop table `FacturasVarios`")),
      webCrear(nombres::FacturasVarios,
               {{"Empresa", "int", Nulo::No},   {"Fecha", "datetime"},
                {"CodCliente", "int", Nulo::No}, {"FechaAlta", "datetime"},
                {"NumSerie", "int", Nulo::No},   {"NumFactura", "int", Nulo::No},
                {"Tipo", "varchar(50)"},         {"Nombre", "varchar(60)"},
                {"Direccion", "varchar(60)"},    {"CP", "varchar(5)"},
                {"Poblacion", "varchar(60)"},    {"Provincia", "varchar(60)"},
                {"Poliza", "varchar(60)"},       {"NombreTitular", "varchar(60)"},
                {"DireccionTitular", "varchar(60)"}, {"PoblacionTitular", "varchar(60)"},
                {"DNI", "varchar(9)"},           {"CUPS", "varchar(22)"},
                {"FormaPago", "varchar(60)"},    {"Entidad", "varchar(60)"},
                {"NumCuenta", "varchar(20)"},    {"Observaciones", "text"},
                {"BaseImponible", "FLOAT"},      {"Retenciones", "FLOAT"},
                {"ImporteRetenciones", "FLOAT"}, {"Iva", "FLOAT"},
                {"ImporteIva", "FLOAT"},         {"SumaImporte", "FLOAT"},
                {"TotalFactura", "FLOAT"}},
               claveVarios, claveEscrita(claveVarios)),
      web(Clase::BorrarTabla, nombres::FacturasVariosLineas, QStringLiteral("Drop table `FacturasVariosLineas`")),
      webCrear(nombres::FacturasVariosLineas, lineasVarios(), claveLineas, claveEscrita(claveLineas)),
      web(Clase::BorrarTabla, nombres::DetallesFacturasVarios, QStringLiteral("Drop table `DetallesFacturasVarios`")),
      webCrear(nombres::DetallesFacturasVarios, detalles, claveLineas, claveEscrita(claveLineas)),
  };
}

std::vector<SentenciaDDL> proceso37() {
  // The table must already exist, so process 7, which creates it, has to come first.
  return {webAnadir(nombres::FacturaPeajeLineas, QStringLiteral("Alter table `FacturaPeajeLineas` add COLUMN `NoSumar` int "),
                    QStringLiteral("NoSumar"), QStringLiteral("int"))};
}

}  // namespace esquema::datos
