#include "common/ui/aplicacion.h"

#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/dialogos.h"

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
}  // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  try {
    // What one event sets off on the windows' thread (a click, a key, a timer), with everything it
    // waits for meanwhile (its boxes, long work), is one run: a server that left a call of it
    // unanswered is asked nothing more in it, so the action waits one answer time, not one for each
    // call after. The runs of long work inside it are part of it; the next event asks again.
    std::optional<EjecucionTarea> accion;
    if (!EjecucionTarea::actual() && QThread::currentThread() == thread()) accion.emplace();
    return QApplication::notify(receptor, evento);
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
