/*
 * Readies a task window's named controls, skipping any name the window has no matching button for.
 */
#include "common/ui/ventana_tarea.h"

#include "common/ui/abridor_ventanas.h"
#include "common/ui/aspecto_ventana.h"
#include "common/ui/accesible/nombres_formulario.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QWidget>

void PrepararVentanaTarea(QWidget* ventana, const QStringList& salir, const QStringList& ayuda) {
  NombresFormulario(ventana);
  for (const QString& n : salir)
    if (auto* b = ventana->findChild<QAbstractButton*>(n)) {
      // Only tool buttons take the picture; other exit buttons just close the window.
      if (qobject_cast<QToolButton*>(b)) b->setIcon(DibujoAccion(b, QStringLiteral("Salir")));
      QObject::connect(b, &QAbstractButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
    }
  // The tool tip chooses the picture, so it must be set before this call.
  for (const QString& n : ayuda)
    if (auto* b = ventana->findChild<QToolButton*>(n))
      b->setIcon(DibujoAccion(b, b->toolTip().isEmpty() ? QStringLiteral("Información General") : b->toolTip()));
}
