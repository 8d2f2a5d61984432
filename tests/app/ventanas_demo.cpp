/*
 * Runs the demo program into a temporary folder, opens a session on the databases it leaves there
 * and builds windows from the registry over that session. The row functions go through the windows
 * unshown to list a test's cases, while a test that sends keys opens its window shown and active.
 * PrepararEdicion then brings a control to a state where it takes text, and the Tab helpers move
 * the focus with key events and read back where it landed.
 */
#include "ventanas_demo.h"

#include "app/frm_main.h"
#include "app/ventanas.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/interfaz_accesible.h"
#include "common/ui/teclado_comun.h"
#include "demo/bases_demo.h"
#include "maintenance/frm_mantenimiento_web.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <stdexcept>

namespace {
// Whether text could go in now: a null, hidden or disabled control gives false, and so does a
// read-only line edit. Controls of other classes need only be visible and enabled.
bool editable(QWidget* w) {
  if (!w || !w->isVisible() || !w->isEnabled()) return false;
  auto* l = qobject_cast<QLineEdit*>(w);
  return !l || !l->isReadOnly();
}
}  // namespace

VentanasDemo::VentanasDemo() {
  // As the program's start-up does.
  InstalarTecladoComun();
  InstalarFocoAccesible();
  InstalarInterfacesAccesibles();
  // The demo program as it is, at a small size: every window finds the rows it shows.
  QProcess demo;
  // The session below needs finished databases, so this waits up to 300,000 ms (five minutes).
  // Running out of time or a non-zero exit code throws with what the program wrote to its error
  // output.
  demo.start(QStringLiteral(CONSOLAWEB_PROGRAMA_DEMO),
             {QStringLiteral("--carpeta"), dir_.path(), QStringLiteral("--clientes"), QStringLiteral("30")});
  if (!demo.waitForFinished(300000) || demo.exitCode() != 0)
    throw std::runtime_error("consolaweb-demo: " + demo.readAllStandardError().toStdString());
  demo::abrirSesionDemo(ctx_, QDir(dir_.path()));
  registrarTodasLasVentanas(registro_);
}

// Members go in reverse order of declaration, so the temporary folder with the databases outlasts
// the context that uses them.
VentanasDemo::~VentanasDemo() = default;

QStringList VentanasDemo::registradas() {
  RegistroVentanas r;
  registrarTodasLasVentanas(r);
  return r.nombres();
}

// The columns are added even without a demo. `sirve` gets a window that was never shown, so
// isVisible() is false for it and its controls. Each window is destroyed before the next is made,
// and the dialogs are cleared at the end so that nothing they gathered here reaches the first
// test.
void filasDeVentanas(VentanasDemo* demo, const std::function<bool(QWidget*)>& sirve) {
  QTest::addColumn<QString>("ventana");
  if (!demo) return;
  for (const QString& v : demo->nombres()) {
    const std::unique_ptr<QWidget> w = demo->crear(v);
    if (sirve(w.get())) QTest::newRow(qPrintable(v)) << v;
  }
  demo->dialogos().limpiar();
}

void filasDeControles(VentanasDemo* demo, const std::function<bool(QWidget*)>& sirve) {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("control");
  if (!demo) return;
  for (const QString& v : demo->nombres()) {
    const std::unique_ptr<QWidget> w = demo->crear(v);
    for (QWidget* c : w->findChildren<QWidget*>())
      if (sirve(c)) QTest::newRow(qPrintable(v + QLatin1String(": ") + c->objectName())) << v << c->objectName();
  }
  demo->dialogos().limpiar();
}

std::unique_ptr<QWidget> VentanasDemo::crear(const QString& nombre) {
  std::unique_ptr<QWidget> w(registro_.crear(nombre, ctx_));
  if (!w) throw std::runtime_error("sin ventana " + nombre.toStdString());
  // Each dimension grows on its own: 600 x 700 becomes 792 x 700, and a larger window keeps its
  // size.
  w->resize(w->size().expandedTo(QSize(792, 573)));
  return w;
}

std::unique_ptr<QWidget> VentanasDemo::abrir(const QString& nombre) {
  std::unique_ptr<QWidget> w = crear(nombre);
  w->show();
  w->activateWindow();
  // Throws rather than going on, since the key helpers act on the focused control; the window is
  // destroyed on the way out.
  if (!QTest::qWaitForWindowActive(w.get())) throw std::runtime_error("la ventana no se activa");
  return w;
}

// The window has to be shown first: both branches test isVisible(), which is false for everything
// in a hidden window.
void PrepararEdicion(QWidget* ventana, const QString& control) {
  if (auto* f = qobject_cast<VentanaFicha*>(ventana)) {
    if (f->declaracion().soloLectura) return;
    auto* altas = f->findChild<QAbstractButton*>(QStringLiteral("cmdAltas"));
    if (altas && altas->isEnabled() && altas->isVisible()) f->Altas();
    else f->Editar();
    return;
  }
  auto* m = qobject_cast<FrmMantenimientoWeb*>(ventana);
  if (!m || control.isEmpty()) return;
  QWidget* buscado = m->findChild<QWidget*>(control);
  // The option whose panel shows the control, then each editor's new record until it is editable.
  for (QRadioButton* o : m->findChildren<QRadioButton*>()) {
    if (!o->objectName().startsWith(QLatin1String("Opt"))) continue;
    m->VolverOpciones();
    o->setChecked(true);
    m->Ok();
    if (!buscado->isVisible()) continue;
    using E = FrmMantenimientoWeb::Editor;
    // The test comes before each new record, so the loop stops at the first editor that serves: if
    // Cortes makes the control editable, TextoRD and the rest are not touched. The test after the
    // loop covers the last editor.
    for (E e : {E::Noticias, E::Cortes, E::TextoRD, E::Ciudades, E::TarifasTextos}) {
      if (editable(buscado)) return;
      m->Nuevo(e);
    }
    if (editable(buscado)) return;
  }
}

void asentar() {
  // More than one round, because work that a handler puts off, such as a zero timer, may only run
  // in a later one.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QWidget* foco() { return QApplication::focusWidget(); }

void tabular(bool adelante) {
  Qt::KeyboardModifiers mod = adelante ? Qt::NoModifier : Qt::ShiftModifier;
  // Going back from a grid therefore sends Ctrl+Shift+Backtab.
  if (qobject_cast<QAbstractItemView*>(foco())) mod |= Qt::ControlModifier;
  QTest::keyClick(foco(), adelante ? Qt::Key_Tab : Qt::Key_Backtab, mod);
  asentar();
}

QList<QWidget*> ParadasTab(QWidget* ventana) {
  const auto dentro = [ventana](const QWidget* w) { return w && ventana->isAncestorOf(w); };
  if (!dentro(foco())) {
    QTest::keyClick(ventana, Qt::Key_Tab);
    asentar();
  }
  QList<QWidget*> paradas;
  // A round of the window's Tab order ends where it began (or where it starts again).
  for (int i = 0; i < 400 && dentro(foco()) && !paradas.contains(foco()); ++i) {
    paradas << foco();
    tabular();
  }
  return paradas;
}

QString nombre(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(nadie)"); }

std::unique_ptr<FrmMain> ventanaPrincipal(VentanasDemo& demo) {
  auto p = std::make_unique<FrmMain>(demo.ctx(), demo.registro());
  p->resize(1280, 900);
  p->show();
  p->activateWindow();
  // Only warns, unlike `abrir`, so the caller gets the window even when it is not active.
  if (!QTest::qWaitForWindowActive(p.get())) qWarning("la ventana principal no se activa");
  return p;
}
