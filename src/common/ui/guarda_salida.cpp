#include "common/ui/guarda_salida.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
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

namespace {
const char* const kAbandona = "abandonaEdicion";
}

void ComprobarTrasSalir(QObject* contexto, std::function<void()> comprobacion) {
  QTimer::singleShot(0, contexto, [c = std::move(comprobacion)] {
    if (GuardaSalida::activa()) return;
    if (QWidget* f = QApplication::focusWidget(); f && f->property(kAbandona).toBool()) return;
    c();
  });
}

void AbandonaEdicion(QWidget* control) {
  if (control) control->setProperty(kAbandona, true);
}
