// Miscellaneous invoices published at the end of "Facturas Información", and the print selection's
// shape on the embedded engine.
#include "common/tablas/facturas_imprimir.h"
#include "datos_prueba.h"
#include "demo/generador.h"
#include "demo/generador_facturas.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"
#include "export/general/facturas_varios.h"
#include "export/general/filtro_facturas.h"
#include "export/general/seleccion_impresion.h"
#include "schema/ejecutor_esquema.h"

#include <QSqlRecord>
#include <QTest>

namespace {
QVariant nulo() { return QVariant(); }

ResultadoExportacion exportar(EntornoExportacion& ent, const QString& anio = QStringLiteral("2024")) {
  ProgresoGrabado progreso;
  ent.dialogos.responder({true});
  OpcionesExportacionGeneral op;
  op.opcion = OpcionExportacion::Facturas;
  op.textoAnio = anio;
  return ExportacionGeneral(ent.ctx, op, progreso);
}

void cabecera(Conexion& e, int numero, const QVariant& cliente, const QDate& fecha, int empresa = 1) {
  demo::insertar(e, QStringLiteral("Facturas_Cabecera"),
                 {QStringLiteral("fac_empresa"), QStringLiteral("fac_numero"), QStringLiteral("fac_cliente"),
                  QStringLiteral("Fac_fechama"), QStringLiteral("fac_iva"), QStringLiteral("Fac_Observaciones")},
                 {empresa, numero, cliente, fecha, 1, QString(300, QLatin1Char('o'))});
}
}  // namespace

class PruebaFacturasVarios : public QObject {
  Q_OBJECT
 private slots:
  void importes_data() {
    QTest::addColumn<QVariantList>("bases");
    QTest::addColumn<QVariantList>("cuotas");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("iva");
    QTest::newRow("cero, nulo y base nula") << QVariantList{100.0, 50.0, 30.0, nulo()} << QVariantList{21.0, 0.0, nulo(), 10.0}
                                            << 100.0 << 31.0;
    QTest::newRow("sin pie") << QVariantList{nulo(), nulo(), nulo(), nulo()} << QVariantList{nulo(), nulo(), nulo(), nulo()}
                             << 0.0 << 0.0;
    QTest::newRow("cuatro tramos") << QVariantList{10.0, 20.0, 30.0, 40.0} << QVariantList{2.1, 1.0, 3.0, 4.0} << 100.0 << 10.1;
  }
  void importes() {
    QFETCH(QVariantList, bases);
    QFETCH(QVariantList, cuotas);
    const QVariant b[4] = {bases[0], bases[1], bases[2], bases[3]};
    const QVariant c[4] = {cuotas[0], cuotas[1], cuotas[2], cuotas[3]};
    const ImportesVarios r = importesVarios(b, c);
    QTEST(r.base, "base");
    QTEST(r.iva, "iva");
  }

