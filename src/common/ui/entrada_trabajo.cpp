#include "common/ui/entrada_trabajo.h"

#include "common/ui/accesible/acciones_lector.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/foco_ventana.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>
#include <QWindow>

#if CONSOLAWEB_CON_XCB
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <vector>

namespace {
// The windows shown when the work began: they take nothing from the person until it ends.
std::vector<QPointer<QWidget>> bajoTrabajo;

void anotarVentanas() {
  bajoTrabajo.clear();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) bajoTrabajo.emplace_back(w);
}

bool ventanaBajoTrabajo(const QObject* o) {
  if (!o) return false;
  if (o->isWidgetType()) {
    const QWidget* v = static_cast<const QWidget*>(o)->window();
    for (const QPointer<QWidget>& w : bajoTrabajo)
      if (w == v) return true;
    // A pop-up (a list box's list, a menu) belongs to the control it opens from, whenever it shows.
    return v->windowType() == Qt::Popup && v->parentWidget() && ventanaBajoTrabajo(v->parentWidget());
  }
  if (o->isWindowType()) {
    for (const QPointer<QWidget>& w : bajoTrabajo)
      if (w && w->windowHandle() == o) return true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Popup && w->windowHandle() == o) return ventanaBajoTrabajo(w);
  }
  return false;
}

// The word last shown on a status line, cleared as the work ends.
QString avisoEnEstado;

// The status line of each main window; only of those shown when `mostradas`.
QList<QStatusBar*> barrasDeEstado(bool mostradas) {
  QList<QStatusBar*> r;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return r;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* principal = qobject_cast<QMainWindow*>(w); principal && (!mostradas || principal->isVisible()))
      if (auto* barra = principal->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) r << barra;
  return r;
}

void mostrarEnEstado(const QString& texto) {
  for (QStatusBar* barra : barrasDeEstado(true)) {
    barra->showMessage(texto);
    avisoEnEstado = texto;
  }
}

void quitarDeEstado() {
  if (avisoEnEstado.isEmpty()) return;
  for (QStatusBar* barra : barrasDeEstado(false))
    if (barra->currentMessage() == avisoEnEstado) barra->clearMessage();
  avisoEnEstado.clear();
}

// What a person's click or key on a window under the work would have done with no work running:
// nothing (it goes unheard, the key still echoed by a reader), or an action, refused and told as a
// close when what it acts on closes a window (MarcarCierre). Decided here for every window:
// - a click on an enabled button (push, tool, check, option) or on an enabled menu entry;
// - a key Qt's own shortcuts would take (a button's key such as Ctrl+S, a menu's, a mnemonic):
//   told when the shortcut comes (efectoAtajo), so Qt, not a copy of its rules, decides;
// - Return or Enter on a focused push or tool button, or in a dialog with a default button; Space
//   on a focused button; Escape in a dialog, which closes on it;
// - a close asked of the window system (the frame's close, Alt+F4).
enum class Efecto { Nada, Accion, Cierre };

Efecto efectoDe(const QObject* o) { return MarcadoCierre(o) ? Efecto::Cierre : Efecto::Accion; }

Efecto efectoEntrada(const QAction* a) {
  if (!a || a->isSeparator() || !a->isEnabled()) return Efecto::Nada;
  return efectoDe(a);
}

// The top-level widget a window of the window system shows.
QWidget* ventanaDe(const QObject* o) {
  if (!o || !o->isWindowType() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == o) return w;
  return nullptr;
}

Efecto efectoClic(QWidget* ventana, QPoint donde) {
  QWidget* w = ventana->childAt(donde);
  for (w = w ? w : ventana; w; w = w->parentWidget()) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isEnabled() ? efectoDe(b) : Efecto::Nada;
    if (auto* barra = qobject_cast<QMenuBar*>(w)) return efectoEntrada(barra->actionAt(barra->mapFrom(ventana, donde)));
    if (auto* menu = qobject_cast<QMenu*>(w)) return efectoEntrada(menu->actionAt(menu->mapFrom(ventana, donde)));
    if (w == ventana) break;
  }
  return Efecto::Nada;
}

// `tomada`: the focused control asked for the key itself (it accepted its shortcut override).
Efecto efectoTecla(QWidget* ventana, const QKeyEvent* k, bool tomada) {
  if (k->modifiers() & ~Qt::KeypadModifier) return Efecto::Nada;
  QWidget* foco = QApplication::focusWidget();
  if (!foco || foco->window() != ventana) foco = ventana->focusWidget();
  auto* boton = qobject_cast<QAbstractButton*>(foco);
  if (boton && !boton->isEnabled()) boton = nullptr;
  const bool pulsador = boton && !qobject_cast<QCheckBox*>(boton) && !qobject_cast<QRadioButton*>(boton);
  auto* dialogo = qobject_cast<QDialog*>(ventana);
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (pulsador) return efectoDe(boton);
      if (dialogo && !tomada && !qobject_cast<QTextEdit*>(foco) && !qobject_cast<QPlainTextEdit*>(foco))
        for (QPushButton* b : dialogo->findChildren<QPushButton*>())
          if (b->isDefault() && b->isVisible() && b->isEnabled() && b->window() == dialogo) return efectoDe(b);
      return Efecto::Nada;
    case Qt::Key_Space:
      return boton ? efectoDe(boton) : Efecto::Nada;
    case Qt::Key_Escape:
      return dialogo && !tomada ? Efecto::Cierre : Efecto::Nada;
    default:
      return Efecto::Nada;
  }
}

