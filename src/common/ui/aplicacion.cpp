#include "common/ui/aplicacion.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"
#include "common/ui/acciones_en_curso.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/progreso.h"

#include <QAbstractButton>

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

// A click or key of the person (or a close asked of a window): an action of its own, however it
// comes. The window system's come spontaneous; straight from the event loop (`desdeBucle`, not sent
// by a handler) also a key Qt's AT-SPI bridge posts back once a screen reader has heard it, the
// click a reader's press makes when the button's timer comes (animateClick), and a reader's call
// itself (a tick, a tab turned: Qt posts each D-Bus call to its object's thread).
bool esEntrada(const QObject* receptor, const QEvent* e, bool desdeBucle) {
  if (!e->spontaneous() && !desdeBucle) return false;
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
    case QEvent::Timer:
      return desdeBucle && qobject_cast<const QAbstractButton*>(receptor);
    case QEvent::MetaCall:
      return desdeBucle && (receptor->inherits("QDBusVirtualObject") || receptor->inherits("QDBusAbstractAdaptor"));
    default:
      return false;
  }
}

// The event loop level at which the action under way on the windows' thread began.
int nivelAccion = -1;
}  // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) { EscucharEntrada(); }

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  // Outside the try: a failure told below is told while the handler is still noted under way.
  std::optional<ManejadorEnCurso> manejador;
  try {
    // What one event sets off on the windows' thread (a click, a key, a timer), with everything it
    // waits for meanwhile (its boxes, long work), is one run: a server that left a call of it
    // unanswered is asked nothing more in it, so the action waits one answer time, not one for each
    // call after. The runs of long work inside it are part of it; the next event asks again. A click
    // or key of the person in a loop of its own inside the action (a modal window's, a box's) is the
    // clerk's next action: a run of its own, the outer one going on after it as it was. Not so
    // during long work, which takes no input (TrabajoEnCurso), nor for the same event passed on
    // from a window to its widget (the same loop).
    // A window whose action is under way below the loop now running (a box's, a dialog's opened
    // from it) is busy with it: the person's input to it is refused as under long work, and it is
    // neither closed nor deleted until the action's handlers have returned (acciones_en_curso).
    std::optional<EjecucionTarea> accion;
    std::optional<QScopedValueRollback<int>> nivel;
    if (QThread::currentThread() == thread()) {
      const int n = QThread::currentThread()->loopLevel();
      const bool desdeBucle = ManejadorEnCurso::desdeBucle(n);
      if (AplazadoPorAccion(receptor, evento) || RechazadaEnAccion(receptor, evento, desdeBucle)) return true;
      manejador.emplace(receptor, n);
      if (!EjecucionTarea::actual()) accion.emplace();
      else if (n > nivelAccion && esEntrada(receptor, evento, desdeBucle) && !TrabajoEnCurso::activo())
        accion.emplace(EjecucionTarea::Alcance::Propia);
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
