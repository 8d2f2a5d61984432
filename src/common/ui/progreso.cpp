#include "common/ui/progreso.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
int trabajos = 0;
// A few times a second is enough for the eye and costs nothing next to the work.
constexpr qint64 msEntrePasadas = 200;
}

void DejarPintar(bool ahora) {
  static QElapsedTimer reloj;
  if (!ahora && reloj.isValid() && reloj.elapsed() < msEntrePasadas) return;
  reloj.start();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TrabajoEnCurso::TrabajoEnCurso() { ++trabajos; }
TrabajoEnCurso::~TrabajoEnCurso() { --trabajos; }
bool TrabajoEnCurso::activo() { return trabajos > 0; }
