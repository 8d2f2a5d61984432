// The supply-request review window and its web viewer: the next number, the save's checks and
// writes, the delete's repositioning, the displays, the keys and Enter chains, the sheet and the
// web time-out. The windows are built through the registry, as the choosers open them.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/tecla_decimal.h"
#include "fixturas_suministro.h"
#include "requests/solicitud_suministro/frm_datos_solicitud.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

using namespace fixturas;

namespace {
// These names are the registry keys that `Ventana` passes to `crear`, and `formularios` also
// expects each as the window's object name. Data rows carry one of them, and the tests branch on
// it where the two windows differ.
const QString kRevision = QStringLiteral("FrmWIDatosSolicitud");
const QString kVisor = QStringLiteral("FrmDatosSolicitudSuministroWeb");

// The day is fixed at 30/12/1899, the zero day of OLE Automation dates, so the value is a bare
// time of day held in a date-time. The seconds matter to one display row: 9:05:41 must show as
// 09:05.
QDateTime hora(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }

// Focus moves and text selection may be finished by posted events, so checks made straight after a
// key or a `setFocus` could look too early. Several passes also cover work that a posted event
// posts in its turn.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Builds a window on the bases of `b`, shows it and waits until it is active, because
// `QApplication::focusWidget()` and the focus checks mean nothing in an inactive window. The
// window works on `b.ctx`, so `b` must be declared before it in each test and is then destroyed
// after it.
struct Ventana {
  Ventana(BasesSuministro& b, const QString& nombre) : w(registroSuministro().crear(nombre, b.ctx)) {
    f = qobject_cast<VentanaFicha*>(w.get());
    w->show();
    (void)QTest::qWaitForWindowActive(w.get());
  }
  // Returns null when no control has the name or when the control is of another kind. `texto` and
  // `poner` rely on that to try the next kind of control.
  QLineEdit* caja(const QString& n) const { return w->findChild<QLineEdit*>(n); }
  QComboBox* combo(const QString& n) const { return w->findChild<QComboBox*>(n); }
  // Reads a box whatever its kind: line edit, then combo, then multi-line text. A missing control
  // gives a marker text instead of a null access, so the comparison in the test fails and prints
  // it.
  QString texto(const QString& n) const {
    if (auto* l = caja(n)) return l->text();
    if (auto* c = combo(n)) return c->currentText();
    if (auto* p = w->findChild<QPlainTextEdit*>(n)) return p->toPlainText();
    return QStringLiteral("<no existe>");
  }
  // Sets the text from code, which passes by read-only state and key handling; tests of those must
  // send real keys, as `teclas` does. A name that matches no control changes nothing and reports
  // nothing.
  void poner(const QString& n, const QString& t) const {
    if (auto* l = caja(n)) l->setText(t);
    else if (auto* c = combo(n)) c->setCurrentText(t);
    else if (auto* p = w->findChild<QPlainTextEdit*>(n)) p->setPlainText(t);
  }
  // Tabs count from 0, so the expected values in the data rows run from 0 to 2.
  int pestana() const { return w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(); }
  // Owns the window; `f` is a second view of the same object and must not be deleted.
  std::unique_ptr<QWidget> w;
  // Stays null if the registry built something that is not a `VentanaFicha`. `formularios` checks
  // this; the other tests use it directly.
  VentanaFicha* f = nullptr;
};

// Reads one cell straight from the company table, so a test compares what was stored and not what
// the window shows. Table and column names cannot be bound as parameters, so they are quoted into
// the text, while company and number are bound.
QVariant valor(BasesSuministro& b, const QString& columna, int empresa, int numero) {
  Conexion& c = *b.ctx.ConexionEmpresa;
  return c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE Empresa = ? AND Numero = ?")
                     .arg(c.citar(columna), c.citar(nombres::WEBISolicitudSuministro)),
                 {empresa, numero});
}

// Counts the rows of all companies together, so expected totals must include the rows a test adds
// for company 2.
int filas(BasesSuministro& b) { return int(b.ctx.ConexionEmpresa->contarFilas(nombres::WEBISolicitudSuministro)); }

