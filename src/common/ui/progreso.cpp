#include "common/ui/progreso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
int trabajos = 0;
// A few times a second is enough for the eye and costs nothing next to the work.
constexpr qint64 msEntrePasadas = 200;
// How long a pass waits for the next call of a screen reader's query, and the most it gives them.
constexpr int msEsperaLlamada = 15;
constexpr qint64 msMaximoLlamadas = 120;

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
}  // namespace

void DejarPintar(bool ahora) {
  static QElapsedTimer reloj;
  if (!QCoreApplication::instance()) return;
  if (!ahora && reloj.isValid() && reloj.elapsed() < msEntrePasadas) return;
  reloj.start();
  VigiaLlamadas& v = vigia();
  v.llamadas = 0;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // A screen reader's query is a string of calls, each sent once the one before is answered: while
  // they keep coming they are answered now, not one a pass (a query of a hundred calls would take
  // twenty seconds), for a bounded share of the work's time.
  QElapsedTimer llamadas;
  llamadas.start();
  while (v.llamadas > 0 && llamadas.elapsed() < msMaximoLlamadas) {
    v.llamadas = 0;
    QTimer espera;
    espera.setSingleShot(true);
    espera.start(msEsperaLlamada);
    while (espera.isActive() && v.llamadas == 0)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
}

TrabajoEnCurso::TrabajoEnCurso() { ++trabajos; }
TrabajoEnCurso::~TrabajoEnCurso() { --trabajos; }
bool TrabajoEnCurso::activo() { return trabajos > 0; }
