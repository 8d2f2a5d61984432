// Running the schema processes on the embedded engine (company and web office on SQLite files),
// with the person at the keyboard scripted.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "fixturas_esquema.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"

#include <QtTest>

namespace n = nombres;

namespace {
// Members are destroyed in reverse order, so ctx goes before the dialogs it was built from, and
// the temporary directory holding the SQLite files goes last. Keep dir and d declared above ctx.
struct Entorno {
  QTemporaryDir dir;
  DialogosGuion d;
  Contexto ctx{d};
  Entorno() {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
    fixtura::empresaBase(*ctx.ConexionEmpresa);
    fixtura::webBase(*ctx.ConexionWeb);
  }
  Conexion& empresa() { return *ctx.ConexionEmpresa; }
  Conexion& web() { return *ctx.ConexionWeb; }
  // Runs a process answering the questions in order; the log starts empty.
  bool correr(const QString& titulo, std::initializer_list<bool> respuestas = {true}) {
    // Clearing before scripting the answers means that mensajes() and preguntas() afterwards hold
    // just this run, which the tests that run a process twice depend on.
    d.limpiar();
    d.responder(respuestas);
    const esquema::Proceso* p = esquema::proceso(titulo);
    // A mistyped title aborts the whole test program here, before the null pointer would be
    // dereferenced below.
    if (!p) qFatal("no existe %s", qPrintable(titulo));
    return esquema::ejecutarProceso(ctx, *p);
  }
  // Brings the databases to a starting state. Each process gets a single yes, for its
  // confirmation, and its result is ignored. The log is cleared at the end, even for an empty
  // list.
  void correrVarios(const QStringList& titulos) {
    for (const QString& t : titulos) correr(t);
    d.limpiar();
  }
};

// Every table with its columns, to compare a database before and after.
QStringList huella(Conexion& c) {
  // One entry per table, in the form "table:col1,col2". Names and order of columns are compared;
  // types, keys and rows are not, so a change in those goes unnoticed here.
  QStringList r;
  Consulta q = c.consulta(c.dialecto().consultaTablas());
  // The table names are read to the end first, and only then are the columns asked for on the same
  // connection.
  QStringList tablas;
  while (q.siguiente()) tablas << q.valor(0).toString();
  for (const QString& t : tablas) r << t + QLatin1Char(':') + fixtura::columnas(c, t).join(QLatin1Char(','));
  return r;
}
}  // namespace

// Qt Test runs each slot by itself, and a slot with a _data twin once per row. Every test builds
// its own Entorno, so nothing carries over from one to the next.
class PruebaEsquemaEjecucion : public QObject {
  Q_OBJECT

 private slots:
  void respuestaNoNoEnviaNada_data() {
    QTest::addColumn<QString>("titulo");
    QTest::newRow("completo") << "PROCESO COMPLETO (INICIAL)";
    QTest::newRow("empresa") << "Proceso 3";
    QTest::newRow("web") << "Proceso 2";
    QTest::newRow("ambas") << "Proceso 15";
  }
  void respuestaNoNoEnviaNada() {
    QFETCH(QString, titulo);
    Entorno e;
    const QStringList antesEmpresa = huella(e.empresa()), antesWeb = huella(e.web());
    // With the confirmation refused the run returns false. The checks below pin down that it was
    // the one question asked, that no closing message appears and that both layouts are untouched.
    QVERIFY(!e.correr(titulo, {false}));
    QCOMPARE(e.d.preguntas(), QStringList{esquema::proceso(titulo)->confirmacion});
    QVERIFY(e.d.mensajes().isEmpty());
    QCOMPARE(huella(e.empresa()), antesEmpresa);
    QCOMPARE(huella(e.web()), antesWeb);
  }

