#pragma once
// The typing limit of input boxes (one line, QLineEdit, or several, QPlainTextEdit): the most
// characters a person may type, paste, drop or compose into a box. It never cuts what the program
// writes into a box (QLineEdit's own maxLength would), and a longer value the program showed can
// still be edited: deleting always works, and typing never lengthens a box beyond its limit.
#include <QString>

class QKeyEvent;
class QWidget;

// Sets the box's typing limit (0: none) and installs its watch when the box has none yet; other
// widgets are left alone.
void LimitarTecleo(QWidget* caja, int limite);
// The box's typing limit; 0 when it has none.
int LimiteTecleo(const QWidget* caja);
// The part of `texto` that fits when typed into the box, replacing its selection when
// `sobreSeleccion` (a drop inserts without replacing).
QString CabeEnCaja(const QWidget* caja, const QString& texto, bool sobreSeleccion = true);

// A form's designed limits become typing limits: the dynamic property "longitudMaxima" (how the
// .ui files give a box's limit, several-line boxes included) and any maxLength left by a design;
// every one-line box of the form gets the watch, so that it sees typed text after the key filters
// installed later. Called once per form, by NombresFormulario.
void AplicarLimitesTecleo(QWidget* formulario);

// Keys that edit or move rather than type (Backspace, Delete, arrows, Tab, Enter, Ctrl shortcuts).
bool TeclaDeEdicion(const QKeyEvent* tecla);
