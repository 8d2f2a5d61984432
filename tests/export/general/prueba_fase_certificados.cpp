// "Histórico Consumos e Importes" against a SQLite company and the MariaDB web office.
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"

#include <QTest>

// Lets the filter travel as a column of a QTest data table: addColumn and QFETCH both pass values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(FiltroFacturas)

namespace {
using datos_fases::contar;
// A default QVariant is null. It stands for a Null column in the rows below, as opposed to the
// empty string that invoice 505 gets as its mark.
const QVariant nulo;
const QString tabla = QStringLiteral("CertificadoConsumo");

// The default hour, 10:00, keeps ordinary invoices away from midnight, so a test of the year's
// limits has to pass its hours explicitly.
QDateTime dt(int a, int m, int d, int h = 10, int mi = 0, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, mi, s)); }

ResultadoExportacion exportar(EntornoExportacion& ent, ProgresoGrabado& p, const QString& anio = QStringLiteral("2023"),
                              FiltroFacturas filtro = FiltroFacturas::Todas) {
  return datos_fases::exportar(ent, OpcionExportacion::Historico, p, anio, filtro);
}

// Returns a list and not a set, so an invoice published twice appears twice and breaks the
// comparison. Expected lists are written in ascending invoice number.
QList<int> facturasWeb(Conexion& web, const QString& donde = {}) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(web, tabla, QStringLiteral("NumFactura"), donde))
    r << f.value(QStringLiteral("NumFactura")).toInt();
  return r;
}

// Puts a row straight into the web table, without the export, so that a test can see whether a run
// removes it or leaves it. The year column follows the date: 31/12/2022 23:59:59 gives Anio 2022.
void certificadoWeb(Conexion& web, int cliente, int factura, const QDateTime& fecha) {
  demo::insertar(web, tabla,
                 {QStringLiteral("NumeroCliente"), QStringLiteral("NumFactura"), QStringLiteral("Bimestre"),
                  QStringLiteral("Anio"), QStringLiteral("FechaFactura")},
                 {cliente, factura, 1, fecha.date().year(), fecha});
}
}  // namespace

