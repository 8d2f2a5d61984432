#include "common/ui/foco_ventana.h"

#include <QApplication>
#include <QWidget>

bool PuedeTenerFoco(const QWidget* control, const QWidget* ventana) {
  return control && ventana && ventana->isAncestorOf(control) && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus);
}

QWidget* ControlSiguiente(QWidget* ventana, QWidget* desde) {
  if (!ventana) return nullptr;
  QWidget* inicio = desde && ventana->isAncestorOf(desde) ? desde : ventana;
  for (QWidget* w = inicio->nextInFocusChain(); w && w != inicio; w = w->nextInFocusChain())
    if (PuedeTenerFoco(w, ventana)) return w;
  return nullptr;
}

void EnfocarVentana(QWidget* ventana) {
  if (!ventana || PuedeTenerFoco(QApplication::focusWidget(), ventana)) return;
  QWidget* elegido = ventana->focusWidget();
  if (!PuedeTenerFoco(elegido, ventana)) elegido = ControlSiguiente(ventana);
  // In a window that is not active yet, the control is remembered and focused when it is.
  if (elegido) elegido->setFocus(Qt::OtherFocusReason);
}

ConservarFoco::ConservarFoco(QWidget* ventana) : ventana_(ventana) {
  QWidget* f = QApplication::focusWidget();
  if (ventana && f && ventana->isAncestorOf(f)) antes_ = f;
}

ConservarFoco::~ConservarFoco() {
  if (!ventana_ || !antes_) return;
  QWidget* f = QApplication::focusWidget();
  if (PuedeTenerFoco(f, ventana_)) return;
  // The focus is in another window (a message box, say): it stays there.
  if (f && f != ventana_ && !ventana_->isAncestorOf(f) && !f->isAncestorOf(ventana_)) return;
  if (QWidget* siguiente = ControlSiguiente(ventana_, antes_)) siguiente->setFocus(Qt::TabFocusReason);
}
