#include "common/ui/progreso.h"

#include "common/ui/accesible/avisos_progreso.h"
#include "common/ui/entrada_trabajo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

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

// A pass or the work: the input to the windows under it is stopped (EntradaTapada), and keys or
// clicks may have come since the work's last pass.
struct Tapada : EntradaTapada {
  Tapada() { entradaDelTrabajo = true; }
};

// The work's own, for as long as the outermost TrabajoEnCurso lives.
std::unique_ptr<Tapada> tapadaDelTrabajo;

// One pass: what is pending, then a screen reader's query while its calls keep coming. A query is
// a string of calls, each sent once the one before is answered: while they keep coming they are
// answered now, not one a pass (a query of a hundred calls would take twenty seconds), for a
// bounded share of the work's time.
void pasada(QEventLoop::ProcessEventsFlags banderas) {
  EntradaTapada::delante();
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
    EntradaTapada::delante();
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