// The final "-" sends the extracted text to standard output, where it is read back. If the tool
// cannot be started the result is empty, and the check for a name that must appear in the sheet
// fails.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// QtTest runs each private slot as a test and takes its rows from the slot of the same name ending
// in `_data`. Each test builds its own bases, so rows written by one are not seen by the next. The
// forced report destination lies outside those bases and has to be put back by the test that
// changes it.
class PruebaSuministro : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the first test. From then on a default `QLocale` is Spanish,
  // with the comma for decimals and the point for thousands, as the expected texts such as
  // 1.234,50 need.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

  void formularios_data() {
    QTest::addColumn<QString>("ventana");
    QTest::newRow("revision") << kRevision;
    QTest::newRow("visor") << kVisor;
  }
  // Checks the shape of both windows on bases without requests: names, title, Enter chain, sizes
  // and the state of the controls in browse mode. What differs between the two is written as a
  // comparison with the window's name, so one body serves both.
  void formularios() {
    QFETCH(QString, ventana);
    BasesSuministro b;
    Ventana v(b, ventana);
    // `QVERIFY` leaves the test when it fails, so the lines below can use `f` without a further
    // check.
    QVERIFY(v.f);
    QCOMPARE(v.w->objectName(), ventana);
    QCOMPARE(v.w->windowTitle(), ventana == kRevision ? QStringLiteral("Datos Solicitud") : QStringLiteral("Solicitud Suministro Web"));
    QVERIFY(VentanaFicha::comprobarFormulario(v.f, v.f->declaracion()).isEmpty());
    // Every declared box is shown by a control; every chain link names existing controls.
    for (const EslabonFicha& e : v.f->declaracion().cadena) {
      QVERIFY2(v.w->findChild<QWidget*>(e.control), qPrintable(e.control));
      QVERIFY2(v.w->findChild<QWidget*>(e.siguiente), qPrintable(e.siguiente));
    }
    // The loop above cannot notice a link that was dropped from the declaration; the fixed count
    // does. Adding or removing a link means changing this number.
    QCOMPARE(v.f->declaracion().cadena.size(), std::size_t(48));
    // The date picker is wider than its box and stands at its place.
    auto* picker = v.w->findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"));
    // The sizes come to 1335 / 15 = 89 and 1095 / 15 = 73 pixels. With both controls at the same
    // position, 16 pixels of the picker stay visible to the right of the box.
    QCOMPARE(picker->width(), 1335 / 15);
    QCOMPARE(v.caja(QStringLiteral("TxtFechaRegistro"))->width(), 1095 / 15);
    QCOMPARE(v.caja(QStringLiteral("TxtFechaRegistro"))->pos(), picker->pos());
    // The first item is one blank, not an empty text. `escritura` depends on the difference: the
    // blank is stored as a blank, an empty box as Null.
    QCOMPARE(v.combo(QStringLiteral("Combo1"))->itemText(0), QStringLiteral(" "));
    QCOMPARE(v.combo(QStringLiteral("Combosino(2)"))->count(), 3);
    QCOMPARE(v.pestana(), 0);
    // The fifth document box must exist in the viewer and must be absent from the review window.
    QCOMPARE(v.w->findChild<QLineEdit*>(QStringLiteral("txtDes5")) != nullptr, ventana == kVisor);
    // Browse mode: boxes locked, the picker only in the viewer enabled, the remarks typed only there.
    QVERIFY(v.caja(QStringLiteral("COD"))->isReadOnly());
    QCOMPARE(picker->isEnabled(), ventana == kVisor);
    QCOMPARE(v.w->findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->isReadOnly(), ventana == kRevision);
    // The combo is locked through its `Locked` property and not by disabling it, because a
    // disabled widget cannot take the focus. Enter has to pass through it in browse mode too, as
    // `intro` checks.
    QVERIFY(v.combo(QStringLiteral("Combosino(2)"))->isEnabled());
    QVERIFY(v.combo(QStringLiteral("Combosino(2)"))->property("Locked").toBool());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void siguienteNumero_data() {
    QTest::addColumn<QList<int>>("numeros");
    QTest::addColumn<QString>("propuesto");
    QTest::newRow("ninguna") << QList<int>{} << QStringLiteral("1");
    QTest::newRow("huecos") << QList<int>{3, 41, 7} << QStringLiteral("42");
  }
  // A new request is offered the highest number of its company plus one, and gaps are not filled:
  // 3, 41 and 7 give 42, not 4. A company without requests starts at 1.
  void siguienteNumero() {
    QFETCH(QList<int>, numeros);
    QFETCH(QString, propuesto);
    BasesSuministro b;
    // The arguments after the connection are company, client and number, in that order.
    for (int n : numeros) solicitudSuministro(*b.ctx.ConexionEmpresa, 1, 5, n);
    // Another company's higher numbers do not count.
    solicitudSuministro(*b.ctx.ConexionEmpresa, 2, 5, 500);
    Ventana v(b, kRevision);
    v.f->Altas();
    asentar();
    QCOMPARE(v.texto(QStringLiteral("TxtUsuario")), propuesto);
    QCOMPARE(v.texto(QStringLiteral("TxtFechaRegistro")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The clock moves while the test runs, so the hour is checked for being filled in and not for
    // an exact value.
    QVERIFY(!v.texto(QStringLiteral("TxtHoraRegistro")).isEmpty());
    // A new request starts both yes-no combos at "No", while the client code starts empty and
    // takes the focus as the first thing to type.
    QCOMPARE(v.texto(QStringLiteral("Combosino(0)")), QStringLiteral("No"));
    QCOMPARE(v.texto(QStringLiteral("Combosino(2)")), QStringLiteral("No"));
    QCOMPARE(v.texto(QStringLiteral("COD")), QString());
    QCOMPARE(QApplication::focusWidget(), v.caja(QStringLiteral("COD")));
    QVERIFY(v.f->enEdicion());
    QVERIFY(v.w->findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"))->isEnabled());
    // Cancel leaves nothing behind.
    v.f->Cancelar();
    // The one extra row is request 500 of company 2.
    QCOMPARE(filas(b), numeros.size() + 1);
  }

  // The test leaves tab 2 in front before saving. An expected tab of 2 therefore means that the
  // check did not change the tab, and 0 means that it brought the first tab forward to show its
  // box.
  void requeridos_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("pestana");
    QTest::newRow("codigo") << "COD" << "" << "Debe introducir un Código" << 2;
    QTest::newRow("numero") << "TxtUsuario" << "" << "Debe introducir un Número" << 2;
    QTest::newRow("fecha") << "TxtFechaRegistro" << "" << "Debe introducir Fecha de Registro" << 0;
    QTest::newRow("hora") << "TxtHoraRegistro" << "" << "Debe introducir Hora de Registro" << 0;
    // A blank is text: the required check passes and the value's own check speaks.
    QTest::newRow("hora en blanco") << "TxtHoraRegistro" << " " << "La hora no es correcta" << 0;
    QTest::newRow("numero en blanco") << "TxtUsuario" << " " << "El número no es correcto" << 2;
  }
  // Spoils one box of an otherwise complete new request and saves. The save must stop with exactly
  // one message, put the focus on the faulty box, stay in edit mode and write nothing.
  void requeridos() {
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QFETCH(int, pestana);
    BasesSuministro b;
    Ventana v(b, kRevision);
    v.f->Altas();
    // `Altas` fills number, date and hour but leaves the code empty, so a code is given first.
    // Without it the rows about other boxes would stop at the missing code; the "codigo" row
    // empties it again on the next line.
    v.poner(QStringLiteral("COD"), QStringLiteral("12"));
    v.poner(caja, texto);
    v.w->findChild<QTabWidget*>()->setCurrentIndex(2);
    // Clears what was recorded so far, so that the list compared below holds just the messages of
    // the save.
    b.dialogos.limpiar();
    v.f->Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{mensaje});
    QCOMPARE(v.pestana(), pestana);
    QCOMPARE(QApplication::focusWidget(), v.caja(caja));
    QVERIFY(v.f->enEdicion());
    QCOMPARE(filas(b), 0);
  }

  // An empty message means the save must succeed, and the last column is then the number under
  // which the row must be found.
  void sondeo_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("numeroGuardado");  // 0: nothing written
    QTest::newRow("el suyo") << "7" << "" << 7;
    // The number is compared and stored by its value, not its text: 007 is the row's own number 7,
    // so it is neither a duplicate nor a change.
    QTest::newRow("el suyo con cero delante") << "007" << "" << 7;
    QTest::newRow("libre") << "8" << "" << 8;
    QTest::newRow("de otra solicitud") << "9" << "Los datos ya existen" << 0;
    // Number 20 is in use, but by company 2. Numbers need to be unique within one company, so
    // request 7 may take it.
    QTest::newRow("otra empresa no cuenta") << "20" << "" << 20;
    QTest::newRow("no es un numero") << "12a" << "El número no es correcto" << 0;
    // This text would turn into a condition matching all rows if it were pasted into a query. It
    // must be refused as a number before that.
    QTest::newRow("sentencia") << "1 or 1=1" << "El número no es correcto" << 0;
  }
  // Edits request 7 and saves it under another number. The save has to tell the row's own number
  // from one held by a different request of the same company, and must change the existing row
  // instead of adding one.
  void sondeo() {
    QFETCH(QString, numero);
    QFETCH(QString, mensaje);
    QFETCH(int, numeroGuardado);
    BasesSuministro b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    solicitudSuministro(e, 1, 3, 7, {{QStringLiteral("PSCalle"), QStringLiteral("Calle Real")}});
    solicitudSuministro(e, 1, 4, 9, {{QStringLiteral("PSCalle"), QStringLiteral("Calle Feria")}});
    solicitudSuministro(e, 2, 3, 20);
    Ventana v(b, kRevision);
    // The rest of the test edits whichever row is shown on opening, so it is first confirmed to be
    // request 7 and not 9.
    QCOMPARE(v.texto(QStringLiteral("TxtUsuario")), QStringLiteral("7"));
    v.f->Editar();
    // Date and hour are required by the save, as `requeridos` shows. They are set here so that the
    // number is the one thing that can be refused.
    v.poner(QStringLiteral("TxtFechaRegistro"), QStringLiteral("01/02/2024"));
    v.poner(QStringLiteral("TxtHoraRegistro"), QStringLiteral("10:30"));
    v.poner(QStringLiteral("TxtUsuario"), numero);
    v.poner(QStringLiteral("TxtCalleSum"), QStringLiteral("Calle Nueva"));
    v.w->findChild<QTabWidget*>()->setCurrentIndex(2);
    b.dialogos.limpiar();
    v.f->Grabar();
    if (mensaje.isEmpty()) {
      QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
      QVERIFY(!v.f->enEdicion());
      QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, numeroGuardado).toString(), QStringLiteral("Calle Nueva"));
      // Client 3 found under the new number, with three rows still in the table, shows that the
      // same row was renumbered and not copied.
      QCOMPARE(valor(b, QStringLiteral("CodigoCliente"), 1, numeroGuardado).toInt(), 3);
      QCOMPARE(filas(b), 3);
      // The controller must follow the row to its new number, or the next edit or delete would
      // look for the old one.
      QCOMPARE(v.f->controlador().actual().valor(QStringLiteral("Numero")).toInt(), numeroGuardado);
    } else {
      QCOMPARE(b.dialogos.mensajes(), QStringList{mensaje});
      QVERIFY(v.f->enEdicion());
      // After a refusal both the edited row and the one that holds the number keep their streets,
      // so neither took the typed values.
      QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, 7).toString(), QStringLiteral("Calle Real"));
      QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, 9).toString(), QStringLiteral("Calle Feria"));
      QCOMPARE(filas(b), 3);
      QCOMPARE(QApplication::focusWidget(), v.caja(QStringLiteral("TxtUsuario")));
      // The refused text is left selected, so typing replaces it at once.
      QCOMPARE(v.caja(QStringLiteral("TxtUsuario"))->selectedText(), numero);
      // The duplicate message brings the first tab forward. The message for text that is not a
      // number leaves the tab alone, as the "numero en blanco" row of `requeridos` expects.
      if (mensaje == QLatin1String("Los datos ya existen")) QCOMPARE(v.pestana(), 0);
    }
  }

  // Follows one request through a refused save, the insert and an edit, reading the table after
  // each. The second half depends on the row written by the first, which gets number 1 because the
  // table starts empty.
  void escritura() {
    BasesSuministro b;
    Ventana v(b, kRevision);
    v.f->Altas();
    asentar();
    v.poner(QStringLiteral("COD"), QStringLiteral("15"));
    v.poner(QStringLiteral("TxtHoraRegistro"), QStringLiteral("09:05"));
    v.poner(QStringLiteral("TxtFechaRegistro"), QStringLiteral("05/03/2024"));
    // Holds both kinds of quote, so the text comes back unchanged only if the save does not break
    // on them.
    v.poner(QStringLiteral("TxtNombreEnvio"), QStringLiteral("O'Brien \"el bueno\""));
    // A power that does not read as a number stops the save.
    v.poner(QStringLiteral("TxtPotencia"), QStringLiteral("1,2,3"));
    b.dialogos.limpiar();
    v.f->Grabar();
    // With two decimal commas the text has no single reading as a number. The save must bring the
    // tab of the power box forward and insert nothing.
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("La Potencia Solicitada no es un número correcto")});
    QCOMPARE(v.pestana(), 2);
    QCOMPARE(filas(b), 0);
    QVERIFY(v.f->enEdicion());
    // Empty boxes: power and phases 0, house numbers, mode and discriminator Null; "No" stays.
    v.poner(QStringLiteral("TxtPotencia"), QString());
    b.dialogos.limpiar();
    v.f->Grabar();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    QCOMPARE(filas(b), 1);
    QCOMPARE(valor(b, QStringLiteral("Empresa"), 1, 1).toInt(), 1);
    QCOMPARE(valor(b, QStringLiteral("CodigoCliente"), 1, 1).toInt(), 15);
    QCOMPARE(valor(b, QStringLiteral("DTPotencia"), 1, 1).toDouble(), 0.0);
    QCOMPARE(valor(b, QStringLiteral("DTFases"), 1, 1).toInt(), 0);
    // `toInt` gives 0 for Null as well, so the comparison above cannot tell them apart; this line
    // does.
    QVERIFY(!valor(b, QStringLiteral("DTFases"), 1, 1).isNull());
    for (const char* nulo : {"PSNumero", "PRNumero", "DTModo", "DTDiscriminacion"})
      QVERIFY2(valor(b, QLatin1String(nulo), 1, 1).isNull(), nulo);
    QCOMPARE(valor(b, QStringLiteral("DTMaximetro"), 1, 1).toString(), QStringLiteral("No"));
    QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, 1).toString(), QString());
    QCOMPARE(valor(b, QStringLiteral("PRNombre"), 1, 1).toString(), QStringLiteral("O'Brien \"el bueno\""));
    // The typed 05/03/2024 is read day first: 5 March, not 3 May.
    QCOMPARE(valor(b, QStringLiteral("Fecha"), 1, 1).toDate(), QDate(2024, 3, 5));
    QCOMPARE(valor(b, QStringLiteral("Hora"), 1, 1).toDateTime().time(), QTime(9, 5));
    // After a good save the focus goes to the button for a new request.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdAltas"));
    // Values given: the blank item of the discriminator is one blank, not Null; the power reads
    // by the Spanish separators.
    v.f->Editar();
    v.poner(QStringLiteral("Combo1"), QStringLiteral(" "));
    v.poner(QStringLiteral("TxtPotencia"), QStringLiteral("1.234,5"));
    v.poner(QStringLiteral("TxtFases"), QStringLiteral("3"));
    v.poner(QStringLiteral("TxtNumeroSum"), QStringLiteral("12"));
    v.poner(QStringLiteral("TxtModo"), QStringLiteral("2"));
    v.poner(QStringLiteral("Combosino(2)"), QStringLiteral("L"));
    v.f->Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QCOMPARE(valor(b, QStringLiteral("DTDiscriminacion"), 1, 1).toString(), QStringLiteral(" "));
    QCOMPARE(valor(b, QStringLiteral("DTPotencia"), 1, 1).toDouble(), 1234.5);
    QCOMPARE(valor(b, QStringLiteral("DTFases"), 1, 1).toInt(), 3);
    QCOMPARE(valor(b, QStringLiteral("PSNumero"), 1, 1).toInt(), 12);
    QCOMPARE(valor(b, QStringLiteral("DTModo"), 1, 1).toString(), QStringLiteral("2"));
    QCOMPARE(valor(b, QStringLiteral("DTMaximetro"), 1, 1).toString(), QStringLiteral("L"));
    // Still one row: the save after `Editar` updated it and did not insert a second.
    QCOMPARE(filas(b), 1);
  }

  // Takes the save through three refusals in turn: the number is already taken, the database
  // rejects the insert, and the row being edited is gone. In each the window must stay in edit
  // mode or keep its data, and request 7 must not receive values typed for another request.
  void filaQueNoSePuedeEscribir() {
    BasesSuministro b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    solicitudSuministro(e, 1, 3, 7, {{QStringLiteral("PSCalle"), QStringLiteral("Calle Real")},
                                     {QStringLiteral("Fecha"), QDate(2024, 1, 2).startOfDay()}, {QStringLiteral("Hora"), hora(9, 0)}});
    Ventana v(b, kRevision);
    // A new row the database refuses (the number is taken behind the window's back) writes nothing
    // into the row on show.
    v.f->Altas();
    v.poner(QStringLiteral("COD"), QStringLiteral("3"));
    v.poner(QStringLiteral("TxtCalleSum"), QStringLiteral("Otra"));
    // `Altas` has just proposed 8, the number after 7. Inserting 8 from outside now makes the
    // proposal out of date before the save.
    solicitudSuministro(e, 1, 9, 8);
    b.dialogos.limpiar();
    QCOMPARE(v.texto(QStringLiteral("TxtUsuario")), QStringLiteral("8"));
    v.f->Grabar();
    // The probe sees it first: nothing written anywhere.
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Los datos ya existen")});
    QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, 7).toString(), QStringLiteral("Calle Real"));
    // A new row the database itself refuses: its message, edit mode, and nothing written anywhere.
    e.ejecutar(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON WEBISolicitudSuministro BEGIN "
                              "SELECT RAISE(ABORT, 'fila rechazada'); END"));
    // No row has number 30, so the duplicate check lets it through and the trigger is what refuses
    // the insert.
    v.poner(QStringLiteral("TxtUsuario"), QStringLiteral("30"));
    b.dialogos.limpiar();
    v.f->Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first().startsWith(QStringLiteral("No se han podido grabar los datos.")));
    QVERIFY(v.f->enEdicion());
    // The two rows are 7 and the 8 inserted from outside; the rejected request left nothing.
    QCOMPARE(filas(b), 2);
    QCOMPARE(valor(b, QStringLiteral("PSCalle"), 1, 7).toString(), QStringLiteral("Calle Real"));
    QCOMPARE(valor(b, QStringLiteral("CodigoCliente"), 1, 7).toInt(), 3);
    e.ejecutar(QStringLiteral("DROP TRIGGER rechazo"));
    // An update of a row another user removed: the message, edit mode and the typed values stay.
    v.f->Cancelar();
    // Request 7 has the lower client code and comes first, so this is the row edited here and
    // deleted below behind the window.
    v.f->Primero();
    v.f->Editar();
    v.poner(QStringLiteral("TxtCalleSum"), QStringLiteral("Cambiada"));
    e.ejecutar(QStringLiteral("DELETE FROM WEBISolicitudSuministro WHERE Numero = 7"));
    b.dialogos.limpiar();
    v.f->Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY2(b.dialogos.mensajes().first().startsWith(QStringLiteral("Este registro ya no existe")) &&
                 b.dialogos.mensajes().first().contains(QStringLiteral("No se ha grabado nada")),
             qPrintable(b.dialogos.mensajes().first()));
    QVERIFY(v.f->enEdicion());
    QCOMPARE(v.texto(QStringLiteral("TxtCalleSum")), QStringLiteral("Cambiada"));
    // Request 8 is the one left: the save did not put the deleted row back.
    QCOMPARE(filas(b), 1);
  }

  // After a delete the following row is shown: removing 2 of 1, 2, 3 shows 3, and removing 1 shows
  // 2. With no following row the previous one is shown, so removing 3 shows 2. `posicion` counts
  // from 1.
  void borrar_data() {
    QTest::addColumn<QList<int>>("numeros");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("mostrado");  // empty: the boxes cleared
    QTest::newRow("la unica") << QList<int>{1} << 1 << "";
    QTest::newRow("la ultima") << QList<int>{1, 2, 3} << 3 << "2";
    QTest::newRow("una del medio") << QList<int>{1, 2, 3} << 2 << "3";
    QTest::newRow("la primera") << QList<int>{1, 2, 3} << 1 << "2";
  }
  // Deletes the row at the given position and checks which one is shown next, that the question
  // was asked once, and that no other row was lost.
  void borrar() {
    QFETCH(QList<int>, numeros);
    QFETCH(int, posicion);
    QFETCH(QString, mostrado);
    BasesSuministro b;
    for (int n : numeros) solicitudSuministro(*b.ctx.ConexionEmpresa, 1, 3, n);
    // This row shares client and number with request 2 of company 1. A delete that left out the
    // company would take both, and the count below would be one short.
    solicitudSuministro(*b.ctx.ConexionEmpresa, 2, 3, 2);
    Ventana v(b, kRevision);
    // The row is reached as the clerk reaches it, so the one deleted is the one shown.
    v.f->Primero();
    for (int i = 1; i < posicion; ++i) v.f->Siguiente();
    QCOMPARE(v.f->controlador().posicion(), posicion);
    // The answer must be queued before `Borrar` runs, since the question is asked inside that
    // call.
    b.dialogos.responder({true});
    v.f->Borrar();
    QCOMPARE(b.dialogos.preguntas(), QStringList{QStringLiteral("¿Desea eliminar el registro seleccionado?")});
    // One row was deleted and company 2 adds one, so the total equals the number of rows listed.
    QCOMPARE(filas(b), numeros.size());
    QCOMPARE(v.texto(QStringLiteral("TxtUsuario")), mostrado);
    if (mostrado.isEmpty()) {
      // With no rows left the boxes are cleared, yet the maximeter combo goes to "No" and not to
      // empty.
      QCOMPARE(v.texto(QStringLiteral("Combosino(2)")), QStringLiteral("No"));
      // Delete on an empty set asks nothing.
      b.dialogos.limpiar();
      v.f->Borrar();
      QVERIFY(b.dialogos.preguntas().isEmpty());
    }
    QVERIFY(!v.f->enEdicion());
  }

  // Each row stores a value in one column and names the box and text that must show it. The loop
  // runs the common cases in both windows, and the rows after it cover the boxes that differ
  // between them.
  void mostrar_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("esperado");
    for (const QString& w : {kRevision, kVisor}) {
      const QByteArray p = (w == kRevision ? "revision " : "visor ");
      // A power of 0 and a Null power both show as an empty box; other values get two decimals and
      // the point for thousands.
      QTest::newRow(p + "potencia 0") << w << "DTPotencia" << QVariant(0.0) << "TxtPotencia" << "";
      QTest::newRow(p + "potencia nula") << w << "DTPotencia" << QVariant() << "TxtPotencia" << "";
      QTest::newRow(p + "potencia 1234.5") << w << "DTPotencia" << QVariant(1234.5) << "TxtPotencia" << "1.234,50";
      QTest::newRow(p + "potencia 0.5") << w << "DTPotencia" << QVariant(0.5) << "TxtPotencia" << "0,50";
      QTest::newRow(p + "fecha con hora") << w << "Fecha" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 30)))
                                          << "TxtFechaRegistro" << "05/03/2024";
      QTest::newRow(p + "hora") << w << "Hora" << QVariant(hora(9, 5, 41)) << "TxtHoraRegistro" << "09:05";
      QTest::newRow(p + "maximetro nulo") << w << "DTMaximetro" << QVariant() << "Combosino(2)" << "No";
      // An empty text stays empty, unlike the Null of the row above, which shows as "No".
      QTest::newRow(p + "maximetro vacio") << w << "DTMaximetro" << QVariant(QStringLiteral("")) << "Combosino(2)" << "";
      QTest::newRow(p + "maximetro L") << w << "DTMaximetro" << QVariant("L") << "Combosino(2)" << "L";
      // A value missing from the combo's list must still be shown as stored.
      QTest::newRow(p + "fuera de la lista") << w << "DTDiscriminacion" << QVariant("9") << "Combo1" << "9";
      QTest::newRow(p + "dni del peticionario") << w << "PTDNICIF" << QVariant("X123") << "TxtDNIPeti" << "X123";
      QTest::newRow(p + "propietario") << w << "PRNombre" << QVariant("DUEÑO") << "TxtNombreEnvio" << "DUEÑO";
    }
    // The class is a combo in the review window and a plain text box in the viewer, so the two
    // rows name different controls.
    QTest::newRow("revision clase fuera de la lista") << kRevision << "CPClase" << QVariant("Otra cosa") << "CbClase" << "Otra cosa";
    QTest::newRow("visor clase") << kVisor << "CPClase" << QVariant("Otra cosa") << "TxtClase" << "Otra cosa";
    QTest::newRow("visor suelo") << kVisor << "PSTipoSuelo" << QVariant("Rústico") << "TxtSuelo" << "Rústico";
    QTest::newRow("visor reactiva nula") << kVisor << "DTReactiva" << QVariant() << "Combosino(0)" << "No";
    QTest::newRow("visor reactiva") << kVisor << "DTReactiva" << QVariant("S") << "Combosino(0)" << "S";
    QTest::newRow("visor descripcion 5") << kVisor << "Descripcion5" << QVariant("Licencia") << "txtDes5" << "Licencia";
  }
  // Stores two requests in the table of the chosen window, the web inbox or the company table, and
  // checks the display of the first. The company table also needs the `Empresa` column.
  void mostrar() {
    QFETCH(QString, ventana);
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, caja);
    QFETCH(QString, esperado);
    BasesSuministro b;
    const bool web = ventana == kVisor;
    // The first row holds the value; the second holds other values in every column shown.
    QVariantMap otra{{QStringLiteral("CodigoCliente"), 9}, {QStringLiteral("Numero"), 2},
                     {QStringLiteral("DTPotencia"), 7.0}, {QStringLiteral("Fecha"), QDate(2023, 1, 1).startOfDay()},
                     {QStringLiteral("Hora"), hora(23, 59)}, {QStringLiteral("DTMaximetro"), QStringLiteral("Si")},
                     {QStringLiteral("DTDiscriminacion"), QStringLiteral("1")}, {QStringLiteral("PTDNICIF"), QStringLiteral("Y")},
                     {QStringLiteral("PRNombre"), QStringLiteral("OTRO")}, {QStringLiteral("CPClase"), QStringLiteral("Obra")},
                     {QStringLiteral("PSTipoSuelo"), QStringLiteral("Urbanizable")}};
    if (web) {
      otra.insert(QStringLiteral("DTReactiva"), QStringLiteral("Si"));
      otra.insert(QStringLiteral("Descripcion5"), QStringLiteral("otra"));
    }
    QVariantMap primera{{QStringLiteral("CodigoCliente"), 1}, {QStringLiteral("Numero"), 1}, {columna, valor}};
    if (web) {
      fila(*b.ctx.ConexionWeb, nombres::SolicitudSuministro, primera);
      fila(*b.ctx.ConexionWeb, nombres::SolicitudSuministro, otra);
    } else {
      primera.insert(QStringLiteral("Empresa"), 1);
      otra.insert(QStringLiteral("Empresa"), 1);
      fila(*b.ctx.ConexionEmpresa, nombres::WEBISolicitudSuministro, primera);
      fila(*b.ctx.ConexionEmpresa, nombres::WEBISolicitudSuministro, otra);
    }
    Ventana v(b, ventana);
    // Going to the last row and back makes the display replace the second row's values. A display
    // that skipped Null or 0 would leave the old text in the box, which opening on the first row
    // alone would not show.
    v.f->Ultimo();
    v.f->Primero();
    QCOMPARE(v.texto(caja), esperado);
    // The date picker has to follow the date box, or the two would disagree.
    if (columna == QLatin1String("Fecha"))
      QCOMPARE(v.w->findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"))->date(), QDate(2024, 3, 5));
    // The review window leaves the reactive combo empty when it shows a row, though `Altas` sets
    // it to "No".
    if (!web) QCOMPARE(v.texto(QStringLiteral("Combosino(0)")), QString());
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    // Leaving the date, hour and power boxes keeps what the display wrote.
    for (const char* n : {"TxtFechaRegistro", "TxtHoraRegistro", "TxtPotencia"}) {
      const QString antes = v.texto(QLatin1String(n));
      // A widget on a hidden tab cannot take the focus, so its tab is brought forward first.
      // Moving on to `COD` afterwards triggers what the box does on being left, which must read
      // 1.234,50 back without altering it.
      MostrarPestanaDe(v.caja(QLatin1String(n)));
      v.caja(QLatin1String(n))->setFocus();
      asentar();
      v.caja(QStringLiteral("COD"))->setFocus();
      asentar();
      QCOMPARE(v.texto(QLatin1String(n)), antes);
    }
  }

  // The rebuilt table lacks many of the viewer's columns. The viewer must still open, report them
  // in a single message and show the columns that are there.
  void columnaQueFalta() {
    BasesSuministro b;
    // An inbox without the reactive and fifth-document columns: their boxes empty, one message.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("DROP TABLE SolicitudSuministro"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("CREATE TABLE SolicitudSuministro (CodigoCliente INTEGER, Numero INTEGER, "
                                                "Fecha TEXT, Hora TEXT, DTPotencia REAL)"));
    fila(*b.ctx.ConexionWeb, nombres::SolicitudSuministro,
         {{QStringLiteral("CodigoCliente"), 1}, {QStringLiteral("Numero"), 4}, {QStringLiteral("DTPotencia"), 2.5}});
    Ventana v(b, kVisor);
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first().contains(QStringLiteral("DTReactiva")));
    QCOMPARE(v.texto(QStringLiteral("TxtUsuario")), QStringLiteral("4"));
    QCOMPARE(v.texto(QStringLiteral("TxtPotencia")), QStringLiteral("2,50"));
    QCOMPARE(v.texto(QStringLiteral("Combosino(0)")), QString());
  }

  // `pestana` is the tab that must be in front after Enter, so the chain has to bring up the tab
  // of the box it reaches. `seleccionado` is compared just when that box is a line edit with text;
  // for combos and empty boxes it has no effect.
  void intro_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<int>("pestana");
    QTest::addColumn<bool>("seleccionado");
    for (const QString& w : {kRevision, kVisor}) {
      const QByteArray p = (w == kRevision ? "revision " : "visor ");
      const bool web = w == kVisor;
      // The one row where the flag differs: the review window selects the number on arrival and
      // the viewer does not.
      QTest::newRow(p + "COD") << w << "COD" << "TxtUsuario" << 0 << !web;
      QTest::newRow(p + "numero") << w << "TxtUsuario" << "TxtCalleSum" << 0 << false;
      QTest::newRow(p + "destino") << w << "TxtDestino" << (web ? "TxtSuelo" : "CbSuelo") << 0 << false;
      QTest::newRow(p + "suelo") << w << (web ? "TxtSuelo" : "CbSuelo") << "TxtFechaRegistro" << 0 << true;
      QTest::newRow(p + "fecha") << w << "TxtFechaRegistro" << "TxtHoraRegistro" << 0 << true;
      QTest::newRow(p + "hora") << w << "TxtHoraRegistro" << (web ? "TxtClase" : "CbClase") << 0 << false;
      QTest::newRow(p + "clase") << w << (web ? "TxtClase" : "CbClase") << "TxtDesClase" << 0 << false;
      QTest::newRow(p + "orden 26") << w << "TxtEmailEnvio" << "TxtNombreHabitual" << 1 << false;
      QTest::newRow(p + "orden 39") << w << "TxtDes4" << "TxtTarifa" << 2 << false;
      QTest::newRow(p + "potencia") << w << "TxtPotencia" << "TxtTipoTension" << 2 << false;
      QTest::newRow(p + "fases") << w << "TxtFases" << "Combo1" << 2 << false;
      QTest::newRow(p + "maximetro") << w << "Combosino(2)" << "TxtModo" << 2 << false;
      QTest::newRow(p + "modo") << w << "TxtModo" << "Combosino(0)" << 2 << false;
      QTest::newRow(p + "reactiva") << w << "Combosino(0)" << "TxtPropiedad" << 2 << false;
      QTest::newRow(p + "propiedad") << w << "TxtPropiedad" << "TxtObs" << 2 << false;
    }
  }
  // Puts the focus on one control, presses Enter and checks where the focus lands, with what tab
  // and selection. The stored row fills code, number, date and hour, so those boxes have text that
  // can be selected.
  void intro() {
    QFETCH(QString, ventana);
    QFETCH(QString, desde);
    QFETCH(QString, hacia);
    QFETCH(int, pestana);
    QFETCH(bool, seleccionado);
    BasesSuministro b;
    const QVariantMap r{{QStringLiteral("CodigoCliente"), 3}, {QStringLiteral("Numero"), 5},
                        {QStringLiteral("Fecha"), QDate(2024, 1, 2).startOfDay()}, {QStringLiteral("Hora"), hora(9, 30)}};
    if (ventana == kVisor) fila(*b.ctx.ConexionWeb, nombres::SolicitudSuministro, r);
    else solicitudSuministro(*b.ctx.ConexionEmpresa, 1, 3, 5, r);
    Ventana v(b, ventana);
    // Browse mode: Enter moves along locked boxes as well.
    QWidget* inicio = v.w->findChild<QWidget*>(desde);
    MostrarPestanaDe(inicio);
    inicio->setFocus();
    asentar();
    QTest::keyClick(inicio, Qt::Key_Return);
    asentar();
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco);
    QCOMPARE(foco->objectName(), hacia);
    QCOMPARE(v.pestana(), pestana);
    if (auto* l = qobject_cast<QLineEdit*>(foco); l && !l->text().isEmpty()) QCOMPARE(l->hasSelectedText(), seleccionado);
    QVERIFY(b.dialogos.mensajes().isEmpty());
    // Enter has to move on without being typed, so the box that was left must hold no line break.
    QCOMPARE(v.texto(desde).contains(QLatin1Char('\n')), false);
  }

  // Each row sends keys to one control and gives the text that must remain. `edicion` chooses
  // between a new request and browse mode, where locked controls must ignore the keys.
  void teclas_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<bool>("edicion");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("codigo solo cifras") << kRevision << true << "COD" << "1a 2-" << "12";
    QTest::newRow("numero de suministro") << kRevision << true << "TxtNumeroSum" << "4b" << "4";
    QTest::newRow("fases cifras") << kRevision << true << "TxtFases" << "x2" << "2";
    QTest::newRow("modo cifras") << kRevision << true << "TxtModo" << "m1" << "1";
    // The number box lets letters in while typing; the save refuses them later, as the "12a" row
    // of `sondeo` shows.
    QTest::newRow("numero libre") << kRevision << true << "TxtUsuario" << "12a" << "12a";
    // The point is turned into the decimal comma and the letter is dropped.
    QTest::newRow("potencia punto") << kRevision << true << "TxtPotencia" << "3.45a" << "3,45";
    QTest::newRow("hora") << kRevision << true << "TxtHoraRegistro" << "9:3x" << "9:3";
    QTest::newRow("fecha") << kRevision << true << "TxtFechaRegistro" << "1/2a" << "1/2";
    // One letter picks the whole item: "l" gives L and "s" gives Si. The reactive combo does not
    // react to "l", so it stays at "No" below.
    QTest::newRow("maximetro l") << kRevision << true << "Combosino(2)" << "l" << "L";
    QTest::newRow("maximetro s") << kRevision << true << "Combosino(2)" << "s" << "Si";
    QTest::newRow("maximetro bloqueado") << kRevision << false << "Combosino(2)" << "l" << "No";
    QTest::newRow("reactiva l nada") << kRevision << true << "Combosino(0)" << "l" << "No";
    QTest::newRow("reactiva s") << kRevision << true << "Combosino(0)" << "S" << "Si";
    QTest::newRow("reactiva bloqueada") << kRevision << false << "Combosino(0)" << "s" << "No";
    QTest::newRow("clase bloqueada") << kRevision << false << "CbClase" << "zz" << "";
    QTest::newRow("clase libre") << kRevision << true << "CbClase" << "Obra" << "Obra";
    QTest::newRow("visor maximetro") << kVisor << false << "Combosino(2)" << "l" << "No";
    QTest::newRow("visor codigo") << kVisor << false << "COD" << "9" << "";
    // The remarks accept typing in the viewer although the window is not in edit mode, as their
    // read-only state in `formularios` also shows.
    QTest::newRow("visor observaciones") << kVisor << false << "TxtObs" << "hola" << "hola";
  }
  void teclas() {
    QFETCH(QString, ventana);
    QFETCH(bool, edicion);
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, esperado);
    BasesSuministro b;
    Ventana v(b, ventana);
    if (edicion) v.f->Altas();
    // Each box starts from a known text: empty, or "No" in the yes-no combos.
    v.poner(caja, caja.startsWith(QLatin1String("Combosino")) ? QStringLiteral("No") : QString());
    QWidget* w = v.w->findChild<QWidget*>(caja);
    MostrarPestanaDe(w);
    w->setFocus();
    asentar();
    QTest::keyClicks(w, tecleado);
    asentar();
    QCOMPARE(v.texto(caja), esperado);
  }

  // On leaving the box the power is rewritten with two decimals: 1234,5 becomes 1.234,50 and 3,450
  // becomes 3,45. Text that is not a number stays as typed and raises no message here; the save
  // reports it.
  void potenciaAlSalir_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("entero") << "15" << "15,00";
    QTest::newRow("medio") << "0,5" << "0,50";
    QTest::newRow("miles") << "1234,5" << "1.234,50";
    QTest::newRow("tres decimales") << "3,450" << "3,45";
    QTest::newRow("no es numero") << "1,2,3" << "1,2,3";
  }
  void potenciaAlSalir() {
    QFETCH(QString, tecleado);
    QFETCH(QString, esperado);
    BasesSuministro b;
    Ventana v(b, kRevision);
    v.f->Altas();
    QLineEdit* p = v.caja(QStringLiteral("TxtPotencia"));
    MostrarPestanaDe(p);
    p->setFocus();
    asentar();
    // The power is typed key by key, so it passes the box's own key handling before the focus
    // change has it reformatted.
    QTest::keyClicks(p, tecleado);
    v.caja(QStringLiteral("TxtTarifa"))->setFocus();
    asentar();
    QCOMPARE(p->text(), esperado);
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Prints the request on show to a PDF and reads its text. Request 8 differs in number and the
  // last row differs just in company, so the sheet must select by both to leave the other names
  // out.
  void ficha() {
    BasesSuministro b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    solicitudSuministro(e, 1, 3, 7, {{QStringLiteral("PRNombre"), QStringLiteral("DUEÑA UNO")},
                                     {QStringLiteral("DTPotencia"), 5.75}});
    solicitudSuministro(e, 1, 4, 8, {{QStringLiteral("PRNombre"), QStringLiteral("DUEÑO OCHO")}});
    solicitudSuministro(e, 2, 3, 7, {{QStringLiteral("PRNombre"), QStringLiteral("EMPRESA DOS")}});
    informes::forzarDestino(informes::Destino::Pdf, b.dir.path());
    Ventana v(b, kRevision);
    v.w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir"))->click();
    // The destination is put back before the checks, because a failed check leaves the test at
    // once and later tests would go on printing to the PDF folder.
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    const QString texto = pdfATexto(b.dir.filePath(QStringLiteral("FichaSolicitudWebI.pdf")));
    QVERIFY2(texto.contains(QStringLiteral("DUEÑA UNO")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Eléctrica O'Brien, S.L.")));
    QVERIFY(!texto.contains(QStringLiteral("DUEÑO OCHO")));
    QVERIFY(!texto.contains(QStringLiteral("EMPRESA DOS")));
    // Nothing is left behind in the company database.
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
    // Two tables are expected in the company database after printing; a work table left by the
    // report would raise the count.
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 2);
  }

  // Printing with no request on show must do nothing: no file and no message.
  void fichaSinFilas() {
    BasesSuministro b;
    informes::forzarDestino(informes::Destino::Pdf, b.dir.path());
    Ventana v(b, kRevision);
    v.w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir"))->click();
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY(!QFile::exists(b.dir.filePath(QStringLiteral("FichaSolicitudWebI.pdf"))));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // The requests go in as 1, 2, 3 and must come out as 3, 2, 1. Client 2 comes before client 8,
  // and within client 2 the request of April comes before that of May.
  void visorTodasLasEmpresas() {
    BasesSuministro b;
    Conexion& w = *b.ctx.ConexionWeb;
    fila(w, nombres::SolicitudSuministro, {{QStringLiteral("CodigoCliente"), 8}, {QStringLiteral("Numero"), 1}});
    fila(w, nombres::SolicitudSuministro, {{QStringLiteral("CodigoCliente"), 2}, {QStringLiteral("Numero"), 2},
                                           {QStringLiteral("Fecha"), QDate(2024, 5, 1).startOfDay()}});
    fila(w, nombres::SolicitudSuministro, {{QStringLiteral("CodigoCliente"), 2}, {QStringLiteral("Numero"), 3},
                                           {QStringLiteral("Fecha"), QDate(2024, 4, 1).startOfDay()}});
    Ventana v(b, kVisor);
    QStringList numeros{v.texto(QStringLiteral("TxtUsuario"))};
    for (int i = 0; i < 2; ++i) {
      v.f->Siguiente();
      numeros << v.texto(QStringLiteral("TxtUsuario"));
    }
    QCOMPARE(numeros, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    // The third request is the last, so one more step must give the message.
    v.f->Siguiente();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("No hay mas Registros")});
  }

  // Another session holds the web table while the viewer opens, so its read runs out of time. The
  // viewer must still be built, with empty boxes, one message and the failure recorded. This needs
  // MariaDB's table locks and session time-outs.
  void visorConTiempoAgotado() {
    REQUIERE_MARIADB();
    BasesSuministro b(true);
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(nombres::SolicitudSuministro)));
    // Both limits go on the viewer's own session and are in seconds, so the blocked read gives up
    // quickly instead of waiting for the server's defaults.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    // Cleared first, so that finding it set below can be put down to this opening.
    b.ctx.FalloCarga = false;
    // Built directly and not through `Ventana`, so the lock can be released as soon as the
    // constructor's read has failed and before anything is checked.
    std::unique_ptr<QWidget> w(registroSuministro().crear(kVisor, b.ctx));
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QCOMPARE(b.dialogos.registro.first().titulo, QStringLiteral("BRASQUEL SYSTEM, S.L."));
    QVERIFY(b.ctx.FalloCarga);
    // The failure is recorded twice: in the shared context and as a property on the window itself.
    QVERIFY(w->property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("COD"))->text(), QString());
  }

  // Repeats display, numbering and Null writing on MariaDB, since the other tests of this window
  // use SQLite. The new request follows 7, so it is read back as number 8.
  void revisionEnMariaDB() {
    REQUIERE_MARIADB();
    BasesSuministro b(true);
    solicitudSuministro(*b.ctx.ConexionEmpresa, 1, 3, 7, {{QStringLiteral("DTPotencia"), 1234.5}});
    Ventana v(b, kRevision);
    QCOMPARE(v.texto(QStringLiteral("TxtPotencia")), QStringLiteral("1.234,50"));
    v.f->Altas();
    v.poner(QStringLiteral("COD"), QStringLiteral("4"));
    v.f->Grabar();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    QCOMPARE(valor(b, QStringLiteral("CodigoCliente"), 1, 8).toInt(), 4);
    QVERIFY(valor(b, QStringLiteral("PSNumero"), 1, 8).isNull());
  }
};

// The test class has `Q_OBJECT` and is declared in a .cpp, so the generated .moc must be included
// here after it; without it the class's meta-object code would be missing at link time.
PRUEBA_MAIN(PruebaSuministro)
#include "prueba_suministro.moc"