  // What a second run refuses (existing columns, tables, keys) is skipped without a word.
  void segundaEjecucionSilenciosa_data() {
    // The processes in "previos" run before the one under test, which must then complete its first
    // run with nothing but its closing message.
    QTest::addColumn<QStringList>("previos");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("5") << QStringList{} << "Proceso 5";
    QTest::newRow("2") << QStringList{} << "Proceso 2";
    QTest::newRow("4") << QStringList{"Proceso 2"} << "Proceso 4";
    QTest::newRow("6") << QStringList{} << "Proceso 6";
    QTest::newRow("19") << QStringList{} << "Proceso 19";
    QTest::newRow("24") << QStringList{"PROCESO COMPLETO (INICIAL)"} << "Proceso 24";
    QTest::newRow("37") << QStringList{"Proceso 7"} << "Proceso 37";
    QTest::newRow("completo") << QStringList{} << "PROCESO COMPLETO (INICIAL)";
  }
  void segundaEjecucionSilenciosa() {
    QFETCH(QStringList, previos);
    QFETCH(QString, titulo);
    Entorno e;
    e.correrVarios(previos);
    // Both runs must show exactly this closing text. A statement refused for some other reason
    // would add a message and break the comparison.
    const QString fin = esquema::proceso(titulo)->fin;
    QVERIFY(e.correr(titulo));
    QCOMPARE(e.d.mensajes(), QStringList{fin});
    // Taken after the first run, not before it: the first run is meant to change the layout, the
    // second must leave it as it is.
    const QStringList despues = huella(e.web()) + huella(e.empresa());
    QVERIFY(e.correr(titulo));
    QCOMPARE(e.d.mensajes(), QStringList{fin});
    QCOMPARE(huella(e.web()) + huella(e.empresa()), despues);
  }

  void proceso5AnadeSeisColumnas() {
    Entorno e;
    e.correr(QStringLiteral("Proceso 5"));
    const QStringList c = fixtura::columnas(e.web(), n::CertificadoConsumo);
    // Looking at the last six entries checks the order as well as the presence of the new columns,
    // since added columns go at the end.
    QCOMPARE(c.mid(c.size() - 6), (QStringList{"Maximetro1", "Maximetro2", "Maximetro3", "Maximetro4", "Maximetro5", "Maximetro6"}));
  }

  // "Proceso 29" skips nothing: the second run shows the refusal, then ends normally.
  void proceso29DosVeces() {
    Entorno e;
    e.correr(QStringLiteral("Proceso 29"));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Proceso de Actualización Completado")});
    e.correr(QStringLiteral("Proceso 29"));
    // The log was cleared at the start of the second run, so both messages belong to it: first the
    // refusal naming the column, then the normal ending.
    const QStringList m = e.d.mensajes();
    QCOMPARE(m.size(), 2);
    QVERIFY2(m.at(0).contains(QStringLiteral("ImporteGastos")), qPrintable(m.at(0)));
    QCOMPARE(m.at(1), QStringLiteral("Proceso de Actualización Completado"));
  }

  // A table that holds rows is only dropped when the user says so; No keeps it with its rows.
  void borradoConFilas_data() {
    // The mixed rows matter most: with "si, no" and "no, si" an answer applied to the wrong table
    // would show up in the row counts.
    QTest::addColumn<bool>("borrarNoticias");
    QTest::addColumn<bool>("borrarDatos");
    QTest::newRow("si, si") << true << true;
    QTest::newRow("no, no") << false << false;
    QTest::newRow("si, no") << true << false;
    QTest::newRow("no, si") << false << true;
  }
  void borradoConFilas() {
    QFETCH(bool, borrarNoticias);
    QFETCH(bool, borrarDatos);
    Entorno e;
    // The first run creates the tables, and rows are put in afterwards. Without rows the second
    // run would not ask about them.
    e.correrVarios({QStringLiteral("Proceso 3")});
    Conexion& c = e.empresa();
    demo::insertar(c, n::WebiNoticias, {"Empresa", "id", "Titular"}, {1, 7, "Corte de luz"});
    for (int cliente : {10, 11})
      demo::insertar(c, n::WEBIDatosRegistrados, {"Empresa", "CodigoCliente", "CambioTitular"}, {1, cliente, "SI"});

    // Answers are used up in the order of the questions: the confirmation, then WebiNoticias, then
    // WEBIDatosRegistrados.
    e.correr(QStringLiteral("Proceso 3"), {true, borrarNoticias, borrarDatos});
    // One row against two also covers the wording: "1 registro que se perderá" in the singular, "2
    // registros que se perderán" in the plural.
    QCOMPARE(e.d.preguntas(),
             (QStringList{QStringLiteral("¿Desea realizar el proceso 3?"),
                          QStringLiteral("La tabla WebiNoticias tiene 1 registro que se perderá. ¿Desea borrarla?"),
                          QStringLiteral("La tabla WEBIDatosRegistrados tiene 2 registros que se perderán. ¿Desea borrarla?")}));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Final del Proceso 3")});
    QCOMPARE(c.contarFilas(n::WebiNoticias), borrarNoticias ? 0 : 1);
    QCOMPARE(c.contarFilas(n::WEBIDatosRegistrados), borrarDatos ? 0 : 2);
    // The count is 128 whatever was answered, because the kept table had been created by this same
    // process.
    QCOMPARE(fixtura::columnas(c, n::WEBIDatosRegistrados).size(), 128);
  }

