// "Todas" end to end on a small generated company: every phase that exists runs, in order. And the
// demo's own company published to a MariaDB web office built as the demo builds its own.
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QTest>

namespace {
using datos_fases::contar;
QString L(const char* s) { return QString::fromUtf8(s); }
}  // namespace

class PruebaExportacionTodas : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // The program's own run on the MariaDB web office, and the demo's on SQLite.
  void todasDeUnaVez_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("web en MariaDB") << true;
    QTest::newRow("web en SQLite") << false;
  }
  void todasDeUnaVez() {
    QFETCH(bool, mariadb);
    try {
      todas(mariadb);
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
  }

  // The demo generator's own company (its code tables, customers, invoices, tariffs, agents and
  // curves, at the demo's size and seed) with "Todas" to a MariaDB web office made of the base
  // tables and every schema process: every value fits its web column, every invoice gets its
  // print row, and the run ends with "Datos Creados".
  void demoEnMariaDB() {
    QTemporaryDir dir;
    DialogosGuion dialogos;
    Contexto ctx(dialogos);
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionTM = prueba::sqlite(dir, QStringLiteral("curvasTM.sqlite"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("demo"));
    const QString baseWeb = ctx.web().parametros().baseDatos;
    struct Borrar {
      Contexto& ctx;
      QString base;
      ~Borrar() {
        ctx.ConexionWeb.reset();
        prueba::borrarMariaDB(base);
      }
    } borrar{ctx, baseWeb};
    Conexion &e = ctx.empresa(), &w = ctx.web(), &tm = *ctx.ConexionTM;
    // The generator's day is the export's, a run across midnight too.
    const QDate hoy = QDate::currentDate();
    demo::OpcionesGenerador o;
    o.dia = hoy;
    // As consolaweb-demo builds its databases.
    demo::crearTablas(e, demo::tablasEmpresa());
    demo::generarLogin(e);
    demo::generarEmpresa(e, o);
    demo::crearTablas(w, demo::tablasWeb());
    QCOMPARE(esquema::ejecutarTodos(e, w), QStringList{});
    demo::crearTablas(tm, demo::tablasTM());
    demo::generarCurvasTM(tm, o);
    ctx.CodigoEmpresaActual = QStringLiteral("1");
    ctx.NombreEmpresaActual = e.valor(QStringLiteral("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
    ctx.CodigoUsuarioActual = 1;

    const int anio = hoy.year();
    dialogos.responder({true});
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Todas;
    op.textoAnio = QString::number(anio);
    op.hoy = hoy;
    ProgresoGrabado p;
    const ResultadoExportacion r = ExportacionGeneral(ctx, op, p);
    const QString todo = r.mensajeFinal + QLatin1Char('\n') + dialogos.todo().join(QLatin1Char('\n'));
    QVERIFY2(r.fasesNoCompletadas.isEmpty(), qPrintable(todo));
    QVERIFY2(r.filasFallidas == 0, qPrintable(todo));
    QCOMPARE(r.mensajeFinal, L("Datos Creados"));
    QCOMPARE(dialogos.mensajes(), QStringList{r.mensajeFinal});

    // One print row per invoice of the year, and no other.
    auto numeros = [](Conexion& c, const QString& sql, const QVariantList& valores) {
      QList<qint64> r;
      Consulta q = c.consulta(sql, valores);
      while (q.siguiente()) r << q.valor(0).toLongLong();
      return r;
    };
    const QList<qint64> facturas =
        numeros(e, QStringLiteral("SELECT NumFactura FROM ReciboGrafico WHERE Empresa = 1 AND Fecha >= ? AND Fecha < ? "
                                  "ORDER BY NumFactura"),
                {QDate(anio, 1, 1), QDate(anio + 1, 1, 1)});
    QVERIFY(facturas.size() > 100);
    QCOMPARE(numeros(w, QStringLiteral("SELECT NumFacturaGrafico FROM FacturasImprimir WHERE Empresa = ? ORDER BY NumFacturaGrafico"),
                     {1}),
             facturas);
    QCOMPARE(contar(w, L("FacturasPDF")), qint64(facturas.size()));
  }

 private:
  void todas(bool mariadb) {
    EntornoExportacion ent(QStringLiteral("todas"), mariadb);
    Conexion& e = ent.empresa();
    // A day with part of its year invoiced: early in January the year has no invoice yet.
    const QDate hoy(2025, 6, 16);
    demo::OpcionesGenerador o;
    o.clientes = 12;
    o.dia = hoy;
    datos_prueba::codigos(e);
    datos_prueba::abonados(e, 1, o.clientes);
    demo::generarDatosExportacion(e, o);
    demo::generarCurvasTM(*ent.ctx.ConexionTM, o);
    // Rows of another company on the web go.
    ent.web().ejecutar(L("INSERT INTO TCurvas (EMPRESA, CLIENTE, FECHAMED, TELEMEDIDA) VALUES (2, '9', '2020-01-01', 'X')"));

    const int anio = hoy.year();
    ent.dialogos.responder({true});
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Todas;
    op.textoAnio = QString::number(anio);
    op.hoy = hoy;
    ProgresoGrabado p;
    const ResultadoExportacion r = ExportacionGeneral(ent.ctx, op, p);

    QCOMPARE(ent.dialogos.preguntas(), QStringList{L("¿Desea Exportar todos los Datos?")});
    QVERIFY2(r.fasesNoCompletadas.isEmpty(), qPrintable(r.mensajeFinal));
    QVERIFY2(r.filasFallidas == 0, qPrintable(r.mensajeFinal + QLatin1Char('\n') + ent.dialogos.todo().join(QLatin1Char('\n'))));
    // No warning on the way (a column missing on either side would show one).
    QCOMPARE(r.mensajeFinal.split(QLatin1Char('\n')).first(), L("Datos Creados"));
    QCOMPARE(ent.dialogos.mensajes(), QStringList{r.mensajeFinal});
    QCOMPARE(ent.dialogos.esperas, 0);

    // Every phase built ran, in the fixed order.
    const QStringList todas{L("Contratos Información"),      L("Facturas Información"),   L("Facturas Varios"),
                            L("Histórico Consumos e Importes"),
                            L("Contraseñas Multipuntos"),    L("Tarifas Comercializadora"), L("Comisiones"),
                            L("Curvas de Carga Reales"),     L("Curvas de Carga Perfiladas")};
    QStringList esperadas = todas;
    for (const QString& f : r.fasesNoDisponibles) esperadas.removeAll(f);
    QCOMPARE(r.fasesRealizadas, esperadas);
    for (const QString& f : todas) QVERIFY(r.fasesRealizadas.contains(f));
    int anterior = -1;
    for (const QString& titulo : {L("Actualizando Contratos Información"), L("Actualizando Consumos e Importes"),
                                  L("Actualizando Contraseñas MultiPuntos"), L("Tarifas ML"), L("Tarifas Grupo Escalado"),
                                  L("Comisiones"), L("Curvas de Carga Reales"), L("Curvas de Carga ML Perfiladas"),
                                  L("Curvas de Carga Peajes Perfiladas")}) {
      const int i = p.fases.indexOf(titulo);
      QVERIFY2(i > anterior, qPrintable(titulo));
      anterior = i;
    }

    // What each phase published, against the company's own counts.
    Conexion& w = ent.web();
    QCOMPARE(contar(w, L("DatosRegistrados")), contar(e, L("Abonados")));
    const qint64 certificados =
        e.valor(QStringLiteral("SELECT COUNT(*) FROM ReciboGrafico r JOIN FacturaPeaje p ON r.Empresa = p.Empresa AND "
                               "r.NumFactura = p.NumFactura AND r.CodAbonado = p.CodAbonado WHERE r.Empresa = 1 AND "
                               "p.AM = 'A' AND r.Fecha >= ? AND r.Fecha < ?"),
                {QDate(anio, 1, 1), QDate(anio + 1, 1, 1)})
            .toLongLong();
    QVERIFY(certificados > 0);
    QCOMPARE(contar(w, L("CertificadoConsumo")), certificados);
    QCOMPARE(contar(w, L("ContraseñasMultipuntos")), contar(e, L("ContraseñasMultipuntos"), L("Empresa = 1")));
    for (const char* t : {"TarifasMLGrupos", "TarifasMLConceptos", "TarifasMLExcepciones", "TarifasGrupoEscalado"})
      QCOMPARE(contar(w, L(t)), contar(e, L(t), L("Empresa = 1")));
    QCOMPARE(contar(w, L("Comisionistas")), contar(e, L("Agentes"), L("Empresa = 1")));
    QCOMPARE(contar(w, L("Comisiones")), contar(e, L("AgentesComisiones"), L("Empresa = 1")));
    QCOMPARE(contar(w, L("TCurvas")), contar(*ent.ctx.ConexionTM, L("TCurvas"), L("Empresa = 1 AND periodomedida = 60")));
    // Retail curves, and the access-tariff curves of the customers without them.
    const qint64 perfiladas =
        contar(e, L("PerfiladoFacturasML"), L("Empresa = 1")) +
        contar(e, L("PerfiladoFacturasPeaje"),
               L("Empresa = 1 AND Cliente NOT IN (SELECT Cliente FROM PerfiladoFacturasML WHERE Empresa = 1)"));
    QVERIFY(perfiladas > 0);
    QCOMPARE(contar(w, L("CurvasPerfiladas")), perfiladas);
  }
};

QTEST_GUILESS_MAIN(PruebaExportacionTodas)
#include "prueba_exportacion_todas.moc"
