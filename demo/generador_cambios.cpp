// Data of the export of changes: which customers are flagged, their technical data, connection-rights
// payments and meters.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"

#include <QDate>
#include <QRandomGenerator>

namespace demo {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Does all its work on company 1 in a single transaction. The customers must already be there: the
// updates only change existing rows, and the loop at the end takes the codes to run from 1 to
// o.clientes.
void generarDatosCambios(Conexion& c, const OpcionesGenerador& o) {
  const int emp = 1;
  // A fixed seed makes the data repeatable. The draws are taken in loop order, so an extra call to
  // bounded changes every value drawn after it.
  QRandomGenerator r(o.semilla + 10);
  Transaccion t(c);
  const QString a = c.citar(nombres::Abonados);
  const auto q = [&](const char* n) { return c.citar(u(n)); };
  // Flags and technical data, set-wise: one customer in ten flagged; above 15 kW high voltage.
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 % 10 = 3 THEN 'S' ELSE 'N' END, "
                            "%4 = CASE WHEN %5 > 15 THEN 'Si' ELSE 'No' END, %6 = CASE WHEN %5 > 15 THEN 'No' ELSE 'Si' END, "
                            "%7 = 1 + %3 % 5, %8 = %5 * 1.25, %9 = %5 * 1.1, "
                            "%10 = CASE WHEN %5 > 15 THEN %5 ELSE NULL END, %11 = CASE WHEN %5 > 15 THEN %5 * 0.5 ELSE NULL END "
                            "WHERE %12 = ?")
                 .arg(a, q("ActualizarWeb"), q("CodAbonado"), q("AltaTension"), q("Pckw_ab"), q("BajaTension"), q("TipoCD"),
                      q("PotenciaMaxima"), q("PotMaxacomdia"))
                 .arg(q("PotMaximetro2"), q("PotMaximetro3"), q("Empresa")),
             {emp});
  // The demo's towns are all in the province of Seville.
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 = 41 WHERE %3 = ?").arg(q("Ciudades"), q("Provincia"), q("empresa")), {emp});
  // Some flagged customers have no web login yet.
  if (c.existeTabla(nombres::ClientesPassword))
    c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 % 1000 = 503")
                   .arg(c.citar(nombres::ClientesPassword), q("Empresa"), q("Cliente")),
               {emp});

  // Rights types and concepts: type 1 extension, type 2 access (its concept 1 on two lines), type 3 other.
  Sentencia importe(c, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                           .arg(q("DerechosImportes"), q("Empresa"), q("Tipo"), q("Concepto"), q("Linea"),
                                q("Claveimputacion"), q("Importe")));
  importe.ejecutar({emp, 1, 1, 1, u("EXT"), 17.37});
  importe.ejecutar({emp, 1, 2, 1, u("EXT"), 15.72});
  importe.ejecutar({emp, 2, 1, 1, u("ACC"), 19.7});
  // Linea is all that separates this key from the one above. Both are type 2, concept 1, and
  // together they come to 24.2, so a reader that takes one line per concept gets too little.
  importe.ejecutar({emp, 2, 1, 2, u("ACC"), 4.5});
  importe.ejecutar({emp, 3, 1, 1, u("OTR"), 3.0});

  // Prepared once and run for each payment in the loop below; the eight values must keep the order
  // of the columns.
  Sentencia movimiento(c, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(q("DerechosMovimientos"), q("Empresa"), q("Numero"), q("Cliente"), q("Fecha"), q("Tipo"),
                                   q("concepto"), q("TipoTension"), q("ImporteTotalPagado")));
  Sentencia contador(c, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(q("Contadores"), q("Empresa"), q("Abonado"), q("NumeroSerie"), q("TipoAparato"),
                                 q("ClaseAparato"), q("Propiedad")));
  const QDate hoy = o.hoy();
  // A null that still carries the type double, for binding to the amount column.
  const QVariant nulo(QMetaType::fromType<double>());
  // Numbers the payments across all customers. It is raised before use, so the first payment is 1
  // and there are no gaps.
  int numero = 0;
  // Customer 36 meets every condition: two meters, C000000036 and I000000036, and four payments.
  // Customer 3 gets one meter and two payments, customer 4 two meters and no payment.
  for (int i = 1; i <= o.clientes; ++i) {
    // The last value is 1, 2 or 3. This draw comes before the skip below, so each customer takes
    // one number from the generator and every third customer two more.
    contador.ejecutar({emp, i, QStringLiteral("C%1").arg(i, 9, 10, QLatin1Char('0')), 1, 1, 1 + int(r.bounded(3))});
    if (i % 4 == 0) contador.ejecutar({emp, i, QStringLiteral("I%1").arg(i, 9, 10, QLatin1Char('0')), 2, 1, 1});
    if (i % 3 != 0) continue;
    // From today back to 2999 days ago, shared by all the payments of the customer.
    const QDate fecha = hoy.addDays(-qint64(r.bounded(3000)));
    // bounded gives 0 to 399, so the amount runs from 50.00 to 149.75 in steps of 0.25. Halved for
    // type 2 it can have three decimals: 50.25 becomes 25.125.
    const double pagado = 50.0 + r.bounded(400) / 4.0;
    movimiento.ejecutar({emp, ++numero, i, fecha, 1, 1, 1, pagado});
    movimiento.ejecutar({emp, ++numero, i, fecha, 2, 1, 1, pagado / 2});
    if (i % 9 == 0) movimiento.ejecutar({emp, ++numero, i, fecha, 1, 1, 1, pagado});  // a twin: counts once
    // Besides the missing amount, TipoTension is 2 here and 1 in the other payments.
    if (i % 6 == 0) movimiento.ejecutar({emp, ++numero, i, fecha, 2, 1, 2, nulo});    // no amount
  }
  // Updates, rights and payments are confirmed together, after the last customer.
  t.confirmar();
}

}  // namespace demo
