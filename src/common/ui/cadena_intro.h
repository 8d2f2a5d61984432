#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// One field of a window's Enter chain, held as data.
struct EslabonIntro {
  QString control;                  // objectName of the field
  QString siguiente;                // field that Enter moves to; empty for none
  std::function<void()> accion = {};  // run on Enter after the move (the chain's last field)
  bool consumir = true;             // the key goes no further
  bool numerico = false;            // other keys pass through SoloNumeros
};

// Installs the chain on the window's fields.
void CadenaIntro(QWidget* ventana, const QList<EslabonIntro>& cadena);
// Numeric box: only digits and Backspace reach it.
void FiltroSoloNumeros(QWidget* campo);
// Brings to the front the tab page of every tab control that holds the widget, so it can take the focus.
void MostrarPestanaDe(QWidget* w);
class QTabWidget;
// Ctrl+PageDown and Ctrl+PageUp turn the pages of `pestanas` forward and back, round, past the
// disabled ones, while the focus is inside it, as in a Windows dialog; the focus on a page goes on
// to the new one.
void PasarPaginasConTeclas(QTabWidget* pestanas);
// The Tab key's order through the named controls of the window (those missing are skipped; the
// other controls keep their places after them).
void OrdenTabulacion(QWidget* ventana, const QStringList& controles);
