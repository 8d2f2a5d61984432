#pragma once

class QWidget;

// Gives the controls of a form set up by uic the names the program knows them by. Designer names
// must be C++ identifiers, so a form writes an element of a control array "Name(n)" as "Name_n" (or
// "Name_n_"), and a name the identifier cannot spell ("TxtAño") as an ASCII one with the real name
// in the dynamic string property "nombre". Call it once, right after setupUi. It also turns the
// form's designed box lengths into typing limits (AplicarLimitesTecleo).
void NombresFormulario(QWidget* formulario);
