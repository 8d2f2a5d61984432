/*
 * Fills test databases with the invoice, metering and profile rows that the export reads, runs the
 * export, and counts rows afterwards. The insert helpers build column and value lists with fixed
 * defaults, so a test passes just what matters to it. A test inserts its rows first, then calls
 * exportar, then checks tables with contar.
 */
#include "datos_fases.h"

#include "datos_prueba.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"

namespace datos_fases {

namespace {
// A QVariantMap is sorted by key and returns keys and values in that same order, so each column
// meets its own value.
void insertarMapa(Conexion& c, const QString& tabla, const QVariantMap& v) { demo::insertar(c, tabla, v.keys(), v.values()); }
}  // namespace

void factura(Conexion& e, int numero, const QDateTime& fecha, const QVariant& am, const QVariantMap& recibo,
             const QVariantMap& peaje, int empresa) {
  QVariantMap r{{QStringLiteral("Empresa"), empresa},          {QStringLiteral("AñoLectura"), fecha.date().year()},
                {QStringLiteral("BimLectura"), 1},             {QStringLiteral("CodAbonado"), 1},
                {QStringLiteral("NumFactura"), numero},        {QStringLiteral("Fecha"), fecha},
                {QStringLiteral("NombreTarifa"), QStringLiteral("2.0TD")}, {QStringLiteral("pckw_ab"), 4.4},
                {QStringLiteral("Periodo"), QStringLiteral("01/2023-02/2023")}, {QStringLiteral("TipoPeriodo"), QStringLiteral("2P")}};
  // insert replaces an existing key, so an override wins over the default and no column is listed
  // twice.
  for (auto it = recibo.cbegin(); it != recibo.cend(); ++it) r.insert(it.key(), it.value());
  insertarMapa(e, QStringLiteral("ReciboGrafico"), r);
  // A typed Null QVariant is still valid and goes on to write Null; only a default-constructed
  // QVariant stops here.
  if (!am.isValid()) return;
  // Year, month and customer come from r after the overrides, so a changed BimLectura of 3 also
  // gives Mes 3. Company and number come from the arguments.
  QVariantMap p{{QStringLiteral("Empresa"), empresa},
                {QStringLiteral("Año"), r.value(QStringLiteral("AñoLectura"))},
                {QStringLiteral("Mes"), r.value(QStringLiteral("BimLectura"))},
                {QStringLiteral("CodAbonado"), r.value(QStringLiteral("CodAbonado"))},
                {QStringLiteral("NumFactura"), numero},
                {QStringLiteral("AM"), am},
                {QStringLiteral("TotConsumoP1"), 100.0}};
  for (auto it = peaje.cbegin(); it != peaje.cend(); ++it) p.insert(it.key(), it.value());
  insertarMapa(e, QStringLiteral("FacturaPeaje"), p);
}

void facturas(Conexion& e, int desde, int cuantas, const QDate& fecha) {
  Transaccion t(e);
  Sentencia r(e, QStringLiteral("INSERT INTO ReciboGrafico (Empresa, \"AñoLectura\", BimLectura, CodAbonado, NumFactura, "
                                "Fecha) VALUES (1, ?, 1, ?, ?, ?)"));
  Sentencia p(e, QStringLiteral("INSERT INTO FacturaPeaje (Empresa, \"Año\", Mes, CodAbonado, NumFactura, AM, "
                                "TotConsumoP1) VALUES (1, ?, 1, ?, ?, 'A', 10)"));
  // The counter serves as both customer and invoice number: desde 5 with cuantas 3 writes
  // customers 5, 6 and 7 with invoices 5, 6 and 7.
  for (int i = desde; i < desde + cuantas; ++i) {
    r.ejecutar({fecha.year(), i, i, fecha});
    p.ejecutar({fecha.year(), i, i});
  }
  t.confirmar();
}

void lectura(Conexion& tm, int empresa, const QString& cliente, const QDateTime& fecha, int periodo, double activa,
             const QString& telemedida) {
  demo::insertar(tm, QStringLiteral("TCurvas"),
                 {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("FechaMed"),
                  QStringLiteral("periodomedida"), QStringLiteral("ACTIVAEINC"), QStringLiteral("ACTIVASINC"),
                  QStringLiteral("REACTIVA1INC"), QStringLiteral("REACTIVA2INC"), QStringLiteral("REACTIVA3INC"),
                  QStringLiteral("REACTIVA4INC"), QStringLiteral("Telemedida")},
                 {empresa, cliente, fecha, periodo, activa, 0.5, 1.0, 2.0, 3.0, 4.0, telemedida});
}

// Splits dia into three columns, so 2023-02-05 is stored as 2023, 2 and 5. Of the hourly columns,
// just the first and the last get a value.
void perfilada(Conexion& c, const QString& tabla, int empresa, int cliente, const QString& factura, const QDate& dia,
               double consumoH1) {
  demo::insertar(c, tabla,
                 {QStringLiteral("Empresa"), QStringLiteral("UP"), QStringLiteral("Agregacion"), QStringLiteral("Cliente"),
                  QStringLiteral("Factura"), QStringLiteral("Año"), QStringLiteral("Mes"), QStringLiteral("Dia"),
                  QStringLiteral("ConsumoH1"), QStringLiteral("ConsumoH24"), QStringLiteral("Tarifa")},
                 {empresa, QStringLiteral("UP1"), QStringLiteral("AGR1"), cliente, factura, dia.year(), dia.month(), dia.day(),
                  consumoH1, 0.25, QStringLiteral("2.0TD")});
}

ResultadoExportacion exportar(EntornoExportacion& ent, OpcionExportacion opcion, Progreso& progreso, const QString& anio,
                              FiltroFacturas filtro) {
  ent.dialogos.responder({true});
  OpcionesExportacionGeneral op;
  op.opcion = opcion;
  op.textoAnio = anio;
  op.filtro = filtro;
  // A fixed current date keeps results independent of the day the tests run.
  op.hoy = QDate(2024, 6, 1);
  return ExportacionGeneral(ent.ctx, op, progreso);
}

qint64 contar(Conexion& c, const QString& tabla, const QString& donde) {
  // donde is raw SQL without the WHERE keyword. Both placeholders are filled in one arg call, so a
  // %1 inside the condition, as in a LIKE pattern, is not substituted again.
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(c.citar(tabla), donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde))
      .toLongLong();
}

}  // namespace datos_fases
