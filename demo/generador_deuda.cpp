// Receipts with their collection and unpaid entries, billing period types and invoice notices
// pending publication (company), and the web office's own rows: earlier invoice notices, inbox
// items and last year's consumption.
#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/consumos_rd.h"
#include "demo/generador.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace demo {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

Sentencia preparar(Conexion& c, const QString& tabla, const QStringList& columnas) {
  return Sentencia(c, sqlInsercionMultiple(c.dialecto(), tabla, columnas, 1));
}

bool vacia(Conexion& c, const QString& tabla) { return c.valor(QStringLiteral("SELECT COUNT(*) FROM ") + c.citar(tabla)).toLongLong() == 0; }
}  // namespace

void generarDeudaYConsumos(Conexion& c, const OpcionesGenerador& o) {
  QRandomGenerator r(o.semilla ^ 0xdeb7);
  const int emp = 1;
  auto q = [&](const char* n) { return c.citar(u(n)); };
  Transaccion t(c);
  // The demo invoices' period types are two-monthly; "M" is the monthly one.
  if (vacia(c, nombres::Periodos)) {
    auto p = preparar(c, nombres::Periodos, {u("empresa"), u("Tipo"), u("Descripcion"), u("Meses")});
    p.ejecutar({emp, u("2P"), u("Bimestral dos periodos"), 2});
    p.ejecutar({emp, u("3P"), u("Bimestral tres periodos"), 2});
    p.ejecutar({emp, u("M"), u("Mensual"), 1});
  }
  // Direct debit is method 1.
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 = 1 THEN 'S' ELSE 'N' END WHERE %4 = ?")
                 .arg(c.citar(nombres::Tablafpago), q("fpa-rem"), q("fpa-cod"), q("fpa-emp")),
             {emp});
  // Receipts: their invoice, method and state; one in four still pending.
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5, %6 = 'T', %7 = 1 + (%3 % 3), "
                            "%8 = CASE WHEN %3 % 4 = 0 THEN 'PE' ELSE 'CO' END WHERE %9 = ? AND %4 IS NULL")
                 .arg(c.citar(nombres::Recibo), q("codigo_factura"), q("numero_recibo"), q("fecha_factura"), q("fecha_emision"),
                      q("TipoFactura"), q("forma_de_pago"), q("situacion_efecto"), q("codigo_Empresa")),
             {emp});
  if (vacia(c, nombres::RecibosCaja)) {
    // A collection entry for each pending receipt, two for some.
    c.ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) SELECT %7, %8, %9, 1, 'PE' FROM %10 WHERE %7 = ? AND %11 = 'PE' "
                              "AND %8 IS NOT NULL")
                   .arg(c.citar(nombres::RecibosCaja), q("codigo_empresa"), q("codigo_cliente"), q("Numero_Recibo"), q("Linea"),
                        q("situacion_efecto"), q("codigo_Empresa"), q("codigo_cliente"), q("numero_recibo"))
                   .arg(c.citar(nombres::Recibo), q("situacion_efecto")),
               {emp});
    c.ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) SELECT %2, %3, %4, 2, 'PE' FROM %1 WHERE %4 % 8 = 0")
                   .arg(c.citar(nombres::RecibosCaja), q("codigo_empresa"), q("codigo_cliente"), q("Numero_Recibo"), q("Linea"),
                        q("situacion_efecto")));
  }
  if (vacia(c, nombres::Impagados)) {
    // Some collected receipts came back unpaid: open ("D"), paid ("P"), cancelled ("CA") or without state.
    auto imp = preparar(c, nombres::Impagados, {u("codigo_empresa"), u("Numero_recibo"), u("codigo_cliente"), u("Linea"),
                                                u("Estado_Impagado"), u("Fecha_Impagado"), u("Importe_Gastos")});
    Consulta rec = c.consulta(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %1 % 10 = 1 AND %2 IS NOT NULL")
                                  .arg(q("numero_recibo"), q("codigo_cliente"), q("fecha_factura"), c.citar(nombres::Recibo),
                                       q("codigo_Empresa")),
                              {emp});
    std::vector<QVariantList> filas;
    while (rec.siguiente()) filas.push_back({rec.valor(0), rec.valor(1), rec.valor(2)});
    const QVariant estados[] = {u("D"), u("D"), u("P"), u("CA"), QVariant(QMetaType::fromType<QString>())};
    int i = 0;
    for (const QVariantList& f : filas) {
      const QDate dia = aFecha(f.at(2)).addDays(40);
      imp.ejecutar({emp, f.at(0), f.at(1), 1, estados[i++ % 5], dia, double(r.bounded(300, 1200)) / 100.0});
    }
  }
  // PDF invoices carry what the notices publish; two in three are still to be published. Walked by
  // the printed invoices, each PDF row found by its key.
  std::vector<QVariantList> impresas;
  {
    Consulta g = c.consulta(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ?")
                                .arg(q("NumFactura"), q("CodAbonado"), q("Fecha"), q("Importe"), q("AñoLectura"), q("Periodo"),
                                     c.citar(nombres::ReciboGrafico), q("Empresa")),
                            {emp});
    while (g.siguiente()) impresas.push_back({g.valor(0), g.valor(1), g.valor(2), g.valor(3), g.valor(4), g.valor(5)});
  }
  Sentencia pdf(c, QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = 'T', %8 = 'M', %9 = ? "
                                  "WHERE %10 = ? AND %11 = ? AND %2 IS NULL")
                       .arg(c.citar(nombres::FacturasPDFClientes), q("Cliente"), q("FechaFactura"), q("Importe"), q("Año"),
                            q("Periodo"), q("TipoFactura"), q("TipoPeriodo"), q("TraspasoWeb"))
                       .arg(q("empresa"), q("factura")));
  for (const QVariantList& f : impresas)
    pdf.ejecutar({f.at(1), f.at(2), f.at(3), f.at(4), f.at(5),
                  f.at(0).toInt() % 3 == 0 ? QVariant(u("S")) : QVariant(QMetaType::fromType<QString>()), emp, f.at(0)});
  t.confirmar();
}

