// What a screen reader is told of the focus, as the program's accessibility updates leave it: a
// focus event only from a control shown that holds the keyboard focus (Qt 6.4 sends others: a table
// view at every change of its current cell, setFocus on a control not shown, clearFocus), every
// other event passed on, and a table's change of rows applied to its cache of cells once.
#include "aplicacion_prueba.h"
#include "common/ui/accesible/foco_accesible.h"

#include "common/ui/accesible/lector_en_marcha.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <functional>

namespace {
// What reached the handler after the program's: each focus event's control, those told of a control
// not shown or without the focus when told, and the other events' kinds.
QList<QObject*> focos;
QStringList falsos;
QList<QAccessible::Event> otros;
QList<QObject*> cursores;  // the controls whose cursor moves were told

void capturar(QAccessibleEvent* e) {
  if (e->type() == QAccessible::TextCaretMoved) cursores << e->object();
  if (e->type() != QAccessible::Focus) {
    otros << e->type();
    return;
  }
  focos << e->object();
  auto* w = qobject_cast<QWidget*>(e->object());
  if (!w || !w->isVisible() || !w->hasFocus()) falsos << (w ? w->metaObject()->className() : "?");
}

void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QStandardItemModel* modelo(QObject* padre, int filas) {
  auto* m = new QStandardItemModel(filas, 2, padre);
  for (int f = 0; f < filas; ++f)
    for (int c = 0; c < 2; ++c) m->setItem(f, c, new QStandardItem(QStringLiteral("%1-%2").arg(f).arg(c)));
  return m;
}

// A window with a box, a table and a box hidden, shown and active, the focus on the first box.
struct Ventana {
  QWidget w;
  QLineEdit* caja = new QLineEdit(&w);
  QTableView* tabla = new QTableView(&w);
  QLineEdit* oculta = new QLineEdit(&w);
  Ventana() {
    tabla->setModel(modelo(tabla, 5));
    tabla->setGeometry(0, 30, 300, 200);
    oculta->move(0, 240);
    oculta->hide();
    w.resize(320, 280);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) qWarning("la ventana no se activa");
    caja->setFocus();
    asentar();
  }
};
}  // namespace

class PruebaFocoAccesible : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program's handler passes on to the one there was before it: here, the record.
    QAccessible::installUpdateHandler(capturar);
    InstalarFocoAccesible();
    // Qt tells nothing without its AT-SPI bridge (on the display and bus of con_atspi.sh), which it
    // starts on the first question about accessibility and which joins the bus a moment later.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
    // Run with and without the bus saying a screen reader runs (tests/app/con_atspi.sh): the program
    // follows it.
    QTRY_COMPARE_WITH_TIMEOUT(LectorEnMarcha(), qEnvironmentVariable("CONSOLAWEB_LECTOR_EN_MARCHA") == QLatin1String("1"), 5000);
  }
  void init() {
    focos.clear();
    falsos.clear();
    otros.clear();
    cursores.clear();
  }

  // Each way Qt tells a focus, and whether a reader hears it.
  void focoDicho_data() {
    QTest::addColumn<std::function<QObject*(Ventana&)>>("hacer");  // gives the control whose focus is told
    QTest::addColumn<bool>("dicho");
    QTest::newRow("caja enfocada") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.tabla->setFocus();
      v.caja->setFocus();
      return v.caja;
    }) << true;
    QTest::newRow("celda de la tabla enfocada") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.tabla->setFocus();
      v.tabla->setCurrentIndex(v.tabla->model()->index(2, 1));
      return v.tabla;
    }) << true;
    QTest::newRow("celda de la tabla sin el foco") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.tabla->setCurrentIndex(v.tabla->model()->index(3, 0));
      return v.tabla;
    }) << false;
    QTest::newRow("celda de la tabla oculta") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.tabla->hide();
      v.tabla->setCurrentIndex(v.tabla->model()->index(1, 1));
      return v.tabla;
    }) << false;
    QTest::newRow("caja oculta") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.oculta->setFocus();
      return v.oculta;
    }) << false;
    QTest::newRow("caja que suelta el foco") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      v.caja->clearFocus();
      return v.caja;
    }) << false;
    // A date picker's calendar, made as a date box is set up and given its day while hidden.
    QTest::newRow("calendario oculto") << std::function<QObject*(Ventana&)>([](Ventana& v) {
      auto* fecha = new QDateEdit(&v.w);
      fecha->setCalendarPopup(true);
      fecha->calendarWidget()->setSelectedDate(QDate(2024, 3, 16));
      fecha->setDate(QDate(2024, 3, 20));
      return fecha->calendarWidget()->findChild<QTableView*>();
    }) << false;
  }
  void focoDicho() {
    QFETCH(std::function<QObject*(Ventana&)>, hacer);
    QFETCH(bool, dicho);
    Ventana v;
    init();
    QObject* control = hacer(v);
    asentar();
    QVERIFY(control);
    QCOMPARE(focos.contains(control), dicho);
    // Whatever is told came from a control shown that held the focus.
    QVERIFY2(falsos.isEmpty(), qPrintable(falsos.join(QLatin1Char(' '))));
  }

  // A box's cursor moves are told while it holds the focus only: a box the program writes while the
  // focus is elsewhere (and takes the focus right after) would be taken by a reader as the focus,
  // and its focus then not said.
  void cursorDicho_data() {
    QTest::addColumn<bool>("conFoco");
    QTest::newRow("caja con el foco") << true;
    QTest::newRow("caja sin el foco") << false;
  }
  void cursorDicho() {
    QFETCH(bool, conFoco);
    Ventana v;
    if (!conFoco) v.tabla->setFocus();
    asentar();
    init();
    v.caja->setText(QStringLiteral("Aviso de corte"));
    v.caja->setCursorPosition(3);
    asentar();
    QCOMPARE(cursores.contains(v.caja), conFoco);
    // The change of its text is told all the same.
    QVERIFY(otros.contains(QAccessible::TextInserted) || otros.contains(QAccessible::TextUpdated));
  }

  // The other events pass, and a table's cache of cells follows a change of its rows once: the
  // heading of a row read before rows go in (or out) above it is then the heading of the same row at
  // its new place, read there. Passed on as it came, the change would move it twice.
  void cambiosDeTabla() {
    Ventana v;
    QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(v.tabla);
    QVERIFY(tabla && tabla->tableInterface());
    // Row headings first in each row of children, after the row of column headings.
    const int porFila = v.tabla->model()->columnCount() + 1;
    const auto cabecera = [&](int fila) { return tabla->child((fila + 1) * porFila); };
    QAccessibleInterface* tercera = cabecera(3);
    QVERIFY(tercera);
    QCOMPARE(tercera->text(QAccessible::Name), QStringLiteral("4"));
    auto* m = static_cast<QStandardItemModel*>(v.tabla->model());
    m->insertRow(0, {new QStandardItem(QStringLiteral("nueva")), new QStandardItem(QStringLiteral("nueva"))});
    asentar();
    QVERIFY(otros.contains(QAccessible::TableModelChanged));
    QCOMPARE(tercera->text(QAccessible::Name), QStringLiteral("5"));
    QCOMPARE(cabecera(4), tercera);
    QCOMPARE(tabla->tableInterface()->cellAt(4, 0)->text(QAccessible::Name), QStringLiteral("3-0"));
    m->removeRows(0, 2);
    asentar();
    QCOMPARE(tercera->text(QAccessible::Name), QStringLiteral("3"));
    QCOMPARE(cabecera(2), tercera);
  }
};

PRUEBA_MAIN(PruebaFocoAccesible)
#include "prueba_foco_accesible.moc"
