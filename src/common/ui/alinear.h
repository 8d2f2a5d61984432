#pragma once

class QWidget;

// Controls aligned to their container, as the legacy forms' Align property did: kept so whenever
// the container is resized. Everything else on a form stays where the form places it.
enum class Alineacion {
  Arriba,  // at the top, as wide as the container (button bars, logo bands)
  Todo,    // filling the container (a panel that holds the whole window)
};
void Alinear(QWidget* control, Alineacion como);
