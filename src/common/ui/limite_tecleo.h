#pragma once
// The typing limit of input boxes (one line, QLineEdit, or several, QPlainTextEdit): the most
// characters a person may type, paste, drop or compose into a box. It never cuts what the program
// writes into a box (QLineEdit's own maxLength would), and a longer value the program showed can
// still be edited: deleting always works, and typing never lengthens a box beyond its limit.
#include <QString>
#include <functional>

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

// What a typing limit admits, as the notice of a key it refused says it.
struct Admite {
  enum class Que {
    Caracteres,  // at most `cuantos` characters
    Cifras,      // digits only (codes, postal codes)
    Enteros,     // a whole number
    Numero,      // digits and the decimal comma
    CifrasY,     // digits and the separator `cuales` (a date's "/", an hour's ":")
    UnaVez,      // the separator `cuales` once
    Letras,      // only the letters of `cuales`
    Lista,       // a value chosen from its list, not typed
    Nada,        // nothing typed: the cell holds no value
  };
  Admite(Que q = Que::Nada, int n = 0, QString c = {}, QString d = {})
      : que(q), cuantos(n), cuales(std::move(c)), de(std::move(d)) {}
  Que que;
  int cuantos;
  QString cuales;
  QString de;  // the box the limit belongs to, when not the one typed into (its name)
};

// The notice of a key refused by a limit: "«Fases» solo admite números enteros". `nombre` is what a
// reader calls the box typed into (without one: "La casilla").
QString AvisoTeclaRechazada(const QString& nombre, const Admite& admite);
// A key, a paste or a drop the box's limit refused, whole or in part, never in silence: a beep, and
// the notice a screen reader says (DecirAlLector) naming the box (`nombre`, else its name to a
// reader) and what it admits. A key held down (`repetida`) beeps again without a new notice.
void RechazarTecla(const QWidget* caja, const Admite& admite, const QString& nombre = {}, bool repetida = false);
// Each notice of a refused key is also handed to `oyente` (a test's ear); an empty one removes it.
void OirTeclasRechazadas(std::function<void(const QString& aviso)> oyente);
