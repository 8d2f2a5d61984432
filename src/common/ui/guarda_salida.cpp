#include "common/ui/guarda_salida.h"

#include <QFocusEvent>
#include <QTimer>

namespace {
int activas = 0;
}

GuardaSalida::GuardaSalida() { ++activas; }
GuardaSalida::~GuardaSalida() { --activas; }
bool GuardaSalida::activa() { return activas > 0; }

bool SalidaDeCaja(const QEvent* ev) {
  if (ev->type() != QEvent::FocusOut || GuardaSalida::activa()) return false;
  const auto razon = static_cast<const QFocusEvent*>(ev)->reason();
  return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

void ComprobarTrasSalir(QObject* contexto, std::function<void()> comprobacion) {
  QTimer::singleShot(0, contexto, [c = std::move(comprobacion)] {
    if (!GuardaSalida::activa()) c();
  });
}
