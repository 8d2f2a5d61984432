// Synthetic invoices with their access-tariff detail, multi-point passwords, retailer tariff
// detail, agents with commissions, profiled invoice curves and hourly metering readings.
#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace demo {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// Prepares a one-row insert. Values passed to ejecutar are matched by position, so each caller
// must list them in the order of `columnas`.
Sentencia preparar(Conexion& c, const QString& tabla, const QStringList& columnas) {
  return Sentencia(c, sqlInsercionMultiple(c.dialecto(), tabla, columnas, 1));
}

// Gives the prefix followed by 1 to 6, as in ComisionKwhP1 to ComisionKwhP6; the row must then
// carry six values for it, even when fewer periods are in use.
QStringList serie(const char* prefijo) {
  QStringList l;
  for (int p = 1; p <= 6; ++p) l << u(prefijo) + QString::number(p);
  return l;
}

// Guards the phases below, so that running the generator again does not add their rows twice. A
// skipped phase draws nothing from the shared generator, so the phases after it then get other
// values than in a first run. Table and column names cannot be bound and are quoted into the text;
// the company is bound.
bool vacia(Conexion& c, const QString& tabla, const QString& columnaEmpresa, int empresa) {
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.citar(tabla), c.citar(columnaEmpresa)),
                 {empresa})
             .toLongLong() == 0;
}

// The company's customer codes (the first `maximo`), or 1..maximo when it has none yet.
QList<int> clientes(Conexion& c, int empresa, int maximo) {
  QList<int> r;
  // A missing table is not queried; it ends in the same fallback as a table without rows for the
  // company.
  if (c.existeTabla(nombres::Abonados)) {
    Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                .arg(c.citar(u("CodAbonado")), c.citar(nombres::Abonados), c.citar(u("Empresa"))),
                            {empresa});
    while (q.siguiente() && r.size() < maximo) r << q.valor(0).toInt();
  }
  // With `maximo` at least 1, as generarDatosExportacion ensures, the list is never empty.
  if (r.isEmpty())
    for (int i = 1; i <= maximo; ++i) r << i;
  return r;
}

// Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
QVariant redondo(double v) { return std::round(v * 100.0) / 100.0; }

