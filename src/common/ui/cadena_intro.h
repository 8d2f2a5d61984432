#pragma once
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// One field of a window's Enter chain, held as data.
struct EslabonIntro {
  QString control;                  // objectName of the field
  QString siguiente;                // field that Enter moves to; empty for none
  std::function<void()> accion;     // run on Enter after the move (the chain's last field)
  bool consumir = true;             // the key goes no further
  bool numerico = false;            // other keys pass through SoloNumeros
};

// Installs the chain on the window's fields.
void CadenaIntro(QWidget* ventana, const QList<EslabonIntro>& cadena);
// Numeric box: only digits and Backspace reach it.
void FiltroSoloNumeros(QWidget* campo);
