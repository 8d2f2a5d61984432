#pragma once
#include <QList>

class QWidget;

// What the process windows of this folder share once their form is set up: the exit and cancel
// buttons close the window, the help buttons get their pictures (they have no action), and the
// elements of control arrays take their indexed names ("SSOption1(0)"), which a form's
// identifiers cannot hold: a widget named "X_n" becomes "X(n)".
void prepararVentanaProceso(QWidget* ventana, const QList<QWidget*>& elementosDeMatriz);
