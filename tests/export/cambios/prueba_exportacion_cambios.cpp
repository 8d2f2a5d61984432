// "Actualizar Cambios": the driver's choices, questions and date checks; "Datos Registrados" and
// "Datos RD" of the flagged customers against a SQLite company and the MariaDB web office; the flag
// reset and the web logins.
#include "common/generar_contrasena.h"
#include "datos_prueba.h"
#include "demo/tablas.h"
#include "common/control_errores.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/cambios/fase_datos_registrados_cambios.h"
#include "export/general/exportacion_general.h"
#include "export/cambios/mapeo_datos_rd.h"

#include <QSet>
#include <QFile>
#include <QTest>

// Drives the export of changes from end to end and compares dialogs, progress, result counts, web
// rows and flags with literal expectations. Most tests build their own EntornoExportacion, seed
// the company through marcado() and login(), run cambios(), and read the outcome back with
// codigos(), fila() and bandera(). The test class has no members, so what the cases share is the
// fixed dates and the helpers of the unnamed namespace. registradosYTecnicos() goes below the
// driver instead: it calls the two phases itself and packs everything observable into a Huella, so
// that two ways of running them can be compared. The password generator and the measuring-point
// rule are also tested directly, without a database.
Q_DECLARE_METATYPE(OpcionCambios)