  // A kept table keeps its layout too: its create and key are not sent.
  void borradoRechazadoConservaLaPrimeraForma() {
    // The two processes create WEBIDatosRegistrados with different layouts, 87 columns in the
    // complete one and 128 in "Proceso 3", so the column count tells which create was applied
    // last.
    Entorno e;
    e.correrVarios({QStringLiteral("PROCESO COMPLETO (INICIAL)")});
    Conexion& c = e.empresa();
    QCOMPARE(fixtura::columnas(c, n::WEBIDatosRegistrados).size(), 87);
    demo::insertar(c, n::WEBIDatosRegistrados, {"Empresa", "CodigoCliente", "TipoTransaccion", "FechaRegistro", "HoraRegistro"},
                   {1, 5, "M", QDateTime(QDate(2024, 1, 2), QTime(10, 0)), QDateTime(QDate(2024, 1, 2), QTime(10, 0))});
    // Two answers are enough: one for the confirmation and one for the only table filled here.
    e.correr(QStringLiteral("Proceso 3"), {true, false});
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Final del Proceso 3")});
    QCOMPARE(fixtura::columnas(c, n::WEBIDatosRegistrados).size(), 87);
    QCOMPARE(c.contarFilas(n::WEBIDatosRegistrados), 1);
    QCOMPARE(fixtura::columnas(c, n::WEBILecturasClientes).size(), 26);
    // The same run with a yes proves the contrast: the row is gone and the table now has the 128
    // columns.
    e.correr(QStringLiteral("Proceso 3"), {true, true});
    QCOMPARE(fixtura::columnas(c, n::WEBIDatosRegistrados).size(), 128);
    QCOMPARE(c.contarFilas(n::WEBIDatosRegistrados), 0);
  }

  void proceso6ConAltaExistente() {
    Entorno e;
    // The first statement of the process carries the table definition. Creating the table from it
    // beforehand makes the process meet a table that already exists.
    const esquema::SentenciaDDL& crear = esquema::proceso(QStringLiteral("Proceso 6"))->sentencias.front();
    demo::crearTablas(e.empresa(), {*crear.def});
    demo::insertar(e.empresa(), n::WEBIAltaNueva, {"Empresa", "CodigoCliente", "TitularNombre"}, {1, 1, "Ana"});
    QVERIFY(e.correr(QStringLiteral("Proceso 6")));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Final del Proceso 6")});
    // The row survives, so the existing table was neither dropped nor replaced. The web columns
    // checked next show that the process went on after the skipped create.
    QCOMPARE(e.empresa().contarFilas(n::WEBIAltaNueva), 1);
    const QStringList c = fixtura::columnas(e.web(), n::AltaNueva);
    QCOMPARE(c.mid(c.size() - 3), (QStringList{"TitularCP", "FacturaCP", "PagadorCP"}));
  }

