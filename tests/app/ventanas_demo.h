#pragma once
// Every registered window over the demo's databases, as the clerk meets them: the demo program
// builds the databases once (a small company), and each window is created through the registry
// and shown as an active top-level window, so real key presses reach it.
#include "common/contexto.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/registro_ventanas.h"
#include "dialogos_guion.h"

#include <QStringList>
#include <QWidget>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class FrmMain;
class QWidget;

class VentanasDemo {
 public:
  VentanasDemo();
  ~VentanasDemo();

  Contexto& ctx() { return ctx_; }
  DialogosGuion& dialogos() { return dialogos_; }
  const RegistroVentanas& registro() const { return registro_; }
  QStringList nombres() const { return registro_.nombres(); }
  // The same names before any demo is built: a test's cases are listed (-datatags, which runs no
  // initTestCase) to be dealt out in parts (tests/app/por_partes.sh).
  static QStringList registradas();

  // The window built by the registry (an exception of its own fails the test that called it),
  // at least at the record windows' design size.
  std::unique_ptr<QWidget> crear(const QString& nombre);
  // Created, shown and active, with the focus in it.
  std::unique_ptr<QWidget> abrir(const QString& nombre);

 private:
  QTemporaryDir dir_;
  DialogosGuion dialogos_;
  Contexto ctx_{dialogos_};
  RegistroVentanas registro_;
};

// Rows of a test function over the registered windows, each as made before it is shown: one
// ("ventana") per window `sirve` takes, or one ("ventana", "control") per control `sirve` takes.
// While the cases are only listed there is no demo (`demo` null) and no row: the function is then
// one case, run whole in one part.
void filasDeVentanas(VentanasDemo* demo, const std::function<bool(QWidget*)>& sirve);
void filasDeControles(VentanasDemo* demo, const std::function<bool(QWidget*)>& sirve);

// The state a window is put in so that its boxes can be typed into: a record window that edits
// begins a new record (or edits the current one when it cannot add); "Mantenimiento" opens the
// panel that holds `control`. Other windows stay as they open.
void PrepararEdicion(QWidget* ventana, const QString& control = {});
// The control `control` of the window, ready to be typed into (PrepararEdicion) with its tab in
// front; null when the window has none of type T so named.
template <class T>
T* ControlEnEdicion(QWidget* ventana, const QString& control) {
  PrepararEdicion(ventana, control);
  T* c = ventana->findChild<T*>(control);
  if (c) MostrarPestanaDe(c);
  return c;
}

// What the keyboard tests share: lets deferred work (leave checks) run, as the event loop would
// between two keys; the focused control and a control's name for messages; the main window over
// the demo, shown and active (its menus and its area of windows).
void asentar();
QWidget* foco();
// One Tab (or Shift+Tab) as the clerk presses it on the focused control; a grid is left with Ctrl,
// not walked cell by cell.
void tabular(bool adelante = true);
// The controls Tab reaches in the shown window, in order, from the focused one (the window's first
// when none is) round to it again, by real key presses.
QList<QWidget*> ParadasTab(QWidget* ventana);
QString nombre(const QWidget* w);
std::unique_ptr<FrmMain> ventanaPrincipal(VentanasDemo& demo);
