/*
 * Hands over two lists of control names whose order matters: closing buttons first, help buttons
 * second.
 */
#include "export/comun/ventanas_proceso.h"

#include "common/ui/ventana_tarea.h"

#include <QStringList>

void prepararVentanaProceso(QWidget* ventana) {
  PrepararVentanaTarea(ventana, {QStringLiteral("CmdSalir"), QStringLiteral("CmdCancel")},
                       {QStringLiteral("SSCommand3(0)"), QStringLiteral("SSCommand4(0)")});
}