namespace {
// An untyped QVariant, used to put a Null over the value a seeded customer would otherwise have,
// such as the start date of customer 8.
const QVariant nulo;
// Fixed so that the 36-month window does not move with the clock. Counted back from this leap day,
// a customer who left on 1 March 2021 is still inside and one who left on 28 January 2021 is
// outside.
const QDate hoy(2024, 2, 29);
const QDateTime ahora(hoy, QTime(9, 41, 27));

QString s(const char* t) { return QString::fromUtf8(t); }

// Runs the general data option as the clerk would after answering yes: the answer is queued first,
// because the export asks before it does anything. An empty azar leaves the passwords to the
// export's own random source; a scripted one makes them predictable. The progress is dropped, so
// tests that check it call ExportacionCambios themselves.
ResultadoExportacionCambios cambios(EntornoExportacion& ent, bool soloContrato = false, contrasenas::Azar azar = {}) {
  ent.dialogos.responder({true});
  OpcionesExportacionCambios op;
  op.opcion = OpcionCambios::Generales;
  op.soloContrato = soloContrato;
  op.hoy = hoy;
  op.ahora = ahora;
  op.azar = std::move(azar);
  ProgresoGrabado progreso;
  return ExportacionCambios(ent.ctx, op, progreso);
}

// A flagged live customer of company 1 (every code set), then `columnas` on top.
void marcado(Conexion& e, int codigo, QVariantMap columnas = {}) {
  // The flag is added only when the caller gave none, so a test can still ask for an unflagged
  // customer by passing 'N'.
  if (!columnas.contains(s("ActualizarWeb"))) columnas.insert(s("ActualizarWeb"), s("S"));
  datos_prueba::abonado(e, codigo, columnas);
}

// The user name is the customer number as text, the same form the export gives to logins it
// creates. Tests seed a login when they need a known password in the web row.
void login(Conexion& e, int empresa, int cliente, const QString& password) {
  demo::insertar(e, s("ClientesPassword"), {s("Empresa"), s("Cliente"), s("Usuario"), s("Password")},
                 {empresa, cliente, QString::number(cliente), password});
}

// Reads the flag from the company side, not the web. A customer of another company needs the third
// argument, since the same number may exist in several companies.
QString bandera(Conexion& e, int cliente, int empresa = 1) {
  return e.valor(s("SELECT ActualizarWeb FROM Abonados WHERE Empresa = ? AND CodAbonado = ?"), {empresa, cliente}).toString();
}

// One entry per web row, in code order. Duplicates stay in the list, so equality with the expected
// codes also proves that each customer has a single row.
QList<int> codigos(Conexion& web, const QString& tabla) {
  QList<int> r;
  for (const QVariantMap& f : datos_prueba::filas(web, tabla, s("CodigoCliente"))) r << f.value(s("CodigoCliente")).toInt();
  return r;
}

// Returns an empty map when the customer has no row. Every value() of an empty map is null too, so
// a check with isNull() alone would also pass on a missing row; pair it with a check of a real
// value.
QVariantMap fila(Conexion& web, const QString& tabla, int cliente) {
  const auto l = datos_prueba::filas(web, tabla, s("CodigoCliente"), s("CodigoCliente = %1").arg(cliente));
  return l.isEmpty() ? QVariantMap() : l.first();
}

// What "Datos Registrados" and "Datos RD" leave behind: what the clerk is told and shown, the run's
// counts, and both web tables.
struct Huella {
  QStringList mensajes, realizadas, noCompletadas, fases;
  QList<qint64> totales;
  qint64 ultimo = 0, escritas = 0, fallidas = 0;
  QString ultimaLinea;
  // Copied from ClientesCambios after the run: the customers chosen, then those each phase reports
  // as written. A phase that fails part way must not leave the customers of its earlier batches
  // here; the comparison test expects tecnicos empty when DatosRD fills up.
  std::vector<qint64> seleccionados, registrados, tecnicos;
  QList<QVariantMap> registros, tecnicas;
};

// Rechazos makes one row per table unwritable, which the phases survive and still count as
// completed. The three "Llena" values raise a server error instead, and the phase that meets it
// ends up among those not completed.
enum class Fallo { Ninguno, Rechazos, TecnicosLlena, RegistrosLlena, AmbasLlenas };

// 3,100 flagged customers (more batches of either web copy than travel at once), two with a document number
// too long for the web, old rows for two of them; then the web's refusals or failures of `fallo`:
// those of DatosRD in its first batch, those of DatosRegistrados in its last.
// `alLado`: the two phases as the export of changes runs them, or one after the other.
Huella registradosYTecnicos(Fallo fallo, bool alLado) {
  EntornoExportacion ent(s("al_lado"));
  Conexion& e = ent.empresa();
  Conexion& w = ent.web();
  datos_prueba::codigos(e);
  datos_prueba::abonados(e, 1, 3100);
  e.ejecutar(s("UPDATE Abonados SET ActualizarWeb = 'S'"));
  e.ejecutar(s("UPDATE Abonados SET Nif = '12345678901234567890' WHERE CodAbonado IN (10, 600)"));
  // These two old rows are the evidence after a failure: when a phase breaks, its table must hold
  // exactly customers 5 and 700 again, both with 'antiguo', and nothing of the batches already
  // sent.
  for (int c : {5, 700}) {
    w.ejecutar(s("INSERT INTO DatosRegistrados (CodigoCliente, TitularNombre) VALUES (?, 'antiguo')"), {c});
    w.ejecutar(s("INSERT INTO DatosRD (CodigoCliente, SuministroNombre) VALUES (?, 'antiguo')"), {c});
  }
  // Installs a trigger that refuses a single customer. The message carries the customer number,
  // which lets the test find each refusal in the dialogs and compare their positions. SQLSTATE
  // 45000 is the state for errors raised by the user, so it reads as a refused row.
  const auto rechazar = [&](const char* tabla, int cliente) {
    w.ejecutar(s("CREATE TRIGGER rechazo_%1 BEFORE INSERT ON %1 FOR EACH ROW BEGIN IF NEW.CodigoCliente = %2 THEN "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cliente %2 rechazado'; END IF; END")
                   .arg(s(tabla))
                   .arg(cliente));
  };
  // Past a customer the table takes no more rows: a server failure, not a refused row.
  const auto llena = [&](const char* tabla, int desde) {
    // Error 1114 is the server's own "table is full", so the export sees the same code as in a
    // real failure. Rows up to the limit are accepted, which means there is work to undo when the
    // error arrives.
    w.ejecutar(s("CREATE TRIGGER llena_%1 BEFORE INSERT ON %1 FOR EACH ROW IF NEW.CodigoCliente > %2 THEN "
                 "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1114, MESSAGE_TEXT = 'The table ''%1'' is full'; END IF")
                   .arg(s(tabla))
                   .arg(desde));
  };
  if (fallo == Fallo::Rechazos) {
    rechazar("DatosRegistrados", 3090);
    rechazar("DatosRD", 3);
  }
  // Two independent conditions, so AmbasLlenas installs both triggers. The limits differ on
  // purpose in effect: DatosRD stops after customer 100, near the start of 3,100, and
  // DatosRegistrados after 3050, near the end.
  if (fallo == Fallo::RegistrosLlena || fallo == Fallo::AmbasLlenas) llena("DatosRegistrados", 3050);
  if (fallo == Fallo::TecnicosLlena || fallo == Fallo::AmbasLlenas) llena("DatosRD", 100);

  ControlErrores errores(ent.dialogos, ControlErrores::Variante::Mensaje, {CategoriaError::RecordsetCerrado});
  errores.agrupar(true);
  OpcionesExportacionGeneral opciones;
  ResultadoExportacion r;
  ProgresoGrabado progreso;
  // The run works on the locals declared above: the phases report through progreso and errores and
  // leave their counts in r, which is read again below. They must therefore exist before x and
  // outlive both phases.
  EjecucionExportacion x{ent.ctx, opciones, progreso, errores, r, 0, hoy, ahora, false, {}, {}};
  ClientesCambios clientes;
  // Must come before either phase: it fills the list of selected customers that both of them work
  // from. The phases then add to the same object the customers they have written.
  PrepararClientesCambios(x, clientes);
  // The only difference between the two kinds of run. Everything before and after is identical, so
  // a difference between two fingerprints can come only from how the phases are run.
  if (alLado) {
    ExportarDatosRegistradosYRDCambios(x, clientes);
  } else {
    ExportarDatosRegistradosCambios(x, clientes);
    ExportarDatosRDCambios(x, clientes);
  }
  // Has to precede the reading of the messages below; otherwise the fingerprint would lack what
  // the summary tells the clerk.
  errores.mostrarResumen();

  Huella h;
  h.mensajes = ent.dialogos.mensajes();
  h.realizadas = r.fasesRealizadas;
  h.noCompletadas = r.fasesNoCompletadas;
  h.fases = progreso.fases;
  h.totales = progreso.totales;
  h.ultimo = progreso.ultimo;
  h.ultimaLinea = progreso.ultimaLinea;
  h.escritas = r.filasEscritas;
  h.fallidas = r.filasFallidas;
  h.seleccionados = clientes.seleccionados;
  h.registrados = clientes.registrados;
  h.tecnicos = clientes.tecnicos;
  // Sorted by customer, so the comparison does not depend on the order in which the batches
  // reached the server.
  h.registros = datos_prueba::filas(w, s("DatosRegistrados"), s("CodigoCliente"));
  h.tecnicas = datos_prueba::filas(w, s("DatosRD"), s("CodigoCliente"));
  return h;
}

// A scripted random source: the given letter indexes in turn, then the last one for ever.
contrasenas::Azar guion(QList<quint32> indices) {
  // The position is held through a shared pointer because the function object is copied as it is
  // passed around; with a plain captured counter each copy would start again from the first index.
  // The bound passed to the source is ignored, so indexes must fit the alphabet (0 to 26), and the
  // list must not be empty. With {26, 14, 0} the draws are 26, 14, 0, 0, 0 and so on.
  auto pos = std::make_shared<int>(0);
  return [indices, pos](quint32) { return indices.at(std::min(int(indices.size()) - 1, (*pos)++)); };
}
}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the table for its namesake. A new test needs only a slot here, and a data row must
// give its values in the order of the addColumn() calls.
class PruebaExportacionCambios : public QObject {
  Q_OBJECT
 private slots:
  // The driver's choices, refusals, questions and date checks (no customer is flagged).
  void conductor_data() {
    QTest::addColumn<OpcionCambios>("opcion");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<QStringList>("preguntas");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<bool>("cierre");  // the closing step ran (the panel hides, the row line was cleared)
    using O = OpcionCambios;
    const QString fechas[] = {s("01/01/2024"), s("31/01/2024")};
    const QStringList preguntaDatos{s("¿Desea Exportar Datos de Abonados?")};
    const QStringList preguntaHistorico{s("¿Desea Exportar Históricos y Facturas Información?")};
    QTest::newRow("Contratos PDF") << O::ContratosPDF << QString() << QString() << true << QStringList()
                                   << QStringList{s("Opción no disponible")} << QString() << false;
    QTest::newRow("Facturas PDF") << O::FacturasPDF << fechas[0] << fechas[1] << true << QStringList()
                                  << QStringList{s("Opción no disponible")} << QString() << false;
    // Answering no ends the run silently: no message and no closing step. The next row is its
    // counterpart, where yes ends with "Datos Creados" even though no customer is flagged.
    QTest::newRow("Datos Registrados, No") << O::Generales << QString() << QString() << false << preguntaDatos
                                           << QStringList() << QString() << false;
    QTest::newRow("Datos Registrados, Sí") << O::Generales << QString() << QString() << true << preguntaDatos
                                           << QStringList{s("Datos Creados")} << QString() << true;
    QTest::newRow("Histórico sin fechas") << O::Historico << QString() << QString() << true << QStringList()
                                          << QStringList{s("Debe seleccionar una Fecha Inicial")} << s("TxtFechaIni") << false;
    QTest::newRow("Histórico sin fecha final") << O::Historico << fechas[0] << QString() << true << QStringList()
                                               << QStringList{s("Debe seleccionar una Fecha Final")} << s("TxtFechaFin") << false;
    // Three blanks are not an empty box here: they pass the check for a missing date and fail as a
    // wrong one. The curve boxes behave differently, since blanks there count as a missing date.
    QTest::newRow("Histórico, blancos") << O::Historico << s("   ") << fechas[1] << true << QStringList()
                                        << QStringList{s("La Fecha no es correcta")} << s("TxtFechaIni") << false;
    // 31 February has the right shape but does not exist, so this exercises the calendar check.
    // The text has a small "fecha" for the final box and a capital one for the initial box;
    // messages are compared literally, so the difference matters.
    QTest::newRow("Histórico, 31/02 al final") << O::Historico << fechas[0] << s("31/02/2024") << true << QStringList()
                                               << QStringList{s("La fecha no es correcta")} << s("TxtFechaFin") << false;
    QTest::newRow("Histórico, No") << O::Historico << fechas[0] << fechas[1] << false << preguntaHistorico
                                   << QStringList() << QString() << false;
    // The initial date is written without leading zeros; conductor() checks that it still comes
    // back as 1 January 2024.
    QTest::newRow("Histórico, Sí") << O::Historico << s("1/1/2024") << fechas[1] << true << preguntaHistorico
                                   << QStringList{s("Datos Creados")} << QString() << true;
    QTest::newRow("Año anterior, No") << O::ConsumosAntes << QString() << QString() << false
                                      << QStringList{s("¿Desea actualizar Año Anterior con Año Actual?")} << QStringList()
                                      << QString() << false;
    QTest::newRow("Consumos año actual, Sí") << O::ConsumosActu << QString() << QString() << true
                                             << QStringList{s("¿Desea Exportar Consumos Año Actual ?")}
                                             << QStringList{s("Datos Creados")} << QString() << true;
    // The curve boxes are checked first; the panel hides whatever the curves end with.
    QTest::newRow("Curvas reales sin fechas") << O::Curvas << s("  ") << QString() << true << QStringList()
                                              << QStringList{s("Debe introducir una Fecha Inicial")} << s("TxtFechaIniC")
                                              << true;
    QTest::newRow("Curvas perfiladas sin fecha final")
        << O::CurvasF << fechas[0] << QString() << true << QStringList()
        << QStringList{s("Debe introducir una Fecha Final")} << s("TxtFechaFinC") << true;
    QTest::newRow("Curvas perfiladas, 31/02") << O::CurvasF << fechas[0] << s("31/02/2024") << true << QStringList()
                                              << QStringList{s("La Fecha no es correcta")} << s("TxtFechaFinC") << true;
    // Unlike the other questions, a no to the curves still runs the closing step, hence true in
    // the last column.
    QTest::newRow("Curvas reales, No") << O::Curvas << fechas[0] << fechas[1] << false
                                       << QStringList{s("¿Desea Exportar Curvas de Carga Reales?")} << QStringList()
                                       << QString() << true;
    QTest::newRow("Curvas perfiladas, Sí") << O::CurvasF << fechas[0] << fechas[1] << true
                                           << QStringList{s("¿Desea Exportar Curvas de Carga Perfiladas?")}
                                           << QStringList{s("Datos Creados")} << QString() << true;
    // With no option chosen nothing is asked, yet the run goes through to the closing step and
    // reports "Datos Creados".
    QTest::newRow("Ninguna") << O::Ninguna << QString() << QString() << true << QStringList()
                             << QStringList{s("Datos Creados")} << QString() << true;
  }
  void conductor() {
    QFETCH(OpcionCambios, opcion);
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(bool, respuesta);
    QFETCH(QStringList, preguntas);
    QFETCH(QStringList, mensajes);
    QFETCH(QString, foco);
    QFETCH(bool, cierre);
    EntornoExportacion ent(s("conductor"), false);
    // The customer exists but is not flagged, so even the options that run to the end must leave
    // both web tables empty, as checked below.
    marcado(ent.empresa(), 1, {{s("ActualizarWeb"), s("N")}});
    ent.dialogos.responder({respuesta});
    OpcionesExportacionCambios op;
    op.opcion = opcion;
    op.textoFechaIni = ini;
    op.textoFechaFin = fin;
    // The same texts go into the history boxes and the curve boxes. The expected focus tells them
    // apart: TxtFechaIni for the history, TxtFechaIniC for the curves.
    op.textoFechaIniC = ini;
    op.textoFechaFinC = fin;
    op.hoy = hoy;
    ProgresoGrabado progreso;
    // A leftover from an earlier run, put there so that its clearing can be seen.
    progreso.ultimaLinea = s("Cliente: 99");
    const ResultadoExportacionCambios r = ExportacionCambios(ent.ctx, op, progreso);
    QCOMPARE(ent.dialogos.preguntas(), preguntas);
    QCOMPARE(ent.dialogos.mensajes(), mensajes);
    QCOMPARE(r.foco, foco);
    QCOMPARE(progreso.terminado, cierre);
    const bool pdf = opcion == OpcionCambios::ContratosPDF || opcion == OpcionCambios::FacturasPDF;
    // Only the two PDF options leave the old row line alone. A refused date or a no clears it as
    // well, although terminado stays false in those rows of the history option.
    QCOMPARE(progreso.ultimaLinea, pdf ? s("Cliente: 99") : QString());
    QCOMPARE(ent.web().contarFilas(s("DatosRegistrados")), qint64(0));
    QCOMPARE(ent.web().contarFilas(s("DatosRD")), qint64(0));
    // The parsed dates are checked only where the boxes were accepted and the clerk said yes,
    // which is the single row "Histórico, Sí".
    if (opcion == OpcionCambios::Historico && r.foco.isEmpty() && respuesta) {
      QCOMPARE(r.fechaIni, QDate(2024, 1, 1));
      QCOMPARE(r.fechaFin, QDate(2024, 1, 31));
    }
  }

