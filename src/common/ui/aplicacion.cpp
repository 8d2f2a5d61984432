#include "common/ui/aplicacion.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"

#include <QScopedValueRollback>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <optional>

namespace {
std::atomic<Dialogos*> avisos = nullptr;

void contar(const QString& texto) {
  Dialogos* d = avisos.load();
  // A box belongs to the window's thread; a thread of work has its own way of telling.
  if (d && QThread::currentThread() == QCoreApplication::instance()->thread()) d->mensaje(texto, {}, Dialogos::Icono::Critico);
  else std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// A click or key of the person (or a close asked of a window): an action of its own.
bool esEntrada(const QEvent* e) {
  if (!e->spontaneous()) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// The event loop level at which the action under way on the windows' thread began.
int nivelAccion = -1;
}  // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  try {
    // What one event sets off on the windows' thread (a click, a key, a timer), with everything it
    // waits for meanwhile (its boxes, long work), is one run: a server that left a call of it
    // unanswered is asked nothing more in it, so the action waits one answer time, not one for each
    // call after. The runs of long work inside it are part of it; the next event asks again. A click
    // or key of the person in a loop of its own inside the action (a modal window's, a box's) is the
    // clerk's next action: a run of its own, the outer one going on after it as it was. Not so
    // during long work, which takes no input (TrabajoEnCurso), nor for the same event passed on
    // from a window to its widget (the same loop).
    std::optional<EjecucionTarea> accion;
    std::optional<QScopedValueRollback<int>> nivel;
    if (QThread::currentThread() == thread()) {
      const int n = QThread::currentThread()->loopLevel();
      if (!EjecucionTarea::actual()) accion.emplace();
      else if (n > nivelAccion && esEntrada(evento) && !TrabajoEnCurso::activo()) accion.emplace(EjecucionTarea::Alcance::Propia);
      if (accion) nivel.emplace(nivelAccion, n);
    }
    return QApplication::notify(receptor, evento);
  } catch (const ErrorBD& e) {
    // A call refused for a silence a box has told already in this action: nothing new to tell.
    if (!e.silencioYaDicho()) contar(TextoAccionFallida(e));
  } catch (const std::exception& e) {
    contar(TextoAccionFallida(e));
  } catch (...) {
    contar(QStringLiteral("La acción no ha terminado por un fallo desconocido."));
  }
  return false;
}

AvisosDeAplicacion::AvisosDeAplicacion(Dialogos& dialogos) : anterior_(avisos.exchange(&dialogos)) {}
AvisosDeAplicacion::~AvisosDeAplicacion() { avisos.store(anterior_); }

QString TextoAccionFallida(const std::exception& e) {
  // A database error's sentence names the database and what failed there, and a write whose
  // outcome is unknown says so: nothing more is claimed of what the action left.
  return QStringLiteral("La acción no ha terminado.\n") + ControlErrores::descripcion(e);
}
