#include "common/ui/aplicacion.h"

#include "common/control_errores.h"
#include "common/dialogos.h"

#include <QThread>
#include <atomic>
#include <cstdio>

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
