#include "common/ui/abridor_ventanas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QWidget>

bool SeDejaCerrar(QWidget* ventana) {
  if (!ventana) return true;
  QCloseEvent cierre;
  QCoreApplication::sendEvent(ventana, &cierre);
  return cierre.isAccepted();
}

void CerrarFormulario(QWidget* ventana) {
  if (!ventana) return;
  for (QWidget* w = ventana; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (!SeDejaCerrar(ventana)) return;
      // The focus leaves before the window goes: left in it, Qt hands it to the window's frame on
      // its way out, and a screen reader says that frame. The main window gives it to the window
      // it brings to the front.
      if (QWidget* foco = QApplication::focusWidget(); foco && sub->isAncestorOf(foco)) foco->clearFocus();
      sub->setAttribute(Qt::WA_DeleteOnClose);
      sub->close();
      return;
    }
  ventana->setAttribute(Qt::WA_DeleteOnClose);
  ventana->close();
}