  void procesoCompleto() {
    Entorno e;
    QList<bool> panel;
    e.d.responder({true});
    // Called directly because correr() has no way to pass the callback. It must report true once
    // and then false once, in that order.
    esquema::ejecutarProceso(e.ctx, *esquema::proceso(QStringLiteral("CmdProc1")), [&](bool m) { panel << m; });
    QCOMPARE(panel, (QList<bool>{true, false}));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Proceso Terminado")});
    const QStringList anadidas{"ComunicarCliente",      "TitularBancario",         "AutorizacionWeb",
                               "UltimoCambioContrato",  "UltimoCambioComercial",   "LimiteDerechosExtension",
                               "FechaAltaPuntoSuministro", "UltimaLectura"};
    // Skipping the first three columns leaves just the added ones, and comparing whole lists also
    // catches an extra or misplaced column.
    QCOMPARE(fixtura::columnas(e.empresa(), n::Abonados).mid(3), anadidas);
    QCOMPARE(fixtura::columnas(e.empresa(), n::AbonadosHistorico).mid(3), anadidas);
    QCOMPARE(fixtura::columnas(e.empresa(), n::ClientesPassword),
             (QStringList{"Empresa", "Cliente", "Usuario", "Password", "Fecha", "Hora"}));
    QCOMPARE(fixtura::columnas(e.empresa(), n::CartasWeb).size(), 14);
    for (const QString& t : {n::WEBIIncidencias, n::WEBISolicitudFacturas, n::WebiNoticias_Eus, n::WebiSugerencias, n::FaxWeb})
      QVERIFY2(e.empresa().existeTabla(t), qPrintable(t));
    // This row makes the next run ask about ClientesPassword. Columns left out of the insert stay
    // unset.
    demo::insertar(e.empresa(), n::ClientesPassword, {"Empresa", "Cliente", "Usuario"}, {1, 3, "u3"});
    e.correr(QStringLiteral("Proceso 24"));
    QCOMPARE(fixtura::columnas(e.empresa(), n::CartasWeb).last(), QStringLiteral("e-mail"));

    // Run again: the users and passwords are only lost when the user agrees.
    e.correr(QStringLiteral("CmdProc1"), {true, false});
    QCOMPARE(e.d.preguntas().value(1), QStringLiteral("La tabla ClientesPassword tiene 1 registro que se perderá. ¿Desea borrarla?"));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Proceso Terminado")});
    QCOMPARE(e.empresa().contarFilas(n::ClientesPassword), 1);
    QCOMPARE(fixtura::columnas(e.empresa(), n::CartasWeb).size(), 14);  // dropped and created again, empty
  }

  // The company interface tables in their current layout, with their keys.
  void tablasActualesDeLaEmpresa() {
    Entorno e;
    e.correrVarios({QStringLiteral("Proceso 3"), QStringLiteral("Proceso 6"), QStringLiteral("Proceso 15")});
    Conexion& c = e.empresa();
    const QStringList datos = fixtura::columnas(c, n::WEBIDatosRegistrados);
    // "Proceso 3" leaves 128 columns; the processes after it append Iban and BancoExtranjero,
    // giving 130.
    QCOMPARE(datos.size(), 130);
    QCOMPARE(datos.mid(128), (QStringList{"Iban", "BancoExtranjero"}));
    QCOMPARE(fixtura::columnas(c, n::WEBIAltaNueva).mid(0, 128), datos.mid(0, 128));
    demo::insertar(c, n::WEBIDatosRegistrados, {"Empresa", "CodigoCliente", "Iban"}, {1, 9, "ES9121000418450200051332"});
    // Empresa 1 and CodigoCliente 9 again, with the remaining key columns unset as before. A
    // different Iban does not make the row distinct, so the key must refuse it.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, demo::insertar(c, n::WEBIDatosRegistrados, {"Empresa", "CodigoCliente"}, {1, 9}));
    const QDateTime dia(QDate(2024, 3, 1), QTime(0, 0));
    // Two readings for the same customer and day that differ only in the time, 9:00 and 10:00.
    // Both must fit, which a key without HoraRegistro would not allow.
    for (int hora : {9, 10})
      demo::insertar(c, n::WEBILecturasClientes, {"Empresa", "NumeroCliente", "FechaLectura", "FechaRegistro", "HoraRegistro"},
                     {1, 9, dia, dia, QDateTime(QDate(1899, 12, 30), QTime(hora, 0))});
    QCOMPARE(c.contarFilas(n::WEBILecturasClientes), 2);
  }