// Each test builds its own environment, fills the company with invoices, runs the export through
// the helper above and then compares the web table, the recorded progress and the dialogs. Rows
// placed beforehand with certificadoWeb show what a run deletes. QTest calls a method once for
// each row of its _data partner.
class PruebaFaseCertificados : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // The columns of one certificate row, and the AM test.
  void columnasYMarca() {
    EntornoExportacion ent(QStringLiteral("cert_col"));
    Conexion& e = ent.empresa();
    // Invoice 501 has a value for each rule checked below. Its reading year, 2022, differs on
    // purpose from its date in 2023: the invoice must be chosen by date and still publish 2022 as
    // its year.
    datos_fases::factura(e, 501, dt(2023, 5, 5), QStringLiteral("A"),
                         {{QStringLiteral("CodAbonado"), 77}, {QStringLiteral("BimLectura"), 3},
                          {QStringLiteral("AñoLectura"), 2022}, {QStringLiteral("Periodo"), QStringLiteral("03/2023-04/2023")},
                          {QStringLiteral("NombreTarifa"), QStringLiteral("Tarifa Hogar Tres Periodos con Discriminación")},
                          {QStringLiteral("pckw_ab"), 3.4567}, {QStringLiteral("TipoPeriodo"), QStringLiteral("3P")}},
                         {{QStringLiteral("TotConsumoP1"), 10}, {QStringLiteral("TotConsumoP2"), 20},
                          {QStringLiteral("TotConsumoReacP1"), 5}, {QStringLiteral("TotConsumoReacP2"), 2.5},
                          {QStringLiteral("LecturaMaxP1"), 4.25}});
    // Invoice 502 carries the right mark but Null power, tariff name and P1 consumption, to show
    // which columns turn Null into zero and which keep it.
    datos_fases::factura(e, 502, dt(2023, 5, 6), QStringLiteral("A"),
                         {{QStringLiteral("pckw_ab"), nulo}, {QStringLiteral("NombreTarifa"), nulo}},
                         {{QStringLiteral("TotConsumoP1"), nulo}});
    // No certificate data: another mark, lower case, empty, Null, no access-tariff row.
    datos_fases::factura(e, 503, dt(2023, 5, 7), QStringLiteral("a"));
    datos_fases::factura(e, 504, dt(2023, 5, 8), QStringLiteral("B"));
    datos_fases::factura(e, 505, dt(2023, 5, 9), QStringLiteral(""));
    datos_fases::factura(e, 506, dt(2023, 5, 10), nulo);
    datos_fases::factura(e, 507, dt(2023, 11, 30), QVariant());

    ProgresoGrabado p;
    const ResultadoExportacion r = exportar(ent, p);
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(facturasWeb(ent.web()), (QList<int>{501, 502}));
    // Every invoice shows its line and moves the bar, whether it is published or not.
    QCOMPARE(p.fases, QStringList{QStringLiteral("Actualizando Consumos e Importes")});
    // One total of 7, for invoices 501 to 507: the mark is applied after counting, so the five
    // unpublished ones count too.
    QCOMPARE(p.totales, QList<qint64>{7});
    QCOMPARE(p.ultimo, 7);
    QCOMPARE(p.ultimaLinea, QStringLiteral("Nº Factura: 507   Fecha: 30/11/2023"));

    const QVariantMap f = datos_prueba::filas(ent.web(), tabla, QStringLiteral("NumFactura")).at(0);
    QCOMPARE(f.value(QStringLiteral("NumeroCliente")).toInt(), 77);
    QCOMPARE(f.value(QStringLiteral("Bimestre")).toInt(), 3);
    // Taken from AñoLectura, not from the invoice date or the year asked for.
    QCOMPARE(f.value(QStringLiteral("Anio")).toInt(), 2022);
    QCOMPARE(f.value(QStringLiteral("FechaFactura")).toDateTime(), dt(2023, 5, 5));
    QCOMPARE(f.value(QStringLiteral("PeriodoTexto")).toString(), QStringLiteral("03/2023-04/2023"));
    // The name is cut to its first 20 characters, which end at "Pe".
    QCOMPARE(f.value(QStringLiteral("Tarifa")).toString(), QStringLiteral("Tarifa Hogar Tres Pe"));
    // Rounded to three decimals: 3.4567 becomes 3.457.
    QCOMPARE(f.value(QStringLiteral("Potencia")).toDouble(), 3.457);
    QCOMPARE(f.value(QStringLiteral("P1Activa")).toDouble(), 10.0);
    QCOMPARE(f.value(QStringLiteral("P2Activa")).toDouble(), 20.0);
    for (int i = 3; i <= 6; ++i) {
      QCOMPARE(f.value(QStringLiteral("P%1Activa").arg(i)).toDouble(), 0.0);
      QVERIFY(!f.value(QStringLiteral("P%1Activa").arg(i)).isNull());
    }
    // The sum of the periods: 10 + 20 = 30. The reactive total works likewise, 5 + 2.5 = 7.5.
    QCOMPARE(f.value(QStringLiteral("TotalActiva")).toDouble(), 30.0);
    QCOMPARE(f.value(QStringLiteral("TotalReactiva")).toDouble(), 7.5);
    QCOMPARE(f.value(QStringLiteral("Maximetro1")).toDouble(), 4.25);
    QCOMPARE(f.value(QStringLiteral("Maximetro6")).toDouble(), 0.0);
    // The names cross over: the web's Periodo holds TipoPeriodo, while the source's Periodo goes
    // to PeriodoTexto.
    QCOMPARE(f.value(QStringLiteral("Periodo")).toString(), QStringLiteral("3P"));

    const QVariantMap g = datos_prueba::filas(ent.web(), tabla, QStringLiteral("NumFactura")).at(1);
    QCOMPARE(g.value(QStringLiteral("Potencia")).toDouble(), 0.0);
    QVERIFY(!g.value(QStringLiteral("Potencia")).isNull());
    // A missing text stays Null, unlike the missing power just above, which is stored as zero.
    QVERIFY(g.value(QStringLiteral("Tarifa")).isNull());
    QCOMPARE(g.value(QStringLiteral("P1Activa")).toDouble(), 0.0);
    QCOMPARE(g.value(QStringLiteral("TotalActiva")).toDouble(), 0.0);
  }

  // The year's web rows go, of every company; the year's invoices are chosen by their date.
  void anioPorRangoDeFechas() {
    EntornoExportacion ent(QStringLiteral("cert_anio"));
    Conexion& e = ent.empresa();
    // Invoices 1 and 2 sit on the first and last second of 2023 and must go out; 3 and 4 lie one
    // second outside and must not.
    datos_fases::factura(e, 1, dt(2023, 1, 1, 0, 0, 0));
    datos_fases::factura(e, 2, dt(2023, 12, 31, 23, 59, 59));
    datos_fases::factura(e, 3, dt(2022, 12, 31, 23, 59, 59));
    datos_fases::factura(e, 4, dt(2024, 1, 1, 0, 0, 0));
    // Dated in 2023 with a reading year of 2022: choosing by AñoLectura would lose it.
    datos_fases::factura(e, 5, dt(2023, 1, 5), QStringLiteral("A"), {{QStringLiteral("AñoLectura"), 2022}});
    datos_fases::factura(e, 6, dt(2023, 6, 1), QStringLiteral("A"), {}, {}, 2);  // another company
    Conexion& w = ent.web();
    // The same limits on the web side: 901 and 902 fall inside 2023 and must be deleted, 903 and
    // 904 one second outside must survive. Customer 900 has no invoice in the company, so deletion
    // cannot depend on the customers being exported.
    certificadoWeb(w, 900, 901, dt(2023, 1, 1, 0, 0, 0));
    certificadoWeb(w, 900, 902, dt(2023, 12, 31, 23, 59, 59));
    certificadoWeb(w, 900, 903, dt(2022, 12, 31, 23, 59, 59));
    certificadoWeb(w, 900, 904, dt(2024, 1, 1, 0, 0, 0));

    ProgresoGrabado p;
    QCOMPARE(exportar(ent, p).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(facturasWeb(w), (QList<int>{1, 2, 5, 903, 904}));
    // A second run gives the same rows.
    QCOMPARE(exportar(ent, p).mensajeFinal, QStringLiteral("Datos Creados"));
    // If the rerun did not first delete what the previous run published, 1, 2 and 5 would be
    // listed twice.
    QCOMPARE(facturasWeb(w), (QList<int>{1, 2, 5, 903, 904}));
  }

  // The invoice filter: all, those in the receipts portfolio, those published as PDF.
  void filtroDeFacturas_data() {
    // The columns are filled by position, so each row below gives the filter first and then the
    // expected invoices.
    QTest::addColumn<FiltroFacturas>("filtro");
    QTest::addColumn<QList<int>>("esperadas");
    QTest::newRow("Todas") << FiltroFacturas::Todas << QList<int>{101, 102, 103, 104, 105};
    QTest::newRow("Subidas a Cartera") << FiltroFacturas::Cartera << QList<int>{101, 104};
    QTest::newRow("Generadas en pdf") << FiltroFacturas::Pdf << QList<int>{101, 105};
  }
  void filtroDeFacturas() {
    QFETCH(FiltroFacturas, filtro);
    QFETCH(QList<int>, esperadas);
    EntornoExportacion ent(QStringLiteral("cert_filtro"));
    Conexion& e = ent.empresa();
    for (int n = 101; n <= 105; ++n) datos_fases::factura(e, n, dt(2023, 3, n - 100));
    // Invoice 106 belongs to company 2 and has a receipt there. No filter may let it through.
    datos_fases::factura(e, 106, dt(2023, 3, 9), QStringLiteral("A"), {}, {}, 2);
    const QStringList cRecibo{QStringLiteral("codigo_Empresa"), QStringLiteral("numero_recibo")};
    // Pairs of company and receipt number. Invoice 102 has a receipt in company 2 alone, so a
    // match by number without the company would wrongly add it to 101 and 104.
    for (const auto& [emp, num] : {std::pair{1, 101}, {2, 102}, {1, 104}, {2, 106}})
      demo::insertar(e, QStringLiteral("recibo"), cRecibo, {emp, num});
    const QStringList cPdf{QStringLiteral("empresa"), QStringLiteral("factura"), QStringLiteral("nombrepdf")};
    demo::insertar(e, QStringLiteral("facturaspdfclientes"), cPdf, {1, 101, QStringLiteral("F101.pdf")});
    // An entry in the PDF table is not enough: 102 has an empty file name, 103 a Null one and 104
    // belongs to another company. That leaves 101 and 105.
    demo::insertar(e, QStringLiteral("facturaspdfclientes"), cPdf, {1, 102, QStringLiteral("")});
    demo::insertar(e, QStringLiteral("facturaspdfclientes"), cPdf, {1, 103, nulo});
    demo::insertar(e, QStringLiteral("facturaspdfclientes"), cPdf, {2, 104, QStringLiteral("F104.pdf")});
    demo::insertar(e, QStringLiteral("facturaspdfclientes"), cPdf, {1, 105, QStringLiteral("F105.pdf")});

    ProgresoGrabado p;
    QCOMPARE(exportar(ent, p, QStringLiteral("2023"), filtro).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(facturasWeb(ent.web()), esperadas);
    // The filter acts before counting, unlike the A mark: with Cartera the total is 2, not 5.
    QCOMPARE(p.totales, QList<qint64>{esperadas.size()});
  }

  // Every certificate reaches the web once, across batch boundaries.
  void cadaFacturaUnaVez_data() {
    QTest::addColumn<int>("facturas");
    // Nothing at all, a full thousand, one more than that, and two thousands with a half-filled
    // third.
    for (int n : {0, 1000, 1001, 2500}) QTest::newRow(qPrintable(QString::number(n))) << n;
  }
  void cadaFacturaUnaVez() {
    QFETCH(int, facturas);
    EntornoExportacion ent(QStringLiteral("cert_lotes"));
    datos_fases::facturas(ent.empresa(), 1, facturas, QDate(2023, 7, 1));
    // An old row of the same year. It must go even when there are no invoices to replace it, as
    // the case of 0 shows.
    certificadoWeb(ent.web(), 900, 901, dt(2023, 2, 2));
    ProgresoGrabado p;
    const ResultadoExportacion r = exportar(ent, p);
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(r.filasEscritas, qint64(facturas));
    QCOMPARE(contar(ent.web(), tabla), qint64(facturas));
    // The plain count excludes extra rows, the distinct count excludes repeats and the maximum,
    // for positive numbers, leaves just 1 to n.
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(DISTINCT NumFactura) FROM CertificadoConsumo")).toInt(), facturas);
    if (facturas > 0) QCOMPARE(ent.web().valor(QStringLiteral("SELECT MAX(NumFactura) FROM CertificadoConsumo")).toInt(), facturas);
    QCOMPARE(p.totales, QList<qint64>{facturas});
    QCOMPARE(p.ultimo, qint64(facturas));
  }

  // A source that cannot be read, or a year that is not one, is reported and the web rows stay.
  void fallosDejanLaWeb_data() {
    QTest::addColumn<QString>("anio");
    QTest::addColumn<bool>("sinPeaje");
    QTest::addColumn<QString>("rechazo");  // a year refused before the phase starts
    // QTest converts these plain literals to QString, which is what the columns declare.
    QTest::newRow("sin FacturaPeaje") << "2023" << true << "";
    QTest::newRow("año 0") << "0" << false << "El año 0 no es válido.";
  }
  void fallosDejanLaWeb() {
    QFETCH(QString, anio);
    QFETCH(bool, sinPeaje);
    QFETCH(QString, rechazo);
    EntornoExportacion ent(QStringLiteral("cert_fallo"));
    datos_fases::factura(ent.empresa(), 1, dt(2023, 3, 3));
    if (sinPeaje) ent.empresa().ejecutar(QStringLiteral("DROP TABLE FacturaPeaje"));
    certificadoWeb(ent.web(), 900, 901, dt(2023, 2, 2));
    ProgresoGrabado p;
    const ResultadoExportacion r = exportar(ent, p, anio);
    // A refused year ends before the phase: one message, focus back on the year field and nothing
    // executed. The checks after this block expect a phase that started and failed, hence the
    // early return.
    if (!rechazo.isEmpty()) {
      QCOMPARE(ent.dialogos.mensajes(), QStringList{rechazo});
      QVERIFY(r.focoAnio);
      QVERIFY(!r.ejecutada);
      QCOMPARE(facturasWeb(ent.web()), QList<int>{901});
      return;
    }
    QCOMPARE(r.fasesNoCompletadas, QStringList{QStringLiteral("Histórico Consumos e Importes")});
    QVERIFY2(r.mensajeFinal.startsWith(QStringLiteral("Proceso terminado con errores.")), qPrintable(r.mensajeFinal));
    // Row 901 is dated in the exported year, so a completed run would have deleted it. Finding it
    // here shows that the failed phase removed nothing for good.
    QCOMPARE(facturasWeb(ent.web()), QList<int>{901});
    QCOMPARE(ent.dialogos.mensajes().size(), 2);  // the error, then the end
  }
};

// Needs no display: the dialogs are read back through the environment. The moc file is included
// after it because the test class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(PruebaFaseCertificados)
#include "prueba_fase_certificados.moc"
