#include "common/ui/entrada_trabajo.h"

#include "common/ui/acciones_en_curso.h"
#include "common/ui/accesible/acciones_lector.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/foco_ventana.h"

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethod>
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
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <utility>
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
  // A window whose own action is under way below the loop now running (a box's) is under it too.
  if (VentanaConAccionDebajo(o)) return true;
  if (bajoTrabajo.empty()) return false;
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
// - a key Qt's own shortcuts would take (a button's key such as Ctrl+S, a tab's Alt+E): told when
//   the shortcut comes (efectoAtajo), so Qt, not a copy of its rules, decides;
// - Return or Enter on a focused push or tool button, or in a dialog with a default button; Space
//   on a focused button; Escape in a dialog, which closes on it; an arrow on a focused option with
//   another to choose in its group (the shared keys choose it, round at the ends); F10, and Alt
//   pressed and released alone, in a window with a menu bar (its first menu takes the focus);
// - a close asked of the window system (the frame's close, Alt+F4).
enum class Efecto { Nada, Accion, Cierre };

Efecto efectoDe(const QObject* o) { return MarcadoCierre(o) ? Efecto::Cierre : Efecto::Accion; }

Efecto efectoEntrada(const QAction* a) {
  if (!a || a->isSeparator() || !a->isEnabled()) return Efecto::Nada;
  return efectoDe(a);
}