// Bimonthly invoices of last year and of this year up to today; most carry access-tariff
// detail marked "A", some are in the receipts portfolio, some published as PDF.
void facturas(Conexion& c, QRandomGenerator& r, int empresa, const QList<int>& codigos, const QDate& hoy) {
  if (!vacia(c, nombres::ReciboGrafico, u("Empresa"), empresa)) return;
  auto recibo = preparar(c, nombres::ReciboGrafico,
                         {u("Empresa"), u("AñoLectura"), u("BimLectura"), u("CodAbonado"), u("NumFactura"), u("Fecha"),
                          u("Poliza"), u("Periodo"), u("BaseImponible"), u("ImporteIva"), u("Importe"), u("TipoPeriodo"),
                          u("TipoCliente"), u("NombreTarifa"), u("PotenciaFacturar"), u("pckw_ab"), u("talqreac")});
  // Seven fixed columns and three series of six make 25; the list built for `peaje` below must
  // follow the same order.
  const QStringList cPeaje = QStringList{u("Empresa"), u("Año"), u("Mes"), u("CodAbonado"), u("NumFactura"), u("AM"),
                                         u("CuotaIE")} +
                             serie("TotConsumoP") + serie("TotConsumoReacP") + serie("LecturaMaxP");
  auto peaje = preparar(c, nombres::FacturaPeaje, cPeaje);
  auto cartera = preparar(c, nombres::Recibo, {u("codigo_Empresa"), u("numero_recibo"), u("codigo_cliente"),
                                               u("fecha_emision"), u("importe")});
  auto pdf = preparar(c, nombres::FacturasPDFClientes, {u("empresa"), u("factura"), u("nombrepdf")});
  const char* const tarifas[] = {"2.0TD Hogar", "3.0TD Pyme", "2.0TD Noche Plus"};
  int numero = 100000;
  for (int anio = hoy.year() - 1; anio <= hoy.year(); ++anio)
    for (int bim = 1; bim <= 6; ++bim) {
      // Each two-month period is dated the 5th of its second month: period 1 on 5 February, period
      // 6 on 5 December.
      const QDate fecha(anio, bim * 2, 5);
      // Leaves the loop over periods, not the one over years. If today is 15 May 2025, last year
      // gives six invoices per customer and this year two (February and April), since 5 June is
      // still ahead.
      if (fecha > hoy) break;
      for (int cliente : codigos) {
        ++numero;
        // Index into `tarifas`; 1 is the 3.0TD tariff, the one with six periods, reactive energy
        // and maximum demand. TipoCliente is written as t + 1.
        const int t = int(r.bounded(3));
        // The 3.0TD tariff gets 15 to 44, the others 3.3 to 8.8 in steps of 1.1.
        const double potencia = t == 1 ? 15.0 + r.bounded(30) : 3.3 + r.bounded(6) * 1.1;
        // Set to zero because the loop below fills three periods for the 2.0TD tariffs, while all
        // six are written: their periods 4 to 6 go in as 0, not as Null.
        double consumo[6] = {}, reactiva[6] = {}, maximo[6] = {};
        const int periodos = t == 1 ? 6 : 3;
        double total = 0;
        for (int p = 0; p < periodos; ++p) {
          consumo[p] = double(r.bounded(40, 900));
          reactiva[p] = t == 1 ? double(r.bounded(0, 200)) : 0;
          // Between half and the whole of the contracted power: with 20, from 10 up to 20.
          maximo[p] = t == 1 ? potencia * (0.5 + r.generateDouble() / 2) : 0;
          total += consumo[p];
        }
        // With a total of 1000 and a power of 4.4 the base is 140 + 28.6 = 168.60, the 21 % tax
        // 35.41 and the invoice 204.01.
        const double base = total * 0.14 + potencia * 6.5;
        // Periodo joins both months with their years: period 2 of 2024 gives "03/2024/04/2024".
        // The power goes into both PotenciaFacturar and pckw_ab.
        recibo.ejecutar({empresa, anio, bim, cliente, numero, fecha, 100000 + cliente,
                         QStringLiteral("%1/%2").arg(QDate(anio, bim * 2 - 1, 1).toString(u("MM/yyyy")),
                                                     QDate(anio, bim * 2, 1).toString(u("MM/yyyy"))),
                         redondo(base), redondo(base * 0.21), redondo(base * 1.21), u(t == 1 ? "3P" : "2P"), t + 1,
                         u(tarifas[t]), potencia, potencia, 0.81});
        // One invoice in twelve has no access-tariff detail; one in ten is not marked "A".
        if (r.bounded(12) != 0) {
          QVariantList v{empresa, anio, bim, cliente, numero, r.bounded(10) == 0 ? u("M") : u("A"), redondo(base * 0.0511)};
          for (double x : consumo) v << x;
          for (double x : reactiva) v << x;
          for (double x : maximo) v << redondo(x);
          peaje.ejecutar(v);
        }
        // About two in three invoices reach the portfolio. The amount uses the same expression as
        // the receipt's Importe, so both tables agree to the cent; change them together.
        if (r.bounded(3) != 0) cartera.ejecutar({empresa, numero, cliente, fecha, redondo(base * 1.21)});
        if (r.bounded(2) == 0) pdf.ejecutar({empresa, numero, QStringLiteral("F%1.pdf").arg(numero)});
      }
    }
}

void multipuntos(Conexion& c, QRandomGenerator& r, int empresa) {
  if (!vacia(c, nombres::ContrasenasMultipuntos, u("Empresa"), empresa)) return;
  auto s = preparar(c, nombres::ContrasenasMultipuntos, {u("Empresa"), u("Cif"), u("Contraseña"), u("Fecha"), u("Hora")});
  const char* const cifs[] = {"B41234567", "A41987654", "28456123K", "B91555333", "G41000222"};
  for (const char* cif : cifs) {
    QString clave;
    // Eight capital letters from A to Z, drawn from the seeded generator, so a seed repeats them.
    for (int i = 0; i < 8; ++i) clave += QChar(u'A' + int(r.bounded(26)));
    s.ejecutar({empresa, u(cif), clave, QDate(2024, 1, 10), u("09:30")});
  }
}

