// The keyboard of every registered window, with real key presses: each shared piece has one table
// whose rows are found in the windows themselves (every window that uses the piece), so a window
// that gains a date box or a look-up list is tested without a new row.
#include "aplicacion_prueba.h"
#include "app/frm_main.h"
#include "app/selectores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "requests/titular/fichas_titular.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>


// Keys every window shares: Enter on buttons, Tab in grids, arrows in option groups, the menu bar,
// the bar buttons' keys.
namespace {
bool esPulsador(const QObject* c) { return qobject_cast<const QPushButton*>(c) || qobject_cast<const QToolButton*>(c); }

// The keys of the bar commands, told by how their tool tips begin (lower case, no accents).
const std::pair<const char*, const char*> kTeclasBarra[] = {
    {"mostrar primero", "Alt+Home"},    {"mostrar anterior", "Alt+Left"}, {"mostrar siguiente", "Alt+Right"},
    {"mostrar ultimo", "Alt+End"},      {"anadir", "Ctrl+N"},             {"nuevo", "Ctrl+N"},
    {"borrar", "Ctrl+B"},               {"eliminar", "Ctrl+B"},           {"modificar", "Ctrl+M"},
    {"grabar", "Ctrl+G"},               {"cancelar", "Esc"},              {"imprimir cartas", "Ctrl+Shift+P"},
    {"imprimir", "Ctrl+P"},             {"seleccionar impresion", "Ctrl+P"}, {"visualizar", "F5"},
    {"actualizar", ""},                 {"traspasar", "Ctrl+T"},          {"salir", "Ctrl+S"},
};

QString sinAcentos(const QString& t) {
  QString n = t.normalized(QString::NormalizationForm_D);
  n.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
  return n.toLower().trimmed();
}

// The key a bar button's tool tip should show; empty for a help button (no action).
QKeySequence teclaEsperada(const QString& ayuda) {
  const QString a = sinAcentos(ayuda);
  for (const auto& [comienzo, tecla] : kTeclasBarra)
    if (a.startsWith(QLatin1String(comienzo))) return QKeySequence(QString::fromLatin1(tecla));
  return {};
}

// The picture buttons of a window's top bar.
QList<QAbstractButton*> botonesDeBarra(QWidget* w) {
  QList<QAbstractButton*> r;
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (esPulsador(b) && !b->icon().isNull() && b->text().isEmpty() && b->mapTo(w, QPoint(0, 0)).y() < 50) r << b;
  return r;
}

// A button pressed by a test does nothing but say so: its handlers are taken away.
void soloContar(QAbstractButton* b) {
  QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
  QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr);
  QObject::disconnect(b, &QAbstractButton::released, nullptr, nullptr);
}

bool dentro(const QWidget* w, const QWidget* contenedor) { return w && (w == contenedor || contenedor->isAncestorOf(w)); }

// The options of each group of a window (an exclusive button group, or the options that share a
// parent), in the window's Tab order: the order Windows moves along a group.
QList<QList<QRadioButton*>> gruposDeOpciones(QWidget* w) {
  QList<QList<QRadioButton*>> grupos;
  QList<const QObject*> claves;
  for (QWidget* x = w->nextInFocusChain(); x && x != w; x = x->nextInFocusChain()) {
    auto* r = qobject_cast<QRadioButton*>(x);
    if (!r || !w->isAncestorOf(r) || r->isHidden() || !r->isEnabled()) continue;
    const QObject* clave = r->group() ? static_cast<const QObject*>(r->group()) : r->parentWidget();
    const qsizetype i = claves.indexOf(clave);
    if (i >= 0) {
      grupos[i] << r;
    } else {
      claves << clave;
      grupos << QList<QRadioButton*>{r};
    }
  }
  grupos.removeIf([](const QList<QRadioButton*>& g) { return g.size() < 2; });
  return grupos;
}

// The grids and lists of a form (not the look-up pop-up, shown only while a list is open).
bool esRejilla(const QWidget* c) {
  if (!qobject_cast<const QAbstractItemView*>(c) || qobject_cast<const QHeaderView*>(c) ||
      c->objectName() == QLatin1String("TdbgridBuscar"))
    return false;
  for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QCalendarWidget*>(p)) return false;  // a pop-up's list
  return true;
}

// A control of `ventana` that holds the focus as a clerk can give it: shown, enabled, reached by Tab.
bool controlDe(const QWidget* c, const QWidget* ventana) {
  return c && ventana->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
}

// The shown and enabled button of a window's bars whose key is `tecla`.
QAbstractButton* botonDeTecla(QWidget* w, const QKeySequence& tecla) {
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && !b->toolTip().isEmpty() && teclaEsperada(b->toolTip()) == tecla) return b;
  return nullptr;
}

// A click on an option's round mark (the middle of a wide option may lie past its caption).
void elegirOpcion(QRadioButton* o) {
  QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(o->height() / 2, o->height() / 2));
}

// Opens a window as the clerk does: through the chooser option that leads to it (the option clicked,
// Enter on "Ok"), else as its menu entry does. Null when it does not open with the demo's data.
QWidget* abrirComoElMenu(VentanasDemo& demo, FrmMain& principal, const QString& ventana) {
  for (const QString& s : demo.nombres()) {
    std::unique_ptr<QWidget> sw = demo.crear(s);
    auto* selector = qobject_cast<SelectorVentanas*>(sw.get());
    if (!selector) continue;
    for (QRadioButton* o : selector->findChildren<QRadioButton*>()) {
      o->setChecked(true);
      if (selector->seleccion() != ventana || o->isHidden()) continue;
      if (!principal.AbrirFormulario(s)) return nullptr;
      QWidget* abierto = principal.ventanaAbierta(s);
      asentar();
      elegirOpcion(abierto->findChild<QRadioButton*>(o->objectName()));
      auto* ok = abierto->findChild<QPushButton*>(QStringLiteral("CmdOk"));
      ok->setFocus(Qt::TabFocusReason);
      QTest::keyClick(ok, Qt::Key_Return);
      asentar();
      return principal.ventanaAbierta(ventana);
    }
  }
  return principal.AbrirFormulario(ventana) ? principal.ventanaAbierta(ventana) : nullptr;
}
}  // namespace

