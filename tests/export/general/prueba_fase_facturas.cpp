// "Facturas Información" against a SQLite company and the MariaDB web office.
#include "datos_prueba.h"
#include "demo/generador_facturas.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
const QString FI = QStringLiteral("FacturasImprimir");
const QString FPL = QStringLiteral("FacturaPeajeLineas");
const QString PDF = QStringLiteral("FacturasPDF");

ResultadoExportacion exportar(EntornoExportacion& ent, FiltroFacturas filtro = FiltroFacturas::Todas,
                              const QString& anio = QStringLiteral("2024")) {
  ProgresoGrabado progreso;
  ent.dialogos.responder({true});
  OpcionesExportacionGeneral op;
  op.opcion = OpcionExportacion::Facturas;
  op.textoAnio = anio;
  op.filtro = filtro;
  const ResultadoExportacion r = ExportacionGeneral(ent.ctx, op, progreso);
  return r;
}

QList<qint64> numeros(Conexion& web, const QString& tabla, const QString& columna, const QString& donde = {}) {
  QList<qint64> r;
  for (const QVariantMap& f : datos_prueba::filas(web, tabla, web.citar(columna), donde)) r << f.value(columna).toLongLong();
  return r;
}

QVariantMap unaFila(Conexion& web, const QString& tabla, const QString& donde) {
  const auto l = datos_prueba::filas(web, tabla, QStringLiteral("1"), donde);
  return l.size() == 1 ? l.first() : QVariantMap{{QStringLiteral("filas"), l.size()}};
}

QVariant nulo() { return QVariant(); }
}  // namespace