// What a shortcut Qt matched acts on: a menu's mnemonic comes to the menu bar, which opens the
// entry it names; a button's key (PonerTeclaBoton) is a child of the button.
Efecto efectoAtajo(QObject* o, const QShortcutEvent* e) {
  if (e->isAmbiguous()) return Efecto::Nada;  // Qt acts on neither
  if (auto* barra = qobject_cast<QMenuBar*>(o)) {
    for (QAction* a : barra->actions())
      if (QKeySequence::mnemonic(a->text()) == e->key()) return efectoEntrada(a);
    return Efecto::Accion;
  }
  return MarcadoCierre(o) || MarcadoCierre(o->parent()) ? Efecto::Cierre : Efecto::Accion;
}

void decir(Efecto efecto) {
  if (efecto != Efecto::Nada) RechazadoPorElTrabajo(efecto == Efecto::Cierre ? Rechazo::Cierre : Rechazo::AccionLector);
}

// The person's input during long work, to the windows under it. Qt's AT-SPI bridge hears keys
// through a filter of its own on the application, and a screen reader on X11 hears them only
// through it: a key the window system sends is shown to that filter on an object of ours and goes
// no further. The bridge sends it to the reader and posts it back, unless the reader kept it, to the
// object it saw it on, which drops it whenever it comes. Clicks, wheels, touches and a close asked of
// the window system go nowhere, and a reader's press of a button made before the work (a click Qt
// makes by a timer) is let go; one made during it never passes the reader's door. What would have
// acted (a click on a button, a button's key, a close) is told once, as it is refused (efecto…).
// Only what the window system sent is stopped (and the keys the bridge posts back to a window, typed
// before the work): what the program sends its own controls still arrives. A window shown since the
// work began (a box, whatever opened it) is not stopped at all.
class TapaEntrada : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (o == &sumidero_ || !ventanaBajoTrabajo(o)) return false;
        if (e->spontaneous()) {
          if (QWidget* ventana = ventanaDe(o); ventana && e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat()) decir(efectoTecla(ventana, k, atajo_.tomada));
          }
          atajo_ = {};
          QCoreApplication::instance()->notify(&sumidero_, e);
          return true;
        }
        // A key the bridge posts back to a window once the reader has seen it: its filter stood in
        // front of this one (it puts itself in front again whenever a reader starts listening to
        // something new, as Orca does as the focus moves), so the key is judged now, and dropped.
        if (!o->isWindowType()) return false;
        if (QWidget* ventana = ventanaDe(o); ventana && e->type() == QEvent::KeyPress) {
          const auto* k = static_cast<QKeyEvent*>(e);
          if (!k->isAutoRepeat()) decir(efectoTecla(ventana, k, false));
        }
        return true;
      case QEvent::ShortcutOverride: {
        if (!e->spontaneous() || entregando_) return false;
        atajo_ = {};
        if (!ventanaBajoTrabajo(o)) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (esModificador(k->key())) {
          e->accept();  // taken by the window: a lone Alt arms no menu bar either
          return true;
        }
        // As with no work: the focused control takes the key, or Qt looks for a shortcut, which is
        // stopped as it comes (QEvent::Shortcut below).
        entregando_ = true;
        QCoreApplication::instance()->notify(o, e);
        entregando_ = false;
        atajo_ = {true, e->isAccepted(), k->isAutoRepeat()};
        return true;
      }
      case QEvent::Shortcut: {
        if (!atajo_.pendiente) return false;
        const bool repetida = atajo_.repetida;
        atajo_ = {};
        if (!repetida) decir(efectoAtajo(o, static_cast<QShortcutEvent*>(e)));
        return true;
      }
      case QEvent::Close:
        if (!e->spontaneous() || !ventanaBajoTrabajo(o)) return false;
        e->ignore();
        decir(Efecto::Cierre);
        return true;
      case QEvent::Timer:
        // A reader's press of a button is a click Qt makes when the button's timer comes: it comes,
        // but says nothing to whatever listens for the click.
        if (auto* boton = qobject_cast<QAbstractButton*>(o); boton && boton->isDown() && ventanaBajoTrabajo(o)) {
          {
            const QSignalBlocker callado(boton);
            static_cast<QObject*>(boton)->event(e);
          }
          boton->setDown(false);
          return true;
        }
        return false;
      case QEvent::MouseButtonPress:
        // A click is one action: told as its button goes down (a double click's second press comes
        // as MouseButtonDblClick, part of the same).
        if (!e->spontaneous() || !ventanaBajoTrabajo(o)) return false;
        if (QWidget* ventana = ventanaDe(o))
          decir(efectoClic(ventana, static_cast<QMouseEvent*>(e)->position().toPoint()));
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::NonClientAreaMouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::InputMethod:
        return e->spontaneous() && ventanaBajoTrabajo(o);
      default:
        return false;
    }
  }

 private:
  static bool esModificador(int tecla) {
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr || tecla == Qt::Key_Super_L || tecla == Qt::Key_Super_R;
  }
  QObject sumidero_;
  // The key whose shortcut override a window under the work has just had: Qt tries its shortcuts
  // with it next, unless the focused control took it.
  struct Atajo {
    bool pendiente = false, tomada = false, repetida = false;
  } atajo_;
  bool entregando_ = false;
};

