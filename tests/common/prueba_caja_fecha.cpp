// Date boxes: the day-first reader, the key rule, the check on leaving, Enter and the picker.
#include "aplicacion_prueba.h"
#include "common/ui/caja_fecha.h"
#include "dialogos_guion.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Three boxes as a window states them: Enter to the next box, Enter checks in place (its check
// does not write the picker, its message in lower case), Enter to a button.
struct Ventana : QWidget {
  explicit Ventana(Dialogos& d) {
    for (const char* n : {"Txt1", "Txt2", "Txt3"}) {
      auto* p = new QDateEdit(this);
      p->setObjectName(QStringLiteral("Picker") + QLatin1String(n).mid(3));
      p->setGeometry(10, 10 + 30 * int(cajas.size()), 89, 22);
      auto* c = new QLineEdit(this);
      c->setObjectName(QLatin1String(n));
      c->setGeometry(10, 10 + 30 * int(cajas.size()), 73, 22);
      cajas << c;
      pickers << p;
    }
    boton = new QPushButton(QStringLiteral("Ok"), this);
    boton->setObjectName(QStringLiteral("CmdOk"));
    boton->setGeometry(10, 100, 60, 24);
    AplicarCajasFecha(this, d,
                      {{QStringLiteral("Txt1"), QStringLiteral("Picker1"), CajaFecha::Intro::SiguienteCaja,
                        QStringLiteral("Txt2")},
                       {QStringLiteral("Txt2"), QStringLiteral("Picker2"), CajaFecha::Intro::Comprobar, {}, false,
                        QStringLiteral("La fecha no es correcta")},
                       {QStringLiteral("Txt3"), QStringLiteral("Picker3"), CajaFecha::Intro::Boton,
                        QStringLiteral("CmdOk")}});
    resize(200, 140);
  }
  QList<QLineEdit*> cajas;
  QList<QDateEdit*> pickers;
  QPushButton* boton;
};
}  // namespace

class PruebaCajaFecha : public QObject {
  Q_OBJECT
 private slots:
  // The program speaks Spanish whatever the machine's settings.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

