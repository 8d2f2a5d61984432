#include "common/ui/abridor_ventanas.h"

#include <QMdiSubWindow>
#include <QWidget>

void CerrarFormulario(QWidget* ventana) {
  if (!ventana) return;
  for (QWidget* w = ventana; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->setAttribute(Qt::WA_DeleteOnClose);
      sub->close();
      return;
    }
  ventana->setAttribute(Qt::WA_DeleteOnClose);
  ventana->close();
}