class PruebaFaseFacturas : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // Every selected invoice reaches the summaries and the print table once, across groups and batches.
  void cadaFacturaUnaVez_data() {
    QTest::addColumn<int>("facturas");
    for (int n : {0, 1000, 1001, 2500}) QTest::newRow(qPrintable(QString::number(n))) << n;
  }
  void cadaFacturaUnaVez() {
    QFETCH(int, facturas);
    EntornoExportacion ent(QStringLiteral("fac_una"));
    {
      Transaccion t(ent.empresa());
      demo::FacturasDemo f(ent.empresa());
      for (int i = 1; i <= facturas; ++i) f.factura(i, 5000 + i, QDate(2024, 1 + i % 12, 1 + i % 28), 2024, 1 + i % 12);
      // Another year and another company stay out.
      f.factura(1, 1, QDate(2023, 12, 31), 2023, 12);
      f.factura(1, 2, QDate(2024, 3, 1), 2024, 3, {{QStringLiteral("Empresa"), 2}});
      t.confirmar();
    }
    ent.web().ejecutar(QStringLiteral("INSERT INTO FacturasPDF (NumeroCliente, NumeroFactura, NumeroPeriodo, AnioPeriodo, "
                                      "FechaFactura) VALUES (1, 77, 1, 2024, '2024-05-05'), (1, 78, 1, 2023, '2023-05-05')"));
    const ResultadoExportacion r = exportar(ent);
    QCOMPARE(r.mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(DISTINCT NumeroFactura) FROM FacturasPDF WHERE NumeroFactura > 5000")).toInt(), facturas);
    QCOMPARE(ent.web().contarFilas(PDF), qint64(facturas + 1));  // 2023's row stays
    QCOMPARE(ent.web().contarFilas(FI), qint64(facturas));
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(DISTINCT NumFacturaGrafico) FROM FacturasImprimir")).toInt(), facturas);
  }

  // A second run leaves one print row and exactly the lines the company holds then, on both web engines.
  void publicarDosVeces_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("MariaDB") << true;
    QTest::newRow("SQLite") << false;
  }
  void publicarDosVeces() {
    QFETCH(bool, mariadb);
    EntornoExportacion ent(QStringLiteral("fac_dos"), mariadb);
    datos_prueba::codigos(ent.empresa());
    datos_prueba::abonado(ent.empresa(), 7);
    demo::FacturasDemo f(ent.empresa());
    f.factura(7, 100, QDate(2024, 2, 10), 2024, 1, {{QStringLiteral("Poliza"), 4321}});
    for (int l = 1; l <= 3; ++l) f.linea(7, 100, 2024, 1, l, 10.0 * l, {{QStringLiteral("Iva"), 21.0}});
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(numeros(ent.web(), FPL, QStringLiteral("Linea")), (QList<qint64>{1, 2, 3}));
    const QVariantMap primera = unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = 100"));
    QVERIFY(QList<qint64>({1, 2, 3}).contains(primera.value(QStringLiteral("Linea")).toLongLong()));

    ent.empresa().ejecutar(QStringLiteral("DELETE FROM FacturaPeajeLineas WHERE Linea = 2"));
    ent.empresa().ejecutar(QStringLiteral("UPDATE ReciboGrafico SET Poliza = 9876"));
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(numeros(ent.web(), FPL, QStringLiteral("Linea")), (QList<qint64>{1, 3}));
    QCOMPARE(ent.web().contarFilas(FI), 1);
    QCOMPARE(unaFila(ent.web(), FI, {}).value(QStringLiteral("Poliza")).toInt(), 9876);
    QCOMPARE(ent.web().contarFilas(PDF), 1);
    QCOMPARE(unaFila(ent.web(), FPL, QStringLiteral("Linea = 3")).value(QStringLiteral("Importe")).toDouble(), 30.0);
  }

  // Across several batches and delete groups: the second run replaces each invoice's print row and
  // lines by key, so changed lines are exactly the company's and no invoice is doubled or lost.
  void republicarVariosLotes_data() { publicarDosVeces_data(); }
  void republicarVariosLotes() {
    QFETCH(bool, mariadb);
    EntornoExportacion ent(QStringLiteral("fac_rep"), mariadb);
    const int n = 1201;
    {
      Transaccion t(ent.empresa());
      demo::FacturasDemo f(ent.empresa());
      for (int i = 1; i <= n; ++i) {
        f.factura(i, 9000 + i, QDate(2024, 1 + i % 12, 1 + i % 28), 2024, 1 + i % 12);
        for (int l = 1; l <= 2; ++l) f.linea(i, 9000 + i, 2024, 1 + i % 12, l, 1.0 * l);
      }
      t.confirmar();
    }
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(ent.web().contarFilas(FPL), qint64(2 * n));
    ent.empresa().ejecutar(QStringLiteral("DELETE FROM FacturaPeajeLineas WHERE Linea = 2 AND CodAbonado % 3 = 0"));
    ent.empresa().ejecutar(QStringLiteral("UPDATE FacturaPeajeLineas SET Importe = 7 WHERE Linea = 1"));
    ent.empresa().ejecutar(QStringLiteral("UPDATE ReciboGrafico SET Poliza = 42"));
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(ent.web().contarFilas(FI), qint64(n));
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM FacturasImprimir WHERE Poliza = 42")).toInt(), n);
    QCOMPARE(ent.web().contarFilas(FPL), qint64(2 * n - n / 3));
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM FacturaPeajeLineas WHERE Linea = 1 AND Importe = 7")).toInt(), n);
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM FacturaPeajeLineas WHERE Linea = 2 AND CodAbonado % 3 = 0")).toInt(), 0);
  }

  // The summary's mapping and an invoice without access-tariff detail.
  void resumenYSinPeaje() {
    EntornoExportacion ent(QStringLiteral("fac_res"));
    datos_prueba::codigos(ent.empresa());
    datos_prueba::abonado(ent.empresa(), 7);
    demo::FacturasDemo f(ent.empresa());
    QVariantMap peaje{{QStringLiteral("ImporteEnerP1"), 10.005}, {QStringLiteral("CuotaIE"), nulo()},
                      {QStringLiteral("TotConsumoP2"), nulo()}, {QStringLiteral("TotConsumoP1"), 120}};
    for (int p = 2; p <= 6; ++p) peaje.insert(QStringLiteral("ImporteEnerP%1").arg(p), nulo());
    f.factura(7, 200, QDate(2024, 1, 8), 2023, 12,
              {{QStringLiteral("BaseImponible"), nulo()}, {QStringLiteral("ImporteIva"), 21.456},
               {QStringLiteral("Importe"), 123.454}, {QStringLiteral("talqreac"), nulo()}},
              peaje);
    f.factura(7, 201, QDate(2024, 3, 8), 2024, 2,
              {{QStringLiteral("Nombrecalle"), QStringLiteral("MAYOR")}, {QStringLiteral("NumDomicilio"), QStringLiteral("5")},
               {QStringLiteral("extnumerodomici1"), nulo()}, {QStringLiteral("AmpExtension1"), nulo()},
               {QStringLiteral("CodigoQr"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")}},
              {}, false);
    f.linea(7, 201, 2024, 2, 1, 5.0);
    f.linea(7, 201, 2024, 2, 2, nulo());
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));

    const QVariantMap a = unaFila(ent.web(), PDF, QStringLiteral("NumeroFactura = 200"));
    QCOMPARE(a.value(QStringLiteral("AnioPeriodo")).toInt(), 2023);  // January invoice of December's reading
    QVERIFY(a.value(QStringLiteral("ImporteBase")).isNull());
    QCOMPARE(a.value(QStringLiteral("ImporteIva")).toDouble(), 21.46);
    QCOMPARE(a.value(QStringLiteral("ImporteFactura")).toDouble(), 123.45);
    QCOMPARE(a.value(QStringLiteral("ImporteActiva")).toDouble(), 10.005);
    QCOMPARE(a.value(QStringLiteral("ConsumoP1Activa")).toInt(), 120);
    QCOMPARE(a.value(QStringLiteral("ConsumoP2Activa")).toInt(), 0);
    QCOMPARE(a.value(QStringLiteral("ImporteImpuesto")).toDouble(), 0.0);
    QCOMPARE(a.value(QStringLiteral("ImporteAlquilerEquipos")).toDouble(), 0.0);
    QCOMPARE(a.value(QStringLiteral("ImporteCargos")).toDouble(), 0.0);

    const QVariantMap b = unaFila(ent.web(), PDF, QStringLiteral("NumeroFactura = 201"));
    for (const char* c : {"ConsumoP1Activa", "ConsumoP6ReActiva", "ImporteActiva", "ImporteReactiva", "ImporteMaximetro",
                          "ImporteDescuentos", "ImporteTerminoPotencia", "ImporteImpuesto"})
      QCOMPARE(b.value(QString::fromUtf8(c)).toDouble(), 0.0);
    QCOMPARE(b.value(QStringLiteral("ImporteCargos")).toDouble(), 5.0);
    const QVariantMap p = unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = 201"));
    QVERIFY(p.value(QStringLiteral("TotConsumoP1")).isNull());
    QVERIFY(p.value(QStringLiteral("Abo_NombreTitular")).isNull());
    QVERIFY(p.value(QStringLiteral("Linea")).isNull());
    QCOMPARE(p.value(QStringLiteral("DomicilioFactu")).toString(), QStringLiteral("   "));
    QCOMPARE(p.value(QStringLiteral("Ndomicilio1")).toString(), QStringLiteral("MAYOR  5  "));
    QCOMPARE(p.value(QStringLiteral("ExisteCodigoQR")).toString(), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(p.value(QStringLiteral("CodAbonadoGrafico")).toInt(), 7);
    const QVariantMap q = unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = 200"));
    QCOMPARE(q.value(QStringLiteral("Abo_NombreTitular")).toString(), QStringLiteral("Cliente 7"));
    QCOMPARE(q.value(QStringLiteral("TextoFPago")).toString(), QStringLiteral("Domiciliación"));
    QCOMPARE(q.value(QStringLiteral("NombreEmpresaDistribuidora")).toString(), QStringLiteral("Distribuidora del Sur"));
  }

  // The invoice filter; an invoice whose AM is not "A" is still published here (that rule belongs to
  // the consumption certificates).
  void filtro_data() {
    QTest::addColumn<FiltroFacturas>("filtro");
    QTest::addColumn<QList<qint64>>("publicadas");
    QTest::newRow("Todas") << FiltroFacturas::Todas << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("Subidas a Cartera") << FiltroFacturas::Cartera << QList<qint64>{1, 2};
    QTest::newRow("Generadas en pdf") << FiltroFacturas::Pdf << QList<qint64>{1};
  }
  void filtro() {
    QFETCH(FiltroFacturas, filtro);
    QFETCH(QList<qint64>, publicadas);
    EntornoExportacion ent(QStringLiteral("fac_filtro"));
    Conexion& e = ent.empresa();
    demo::FacturasDemo f(e);
    for (int n = 1; n <= 4; ++n) f.factura(n, n, QDate(2024, n, 3), 2024, n, {}, {{QStringLiteral("AM"), n == 2 ? QStringLiteral("B") : QStringLiteral("A")}});
    for (int n : {1, 2}) e.ejecutar(QStringLiteral("INSERT INTO recibo (codigo_Empresa, numero_recibo) VALUES (1, ?)"), {n});
    e.ejecutar(QStringLiteral("INSERT INTO recibo (codigo_Empresa, numero_recibo) VALUES (2, 4)"));
    e.ejecutar(QStringLiteral("INSERT INTO facturaspdfclientes (empresa, factura, nombrepdf) VALUES (1, 1, 'f1.pdf'), "
                              "(1, 3, ''), (1, 2, NULL), (2, 4, 'otra.pdf')"));
    // A summary of an invoice the filter now leaves out is gone after the run.
    ent.web().ejecutar(QStringLiteral("INSERT INTO FacturasPDF (NumeroCliente, NumeroFactura, NumeroPeriodo, AnioPeriodo, "
                                      "FechaFactura) VALUES (4, 4, 4, 2024, '2024-04-03')"));
    QCOMPARE(exportar(ent, filtro).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(numeros(ent.web(), PDF, QStringLiteral("NumeroFactura")), publicadas);
    QCOMPARE(numeros(ent.web(), FI, QStringLiteral("NumFacturaGrafico")), publicadas);
    QCOMPARE(ent.web().contarFilas(QStringLiteral("CertificadoConsumo")), 0);
  }

  // Unreadable company lines: the summaries are still written, the web lines stay as they were.
  void lineasIlegibles() {
    EntornoExportacion ent(QStringLiteral("fac_lin"));
    demo::FacturasDemo f(ent.empresa());
    f.factura(7, 300, QDate(2024, 5, 1), 2024, 4);
    f.linea(7, 300, 2024, 4, 1, 12.0);
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    ent.empresa().ejecutar(QStringLiteral("DELETE FROM FacturaPeajeLineas"));
    ent.empresa().ejecutar(QStringLiteral("ALTER TABLE FacturaPeajeLineas RENAME TO FacturaPeajeLineasVieja"));
    ent.empresa().ejecutar(QStringLiteral("UPDATE ReciboGrafico SET Poliza = 55"));
    const ResultadoExportacion r = exportar(ent);
    QVERIFY2(r.mensajeFinal.startsWith(QStringLiteral("Datos Creados, con los avisos")), qPrintable(r.mensajeFinal));
    QVERIFY(!ent.dialogos.mensajes().filter(QStringLiteral("FacturaPeajeLineas")).isEmpty());
    QCOMPARE(numeros(ent.web(), FPL, QStringLiteral("Linea")), QList<qint64>{1});
    QCOMPARE(unaFila(ent.web(), PDF, {}).value(QStringLiteral("NumeroPoliza")).toInt(), 55);
    QCOMPARE(unaFila(ent.web(), PDF, {}).value(QStringLiteral("ImporteCargos")).toDouble(), 0.0);
    QCOMPARE(ent.web().contarFilas(FI), 1);  // the old print row stays too
  }

  // A value the web refuses costs its column: invoices whose distributor's name (46 characters)
  // is wider than its print column, or whose policy is no number, are published without it,
  // replacing their old rows, and each refusal is reported once with its count. A print row that
  // cannot be written at all (every detail text at full width: more than an InnoDB page holds)
  // keeps its published predecessor. A source that cannot be opened leaves the web as it was and
  // the run does not say "Datos Creados".
  void fallos() {
    EntornoExportacion ent(QStringLiteral("fac_fallo"));
    demo::FacturasDemo f(ent.empresa());
    for (int n = 1; n <= 4; ++n) f.factura(n, n, QDate(2024, 1, 2), 2024, 1);
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    QCOMPARE(numeros(ent.web(), FI, QStringLiteral("NumFacturaGrafico")), (QList<qint64>{1, 2, 3, 4}));

    Conexion& e = ent.empresa();
    e.ejecutar(QStringLiteral("UPDATE ReciboGrafico SET NombreAbonado = 'NUEVO'"));
    e.ejecutar(QStringLiteral("INSERT INTO EmpresasDistribuidoras (Empresa, Codigo, Nombre) VALUES (1, 7, ?)"),
               {QStringLiteral("Distribuidora Eléctrica del Valle Alto, S.L.U.")});
    e.ejecutar(QStringLiteral("UPDATE FacturaPeaje SET EmpCualificadoPeaje = 7 WHERE NumFactura IN (2, 3)"));
    e.ejecutar(QStringLiteral("UPDATE ReciboGrafico SET Poliza = 'POLIZA-DEMASIADO-LARGA-PARA-LA-WEB' WHERE NumFactura = 2"));
    // Every text of invoice 4's access-tariff detail at its full width.
    QStringList sets;
    QVariantList valores;
    for (const DefTabla& t : demo::tablasFacturasEmpresa())
      for (const DefColumna& c : t.columnas)
        if (t.nombre == QLatin1String("FacturaPeaje") && c.longitud > 0 &&
            (c.tipo == TipoColumna::Varchar || c.tipo == TipoColumna::NVarchar)) {
          sets << e.citar(c.nombre) + QStringLiteral(" = ?");
          valores << QString(c.longitud, QLatin1Char('x'));
        }
    e.ejecutar(QStringLiteral("UPDATE FacturaPeaje SET %1 WHERE NumFactura = 4").arg(sets.join(QStringLiteral(", "))), valores);
    ent.dialogos.limpiar();

    ResultadoExportacion r = exportar(ent);
    QCOMPARE(r.filasFallidas, 1);  // invoice 4's print row
    QVERIFY2(r.mensajeFinal.startsWith(QStringLiteral("Proceso terminado con errores.")), qPrintable(r.mensajeFinal));
    const QStringList m = ent.dialogos.mensajes();
    const QString todo = m.join(QLatin1Char('\n'));
    QVERIFY2(m.filter(QStringLiteral("FacturasImprimir, columna «NombreEmpresaDistribuidora»"))
                     .filter(QStringLiteral("(2 veces: cliente "))
                     .size() == 1,
             qPrintable(todo));
    QVERIFY2(!m.filter(QStringLiteral("FacturasPDF, columna «NumeroPoliza»")).isEmpty(), qPrintable(todo));
    QVERIFY2(!m.filter(QStringLiteral("Row size too large")).isEmpty(), qPrintable(todo));
    QCOMPARE(numeros(ent.web(), PDF, QStringLiteral("NumeroFactura")), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(numeros(ent.web(), FI, QStringLiteral("NumFacturaGrafico")), (QList<qint64>{1, 2, 3, 4}));
    for (int n : {1, 2, 3})
      QCOMPARE(unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = %1").arg(n)).value(QStringLiteral("NombreAbonado")).toString(),
               QStringLiteral("NUEVO"));
    QVERIFY(unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = 2")).value(QStringLiteral("NombreEmpresaDistribuidora")).isNull());
    QVERIFY(unaFila(ent.web(), PDF, QStringLiteral("NumeroFactura = 2")).value(QStringLiteral("NumeroPoliza")).isNull());
    // The row that could not be written: its predecessor stays published.
    QVERIFY(unaFila(ent.web(), FI, QStringLiteral("NumFacturaGrafico = 4")).value(QStringLiteral("NombreAbonado")).toString() !=
            QStringLiteral("NUEVO"));

    e.ejecutar(QStringLiteral("ALTER TABLE ReciboGrafico RENAME TO ReciboGraficoViejo"));
    r = exportar(ent);
    QVERIFY(r.fasesNoCompletadas.contains(QStringLiteral("Facturas Información")));
    QVERIFY(r.mensajeFinal.startsWith(QStringLiteral("Proceso terminado con errores.")));
    QCOMPARE(numeros(ent.web(), PDF, QStringLiteral("NumeroFactura")), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(numeros(ent.web(), FI, QStringLiteral("NumFacturaGrafico")), (QList<qint64>{1, 2, 3, 4}));
  }

  // A web table that becomes full part way (a server-side limit: past a number the table takes no
  // more rows) fails the phase instead of counting bad rows: it rolls back, its tables keep their
  // old rows, it is named as not completed, and the person is told which database and phase.
  void tablaLlena() {
    EntornoExportacion ent(QStringLiteral("fac_llena"));
    {
      Transaccion t(ent.empresa());
      demo::FacturasDemo f(ent.empresa());
      for (int i = 1; i <= 1500; ++i) f.factura(i, 5000 + i, QDate(2024, 1 + i % 12, 1 + i % 28), 2024, 1 + i % 12);
      t.confirmar();
    }
    QCOMPARE(exportar(ent).mensajeFinal, QStringLiteral("Datos Creados"));
    ent.empresa().ejecutar(QStringLiteral("UPDATE ReciboGrafico SET NombreAbonado = 'NUEVO'"));
    ent.web().ejecutar(QStringLiteral("CREATE TRIGGER llena BEFORE INSERT ON FacturasImprimir FOR EACH ROW "
                                      "IF NEW.NumFacturaGrafico > 6200 THEN SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1114, "
                                      "MESSAGE_TEXT = 'The table ''FacturasImprimir'' is full'; END IF"));
    ent.dialogos.limpiar();
    const ResultadoExportacion r = exportar(ent);
    QCOMPARE(r.fasesNoCompletadas, QStringList{QStringLiteral("Facturas Información")});
    QCOMPARE(r.filasFallidas, 0);
    QCOMPARE(ent.web().contarFilas(PDF), 1500);
    QCOMPARE(ent.web().contarFilas(FI), 1500);
    QCOMPARE(ent.web().valor(QStringLiteral("SELECT COUNT(*) FROM FacturasImprimir WHERE NombreAbonado = 'NUEVO'")).toInt(), 0);
    const QString todo = ent.dialogos.mensajes().join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(QStringLiteral("Error en la base de datos web durante «Facturas Información»")), qPrintable(todo));
    QVERIFY2(todo.contains(QStringLiteral("is full")), qPrintable(todo));
    QVERIFY(r.mensajeFinal.contains(QStringLiteral("No se ha completado: Facturas Información")));
  }

  // A table another session holds (LOCK TABLES) fails the phase within the session's lock wait,
  // which it takes from the server's row-lock wait, instead of hanging.
  void tablaBloqueada() {
    auto ent = std::make_unique<EntornoExportacion>(QStringLiteral("fac_bloqueo"));
    std::unique_ptr<Conexion> otra = prueba::mariadb(QStringLiteral("fac_bloqueo_otra"));
    // A short row-lock wait for this test, only while the web connection opens again.
    const QVariant antes = otra->valor(QStringLiteral("SELECT @@GLOBAL.innodb_lock_wait_timeout"));
    otra->ejecutar(QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = 2"));
    ent->web().cerrar();
    try {
      ent->web().abrir();
    } catch (...) {
      otra->ejecutar(QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = ?"), {antes});
      throw;
    }
    otra->ejecutar(QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = ?"), {antes});
    QCOMPARE(ent->web().valor(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toInt(), 2);
    demo::FacturasDemo f(ent->empresa());
    f.factura(1, 1, QDate(2024, 1, 2), 2024, 1);
    QCOMPARE(exportar(*ent).mensajeFinal, QStringLiteral("Datos Creados"));
    otra->ejecutar(QStringLiteral("LOCK TABLES %1.%2 WRITE").arg(otra->citar(ent->baseWeb), otra->citar(PDF)));
    ent->dialogos.limpiar();
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoExportacion r = exportar(*ent);
    const qint64 ms = reloj.elapsed();
    otra->ejecutar(QStringLiteral("UNLOCK TABLES"));
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QVERIFY(r.fasesNoCompletadas.contains(QStringLiteral("Facturas Información")));
    const QString todo = ent->dialogos.mensajes().join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(QStringLiteral("Error en la base de datos web durante «Facturas Información»")), qPrintable(todo));
    QCOMPARE(ent->web().contarFilas(PDF), 1);
    prueba::borrarMariaDB(otra->parametros().baseDatos);
  }
};

QTEST_GUILESS_MAIN(PruebaFaseFacturas)
#include "prueba_fase_facturas.moc"