  // Headers and lines of the year, cut to the web widths; other years stay; every company's rows of
  // the year are replaced.
  void publicacion() {
    REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("varios"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    datos_prueba::abonado(e, 5, {{QStringLiteral("Poliza"), QStringLiteral("1234.5")}, {QStringLiteral("CUPS"), QString(25, QLatin1Char('C'))}});
    datos_prueba::abonado(e, 6, {{QStringLiteral("Poliza"), QStringLiteral("1235.5")}});
    const QStringList cc{QStringLiteral("cli-emp"), QStringLiteral("cli-cli"), QStringLiteral("cli-raz"),
                         QStringLiteral("cli-cif"), QStringLiteral("cli-cta"), QStringLiteral("cli-pag"), QStringLiteral("cli-prov")};
    demo::insertar(e, QStringLiteral("TablaClientes"), cc,
                   {1, 5, QString(70, QLatin1Char('N')), QStringLiteral("B41000016XYZ"), QString(24, QLatin1Char('9')), 1, 41});
    demo::insertar(e, QStringLiteral("TablaClientes"), cc, {1, 6, QStringLiteral("Otro"), nulo(), nulo(), nulo(), nulo()});
    demo::insertar(e, QStringLiteral("TablaIvaEmp"), {QStringLiteral("iva-emp"), QStringLiteral("iva-cla"), QStringLiteral("iva-iva")}, {1, 1, 21.0});
    cabecera(e, 10, 5, QDate(2024, 3, 1));
    cabecera(e, 11, 6, QDate(2024, 12, 31));
    cabecera(e, 12, nulo(), QDate(2024, 6, 1));
    cabecera(e, 13, 5, QDate(2023, 12, 31));  // another year
    const QStringList cp{QStringLiteral("fap_empresa"), QStringLiteral("fap_numero"), QStringLiteral("fap_base1"),
                         QStringLiteral("fap_base2"), QStringLiteral("fap_base3"), QStringLiteral("fap_ivaimporte1"),
                         QStringLiteral("fap_ivaimporte2"), QStringLiteral("fap_ivaimporte4"), QStringLiteral("fap_totalbruto"),
                         QStringLiteral("fap_totalfactura")};
    demo::insertar(e, QStringLiteral("Facturas_Pie"), cp, {1, 10, 100.0, 50.0, 30.0, 21.0, 0.0, 10.0, 180.0, 211.0});
    const QStringList cl{QStringLiteral("fal_empresa"), QStringLiteral("fal_numero"), QStringLiteral("fal_linea"),
                         QStringLiteral("fal_descripcion"), QStringLiteral("fal_age"), QStringLiteral("fal_importe")};
    demo::insertar(e, QStringLiteral("Facturas_Linea"), cl, {1, 10, 1, QString(300, QLatin1Char('d')), nulo(), 100.0});
    demo::insertar(e, QStringLiteral("Facturas_Linea"), cl, {1, 10, 2, QStringLiteral("Tasa"), QString(300, QLatin1Char('a')), 80.0});
    demo::insertar(e, QStringLiteral("Facturas_Linea"), cl, {1, 13, 1, QStringLiteral("Otro año"), nulo(), 5.0});
    Conexion& w = ent.web();
    // Year rows of another company go; another year's rows stay.
    w.ejecutar(QStringLiteral("INSERT INTO FacturasVarios (Empresa, CodCliente, NumSerie, NumFactura, Fecha) VALUES "
                              "(2, 1, 0, 77, '2024-02-02'), (1, 1, 0, 13, '2023-12-31')"));
    w.ejecutar(QStringLiteral("INSERT INTO FacturasVariosLineas (Empresa, NumFactura, Linea) VALUES (2, 77, 1), (1, 13, 1)"));

    const ResultadoExportacion r = exportar(ent);
    // A concept is never cut: the web refuses the 300 characters of line 1, which is reported
    // (once per table), and the line is written without it.
    QCOMPARE(r.filasFallidas, 0);
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados, con los avisos mostrados."));
    QCOMPARE(ent.dialogos.mensajes().filter(QStringLiteral("columna «Concepto»")).size(), 2);
    const auto v = datos_prueba::filas(w, QStringLiteral("FacturasVarios"), QStringLiteral("NumFactura"));
    QCOMPARE(v.size(), 4);
    QCOMPARE(v[0].value(QStringLiteral("NumFactura")).toInt(), 10);
    QCOMPARE(v[0].value(QStringLiteral("Nombre")).toString(), QString(60, QLatin1Char('N')));
    QCOMPARE(v[0].value(QStringLiteral("DNI")).toString(), QStringLiteral("B41000016"));
    QCOMPARE(v[0].value(QStringLiteral("NumCuenta")).toString(), QString(20, QLatin1Char('9')));
    QCOMPARE(v[0].value(QStringLiteral("CUPS")).toString(), QString(22, QLatin1Char('C')));
    QCOMPARE(v[0].value(QStringLiteral("Poliza")).toString(), QStringLiteral("1234"));
    QCOMPARE(v[0].value(QStringLiteral("BaseImponible")).toDouble(), 100.0);
    QCOMPARE(v[0].value(QStringLiteral("ImporteIva")).toDouble(), 31.0);
    QCOMPARE(v[0].value(QStringLiteral("Iva")).toDouble(), 21.0);
    QCOMPARE(v[0].value(QStringLiteral("Provincia")).toString(), QStringLiteral("Sevilla"));
    QCOMPARE(v[0].value(QStringLiteral("Observaciones")).toString().size(), 300);
    QCOMPARE(v[1].value(QStringLiteral("Poliza")).toString(), QStringLiteral("1236"));
    QVERIFY(v[1].value(QStringLiteral("SumaImporte")).isNull());  // no footer
    QCOMPARE(v[1].value(QStringLiteral("BaseImponible")).toDouble(), 0.0);
    QCOMPARE(v[2].value(QStringLiteral("CodCliente")).toInt(), 0);
    QVERIFY(v[2].value(QStringLiteral("Nombre")).isNull());
    QCOMPARE(v[3].value(QStringLiteral("NumFactura")).toInt(), 13);  // 2023 stays

    const auto l = datos_prueba::filas(w, QStringLiteral("DetallesFacturasVarios"), QStringLiteral("NumFactura, Linea"));
    QCOMPARE(l.size(), 2);
    QVERIFY(l[0].value(QStringLiteral("Concepto")).isNull());
    QCOMPARE(l[0].value(QStringLiteral("Importe")).toDouble(), 100.0);
    QCOMPARE(l[1].value(QStringLiteral("Linea")).toInt(), 2);
    QCOMPARE(l[1].value(QStringLiteral("Nota")).toString().size(), 250);
    QCOMPARE(l[1].value(QStringLiteral("Importe")).toDouble(), 80.0);
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM FacturasVariosLineas WHERE NumFactura = 10")).toInt(), 2);
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM FacturasVariosLineas WHERE NumFactura = 77")).toInt(), 0);
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM FacturasVariosLineas WHERE NumFactura = 13")).toInt(), 1);
  }

  void calleEnVariasZonas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("web en MariaDB") << true;
    QTest::newRow("web en SQLite") << false;
  }
  // The holder's street is matched without its zone: a street in two zones gives the header twice,
  // and the web refuses the second copy. The refusal names each invoice and its customer; every
  // invoice is published once.
  void calleEnVariasZonas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("varios_zonas"), mariadb);
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    const QStringList cd{QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"), QStringLiteral("Zona"),
                         QStringLiteral("NombreCalle")};
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {1, 10, 102, 1, QStringLiteral("Calle Larga")});
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {1, 10, 102, 3, QStringLiteral("Calle Larga (tramo norte)")});
    datos_prueba::abonado(e, 5, {{QStringLiteral("PoblacionTitular"), 10}, {QStringLiteral("CalleTitular"), 102}});
    datos_prueba::abonado(e, 6, {{QStringLiteral("PoblacionTitular"), 10}, {QStringLiteral("CalleTitular"), 100}});
    cabecera(e, 10, 5, QDate(2024, 3, 1));
    cabecera(e, 11, 6, QDate(2024, 4, 1));
    cabecera(e, 12, 5, QDate(2024, 5, 1));

    const ResultadoExportacion r = exportar(ent);
    QCOMPARE(r.filasFallidas, 2);
    const QStringList m = ent.dialogos.mensajes().filter(QStringLiteral("FacturasVarios: el servidor no admite la fila"));
    const QString todo = ent.dialogos.mensajes().join(QLatin1Char('\n'));
    QVERIFY2(m.size() == 1 && m[0].endsWith(QStringLiteral("(2 veces: factura 10 del cliente 5, factura 12 del cliente 5)")),
             qPrintable(todo));
    const auto v = datos_prueba::filas(ent.web(), QStringLiteral("FacturasVarios"), QStringLiteral("NumFactura"));
    QCOMPARE(v.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(v[i].value(QStringLiteral("NumFactura")).toInt(), 10 + i);
    QCOMPARE(v[1].value(QStringLiteral("DireccionTitular")).toString(), QStringLiteral("Calle Feria"));
  }

  // The demo's customers, streets and miscellaneous invoices as the demo makes them, at sizes around
  // the one where the invoiced customers first reach customer 40, whose street the demo records
  // under two zones (2000: one invoice for every 50 customers). `tocaDosZonas`: one of the first
  // customers, those the invoices went to, lives on a street of two zones.
  void demoDeCualquierTamano_data() {
    QTest::addColumn<int>("clientes");
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("tocaDosZonas");
    for (const int n : {10, 40, 1999, 2000, 5000})
      QTest::addRow("%d clientes, web en SQLite", n) << n << false << (n >= 2000);
    for (const int n : {1999, 2000, 5000}) QTest::addRow("%d clientes, web en MariaDB", n) << n << true << (n >= 2000);
  }
  void demoDeCualquierTamano() {
    QFETCH(int, clientes);
    QFETCH(bool, mariadb);
    QFETCH(bool, tocaDosZonas);
    if (mariadb) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("varios_demo"), mariadb);
    // The company in consolaweb-demo's order (the schema processes last: the customers drawn depend
    // on the tables there are).
    ent.ctx.ConexionEmpresa = prueba::sqlite(ent.dir, QStringLiteral("demo.sqlite"));
    Conexion& e = ent.empresa();
    demo::crearTablas(e, demo::tablasEmpresa());
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    o.dia = QDate(2025, 6, 16);
    o.soloClientes = true;  // the supply invoices play no part here
    demo::generarEmpresa(e, o);
    demo::generarFacturasVarios(e, o, 2024);
    QCOMPARE(esquema::ejecutarTodos(&e, nullptr), QStringList{});
    const int facturas = std::max(1, clientes / 50);
    const QString enDosZonas = QStringLiteral(
        "SELECT COUNT(*) FROM Abonados a WHERE a.Empresa = 1 AND a.CodAbonado <= ? AND (SELECT COUNT(*) FROM Domicilios d "
        "WHERE d.empresa = a.Empresa AND d.Ciudad = a.PoblacionTitular AND d.Codigo = a.CalleTitular) > 1");
    QCOMPARE(e.valor(enDosZonas, {facturas}).toLongLong() > 0, tocaDosZonas);

    const ResultadoExportacion r = exportar(ent);
    const QString todo = ent.dialogos.todo().join(QLatin1Char('\n'));
    QVERIFY2(r.filasFallidas == 0 && r.fasesNoCompletadas.isEmpty(), qPrintable(todo));
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(ent.dialogos.mensajes(), QStringList{r.mensajeFinal});
    // Every invoice once, each with its line, none to a customer on a street of several zones.
    Conexion& w = ent.web();
    QCOMPARE(w.contarFilas(QStringLiteral("FacturasVarios")), qint64(facturas));
    QCOMPARE(w.contarFilas(QStringLiteral("DetallesFacturasVarios")), qint64(facturas));
    for (const QVariantMap& f : datos_prueba::filas(w, QStringLiteral("FacturasVarios"), QStringLiteral("NumFactura")))
      QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM Domicilios d INNER JOIN Abonados a ON d.empresa = a.Empresa AND "
                                      "d.Ciudad = a.PoblacionTitular AND d.Codigo = a.CalleTitular WHERE a.Empresa = 1 "
                                      "AND a.CodAbonado = ?"),
                       {f.value(QStringLiteral("CodCliente"))})
                   .toInt(),
               1);
  }

  // The print selection gives FacturasImprimir's columns, in its order, and runs on SQLite.
  // A year that is not one stops the miscellaneous invoices too: nothing of the year is deleted,
  // and both parts are named as not completed.
  void anioNoValido() {
    REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("varios_anio"));
    cabecera(ent.empresa(), 10, 5, QDate(2024, 3, 1));
    ent.web().ejecutar(QStringLiteral("INSERT INTO FacturasVarios (Empresa, CodCliente, NumSerie, NumFactura, Fecha) VALUES "
                                      "(1, 1, 0, 13, '2023-12-31')"));
    const ResultadoExportacion r = exportar(ent, QStringLiteral("año"));
    // Refused before any phase starts: neither the invoices nor the miscellaneous invoices run.
    QCOMPARE(r.fasesRealizadas, QStringList());
    QCOMPARE(r.fasesNoCompletadas, QStringList());
    QVERIFY(r.focoAnio);
    QCOMPARE(ent.web().contarFilas(QStringLiteral("FacturasVarios")), 1);
  }

  void seleccionImpresion() {
    const DefTabla& t = tablas::facturas_imprimir::definicion();
    QCOMPARE(seleccion_impresion::columnas(), t.nombresColumnas());
    QTemporaryDir dir;
    auto e = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    demo::crearTablas(*e, demo::tablasEmpresa());
    const CondicionFacturas c = condicionFacturas(*e, QStringLiteral("ReciboGrafico"), 1, 2024, FiltroFacturas::Pdf);
    Consulta q = e->consulta(seleccion_impresion::sql(*e, c.sql, c.orden), c.valores);
    const QSqlRecord r = q.qt().record();
    QCOMPARE(r.count(), int(t.columnas.size()));
    // Names match without regard to case, as on the web office.
    for (int i = 0; i < r.count(); ++i) QCOMPARE(r.fieldName(i).toLower(), t.columnas[size_t(i)].nombre.toLower());
  }
};

QTEST_GUILESS_MAIN(PruebaFacturasVarios)
#include "prueba_facturas_varios.moc"
