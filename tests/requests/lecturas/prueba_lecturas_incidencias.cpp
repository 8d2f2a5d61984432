// The readings and incident notice windows and their viewers: declarations against forms, the
// display, the saves on SQLite and MariaDB, the key and leave rules of the boxes, the notices
// sheet, and the viewers' load on the test server.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web_buzones.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/valor_numerico.h"
#include "demo/tablas.h"
#include "fixturas_lecturas.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/lecturas/frm_wi_datos_lecturas.h"
#include "requests/lecturas/frm_wi_incidencias.h"
#include "requests/comun/registro_lecturas.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace fixturas;

namespace {
using S = QString;

// Built on first use and shared by the tests, so the windows are registered once per run.
RegistroVentanas& registro() {
  static RegistroVentanas r = [] {
    RegistroVentanas x;
    registrarVentanasLecturasIncidencias(x);
    return x;
  }();
  return r;
}

// The pointer leads into a static list and stays valid for the whole run. The first match wins, so
// a definition from the inboxes or the received tables takes precedence over one of the same name
// in demo::tablasWeb(). Null means the table is unknown.
const DefTabla* layout(const QString& tabla) {
  static const std::vector<DefTabla> todas = [] {
    std::vector<DefTabla> v = tablas::buzonesRestantes();
    v.push_back(tablas::defWEBILecturasClientes());
    v.push_back(tablas::defWEBIIncidencias());
    for (const DefTabla& t : demo::tablasWeb()) v.push_back(t);
    return v;
  }();
  for (const DefTabla& t : todas)
    if (t.nombre.compare(tabla, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// Finds a box by its form name and returns null when the window has none, which lets a test ask
// whether a window has the box at all. texto() does not check, so its box must exist.
QLineEdit* caja(QWidget* w, const QString& n) { return w->findChild<QLineEdit*>(n); }
QAbstractButton* boton(QWidget* w, const QString& n) { return w->findChild<QAbstractButton*>(n); }
QString texto(QWidget* w, const char* n) { return caja(w, QLatin1String(n))->text(); }

// Several passes are made because handling one event can post another, as when a leave check moves
// the focus back.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Company 1: two readings of customer 3 on one day (10:30:45 and 11:00), one of a customer missing
// from Abonados but with a login; company 2: one reading of its own.
void lecturasDePrueba(Bases& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  // The 45 seconds matter: the window shows 10:30, so this row tells whether a save compares keys
  // by the minute and whether an edit keeps the seconds.
  lectura(e, 1, 3, dia(2024, 5, 1), dia(2024, 5, 2), hora(10, 30, 45), 12000.0, 1234.5);
  lectura(e, 1, 3, dia(2024, 5, 1), dia(2024, 5, 2), hora(11, 0), 0.0, QVariant());
  lectura(e, 1, 50, dia(2024, 5, 1), dia(2024, 5, 3), hora(9, 0), 7.25, 0.0);
  lectura(e, 2, 3, dia(2024, 5, 1), dia(2024, 5, 2), hora(12, 0), 1.0, 1.0);
}

// The focus checks depend on the window being active, so showing it is not enough.
void abrir(QWidget* w) {
  w->show();
  QVERIFY(QTest::qWaitForWindowActive(w));
}

// The final "-" sends the text to standard output. If the program cannot be started the result is
// empty, and a check for expected text then fails.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Each test builds its own Bases and then calls crearTablasLecturas, so no rows pass from one test
// to another. Most drive a window through its public actions and boxes, then compare the boxes,
// the messages caught by b.dialogos and the stored rows.
class PruebaLecturasIncidencias : public QObject {
  Q_OBJECT

 private slots:
  void declaracionYFormulario_data() {
    QTest::addColumn<QString>("ventana");
    // One data row per registered window, so a newly registered one is checked without editing
    // this test.
    for (const QString& n : registro().nombres()) QTest::newRow(qPrintable(n)) << n;
  }
  // Compares three things that are kept apart and can drift: the window's declaration, its form
  // and the table layout. The window is created but not shown.
  void declaracionYFormulario() {
    QFETCH(QString, ventana);
    Bases b;
    crearTablasLecturas(b);
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    // The cast gives null if the registry returns something other than a VentanaFicha.
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY(f);
    const DeclaracionFicha& d = f->declaracion();
    QCOMPARE(d.ventana, ventana);
    QCOMPARE(w->objectName(), ventana);
    const QStringList problemas = VentanaFicha::comprobarFormulario(f, d);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    const DefTabla* t = layout(d.tabla);
    QVERIFY2(t, qPrintable(d.tabla));
    // Key and sort columns are checked along with the field columns, since they need not have a
    // box of their own. Fields without a column are skipped.
    QStringList columnas = d.clave + d.orden;
    for (const CampoFicha& c : d.campos)
      if (!c.columna.isEmpty()) columnas << c.columna;
    for (const QString& c : columnas) QVERIFY2(t->columna(c), qPrintable(d.tabla + QLatin1Char('.') + c));
    // The web password is masked in both reading windows.
    if (auto* clave = caja(f, QStringLiteral("TxtPasWord"))) QCOMPARE(clave->echoMode(), QLineEdit::Password);
    // The viewer's reading grid names its periods.
    if (ventana == S("FrmDatosLecturasWeb")) {
      QStringList rotulos;
      for (const QLabel* l : f->findChildren<QLabel*>()) rotulos << l->text();
      for (const char* r : {"P1 - Punta", "P2 - Llano", "P3 - Valle", "P6", "Maxímetro", "Fecha Reg"})
        QVERIFY2(rotulos.contains(QString::fromUtf8(r)), r);
    }
    // The hidden provinces never show.
    if (auto* p = caja(f, QStringLiteral("TxtProvInfor"))) QVERIFY(p->isHidden());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Walks the three readings of company 1 in order, then tries the buttons, the delete question
  // and the customer look-up on the same open window, so later steps depend on where earlier ones
  // left it.
  void mostrarLecturas() {
    Bases b;
    crearTablasLecturas(b);
    lecturasDePrueba(b);
    FrmWiDatosLecturas f(b.ctx);
    abrir(&f);
    // The session company's readings only.
    QCOMPARE(f.controlador().cuenta(), 3);
    QCOMPARE(texto(&f, "COD"), S("3"));
    QCOMPARE(texto(&f, "TxtNombreSum"), S("MARÍA LÓPEZ"));
    QCOMPARE(texto(&f, "TxtCalleSum"), S("Calle Real"));
    QCOMPARE(texto(&f, "TxtCiudadSum"), S("Sevilla"));
    QCOMPARE(texto(&f, "TxtUsuario"), S("maria3"));
    QCOMPARE(texto(&f, "TxtPasWord"), S("CLAVEUNO"));
    QCOMPARE(texto(&f, "txtP1A"), S("12000"));
    // P2Activa is stored as 0 and shown as an empty box; a zero is not printed.
    QCOMPARE(texto(&f, "txtP2A"), S());
    // The maximeter is shown with thousands points and three decimals, while the active reading
    // above keeps a plain 12000.
    QCOMPARE(texto(&f, "txtP1M"), S("1.234,500"));
    // Stored as 10:30:45; the box drops the seconds.
    QCOMPARE(texto(&f, "TxtHoraRegistro"), S("10:30"));
    QCOMPARE(texto(&f, "TxtFechaLectura"), S("01/05/2024"));
    QCOMPARE(f.findChild<QPlainTextEdit*>(S("TxtObs"))->toPlainText(), S("Primera línea\nSegunda línea"));
    f.Siguiente();
    // The second reading holds 0 in P1Activa and Null in P1Maximetro, and both look the same on
    // screen.
    QCOMPARE(texto(&f, "txtP1A"), S());
    QCOMPARE(texto(&f, "txtP1M"), S());
    // A customer missing from Abonados: empty customer boxes, the login still shown.
    f.Siguiente();
    QCOMPARE(texto(&f, "COD"), S("50"));
    QCOMPARE(texto(&f, "TxtNombreSum"), S());
    QCOMPARE(texto(&f, "TxtCalleSum"), S());
    // The login is looked up apart from the customer, so its box is filled although the name and
    // street are empty.
    QCOMPARE(texto(&f, "TxtUsuario"), S("sinabonado"));
    QCOMPARE(texto(&f, "txtP1A"), S("7,25"));
    // No sheet: the print button is disabled in both modes; the help buttons are hidden.
    QVERIFY(!boton(&f, S("cmdImprimir"))->isEnabled());
    QVERIFY(boton(&f, S("cmdAyudaGeneral"))->isHidden());
    QVERIFY(boton(&f, S("cmdAyudaCampos"))->isHidden());
    // Entering and leaving edit mode resets the buttons, which is why the print button is tested
    // again after each step.
    f.Editar();
    QVERIFY(!boton(&f, S("cmdImprimir"))->isEnabled());
    f.Cancelar();
    QVERIFY(!boton(&f, S("cmdImprimir"))->isEnabled());
    QVERIFY(boton(&f, S("cmdPrimero"))->isEnabled());
    // Leaving the code in browse mode looks nothing up.
    caja(&f, S("COD"))->setFocus();
    asentar();
    // Moving to another box is what makes COD lose the focus and would start a look-up.
    caja(&f, S("TxtContador"))->setFocus();
    asentar();
    QCOMPARE(texto(&f, "TxtUsuario"), S("sinabonado"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
    // Delete asks its own question; No keeps the row.
    b.dialogos.responder({false});
    // The answer is queued beforehand because Borrar asks its question during the call.
    f.Borrar();
    QCOMPARE(b.dialogos.preguntas(), QStringList{S("¿Desea eliminar la Lectura seleccionada?")});
    // Four rows, as the count includes the one of company 2.
    QCOMPARE(filas(*b.ctx.ConexionEmpresa, nombres::WEBILecturasClientes), 4);

    // The look-up list: the company's customers; a pick fills the header and moves to the meter.
    f.Altas();
    f.Buscar();
    ListaBusqueda& l = f.lista();
    QCOMPARE(l.abierta(), S("CmdBuscar(0)"));
    // Customers 3, 7 and 12 of company 1, so row 1 is customer 7.
    QCOMPARE(l.filas(), 3);
    QCOMPARE(l.valor(1, 0).toInt(), 7);
    l.elegir(1);
    asentar();
    QCOMPARE(texto(&f, "COD"), S("7"));
    QCOMPARE(texto(&f, "TxtNombreSum"), S("JUAN O'NEILL"));
    QCOMPARE(texto(&f, "TxtCalleSum"), S("Calle Feria"));
    // The only login for customer 7 is company 2's "otra7"; the box must be empty, and must not
    // keep the login of the customer shown before.
    QCOMPARE(texto(&f, "TxtUsuario"), S());
    QCOMPARE(QApplication::focusWidget(), caja(&f, S("TxtContador")));
    QVERIFY(!l.visible());
    // Leaving a typed code looks the customer up in edit mode; a pasted code keeps digits only.
    caja(&f, S("COD"))->clear();
    caja(&f, S("COD"))->setFocus();
    // Pasting does not go through key presses, so the digit filter has to work on the pasted text
    // as well: "1'2 x" leaves 12.
    QApplication::clipboard()->setText(S("1'2 x"));
    caja(&f, S("COD"))->paste();
    QCOMPARE(texto(&f, "COD"), S("12"));
    caja(&f, S("TxtContador"))->setFocus();
    asentar();
    QCOMPARE(texto(&f, "TxtNombreSum"), S("SIN CALLE"));
    // Customer 12 has a Null street code: the street stays empty and no message appears.
    QCOMPARE(texto(&f, "TxtCalleSum"), S());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // One table of saves, each on SQLite and on MariaDB.
  void grabarLecturas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("editar");    // edit the first reading instead of adding one
    QTest::addColumn<QStringList>("cajas");  // COD, reading date, registration date, hour; null: as shown
    QTest::addColumn<QString>("maximetro");  // txtP1M; null: as shown
    QTest::addColumn<QString>("mensaje");    // empty: saved
    QTest::addColumn<int>("filas");
    QTest::addColumn<QTime>("hora");         // stored hour of the saved row
    QTest::addColumn<double>("guardado");    // stored P1Maximetro of the saved row
    const QStringList clave{S("3"), S("01/05/2024"), S("02/05/2024"), S("10:30")};
    // Eight cases on two engines give sixteen rows.
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      // The helper already streams the first column, mariadb, so each case below starts at
      // `editar`.
      auto fila = [&](const char* caso) -> QTestData& { return QTest::addRow("%s %s", caso, motor) << m; };
      // The typed key equals the stored one except for its 45 seconds and is refused as a
      // duplicate. The message text is compared letter by letter, so its spelling must match the
      // window's.
      fila("10:30 typed, 10:30:45 stored") << false << clave << S() << S("Los datos ya esisten") << 4 << QTime() << 0.0;
      fila("a minute later") << false << QStringList{S("3"), S("01/05/2024"), S("02/05/2024"), S("10:31")} << S()
                             << S() << 5 << QTime(10, 31) << 0.0;
      // S() is a null string, which leaves the box alone; an empty but non-null string would clear
      // it. The key is unchanged, so the row must not collide with itself, and the stored hour
      // keeps its 45 seconds.
      fila("unchanged key") << true << QStringList{S(), S(), S(), S()} << S("2,5") << S() << 4 << QTime(10, 30, 45) << 2.5;
      // Moving the first reading to 11:00 lands on the second one of the same customer and dates.
      fila("edit onto a neighbour") << true << QStringList{S(), S(), S(), S("11:00")} << S() << S("Los datos ya esisten")
                                    << 4 << QTime() << 0.0;
      // Company 2 already has this customer, date and hour; the key includes the company, so the
      // save goes through and the table grows from 4 to 5.
      fila("another company's key") << false << QStringList{S("3"), S("01/05/2024"), S("02/05/2024"), S("12:00")} << S()
                                     << S() << 5 << QTime(12, 0) << 0.0;
      fila("empty boxes store 0") << false << QStringList{S("3"), S("01/05/2024"), S("05/05/2024"), S("08:00")} << S()
                                   << S() << 5 << QTime(8, 0) << 0.0;
      // "1.234,500" must be read as 1234.5: points group thousands and the comma marks the
      // decimals.
      fila("grouped maximeter") << false << QStringList{S("3"), S("01/05/2024"), S("05/05/2024"), S("08:00")}
                                << S("1.234,500") << S() << 5 << QTime(8, 0) << 1234.5;
      // The number check stops the save, so the table stays at 4 rows.
      fila("letters in a maximeter") << false << QStringList{S("3"), S("01/05/2024"), S("05/05/2024"), S("08:00")}
                                     << S("12a") << S("Introduzca un valor numérico") << 4 << QTime() << 0.0;
    }
  }
  // Makes one save and stops after the message, count and mode checks if a message was expected;
  // only successful saves go on to the stored values.
  void grabarLecturas() {
    QFETCH(bool, mariadb);
    QFETCH(bool, editar);
    QFETCH(QStringList, cajas);
    QFETCH(QString, maximetro);
    QFETCH(QString, mensaje);
    QFETCH(int, filas);
    QFETCH(QTime, hora);
    QFETCH(double, guardado);
    if (mariadb) REQUIERE_MARIADB();
    Bases b(mariadb);
    crearTablasLecturas(b);
    lecturasDePrueba(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    FrmWiDatosLecturas f(b.ctx);
    abrir(&f);
    if (editar) f.Editar();
    else f.Altas();
    // The order must match that of the strings in `cajas`.
    const char* nombres[] = {"COD", "TxtFechaLectura", "TxtFechaRegistro", "TxtHoraRegistro"};
    // Tests isNull, not isEmpty, because a null entry means "leave what the window shows".
    for (int i = 0; i < 4; ++i)
      if (!cajas.at(i).isNull()) caja(&f, QLatin1String(nombres[i]))->setText(cajas.at(i));
    if (!maximetro.isNull()) caja(&f, S("txtP1M"))->setText(maximetro);
    // Clears the log so that only the messages of the save itself are compared.
    b.dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    // Qualified because the fetched variable `filas` hides the function of that name.
    QCOMPARE(fixturas::filas(e, nombres::WEBILecturasClientes), filas);
    // A refused save must leave the window in edit mode, so nothing typed is lost; a successful
    // one returns to browsing.
    QCOMPARE(f.enEdicion(), !mensaje.isEmpty());
    if (!mensaje.isEmpty()) return;
    // The list stands on the saved row: its stored values.
    const FilaFicha fila = f.controlador().actual();
    // Only the time is compared, as the date part of a stored hour carries no meaning here.
    QCOMPARE(aFechaHora(fila.valor(S("HoraRegistro"))).time(), hora);
    QCOMPARE(fila.valor(S("P1Maximetro")).toDouble(), guardado);
    // An empty box is written as 0, not as Null.
    QVERIFY(!fila.valor(S("P2Activa")).isNull());
    QCOMPARE(fila.valor(S("Empresa")).toInt(), 1);
    // Only the company's rows are listed; LecturaDomestica is never touched.
    QCOMPARE(f.controlador().cuenta(), filas - 1);
    // The edited reading was inserted with "SI" and keeps it, while an added one has Null, which
    // shows that the save leaves the column out.
    if (editar) QCOMPARE(fila.valor(S("LecturaDomestica")).toString(), S("SI"));
    else QVERIFY(fila.valor(S("LecturaDomestica")).isNull());
  }

  // Each round saves, expects the message for the first box still missing and the focus on it,
  // then fills that box so that the next round reaches the following one. This ties the order of
  // the checks to the order of `pasos`.
  void requeridosEnOrden() {
    Bases b;
    crearTablasLecturas(b);
    FrmWiDatosLecturas f(b.ctx);
    abrir(&f);
    f.Altas();
    // Cleared so that the new row has no registration date or hour, whatever Altas puts in those
    // boxes.
    caja(&f, S("TxtFechaRegistro"))->clear();
    caja(&f, S("TxtHoraRegistro"))->clear();
    const std::pair<const char*, const char*> pasos[] = {
        {"COD", "Debe introducir un Cliente"},
        {"TxtFechaLectura", "Debe introducir una Fecha de Lectura"},
        {"TxtFechaRegistro", "Debe introducir una Fecha de Registro"},
        {"TxtHoraRegistro", "Debe introducir una Hora de Registro"}};
    const QStringList valores{S("3"), S("01/05/2024"), S("02/05/2024"), S("10:30")};
    for (int i = 0; i < 4; ++i) {
      b.dialogos.limpiar();
      f.Grabar();
      QCOMPARE(b.dialogos.mensajes(), QStringList{QString::fromUtf8(pasos[i].second)});
      QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(pasos[i].first));
      caja(&f, QLatin1String(pasos[i].first))->setText(valores.at(i));
    }
    b.dialogos.limpiar();
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    // No readings were inserted beforehand, so the single row is the one just saved; the four
    // refused attempts wrote nothing.
    QCOMPARE(fixturas::filas(*b.ctx.ConexionEmpresa, nombres::WEBILecturasClientes), 1);
  }

  // A failing duplicate probe must be reported as an error and must not be taken for either
  // answer, key found or key free.
  void sondeoQueFalla() {
    Bases b;
    crearTablasLecturas(b);
    lecturasDePrueba(b);
    FrmWiDatosLecturas f(b.ctx);
    abrir(&f);
    f.Altas();
    caja(&f, S("COD"))->setText(S("3"));
    caja(&f, S("TxtFechaLectura"))->setText(S("01/06/2024"));
    // The table goes away under the open window: the probe's own error, never the duplicate message.
    Conexion& e = *b.ctx.ConexionEmpresa;
    // Renaming keeps the rows countable: the check at the end reads the four readings under the
    // new name to prove that nothing was written.
    e.ejecutar(S("ALTER TABLE %1 RENAME TO LecturasAparte").arg(e.citar(nombres::WEBILecturasClientes)));
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first() != S("Los datos ya esisten"));
    // The window stays in edit mode with the typed code, so the clerk can try again.
    QVERIFY(f.enEdicion());
    QCOMPARE(texto(&f, "COD"), S("3"));
    QCOMPARE(e.valor(S("SELECT COUNT(*) FROM LecturasAparte")).toInt(), 4);
  }

  // The entry rules of both reading windows, one table.
  void entradaCampos_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("teclas");   // typed into the box ("\r" is Enter); the box is emptied first unless Enter alone
    QTest::addColumn<bool>("salir");       // then the focus moves to TxtContador
    QTest::addColumn<QString>("texto");    // the box's text afterwards
    QTest::addColumn<QString>("foco");     // the focused box afterwards
    QTest::addColumn<QString>("mensaje");
    const S L = S("FrmWiDatosLecturas"), W = S("FrmDatosLecturasWeb");
    // A typed point becomes the decimal comma, and leaving the box completes the number to three
    // decimals: "12.5" ends as "12,500".
    QTest::newRow("12.5") << L << S("txtP2M") << S("12.5") << true << S("12,500") << S("TxtContador") << S();
    QTest::newRow("1234,5") << L << S("txtP2M") << S("1234,5") << true << S("1.234,500") << S("TxtContador") << S();
    QTest::newRow("letters in a maximeter") << L << S("txtP6M") << S("1x") << true << S("1x") << S("txtP6M")
                                           << S("Introduzca un valor numérico");
    // Everything but digits is dropped while typing, so "1a.2,3 " ends as "123"; these boxes take
    // whole numbers.
    QTest::newRow("digits only") << L << S("txtP3A") << S("1a.2,3 ") << false << S("123") << S("txtP3A") << S();
    // The two Enter rows for txtP6A and txtP6M pin the jumps at the end of a column of the grid,
    // where the next box belongs to another group.
    QTest::newRow("txtP6A to txtP1R") << L << S("txtP6A") << S("\r") << false << S() << S("txtP1R") << S();
    QTest::newRow("txtP6M to TxtObs") << L << S("txtP6M") << S("\r") << false << S() << S("TxtObs") << S();
    QTest::newRow("registration date takes any key") << L << S("TxtFechaRegistro") << S("hoy") << true << S("hoy")
                                                    << S("TxtFechaRegistro") << S("La Fecha no es correcta");
    QTest::newRow("reading date, no length limit") << L << S("TxtFechaLectura") << S("  01/02/2024  ") << true
                                                  << S("01/02/2024") << S("TxtContador") << S();
    // "930" is completed to "09:30" on leaving the box.
    QTest::newRow("hour completed") << L << S("TxtHoraRegistro") << S("930") << true << S("09:30") << S("TxtContador") << S();
    QTest::newRow("viewer hour swallows Enter") << W << S("TxtHoraRegistro") << S("\r") << false << S("10:30")
                                               << S("TxtHoraRegistro") << S();
    QTest::newRow("viewer meter to reading date") << W << S("TxtContador") << S("\r") << false << S() << S("TxtFechaLectura")
                                                 << S();
  }
  // Types into one box, optionally leaves it, and then checks where the focus ended, the text and
  // the message. A rejected text shows up as the focus returning to the box it was typed in.
  void entradaCampos() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, teclas);
    QFETCH(bool, salir);
    QFETCH(QString, texto);
    QFETCH(QString, foco);
    QFETCH(QString, mensaje);
    Bases b;
    crearTablasLecturas(b);
    lecturasDePrueba(b);
    // The viewer reads the web inbox, so it needs a row there; the 59 seconds are not shown, hence
    // the expected "10:30".
    lecturaWeb(*b.ctx.ConexionWeb, 3, dia(2024, 5, 2), hora(10, 30, 59));
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    abrir(f);
    // Viewers are read-only and have no add mode; the other window accepts typing only after
    // Altas.
    if (!f->declaracion().soloLectura) f->Altas();
    QWidget* c = f->findChild<QWidget*>(caja);
    QVERIFY(c);
    c->setFocus();
    asentar();
    // Enter is sent alone and the box is not cleared first, so a viewer box must still show its
    // loaded value afterwards.
    if (teclas == S("\r")) {
      QTest::keyClick(c, Qt::Key_Return);
    } else {
      qobject_cast<QLineEdit*>(c)->clear();
      QTest::keyClicks(c, teclas);
    }
    asentar();
    if (salir) {
      f->findChild<QWidget*>(S("TxtContador"))->setFocus();
      asentar();
      // The second call leaves room for the focus to come back to a box whose text was refused.
      asentar();
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    // An empty expected text means "not checked", not "must be empty".
    if (!texto.isEmpty()) QCOMPARE(qobject_cast<QLineEdit*>(c)->text(), texto);
    QCOMPARE(b.dialogos.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    if (!mensaje.isEmpty()) {
      // The number message carries the information icon, the date one none.
      QVERIFY(b.dialogos.registro.first().icono ==
              (mensaje == S("La Fecha no es correcta") ? Dialogos::Icono::Ninguno : Dialogos::Icono::Informacion));
      // The refused text is selected whole, so the next key typed replaces it.
      QCOMPARE(qobject_cast<QLineEdit*>(c)->selectedText(), texto);
    }
    // Arriving at the remarks with Enter must not select them, or the next key would wipe the
    // whole text.
    if (foco == S("TxtObs")) QCOMPARE(f->findChild<QPlainTextEdit*>(S("TxtObs"))->textCursor().selectedText(), S());
  }

  void numerosEspanoles_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    QTest::newRow("comma") << S("12,5") << true << 12.5 << S("12,500");
    QTest::newRow("grouped") << S("1.234.567,5") << true << 1234567.5 << S("1.234.567,500");
    QTest::newRow("negative") << S(" -0,25 ") << true << -0.25 << S("-0,250");
    // A point is accepted only as a thousands separator before three digits, so "12.34" is no
    // number. The typed "12.5" of the entry test works because the box has already turned the
    // point into a comma.
    QTest::newRow("bad grouping") << S("12.34") << false << 0.0 << S();
    // Exponents are refused, although a plain conversion to double would accept "1e3" as 1000.
    QTest::newRow("letters") << S("1e3") << false << 0.0 << S();
    QTest::newRow("only a comma") << S(",") << false << 0.0 << S();
  }
  void numerosEspanoles() {
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    QFETCH(QString, formato);
    // The result is empty for an invalid text, so it can be told apart from a valid 0.
    const auto v = LeerDecimal(texto);
    QCOMPARE(v.has_value(), valido);
    if (!valido) return;
    QCOMPARE(*v, valor);
    QCOMPARE(FormatearDecimal(*v, 3), formato);
  }

  // Follows one incident window through an edit, a refused long description, a new notice and a
  // second one close behind it. The row counts include the notice of company 2.
  void grabarIncidencias() {
    Bases b;
    crearTablasLecturas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    incidencia(e, 1, 3, dia(2024, 3, 1), hora(9, 0), dia(2024, 3, 1), hora(9, 5, 30), S("Farola"), S("Sevilla"));
    incidencia(e, 2, 3, dia(2024, 3, 1), hora(9, 0), dia(2024, 3, 1), hora(9, 5, 30), S("Otra empresa"));
    FrmWIIncidencias f(b.ctx);
    abrir(&f);
    QCOMPARE(f.controlador().cuenta(), 1);
    // This name comes from the received change request; Abonados has the shorter MARÍA LÓPEZ. The
    // request row holds no street, so the street has to come from the customer tables.
    QCOMPARE(texto(&f, "TxtNomCli"), S("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(texto(&f, "TxtDirCli"), S("Calle Real"));
    QCOMPARE(texto(&f, "TxtProvInfor"), S("Sevilla"));
    // Enter in the registration hour reaches the save button only while it is enabled.
    caja(&f, S("TxtHoraR"))->setFocus();
    // In browse mode the save button is disabled, so Enter must leave the focus where it is.
    QTest::keyClick(caja(&f, S("TxtHoraR")), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), caja(&f, S("TxtHoraR")));
    // An edit keeps the hidden provinces and the stored seconds of the key.
    f.Editar();
    caja(&f, S("TxtHoraR"))->setFocus();
    // The same key while editing moves on to the save button.
    QTest::keyClick(caja(&f, S("TxtHoraR")), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), boton(&f, S("CmdGrabar")));
    // Saving trims the outer spaces and stores the quote unchanged.
    caja(&f, S("TxtNomInfor"))->setText(S("  PEPE O'HARA  "));
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    FilaFicha fila = f.controlador().actual();
    QCOMPARE(fila.valor(S("NombreInformante")).toString(), S("PEPE O'HARA"));
    // The province boxes are hidden, so a save that left them out or blanked them would go
    // unnoticed on screen; only the stored row shows it.
    QCOMPARE(fila.valor(S("ProvinciaInformante")).toString(), S("Sevilla"));
    QCOMPARE(fila.valor(S("ProvinciaIncidencia")).toString(), S("Sevilla"));
    // The box holds 09:05, yet the stored 30 seconds survive because that part of the key was not
    // altered.
    QCOMPARE(aFechaHora(fila.valor(S("HoraRegistro"))).time(), QTime(9, 5, 30));
    QCOMPARE(fixturas::filas(e, nombres::WEBIIncidencias), 2);

    // A description longer than its column is refused before anything is written.
    f.Altas();
    caja(&f, S("TxtCodCli"))->setText(S("7"));
    // One character over the limit; 3000 exactly is accepted further down.
    f.findChild<QPlainTextEdit*>(S("TxtDes"))->setPlainText(S(3001, QLatin1Char('x')));
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{S("La descripción no puede tener más de 3000 caracteres")});
    QVERIFY(f.enEdicion());
    QCOMPARE(fixturas::filas(e, nombres::WEBIIncidencias), 2);
    f.findChild<QPlainTextEdit*>(S("TxtDes"))->setPlainText(S(3000, QLatin1Char('x')));
    b.dialogos.limpiar();
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QCOMPARE(fixturas::filas(e, nombres::WEBIIncidencias), 3);
    // The new notice must not inherit the Sevilla that the hidden boxes held for the notice shown
    // before.
    QVERIFY(f.controlador().actual().valor(S("ProvinciaInformante")).toString().isEmpty());
    // A second notice of the customer begun in the same minute is saved too.
    QTest::qWait(1100);
    // The wait of 1.1 seconds gives the two notices different clock seconds even when they fall in
    // the same minute, which is what keeps their keys apart.
    f.Altas();
    caja(&f, S("TxtCodCli"))->setText(S("7"));
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QCOMPARE(fixturas::filas(e, nombres::WEBIIncidencias), 4);
    // Three of the four rows belong to company 1.
    QCOMPARE(f.controlador().cuenta(), 3);
  }

  // Opens the customer look-up by number and by name, picks a customer and checks that leaving
  // edit mode closes the list. Search is tried in add mode, since its button is disabled while
  // browsing.
  void listaIncidencias() {
    Bases b;
    crearTablasLecturas(b);
    FrmWIIncidencias f(b.ctx);
    abrir(&f);
    QVERIFY(!boton(&f, S("CmdBuscar(1)"))->isEnabled());
    f.Altas();
    ListaBusqueda& l = f.lista();
    f.Buscar(0);
    QCOMPARE(l.abierta(), S("CmdBuscar(0)"));
    QCOMPARE(l.filas(), 3);  // this company's received change requests, by number
    // Asking for the list that is already open closes it.
    f.Buscar(0);
    QVERIFY(!l.visible());
    // A quote in the name is a plain character.
    caja(&f, S("TxtNomCli"))->setText(S("O'NEI"));
    // Only JUAN O'NEILL matches; a quote pasted unescaped into the statement would break the query
    // instead.
    f.Buscar(1);
    QCOMPARE(l.filas(), 1);
    caja(&f, S("TxtNomCli"))->setText(S("M"));
    f.Buscar(2);
    QCOMPARE(l.abierta(), S("CmdBuscar(2)"));
    QCOMPARE(l.valor(0, 1).toString(), S("MARÍA LÓPEZ GARCÍA"));
    // Picking a row fills number, name, street and town together and moves the focus on to the
    // incident date.
    l.elegir(0);
    asentar();
    QCOMPARE(texto(&f, "TxtCodCli"), S("3"));
    QCOMPARE(texto(&f, "TxtNomCli"), S("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(texto(&f, "TxtDirCli"), S("Calle Real"));
    QCOMPARE(texto(&f, "TxtPobCli"), S("Sevilla"));
    QCOMPARE(QApplication::focusWidget(), caja(&f, S("TxtFecha")));
    // Going back to browse mode hides the list.
    f.Buscar(0);
    // Cancelar has to close the list opened just before, or it would float over a window that no
    // longer accepts a pick.
    f.Cancelar();
    QVERIFY(!l.visible());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Prints the notices to a PDF through the declaration's own report settings, without opening the
  // window, and checks the text extracted from the file.
  void hojaDeIncidencias() {
    Bases b;
    crearTablasLecturas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    // Two notices an hour apart with the same incident data; another company's notice.
    incidencia(e, 1, 3, dia(2024, 3, 1), hora(9, 0), dia(2024, 3, 1), hora(9, 5), S("Farola apagada"));
    // Differs from the notice before it only in the registration hour. A sheet that merged rows
    // with equal incident data would print one instead of two.
    incidencia(e, 1, 3, dia(2024, 3, 1), hora(9, 0), dia(2024, 3, 1), hora(10, 5), S("Farola apagada"));
    incidencia(e, 2, 3, dia(2024, 3, 1), hora(9, 0), dia(2024, 3, 1), hora(9, 5), S("Cable caído"));
    const InformeFicha& i = declaracionIncidencias().informe;
    informes::PeticionInforme p;
    p.informe = i.informe;
    p.vista = i.vista;
    // The filter is built for the connection's dialect and the session company; it is what keeps
    // company 2's notice off the sheet.
    p.seleccion = i.seleccion(e.dialecto(), b.ctx.codigoEmpresa());
    p.formulas = {{S("NombreEmpresa"), b.ctx.NombreEmpresaActual}, {S("hora"), S("10:45")}};
    p.destino = informes::Destino::Pdf;
    p.fichero = b.dir.filePath(S("incidencias.pdf"));
    informes::imprimir(b.ctx, p);
    const QString t = pdfATexto(p.fichero);
    QCOMPARE(t.count(S("Farola apagada")), 2);
    QVERIFY2(!t.contains(S("Cable caído")), qPrintable(t));
    QVERIFY(t.contains(S("MARÍA LÓPEZ")));
    // The zone-1 street only.
    QCOMPARE(t.count(S("Calle Real")), 2);
    // Town 1 has two streets with code 1, in zones 1 and 2. A join without the zone would print
    // each notice twice, once with this name.
    QVERIFY(!t.contains(S("Camino de la Zona Dos")));
  }

  // The viewers on the test server: order, a Null customer, two published rows for one customer.
  void visores_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("lecturas") << S("FrmDatosLecturasWeb") << S("COD") << S("TxtNombreSum");
    QTest::newRow("incidencias") << S("FrmIncidenciasWeb") << S("TxtCodCli") << S("TxtNomCli");
  }
  // Both viewers are walked from the first row to the last with the same steps; only the box names
  // and a few values depend on the window.
  void visores() {
    QFETCH(QString, ventana);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    REQUIERE_MARIADB();
    Bases b(true);
    crearTablasLecturas(b);
    Conexion& w = *b.ctx.ConexionWeb;
    // A web office holding one published row per company and customer.
    w.ejecutar(S("ALTER TABLE %1 DROP PRIMARY KEY").arg(w.citar(nombres::DatosRegistrados)));
    // Customer 3 now has two published rows. A plain join would list each of its notices twice,
    // and the second Siguiente below would stop on 3 again instead of reaching 9.
    demo::insertar(w, nombres::DatosRegistrados, {S("CodigoCliente"), S("TitularNombre")}, {3, S("MARÍA OTRA FILA")});
    // Inserted as 9, Null, 3, so the order seen on screen must come from the viewer's query and
    // not from the order of insertion.
    lecturaWeb(w, 9, dia(2024, 5, 2), hora(8, 0), 5.5);
    lecturaWeb(w, QVariant(), dia(2024, 5, 2), hora(8, 0));
    lecturaWeb(w, 3, dia(2024, 5, 2), hora(8, 0), 1234.5);
    incidenciaWeb(w, 9, dia(2024, 5, 2), hora(8, 0), S("nueve"));
    incidenciaWeb(w, QVariant(), dia(2024, 5, 2), hora(8, 0), S("nadie"));
    incidenciaWeb(w, 3, dia(2024, 5, 2), hora(8, 0), S("tres"));
    std::unique_ptr<QWidget> v(registro().crear(ventana, b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(v.get());
    abrir(f);
    // Null first, then by number.
    QCOMPARE(texto(f, qPrintable(codigo)), S());
    QCOMPARE(texto(f, qPrintable(nombre)), S());
    f->Siguiente();
    QCOMPARE(texto(f, qPrintable(codigo)), S("3"));
    // Either published row may supply the name, so only the start that both share is checked.
    QVERIFY(texto(f, qPrintable(nombre)).startsWith(S("MARÍA")));
    if (ventana == S("FrmDatosLecturasWeb")) {
      // The viewer shows this value without a thousands point.
      QCOMPARE(texto(f, "txtP1A"), S("1234,5"));
      QCOMPARE(texto(f, "TxtExtensionSum"), S());
      QCOMPARE(texto(f, "TxtCiudadSum"), S("Sevilla"));
    } else {
      QCOMPARE(texto(f, "TxtPobCli"), S("Sevilla"));
      QCOMPARE(texto(f, "TxtTfnInfor"), S("111"));
    }
    f->Siguiente();
    QCOMPARE(texto(f, qPrintable(codigo)), S("9"));
    // Customer 9 has no published row: its notice is still listed, with an empty name.
    QCOMPARE(texto(f, qPrintable(nombre)), S());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // The viewer's remarks: a stored text of any length shows whole; the clerk may type there, up to
  // 120 characters, and nothing typed is stored or kept past the next reading.
  void visorObservaciones() {
    Bases b;
    crearTablasLecturas(b);
    Conexion& w = *b.ctx.ConexionWeb;
    lecturaWeb(w, 3, dia(2024, 5, 2), hora(8, 0));
    lecturaWeb(w, 4, dia(2024, 5, 2), hora(9, 0));
    // 150 letters, a line break and "fin" make 154 characters, well over the 120 that can be
    // typed.
    const QString larga = QString(150, QLatin1Char('o')) + S("\nfin");
    w.ejecutar(S("UPDATE %1 SET Observaciones = ? WHERE NumeroCliente = 3").arg(w.citar(nombres::LecturaClientes)), {larga});
    std::unique_ptr<QWidget> v(registro().crear(S("FrmDatosLecturasWeb"), b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(v.get());
    abrir(f);
    auto* obs = f->findChild<QPlainTextEdit*>(S("TxtObs"));
    QCOMPARE(obs->toPlainText(), larga);
    QVERIFY(!obs->isReadOnly());
    QVERIFY(caja(f, S("TxtContador"))->isReadOnly());
    // Over the longer stored text typing adds nothing; a fresh text stops at 120.
    obs->setFocus();
    // The cursor goes to the end without selecting, so the typed letters would lengthen the text
    // rather than replace it.
    obs->moveCursor(QTextCursor::End);
    QTest::keyClicks(obs, S("xyz"));
    QCOMPARE(obs->toPlainText(), larga);
    // With everything selected the first key replaces the stored text, and the limit then applies
    // to the new one: of 130 letters, 120 stay.
    obs->selectAll();
    QTest::keyClicks(obs, QString(130, QLatin1Char('a')));
    QCOMPARE(obs->toPlainText(), QString(120, QLatin1Char('a')));
    // Moving on and back loads the reading again, which discards what was typed.
    f->Siguiente();
    f->Primero();
    QCOMPARE(obs->toPlainText(), larga);
    QCOMPARE(w.valor(S("SELECT Observaciones FROM %1 WHERE NumeroCliente = 3").arg(w.citar(nombres::LecturaClientes))).toString(),
             larga);
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void visorConTiempoAgotado_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("lecturas") << S("FrmDatosLecturasWeb") << nombres::LecturaClientes << S("COD");
    QTest::newRow("incidencias") << S("FrmIncidenciasWeb") << nombres::Incidencias << S("TxtCodCli");
  }
  // Opens a viewer while another connection holds its table locked, and checks that the failed
  // load gives one message, sets the context's flag and still returns a window, with empty boxes.
  void visorConTiempoAgotado() {
    QFETCH(QString, ventana);
    QFETCH(QString, tabla);
    QFETCH(QString, codigo);
    REQUIERE_MARIADB();
    Bases b(true);
    crearTablasLecturas(b);
    lecturaWeb(*b.ctx.ConexionWeb, 3, dia(2024, 5, 2), hora(8, 0));
    incidenciaWeb(*b.ctx.ConexionWeb, 3, dia(2024, 5, 2), hora(8, 0), S("tres"));
    // A second connection holds the table; the viewer's statements may wait one second.
    Conexion otra(b.ctx.ConexionWeb->parametros());
    // The lock belongs to a session of its own; taken on the viewer's connection it would not
    // block the viewer.
    otra.abrir();
    // A WRITE lock blocks reading from other sessions too. It must be taken after the inserts
    // above, which would otherwise wait for it.
    otra.ejecutar(S("LOCK TABLES %1 WRITE").arg(otra.citar(tabla)));
    // Both limits are set on the viewer's own session, in seconds: one for waiting on a table
    // lock, the other for a whole statement. With the server's defaults the test could hang for a
    // long time.
    b.ctx.ConexionWeb->ejecutar(S("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(S("SET SESSION max_statement_time = 1"));
    // Reset first, so that the true found afterwards can only come from this opening.
    b.ctx.FalloCarga = false;
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    // The load takes place while the window is being created, so the lock can go as soon as crear
    // returns.
    otra.ejecutar(S("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{S("Fallo en la conexión web. Inténtelo de nuevo")});
    QCOMPARE(b.dialogos.registro.first().titulo, S("BRASQUEL SYSTEM, S.L."));
    QVERIFY(b.ctx.FalloCarga);
    // Besides the context's flag, the window itself carries a mark that it was opened after a
    // failed load.
    QVERIFY(w->property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(texto(w.get(), qPrintable(codigo)), S());
  }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it for the test to link.
PRUEBA_MAIN(PruebaLecturasIncidencias)
#include "prueba_lecturas_incidencias.moc"
