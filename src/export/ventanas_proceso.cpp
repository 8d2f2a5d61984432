#include "export/ventanas_proceso.h"

#include "common/ui/abridor_ventanas.h"
#include "common/ui/nombres_formulario.h"

#include <QAbstractButton>
#include <QStyle>
#include <QToolButton>

void prepararVentanaProceso(QWidget* ventana) {
  NombresFormulario(ventana);
  auto* salir = ventana->findChild<QToolButton*>(QStringLiteral("CmdSalir"));
  auto* ayuda3 = ventana->findChild<QToolButton*>(QStringLiteral("SSCommand3(0)"));
  auto* ayuda4 = ventana->findChild<QToolButton*>(QStringLiteral("SSCommand4(0)"));
  if (salir) {
    salir->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogCloseButton));
    QObject::connect(salir, &QToolButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
  }
  for (QToolButton* a : {ayuda3, ayuda4})
    if (a) a->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogHelpButton));
  if (auto* cancelar = ventana->findChild<QAbstractButton*>(QStringLiteral("CmdCancel")))
    QObject::connect(cancelar, &QAbstractButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
}
