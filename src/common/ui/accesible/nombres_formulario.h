#pragma once
#include <QtContainerFwd>

class QLabel;
class QString;
class QWidget;

// Gives the controls of a form set up by uic the names the program knows them by. Designer names
// must be C++ identifiers, so a form writes an element of a control array "Name(n)" as "Name_n" (or
// "Name_n_"), and a name the identifier cannot spell ("TxtAño") as an ASCII one with the real name
// in the dynamic string property "nombre". Call it once, right after setupUi. It also turns the
// form's designed box lengths into typing limits (AplicarLimitesTecleo).
void NombresFormulario(QWidget* formulario);

// Every input box of the form (text, list, date and number boxes) that has a label of its own gets
// that label as its buddy and the label's text as its accessible name; without them a screen reader
// says the title of the frame around it, the same for every box of the frame. A box of a grid of
// boxes goes by its column's heading and its row's label ("Activa P1"); a box that follows others on
// a captioned row, without a label of its own, by the row's caption: the name box after the row's
// look-up buttons as "Cliente: nombre", a part of a value typed in parts by its place ("IBAN 2"). A
// caption repeated in several parts of the window is followed by the part's name ("Nombre (Datos de
// Envío)"), and a date picker under its box is "<box>: calendario". A box with no caption on the
// screen carries its name in the form (its accessibleName), which is kept. Grids and lists go by
// the title of the panel they stand in (its heading, a label in a larger letter, or its frame's
// title), else by their own label, else by the part of the window they stand in (its name, a tab's
// caption), else by the window's title; a tab captioned blank by the window's title, or its place,
// and the pages of a tab control by the tab in front.
// Buttons the window repeats go with their row's caption, and if need be their part's name. Run once
// the window has hidden what it does not show (PrepararAspecto does it for every registered window).
void NombrarCajas(QWidget* formulario);
// The property NombrarCajas sets true on a box its form names (a box with no caption on the screen).
inline constexpr char kNombreDeFormulario[] = "nombreDeFormulario";

// The label of a shown box: in the same container, just left of it on its row or else just above
// it (a label with a control beside it captions that one), with no other control between them; null
// when it has none, and for a date picker under its box.
QLabel* EtiquetaPropia(const QWidget* caja);
// The label that heads a control's row: the nearest label left of it on its row, whatever stands
// between them; null when there is none.
QLabel* EtiquetaDeFila(const QWidget* control);
// The caption of a control's row: the label that heads it, else (no label on its row) the title of
// the frame it stands in; empty when there is none.
QString RotuloDeFila(const QWidget* control);
// A label's caption as a name: without access-key marks, line breaks or a closing colon.
QString TextoEtiqueta(const QLabel* etiqueta);
// The captions a name says, in order: "Cliente Inicio: Buscar por código (Filtro)" says "Cliente
// Inicio", "Buscar por código" and "Filtro".
QStringList PartesNombre(const QString& nombre);
// Whether `nombre` already says `rotulo` as one of its parts.
bool DiceYa(const QString& nombre, const QString& rotulo);
// "<rotulo>: <nombre>", or `nombre` as it is when it says `rotulo` already: a name never says a
// caption twice ("Cliente Inicio: Cliente Inicio: Buscar por código").
QString ConRotulo(const QString& rotulo, const QString& nombre);