void tarifas(Conexion& c, QRandomGenerator& r, int empresa, const QDate& hoy) {
  // This one table decides for the four: if it has rows for the company, concepts, exceptions and
  // steps are not written either.
  if (!vacia(c, nombres::TarifasMLGrupos, u("Empresa"), empresa)) return;
  QList<int> codigos;
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                              .arg(c.citar(u("TarifaML")), c.citar(nombres::TarifasML), c.citar(u("Empresa"))),
                          {empresa});
  while (q.siguiente()) codigos << q.valor(0).toInt();
  // Without tariffs in TarifasML, codes 1 to 3 are used. This also keeps the list from being
  // empty, which codigos.first() at the end relies on.
  if (codigos.isEmpty()) codigos = {1, 2, 3};
  auto grupos = preparar(c, nombres::TarifasMLGrupos,
                         QStringList{u("Empresa"), u("TarifaML"), u("GrupoTarifa"), u("Descripcion"), u("FechaDesde"),
                                     u("FechaHasta"), u("DescuentoEnergia")} +
                             serie("ComisionKwhP") +
                             QStringList{u("IndexadoGrupo"), u("GrupoBase"), u("ComisionkWhCompra"), u("PrecioDiario")});
  auto conceptos = preparar(c, nombres::TarifasMLConceptos,
                            {u("Empresa"), u("TarifaML"), u("GrupoTarifa"), u("Año"), u("Mes"), u("Concepto"),
                             u("Periodo"), u("PrecioPotencia"), u("PrecioTarvino"), u("Descripcion")});
  auto excepciones = preparar(c, nombres::TarifasMLExcepciones,
                              {u("Empresa"), u("TarifaML"), u("GrupoTarifa"), u("CodAbonado"), u("Concepto"),
                               u("Precio"), u("FechaDesde"), u("FechaHasta")});
  auto escalado = preparar(c, nombres::TarifasGrupoEscalado,
                           {u("Empresa"), u("TarifaML"), u("GrupoTarifa"), u("Escalon"), u("ConsumoDesde"),
                            u("ConsumoHasta"), u("Precio")});
  const int anio = hoy.year();
  for (int tarifa : codigos)
    for (int grupo = 1; grupo <= 2; ++grupo) {
      // Both groups are valid for the whole current year; group 2 has a discount of 0.05 and group
      // 1 none. With the six commissions and the four values added below, the row has the 17
      // columns of `grupos`.
      QVariantList v{empresa, tarifa, grupo, QStringLiteral("Grupo %1 de la tarifa %2").arg(grupo).arg(tarifa),
                     QDate(anio, 1, 1), QDate(anio, 12, 31), grupo == 2 ? 0.05 : 0.0};
      for (int p = 0; p < 6; ++p) v << 0.002;
      v << u("N") << QVariant() << 0.001 << u("N");
      grupos.ejecutar(v);
      // One concept per period, C1 with P1 up to C3 with P3, for January. The two prices are drawn
      // inside a braced list, which is evaluated left to right, so their order is fixed for a
      // seed.
      for (int p = 1; p <= 3; ++p)
        conceptos.ejecutar({empresa, tarifa, grupo, anio, 1, QStringLiteral("C%1").arg(p), QStringLiteral("P%1").arg(p),
                            0.05 + r.generateDouble() / 10, 0.10 + r.generateDouble() / 10,
                            QStringLiteral("Término del periodo %1").arg(p)});
      // The steps join without gaps and get cheaper: 0 to 500 at 0.15, 500 to 1000 at 0.14, and
      // 1000 to 999999 at 0.13, the last limit standing for no upper end.
      for (int e = 1; e <= 3; ++e)
        escalado.ejecutar({empresa, tarifa, grupo, e, (e - 1) * 500.0, e == 3 ? 999999.0 : e * 500.0, 0.16 - e * 0.01});
    }
  // A single exception, for customer 1 in group 1 of the first tariff and valid for the first half
  // of the year. Its concept must be one of those written above.
  excepciones.ejecutar({empresa, codigos.first(), 1, 1, u("C1"), 0.099, QDate(anio, 1, 1), QDate(anio, 6, 30)});
}