  void leerFecha_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("d/m/aaaa") << "1/2/2024" << QDate(2024, 2, 1);
    QTest::newRow("dd/mm/aaaa") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("blancos alrededor") << " 5/3/2024 " << QDate(2024, 3, 5);
    QTest::newRow("año de dos cifras") << "05/03/24" << QDate(2024, 3, 5);
    QTest::newRow("año 99") << "05/03/99" << QDate(1999, 3, 5);
    QTest::newRow("sin año") << "5/3" << QDate(2026, 3, 5);
    QTest::newRow("31 de febrero") << "31/02/2024" << QDate();
    QTest::newRow("29 de febrero no bisiesto") << "29/02/2023" << QDate();
    QTest::newRow("mes 13") << "12/13/2024" << QDate();
    QTest::newRow("ISO") << "2024-02-01" << QDate();
    QTest::newRow("vacío") << "" << QDate();
    QTest::newRow("blancos") << "   " << QDate();
    QTest::newRow("letras") << "1/feb/2024" << QDate();
    QTest::newRow("año de tres cifras") << "1/2/202" << QDate();
  }
  void leerFecha() {
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    QCOMPARE(LeerFecha(texto, QDate(2026, 12, 13)), fecha);
  }

  // Only digits, "/" and Backspace reach the box, ten characters at most.
  void teclas_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cifras y barras") << "1/2/2024" << "1/2/2024";
    QTest::newRow("letras, blancos, guiones y puntos") << "1a/ 2-.b/2024" << "1/2/2024";
    QTest::newRow("undécimo carácter") << "01/02/20245" << "01/02/2024";
  }
  void teclas() {
    QFETCH(QString, tecleado);
    QFETCH(QString, texto);
    DialogosGuion d;
    Ventana v(d);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.cajas[0]->setFocus();
    QTest::keyClicks(v.cajas[0], tecleado);
    QCOMPARE(v.cajas[0]->text(), texto);
    QTest::keyClick(v.cajas[0], Qt::Key_Backspace);
    QCOMPARE(v.cajas[0]->text(), texto.chopped(1));
    QVERIFY(d.mensajes().isEmpty());
  }

  // Leaving a box: a date is rewritten and (for boxes that do) set in the picker; a wrong date is
  // answered by the box's message, kept as typed, selected and focused; an empty box passes.
  void alSalir_data() {
    QTest::addColumn<int>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QDate>("picker");
    const QDate hoy = QDate::currentDate();
    QTest::newRow("fecha corta") << 0 << "1/2/2024" << "01/02/2024" << "" << QDate(2024, 2, 1);
    QTest::newRow("fecha en caja que no escribe el picker") << 1 << "1/2/2024" << "01/02/2024" << "" << hoy;
    QTest::newRow("31/02") << 0 << "31/02/2024" << "31/02/2024" << "La Fecha no es correcta" << hoy;
    QTest::newRow("31/02, mensaje propio") << 1 << "31/02/2024" << "31/02/2024" << "La fecha no es correcta" << hoy;
    QTest::newRow("vacía") << 0 << "" << "" << "" << hoy;
    QTest::newRow("pegada con letras") << 2 << "1-2-2024" << "1-2-2024" << "La Fecha no es correcta" << hoy;
  }
  void alSalir() {
    QFETCH(int, caja);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    QFETCH(QDate, picker);
    DialogosGuion d;
    Ventana v(d);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QLineEdit* c = v.cajas[caja];
    c->setFocus();
    c->setText(texto);
    v.boton->setFocus();
    QTRY_COMPARE(c->text(), queda);
    QCoreApplication::processEvents();
    QCOMPARE(d.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(v.pickers[caja]->date(), picker);
    if (!mensaje.isEmpty()) {
      QCOMPARE(QApplication::focusWidget(), c);
      QCOMPARE(c->selectedText(), texto);
    } else {
      QCOMPARE(QApplication::focusWidget(), v.boton);
    }
  }

  // Enter: to the next box (selected), checked in place, to the button.
  void intro() {
    DialogosGuion d;
    Ventana v(d);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.cajas[1]->setText(QStringLiteral("7/7/2024"));
    v.cajas[0]->setFocus();
    QTest::keyClicks(v.cajas[0], QStringLiteral("1/2/2024"));
    QTest::keyClick(v.cajas[0], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), v.cajas[1]);
    QCOMPARE(v.cajas[1]->selectedText(), QStringLiteral("7/7/2024"));
    QTRY_COMPARE(v.cajas[0]->text(), QStringLiteral("01/02/2024"));

    // In place: a date is rewritten at once and the focus stays; an empty box does nothing.
    QTest::keyClick(v.cajas[1], Qt::Key_Return);
    QCOMPARE(v.cajas[1]->text(), QStringLiteral("07/07/2024"));
    QCOMPARE(QApplication::focusWidget(), v.cajas[1]);
    v.cajas[1]->clear();
    QTest::keyClick(v.cajas[1], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), v.cajas[1]);
    QVERIFY(d.mensajes().isEmpty());
    QTest::keyClicks(v.cajas[1], QStringLiteral("31/02/2024"));
    QTest::keyClick(v.cajas[1], Qt::Key_Return);
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("La fecha no es correcta")});
    QCOMPARE(QApplication::focusWidget(), v.cajas[1]);
    QCOMPARE(v.cajas[1]->selectedText(), QStringLiteral("31/02/2024"));
    d.limpiar();
    v.cajas[1]->clear();

    // A wrong date and Enter towards the next box: the check brings the focus back.
    v.cajas[0]->setFocus();
    v.cajas[0]->setText(QStringLiteral("32/1/2024"));
    QTest::keyClick(v.cajas[0], Qt::Key_Return);
    QTRY_COMPARE(d.mensajes(), QStringList{QStringLiteral("La Fecha no es correcta")});
    QCOMPARE(QApplication::focusWidget(), v.cajas[0]);
    QCOMPARE(v.cajas[0]->selectedText(), QStringLiteral("32/1/2024"));
    // Left wrong, it would be checked again before the next key acts anywhere.
    v.cajas[0]->clear();
    d.limpiar();

    v.cajas[2]->setFocus();
    QTest::keyClick(v.cajas[2], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), v.boton);
  }

  // A box that takes any key and has no length limit: letters stay until the box is left, when
  // the text is refused; a long date text with blanks around it is typed whole and read.
  void sinFiltroNiLimite() {
    DialogosGuion d;
    QWidget v;
    auto* caja = new QLineEdit(&v);
    caja->setObjectName(QStringLiteral("TxtFecha"));
    auto* otra = new QLineEdit(&v);
    otra->move(0, 40);
    CajaFecha def{QStringLiteral("TxtFecha"), {}};
    def.soloFecha = false;
    def.longitud = 0;
    AplicarCajasFecha(&v, d, {def});
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    caja->setFocus();
    QTest::keyClicks(caja, QStringLiteral("ayer, 1/2"));
    QCOMPARE(caja->text(), QStringLiteral("ayer, 1/2"));
    QTest::keyClick(caja, Qt::Key_Tab);
    QTRY_COMPARE(d.mensajes(), QStringList{QStringLiteral("La Fecha no es correcta")});
    QCOMPARE(QApplication::focusWidget(), caja);
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("   01/02/2024   "));
    QCOMPARE(caja->text().size(), 16);
    otra->setFocus();
    QTRY_COMPARE(caja->text(), QStringLiteral("01/02/2024"));
    QCOMPARE(d.mensajes().size(), 1);
  }

  // F4 and Alt+Down open a box's calendar on its picker's day, as a Windows date picker does; the
  // keyboard is then the calendar's: Escape closes it leaving the box and the picker as they were
  // (also after the arrows passed over other days), Return takes the day reached. The focus is back
  // in the box, and nothing is reported.
  void calendarioConTeclas_data() {
    QTest::addColumn<QKeySequence>("abrir");
    QTest::addColumn<QKeySequence>("luego");
    QTest::addColumn<QString>("texto");
    QTest::newRow("F4, Escape") << QKeySequence(Qt::Key_F4) << QKeySequence(Qt::Key_Escape) << "10/04/2024";
    QTest::newRow("Alt+Abajo, Escape") << QKeySequence(Qt::ALT | Qt::Key_Down) << QKeySequence(Qt::Key_Escape)
                                       << "10/04/2024";
    QTest::newRow("F4, flechas, Escape") << QKeySequence(Qt::Key_F4)
                                         << QKeySequence(Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape) << "10/04/2024";
    QTest::newRow("F4, flechas, Intro") << QKeySequence(Qt::Key_F4)
                                        << QKeySequence(Qt::Key_Right, Qt::Key_Down, Qt::Key_Return) << "18/04/2024";
    QTest::newRow("Alt+Abajo, flecha, Intro")
        << QKeySequence(Qt::ALT | Qt::Key_Down) << QKeySequence(Qt::Key_Left, Qt::Key_Return) << "09/04/2024";
    QTest::newRow("Alt+Abajo, Intro") << QKeySequence(Qt::ALT | Qt::Key_Down) << QKeySequence(Qt::Key_Enter)
                                      << "10/04/2024";
  }
  void calendarioConTeclas() {
    QFETCH(QKeySequence, abrir);
    QFETCH(QKeySequence, luego);
    QFETCH(QString, texto);
    DialogosGuion d;
    Ventana v(d);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QLineEdit* caja = v.cajas[0];
    QDateEdit* picker = v.pickers[0];
    QWidget* calendario = picker->calendarWidget()->window();
    caja->setText(QStringLiteral("10/04/2024"));
    picker->setDate(QDate(2024, 4, 10));
    caja->setFocus();
    // Keys go where the keyboard is: the focused control, or the open calendar.
    const auto pulsar = [](QKeyCombination k) {
      QTest::keyClick(static_cast<QWidget*>(nullptr), k.key(), k.keyboardModifiers());
    };
    pulsar(abrir[0]);
    QTRY_VERIFY(calendario->isVisible());
    QCOMPARE(picker->calendarWidget()->selectedDate(), QDate(2024, 4, 10));
    for (int i = 0; i < luego.count(); ++i) pulsar(luego[i]);
    QTRY_VERIFY(calendario->isHidden());
    QTRY_COMPARE(caja->text(), texto);
    QTest::qWait(20);
    QCOMPARE(caja->text(), texto);
    QCOMPARE(picker->date(), LeerFecha(texto));
    QCOMPARE(QApplication::focusWidget(), caja);
    QVERIFY(d.todo().isEmpty());
    // The other keys are the box's: F4 with Ctrl opens nothing.
    QTest::keyClick(caja, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(calendario->isHidden());
  }

  // The open calendar as a screen reader meets it: it and the window it opens in are named after the
  // box as it opens (a name given after the set-up counts, a box without one gives "Calendario"),
  // its day grid by the month and year shown, kept as the page turns, like the month and year
  // buttons; the buttons that turn the page by the way they turn it. The grid's headings are the
  // weekdays, over the right days whatever day the week begins on, and its first row says them
  // whole. Escape leaves the box as it was.
  void calendarioNombrado_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("primerDia");
    QTest::addColumn<QStringList>("semana");
    QTest::newRow("lunes primero")
        << "F. Ini." << int(Qt::Monday)
        << QStringList{"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    QTest::newRow("domingo primero, caja sin nombre")
        << "" << int(Qt::Sunday)
        << QStringList{"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
  }
  void calendarioNombrado() {
    QFETCH(QString, nombre);
    QFETCH(int, primerDia);
    QFETCH(QStringList, semana);
    DialogosGuion d;
    Ventana v(d);
    QLineEdit* caja = v.cajas[0];
    QCalendarWidget* calendario = v.pickers[0]->calendarWidget();
    caja->setAccessibleName(nombre);
    calendario->setFirstDayOfWeek(Qt::DayOfWeek(primerDia));
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    caja->setText(QStringLiteral("16/12/2026"));
    v.pickers[0]->setDate(QDate(2026, 12, 16));
    caja->setFocus();
    const auto nombreDe = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    const auto parte = [&](const char* n) { return nombreDe(calendario->findChild<QWidget*>(QLatin1String(n))); };
    QAccessibleInterface* rejilla = QAccessible::queryAccessibleInterface(
        calendario->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")));
    // The day the grid is on, as a reader is told of it: its name and its column's heading.
    const auto dia = [&] {
      QAccessibleInterface* celda = rejilla->focusChild();
      if (!celda || !celda->tableCellInterface()) return QStringList{};
      QStringList r{celda->text(QAccessible::Name)};
      for (QAccessibleInterface* h : celda->tableCellInterface()->columnHeaderCells()) r << h->text(QAccessible::Name);
      return r;
    };
    const QString esperado = nombre.isEmpty() ? QStringLiteral("Calendario") : QStringLiteral("Calendario: ") + nombre;

    // The event loop runs between two keys, as it does for a clerk.
    const auto pulsar = [](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
      QTest::keyClick(w, k, m);
      QCoreApplication::processEvents();
    };
    pulsar(caja, Qt::Key_F4);
    QTRY_VERIFY(calendario->window()->isVisible());
    QCOMPARE(nombreDe(calendario->window()), esperado);
    QCOMPARE(nombreDe(calendario), esperado);
    // A list with a table's interface: of a table Orca reads the whole week at each new row.
    QCOMPARE(rejilla->role(), QAccessible::List);
    // Orca says no name of the pop-up window: the grid's says the box's calendar and the page.
    QCOMPARE(rejilla->text(QAccessible::Name), esperado + QStringLiteral(", diciembre de 2026"));
    QCOMPARE(parte("qt_calendar_prevmonth"), QStringLiteral("Mes anterior"));
    QCOMPARE(parte("qt_calendar_nextmonth"), QStringLiteral("Mes siguiente"));
    QCOMPARE(parte("qt_calendar_monthbutton"), QStringLiteral("Mes: diciembre"));
    QCOMPARE(parte("qt_calendar_yearbutton"), QStringLiteral("Año: 2026"));
    QCOMPARE(parte("qt_calendar_yearedit"), QStringLiteral("Año"));
    QAccessibleTableInterface* tabla = rejilla->tableInterface();
    QVERIFY(tabla);
    QCOMPARE(tabla->columnCount(), 7);
    QStringList cabeceras, descripciones, primeraFila;
    for (int c = 0; c < tabla->columnCount(); ++c) {
      const QList<QAccessibleInterface*> h = tabla->cellAt(3, c)->tableCellInterface()->columnHeaderCells();
      QCOMPARE(h.size(), 1);
      QCOMPARE(h[0]->role(), QAccessible::ColumnHeader);
      QCOMPARE(rejilla->indexOfChild(h[0]), c + 1);
      cabeceras << h[0]->text(QAccessible::Name);
      descripciones << tabla->columnDescription(c);
      primeraFila << tabla->cellAt(0, c)->text(QAccessible::Name);
    }
    QCOMPARE(cabeceras, semana);
    QCOMPARE(descripciones, semana);
    QCOMPARE(primeraFila, semana);
    QCOMPARE(dia(), (QStringList{"16", "miércoles"}));
    QVERIFY(rejilla->focusChild()->state().focused);
    const auto descrito = [&] { return rejilla->focusChild()->text(QAccessible::Description); };
    QCOMPARE(descrito(), QString());  // the page it opens on is the grid's name

    // Arrows and pages: the day under its weekday, the page named anew.
    pulsar(nullptr, Qt::Key_Right);
    QCOMPARE(dia(), (QStringList{"17", "jueves"}));
    QCOMPARE(descrito(), QString());
    // A turned page: the day it lands on says it (Orca does not say the grid's new name), once.
    pulsar(nullptr, Qt::Key_PageDown);
    QCOMPARE(rejilla->text(QAccessible::Name), esperado + QStringLiteral(", enero de 2027"));
    QCOMPARE(parte("qt_calendar_monthbutton"), QStringLiteral("Mes: enero"));
    QCOMPARE(parte("qt_calendar_yearbutton"), QStringLiteral("Año: 2027"));
    QCOMPARE(dia(), (QStringList{"17", "domingo"}));
    QCOMPARE(descrito(), QStringLiteral("enero de 2027"));
    pulsar(nullptr, Qt::Key_Right);
    QCOMPARE(dia(), (QStringList{"18", "lunes"}));
    QCOMPARE(descrito(), QString());
    pulsar(nullptr, Qt::Key_Left);
    pulsar(nullptr, Qt::Key_Escape);
    QTRY_VERIFY(calendario->window()->isHidden());
    QTRY_COMPARE(v.pickers[0]->date(), QDate(2026, 12, 16));
    QCOMPARE(caja->text(), QStringLiteral("16/12/2026"));
    QTRY_COMPARE(QApplication::focusWidget(), caja);

    // Named again as it opens again, after the box's new name.
    caja->setAccessibleName(QStringLiteral("F. Fin."));
    pulsar(caja, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(calendario->window()->isVisible());
    QCOMPARE(nombreDe(calendario->window()), QStringLiteral("Calendario: F. Fin."));
    QCOMPARE(nombreDe(calendario), QStringLiteral("Calendario: F. Fin."));
    QCOMPARE(rejilla->text(QAccessible::Name), QStringLiteral("Calendario: F. Fin., diciembre de 2026"));
    QCOMPARE(dia(), (QStringList{"16", "miércoles"}));
    pulsar(nullptr, Qt::Key_Escape);
    QTRY_VERIFY(calendario->window()->isHidden());
    QCOMPARE(caja->text(), QStringLiteral("16/12/2026"));
    QVERIFY(d.todo().isEmpty());
  }

  // A day clicked in the calendar goes into its box, unchecked, wherever the focus is.
  void picker() {
    DialogosGuion d;
    Ventana v(d);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QCOMPARE(v.pickers[2]->date(), QDate::currentDate());
    QVERIFY(v.cajas[2]->text().isEmpty());
    v.boton->setFocus();
    QWidget* calendario = v.pickers[2]->calendarWidget()->window();
    calendario->show();
    v.pickers[2]->calendarWidget()->setSelectedDate(QDate(2024, 3, 5));
    emit v.pickers[2]->calendarWidget()->clicked(QDate(2024, 3, 5));
    QTRY_VERIFY(calendario->isHidden());
    QCOMPARE(v.pickers[2]->date(), QDate(2024, 3, 5));
    QTRY_COMPARE(v.cajas[2]->text(), QStringLiteral("05/03/2024"));
    QVERIFY(d.mensajes().isEmpty());
  }
};

PRUEBA_MAIN(PruebaCajaFecha)
#include "prueba_caja_fecha.moc"