  void conexionWebPerdida() {
    Entorno e;
    e.web().cerrar();
    e.correr(QStringLiteral("Proceso 5"));
    const QStringList m = e.d.mensajes();
    // Six columns to add on a closed connection give six failures, each shown, plus the closing
    // message: 7. A failed statement does not stop the ones after it.
    QCOMPARE(m.size(), 7);
    QCOMPARE(m.last(), QStringLiteral("Final del Proceso 5"));
    for (int i = 0; i < 6; ++i) QVERIFY(!m.at(i).isEmpty());
  }

  // The news statement changes four things at once; on SQLite its parts go together or not at all.
  void noticias() {
    Entorno e;
    e.correr(QStringLiteral("cmdProceso1"));
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Proceso de Actualización Completado")});
    const QStringList esperadas{"id", "titular", "texto", "fecha", "idioma"};
    QCOMPARE(fixtura::columnas(e.web(), n::noticias), esperadas);
    e.correr(QStringLiteral("cmdProceso1"));
    // The second run shows the refusal, which names texto_ca, and then the ending. The layout is
    // compared again because a statement applied halfway would alter it.
    QCOMPARE(e.d.mensajes().size(), 2);
    QVERIFY(e.d.mensajes().first().contains(QStringLiteral("texto_ca")));
    QCOMPARE(fixtura::columnas(e.web(), n::noticias), esperadas);
  }

  // The demo's unattended run: every process in date order, nothing asked, failures returned.
  void todosEnOrden() {
    Entorno e;
    // This entry point receives the two connections and not the context, and hands failures back
    // as a list. The scripted dialogs must therefore stay unused, which the check on registro
    // confirms.
    QCOMPARE(esquema::ejecutarTodos(e.empresa(), e.web()), QStringList{});
    // Column names compare without case; SQLite keeps the case of the create.
    QCOMPARE(fixtura::columnas(e.web(), n::FacturasImprimir).join(QLatin1Char(',')).toLower(),
             tablas::facturas_imprimir::definicion().nombresColumnas().join(QLatin1Char(',')).toLower());
    QCOMPARE(fixtura::columnas(e.empresa(), n::WEBIDatosRegistrados).size(), 130);
    QCOMPARE(fixtura::columnas(e.empresa(), n::WEBIAltaNueva).size(), 130);
    // The 14 columns of the complete process plus the "e-mail" added by "Proceso 24".
    QCOMPARE(fixtura::columnas(e.empresa(), n::CartasWeb).size(), 15);
    QVERIFY(e.d.registro.isEmpty());

    // With nobody to ask, a table with rows must be kept. This row is there to be found again
    // after the second run.
    demo::insertar(e.empresa(), n::ClientesPassword, {"Empresa", "Cliente"}, {1, 1});
    const QStringList segunda = esquema::ejecutarTodos(e.empresa(), e.web());
    // Each failure reads "title: message". The two processes that do not tolerate a repetition are
    // the only entries, in running order.
    QCOMPARE(segunda.size(), 2);
    QVERIFY(segunda.at(0).startsWith(QStringLiteral("PROCESO 1 (26/01/2011): ")));
    QVERIFY(segunda.at(1).startsWith(QStringLiteral("Proceso 29: ")));
    QCOMPARE(e.empresa().contarFilas(n::ClientesPassword), 1);
  }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it
// or the program will not link.
QTEST_GUILESS_MAIN(PruebaEsquemaEjecucion)
#include "prueba_esquema_ejecucion.moc"