void agentes(Conexion& c, QRandomGenerator& r, int empresa, const QList<int>& codigos, const QDate& hoy) {
  if (!vacia(c, nombres::Agentes, u("Empresa"), empresa)) return;
  auto agente = preparar(c, nombres::Agentes,
                         {u("Empresa"), u("Codigo"), u("Nombre"), u("Nif"), u("Direccion"), u("Poblacion"), u("Provincia"),
                          u("Telefono"), u("Email"), u("Comision"), u("SinATR"), u("CodigoPostal"), u("Retencion"),
                          u("Iban"), u("Reparto1"), u("Reparto2"), u("Reparto3"), u("Reparto4"),
                          u("ObservacionesReparto"), u("FacturaAgente")});
  auto comision = preparar(c, nombres::AgentesComisiones,
                           {u("Empresa"), u("Agente"), u("Cliente"), u("Fecha"), u("Concepto"), u("Importe"),
                            u("Facturada"), u("NumeroFactura")});
  struct A {
    const char* nombre;
    const char* nif;
    const char* poblacion;
  };
  const A lista[] = {{"Comercial Andaluza de Energía, S.L.", "B41777888", "Sevilla"},
                     {"Rocío Fernández Peña", "28999111M", "Dos Hermanas"},
                     {"Gestiones Eléctricas Núñez, S.L.", "B41666555", "Utrera"}};
  // After the loop it holds the number of agents, and the commissions below use it as the divisor
  // to share out customers.
  int codigo = 0;
  for (const A& a : lista) {
    ++codigo;
    // Contact data is derived from the code so that it differs between agents: agent 2 lives at
    // number 14, has the phone 954502222 and a commission of 4.5.
    agente.ejecutar({empresa, codigo, u(a.nombre), u(a.nif), u("Calle Sierpes, %1").arg(codigo * 7), u(a.poblacion),
                     u("Sevilla"), u("95450%1").arg(codigo * 1111), u("agente%1@ejemplo.es").arg(codigo), 2.5 + codigo,
                     0, u("41004"), 15.0, u("ES91210004184502000513%1").arg(codigo, 2, 10, QLatin1Char('0')), 100.0, 0.0,
                     0.0, 0.0, QVariant(), QStringLiteral("AG-%1").arg(codigo)});
  }
  // At most 30 commissions, dated nine days apart going back from today, with the agents taking
  // turns. One in three is invoiced and carries a number (500, 503...); the rest leave it Null.
  // With three agents, the invoiced ones all belong to agent 1.
  for (int i = 0; i < codigos.size() && i < 30; ++i)
    comision.ejecutar({empresa, 1 + i % codigo, codigos.at(i), QDateTime(hoy.addDays(-i * 9), QTime(12, 0)),
                       u("Alta de suministro"), 20.0 + r.bounded(40), i % 3 == 0 ? u("S") : u("N"),
                       i % 3 == 0 ? QVariant(500 + i) : QVariant()});
}

// A shape of daily consumption by hour: low at night, peaks at midday and in the evening.
double forma(int hora) {
  // Relative weights, from 0.2 at 3 and 4 in the morning to 1.3 at 20. perfiladas and
  // generarCurvasTM both scale them, so a change here alters both sets of curves.
  static const double f[24] = {0.3, 0.25, 0.22, 0.2,  0.2,  0.25, 0.4,  0.7,  0.8,  0.75, 0.7,  0.75,
                               0.9, 1.0,  0.85, 0.7,  0.65, 0.7,  0.9,  1.2,  1.3,  1.1,  0.8,  0.5};
  // There is no range check: `hora` must be from 0 to 23.
  return f[hora];
}

// Profiled curves of the first customers' invoices of the last two months: retail curves for
// half of them, access-tariff curves for all (the fill-in rule then skips the retail ones).
void perfiladas(Conexion& c, QRandomGenerator& r, int empresa, const QList<int>& codigos, const QDate& hoy) {
  // Rows in either table skip both, since the two are filled from the same values.
  if (!vacia(c, nombres::PerfiladoFacturasML, u("Empresa"), empresa) ||
      !vacia(c, nombres::PerfiladoFacturasPeaje, u("Empresa"), empresa))
    return;
  QStringList columnas{u("Empresa"), u("UP"), u("Agregacion"), u("Cliente"), u("Factura"), u("Año"), u("Mes"), u("Dia")};
  // There are 25 hour columns but 24 generated hours; ConsumoH25 is written as Null below. In all
  // the row has 35 values: 8 before the hours and 2 after them.
  for (int h = 1; h <= 25; ++h) columnas << QStringLiteral("ConsumoH%1").arg(h);
  columnas << u("CodigoTarifa") << u("Tarifa");
  auto ml = preparar(c, nombres::PerfiladoFacturasML, columnas);
  auto peaje = preparar(c, nombres::PerfiladoFacturasPeaje, columnas);
  const QDate inicio = hoy.addMonths(-2);
  // Starts on the first of the month, two months back, so the curves cover the two whole months
  // before the current one: from 15 May, March and April.
  const QDate desde(inicio.year(), inicio.month(), 1);
  for (int i = 0; i < codigos.size() && i < 8; ++i) {
    // Drawn once per customer, from 0.2 to under 1.2, so that both months keep the same level of
    // consumption.
    const double escala = 0.2 + r.generateDouble();
    for (int mes = 0; mes < 2; ++mes) {
      const QDate primero = desde.addMonths(mes);
      // One invoice number per customer and month: customer 7 in March 2025 gives "FP250300007".
      const QString factura = QStringLiteral("FP%1%2").arg(primero.toString(u("yyMM"))).arg(codigos.at(i), 5, 10, QLatin1Char('0'));
      // Stops when the month changes, so it covers 28 to 31 days without working out the length.
      for (QDate d = primero; d.month() == primero.month(); d = d.addDays(1)) {
        QVariantList v{empresa, u("UP1"), u("AGR-SEV-01"), codigos.at(i), factura, d.year(), d.month(), d.day()};
        // The last factor varies each hour by up to 10 % either way, so the days are not
        // identical.
        for (int h = 0; h < 24; ++h) v << redondo(forma(h) * escala * (0.9 + r.generateDouble() / 5));
        v << QVariant() << 20 << u("2.0TD");
        if (i % 2 == 0) ml.ejecutar(v);
        peaje.ejecutar(v);
      }
    }
  }
}
}  // namespace

