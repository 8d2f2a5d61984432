#pragma once
// What the supply-request review window and its web viewer share beyond their declarations: the
// power box's keys, the yes-no combos, locked combos that still take the focus, and the display
// rules the framework does not hold ("No" for a null "Maxímetro", unreadable columns).
#include <QStringList>

class Dialogos;
class FilaFicha;
class QWidget;
struct DeclaracionFicha;

// TeclaDecimal on TxtPotencia, TeclaSiNo on Combosino(0) and Combosino(2), the combos enabled.
void PrepararCajasSuministro(QWidget* ventana);
// Right after setupUi: the lists as designed (Combo1's blank item), every combo's text empty.
void PrepararListas(QWidget* ventana);
// Every combo of the window enabled and able to take the lock of BloquearCombos.
void PrepararCombosBloqueables(QWidget* ventana);
// Locked combos show their text and take the focus, but neither typing nor the list changes them.
void BloquearCombos(QWidget* ventana, const QStringList& combos, bool bloqueado);
// The display rules after the framework has filled the boxes (the power through its mask): "No"
// for a null DTMaximetro. A declared column the row lacks empties its box (the framework did) and
// all of them are reported in one message.
void MostrarReglasSuministro(QWidget* ventana, const DeclaracionFicha& d, const FilaFicha& fila, Dialogos& dialogos);