#if CONSOLAWEB_CON_XCB
// A close the window manager asks of a window (its frame's close, Alt+F4) comes as a client message.
// For a window a modal box covers (a box the work shows) Qt drops it unheard, before any filter of
// events sees it: it is heard here, as it comes from the window system, for every window under the
// work, so that each is told once.
class CierreDelGestor : public QAbstractNativeEventFilter {
 public:
  static CierreDelGestor* crear() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* c = x11->connection();
    const auto atomo = [c](const char* nombre) {
      const xcb_intern_atom_cookie_t pedido = xcb_intern_atom(c, 0, uint16_t(qstrlen(nombre)), nombre);
      xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, pedido, nullptr);
      const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
      std::free(r);
      return a;
    };
    auto* f = new CierreDelGestor;
    f->protocolos_ = atomo("WM_PROTOCOLS");
    f->cerrar_ = atomo("WM_DELETE_WINDOW");
    return f;
  }

  bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
    if (tipo != "xcb_generic_event_t" || protocolos_ == XCB_ATOM_NONE) return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(mensaje);
    if ((ev->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = static_cast<const xcb_client_message_event_t*>(mensaje);
    if (m->format != 32 || m->type != protocolos_ || m->data.data32[0] != cerrar_) return false;
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == m->window) {
        if (!ventanaBajoTrabajo(w)) return false;
        decir(Efecto::Cierre);
        return true;
      }
    return false;
  }

 private:
  xcb_atom_t protocolos_ = XCB_ATOM_NONE, cerrar_ = XCB_ATOM_NONE;
};

// Made once, on the X11 platform; none elsewhere.
QAbstractNativeEventFilter* cierreDelGestor() {
  static CierreDelGestor* f = CierreDelGestor::crear();
  return f;
}
#else
QAbstractNativeEventFilter* cierreDelGestor() { return nullptr; }
#endif

// For as long as long work or a pass lasts, the filter stands in front of the application's others
// (the last installed is asked first), the bridge's included; the windows under it are those shown
// when the outermost began.
int profundidad = 0;

TapaEntrada* tapa() {
  // Lives as long as the application: the bridge may post a key back to it after the work.
  static TapaEntrada* t = [] {
    auto* x = new TapaEntrada;
    x->setParent(QCoreApplication::instance());
    return x;
  }();
  return t;
}
}  // namespace

EntradaTapada::EntradaTapada() {
  if (profundidad++ > 0) return;
  anotarVentanas();
  QCoreApplication::instance()->installEventFilter(tapa());
  if (auto* gestor = cierreDelGestor()) QCoreApplication::instance()->installNativeEventFilter(gestor);
  GuardarAccionesLector();
}

EntradaTapada::~EntradaTapada() {
  if (--profundidad > 0) return;
  QCoreApplication::instance()->removeEventFilter(tapa());
  if (auto* gestor = cierreDelGestor()) QCoreApplication::instance()->removeNativeEventFilter(gestor);
  bajoTrabajo.clear();
  quitarDeEstado();  // what was refused was the work's
}

bool EntradaTapada::puesta() { return profundidad > 0; }

void EntradaTapada::delante() {
  if (profundidad == 0) return;
  QCoreApplication::instance()->removeEventFilter(tapa());
  QCoreApplication::instance()->installEventFilter(tapa());
}

bool BajoElTrabajo(const QObject* o) { return EntradaTapada::puesta() && ventanaBajoTrabajo(o); }

QString TextoRechazo(Rechazo r) {
  return r == Rechazo::Cierre
             ? QStringLiteral("No se puede cerrar mientras dura el trabajo: cuando termine, vuelva a cerrar.")
             : QStringLiteral("No se puede hacer nada mientras dura el trabajo: cuando termine, vuelva a pedirlo.");
}

namespace {
constexpr const char* kCierra = "cierraVentana";
}

void MarcarCierre(QObject* o) {
  if (o) o->setProperty(kCierra, true);
}
bool MarcadoCierre(const QObject* o) { return o && o->property(kCierra).toBool(); }

void RechazadoPorElTrabajo(Rechazo r) {
  const QString texto = TextoRechazo(r);
  mostrarEnEstado(texto);
  DecirAlLector(texto);
}