// Runs the phases in one transaction with one generator, so changing their order, or the draws
// inside one, changes the data of those that follow. The customer list is read once and shared, so
// invoices, commissions and curves refer to the same codes.
void generarDatosExportacion(Conexion& empresa, const OpcionesGenerador& o) {
  QRandomGenerator r(o.semilla ^ 0x5eed);
  const int emp = 1;
  const QList<int> codigos = clientes(empresa, emp, std::max(1, o.clientes));
  const QDate hoy = o.hoy();
  Transaccion t(empresa);
  facturas(empresa, r, emp, codigos, hoy);
  multipuntos(empresa, r, emp);
  tarifas(empresa, r, emp, hoy);
  agentes(empresa, r, emp, codigos, hoy);
  perfiladas(empresa, r, emp, codigos, hoy);
  t.confirmar();
}

void generarCurvasTM(Conexion& tm, const OpcionesGenerador& o) {
  // Another constant than in generarDatosExportacion, so the two draw different sequences from one
  // seed.
  QRandomGenerator r(o.semilla ^ 0x7e1e);
  auto s = preparar(tm, nombres::TCurvas,
                    {u("Empresa"), u("Cliente"), u("FechaMed"), u("periodomedida"), u("ACTIVAEINC"), u("ACTIVASINC"),
                     u("REACTIVA1INC"), u("REACTIVA2INC"), u("REACTIVA3INC"), u("REACTIVA4INC"), u("Telemedida")});
  Transaccion t(tm);
  // Day 0 is 14 days ago and day 13 is yesterday; today gets no readings.
  const QDate inicio = o.hoy().addDays(-14);
  // Hourly readings of a few customers for two weeks; one of them also has quarter-hour readings,
  // which are not published.
  for (int cliente = 1; cliente <= std::min(5, std::max(1, o.clientes)); ++cliente) {
    const double escala = 0.3 + r.generateDouble() * 2;
    for (int dia = 0; dia < 14; ++dia)
      for (int hora = 0; hora < 24; ++hora) {
        const QDateTime fecha(inicio.addDays(dia), QTime(hora, 0));
        // Rounded to whole units. At 20 h with a scale of 1 and a draw of 100 it is 1.3 * 1000 =
        // 1300, and the reactive values written from it are 130 and 26.
        const double activa = std::round(forma(hora) * escala * (900 + r.bounded(200)));
        s.ejecutar({1, QString::number(cliente), fecha, 60, activa, 0.0, std::round(activa * 0.1), 0.0, 0.0,
                    std::round(activa * 0.02), u("TM1")});
        // Quarter-hour rows carry 15 in periodomedida, against 60 for the hourly ones. The first
        // quarter has the same time as the hourly row, so that column is what tells them apart.
        // Each quarter is rounded by itself: 1302 gives four of 326, which add up to 1304.
        if (cliente == 1)
          for (int cuarto = 0; cuarto < 4; ++cuarto)
            s.ejecutar({1, QString::number(cliente), fecha.addSecs(cuarto * 900), 15, std::round(activa / 4), 0.0, 0.0,
                        0.0, 0.0, 0.0, u("TM1")});
      }
  }
  t.confirmar();
}

}  // namespace demo