class PruebaTeclado : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { demo_ = std::make_unique<VentanasDemo>(); }
  void init() { demo_->dialogos().limpiar(); }

  // Date boxes: Tab and Shift+Tab move on, editing keys work, a wrong date is reported at once
  // whichever way the box is left (and the focus comes back), a right one is rewritten, Enter does
  // what the window's chain says, and F4 and Alt+Down open the calendar.
  void cajasFecha_data() {
    filasDeControles(demo_.get(), [](QWidget* c) { return DefinicionCajaFecha(c) != nullptr; });
  }
  void cajasFecha() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* caja = ControlEnEdicion<QLineEdit>(w.get(), control);
    QVERIFY(caja);
    if (!caja->isVisible()) QSKIP("la caja no se muestra en esta ventana");
    const CajaFecha def = *DefinicionCajaFecha(caja);
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();

    // Tab and Shift+Tab leave an empty box (or the one shown) with no message.
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      caja->setFocus();
      QCOMPARE(foco(), caja);
      QTest::keyClick(caja, m ? Qt::Key_Backtab : Qt::Key_Tab, m);
      asentar();
      QVERIFY2(foco() != caja, qPrintable(nombre(foco())));
      QCOMPARE(d.mensajes(), QStringList());
    }
    if (caja->isReadOnly()) return;  // a viewer's box: nothing can be typed

    // Editing keys.
    caja->setFocus();
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("01/02/2024"));
    QCOMPARE(caja->text(), QStringLiteral("01/02/2024"));
    QTest::keyClick(caja, Qt::Key_Home);
    QTest::keyClick(caja, Qt::Key_Delete);
    QCOMPARE(caja->text(), QStringLiteral("1/02/2024"));
    QTest::keyClick(caja, Qt::Key_End);
    QTest::keyClick(caja, Qt::Key_Backspace);
    QCOMPARE(caja->text(), QStringLiteral("1/02/202"));
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(caja->selectedText(), QStringLiteral("1/02/202"));
    QTest::keyClick(caja, Qt::Key_Delete);
    QCOMPARE(caja->text(), QString());
    if (def.soloFecha) {
      QTest::keyClicks(caja, QStringLiteral("3a-1 x"));
      QCOMPARE(caja->text(), QStringLiteral("31"));
      caja->clear();
    }

    // A wrong date left by Tab, by Shift+Tab or by Enter: the message at once, the focus back.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> salidas = {
        {Qt::Key_Tab, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, {}}};
    for (const auto& [tecla, mod] : salidas) {
      caja->setFocus();
      caja->clear();
      QTest::keyClicks(caja, QStringLiteral("31/02/2026"));
      QTest::keyClick(caja, tecla, mod);
      asentar();
      QVERIFY2(d.mensajes() == QStringList{def.mensaje},
               qPrintable(QKeySequence(tecla | mod).toString() + QLatin1String(": ") + d.todo().join(QLatin1Char('|'))));
      QCOMPARE(foco(), caja);
      QCOMPARE(caja->selectedText(), QStringLiteral("31/02/2026"));
      d.limpiar();
    }

    // A right date and Enter: rewritten, and the focus where the window's chain goes.
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("1/2/2024"));
    QTest::keyClick(caja, Qt::Key_Return);
    asentar();
    QCOMPARE(caja->text(), QStringLiteral("01/02/2024"));
    QCOMPARE(d.mensajes(), QStringList());
    if (def.intro == CajaFecha::Intro::Comprobar) QCOMPARE(foco(), caja);
    else QCOMPARE(nombre(foco()), def.destino);

    // F4 and Alt+Down open the picker's calendar: Escape closes it leaving the box as it was (and the
    // window's edit going on), Return takes the day the arrows reached.
    if (auto* picker = w->findChild<QDateEdit*>(def.picker); picker && picker->isEnabled()) {
      QWidget* calendario = picker->calendarWidget()->window();
      const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> aperturas = {{Qt::Key_F4, {}}, {Qt::Key_Down, Qt::AltModifier}};
      for (const auto& [tecla, mod] : aperturas) {
        for (const Qt::Key cierre : {Qt::Key_Escape, Qt::Key_Return}) {
          caja->setFocus();
          caja->setText(QStringLiteral("01/02/2024"));
          picker->setDate(QDate(2024, 2, 1));
          QTest::keyClick(caja, tecla, mod);
          QTRY_VERIFY2(calendario->isVisible(), qPrintable(QKeySequence(tecla | mod).toString()));
          // The keyboard is the open calendar's.
          QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Right);
          QTest::keyClick(static_cast<QWidget*>(nullptr), cierre);
          QTRY_VERIFY(calendario->isHidden());
          asentar();
          const QString esperado = cierre == Qt::Key_Escape ? QStringLiteral("01/02/2024") : QStringLiteral("02/02/2024");
          QCOMPARE(caja->text(), esperado);
          QCOMPARE(picker->date(), LeerFecha(esperado));
          // The window's focus stays in the box (the offscreen platform may leave no window active).
          QCOMPARE(w->focusWidget(), caja);
          QVERIFY(!caja->isReadOnly());
          QCOMPARE(d.todo(), QStringList());
          w->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(w.get()));
          asentar();
        }
      }
    }
  }

  // Look-up lists: an open list has the keyboard; the arrows move the selection, Enter picks the
  // row as a double click does, Escape closes the list without a pick (and without cancelling the
  // record's edit); the focus goes back to where it was.
  void listasBusqueda_data() {
    static const QRegularExpression boton(QStringLiteral("^(Cmd|Btn)Buscar\\(\\d+\\)$"));
    filasDeControles(demo_.get(), [](QWidget* c) {
      return qobject_cast<QAbstractButton*>(c) && boton.match(c->objectName()).hasMatch() &&
             c->window()->findChild<ListaBusqueda*>();
    });
  }
  void listasBusqueda() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* b = w->findChild<QAbstractButton*>(control);
    auto* lista = w->findChild<ListaBusqueda*>();
    QVERIFY(b && lista);
    if (!b->isEnabled()) PrepararEdicion(w.get(), control);
    MostrarPestanaDe(b);
    if (!b->isVisible() || !b->isEnabled()) QSKIP("el botón no se puede pulsar en esta ventana");
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    const bool edicion = ficha && ficha->enEdicion();
    b->setFocus();
    QTest::mouseClick(b, Qt::LeftButton);
    asentar();
    if (!lista->visible()) QSKIP("el botón no abre una lista con estos datos");
    QTableView* rejilla = lista->rejilla();
    QCOMPARE(foco(), rejilla);
    QCOMPARE(lista->abierta(), control);
    QVERIFY(lista->filas() > 0);
    QCOMPARE(rejilla->currentIndex().row(), 0);
    int fila = 0;
    if (lista->filas() > 1) {
      QTest::keyClick(rejilla, Qt::Key_Down);
      fila = 1;
      QCOMPARE(rejilla->currentIndex().row(), 1);
      QCOMPARE(rejilla->selectionModel()->selectedRows().value(0).row(), 1);
    }
    const QVariant codigo = lista->valor(fila, 0);

    // Escape closes the list without a pick; the record stays in its mode.
    QSignalSpy elegidos(lista, &ListaBusqueda::elegido);
    QTest::keyClick(rejilla, Qt::Key_Escape);
    asentar();
    QVERIFY(!lista->visible());
    QCOMPARE(elegidos.count(), 0);
    QCOMPARE(foco(), b);
    if (ficha) QCOMPARE(ficha->enEdicion(), edicion);

    // Open again, move and Enter: the row is picked.
    QTest::mouseClick(b, Qt::LeftButton);
    asentar();
    QVERIFY(lista->visible());
    QCOMPARE(foco(), rejilla);
    if (fila == 1) QTest::keyClick(rejilla, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Return);
    asentar();
    QVERIFY(!lista->visible());
    QCOMPARE(elegidos.count(), 1);
    QCOMPARE(elegidos.at(0).at(0).toString(), control);
    QCOMPARE(elegidos.at(0).at(1), codigo);
    QVERIFY(foco() != rejilla);
    if (ficha) QCOMPARE(ficha->enEdicion(), edicion);
  }

  // A box with a leave check (date, hour, decimal) holding a wrong value: leaving it by Tab shows
  // its message once and brings the focus back; a click on Cancelar then cancels without a
  // message and discards the text, and the shown value passes its check.
  void cancelarDescartaLoTecleado_data() {
    filasDeControles(demo_.get(), [](QWidget* c) { return !textoErroneo(c).isEmpty(); });
  }
  void cancelarDescartaLoTecleado() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY(ficha);
    if (ficha->controlador().cuenta() > 0) ficha->Editar();
    else ficha->Altas();
    auto* caja = w->findChild<QLineEdit*>(control);
    MostrarPestanaDe(caja);
    if (caja->isReadOnly() || !caja->isVisible()) QSKIP("la caja no se edita en esta ventana");
    const QString mostrado = caja->text();
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, textoErroneo(caja));
    QTest::keyClick(caja, Qt::Key_Tab);
    asentar();
    QCOMPARE(d.mensajes().size(), 1);
    QCOMPARE(foco(), caja);
    d.limpiar();
    auto* cancelar = w->findChild<QAbstractButton*>(QStringLiteral("cmdCancelar(0)"));
    QTest::mouseClick(cancelar, Qt::LeftButton);
    asentar();
    QCOMPARE(d.mensajes(), QStringList());
    QVERIFY(!ficha->enEdicion());
    QCOMPARE(caja->text(), mostrado);
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_Tab);
    asentar();
    QCOMPARE(d.mensajes(), QStringList());
  }

  // The IBAN boxes: a letter typed into an account group of a Spanish IBAN is reported when the box
  // is left (the check digits cannot be computed; the country box is left "ES"); digits give them.
  void ibanConLetra_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<int>("primera");  // index of the country box of the requested IBAN
    QTest::newRow("Datos Titular") << "FrmWIDatosRegistradosTitular" << 0;
    QTest::newRow("Domiciliación Bancaria") << "FrmWIDatosRegistradosDomiciliacion" << 8;
  }
  void ibanConLetra() {
    QFETCH(QString, ventana);
    QFETCH(int, primera);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    ficha->Editar();
    auto* cee = w->findChild<QAbstractButton*>(QStringLiteral("ChkOpcion(7)"));
    if (cee->isChecked()) cee->click();
    auto iban = [&](int i) { return w->findChild<QLineEdit*>(QStringLiteral("TxtIban(%1)").arg(primera + i)); };
    const QStringList grupos{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("4502"), QStringLiteral("0005"),
                             QStringLiteral("1332")};
    for (int i = 0; i < 5; ++i) iban(i + 1)->setText(grupos[i]);
    MostrarPestanaDe(iban(3));
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    iban(3)->setFocus();
    iban(3)->selectAll();
    QTest::keyClicks(iban(3), QStringLiteral("45A2"));
    QTest::keyClick(iban(3), Qt::Key_Tab);
    asentar();
    QCOMPARE(iban(3)->text(), QStringLiteral("45A2"));
    QCOMPARE(iban(0)->text(), QStringLiteral("ES"));
    QCOMPARE(d.mensajes().size(), 1);
    QVERIFY2(d.mensajes().at(0).contains(QStringLiteral("IBAN")), qPrintable(d.mensajes().at(0)));
    // Digits again: leaving the box computes the check digits, with no message.
    iban(3)->setText(QStringLiteral("4502"));
    d.limpiar();
    iban(3)->setFocus();
    iban(3)->selectAll();
    QTest::keyClicks(iban(3), QStringLiteral("4502"));
    QTest::keyClick(iban(3), Qt::Key_Tab);
    asentar();
    QCOMPARE(iban(0)->text(), QStringLiteral("ES91"));
    QCOMPARE(d.mensajes(), QStringList());
  }

  // "Datos Titular": a save that stops at a required box brings that box's tab forward and puts the
  // focus in it (the code box stands above the tabs: the tab stays).
  void titularRequeridos_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("pestana");
    QTest::newRow("código") << "COD" << "Debe introducir un Código" << 2;
    QTest::newRow("fecha") << "TxtFechaRegistro" << "Debe introducir Fecha de Registro" << 1;
    QTest::newRow("hora") << "TxtHoraRegistro" << "Debe introducir Hora de Registro" << 1;
  }
  void titularRequeridos() {
    QFETCH(QString, caja);
    QFETCH(QString, mensaje);
    QFETCH(int, pestana);
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmWIDatosRegistradosTitular"));
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    ficha->Editar();
    auto* pestanas = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    pestanas->setCurrentIndex(2);
    w->findChild<QLineEdit*>(caja)->clear();
    demo_->dialogos().limpiar();
    QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("CmdGrabar")), Qt::LeftButton);
    asentar();
    QCOMPARE(demo_->dialogos().mensajes(), QStringList{mensaje});
    QCOMPARE(pestanas->currentIndex(), pestana);
    QCOMPARE(nombre(foco()), caja);
    QVERIFY(ficha->enEdicion());
    ficha->Cancelar();
  }

  // "Datos Titular": the Tab key runs through the boxes in the window's order, skipping the boxes of
  // the tabs behind; the remarks box passes Tab on.
  void titularTabulacion() {
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmWIDatosRegistradosTitular"));
    const QStringList orden = titular::ordenTabulacion();
    QStringList visto;
    QWidget* desde = w->findChild<QWidget*>(orden.first());
    for (QWidget* x = desde;;) {
      if (orden.contains(x->objectName()) && !visto.contains(x->objectName())) visto << x->objectName();
      x = x->nextInFocusChain();
      if (x == desde) break;
    }
    QCOMPARE(visto, orden);
    auto* pestanas = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const QList<std::tuple<int, QString, QString>> pasos = {
        {0, QStringLiteral("TxtPasWord"), QStringLiteral("TxtCalleSum")},
        {0, QStringLiteral("TxtEmailSum"), QStringLiteral("TxtNombreTit")},
        {0, QStringLiteral("TxtDNITit"), QStringLiteral("TxtNombreFactu")},
        {1, QStringLiteral("TxtDNIPaga"), QStringLiteral("TxtPago")},
        {1, QStringLiteral("TxtIban(8)"), QStringLiteral("TxtObs")},
        {1, QStringLiteral("TxtObs"), QStringLiteral("TxtRep")},
        {1, QStringLiteral("TxtDNI"), QStringLiteral("TxtFechaRegistro")},
    };
    for (const auto& [pestana, de, a] : pasos) {
      pestanas->setCurrentIndex(pestana);
      QWidget* x = w->findChild<QWidget*>(de);
      x->setFocus();
      QTest::keyClick(x, Qt::Key_Tab);
      asentar();
      QCOMPARE(nombre(foco()), a);
    }
  }

  // Enter (and the keypad's Enter) on a focused push or tool button presses it, in every window,
  // as Space does.
  void introPulsaBotones_data() {
    filasDeVentanas(demo_.get(), [](QWidget* w) {
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (esPulsador(b)) return true;
      return false;
    });
  }
  void introPulsaBotones() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    int probados = 0;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (!esPulsador(b) || !b->isVisible() || !b->isEnabled()) continue;
      b->setFocus(Qt::TabFocusReason);
      if (!b->hasFocus()) continue;
      soloContar(b);
      QSignalSpy pulsado(b, &QAbstractButton::clicked);
      QTest::keyClick(b, Qt::Key_Return);
      QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
      QTest::keyClick(b, Qt::Key_Space);
      QVERIFY2(pulsado.count() == 3, qPrintable(b->objectName() + QStringLiteral(": %1").arg(pulsado.count())));
      ++probados;
    }
    if (!probados) QSKIP("ningún botón se puede enfocar al abrir");
  }

  // Enter on "Ok", its handler as it is: "Actualización General" asks before exporting everything
  // (the option chosen by the arrows), "Importar" before importing.
  void introEnOk_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("opcion");  // chosen by the arrow keys from the first option
    QTest::addColumn<QString>("pregunta");
    QTest::newRow("Actualización General") << "FrmExportarWeb" << "OptTodas" << "¿Desea Exportar todos los Datos?";
    QTest::newRow("Importar") << "FrmImportarWeb" << "" << "¿Desea comenzar el Proceso de Importación?";
  }
  void introEnOk() {
    QFETCH(QString, ventana);
    QFETCH(QString, opcion);
    QFETCH(QString, pregunta);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    if (!opcion.isEmpty()) {
      auto* o = w->findChild<QRadioButton*>(opcion);
      QList<QRadioButton*> grupo = gruposDeOpciones(w.get()).value(0);
      QVERIFY(grupo.contains(o));
      grupo.first()->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 20 && foco() != o; ++i) QTest::keyClick(foco(), Qt::Key_Down);
      QCOMPARE(foco(), o);
      QVERIFY(o->isChecked());
    }
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("CmdOk"));
    ok->setFocus(Qt::TabFocusReason);
    QCOMPARE(foco(), ok);
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    d.responder({false});
    QTest::keyClick(ok, Qt::Key_Return);
    asentar();
    QCOMPARE(d.preguntas(), QStringList{pregunta});
  }

  // Option groups: the arrow keys move the choice with the focus along each group in its own order,
  // whatever the screen shows: Down and Right to the next option, Up and Left to the previous, round
  // at both ends; the option reached is chosen and no other. From a window where nothing is chosen
  // yet (the choosers) as from one with a choice.
  void flechasEnOpciones_data() {
    filasDeVentanas(demo_.get(), [](QWidget* w) { return w->findChild<QRadioButton*>() != nullptr; });
  }
  void flechasEnOpciones() {
    QFETCH(QString, ventana);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    PrepararEdicion(w.get());
    const QList<QList<QRadioButton*>> grupos = gruposDeOpciones(w.get());
    if (grupos.isEmpty()) QSKIP("ninguna opción se puede elegir en esta ventana");
    int probados = 0;
    for (const QList<QRadioButton*>& g : grupos) {
      const bool exclusivo = g.first()->group() ? g.first()->group()->exclusive() : g.first()->autoExclusive();
      if (!exclusivo) continue;
      MostrarPestanaDe(g.first());
      if (!g.first()->isVisible()) continue;
      const auto n = g.size();
      for (auto [tecla, paso] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Right, 1}, std::pair{Qt::Key_Up, -1},
                                 std::pair{Qt::Key_Left, -1}}) {
        g.first()->setFocus(Qt::TabFocusReason);
        QCOMPARE(foco(), g.first());
        QStringList recorrido{nombre(g.first())};
        for (qsizetype i = 1; i <= n; ++i) {
          QTest::keyClick(foco(), tecla);
          asentar();
          QRadioButton* esperada = g[((paso * i) % n + n) % n];
          recorrido << nombre(foco());
          const QString donde = QKeySequence(tecla).toString() + QLatin1String(": ") + recorrido.join(QLatin1String(" > "));
          QVERIFY2(foco() == esperada, qPrintable(donde + QLatin1String(", se esperaba ") + nombre(esperada)));
          for (QRadioButton* o : g) QVERIFY2(o->isChecked() == (o == esperada), qPrintable(donde + QLatin1String(": ") + nombre(o)));
        }
      }
      ++probados;
    }
    if (!probados) QSKIP("ningún grupo se muestra en esta ventana");
    demo_->dialogos().limpiar();
  }

  // Grids and lists: Tab and Shift+Tab leave a read-only one for the next and previous control; an
  // editable one is walked cell by cell and left after its last cell (before its first); Ctrl+Tab
  // leaves either at once.
  void tabEnRejillas_data() {
    filasDeControles(demo_.get(), [](QWidget* c) { return esRejilla(c); });
  }
  void tabEnRejillas() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    PrepararEdicion(w.get(), control);
    auto* v = w->findChild<QAbstractItemView*>(control);
    QVERIFY(v);
    if (auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get()); m && !v->isVisible()) {
      for (int r = 0; r <= int(FrmMantenimientoWeb::Rejilla::TipoAlquiler) && !v->isVisible(); ++r)
        m->MostrarPanelOculto(FrmMantenimientoWeb::Rejilla(r));
    }
    MostrarPestanaDe(v);
    if (!v->isVisible() || !v->isEnabled()) QSKIP("la rejilla no se muestra en esta ventana");
    auto* t = qobject_cast<QTableView*>(v);
    const bool editable = t && v->editTriggers() != QAbstractItemView::NoEditTriggers && v->model() &&
                          v->model()->rowCount() > 0;
    auto salida = [&](Qt::Key tecla, Qt::KeyboardModifiers mod) {
      QTest::keyClick(foco(), tecla, mod);
      asentar();
      QVERIFY2(!dentro(foco(), v), qPrintable(QKeySequence(tecla | mod).toString() + QLatin1String(": ") + nombre(foco())));
      QVERIFY2(dentro(foco(), w.get()), qPrintable(nombre(foco())));
    };
    // Ctrl+Tab and Ctrl+Shift+Tab, from anywhere in the grid.
    for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
      v->setFocus(Qt::TabFocusReason);
      QCOMPARE(foco(), v);
      salida(mod & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mod);
    }
    if (!editable) {
      // Tab out, Shift+Tab back: the grid stands between its neighbours in the Tab order.
      v->setFocus(Qt::TabFocusReason);
      salida(Qt::Key_Tab, {});
      QWidget* siguiente = foco();
      QTest::keyClick(siguiente, Qt::Key_Backtab, Qt::ShiftModifier);
      asentar();
      QCOMPARE(foco(), v);
      salida(Qt::Key_Backtab, Qt::ShiftModifier);
      return;
    }
    // The cells that Tab walks: the visible ones, row by row.
    QList<QModelIndex> celdas;
    for (int f = 0; f < v->model()->rowCount(); ++f)
      for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!t->isColumnHidden(c) && !t->isRowHidden(f)) celdas << v->model()->index(f, c);
    QVERIFY(!celdas.isEmpty());
    v->setFocus(Qt::TabFocusReason);
    v->setCurrentIndex(celdas.first());
    for (qsizetype i = 1; i < celdas.size(); ++i) {
      QTest::keyClick(v, Qt::Key_Tab);
      QCOMPARE(foco(), v);
      QCOMPARE(v->currentIndex(), celdas[i]);
    }
    salida(Qt::Key_Tab, {});
    v->setFocus(Qt::TabFocusReason);
    QCOMPARE(v->currentIndex(), celdas.last());
    QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
    if (celdas.size() > 1) QCOMPARE(v->currentIndex(), celdas[celdas.size() - 2]);
    v->setCurrentIndex(celdas.first());
    salida(Qt::Key_Backtab, Qt::ShiftModifier);
  }

  // Boxes of several lines, as any other box: Tab and Shift+Tab take the focus where Qt takes it from
  // a box that types nothing (a read-only one), typing nothing, whether they can be typed into or
  // not; in one that can, Ctrl+Tab types the tab where the cursor is, and the focus stays.
  void tabEnCajasVariasLineas_data() {
    filasDeControles(demo_.get(), [](QWidget* c) { return qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c); });
  }
  void tabEnCajasVariasLineas() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* caja = ControlEnEdicion<QAbstractScrollArea>(w.get(), control);
    QVERIFY(caja);
    if (!caja->isVisible() || !caja->isEnabled()) QSKIP("la caja no se muestra en esta ventana");
    auto* p = qobject_cast<QPlainTextEdit*>(caja);
    auto* t = qobject_cast<QTextEdit*>(caja);
    const auto texto = [&] { return p ? p->toPlainText() : t->toPlainText(); };
    const auto soloLectura = [&] { return p ? p->isReadOnly() : t->isReadOnly(); };
    const auto ponerSoloLectura = [&](bool si) {
      if (p) p->setReadOnly(si);
      else t->setReadOnly(si);
    };
    const bool editable = !soloLectura();
    const QString antes = texto();
    for (const auto& [tecla, mod] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
                                     std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
      const QString cual = QKeySequence(tecla | mod).toString();
      // Qt's own answer, given straight to the box made read-only (no filter on the way).
      caja->setFocus(Qt::TabFocusReason);
      QCOMPARE(foco(), caja);
      ponerSoloLectura(true);
      QKeyEvent sola(QEvent::KeyPress, tecla, mod);
      static_cast<QObject*>(caja)->event(&sola);
      asentar();
      QWidget* esperado = foco();
      ponerSoloLectura(!editable);
      QVERIFY2(dentro(esperado, w.get()), qPrintable(cual + QLatin1String(": ") + nombre(esperado)));
      // The key as the clerk presses it.
      caja->setFocus(Qt::TabFocusReason);
      QCOMPARE(foco(), caja);
      QTest::keyClick(caja, tecla, mod);
      asentar();
      QVERIFY2(foco() == esperado, qPrintable(cual + QLatin1String(": ") + nombre(foco()) + QLatin1String(", no ") + nombre(esperado)));
      QVERIFY2(texto() == antes, qPrintable(cual + QLatin1String(": se escribió en la caja")));
    }
    if (!editable) return;
    if (p) p->setPlainText(QStringLiteral("Línea"));
    else t->setPlainText(QStringLiteral("Línea"));
    caja->setFocus(Qt::TabFocusReason);
    QTest::keyClick(caja, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(caja, Qt::Key_Tab, Qt::ControlModifier);
    asentar();
    QCOMPARE(foco(), caja);
    QCOMPARE(texto(), QStringLiteral("Línea\t"));
    demo_->dialogos().limpiar();
  }

  // "Comunicaciones a Clientes" in the main window, beside another window: the focus lands in the
  // grid; Tab leaves it, and Ctrl+Tab too without going to the other window.
  void rejillaEnVentanaPrincipal() {
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    QVERIFY(principal.isActiveWindow());
    QVERIFY(principal.AbrirFormulario(QStringLiteral("FrmProcesos")));
    QVERIFY(principal.AbrirFormulario(QStringLiteral("FrmComunicaciones")));
    asentar();
    QWidget* ventana = principal.ventanaAbierta(QStringLiteral("FrmComunicaciones"));
    QMdiSubWindow* activa = principal.area()->activeSubWindow();
    QVERIFY(activa && dentro(ventana, activa));
    QAbstractItemView* rejilla = nullptr;
    for (auto* v : ventana->findChildren<QAbstractItemView*>())
      if (esRejilla(v) && v->isVisible()) rejilla = v;
    QVERIFY(rejilla);
    for (auto [tecla, mod] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
                              std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)},
                              std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
      rejilla->setFocus(Qt::TabFocusReason);
      QCOMPARE(foco(), rejilla);
      QTest::keyClick(rejilla, tecla, mod);
      asentar();
      QVERIFY2(!dentro(foco(), rejilla) && dentro(foco(), ventana),
               qPrintable(QKeySequence(tecla | mod).toString() + QLatin1String(": ") + nombre(foco())));
      QCOMPARE(principal.area()->activeSubWindow(), activa);
    }
    // Tabs from the grid reach "Aceptar", the options and the date box (open to letters), and come
    // back to it.
    ventana->findChild<QRadioButton*>(QStringLiteral("OptCarta"))->click();
    rejilla->setFocus(Qt::TabFocusReason);
    QStringList vistos;
    for (int i = 0; i < 40 && (i == 0 || foco() != rejilla); ++i) {
      QTest::keyClick(foco(), Qt::Key_Tab);
      asentar();
      vistos << nombre(foco());
    }
    QCOMPARE(foco(), rejilla);
    for (const QString& c : {QStringLiteral("CmdGrabar"), QStringLiteral("TxtCiudadFecha")})
      QVERIFY2(vistos.contains(c), qPrintable(vistos.join(QLatin1Char(' '))));
    QVERIFY2(vistos.contains(QStringLiteral("OptEmail")) || vistos.contains(QStringLiteral("OptFax")) ||
                 vistos.contains(QStringLiteral("OptCarta")),
             qPrintable(vistos.join(QLatin1Char(' '))));
    demo_->dialogos().limpiar();
  }

  // The main menu from the keyboard: Alt alone and F10 highlight the first menu; the arrows move
  // along the bar, Down and Enter open a menu, Escape closes it and then leaves the bar, and the
  // focus goes back to where it was. Enter on "Mantenimiento" opens its window. Alike with a window
  // open and right after the login, when no window is open and nothing has the focus.
  void menuPrincipal_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("conVentana");
    QTest::newRow("Alt") << int(Qt::Key_Alt) << true;
    QTest::newRow("F10") << int(Qt::Key_F10) << true;
    QTest::newRow("Alt, sin ventanas") << int(Qt::Key_Alt) << false;
    QTest::newRow("F10, sin ventanas") << int(Qt::Key_F10) << false;
  }
  void menuPrincipal() {
    QFETCH(int, tecla);
    QFETCH(bool, conVentana);
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    QVERIFY(principal.isActiveWindow());
    QWidget* antes = nullptr;
    if (conVentana) {
      QVERIFY(principal.AbrirFormulario(QStringLiteral("FrmProcesos")));
      asentar();
      antes = principal.ventanaAbierta(QStringLiteral("FrmProcesos"))->findChild<QPushButton*>(QStringLiteral("CmdOk"));
      antes->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(foco(), antes);
    QMenuBar* barra = principal.menuBar();
    const QList<QAction*> menus = barra->actions();
    // Where the clerk's keys go: the focused control, else the main window itself.
    auto pulsar = [&](int k) {
      if (foco()) QTest::keyClick(foco(), Qt::Key(k));
      else QTest::keyClick(principal.windowHandle(), Qt::Key(k));
      asentar();
    };
    pulsar(tecla);
    QCOMPARE(foco(), barra);
    QCOMPARE(barra->activeAction(), menus.at(0));
    // Highlighted: the first menu's place is painted in the highlight colour.
    const QImage imagen = barra->grab().toImage();
    const QRect r = barra->actionGeometry(menus.at(0));
    const QColor resalte = barra->palette().color(QPalette::Highlight);
    int resaltados = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (imagen.pixelColor(x * imagen.width() / barra->width(), y * imagen.height() / barra->height()) == resalte) ++resaltados;
    QVERIFY2(resaltados > r.width() * r.height() / 3, qPrintable(QString::number(resaltados)));
    pulsar(Qt::Key_Right);
    QCOMPARE(barra->activeAction(), menus.at(1));
    pulsar(Qt::Key_Down);
    QMenu* menu = menus.at(1)->menu();
    QVERIFY(menu && menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    asentar();
    QVERIFY(!menu->isVisible());
    pulsar(Qt::Key_Return);
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    asentar();
    pulsar(Qt::Key_Escape);
    QVERIFY(!barra->activeAction());
    QCOMPARE(foco(), antes);
    // Once more, and Enter on the first menu.
    pulsar(tecla);
    QCOMPARE(barra->activeAction(), menus.at(0));
    pulsar(Qt::Key_Return);
    QVERIFY(principal.ventanaAbierta(QStringLiteral("FrmMantenimientoWeb")));
    demo_->dialogos().limpiar();
  }

  // Every window opens with a control focused, from the menu or its chooser, and again when it is
  // brought forward; a window with an edit mode keeps the focus on one of its controls through its
  // edit key, typing and Escape (or a click on Cancelar).
  void focoEnCadaVentana_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : VentanasDemo::registradas()) QTest::newRow(qPrintable(v)) << v;
  }
  void focoEnCadaVentana() {
    QFETCH(QString, ventana);
    focoEn(ventana, QString());
  }
  // "Mantenimiento" with each option's panel (its "Ok" opens it).
  void focoEnCadaPanel_data() {
    filasDeControles(demo_.get(), [](QWidget* c) {
      return qobject_cast<QRadioButton*>(c) && qobject_cast<FrmMantenimientoWeb*>(c->window());
    });
  }
  void focoEnCadaPanel() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    focoEn(ventana, control);
  }

  // A caption's access key ("&") is underlined and works: Alt+E brings "Envío/Pagador/Otros" forward.
  void teclaDeAcceso() {
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmWIDatosRegistradosTitular"));
    auto* pestanas = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    QCOMPARE(pestanas->tabText(1), QStringLiteral("&Envío/Pagador/Otros"));
    QVERIFY(pestanas->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, pestanas->tabBar()));
    pestanas->setCurrentIndex(0);
    w->findChild<QLineEdit*>(QStringLiteral("COD"))->setFocus();
    QTest::keyClick(foco(), Qt::Key_E, Qt::AltModifier);
    asentar();
    QCOMPARE(pestanas->currentIndex(), 1);
  }

  // Every command of a bar has its key, the same in every window, shown in its tool tip; the key
  // presses the button from anywhere in the window while it is enabled; Tab reaches the button.
  void teclasDeBarra_data() {
    filasDeVentanas(demo_.get(), [](QWidget* w) { return !botonesDeBarra(w).isEmpty(); });
  }
  void teclasDeBarra() {
    QFETCH(QString, ventana);
    for (bool edicion : {false, true}) {
      // In the main window, behind another window with bar keys of its own.
      std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
      FrmMain& principal = *p;
      QVERIFY(principal.isActiveWindow());
      const QString otra = ventana == QLatin1String("FrmProcesos") ? QStringLiteral("FrmConsultarWeb") : QStringLiteral("FrmProcesos");
      QVERIFY(principal.AbrirFormulario(otra));
      if (!principal.AbrirFormulario(ventana)) QSKIP("la ventana no se abre con estos datos");
      QWidget* w = principal.ventanaAbierta(ventana);
      QVERIFY(w);
      if (edicion) {
        auto* f = qobject_cast<VentanaFicha*>(w);
        if (!f || f->declaracion().soloLectura) break;
        PrepararEdicion(w);
      }
      asentar();
      const QList<QAbstractButton*> botones = botonesDeBarra(w);
      // The Tab key's round from the first bar button.
      QList<QWidget*> alcanzados;
      QWidget* inicio = nullptr;
      for (QAbstractButton* b : botones)
        if (b->isVisible() && b->isEnabled() && !inicio) inicio = b;
      if (!inicio) continue;
      inicio->setFocus(Qt::TabFocusReason);
      QCOMPARE(foco(), inicio);
      for (int i = 0; i < 400; ++i) {
        alcanzados << foco();
        QTest::keyClick(foco(), Qt::Key_Tab);
        asentar();
        if (foco() == inicio) break;
      }
      demo_->dialogos().limpiar();
      for (QAbstractButton* b : botones) {
        const QString ayuda = b->toolTip();
        const QKeySequence esperada = teclaEsperada(ayuda);
        if (esperada.isEmpty()) {
          // A help button (no action), or a command no key may reach ("Actualizar" empties a table
          // and fills it again): no key in its tool tip, and F5, which shows again, leaves it alone.
          QVERIFY2(!ayuda.endsWith(QLatin1Char(')')), qPrintable(nombre(b) + QLatin1String(": ") + ayuda));
          if (!b->isVisible() || !b->isEnabled()) continue;
          soloContar(b);
          QSignalSpy pulsado(b, &QAbstractButton::clicked);
          inicio->setFocus(Qt::TabFocusReason);
          QTest::keyClick(foco(), Qt::Key_F5);
          asentar();
          QVERIFY2(pulsado.isEmpty(), qPrintable(nombre(b) + QLatin1String(": F5")));
          continue;
        }
        const QString texto = esperada.toString(QKeySequence::NativeText);
        QVERIFY2(ayuda.endsWith(QStringLiteral(" (") + texto + QLatin1Char(')')), qPrintable(nombre(b) + QLatin1String(": ") + ayuda));
        if (!b->isVisible() || !b->isEnabled()) continue;
        QVERIFY2(alcanzados.contains(b), qPrintable(nombre(b) + QLatin1String(" no se alcanza con Tab")));
        soloContar(b);
        QSignalSpy pulsado(b, &QAbstractButton::clicked);
        inicio->setFocus(Qt::TabFocusReason);
        QTest::keySequence(foco(), esperada);
        asentar();
        QVERIFY2(pulsado.count() == 1, qPrintable(nombre(b) + QLatin1String(": ") + texto));
      }
    }
    demo_->dialogos().limpiar();
  }

  // Escape cancels an edit in the "Mantenimiento" editors, as in the record windows: the editor
  // goes back to browse mode and the typed text is gone.
  void escapeEnEditores_data() {
    QTest::addColumn<int>("editor");
    QTest::addColumn<QString>("caja");
    QTest::newRow("Noticias") << int(FrmMantenimientoWeb::Editor::Noticias) << "TxtNomNoticia";
    QTest::newRow("Cortes") << int(FrmMantenimientoWeb::Editor::Cortes) << "TxtMunicipioCorte";
    QTest::newRow("Texto RD") << int(FrmMantenimientoWeb::Editor::TextoRD) << "txtTextoRD";
    QTest::newRow("Ciudades") << int(FrmMantenimientoWeb::Editor::Ciudades) << "txtCiudad";
    QTest::newRow("Tarifas textos") << int(FrmMantenimientoWeb::Editor::TarifasTextos) << "txtTitularTTW";
  }
  void escapeEnEditores() {
    QFETCH(int, editor);
    QFETCH(QString, caja);
    const auto e = FrmMantenimientoWeb::Editor(editor);
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmMantenimientoWeb"));
    auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get());
    PrepararEdicion(w.get(), caja);
    if (!m->enEdicion(e)) m->Nuevo(e);
    QVERIFY(m->enEdicion(e));
    QWidget* c = w->findChild<QWidget*>(caja);
    QVERIFY(c && c->isVisible());
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(c, QStringLiteral("zzz"));
    auto texto = [c] {
      if (auto* l = qobject_cast<QLineEdit*>(c)) return l->text();
      return qobject_cast<QPlainTextEdit*>(c)->toPlainText();
    };
    QVERIFY(texto().contains(QLatin1String("zzz")));
    QTest::keyClick(c, Qt::Key_Escape);
    asentar();
    QVERIFY(!m->enEdicion(e));
    QVERIFY(!texto().contains(QLatin1String("zzz")));
    demo_->dialogos().limpiar();
  }

  // No key that means refresh refills a "Mantenimiento" table: its "Actualizar" buttons empty the
  // web table and fill it again from the company, so F5 is not theirs, the panel opens on its rows,
  // and both questions answer No to Return. F5, Return, Return leave every row (one made by hand
  // too); so does Return on the button itself. Clicked and answered Sí, the refill runs as ever.
  // (Last: the refills change the demo's web tables.)
  void actualizarNoBorraConTeclas_data() {
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QVariantMap>("aMano");  // a row the company does not have, its key 9999
    QTest::addColumn<QString>("clave");
    auto fila = [](std::initializer_list<std::pair<const char*, QVariant>> v) {
      QVariantMap m;
      for (const auto& [c, x] : v) m.insert(QString::fromUtf8(c), x);
      return m;
    };
    QTest::newRow("ciudades") << "OptCiudades" << nombres::CiudadesSuministro << "CmdActuCiudades"
                              << fila({{"IdCiudad", 9999}, {"Ciudad", QStringLiteral("Hecha a mano")}}) << "IdCiudad";
    QTest::newRow("tarifas") << "OptTarifas" << nombres::TarifasDetalles << "CmdActuPrecios"
                             << fila({{"IdTarifa", 9999}, {"Tarifa", QStringLiteral("A mano")}}) << "IdTarifa";
    QTest::newRow("potencias") << "OptPotencias" << nombres::PotenciasNormalizadas << "CmdActuPot"
                               << fila({{"IdTarifa", 9999}, {"Potencia", 1.5}, {"Fases", 1}}) << "IdTarifa";
    QTest::newRow("tipos de tensión") << "OptTipoTension" << nombres::TipoTension << "CmdActuTipoTension"
                                      << fila({{"IdTension", 9999}, {"Descripcion", QStringLiteral("A mano")}}) << "IdTension";
    QTest::newRow("entidades") << "OptEntidades" << nombres::EntidadesBancarias << "CmdActuBan"
                               << fila({{"CodigoInterno", 9999}, {"NombreBanco", QStringLiteral("A mano")}}) << "CodigoInterno";
  }
  void actualizarNoBorraConTeclas() {
    QFETCH(QString, opcion);
    QFETCH(QString, tabla);
    QFETCH(QString, boton);
    QFETCH(QVariantMap, aMano);
    QFETCH(QString, clave);
    Conexion& web = demo_->ctx().web();
    DialogosGuion& d = demo_->dialogos();
    QStringList columnas, marcas;
    QVariantList valores;
    for (auto it = aMano.cbegin(); it != aMano.cend(); ++it) {
      columnas << web.citar(it.key());
      marcas << QStringLiteral("?");
      valores << it.value();
    }
    web.ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(web.citar(tabla), columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                 valores);
    auto filas = [&] {
      QStringList r;
      Consulta q = web.consulta(QStringLiteral("SELECT * FROM %1").arg(web.citar(tabla)));
      while (q.siguiente()) {
        QStringList f;
        for (int i = 0; i < q.columnas(); ++i) f << q.valor(i).toString();
        r << f.join(QLatin1Char('|'));
      }
      r.sort();
      return r;
    };
    const QStringList antes = filas();
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmMantenimientoWeb"));
    elegirOpcion(w->findChild<QRadioButton*>(opcion));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("CmdOk"));
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Return);
    asentar();
    auto* actualizar = w->findChild<QAbstractButton*>(boton);
    QVERIFY(actualizar && actualizar->isVisible() && actualizar->isEnabled());
    QVERIFY2(controlDe(foco(), w.get()) && foco() != actualizar, qPrintable(nombre(foco())));
    QVERIFY(!actualizar->findChild<QShortcut*>());
    // Every question is answered as Return answers it.
    d.limpiar();
    d.descartarRespuestas();
    d.responderIntro(2);
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_Return, Qt::Key_Return}) {
      QTest::keyClick(foco(), k);
      asentar();
    }
    QCOMPARE(filas(), antes);
    QCOMPARE(d.preguntas(), QStringList());
    // Return on the button asks; Return on the question answers No.
    actualizar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(actualizar, Qt::Key_Return);
    asentar();
    QCOMPARE(filas(), antes);
    QCOMPARE(d.preguntas().size(), 1);
    d.descartarRespuestas();
    for (const DialogosGuion::Registro& r : d.registro)
      if (r.tipo == DialogosGuion::Registro::Pregunta) QVERIFY2(!r.siPorDefecto, qPrintable(r.texto));
    QCOMPARE(d.mensajes(), QStringList());
    // Clicked and answered Sí to both: the company's rows replace the web's.
    d.limpiar();
    d.responder({true, true});
    actualizar->click();
    asentar();
    QVERIFY2(d.mensajes().contains(QStringLiteral("Datos Creados")), qPrintable(d.todo().join(QLatin1Char('|'))));
    QCOMPARE(d.preguntas().size(), 2);
    for (const DialogosGuion::Registro& r : d.registro)
      if (r.tipo == DialogosGuion::Registro::Pregunta) QVERIFY2(!r.siPorDefecto, qPrintable(r.texto));
    QCOMPARE(web.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 9999").arg(web.citar(tabla), web.citar(clave))).toInt(), 0);
    d.descartarRespuestas();
    d.limpiar();
  }

 private:
  // A value the box's leave check refuses; empty for a box without one (or outside an editing
  // record window).
  static QString textoErroneo(QWidget* c) {
    auto* ficha = qobject_cast<VentanaFicha*>(c->window());
    if (!ficha || ficha->declaracion().soloLectura || !qobject_cast<QLineEdit*>(c)) return {};
    if (DefinicionCajaFecha(c)) return QStringLiteral("31/02/2026");
    if (ficha->findChild<QObject*>(QStringLiteral("FiltroDecimal_") + c->objectName(), Qt::FindDirectChildrenOnly))
      return QStringLiteral("1.234,5");
    const CampoFicha* campo = ficha->declaracion().campo(c->objectName());
    if (campo && campo->tipo == TipoCampo::Hora && campo->comprobarAlSalir) return QStringLiteral("2599");
    return {};
  }

  // The focus in `ventana` (and, given, in the panel of its option `opcion`) as it opens, through
  // its edit key and when it is brought forward again.
  void focoEn(const QString& ventana, const QString& opcion) {
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    QWidget* w = abrirComoElMenu(*demo_, principal, ventana);
    if (!w) QSKIP("la ventana no se abre con estos datos");
    if (w->isWindow()) QVERIFY(QTest::qWaitForWindowActive(w));
    asentar();
    QVERIFY2(controlDe(foco(), w), qPrintable(QLatin1String("al abrir: ") + nombre(foco())));
    if (!opcion.isEmpty()) {
      elegirOpcion(w->findChild<QRadioButton*>(opcion));
      QVERIFY(w->findChild<QRadioButton*>(opcion)->isChecked());
      auto* ok = w->findChild<QPushButton*>(QStringLiteral("CmdOk"));
      ok->setFocus(Qt::TabFocusReason);
      QTest::keyClick(ok, Qt::Key_Return);
      asentar();
      QVERIFY2(controlDe(foco(), w), qPrintable(QLatin1String("tras Ok: ") + nombre(foco())));
    }
    // The edit key (a new record where there is nothing to edit), something typed, then Escape or
    // a click on Cancelar.
    const QKeySequence modificar(QStringLiteral("Ctrl+M")), nuevo(QStringLiteral("Ctrl+N")), cancelar(QStringLiteral("Esc"));
    for (bool conEscape : {true, false}) {
      QAbstractButton* editar = botonDeTecla(w, modificar);
      if (!editar) editar = botonDeTecla(w, nuevo);
      if (!editar) break;
      QTest::keySequence(foco(), teclaEsperada(editar->toolTip()));
      asentar();
      QAbstractButton* boton = botonDeTecla(w, cancelar);
      if (!boton) break;  // no edit mode: the key acted at once
      QVERIFY2(controlDe(foco(), w), qPrintable(QLatin1String("al editar: ") + nombre(foco())));
      QTest::keyClicks(foco(), QStringLiteral("1"));
      if (conEscape) QTest::keyClick(foco(), Qt::Key_Escape);
      else QTest::mouseClick(boton, Qt::LeftButton);
      asentar();
      QVERIFY2(!boton->isEnabled(), qPrintable(nombre(boton) + QLatin1String(" sigue activo")));
      QVERIFY2(controlDe(foco(), w), qPrintable((conEscape ? QLatin1String("tras Escape: ") : QLatin1String("tras Cancelar: ")) +
                                                nombre(foco())));
    }
    // Brought forward again from behind another window.
    if (!w->isWindow()) {
      const QString otra = ventana == QLatin1String("FrmProcesos") ? QStringLiteral("FrmConsultarWeb") : QStringLiteral("FrmProcesos");
      QVERIFY(principal.AbrirFormulario(otra));
      asentar();
      QVERIFY(principal.AbrirFormulario(ventana));
      asentar();
      QVERIFY2(controlDe(foco(), w), qPrintable(QLatin1String("de nuevo: ") + nombre(foco())));
    }
    QVERIFY2(d.mensajes().isEmpty(), qPrintable(d.mensajes().join(QLatin1Char('|'))));
  }

  std::unique_ptr<VentanasDemo> demo_;
};

PRUEBA_MAIN(PruebaTeclado)
#include "prueba_teclado.moc"
