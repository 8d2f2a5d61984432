// "Contratos Información" against a SQLite company and the MariaDB web office.
#include "datos_prueba.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// Runs the contracts phase with a fixed day and hour, so that the 36-month line and the
// registration stamps come out the same on any date. Callers that don't look at the progress leave
// the last argument out and a local recorder takes its place.
ResultadoExportacion exportar(EntornoExportacion& ent, const QDate& hoy = QDate(2024, 2, 29), bool soloContrato = false,
                              ProgresoGrabado* progreso = nullptr) {
  ProgresoGrabado propio;
  // The affirmative reply is lined up before each run, so a test that exports twice needs no extra
  // step.
  ent.dialogos.responder({true});
  OpcionesExportacionGeneral op;
  op.opcion = OpcionExportacion::Contratos;
  op.soloContrato = soloContrato;
  op.hoy = hoy;
  // The 27 seconds are there to be lost: columnasDelCliente expects the registration hour to be
  // 9:41 exactly.
  op.ahora = QDateTime(hoy, QTime(9, 41, 27));
  return ExportacionGeneral(ent.ctx, op, progreso ? *progreso : propio);
}

// Reads one whole-number column, keeping repeats: a customer with three past contracts gives his
// code three times.
QList<int> codigos(Conexion& web, const QString& tabla, const QString& columna, const QString& donde = {}) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(web, tabla, columna, donde)) r << f.value(columna).toInt();
  return r;
}

// A customer who was not published gives an empty map instead of a call to first() on an empty
// list. Reading that map yields null values, which convert to 0 or to an empty string.
QVariantMap fila(Conexion& web, int cliente) {
  const auto l = datos_prueba::filas(web, QStringLiteral("DatosRegistrados"), QStringLiteral("CodigoCliente"),
                                     QStringLiteral("CodigoCliente = %1").arg(cliente));
  return l.isEmpty() ? QVariantMap() : l.first();
}

// A null QVariant, used to write Null into a column of the test rows.
const QVariant nulo;
}  // namespace

