#pragma once
#include <QStringList>

class QWidget;

// What a task window does once its form is set up: the controls take the program's names
// (NombresFormulario), the named exit buttons close it (CerrarFormulario) with the close picture,
// and the named help buttons get their picture (they have no action).
void PrepararVentanaTarea(QWidget* ventana, const QStringList& salir, const QStringList& ayuda = {});
