#include "common/ui/ventana_tarea.h"

#include "common/ui/abridor_ventanas.h"
#include "common/ui/nombres_formulario.h"

#include <QAbstractButton>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

void PrepararVentanaTarea(QWidget* ventana, const QStringList& salir, const QStringList& ayuda) {
  NombresFormulario(ventana);
  for (const QString& n : salir)
    if (auto* b = ventana->findChild<QAbstractButton*>(n)) {
      if (qobject_cast<QToolButton*>(b)) b->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogCloseButton));
      QObject::connect(b, &QAbstractButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
    }
  for (const QString& n : ayuda)
    if (auto* b = ventana->findChild<QToolButton*>(n)) b->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogHelpButton));
}
