#pragma once

class QWidget;

// What the process windows of this folder share once their form is set up: the controls take the
// program's names (NombresFormulario), the exit and cancel buttons close the window and the help
// buttons get their pictures (they have no action).
void prepararVentanaProceso(QWidget* ventana);
