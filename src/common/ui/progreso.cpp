#include "common/ui/progreso.h"

#include "common/ui/accesible/acciones_lector.h"
#include "common/ui/accesible/avisos_progreso.h"
#include "common/ui/accesible/foco_accesible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {
int trabajos = 0;
// Work on a thread of its own (TrabajarEnHilo) has no windows to keep: the caller's thread does.
bool fueraDelHiloPrincipal() {
  return !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread();
}
// A few times a second is enough for the eye and costs nothing next to the work.
constexpr qint64 msEntrePasadas = 200;
// How long a pass waits for the next call of a screen reader's query, and the most it gives them.
constexpr int msEsperaLlamada = 15;
constexpr qint64 msMaximoLlamadas = 120;
// Keys or clicks may have come since the work's last pass (none was let through since).
bool entradaDelTrabajo = false;

// Counts the D-Bus calls to the program's objects that a pass delivers: the accessibility bridge
// answers a screen reader there (Qt posts each incoming call to the object's thread).
class VigiaLlamadas : public QObject {
 public:
  int llamadas = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MetaCall && (o->inherits("QDBusVirtualObject") || o->inherits("QDBusAbstractAdaptor")))
      ++llamadas;
    return false;
  }
};

VigiaLlamadas& vigia() {
  static VigiaLlamadas* v = [] {
    auto* x = new VigiaLlamadas;
    x->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(x);
    return x;
  }();
  return *v;
}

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

// The person's input during long work, to the windows under it. Qt's AT-SPI bridge hears keys
// through a filter of its own on the application, and a screen reader on X11 hears them only
// through it: a key the window system sends is shown to that filter on an object of ours and goes
// no further. The bridge sends it to the reader and posts it back, unless the reader kept it, to the
// object it saw it on, which drops it whenever it comes. Clicks, wheels, touches and a close asked of
// the window system go nowhere (the close told), and a reader's press of a button made before the
// work (a click Qt makes by a timer) is let go; one made during it never passes the reader's door.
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
          QCoreApplication::instance()->notify(&sumidero_, e);
          return true;
        }
        return o->isWindowType();
      case QEvent::ShortcutOverride:
        if (!e->spontaneous() || !ventanaBajoTrabajo(o)) return false;
        e->accept();  // taken by the window, so no shortcut acts on the key either
        return true;
      case QEvent::Close:
        if (!e->spontaneous() || !ventanaBajoTrabajo(o)) return false;
        e->ignore();
        RechazadoPorElTrabajo(Rechazo::Cierre);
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
  QObject sumidero_;
};

// For as long as long work or a pass lasts, the filter stands in front of the application's others
// (the last installed is asked first), the bridge's included; the windows under it are those shown
// when the outermost began.
class Tapada {
 public:
  Tapada() {
    if (profundidad_++ == 0) {
      anotarVentanas();
      QCoreApplication::instance()->installEventFilter(tapa());
      GuardarAccionesLector();
    }
    entradaDelTrabajo = true;
  }
  ~Tapada() {
    if (--profundidad_ == 0) {
      QCoreApplication::instance()->removeEventFilter(tapa());
      bajoTrabajo.clear();
      quitarDeEstado();  // what was refused was the work's
    }
  }
  Tapada(const Tapada&) = delete;
  Tapada& operator=(const Tapada&) = delete;
  static bool puesta() { return profundidad_ > 0; }

 private:
  static TapaEntrada* tapa() {
    // Lives as long as the application: the bridge may post a key back to it after the work.
    static TapaEntrada* t = [] {
      auto* x = new TapaEntrada;
      x->setParent(QCoreApplication::instance());
      return x;
    }();
    return t;
  }
  static inline int profundidad_ = 0;
};

// The work's own, for as long as the outermost TrabajoEnCurso lives.
std::unique_ptr<Tapada> tapadaDelTrabajo;

// One pass: what is pending, then a screen reader's query while its calls keep coming. A query is
// a string of calls, each sent once the one before is answered: while they keep coming they are
// answered now, not one a pass (a query of a hundred calls would take twenty seconds), for a
// bounded share of the work's time.
void pasada(QEventLoop::ProcessEventsFlags banderas) {
  VigiaLlamadas& v = vigia();
  v.llamadas = 0;
  QCoreApplication::processEvents(banderas);
  QElapsedTimer llamadas;
  llamadas.start();
  while (v.llamadas > 0 && llamadas.elapsed() < msMaximoLlamadas) {
    v.llamadas = 0;
    QTimer espera;
    espera.setSingleShot(true);
    espera.start(msEsperaLlamada);
    while (espera.isActive() && v.llamadas == 0) QCoreApplication::processEvents(banderas | QEventLoop::WaitForMoreEvents);
  }
}
}  // namespace

void DejarPintar(bool ahora) {
  static QElapsedTimer reloj;
  if (fueraDelHiloPrincipal()) return;
  if (!ahora && reloj.isValid() && reloj.elapsed() < msEntrePasadas) return;
  reloj.start();
  Tapada tapada;
  pasada(QEventLoop::AllEvents);
}

void EsperarTrabajando(int ms) {
  if (!QCoreApplication::instance()) return;
  if (fueraDelHiloPrincipal()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  Tapada tapada;
  QElapsedTimer reloj;
  reloj.start();
  for (qint64 falta = ms; falta > 0; falta = ms - reloj.elapsed()) {
    QTimer despertar;
    despertar.setSingleShot(true);
    despertar.start(int(falta));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void AntesDeCaja() {
  if (!TrabajoEnCurso::activo() || fueraDelHiloPrincipal()) return;
  if (const qint64 espera = AvisosProgreso::antesDeCaja(); espera > 0) EsperarTrabajando(int(espera));
  else DejarPintar(true);
}

void TrasCaja() {
  if (fueraDelHiloPrincipal()) return;
  pasada(QEventLoop::ExcludeUserInputEvents);
  entradaDelTrabajo = false;
}

TrabajoEnCurso::TrabajoEnCurso() {
  if (trabajos++ > 0) return;
  entradaDelTrabajo = true;
  AvisosProgreso::nuevoTrabajo();
  if (QCoreApplication::instance()) tapadaDelTrabajo = std::make_unique<Tapada>();
}
TrabajoEnCurso::~TrabajoEnCurso() {
  if (trabajos == 1) {
    if (entradaDelTrabajo && QCoreApplication::instance()) {
      Tapada tapada;
      QCoreApplication::processEvents();
    }
    entradaDelTrabajo = false;
    tapadaDelTrabajo.reset();
  }
  --trabajos;
}
bool TrabajoEnCurso::activo() { return trabajos > 0; }

bool BajoElTrabajo(const QObject* o) { return Tapada::puesta() && ventanaBajoTrabajo(o); }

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