// Each test fills a company of its own, runs the phase and reads back DatosRegistrados, with one
// row per active customer, and ContratosPDF, with current contracts marked N and past ones marked
// S. Tests of failures or of replacement run the export twice: the first run sets the published
// state that the second must replace or leave alone. Between such runs the recorded dialogs are
// cleared where messages matter.
class PruebaFaseContratos : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // Every active customer reaches both tables once, across batch boundaries.
  void cadaClienteUnaVez_data() {
    QTest::addColumn<int>("clientes");
    // No customers, a full thousand, one more, and a last thousand filled by half.
    for (int n : {0, 1000, 1001, 2500}) QTest::newRow(qPrintable(QString::number(n))) << n;
  }
  void cadaClienteUnaVez() {
    QFETCH(int, clientes);
    EntornoExportacion ent(QStringLiteral("unavez"));
    datos_prueba::abonados(ent.empresa(), 1, clientes);
    // A stale current contract of a customer the company doesn't have. It must disappear in each
    // case, including the one with no customers, or the counts below come out one too high.
    ent.web().ejecutar(QStringLiteral("INSERT INTO ContratosPDF (NumeroCliente, Historico) VALUES (777777, 'N')"));
    ProgresoGrabado progreso;
    const ResultadoExportacion r = exportar(ent, QDate(2024, 2, 29), false, &progreso);
    QCOMPARE(r.filasFallidas, 0);
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM DatosRegistrados")).toInt(), clientes);
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(DISTINCT CodigoCliente) FROM DatosRegistrados")).toInt(), clientes);
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM ContratosPDF WHERE Historico='N'")).toInt(), clientes);
    // Counted without the Historico condition, so a leftover row of any kind would show as one
    // more customer.
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(DISTINCT NumeroCliente) FROM ContratosPDF")).toInt(), clientes);
    if (clientes > 0) {
      // With n distinct codes, a minimum of 1 and a maximum of n leave no room for a gap: the
      // published codes are exactly 1 to n.
      QCOMPARE(ent.web().valor(QStringLiteral("SELECT MIN(CodigoCliente) FROM DatosRegistrados")).toInt(), 1);
      QCOMPARE(ent.web().valor(QStringLiteral("SELECT MAX(CodigoCliente) FROM DatosRegistrados")).toInt(), clientes);
      QCOMPARE(progreso.ultimaLinea, QString());
    }
    // The customer count is the second total announced in the run, hence index 1.
    QCOMPARE(progreso.totales.at(1), qint64(clientes));
    QCOMPARE(ent.dialogos.mensajes().last(), QStringLiteral("Datos Creados"));
  }

  // The 36-month line, today being 29/02/2024 (the line is 28/02/2021), and the contract situation.
  void clientesActivos() {
    EntornoExportacion ent(QStringLiteral("activos"));
    // Adds a withdrawn customer. The third argument replaces the condition, so the same helper
    // also makes one with no condition and a live one.
    auto baja = [&](int c, const QVariant& fecha, const QVariant& cond = QStringLiteral("Baja")) {
      datos_prueba::abonado(ent.empresa(), c, {{QStringLiteral("Condabo"), cond}, {QStringLiteral("FechaBaja"), fecha}});
    };
    // February 2021 has no 29th, so going back 36 months from 29/02/2024 lands on the 28th. The
    // limit itself is included.
    baja(1, QDate(2021, 2, 28));                       // exactly 36 months: in
    baja(2, QDate(2021, 2, 27));                       // one day earlier: out
    baja(3, nulo);                                     // withdrawn without a date: out
    baja(4, QDate(2010, 1, 1), nulo);                  // no condition: in whatever the date
    baja(5, QDate(2030, 1, 1));                        // a future date counts
    baja(6, nulo, QStringLiteral("Alta"));             // live
    // ApliMax "C" marks the contract situation. It makes no difference in the first run and is
    // what keeps this customer alone in the second.
    datos_prueba::abonado(ent.empresa(), 7, {{QStringLiteral("ApliMax"), QStringLiteral("C")}});
    datos_prueba::abonado(ent.empresa(), 8, {{QStringLiteral("Empresa"), 2}});  // another company
    exportar(ent);
    QCOMPARE(codigos(ent.web(), QStringLiteral("DatosRegistrados"), QStringLiteral("CodigoCliente")),
             (QList<int>{1, 4, 5, 6, 7}));
    exportar(ent, QDate(2024, 2, 29), true);
    // The second run replaces what the first one published: 1, 4, 5 and 6 are gone although they
    // are still active.
    QCOMPARE(codigos(ent.web(), QStringLiteral("DatosRegistrados"), QStringLiteral("CodigoCliente")), QList<int>{7});
  }

  // The column rules of one customer record, and nothing carried from one customer to the next.
  void columnasDelCliente() {
    EntornoExportacion ent(QStringLiteral("columnas"));
    // Loads the code tables for towns, streets, banks, rentals and the like. The names expected
    // below come from looking up customers' codes there.
    datos_prueba::codigos(ent.empresa());
    // Longer than the web column takes: 80 letters here, 70 expected below.
    ent.ctx.NombreEmpresaActual = QString(80, QLatin1Char('E'));
    Conexion& e = ent.empresa();
    // Customer 1 alone gets a login, so his user name showing up in customer 2's record would
    // reveal a value carried over.
    demo::insertar(e, QStringLiteral("ClientesPassword"),
                   {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                   {1, 1, QStringLiteral("usuario1"), QStringLiteral("ABCDEFGHIJKLMNO")});
    // Customer 1: every code found, values that the rules cut or change.
    datos_prueba::abonado(e, 1, {
        {QStringLiteral("Agente"), 4}, {QStringLiteral("NumDomicilio"), -12}, {QStringLiteral("PoblacionTitular"), 11},
        {QStringLiteral("CalleTitular"), 100}, {QStringLiteral("ProvinciaTitular"), 41}, {QStringLiteral("NumeroTitular"), 3},
        {QStringLiteral("CiudadFactu"), 10}, {QStringLiteral("CalleFactu"), 100}, {QStringLiteral("NumeroFactu"), QStringLiteral("14")},
        {QStringLiteral("ExtensionFactu"), QStringLiteral("Bloque 2, escalera B, 3º")}, {QStringLiteral("CiudadPagador"), 12},
        {QStringLiteral("CallePagador"), 100}, {QStringLiteral("NumeroPagador"), QStringLiteral("s/n")},
        {QStringLiteral("ProvinciaPagador"), 42}, {QStringLiteral("TipoCobro"), 1}, {QStringLiteral("CodBanco"), 2100},
        {QStringLiteral("NumCuenta"), QStringLiteral("  2100-0418-45-0200051332 ")}, {QStringLiteral("talqreac"), 7},
        {QStringLiteral("Maxisn"), QStringLiteral("Si")}, {QStringLiteral("ContReac"), QStringLiteral("SI")},
        {QStringLiteral("modo"), QStringLiteral("A")}, {QStringLiteral("Discriminador"), QStringLiteral("DH")},
        {QStringLiteral("EmpPeaje"), 1}, {QStringLiteral("iban"), QStringLiteral("ES7921000418450200051332")},
        {QStringLiteral("AutorizacionWeb"), QStringLiteral("S")}, {QStringLiteral("FechaAltaComer"), QDate(2019, 5, 2)},
        {QStringLiteral("NombreTitular"), QString(60, QLatin1Char('T'))}});
    // Customer 2: Null or unknown codes everywhere; nothing of customer 1 may show.
    datos_prueba::abonado(e, 2, {
        {QStringLiteral("Nif"), nulo}, {QStringLiteral("Ciudad"), nulo}, {QStringLiteral("Domicilio"), 100},
        {QStringLiteral("ProvinciaSum"), 99}, {QStringLiteral("NumDomicilio"), nulo}, {QStringLiteral("NumeroTitular"), nulo},
        {QStringLiteral("CiudadFactu"), 10}, {QStringLiteral("CalleFactu"), 101}, {QStringLiteral("ExtensionFactu"), nulo},
        {QStringLiteral("CiudadPagador"), 99}, {QStringLiteral("CallePagador"), 100}, {QStringLiteral("talqreac"), 9},
        {QStringLiteral("AcFactura"), nulo}, {QStringLiteral("Tensión"), nulo}, {QStringLiteral("TarifaPeaje"), nulo},
        {QStringLiteral("TarifaCualificado"), nulo}});
    // Customer 3: a rental without price.
    datos_prueba::abonado(e, 3, {{QStringLiteral("talqreac"), 8}});

    const ResultadoExportacion r = exportar(ent);
    // Comparing the whole list, and not just its last entry, also proves that no column was
    // refused or altered with a warning.
    QVERIFY2(ent.dialogos.mensajes() == QStringList{QStringLiteral("Datos Creados")},
             qPrintable(ent.dialogos.mensajes().join(QLatin1Char('\n'))));
    QCOMPARE(r.filasFallidas, 0);
    const QVariantMap a = fila(ent.web(), 1);
    QCOMPARE(a.value("Agente").toInt(), 4);
    QCOMPARE(a.value("Usuario").toString(), QStringLiteral("usuario1"));
    QCOMPARE(a.value("Password").toString(), QStringLiteral("ABCDEFGHIJKLMNO"));
    QCOMPARE(a.value("DNI").toString(), QStringLiteral("12345678Z"));
    QCOMPARE(a.value("SuministroCiudad").toString(), QStringLiteral("Sevilla"));
    QCOMPARE(a.value("SuministroCalle").toString(), QStringLiteral("Calle Feria"));
    // The source holds -12: the sign is dropped.
    QCOMPARE(a.value("SuministroNumero").toInt(), 12);
    QCOMPARE(a.value("SuministroProvincia").toString(), QStringLiteral("Sevilla"));
    QCOMPARE(a.value("TitularNombre").toString().size(), 60);
    QCOMPARE(a.value("TitularPoblacion").toString(), QStringLiteral("Dos Hermanas"));
    QCOMPARE(a.value("TitularCalle").toString(), QStringLiteral("Calle Real"));
    QCOMPARE(a.value("FacturaNumero").toInt(), 14);
    // Cut to 20 characters, which drops ", 3º" from the end.
    QCOMPARE(a.value("FacturaExtension").toString(), QStringLiteral("Bloque 2, escalera B"));
    QCOMPARE(a.value("FacturaAclarador").toString(), QString(""));
    // A Null also reads as an empty string, so the comparison above cannot tell them apart. The
    // pair of checks says that the column is set, and set to empty.
    QVERIFY(!a.value("FacturaAclarador").isNull());
    QVERIFY(a.value("PagadorNumero").isNull());              // "s/n" is no number
    QCOMPARE(a.value("PagadorPoblacion").toString(), QString(""));  // town found, name Null
    QVERIFY(!a.value("PagadorPoblacion").isNull());
    QVERIFY(a.value("PagadorProvincia").isNull());           // province found, name Null: not set
    QCOMPARE(a.value("FormaPago").toString(), QStringLiteral("Domiciliación"));
    QCOMPARE(a.value("BancoDomiciliado").toString(), QStringLiteral("CaixaBank"));
    // Spaces and hyphens are removed, which leaves the 20 digits of the account.
    QCOMPARE(a.value("NumeroCuenta").toString(), QStringLiteral("21000418450200051332"));
    // The name is cut to 20 characters, and the product column below gets the same cut text.
    QCOMPARE(a.value("TarifaContratada").toString(), QStringLiteral("Tarifa Hogar Tres Pe"));
    QCOMPARE(a.value("ComercializadoraProducto").toString(), QStringLiteral("Tarifa Hogar Tres Pe"));
    QCOMPARE(a.value("TarifaContratadaAcceso").toString(), QStringLiteral("2.0TD"));
    // This table keeps the full text of the voltage, while ContratosPDF gets it cut.
    QCOMPARE(a.value("TipoTension").toString(), QStringLiteral("Baja tensión 230/400 V trifásica"));
    // Rental code 7 is found, so its name and its price of 1.75 are published in place of the
    // code.
    QCOMPARE(a.value("TipoAlquiler").toString(), QStringLiteral("Contador digital"));
    QCOMPARE(a.value("ImporteAlquiler").toDouble(), 1.75);
    QCOMPARE(a.value("Maximetro").toString(), QStringLiteral("Si"));
    QCOMPARE(a.value("Modo").toString(), QStringLiteral("A"));
    // One character is kept: "DH" becomes "D".
    QCOMPARE(a.value("Discriminador").toString(), QStringLiteral("D"));
    QCOMPARE(a.value("Reactiva").toString(), QStringLiteral("SI"));
    QCOMPARE(a.value("P1Maximetro").toString(), QStringLiteral("Si"));
    QCOMPARE(a.value("P3Maximetro").toString(), QStringLiteral("Si"));
    // Maxisn "Si" does not mark all periods: 1 and 3 have it, 4 does not.
    QCOMPARE(a.value("P4Maximetro").toString(), QStringLiteral("No"));
    // The flag of the period does not follow the general one, which is "SI" just above.
    QCOMPARE(a.value("P1Reactiva").toString(), QStringLiteral("No"));
    QCOMPARE(a.value("AutorizacionWeb").toString(), QStringLiteral("S"));
    QCOMPARE(a.value("EmpresaDistribuidora").toString(), QStringLiteral("Distribuidora del Sur"));
    QCOMPARE(a.value("ComercializadoraNombre").toString(), QString(70, QLatin1Char('E')));
    QCOMPARE(a.value("ComercializadoraFechaAlta").toDate(), QDate(2019, 5, 2));
    QCOMPARE(a.value("Iban").toString(), QStringLiteral("ES7921000418450200051332"));
    // The date column gets the day at midnight, without the hour of the run. The hour goes to its
    // own column, cut to the minute.
    QCOMPARE(a.value("FechaRegistro").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    QCOMPARE(a.value("HoraRegistro").toDateTime().time(), QTime(9, 41));

    const QVariantMap b = fila(ent.web(), 2);
    QCOMPARE(b.value("Usuario").toString(), QString(""));   // no login row: empty, not customer 1's
    QVERIFY(!b.value("Usuario").isNull());
    // The same missing NIF gives two results: DNI stays Null, while the holder's column below is
    // set to empty.
    QVERIFY(b.value("DNI").isNull());
    QCOMPARE(b.value("TitularDNI").toString(), QString(""));
    QVERIFY(b.value("SuministroCiudad").isNull());
    QVERIFY(b.value("SuministroCalle").isNull());           // Null town: the street is not looked up
    QVERIFY(b.value("SuministroProvincia").isNull());
    QVERIFY(b.value("SuministroNumero").isNull());
    // A missing holder's number becomes 0, whereas the missing supply number just above stays
    // Null.
    QCOMPARE(b.value("TitularNumero").toInt(), 0);
    QVERIFY(b.value("TitularPoblacion").isNull());
    QCOMPARE(b.value("FacturaPoblacion").toString(), QStringLiteral("Sevilla"));
    QVERIFY(b.value("FacturaCalle").isNull());              // street of another zone
    QCOMPARE(b.value("FacturaExtension").toString(), QString(""));
    QVERIFY(b.value("PagadorPoblacion").isNull());          // town missing...
    QCOMPARE(b.value("PagadorCalle").toString(), QStringLiteral("Calle sin ciudad"));  // ...street still looked up
    QCOMPARE(b.value("TipoAlquiler").toString(), QStringLiteral("9"));  // unknown rental keeps its code
    // With an unknown rental code there is no price to give, so the amount stays Null and not 0.
    QVERIFY(b.value("ImporteAlquiler").isNull());
    QVERIFY(b.value("TipoTension").isNull());
    QVERIFY(b.value("TarifaContratada").isNull());
    QCOMPARE(b.value("AutorizacionWeb").toString(), QStringLiteral("N"));
    QCOMPARE(b.value("P2Activa").toString(), QStringLiteral("Si"));
    QCOMPARE(b.value("P1Activa").toString(), QStringLiteral("No"));
    QVERIFY(b.value("FormaPago").isNull());

    // Rental code 8 is known but has no price, and that gives 0. Customer 2's unknown code gave
    // Null.
    QCOMPARE(fila(ent.web(), 3).value("ImporteAlquiler").toDouble(), 0.0);
  }

  // ContratosPDF: current versions of the active customers, past versions of the live ones.
  void contratos() {
    EntornoExportacion ent(QStringLiteral("contratos"));
    datos_prueba::codigos(ent.empresa());
    Conexion& e = ent.empresa();
    // The Null values of customer 1 test the defaults of the current contract row, and his
    // hyphenated account tests that this table keeps it as written. ApliMax "C" keeps him in the
    // second run, limited to the contract situation.
    datos_prueba::abonado(e, 1, {{QStringLiteral("FechaAlta"), nulo}, {QStringLiteral("AcFactura"), nulo},
                                 {QStringLiteral("AutorizacionWeb"), nulo}, {QStringLiteral("ApliMax"), QStringLiteral("C")},
                                 {QStringLiteral("NumCuenta"), QStringLiteral("2100-0418-45-0200051332")}});
    // Left 20 months ago: current row, no history.
    datos_prueba::abonado(e, 2, {{QStringLiteral("Condabo"), QStringLiteral("Baja")}, {QStringLiteral("FechaBaja"), QDate(2022, 6, 29)}});
    // ApliMax "P" puts customer 3 outside the contract situation: he appears in the first run and
    // loses his current row in the second.
    datos_prueba::abonado(e, 3, {{QStringLiteral("ApliMax"), QStringLiteral("P")}});
    const QStringList ch{QStringLiteral("Empresa"), QStringLiteral("CodAbonado"), QStringLiteral("FechaTraspaso"),
                         QStringLiteral("NombreTitular")};
    // Customer 1's versions are stored out of their order: the web gets them by date (one without
    // a date first), on every engine.
    demo::insertar(e, QStringLiteral("Abonados Historico"), ch, {1, 1, QDate(2018, 3, 1), QStringLiteral("Antiguo 1")});
    demo::insertar(e, QStringLiteral("Abonados Historico"), ch, {1, 3, QDate(2016, 3, 1), QStringLiteral("Antiguo 3")});
    demo::insertar(e, QStringLiteral("Abonados Historico"), ch, {1, 1, nulo, QStringLiteral("Sin fecha")});
    demo::insertar(e, QStringLiteral("Abonados Historico"), ch, {1, 2, QDate(2017, 3, 1), QStringLiteral("Antiguo 2")});
    demo::insertar(e, QStringLiteral("Abonados Historico"), ch, {1, 1, QDate(2012, 7, 1), QStringLiteral("Primero 1")});

    ProgresoGrabado progreso;
    exportar(ent, QDate(2024, 2, 29), false, &progreso);
    QCOMPARE(progreso.fases.last(), QStringLiteral("Histórico de Polizas"));
    // Four past versions are counted: three of customer 1 and one of customer 3. The one of
    // customer 2, who has left, is already out of the total.
    QCOMPARE(progreso.totales.last(), 4);
    QCOMPARE(codigos(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("NumeroCliente"), QStringLiteral("Historico='N'")),
             (QList<int>{1, 2, 3}));
    QCOMPARE(codigos(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("NumeroCliente"), QStringLiteral("Historico='S'")),
             (QList<int>{1, 1, 1, 3}));
    // Read by Id, with a condition that leaves the single current row of customer 1.
    const QVariantMap actual = datos_prueba::filas(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("Id"),
                                                   QStringLiteral("NumeroCliente=1 AND Historico='N'")).first();
    // A current contract without a start date gets 01/01/1900 in place of Null.
    QCOMPARE(actual.value("FechaAlta").toDate(), QDate(1900, 1, 1));
    QCOMPARE(actual.value("Periodos").toString(), QString(""));
    QVERIFY(!actual.value("Periodos").isNull());
    QVERIFY(actual.value("Discriminacion").isNull());
    QCOMPARE(actual.value("AutorizacionWeb").toString(), QStringLiteral("N"));
    // Cut to 20 characters, so "V trifásica" is lost.
    QCOMPARE(actual.value("TipoTension").toString(), QStringLiteral("Baja tensión 230/400"));
    QCOMPARE(actual.value("Tarifa").toString(), QStringLiteral("2.0TD"));
    // The hyphens stay here, unlike in NumeroCuenta of DatosRegistrados.
    QCOMPARE(actual.value("DomiciliacionBancaria").toString(), QStringLiteral("2100-0418-45-0200051332"));
    // Reading by Id shows the order in which the versions were written to the web. Sorting by date
    // here would hide a wrong order.
    const auto pasadas = datos_prueba::filas(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("Id"),
                                             QStringLiteral("NumeroCliente=1 AND Historico='S'"));
    QStringList orden;
    for (const QVariantMap& p : pasadas) orden << p.value("TitularNombre").toString();
    // The versions were stored as 2018, no date, 2012. They must come out as no date, 2012, 2018.
    QCOMPARE(orden, (QStringList{QStringLiteral("Sin fecha"), QStringLiteral("Primero 1"), QStringLiteral("Antiguo 1")}));
    // A past version without a date keeps its Null; the 01/01/1900 default belongs to current
    // contracts.
    QVERIFY(pasadas.at(0).value("FechaAlta").isNull());
    // The start date of a past version is its FechaTraspaso.
    QCOMPARE(pasadas.at(2).value("FechaAlta").toDate(), QDate(2018, 3, 1));

    // Contract situation only: customer 3 loses his current row but keeps his history.
    exportar(ent, QDate(2024, 2, 29), true);
    QCOMPARE(codigos(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("NumeroCliente"), QStringLiteral("Historico='N'")),
             QList<int>{1});
    // The contract situation limits current contracts and not history, so the past rows are the
    // same as after the first run.
    QCOMPARE(codigos(ent.web(), QStringLiteral("ContratosPDF"), QStringLiteral("NumeroCliente"), QStringLiteral("Historico='S'")),
             (QList<int>{1, 1, 1, 3}));
  }

  // A source that cannot be opened leaves the web tables as they were and says so.
  void fuenteQueNoAbre_data() {
    QTest::addColumn<QString>("tabla");
    // Each of the two sources is removed in turn. Losing either one must stop the whole phase, not
    // just the table it feeds.
    QTest::newRow("clientes") << "Abonados";
    QTest::newRow("histórico") << "Abonados Historico";
  }
  void fuenteQueNoAbre() {
    QFETCH(QString, tabla);
    EntornoExportacion ent(QStringLiteral("fuente"));
    datos_prueba::abonados(ent.empresa(), 1, 10);
    // A good run first, so that there are ten published rows to lose.
    exportar(ent);
    QCOMPARE(ent.web().contarFilas(QStringLiteral("DatosRegistrados")), 10);
    // The dialect builds the statement because one of the names contains a space and has to be
    // quoted as the engine wants.
    ent.empresa().ejecutar(ent.empresa().dialecto().borrarTabla(tabla));
    // Without this, the "Datos Creados" of the first run would still be in the list and the last
    // check would fail.
    ent.dialogos.limpiar();
    const ResultadoExportacion r = exportar(ent);
    QCOMPARE(r.fasesNoCompletadas, QStringList{QStringLiteral("Contratos Información")});
    // The customers' table stays whole even when the missing source is the history: the two web
    // tables are replaced together or not at all.
    QCOMPARE(ent.web().contarFilas(QStringLiteral("DatosRegistrados")), 10);
    QCOMPARE(ent.web().contarFilas(QStringLiteral("ContratosPDF")), 10);
    const QStringList m = ent.dialogos.mensajes();
    QVERIFY(m.size() >= 2);
    // The message has to name the table that could not be read. On failure the test prints all the
    // messages.
    QVERIFY2(m.join(QLatin1Char('\n')).contains(tabla), qPrintable(m.join(QLatin1Char('\n'))));
    QVERIFY(m.last().startsWith(QStringLiteral("Proceso terminado con errores.")));
    QVERIFY(m.last().contains(QStringLiteral("No se ha completado: Contratos Información")));
    QVERIFY(!m.contains(QStringLiteral("Datos Creados")));
  }

  // Another session holds the published table longer than the connection's answer time: the
  // server gives the phase's statement up within that time, and the phase fails saying, in Spanish,
  // that another station holds the rows: the phase is rolled back, its tables stay as they were, and
  // the run ends.
  void servidorQueNoResponde() {
    EntornoExportacion ent(QStringLiteral("cuelga"));
    datos_prueba::abonados(ent.empresa(), 1, 10);
    exportar(ent);
    // Five more customers, so that a run that got through would leave 15 rows. Finding 10
    // afterwards proves that nothing was published.
    datos_prueba::abonados(ent.empresa(), 11, 5);
    // A table lock belongs to the session that takes it and would not hold back that same session,
    // so a second connection with the same parameters is needed.
    Conexion otro(ent.web().parametros());
    otro.abrir();
    // Shortens the wait on the connection the export uses, not on the one that holds the lock. It
    // has to be set before the run for the phase to give up soon.
    prueba::conEsperaMaxima(ent.ctx.ConexionWeb, 2);
    // A WRITE lock keeps other sessions from reading or writing the table until it is released.
    otro.ejecutar(QStringLiteral("LOCK TABLES ContratosPDF WRITE"));
    ent.dialogos.limpiar();
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoExportacion r = exportar(ent);
    const qint64 ms = reloj.elapsed();
    // Released before the first check, because a failed check leaves the method at once. The
    // counts below need it too: while a session holds LOCK TABLES, the server refuses it access to
    // tables it did not lock, and DatosRegistrados is one of them.
    otro.ejecutar(QStringLiteral("UNLOCK TABLES"));
    // A wide margin over the short wait set above: it tells a statement given up in time from one
    // that waited for the server's much longer default.
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(r.fasesNoCompletadas, QStringList{QStringLiteral("Contratos Información")});
    const QString todo = ent.dialogos.mensajes().join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(QStringLiteral("Error en la base de datos web durante «Contratos Información»")), qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("otro puesto tiene bloqueadas las filas que necesitaba y no las ha liberado a tiempo")),
             qPrintable(todo));
    QCOMPARE(otro.contarFilas(QStringLiteral("DatosRegistrados")), 10);
    QCOMPARE(otro.contarFilas(QStringLiteral("ContratosPDF")), 10);
    // The next run goes on once the table is free.
    ent.dialogos.limpiar();
    // No phase is left incomplete this time: the failed run leaves the connection fit for use, and
    // the five customers added earlier now reach the web.
    QCOMPARE(exportar(ent).fasesNoCompletadas, QStringList());
    QCOMPARE(otro.contarFilas(QStringLiteral("DatosRegistrados")), 15);
  }

  // A value the strict web database refuses costs its column, never the row: a NIF too long for
  // the web and a 67-character e-mail leave those columns out of the customers' rows, which
  // replace the published ones; each refusal is reported once
  // with its count.
  void valorRechazadoCuestaLaColumna() {
    EntornoExportacion ent(QStringLiteral("rechazo"));
    // These 300 have acceptable values. They are published first, so the second run has existing
    // rows to replace.
    datos_prueba::abonados(ent.empresa(), 1, 300);
    exportar(ent);
    const QString correo = QString(55, QLatin1Char('c')) + QStringLiteral("@ejemplo.com");
    // 55 letters plus the 12 of "@ejemplo.com". The check keeps the length true if somebody edits
    // the address.
    QCOMPARE(correo.size(), 67);
    for (int c : {1001, 1002, 1003})
      datos_prueba::abonado(ent.empresa(), c,
                            {{QStringLiteral("Nif"), QStringLiteral("X-1234567890123456")}, {QStringLiteral("E-mail"), correo}});
    // A holder name with letters the latin1 web lacks is published as the web itself stores it.
    for (int c : {1004, 1005}) datos_prueba::abonado(ent.empresa(), c, {{QStringLiteral("NombreTitular"), QStringLiteral("Łukasz Żółć")}});
    // A password longer than the web column holds is never cut: the web refuses it and says so.
    const QString larga = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    // Given to customer 1004 alone, so a single refusal of the password column is expected.
    demo::insertar(ent.empresa(), QStringLiteral("ClientesPassword"),
                   {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                   {1, 1004, QStringLiteral("u1004"), larga});
    ent.dialogos.limpiar();
    const ResultadoExportacion r = exportar(ent);
    // A row that goes out without one of its columns does not count as failed.
    QCOMPARE(r.filasFallidas, 0);
    QCOMPARE(r.fasesRealizadas, QStringList{QStringLiteral("Contratos Información")});
    // 300 + 3 + 2: the customers with refused or altered values are there as well.
    QCOMPARE(ent.web().contarFilas(QStringLiteral("DatosRegistrados")), 305);
    QCOMPARE(ent.web().contarFilas(QStringLiteral("ContratosPDF")), 305);
    // Each letter missing from latin1 turns into a question mark, while "ó" exists there and
    // survives.
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT TitularNombre FROM DatosRegistrados WHERE CodigoCliente = 1004")).toString(),
             QStringLiteral("?ukasz ?ó??"));
    // The first 15 characters are what a silent cut would have stored, since a password of 15
    // fits, as columnasDelCliente shows.
    QVERIFY(ent.web().valor(QStringLiteral("SELECT Password FROM DatosRegistrados WHERE CodigoCliente = 1004")).toString() !=
            larga.left(15));
    // If the row were missing, value(0) would give an empty map and the two checks for empty
    // columns would pass all the same. The comparison of the code after them proves that the row
    // exists.
    const QVariantMap fila = datos_prueba::filas(ent.web(), QStringLiteral("DatosRegistrados"), QStringLiteral("CodigoCliente"),
                                                 QStringLiteral("CodigoCliente = 1002"))
                                 .value(0);
    QVERIFY(fila.value(QStringLiteral("SuministroEmail")).toString().isEmpty());
    QVERIFY(fila.value(QStringLiteral("TitularDNI")).toString().isEmpty());
    QCOMPARE(fila.value(QStringLiteral("CodigoCliente")).toInt(), 1002);
    const QStringList m = ent.dialogos.mensajes();
    const QString todo = m.join(QLatin1Char('\n'));
    // Each filter keeps the messages that contain its text. One must remain, with both the column
    // and the count: three refusals are gathered into a single message that names the customers.
    QVERIFY2(m.filter(QStringLiteral("DatosRegistrados, columna «SuministroEmail»"))
                     .filter(QStringLiteral("(3 veces: cliente 1001, cliente 1002, cliente 1003)"))
                     .size() == 1,
             qPrintable(todo));
    QVERIFY2(m.filter(QStringLiteral("DatosRegistrados, columna «TitularDNI»")).filter(QStringLiteral("(3 veces: cliente ")).size() == 1,
             qPrintable(todo));
    // An altered name is not a refusal: the value is published with question marks and the message
    // speaks of characters, for customers 1004 and 1005.
    QVERIFY2(m.filter(QStringLiteral("DatosRegistrados, columna «TitularNombre»: la Web no admite algunos caracteres"))
                     .filter(QStringLiteral("(2 veces: cliente "))
                     .size() == 1,
             qPrintable(todo));
    QVERIFY2(m.filter(QStringLiteral("DatosRegistrados, columna «Password»")).size() == 1, qPrintable(todo));
    // The message about the password must not show the password itself.
    QVERIFY2(!todo.contains(larga), qPrintable(todo));
    // The run ends well but does not claim a plain "Datos Creados", since there were warnings.
    QCOMPARE(m.last(), QStringLiteral("Datos Creados, con los avisos mostrados."));
  }

  // The generated demo company publishes whole: valid NIF letters, values that fit the web columns.
  void empresaGenerada() {
    EntornoExportacion ent(QStringLiteral("generada"));
    // Read once and shared by the generator, the export and the count below, so that the three
    // agree on the 36-month line even if midnight passes during the test.
    const QDate hoy = QDate::currentDate();
    demo::OpcionesGenerador o;
    o.clientes = 3000;
    o.dia = hoy;
    demo::generarEmpresa(ent.empresa(), o);
    const ResultadoExportacion r = exportar(ent, hoy);
    QVERIFY2(r.filasFallidas == 0, qPrintable(ent.dialogos.mensajes().join(QLatin1Char('\n'))));
    QCOMPARE(ent.dialogos.mensajes().last(), QStringLiteral("Datos Creados"));
    // Counts the active customers again with a query of its own, by the rule tested in
    // clientesActivos: no condition, live, or withdrawn on or after the line. A withdrawal without
    // a date is left out.
    const qint64 activos = ent.empresa()
                               .valor(QStringLiteral("SELECT COUNT(*) FROM Abonados WHERE Condabo IS NULL OR Condabo='Alta' "
                                                     "OR (FechaBaja IS NOT NULL AND FechaBaja >= ?)"),
                                      {hoy.addMonths(-36)})
                               .toLongLong();
    // Guards the test itself: if the generator made no old withdrawals, or too many, the
    // comparison below would prove little.
    QVERIFY(activos > 2000 && activos < 3000);  // some left long ago, some within the line
    QCOMPARE(ent.web().contarFilas(QStringLiteral("DatosRegistrados")), activos);
    // More rows than active customers means that past contracts were published besides the current
    // ones.
    QVERIFY(ent.web().contarFilas(QStringLiteral("ContratosPDF")) > activos);
    // A sample is enough to check the contents: codes up to 200 out of the 3000 generated.
    for (const QVariantMap& f : datos_prueba::filas(ent.web(), QStringLiteral("DatosRegistrados"),
                                                    QStringLiteral("CodigoCliente"), QStringLiteral("CodigoCliente <= 200"))) {
      const QString dni = f.value(QStringLiteral("DNI")).toString();
      // Checked first because the next line reads the ninth character, which has to exist.
      QCOMPARE(dni.size(), 9);
      // The letter depends on the number: its remainder by 23 is a position in this string. For
      // 12345678 the remainder is 14, and position 14, counting from 0, is Z.
      QCOMPARE(dni.at(8), QLatin1Char("TRWAGMYFPDXBNJZSQVHLCKE"[dni.left(8).toInt() % 23]));
      QVERIFY(!f.value(QStringLiteral("SuministroCalle")).toString().isEmpty());
      QVERIFY(!f.value(QStringLiteral("Usuario")).toString().isEmpty());
    }
  }
};

// Starts without a display. The moc file follows because the class with Q_OBJECT is declared in
// this source file.
QTEST_GUILESS_MAIN(PruebaFaseContratos)
#include "prueba_fase_contratos.moc"
