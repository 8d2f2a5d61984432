// Where the focus rests, with real key presses: a window that goes behind another and comes back
// keeps its focused control, the choosers keep their place on the chosen option and Enter on an
// option is their "Ok", Tab enters a group of options on its chosen option, and a record window in
// edit mode comes to the front, as typed, when the program's end would drop it. The tables find
// their rows in the registered windows themselves.
#include "aplicacion_prueba.h"
#include "app/frm_main.h"
#include "app/selectores.h"
#include "bd_prueba.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/varios.h"
#include "maintenance/frm_mantenimiento_web.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
bool dentro(const QWidget* w, const QWidget* contenedor) { return w && (w == contenedor || contenedor->isAncestorOf(w)); }

// A control of `ventana` that holds the focus as a clerk can give it.
bool controlDe(const QWidget* c, const QWidget* ventana) {
  return c && ventana->isAncestorOf(c) && c->isVisible() && c->isEnabled();
}

const QKeySequence kSalir(QStringLiteral("Ctrl+S"));

// The exclusive groups of options of a window that can be chosen now (shown and enabled; or, not
// `mostradas`, shown once their tab page is in front), each in the window's Tab order.
QList<QList<QRadioButton*>> gruposElegibles(QWidget* w, bool mostradas = true) {
  QList<QList<QRadioButton*>> grupos;
  QList<const QObject*> claves;
  for (QWidget* x = w->nextInFocusChain(); x && x != w; x = x->nextInFocusChain()) {
    auto* r = qobject_cast<QRadioButton*>(x);
    if (!r || !w->isAncestorOf(r) || !(mostradas ? r->isVisible() : !r->isHidden()) || !r->isEnabled()) continue;
    if (r->group() ? !r->group()->exclusive() : !r->autoExclusive()) continue;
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

// Where Windows' Tab enters a group: its chosen option, else its first.
QRadioButton* entrada(const QList<QRadioButton*>& g) {
  for (QRadioButton* o : g)
    if (o->isChecked()) return o;
  return g.first();
}

// From the focused control of a chooser: Tab into its options, then the arrows to `opcion`.
bool irAOpcion(QRadioButton* opcion) {
  for (int i = 0; i < 30 && !qobject_cast<QRadioButton*>(foco()); ++i) tabular(true);
  for (int i = 0; i < 30 && foco() != opcion; ++i) {
    QTest::keyClick(foco(), Qt::Key_Down);
    asentar();
  }
  // Tab enters a group where nothing is chosen on its first option, without choosing it.
  if (foco() == opcion && !opcion->isChecked()) QTest::keyClick(opcion, Qt::Key_Space);
  return foco() == opcion && opcion->isChecked();
}

// How the clerk ends the program, or closes a window, with a record window in edit mode.
enum class Cierre { Salir, CerrarPrincipal, CerrarVentana };

QString textoDe(const QWidget* w) {
  if (auto* l = qobject_cast<const QLineEdit*>(w)) return l->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  return {};
}

// A text box of a record window in edit mode, typed into by keys: the first declared one that takes
// what is typed (no mask, no digits-only rule to change it on the way out); null when none does.
QWidget* teclearEnCaja(VentanaFicha* f) {
  for (const CampoFicha& c : f->declaracion().campos) {
    const bool texto = c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memo;
    if (!c.editable || !c.mascara.isEmpty() || c.soloDigitos || !texto) continue;
    QWidget* w = f->findChild<QWidget*>(c.control);
    auto* l = qobject_cast<QLineEdit*>(w);
    auto* p = qobject_cast<QPlainTextEdit*>(w);
    if ((!l || l->isReadOnly()) && (!p || p->isReadOnly())) continue;
    MostrarPestanaDe(w);
    asentar();
    if (!w->isVisible() || !w->isEnabled()) continue;
    w->setFocus(Qt::TabFocusReason);
    asentar();
    if (foco() != w) continue;
    if (l) l->selectAll();
    else p->selectAll();
    QTest::keyClicks(w, QStringLiteral("Zq"));
    asentar();
    if (textoDe(w) == QLatin1String("Zq")) return w;
  }
  return nullptr;
}

// From the chosen option: on to "Ok" with Tab.
bool irAOk(QWidget* ventana) {
  auto* ok = ventana->findChild<QPushButton*>(QStringLiteral("CmdOk"));
  for (int i = 0; i < 30 && foco() != ok; ++i) tabular(true);
  return foco() == ok;
}
}  // namespace

class PruebaFoco : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { demo_ = std::make_unique<VentanasDemo>(); }
  void init() { demo_->dialogos().limpiar(); }

  // The choosers keep their place: an option chosen with the arrows and opened with Enter on it (or
  // on "Ok"), the window opened closed with its exit key: the chooser is in front again with the
  // focus on that option, and Enter opens the window again.
  void selectoresConservanSuSitio_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<bool>("porOk");
    for (const QString& v : demo_->nombres()) {
      std::unique_ptr<QWidget> w = demo_->crear(v);
      if (!qobject_cast<SelectorVentanas*>(w.get())) continue;
      QString ultima;
      for (QRadioButton* o : w->findChildren<QRadioButton*>()) {
        if (o->isHidden()) continue;
        QTest::newRow(qPrintable(v + QLatin1String(": ") + o->objectName())) << v << o->objectName() << false;
        ultima = o->objectName();
      }
      QTest::newRow(qPrintable(v + QLatin1String(": ") + ultima + QLatin1String(", Ok"))) << v << ultima << true;
    }
    demo_->dialogos().limpiar();
  }
  void selectoresConservanSuSitio() {
    QFETCH(QString, selector);
    QFETCH(QString, opcion);
    QFETCH(bool, porOk);
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    QVERIFY(principal.AbrirFormulario(selector));
    asentar();
    auto* s = qobject_cast<SelectorVentanas*>(principal.ventanaAbierta(selector));
    QVERIFY(s);
    auto* o = s->findChild<QRadioButton*>(opcion);
    QVERIFY(controlDe(foco(), s));
    QVERIFY2(irAOpcion(o), qPrintable(nombre(foco())));
    const QString destino = s->seleccion();
    QSignalSpy ok(s->findChild<QPushButton*>(QStringLiteral("CmdOk")), &QAbstractButton::clicked);
    for (int vuelta = 1; vuelta <= 2; ++vuelta) {
      const QString donde = QStringLiteral("vuelta %1: ").arg(vuelta);
      if (porOk) QVERIFY2(irAOk(s), qPrintable(donde + nombre(foco())));
      QTest::keyClick(foco(), Qt::Key_Return);
      asentar();
      QVERIFY2(ok.count() == vuelta, qPrintable(donde + QLatin1String("Intro no pulsa Ok")));
      QWidget* w = principal.ventanaAbierta(destino);
      if (!w && vuelta == 1) QSKIP("la ventana no se abre con estos datos");
      QVERIFY2(w, qPrintable(donde + QLatin1String("no se abre ") + destino));
      QVERIFY2(dentro(w, principal.area()->activeSubWindow()), qPrintable(donde + destino + QLatin1String(" no está delante")));
      QVERIFY2(controlDe(foco(), w), qPrintable(donde + nombre(foco())));
      QTest::keySequence(foco(), kSalir);
      asentar();
      QVERIFY2(!principal.ventanaAbierta(destino), qPrintable(donde + destino + QLatin1String(" sigue abierta")));
      QVERIFY2(dentro(s, principal.area()->activeSubWindow()), qPrintable(donde + QLatin1String("el selector no vuelve")));
      QVERIFY2(foco() == o, qPrintable(donde + QLatin1String("el foco está en ") + nombre(foco())));
      QVERIFY(o->isChecked());
    }
    demo_->dialogos().limpiar();
  }

  // "Mantenimiento" keeps its place alike: an option's panel opened with Enter on the option (or on
  // "Ok") and left with its exit key gives the focus back to the option; the arrows move the
  // choice from there, and Enter opens the panel of the option reached.
  void mantenimientoVuelveALaOpcion_data() {
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<bool>("porOk");
    std::unique_ptr<QWidget> w = demo_->crear(QStringLiteral("FrmMantenimientoWeb"));
    QString ultima;
    for (QRadioButton* o : w->findChild<QWidget*>(QStringLiteral("PanelPrincipal"))->findChildren<QRadioButton*>()) {
      if (o->isHidden()) continue;
      QTest::newRow(qPrintable(o->objectName())) << o->objectName() << false;
      ultima = o->objectName();
    }
    QTest::newRow(qPrintable(ultima + QLatin1String(", Ok"))) << ultima << true;
    demo_->dialogos().limpiar();
  }
  void mantenimientoVuelveALaOpcion() {
    QFETCH(QString, opcion);
    QFETCH(bool, porOk);
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmMantenimientoWeb"));
    auto* m = qobject_cast<FrmMantenimientoWeb*>(w.get());
    QWidget* opciones = w->findChild<QWidget*>(QStringLiteral("PanelPrincipal"));
    auto* o = w->findChild<QRadioButton*>(opcion);
    QVERIFY(controlDe(foco(), w.get()));
    QVERIFY2(irAOpcion(o), qPrintable(nombre(foco())));
    auto abrirPanel = [&](const QString& donde) {
      if (porOk) QVERIFY2(irAOk(w.get()), qPrintable(donde + nombre(foco())));
      QTest::keyClick(foco(), Qt::Key_Return);
      asentar();
      QVERIFY2(opciones->isHidden() && m->panelVisible(), qPrintable(donde + QLatin1String("no se abre el panel")));
      QVERIFY2(controlDe(foco(), m->panelVisible()), qPrintable(donde + nombre(foco())));
      QTest::keySequence(foco(), kSalir);
      asentar();
      QVERIFY2(m->panelVisible() == opciones, qPrintable(donde + QLatin1String("no vuelve a las opciones")));
    };
    abrirPanel(QStringLiteral("primera vez: "));
    QCOMPARE(foco(), o);
    QVERIFY(o->isChecked());
    // The arrows from there: Down to the next option and Up back.
    QTest::keyClick(foco(), Qt::Key_Down);
    asentar();
    auto* siguiente = qobject_cast<QRadioButton*>(foco());
    QVERIFY2(siguiente && siguiente != o && siguiente->isChecked() && opciones->isAncestorOf(siguiente), qPrintable(nombre(foco())));
    QTest::keyClick(foco(), Qt::Key_Up);
    asentar();
    QCOMPARE(foco(), o);
    QVERIFY(o->isChecked());
    abrirPanel(QStringLiteral("otra vez: "));
    QCOMPARE(foco(), o);
    demo_->dialogos().limpiar();
  }

  // Any window brought back to the front, from the menu or as the window in front of it closes,
  // has the focus on the control it had when it went behind.
  void focoAlVolverAlFrente_data() {
    QTest::addColumn<QString>("ventana");
    for (const QString& v : demo_->nombres()) QTest::newRow(qPrintable(v)) << v;
  }
  void focoAlVolverAlFrente() {
    QFETCH(QString, ventana);
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    const QString otra = ventana == QLatin1String("FrmProcesos") ? QStringLiteral("FrmConsultarWeb") : QStringLiteral("FrmProcesos");
    if (!principal.AbrirFormulario(ventana)) QSKIP("la ventana no se abre con estos datos");
    asentar();
    QWidget* w = principal.ventanaAbierta(ventana);
    if (!w || w->isWindow()) QSKIP("una ventana propia, fuera del área de ventanas");
    if (!dentro(w, principal.area()->activeSubWindow())) QSKIP("la ventana no se abre con estos datos");
    QVERIFY2(controlDe(foco(), w), qPrintable(nombre(foco())));
    // A control other than the first: the last of its Tab order, reached by Shift+Tab.
    tabular(false);
    QWidget* antes = foco();
    QVERIFY2(controlDe(antes, w), qPrintable(nombre(antes)));
    // Behind another window, brought forward again from the menu.
    QVERIFY(principal.AbrirFormulario(otra));
    asentar();
    QVERIFY(!w->isVisible());
    QVERIFY(principal.AbrirFormulario(ventana));
    asentar();
    QVERIFY2(foco() == antes, qPrintable(QLatin1String("desde el menú: ") + nombre(foco()) + QLatin1String(", no ") + nombre(antes)));
    // Behind another window again, which is then closed with its exit key.
    QVERIFY(principal.AbrirFormulario(otra));
    asentar();
    QTest::keySequence(foco(), kSalir);
    asentar();
    QVERIFY(!principal.ventanaAbierta(otra));
    QVERIFY2(foco() == antes, qPrintable(QLatin1String("al cerrar la otra: ") + nombre(foco()) + QLatin1String(", no ") + nombre(antes)));
    demo_->dialogos().limpiar();
  }

  // Enter on an option presses the window's default button: "Ok" of the choosers and of
  // "Mantenimiento"'s options, as in a Windows dialog. The other windows have none, and there Enter
  // on an option does nothing: no button, no message, the focus stays.
  void introEnOpciones_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("ok");
    for (const QString& v : demo_->nombres()) {
      std::unique_ptr<QWidget> w = demo_->crear(v);
      if (!w->findChild<QRadioButton*>()) continue;
      const bool selector = qobject_cast<SelectorVentanas*>(w.get()) || qobject_cast<FrmMantenimientoWeb*>(w.get());
      QTest::newRow(qPrintable(v)) << v << (selector ? QStringLiteral("CmdOk") : QString());
    }
    demo_->dialogos().limpiar();
  }
  void introEnOpciones() {
    QFETCH(QString, ventana);
    QFETCH(QString, ok);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    PrepararEdicion(w.get());
    asentar();
    QList<QAbstractButton*> botones;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (qobject_cast<QRadioButton*>(b)) continue;
      QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
      botones << b;
    }
    int probadas = 0;
    for (QRadioButton* o : w->findChildren<QRadioButton*>()) {
      MostrarPestanaDe(o);
      if (!o->isVisible() || !o->isEnabled()) continue;
      o->setFocus(Qt::TabFocusReason);
      if (foco() != o) continue;
      const bool elegida = o->isChecked();
      QList<std::shared_ptr<QSignalSpy>> espias;
      for (QAbstractButton* b : botones) espias << std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);
      demo_->dialogos().limpiar();
      QTest::keyClick(o, Qt::Key_Return);
      asentar();
      QTest::keyClick(o, Qt::Key_Enter, Qt::KeypadModifier);
      asentar();
      for (qsizetype i = 0; i < botones.size(); ++i) {
        const int esperado = botones[i]->objectName() == ok && !ok.isEmpty() ? 2 : 0;
        QVERIFY2(espias[i]->count() == esperado, qPrintable(nombre(o) + QLatin1String(": ") + nombre(botones[i]) +
                                                           QStringLiteral(" pulsado %1 veces").arg(espias[i]->count())));
      }
      QVERIFY2(demo_->dialogos().todo().isEmpty(), qPrintable(demo_->dialogos().todo().join(QLatin1Char('|'))));
      QCOMPARE(foco(), o);
      QCOMPARE(o->isChecked(), elegida);
      ++probadas;
    }
    if (!probadas) QSKIP("ninguna opción se puede enfocar en esta ventana");
  }

  // Tab and Shift+Tab enter a group of options on its chosen option (the first when none is
  // chosen) and pass over its other options, as Windows does: a whole round of the window's Tab
  // order stops once at each group shown, on that option. With the choices the window opens with,
  // and with the last option of each group chosen by the program (the focus never on it).
  void tabEntraEnLaElegida_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<bool>("ultimas");
    for (const QString& v : demo_->nombres()) {
      std::unique_ptr<QWidget> w = demo_->crear(v);
      if (w->findChildren<QRadioButton*>().size() < 2) continue;
      QTest::newRow(qPrintable(v)) << v << false;
      QTest::newRow(qPrintable(v + QLatin1String(", las últimas"))) << v << true;
    }
    demo_->dialogos().limpiar();
  }
  void tabEntraEnLaElegida() {
    QFETCH(QString, ventana);
    QFETCH(bool, ultimas);
    int probados = 0;
    for (bool adelante : {true, false}) {
      std::unique_ptr<QWidget> w = demo_->abrir(ventana);
      PrepararEdicion(w.get());
      asentar();
      // Each group on the screen in turn (its tab page in front), from a control outside the groups.
      for (const QList<QRadioButton*>& c : gruposElegibles(w.get(), false)) {
        MostrarPestanaDe(c.first());
        if (ultimas) c.last()->setChecked(true);
        asentar();
        QList<QRadioButton*> g;
        for (const QList<QRadioButton*>& x : gruposElegibles(w.get(), true))
          if (x.contains(c.first()) || x.contains(c.last())) g = x;
        if (g.isEmpty()) continue;  // not shown in this state
        QWidget* inicio = foco();
        for (int i = 0; i < 30 && (!controlDe(inicio, w.get()) || qobject_cast<QRadioButton*>(inicio)); ++i) {
          tabular(true);
          inicio = foco();
        }
        QVERIFY2(controlDe(inicio, w.get()), qPrintable(nombre(inicio)));
        QHash<QRadioButton*, int> paradas;
        QStringList recorrido;
        for (int i = 0; i < 300; ++i) {
          tabular(adelante);
          recorrido << nombre(foco());
          if (auto* o = qobject_cast<QRadioButton*>(foco())) ++paradas[o];
          if (foco() == inicio) break;
        }
        const QString donde =
            (adelante ? QLatin1String("Tab: ") : QLatin1String("Mayús+Tab: ")) + recorrido.join(QLatin1String(" > "));
        QVERIFY2(foco() == inicio, qPrintable(donde));
        QRadioButton* esperada = entrada(g);
        for (QRadioButton* o : g) {
          const int veces = paradas.value(o);
          QVERIFY2(veces == (o == esperada ? 1 : 0), qPrintable(donde + QLatin1String("; ") + nombre(o) +
                                                                 QStringLiteral(" %1 veces, se esperaba la parada en ").arg(veces) +
                                                                 nombre(esperada)));
        }
        ++probados;
      }
    }
    if (!probados) QSKIP("ningún grupo de opciones se muestra en esta ventana");
    demo_->dialogos().limpiar();
  }

  // A record window in edit mode, a box typed into, is never dropped in silence: "Salir" from the
  // menu and the main window's close (with the window behind another), or the window's own close,
  // keep the program open with it in front, still in edit mode with what was typed, the focus back
  // in the box typed into, and say what its exit key says. Nothing is written. Once cancelled it closes as any other.
  void fichaEnEdicionNoSeCierra_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<int>("cierre");
    const std::pair<Cierre, const char*> cierres[] = {{Cierre::Salir, "Salir"},
                                                      {Cierre::CerrarPrincipal, "cerrar la ventana principal"},
                                                      {Cierre::CerrarVentana, "cerrar la ventana"}};
    for (const QString& v : demo_->nombres()) {
      const auto w = demo_->crear(v);
      auto* f = qobject_cast<VentanaFicha*>(w.get());
      if (!f || f->declaracion().soloLectura) continue;
      for (const auto& [c, nombre] : cierres) QTest::addRow("%s, %s", qPrintable(v), nombre) << v << int(c);
    }
  }
  void fichaEnEdicionNoSeCierra() {
    QFETCH(QString, ventana);
    QFETCH(int, cierre);
    Contexto& ctx = demo_->ctx();
    DialogosGuion& dialogos = demo_->dialogos();
    std::unique_ptr<FrmMain> p = ventanaPrincipal(*demo_);
    FrmMain& principal = *p;
    // The first company whose window can be put in edit mode (a window that only edits needs a row).
    VentanaFicha* f = nullptr;
    for (int empresa : {1, 2}) {
      ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
      QVERIFY(principal.AbrirFormulario(ventana));
      asentar();
      f = qobject_cast<VentanaFicha*>(principal.ventanaAbierta(ventana));
      QVERIFY(f);
      PrepararEdicion(f);
      asentar();
      if (f->enEdicion()) break;
      CerrarFormulario(f);
      QVERIFY(QTest::qWaitFor([&] { return !principal.ventanaAbierta(ventana); }));
      f = nullptr;
    }
    ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
    QVERIFY2(f, "la ventana no entra en edición con los datos de la demo");
    QWidget* caja = teclearEnCaja(f);
    QVERIFY2(caja, "ninguna caja de texto toma lo tecleado");
    const DeclaracionFicha& d = f->declaracion();
    Conexion& c = d.base == BaseFicha::Web ? ctx.web() : ctx.empresa();
    const QStringList guardadas = prueba::contenido(c, d.tabla);
    const auto como = Cierre(cierre);
    if (como != Cierre::CerrarVentana) {
      // Behind another window: it comes to the front to say why it stays.
      QVERIFY(principal.AbrirFormulario(QStringLiteral("FrmConsultarWeb")));
      asentar();
      QVERIFY(!f->isVisible());
    }
    dialogos.limpiar();
    switch (como) {
      case Cierre::Salir: principal.entrada(QStringLiteral("Principal(6)"))->trigger(); break;
      case Cierre::CerrarPrincipal:
        // With a window manager, its own close (Alt+F4); the window system's close otherwise.
        if (qEnvironmentVariable("CONSOLAWEB_GESTOR") == QLatin1String("openbox")) {
          QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}), 0);
          QVERIFY(QTest::qWaitFor([&] { return !dialogos.registro.isEmpty() || !principal.isVisible(); }, 10000));
        } else {
          principal.close();
        }
        break;
      case Cierre::CerrarVentana: CerrarFormulario(f); break;
    }
    asentar();
    // Once the box is gone the window system gives the main window its activation back.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &principal; }, 5000));
    asentar();
    QVERIFY(principal.isVisible());
    QCOMPARE(principal.ventanaAbierta(ventana), f);
    QVERIFY(f->isVisible());
    QVERIFY(dentro(f, principal.area()->activeSubWindow()));
    QVERIFY(f->enEdicion());
    QCOMPARE(textoDe(caja), QStringLiteral("Zq"));
    QVERIFY2(foco() == caja, qPrintable(nombre(foco())));
    const QStringList dichos = dialogos.mensajes();
    QVERIFY2(dichos.size() == 1 && dichos.first().startsWith(QStringLiteral("No se puede salir mientras se edita el registro: "
                                                                              "grábelo con ")),
             qPrintable(dichos.join(QLatin1Char('|'))));
    QCOMPARE(dialogos.preguntas(), QStringList());
    QCOMPARE(prueba::contenido(c, d.tabla), guardadas);
    // Cancelled, it closes as any other window; with it the program.
    dialogos.limpiar();
    f->Cancelar();
    asentar();
    QVERIFY(!f->enEdicion());
    if (como == Cierre::CerrarVentana) {
      CerrarFormulario(f);
      QVERIFY(QTest::qWaitFor([&] { return !principal.ventanaAbierta(ventana); }));
    } else {
      principal.close();
      asentar();
      QVERIFY(!principal.isVisible());
    }
    QCOMPARE(dialogos.todo(), QStringList());
    QCOMPARE(prueba::contenido(c, d.tabla), guardadas);
  }

 private:
  std::unique_ptr<VentanasDemo> demo_;
};

PRUEBA_MAIN(PruebaFoco)
#include "prueba_foco.moc"