void generarDatosWeb(Conexion& w, const OpcionesGenerador& o) {
  QRandomGenerator r(o.semilla ^ 0x3eb);
  const int anio = o.hoy().year();
  const int clientes = std::min(20, std::max(1, o.clientes));
  Transaccion t(w);
  // Earlier notices: three of one type and one of the other per customer.
  auto fw = preparar(w, nombres::FacturasWeb, {u("Empresa"), u("NumeroFactura"), u("FechaFactura"), u("Importe"),
                                               u("TipoFactura"), u("Cliente"), u("Año"), u("Periodo")});
  int numero = 800000;
  for (int c = 1; c <= clientes; ++c) {
    for (int m = 1; m <= 3; ++m)
      fw.ejecutar({1, ++numero, QDateTime(QDate(anio - 1, m * 2, 5), QTime(0, 0)), double(r.bounded(2000, 9000)) / 100.0,
                   u("T"), c, anio - 1, QStringLiteral("%1/%2").arg(m * 2, 2, 10, QLatin1Char('0')).arg(anio - 1)});
    fw.ejecutar({1, ++numero, QDateTime(QDate(anio - 1, 3, 20), QTime(0, 0)), 121.0, u("D"), c, anio - 1, QString()});
  }
  // Last year's consumption of a few customers, as a roll-over left it.
  QStringList cols{u("CodigoCliente"), u("AnioActual"), u("AnioAnterior")};
  for (int m = 1; m <= 12; ++m) cols << tablas::consumos_rd::columna(m, 1, true);
  auto crd = preparar(w, nombres::ConsumosRD, cols);
  for (int c = 1; c <= std::min(10, clientes); ++c) {
    QVariantList v{c, 0, anio - 1};
    for (int m = 1; m <= 12; ++m) v << double(r.bounded(80, 400));
    crd.ejecutar(v);
  }
  t.confirmar();
}

}  // namespace demo