// The top-level widget a window of the window system shows; with `widgets`, also a widget's.
QWidget* ventanaDe(const QObject* o, bool widgets = false) {
  if (widgets && o && o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
  if (!o || !o->isWindowType() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == o) return w;
  return nullptr;
}

// The window's menu bar takes the keyboard on F10 or a lone Alt (teclado_comun) when it shows an
// entry that can open.
bool conMenu(const QWidget* ventana) {
  const auto* barra = ventana->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (!barra || !barra->isVisible()) return false;
  for (const QAction* a : barra->actions())
    if (a->isVisible() && efectoEntrada(a) != Efecto::Nada) return true;
  return false;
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
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (auto* opcion = qobject_cast<QRadioButton*>(boton))
        for (QRadioButton* otra : OpcionesDelGrupo(opcion))
          if (otra != opcion && otra->isVisible() && otra->isEnabled()) return Efecto::Accion;
      return Efecto::Nada;
    case Qt::Key_F10:
      return conMenu(ventana) ? Efecto::Accion : Efecto::Nada;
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

// A key held down is one press however many times the X server repeats it: without detectable
// auto-repeat as release and press pairs of one time stamp, with it as presses alone. Qt's own
// mark (QKeyEvent::isAutoRepeat) sees a pair only when its press is already read as the release is
// handled, which under load it often is not, and never marks presses alone. So each press and
// release of the window system is seen here as it comes (the native filter, before Qt makes its
// key event of it), and each new press of a window under the work is counted, by its key code,
// until the key event Qt makes of it is judged. Where no native filter runs, Qt's mark decides.
struct Pulsaciones {
  bool nativas = false;
  QHash<quint32, int> sinJuzgar;
  QHash<quint32, quint32> soltadaEn;  // the time of each key's last release
  QSet<quint32> abajo;
  // Something was typed on a window under the work (a dead key, Compose, an input method's text).
  bool tecleado = false;

  void pulsada(quint32 codigo, quint32 tiempo, bool bajoTrabajo) {
    const auto soltada = soltadaEn.constFind(codigo);
    const bool repetida = abajo.contains(codigo) || (soltada != soltadaEn.cend() && *soltada == tiempo);
    abajo.insert(codigo);
    if (!bajoTrabajo) return;
    tecleado = true;
    if (!repetida) ++sinJuzgar[codigo];
  }
  void soltada(quint32 codigo, quint32 tiempo) {
    abajo.remove(codigo);
    soltadaEn.insert(codigo, tiempo);
  }
  // Whether the key event Qt made is a new press (its first judgement), not a repeat.
  bool nueva(quint32 codigo, bool repeticionQt) {
    if (!nativas) return !repeticionQt;
    const auto n = sinJuzgar.find(codigo);
    if (n == sinJuzgar.end() || *n == 0) return false;
    --*n;
    return true;
  }
  // A release Qt made that the key's own repeat follows: the key is still held.
  bool sigueAbajo(quint32 codigo, bool repeticionQt) const { return repeticionQt || (nativas && abajo.contains(codigo)); }
  void olvidar() {
    sinJuzgar.clear();
    soltadaEn.clear();
    abajo.clear();
  }
} pulsaciones;

// The person's input during long work, to the windows under it. Qt's AT-SPI bridge hears keys
// through a filter of its own on the application, and a screen reader on X11 hears them only
// through it: a key the window system sends is shown to that filter on an object of ours and goes
// no further. The bridge sends it to the reader and posts it back, unless the reader kept it, to the
// object it saw it on, which drops it whenever it comes. Clicks, wheels, touches and a close asked of
// the window system go nowhere, and a reader's press of a button made before the work (a click Qt
// makes by a timer) is let go; one made during it never passes the reader's door. Text an input
// method commits (Qt's compose of a dead key or Compose, sent by the program to the focused box)
// goes nowhere either. What would have acted (a click on a button, a button's key, a close) is told
// once, as it is refused (efecto…): a key once per press, however long it is held (Pulsaciones).
// Only what the window system sent is stopped (and the keys the bridge posts back to a window, typed
// before the work): what the program sends its own controls still arrives. A window shown since the
// work began (a box, whatever opened it) is not stopped at all.
class TapaEntrada : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override { return filtrar(o, e, false); }

  // `desdeBucle`: the event comes straight from the event loop (Aplicacion::notify, for a window
  // whose action is under way): a key posted to a control is the bridge's copy too, and a key or
  // click sent to a control is judged as the window's.
  bool filtrar(QObject* o, QEvent* e, bool desdeBucle) {
    const bool enAccion = desdeBucle || VentanaConAccionDebajo(o);
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (o == &sumidero_ || !ventanaBajoTrabajo(o)) return false;
        // A key the bridge posts back to a window once the reader has seen it: its filter stood in
        // front of this one (it puts itself in front again whenever a reader starts listening to
        // something new, as Orca does as the focus moves), so the key is judged now, and dropped.
        if (!e->spontaneous() && !o->isWindowType() && !desdeBucle) return false;
        if (QWidget* ventana = ventanaDe(o, enAccion)) juzgar(ventana, static_cast<QKeyEvent*>(e), e->spontaneous());
        atajo_ = {};
        if (e->spontaneous()) QCoreApplication::instance()->notify(&sumidero_, e);
        return true;
      case QEvent::ShortcutOverride: {
        if (!e->spontaneous() || entregando_) return false;
        atajo_ = {};
        if (!ventanaBajoTrabajo(o)) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (esModificador(k->key())) {
          e->accept();  // taken by the window: a lone Alt arms no menu bar either
          atajo_ = {true, true, k->isAutoRepeat(), k->nativeScanCode()};
          return true;
        }
        // As with no work: the focused control takes the key, or Qt looks for a shortcut, which is
        // stopped as it comes (QEvent::Shortcut below).
        entregando_ = true;
        QCoreApplication::instance()->notify(o, e);
        entregando_ = false;
        atajo_ = {true, e->isAccepted(), k->isAutoRepeat(), k->nativeScanCode()};
        return true;
      }
      case QEvent::Shortcut: {
        if (!atajo_.pendiente) {
          // A busy window's shortcut Qt matched from a key it did not show as the window system's
          // (a test's, an input method's): a key all the same.
          if (!enAccion || !ventanaBajoTrabajo(o)) return false;
          decir(efectoAtajo(o, static_cast<QShortcutEvent*>(e)));
          return true;
        }
        const Atajo atajo = atajo_;
        atajo_ = {};
        altSola_ = nullptr;
        if (pulsaciones.nueva(atajo.codigo, atajo.repetida)) decir(efectoAtajo(o, static_cast<QShortcutEvent*>(e)));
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
        altSola_ = nullptr;
        if (QWidget* ventana = ventanaDe(o, enAccion)) {
          QPoint donde = static_cast<QMouseEvent*>(e)->position().toPoint();
          if (o != ventana && o->isWidgetType()) donde = static_cast<QWidget*>(o)->mapTo(ventana, donde);
          decir(efectoClic(ventana, donde));
        }
        return true;
      case QEvent::InputMethod:
        // Whoever sends it: Qt's compose sends the text of a dead key and its letter to the box
        // itself, not as the window system's.
        if (!ventanaBajoTrabajo(o)) return false;
        pulsaciones.tecleado = true;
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

  // A key for `ventana`: a new press is told as what it would have done (its shortcut override,
  // when it had one, says whether the focused control took it); Alt is told as it is released,
  // when nothing came between (a lone Alt), as the menu bar would take it.
  void juzgar(QWidget* ventana, const QKeyEvent* k, bool propia) {
    const quint32 codigo = k->nativeScanCode();
    if (k->type() == QEvent::KeyRelease) {
      if (k->key() != Qt::Key_Alt || altSola_ != ventana || pulsaciones.sigueAbajo(codigo, k->isAutoRepeat())) return;
      altSola_ = nullptr;
      decir(Efecto::Accion);
      return;
    }
    if (!pulsaciones.nueva(codigo, k->isAutoRepeat())) return;  // a key held down: told once
    if (k->key() == Qt::Key_Alt) {
      altSola_ = (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && conMenu(ventana) ? ventana : nullptr;
      return;
    }
    altSola_ = nullptr;
    decir(efectoTecla(ventana, k, propia && atajo_.tomada));
  }

  QObject sumidero_;
  // The key whose shortcut override a window under the work has just had: Qt tries its shortcuts
  // with it next, unless the focused control took it.
  struct Atajo {
    bool pendiente = false, tomada = false, repetida = false;
    quint32 codigo = 0;
  } atajo_;
  bool entregando_ = false;
  // The window where Alt was pressed alone, nothing else since: its release would open the menu.
  QPointer<QWidget> altSola_;
};

// A click or a close the window system sent a window before its action had begun, read in one
// batch with the click that began it: Qt drops it unheard once a box covers the window. Noted as it
// comes, forgotten as Qt delivers it, and judged as soon as the window is busy under a box.
struct Retenida {
  QPointer<QWindow> ventana;
  QPoint donde;
  quint32 tiempo = 0;
  bool cierre = false;
};
std::vector<Retenida> retenidas;

[[maybe_unused]] void retener(QWindow* w, QPoint donde, quint32 tiempo, bool cierre) {
  if (retenidas.size() >= 32) retenidas.erase(retenidas.begin());
  retenidas.push_back({w, donde, tiempo, cierre});
}

// Whether a modal window other than `w` (nor one `w` is the transient of) stands over it.
bool tapadaPorModal(const QWindow* w) {
  const QWindow* modal = QGuiApplication::modalWindow();
  if (!modal) return false;
  for (const QWindow* x = w; x; x = x->transientParent())
    if (x == modal) return false;
  return true;
}

// What Qt delivers is not dropped: its note goes.
void entregada(const QObject* o, const QEvent* e) {
  if (!e->spontaneous() || !o->isWindowType()) return;
  const bool cierre = e->type() == QEvent::Close;
  if (!cierre && e->type() != QEvent::MouseButtonPress) return;
  const quint32 tiempo = cierre ? 0 : quint32(static_cast<const QInputEvent*>(e)->timestamp());
  std::erase_if(retenidas, [&](const Retenida& r) {
    return !r.ventana || (r.ventana == o && r.cierre == cierre && (cierre || r.tiempo == tiempo));
  });
}

// None under a test's or tool's QCoreApplication, which has no window system.
QGuiApplication* aplicacionGrafica() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

#if CONSOLAWEB_CON_XCB
// What the window system sends, as it comes, before Qt makes events of it:
// - a close the window manager asks of a window (its frame's close, Alt+F4) comes as a client
//   message. For a window a modal box covers (a box the work shows) Qt drops it unheard, before any
//   filter of events sees it: it is heard here, for every window under the work, so each is told once;
// - each key's press and release (Pulsaciones), also those an input method takes before Qt makes
//   a key event of them (a dead key).
class EntradaX11 : public QAbstractNativeEventFilter {
 public:
  static EntradaX11* crear() {
    QGuiApplication* gui = aplicacionGrafica();
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* c = x11->connection();
    const auto atomo = [c](const char* nombre) {
      const xcb_intern_atom_cookie_t pedido = xcb_intern_atom(c, 0, uint16_t(qstrlen(nombre)), nombre);
      xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, pedido, nullptr);
      const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
      std::free(r);
      return a;
    };
    auto* f = new EntradaX11;
    const char* xi = "XInputExtension";
    const xcb_query_extension_cookie_t pedidoXI = xcb_query_extension(c, uint16_t(qstrlen(xi)), xi);
    if (xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, pedidoXI, nullptr)) {
      if (r->present) f->opcodeXI_ = r->major_opcode;
      std::free(r);
    }
    f->protocolos_ = atomo("WM_PROTOCOLS");
    f->cerrar_ = atomo("WM_DELETE_WINDOW");
    pulsaciones.nativas = true;
    return f;
  }

  bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
    if (tipo != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(mensaje);
    switch (ev->response_type & 0x7f) {
      case XCB_KEY_PRESS: {
        const auto* k = static_cast<const xcb_key_press_event_t*>(mensaje);
        pulsaciones.pulsada(k->detail, k->time, ventanaBajoTrabajo(ventanaX(k->event)));
        return false;
      }
      case XCB_KEY_RELEASE: {
        const auto* k = static_cast<const xcb_key_release_event_t*>(mensaje);
        pulsaciones.soltada(k->detail, k->time);
        return false;
      }
      case XCB_BUTTON_PRESS: {
        const auto* b = static_cast<const xcb_button_press_event_t*>(mensaje);
        return pulsacionRaton(b->event, b->detail, b->time, QPoint(b->event_x, b->event_y));
      }
      case XCB_GE_GENERIC: {
        // Qt reads the mouse through XInput 2 where the server has it: its button press.
        const auto* g = static_cast<const xcb_ge_generic_event_t*>(mensaje);
        if (opcodeXI_ == 0 || g->extension != opcodeXI_ || g->event_type != kXIButtonPress) return false;
        const auto* b = static_cast<const BotonXI2*>(mensaje);
        return pulsacionRaton(b->event, b->detail, b->time, QPoint(b->event_x >> 16, b->event_y >> 16));
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* m = static_cast<const xcb_client_message_event_t*>(mensaje);
        if (protocolos_ == XCB_ATOM_NONE || m->format != 32 || m->type != protocolos_ || m->data.data32[0] != cerrar_)
          return false;
        QWindow* w = ventanaX(m->window);
        if (!w) return false;
        if (!ventanaBajoTrabajo(w)) {
          retener(w, {}, 0, true);
          return false;
        }
        decir(Efecto::Cierre);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // XInput 2's device event as libxcb hands it (xcb_input_button_press_event_t, whose header
  // libxcb-xinput has): its first fields.
  struct BotonXI2 {
    uint8_t response_type, extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type, deviceid;
    uint32_t time, detail, root, event, child, full_sequence;
    int32_t root_x, root_y, event_x, event_y;  // 16.16 fixed point
  };
  static constexpr uint16_t kXIButtonPress = 4;

  // A click on a window a modal box covers: Qt drops it unheard, as it drops a close. One on a
  // window not yet under a box is noted, in case Qt drops it once a box has come.
  bool pulsacionRaton(xcb_window_t x, uint32_t boton, uint32_t tiempo, QPoint enVentana) {
    QWindow* w = ventanaX(x);
    if (boton > 3 || !w) return false;
    const QPoint donde = enVentana / w->devicePixelRatio();
    if (!tapadaPorModal(w) || !ventanaBajoTrabajo(w)) {
      retener(w, donde, tiempo, false);
      return false;
    }
    if (QWidget* ventana = ventanaDe(w)) decir(efectoClic(ventana, donde));
    return true;
  }

  static QWindow* ventanaX(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == id) return w;
    return nullptr;
  }
  xcb_atom_t protocolos_ = XCB_ATOM_NONE, cerrar_ = XCB_ATOM_NONE;
  uint8_t opcodeXI_ = 0;
};

// Made once, on the X11 platform; none elsewhere.
QAbstractNativeEventFilter* entradaX11() {
  static EntradaX11* f = EntradaX11::crear();
  return f;
}
#else
QAbstractNativeEventFilter* entradaX11() { return nullptr; }
#endif

// For as long as long work or a pass lasts, the filter stands in front of the application's others
// (the last installed is asked first), the bridge's included; the windows under it are those shown
// when the outermost began.
int profundidad = 0;
// Something was refused to a window whose action was under way.
bool entradaEnAccion = false;

// What was refused is forgotten as the work or the action ends: its word on the status line, the
// keys held, a dead key or Compose typed meanwhile (which composes nothing with the next key), an
// input method's text not yet committed.
void olvidarEntrada() {
  retenidas.clear();
  quitarDeEstado();
  pulsaciones.olvidar();
  if (std::exchange(pulsaciones.tecleado, false) && aplicacionGrafica()) QGuiApplication::inputMethod()->reset();
}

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

namespace {
// The window system's messages are heard from the start: a press typed while a window's action
// waited is read once a box's loop runs, before any event of it.
void escucharVentanas() {
  static bool puesto = false;
  if (puesto || !aplicacionGrafica()) return;
  puesto = true;
  if (auto* gestor = entradaX11()) QCoreApplication::instance()->installNativeEventFilter(gestor);
}
}  // namespace

EntradaTapada::EntradaTapada() {
  if (profundidad++ > 0) return;
  anotarVentanas();
  QCoreApplication::instance()->installEventFilter(tapa());
  escucharVentanas();
  GuardarAccionesLector();
}

EntradaTapada::~EntradaTapada() {
  if (--profundidad > 0) return;
  QCoreApplication::instance()->removeEventFilter(tapa());
  bajoTrabajo.clear();
  olvidarEntrada();
}

bool EntradaTapada::puesta() { return profundidad > 0; }

void EscucharEntrada() { escucharVentanas(); }

bool RechazadaEnAccion(QObject* o, QEvent* e, bool desdeBucle) {
  if (!retenidas.empty()) {
    entregada(o, e);
    // What a box now covers on a busy window Qt will drop: told now.
    std::erase_if(retenidas, [](const Retenida& r) {
      if (!r.ventana) return true;
      if (!tapadaPorModal(r.ventana) || !VentanaConAccionDebajo(r.ventana)) return false;
      QWidget* ventana = ventanaDe(r.ventana);
      decir(r.cierre ? Efecto::Cierre : ventana ? efectoClic(ventana, r.donde) : Efecto::Nada);
      entradaEnAccion = true;
      return true;
    });
  }
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::Timer:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      break;
    default:
      return false;
  }
  // Long work's own filter judges its windows.
  if (!VentanaConAccionDebajo(o)) return false;
  if (!tapa()->filtrar(o, e, desdeBucle)) return false;
  entradaEnAccion = true;
  return true;
}

void AccionTerminada() {
  if (std::exchange(entradaEnAccion, false) && profundidad == 0) olvidarEntrada();
}

void EntradaTapada::delante() {
  if (profundidad == 0) return;
  QCoreApplication::instance()->removeEventFilter(tapa());
  QCoreApplication::instance()->installEventFilter(tapa());
}

bool BajoElTrabajo(const QObject* o) { return (EntradaTapada::puesta() || VentanaConAccionDebajo(o)) && ventanaBajoTrabajo(o); }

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