  // Qt Test calls this before the first test even though it is declared after conductor(), so the
  // MariaDB requirement is checked once for the whole class, including the cases whose web office
  // is SQLite.
  void initTestCase() { REQUIERE_MARIADB(); }

  // Flagged, unflagged, situation "C" and other, left within and beyond 36 months, another company:
  // exactly the selected customers get both rows, and only their flags go back to 'N'.
  void seleccionYBanderas_data() {
    QTest::addColumn<bool>("soloContrato");
    QTest::addColumn<QList<int>>("publicados");
    // Left out are 2 (not flagged), 5 (left too long ago) and 7 (another company). With
    // soloContrato only customer 3 remains, the one whose ApliMax is "C"; a "P" as in customer 4
    // is not enough.
    QTest::newRow("todos") << false << QList<int>{1, 3, 4, 6, 8};
    QTest::newRow("solo en situación Contrato") << true << QList<int>{3};
  }
  void seleccionYBanderas() {
    QFETCH(bool, soloContrato);
    QFETCH(QList<int>, publicados);
    EntornoExportacion ent(s("seleccion"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    marcado(e, 1);
    marcado(e, 2, {{s("ActualizarWeb"), s("N")}});
    marcado(e, 3, {{s("ApliMax"), s("C")}});
    marcado(e, 4, {{s("ApliMax"), s("P")}});
    marcado(e, 5, {{s("Condabo"), s("Baja")}, {s("FechaBaja"), QDate(2021, 1, 28)}});  // 37 months before
    marcado(e, 6, {{s("Condabo"), s("Baja")}, {s("FechaBaja"), QDate(2021, 3, 1)}});
    marcado(e, 7, {{s("Empresa"), 2}});
    marcado(e, 8, {{s("FechaAlta"), nulo}, {s("Condabo"), nulo}});  // in force without a start date
    // Everyone gets a login beforehand, so the password expected in customer 3's web row is known.
    // Customer 7 lives in company 2 and its login goes there.
    for (int c = 1; c <= 8; ++c) login(e, c == 7 ? 2 : 1, c, s("CLAVE%1").arg(c));
    const ResultadoExportacionCambios r = cambios(ent, soloContrato);
    QCOMPARE(codigos(ent.web(), s("DatosRegistrados")), publicados);
    QCOMPARE(codigos(ent.web(), s("DatosRD")), publicados);
    QCOMPARE(r.seleccionados, qint64(publicados.size()));
    QCOMPARE(r.desmarcados, qint64(publicados.size()));
    for (int c = 1; c <= 8; ++c) {
      // A flag must survive when its customer was not published: 5 and 7 in the first run, and
      // also 1, 4, 6 and 8 when only contracts are taken. Customer 2 is excluded because its flag
      // was 'N' from the start.
      const bool sigue = c != 2 && !publicados.contains(c);
      QCOMPARE(bandera(e, c, c == 7 ? 2 : 1), sigue ? s("S") : s("N"));
    }
    // The count looks at every flagged contract in force without a start date, published or not.
    QCOMPARE(ent.dialogos.mensajes(),
             (QStringList{s("Se ha Traspasado 1 contrato sin fecha de alta, al cual se le ha insertado la Fecha "
                            "01/01/1900"),
                          s("Datos Creados")}));
    const QVariantMap a = fila(ent.web(), s("DatosRegistrados"), 3);
    QCOMPARE(a.value(s("Usuario")).toString(), s("3"));
    QCOMPARE(a.value(s("Password")).toString(), s("CLAVE3"));
    QCOMPARE(a.value(s("SuministroCiudad")).toString(), s("Sevilla"));
  }

  // A web session the server closed before the run (its idle time-out, or killed as a restart kills
  // them) is opened again: the export publishes, and starts its transaction, on a new session.
  void sesionWebCerrada_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::newRow("inactividad") << prueba::FinSesion::Inactividad;
    QTest::newRow("kill") << prueba::FinSesion::Kill;
  }
  void sesionWebCerrada() {
    QFETCH(prueba::FinSesion, fin);
    EntornoExportacion ent(s("sesion"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    marcado(e, 1);
    marcado(e, 3, {{s("ApliMax"), s("C")}});
    for (int c : {1, 3}) login(e, 1, c, s("CLAVE%1").arg(c));
    // Ended after the seeding and right before the run, so it is the export that meets the closed
    // session and not the test's own preparation.
    prueba::terminarSesion(ent.web(), fin);
    const ResultadoExportacionCambios r = cambios(ent);
    QCOMPARE(codigos(ent.web(), s("DatosRegistrados")), (QList<int>{1, 3}));
    QCOMPARE(codigos(ent.web(), s("DatosRD")), (QList<int>{1, 3}));
    QCOMPARE(r.desmarcados, qint64(2));
    QCOMPARE(bandera(e, 1), s("N"));
    // The single message also proves that reopening the session is not reported to the clerk as an
    // error.
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Creados")});
  }

  // A changes row equals the general export's row but for the four names a Null leaves unwritten.
  void igualQueGeneral() {
    EntornoExportacion ent(s("igual"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    // Street 100 of city 12, and below it payment form 9 and bank 9999, exist but have a Null
    // name. Customer 1's payer points at them (CiudadPagador 12, CallePagador 100, TipoCobro 9,
    // CodBanco 9999), so the lookups find a row and yield Null, which is where the two exports
    // differ.
    demo::insertar(e, s("Domicilios"), {s("empresa"), s("Ciudad"), s("Codigo"), s("Zona"), s("NombreCalle")},
                   {1, 12, 100, 1, QVariant(QMetaType::fromType<QString>())});
    demo::insertar(e, s("Tablafpago"), {s("fpa-emp"), s("fpa-cod"), s("fpa-text")}, {1, 9, QVariant(QMetaType::fromType<QString>())});
    demo::insertar(e, s("TablaBan2"), {s("ban2-emp"), s("ban2-cod"), s("ban2-nom")}, {1, 9999, QVariant(QMetaType::fromType<QString>())});
    login(e, 1, 1, s("ABCDEFGHIJKLMNOPQR"));
    marcado(e, 1, {{s("Agente"), 4}, {s("NumDomicilio"), -12}, {s("PoblacionTitular"), 11}, {s("CalleTitular"), 100},
                   {s("CiudadFactu"), 10}, {s("CalleFactu"), 100}, {s("NumeroFactu"), s("14")}, {s("CiudadPagador"), 12},
                   {s("CallePagador"), 100}, {s("TipoCobro"), 9}, {s("CodBanco"), 9999}, {s("talqreac"), 7},
                   {s("Maxisn"), s("Si")}, {s("ContReac"), s("Si")}, {s("EmpPeaje"), 1}, {s("AcFactura"), 6},
                   {s("NumCuenta"), s("2100-0418-45-0200051332")}, {s("FechaAltaComer"), QDate(2019, 5, 2)}});
    OpcionesExportacionGeneral og;
    og.opcion = OpcionExportacion::Contratos;
    og.hoy = hoy;
    og.ahora = ahora;
    ent.dialogos.responder({true});
    ProgresoGrabado p;
    ExportacionGeneral(ent.ctx, og, p);
    // Read now because the changes run below replaces the row under the same key.
    const QVariantMap general = fila(ent.web(), s("DatosRegistrados"), 1);
    QVERIFY(!general.isEmpty());
    cambios(ent);
    const QVariantMap deCambios = fila(ent.web(), s("DatosRegistrados"), 1);
    const QStringList cuatro{s("PagadorPoblacion"), s("PagadorCalle"), s("FormaPago"), s("BancoDomiciliado")};
    for (auto it = general.cbegin(); it != general.cend(); ++it) {
      if (cuatro.contains(it.key())) {
        // The general export writes an empty text and the changes export a Null. Both turn into an
        // empty QString, so the text comparison alone could not tell them apart and isNull() is
        // checked on each side.
        QCOMPARE(it.value().toString(), QString());
        QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
        QVERIFY2(deCambios.value(it.key()).isNull(), qPrintable(it.key()));
      } else {
        QVERIFY2(deCambios.value(it.key()) == it.value(),
                 qPrintable(s("%1: %2 / %3").arg(it.key(), it.value().toString(), deCambios.value(it.key()).toString())));
      }
    }
    QCOMPARE(bandera(e, 1), s("N"));
  }

  // The delete and the insert of a key are one unit: every old row under the key goes; a refused
  // value costs its column; a row that cannot be written at all keeps the old row and the flag.
  void reemplazo() {
    EntornoExportacion ent(s("reemplazo"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    datos_prueba::codigos(e);
    for (int c = 1; c <= 3; ++c) login(e, 1, c, s("CLAVE%1").arg(c));
    marcado(e, 1);
    marcado(e, 2);
    marcado(e, 3, {{s("Nif"), s("12345678901234567890")}});  // 20 characters into TitularDNI (15)
    // Customer 1 appears twice on purpose: web tables may hold several rows for one key, and a
    // replacement has to remove all of them.
    for (int c : {1, 1, 2, 3}) w.ejecutar(s("INSERT INTO DatosRD (CodigoCliente, SuministroNombre) VALUES (?, 'antiguo')"), {c});
    w.ejecutar(s("INSERT INTO DatosRegistrados (CodigoCliente, TitularNombre) VALUES (2, 'antiguo')"));
    // Only DatosRegistrados refuses customer 2. One table failing is enough to keep the flag, so
    // the customer is picked up again by the next run.
    w.ejecutar(s("CREATE TRIGGER rechazar_2 BEFORE INSERT ON DatosRegistrados FOR EACH ROW "
                 "BEGIN IF NEW.CodigoCliente = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cliente 2 rechazado'; "
                 "END IF; END"));
    const ResultadoExportacionCambios r = cambios(ent);

    // Two old rows under one key leave one: the new one.
    QCOMPARE(w.valor(s("SELECT COUNT(*) FROM DatosRD WHERE CodigoCliente = 1")).toInt(), 1);
    // The new row leaves this column Null, so a Null here shows that the surviving row is the new
    // one and not one of the two marked 'antiguo'.
    QVERIFY(fila(w, s("DatosRD"), 1).value(s("SuministroNombre")).isNull());

    // Customer 2: its record cannot be written: the old one stays, and so does its flag.
    QCOMPARE(fila(w, s("DatosRegistrados"), 2).value(s("TitularNombre")).toString(), s("antiguo"));
    QCOMPARE(w.valor(s("SELECT COUNT(*) FROM DatosRegistrados WHERE CodigoCliente = 2")).toInt(), 1);
    QCOMPARE(bandera(e, 2), s("S"));
    QCOMPARE(bandera(e, 1), s("N"));
    QVERIFY(ent.dialogos.mensajes().join(QLatin1Char('\n')).contains(s("cliente 2 rechazado")));
    // A run with a refused row must not end with the plain success message; the closing text has
    // to say how many customers stay flagged.
    QVERIFY(ent.dialogos.mensajes().last() != s("Datos Creados"));
    QVERIFY2(ent.dialogos.mensajes().last().endsWith(s("\n1 cliente sigue marcado para publicar en la web.")),
             qPrintable(ent.dialogos.mensajes().last()));

    // Customer 3: the value the web refuses costs only its column.
    const QVariantMap tres = fila(w, s("DatosRegistrados"), 3);
    QVERIFY(!tres.isEmpty());
    // The same 20-character Nif reaches this column cut to its first 15 characters, which shows
    // that the rest of the row was written.
    QCOMPARE(tres.value(s("DNI")).toString(), s("123456789012345"));
    QCOMPARE(bandera(e, 3), s("N"));
    // Customers 1 and 3; customer 2 keeps its flag.
    QCOMPARE(r.desmarcados, qint64(2));
  }

  // The demo's web office is SQLite: the same run there, across groups of keys.
  void webSQLite() {
    EntornoExportacion ent(s("sqlite_cambios"), false);
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    // None of them has a login, so the run also has to create 1,203 passwords, and the last check
    // requires them all to differ.
    for (int c = 1; c <= 1203; ++c) marcado(e, c);
    // Two old rows under key 7. The table must end with exactly 1,203 rows, so one row too many
    // would mean that the delete missed a duplicate.
    ent.web().ejecutar(s("INSERT INTO DatosRD (CodigoCliente) VALUES (7)"));
    ent.web().ejecutar(s("INSERT INTO DatosRD (CodigoCliente) VALUES (7)"));
    const ResultadoExportacionCambios r = cambios(ent);
    QCOMPARE(r.loginsCreados, qint64(1203));
    QCOMPARE(ent.web().contarFilas(s("DatosRegistrados")), qint64(1203));
    QCOMPARE(ent.web().contarFilas(s("DatosRD")), qint64(1203));
    QCOMPARE(r.desmarcados, qint64(1203));
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Creados")});
    QCOMPARE(e.valor(s("SELECT COUNT(DISTINCT Password) FROM ClientesPassword")).toInt(), 1203);
  }

  // A company source that cannot be opened is reported, and its phase writes nothing.
  void fuenteQueNoAbre() {
    EntornoExportacion ent(s("fuente_cambios"));
    ent.web().ejecutar(s("INSERT INTO DatosRegistrados (CodigoCliente, TitularNombre) VALUES (1, 'antiguo')"));
    ent.web().ejecutar(s("INSERT INTO DatosRD (CodigoCliente, SuministroNombre) VALUES (1, 'antiguo')"));
    // Dropped after the old web rows are in place: with the source gone, a phase that deleted
    // before reading would lose them, and the checks below would no longer find 'antiguo'.
    ent.empresa().ejecutar(ent.empresa().dialecto().borrarTabla(s("Abonados")));
    const ResultadoExportacionCambios r = cambios(ent);
    QCOMPARE(r.fasesNoCompletadas, (QStringList{s("Datos Registrados"), s("Datos RD"), s("Contratos Información")}));
    QCOMPARE(fila(ent.web(), s("DatosRegistrados"), 1).value(s("TitularNombre")).toString(), s("antiguo"));
    QCOMPARE(fila(ent.web(), s("DatosRD"), 1).value(s("SuministroNombre")).toString(), s("antiguo"));
    const QStringList m = ent.dialogos.mensajes();
    // The clerk must be told which table could not be read, not merely that a phase failed.
    QVERIFY2(m.join(QLatin1Char('\n')).contains(s("Abonados")), qPrintable(m.join(QLatin1Char('\n'))));
    QVERIFY(m.last().startsWith(s("Proceso terminado con errores.")));
    QVERIFY(m.last().contains(s("No se ha completado: Datos Registrados, Datos RD")));
  }

  // The measuring-point type, the rights sums, the meter's ownership and the other rules of DatosRD;
  // the same when no second company connection can be opened for the reads on threads of their own.
  void datosRD_data() {
    QTest::addColumn<bool>("sinSegundaConexion");
    QTest::newRow("hilos propios") << false;
    QTest::newRow("sin segunda conexión") << true;
  }
  void datosRD() {
    QFETCH(bool, sinSegundaConexion);
    EntornoExportacion ent(s("rd"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    demo::insertar(e, s("Empresa"), {s("CODIGOEmpresa"), s("nombreempresa")}, {1, s("Eléctrica del Guadalquivir")});
    // City 20 points at province 99, which has no row of its own, so customer 2 shows what happens
    // when the name is missing. City 10 is given province 41 just below and resolves to "Sevilla".
    demo::insertar(e, s("Ciudades"), {s("empresa"), s("Codigo"), s("texto-Ciudad"), s("Provincia")}, {1, 20, s("Utrera"), 99});
    e.ejecutar(s("UPDATE Ciudades SET Provincia = 41 WHERE empresa = 1 AND Codigo = 10"));
    login(e, 1, 1, s("ABCDEFGHIJKLMNO"));
    // Each override drives one check: 12.34567 must come out as 12.346 and 7.0004 as 7.0 (three
    // decimals), the Null AutorizacionWeb as "N", and the Null EmpPeaje as a Null trading company.
    marcado(e, 1, {{s("AltaTension"), s("Si")}, {s("Pckw_ab"), 12.34567}, {s("NumDomicilio"), -12},
                   {s("PotMaximetro2"), 7.0004}, {s("AutorizacionWeb"), nulo}, {s("EmpPeaje"), nulo}});
    marcado(e, 2, {{s("Ciudad"), 20}, {s("BajaTension"), s("Si")}, {s("Pckw_ab"), 15}, {s("AutorizacionWeb"), s("S")},
                   {s("EmpPeaje"), 1}});
    // "SI" in capitals does not count as "Si", so this customer has neither voltage and gets no
    // measuring-point type. Without a city, the street cannot be resolved either.
    marcado(e, 3, {{s("Ciudad"), nulo}, {s("AltaTension"), s("SI")}, {s("BajaTension"), s("No")}});
    // Rights: types 1 (EXT, two concepts) and 2 (ACC, its concept on two lines), 3 (other).
    const QStringList ci{s("Empresa"), s("Tipo"), s("Concepto"), s("Linea"), s("Claveimputacion")};
    demo::insertar(e, s("DerechosImportes"), ci, {1, 1, 1, 1, s("EXT")});
    demo::insertar(e, s("DerechosImportes"), ci, {1, 1, 2, 1, s("EXT")});
    demo::insertar(e, s("DerechosImportes"), ci, {1, 2, 1, 1, s("ACC")});
    demo::insertar(e, s("DerechosImportes"), ci, {1, 2, 1, 2, s("ACC")});
    demo::insertar(e, s("DerechosImportes"), ci, {1, 3, 1, 1, s("OTR")});
    demo::insertar(e, s("DerechosImportes"), ci, {2, 1, 1, 1, s("EXT")});
    const QStringList cm{s("Empresa"), s("Numero"), s("Cliente"), s("Fecha"), s("Tipo"), s("concepto"), s("TipoTension"),
                         s("ImporteTotalPagado")};
    const QDate f(2023, 5, 4);
    int n = 0;
    // For customer 1 the extension rights are 100 (the twin differs only in Numero and counts
    // once) plus 25.5, with the Null adding nothing: 125.5. The access rights are 30, not 60,
    // although the concept has two lines. The 7 has a key that belongs to neither sum, and the
    // 1000 belongs to company 2.
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 1, 1, 1, 100.0});
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 1, 1, 1, 100.0});  // twin: once
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 1, 2, 1, 25.5});
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 1, 1, 1, QVariant(QMetaType::fromType<double>())});
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 2, 1, 1, 30.0});    // two ACC lines: once
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 1, f, 3, 1, 1, 7.0});     // other key
    demo::insertar(e, s("DerechosMovimientos"), cm, {1, ++n, 2, f, 2, 1, 1, 11.0});
    demo::insertar(e, s("DerechosMovimientos"), cm, {2, ++n, 1, f, 1, 1, 1, 1000.0});  // another company
    const QStringList cc{s("Empresa"), s("Abonado"), s("NumeroSerie"), s("TipoAparato"), s("ClaseAparato"), s("Propiedad")};
    demo::insertar(e, s("propiedades"), {s("Empresa"), s("Codigo"), s("Descripcion")}, {1, 2, s("Cliente")});
    // Property 2 is described as "Cliente" and is exported as "C". The second device has the same
    // property but TipoAparato 2, so customer 2 must get no ownership at all.
    demo::insertar(e, s("Contadores"), cc, {1, 1, s("A1"), 1, 1, 2});
    demo::insertar(e, s("Contadores"), cc, {1, 2, s("B1"), 2, 1, 2});  // not a meter
    // The open connection still reads the file; a new one finds none.
    if (sinSegundaConexion) QVERIFY(QFile::remove(e.parametros().baseDatos));

    // One set of expectations serves both data rows: losing the second connection may change how
    // the reads are done, not the values or the messages.
    cambios(ent);
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Creados")});
    const QVariantMap a = fila(ent.web(), s("DatosRD"), 1);
    QCOMPARE(a.value(s("TipoPuntoMedida")).toInt(), 3);
    QCOMPARE(a.value(s("DerechosExtension")).toDouble(), 125.5);
    QCOMPARE(a.value(s("DerechosAccesos")).toDouble(), 30.0);
    QCOMPARE(a.value(s("PropiedadEquipoMedida")).toString(), s("C"));
    QCOMPARE(a.value(s("PropiedadInterruptor")).toString(), s("C"));
    QCOMPARE(a.value(s("PotenciaContratada")).toDouble(), 12.346);
    QCOMPARE(a.value(s("PotenciaContratada2")).toDouble(), 7.0);
    // A power the customer does not have stays Null; it is not written as 0.
    QVERIFY(a.value(s("PotenciaContratada3")).isNull());
    QCOMPARE(a.value(s("SuministroNumero")).toInt(), -12);
    QCOMPARE(a.value(s("Usuario")).toString(), s("1"));
    QCOMPARE(a.value(s("Password")).toString(), s("ABCDEFGHIJKLMNO"));
    QCOMPARE(a.value(s("AutorizacionWeb")).toString(), s("N"));
    QCOMPARE(a.value(s("EmpresaDistribuidora")).toString(), s("Eléctrica del Guadalquivir"));
    QVERIFY(a.value(s("EmpresaComercializadora")).isNull());
    QCOMPARE(a.value(s("SuministroCiudad")).toString(), s("Sevilla"));
    QCOMPARE(a.value(s("SuministroProvincia")).toString(), s("Sevilla"));
    QCOMPARE(a.value(s("SuministroCalle")).toString(), s("Calle Feria"));
    QCOMPARE(a.value(s("Tarifa")).toString(), s("2.0TD"));

    const QVariantMap b = fila(ent.web(), s("DatosRD"), 2);
    QCOMPARE(b.value(s("TipoPuntoMedida")).toInt(), 5);
    // Customer 2 has no extension movements, and the sum is then 0, not Null. The same holds for
    // customer 3, who has no movements at all.
    QCOMPARE(b.value(s("DerechosExtension")).toDouble(), 0.0);
    QCOMPARE(b.value(s("DerechosAccesos")).toDouble(), 11.0);
    QVERIFY(b.value(s("PropiedadEquipoMedida")).isNull());
    QCOMPARE(b.value(s("SuministroProvincia")).toString(), s("99"));  // no province row: the code stays
    QCOMPARE(b.value(s("EmpresaComercializadora")).toString(), s("Eléctrica del Guadalquivir"));

    const QVariantMap c = fila(ent.web(), s("DatosRD"), 3);
    QVERIFY(c.value(s("TipoPuntoMedida")).isNull());
    QVERIFY(c.value(s("SuministroCiudad")).isNull());
    QVERIFY(c.value(s("SuministroCalle")).isNull());
    QCOMPARE(c.value(s("DerechosExtension")).toDouble(), 0.0);
  }

  void tipoPuntoMedida_data() {
    QTest::addColumn<QVariant>("alta");
    QTest::addColumn<QVariant>("baja");
    QTest::addColumn<QVariant>("pckw");
    QTest::addColumn<QVariant>("tipo");
    const QVariant si = s("Si"), no = s("No"), n(QMetaType::fromType<double>());
    // High voltage is looked at first, and 450 itself already belongs to type 2 while 449.5 gives
    // 3. For low voltage the limit of 15 is inclusive: 15 gives 5 and 15.01 gives 4.
    QTest::newRow("AT 10000") << si << no << QVariant(10000.0) << QVariant(1);
    QTest::newRow("AT 450") << si << no << QVariant(450.0) << QVariant(2);
    QTest::newRow("AT 449,5") << si << no << QVariant(449.5) << QVariant(3);
    // A missing power counts as the smallest case in high voltage (3) but not in low voltage,
    // where it gives 4 and not 5.
    QTest::newRow("AT Null") << si << no << n << QVariant(3);
    QTest::newRow("AT y BT Si") << si << si << QVariant(20.0) << QVariant(3);
    QTest::newRow("BT 15") << no << si << QVariant(15.0) << QVariant(5);
    QTest::newRow("BT 15,01") << no << si << QVariant(15.01) << QVariant(4);
    QTest::newRow("BT Null") << QVariant() << si << n << QVariant(4);
    // The comparison with "Si" is exact, so "SI" fails the high voltage test and the customer is
    // judged by low voltage.
    QTest::newRow("AT SI cae a BT") << QVariant(s("SI")) << si << QVariant(15.0) << QVariant(5);
    QTest::newRow("ninguna") << no << QVariant(s("SI")) << QVariant(3.0) << QVariant();
  }
  void tipoPuntoMedida() {
    QFETCH(QVariant, alta);
    QFETCH(QVariant, baja);
    QFETCH(QVariant, pckw);
    QFETCH(QVariant, tipo);
    // The leading :: is required: inside the class the plain name means this test slot, which
    // hides the function under test.
    const QVariant t = ::tipoPuntoMedida(alta, baja, pckw);
    // Validity is compared first because "no type" is an invalid QVariant, and its toInt() would
    // give 0 without complaint.
    QCOMPARE(t.isValid(), tipo.isValid());
    if (tipo.isValid()) QCOMPARE(t.toInt(), tipo.toInt());
  }

  // An AcFactura that is not a whole number after a customer with 6: all eighteen "No", reported,
  // and the general export agrees.
  void periodosNoEnteros() {
    EntornoExportacion ent(s("periodos"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    marcado(e, 1, {{s("AcFactura"), 6}, {s("ContReac"), s("Si")}, {s("Maxisn"), s("Si")}});
    marcado(e, 2, {{s("AcFactura"), s("x")}, {s("ContReac"), s("Si")}, {s("Maxisn"), s("Si")}});
    // Condenses the period columns into 18 digits: P1 to P6 for Activa, then Reactiva, then
    // Maximetro. Anything other than "Si" counts as 0, a Null or a missing row included, which is
    // why one column is also compared with the literal "No" below.
    const auto banderas = [&](int cliente) {
      const QVariantMap f = fila(ent.web(), s("DatosRegistrados"), cliente);
      QString r;
      for (const char* k : {"Activa", "Reactiva", "Maximetro"})
        for (int p = 1; p <= 6; ++p) r += f.value(s("P%1").arg(p) + s(k)).toString() == s("Si") ? QLatin1Char('1') : QLatin1Char('0');
      return r;
    };
    cambios(ent);
    QCOMPARE(banderas(1), QString(18, QLatin1Char('1')));
    QCOMPARE(banderas(2), QString(18, QLatin1Char('0')));
    QVERIFY(ent.dialogos.mensajes().join(QLatin1Char('\n')).contains(s("AcFactura «x»")));
    QCOMPARE(fila(ent.web(), s("DatosRegistrados"), 2).value(s("P2Activa")).toString(), s("No"));

    // Clears the dialogs so that the AcFactura message found at the end can only come from the
    // general export.
    ent.dialogos.limpiar();
    OpcionesExportacionGeneral og;
    og.opcion = OpcionExportacion::Contratos;
    og.hoy = hoy;
    ent.dialogos.responder({true});
    ProgresoGrabado p;
    ExportacionGeneral(ent.ctx, og, p);
    QCOMPARE(banderas(2), QString(18, QLatin1Char('0')));
    QVERIFY(ent.dialogos.mensajes().join(QLatin1Char('\n')).contains(s("AcFactura «x»")));
  }

  // Customers without a login get one before their rows are written. The first password drawn is
  // another company's and the next one the second customer's: each is drawn again. No password is
  // shown.
  void loginNuevo() {
    EntornoExportacion ent(s("login"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    login(e, 2, 50, s("AAAAAAAA"));
    marcado(e, 1);
    marcado(e, 2);
    QList<quint32> letras;
    // Eight indexes make one password, so the script offers AAAAAAAA, BBBBBBBB, BBBBBBBB again and
    // CCCCCCCC. Customer 2 is served first: A is taken in company 2, so it gets B. Customer 1 then
    // draws B, already given away, and gets C. Passwords are therefore unique across companies.
    for (quint32 l : {0u, 1u, 1u, 2u}) letras << QList<quint32>(8, l);
    const ResultadoExportacionCambios r = cambios(ent, false, guion(letras));
    QCOMPARE(r.loginsCreados, qint64(2));
    QCOMPARE(e.valor(s("SELECT Password FROM ClientesPassword WHERE Empresa = 1 AND Cliente = 2")).toString(), s("BBBBBBBB"));
    QCOMPARE(e.valor(s("SELECT Password FROM ClientesPassword WHERE Empresa = 1 AND Cliente = 1")).toString(), s("CCCCCCCC"));
    QCOMPARE(e.valor(s("SELECT Usuario FROM ClientesPassword WHERE Empresa = 1 AND Cliente = 1")).toString(), s("1"));
    for (const QString& t : {s("DatosRegistrados"), s("DatosRD")}) {
      const QVariantMap f = fila(ent.web(), t, 1);
      QCOMPARE(f.value(s("Usuario")).toString(), s("1"));
      QCOMPARE(f.value(s("Password")).toString(), s("CCCCCCCC"));
    }
    // Looks through everything the dialogs recorded, questions as well as messages.
    QVERIFY(!ent.dialogos.todo().join(QLatin1Char(' ')).contains(s("CCCCCCCC")));
    QCOMPARE(ent.dialogos.mensajes(), QStringList{s("Datos Creados")});
  }

  // On the MariaDB web office "Datos RD" is written beside "Datos Registrados", on a connection of its
  // own: with refused rows, and with either phase or both failing part way, the clerk is told the same
  // things in the same order, sees the same progress, and the web holds the same rows as when the
  // phases follow each other.
  void alLadoComoSeguidas_data() {
    // The case travels through the data table as an int and is cast back to Fallo in the test.
    QTest::addColumn<int>("fallo");
    QTest::addColumn<QStringList>("noCompletadas");
    QTest::newRow("sin fallos") << int(Fallo::Ninguno) << QStringList();
    QTest::newRow("filas rechazadas") << int(Fallo::Rechazos) << QStringList();
    QTest::newRow("DatosRD llena") << int(Fallo::TecnicosLlena) << QStringList{s("Datos RD")};
    QTest::newRow("DatosRegistrados llena") << int(Fallo::RegistrosLlena) << QStringList{s("Datos Registrados")};
    QTest::newRow("las dos llenas") << int(Fallo::AmbasLlenas) << QStringList{s("Datos Registrados"), s("Datos RD")};
  }
  void alLadoComoSeguidas() {
    QFETCH(int, fallo);
    QFETCH(QStringList, noCompletadas);
    // Each call builds and tears down its own environment, so the second run starts from the same
    // seeded data. A Huella holds copies and stays usable after its environment is gone.
    const Huella seguidas = registradosYTecnicos(Fallo(fallo), false);
    const Huella alLado = registradosYTecnicos(Fallo(fallo), true);
    QCOMPARE(alLado.mensajes, seguidas.mensajes);
    QCOMPARE(alLado.noCompletadas, seguidas.noCompletadas);
    QCOMPARE(alLado.realizadas, seguidas.realizadas);
    QCOMPARE(alLado.fases, seguidas.fases);
    QCOMPARE(alLado.totales, seguidas.totales);
    // Where a failure of DatosRD's server shows up depends on when its batches come back, either way.
    const bool tecnicosFallan = noCompletadas.contains(s("Datos RD"));
    if (!tecnicosFallan) {
      QCOMPARE(alLado.ultimo, seguidas.ultimo);
      QCOMPARE(alLado.ultimaLinea, seguidas.ultimaLinea);
    }
    QCOMPARE(alLado.escritas, seguidas.escritas);
    QCOMPARE(alLado.fallidas, seguidas.fallidas);
    QVERIFY(alLado.seleccionados == seguidas.seleccionados);
    QVERIFY(alLado.registrados == seguidas.registrados);
    QVERIFY(alLado.tecnicos == seguidas.tecnicos);
    QCOMPARE(alLado.registros, seguidas.registros);
    QCOMPARE(alLado.tecnicas, seguidas.tecnicas);

    // And what that is.
    QCOMPARE(alLado.noCompletadas, noCompletadas);
    QCOMPARE(alLado.fases, (QStringList{s("Datos Registrados"), s("Datos RD")}));
    const QString todo = alLado.mensajes.join(QLatin1Char('\n'));
    const bool registrosFallan = noCompletadas.contains(s("Datos Registrados"));
    // A refused row without an old one leaves its customer out.
    const int escritos = Fallo(fallo) == Fallo::Rechazos ? 3099 : 3100;
    // Two rows means only the old ones of customers 5 and 700. Rows the server had accepted before
    // the error, such as customers 1 to 100 in DatosRD, must be gone again.
    QCOMPARE(alLado.registros.size(), registrosFallan ? 2 : escritos);
    QCOMPARE(alLado.tecnicas.size(), tecnicosFallan ? 2 : escritos);
    QCOMPARE(alLado.tecnicos.size(), tecnicosFallan ? size_t(0) : size_t(escritos));
    // The last row in customer order is 700, whose old content must have come back with the failed
    // phase.
    if (tecnicosFallan) QCOMPARE(alLado.tecnicas.last().value(s("SuministroNombre")).toString(), s("antiguo"));
    if (registrosFallan) QCOMPARE(alLado.registros.last().value(s("TitularNombre")).toString(), s("antiguo"));
    if (Fallo(fallo) == Fallo::Rechazos) {
      // The refusal of customer 3 happens in DatosRD's first batch and may well occur earlier in
      // time, yet it must be told after the one of 3090: messages follow the order of the phases,
      // not of the events.
      QVERIFY2(todo.indexOf(s("cliente 3090 rechazado")) >= 0 &&
                   todo.indexOf(s("cliente 3090 rechazado")) < todo.indexOf(s("cliente 3 rechazado")),
               qPrintable(todo));
      // One refused row per table.
      QCOMPARE(alLado.fallidas, qint64(2));
    }
    // The same rule of order for two failed phases: "Datos Registrados" is reported first,
    // whichever broke first.
    if (registrosFallan && tecnicosFallan)
      QVERIFY2(todo.indexOf(s("«Datos Registrados»")) >= 0 &&
                   todo.indexOf(s("«Datos Registrados»")) < todo.indexOf(s("«Datos RD»")),
               qPrintable(todo));
  }

  void generarContrasena() {
    const QString alfabeto = contrasenas::alfabeto;
    // The alphabet is A to Z plus Ñ (0x00D1), which sits at index 14, between N and O, and pushes
    // Z to 26.
    QCOMPARE(alfabeto.size(), 27);
    QVERIFY(alfabeto.contains(QChar(0x00D1)));
    QSet<QString> vistas;
    for (int i = 0; i < 200; ++i) {
      const QString c = GenerarContrasena();
      QCOMPARE(c.size(), 8);
      for (QChar x : c) QVERIFY(alfabeto.contains(x));
      vistas.insert(c);
    }
    // With 27 letters in 8 places there are about 282 thousand million passwords, so repeats among
    // 200 are practically impossible. The margin keeps chance from failing the test while still
    // catching a source that repeats itself.
    QVERIFY(vistas.size() > 195);
    // Traces the indexes to letters: 26 is Z, 14 is Ñ, and the last index, 0, repeats for the
    // remaining six places.
    QCOMPARE(GenerarContrasena(guion({26, 14, 0})), s("ZÑAAAAAA"));
  }
};

// Builds a main() with a QCoreApplication, enough because the dialogs are recorded by the test
// environment and no window is opened. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(PruebaExportacionCambios)
#include "prueba_exportacion_cambios.moc"
