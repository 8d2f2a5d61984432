#pragma once
// The look every task window shares, applied once the window is built (the registry does it for
// every window it creates):
// - labels show their text as plain text, never as markup (they may carry values of the databases);
// - disabled captions are drawn in a grey that still reads against the window;
// - the buttons of a window's top bar are picture buttons: the picture of their action (told by
//   their tool tip, the same in every window), no caption, an accessible name, and their command's
//   key (`TeclaAccion`), written after the tool tip;
// - a picture button (no caption) has an accessible name: its tool tip without the trailing blank
//   or full stop, so a screen reader says what the picture shows;
// - the window keeps its designed places and sizes; when it is shown larger, its grids and lists
//   grow into the new space (with the frames that hold them, and the bars that span the window),
//   and a window without a grid or list is not enlarged, as nothing could use the space;
// - a grid's columns share the grid's width (RepartirColumnas).
class QAbstractButton;
class QColor;
class QIcon;
class QKeySequence;
class QString;
class QWidget;

void PrepararAspecto(QWidget* ventana);

// A picture button's accessible name from its tool tip.
void NombrarBotonImagen(QAbstractButton* boton);

// Qt reads a control's tool tip as its description, said after its name: a tool tip that begins
// with the name ("Fecha formato dd/mm/aaaa" of a box named "Fecha", "Salir al menu principal." of
// a button named from it) gets a description that says only what it adds.
void DescribirSinRepetir(QWidget* w);

// The picture of a bar button's action, told by its tool tip ("Mostrar Primero", "Grabar los datos
// visualizados.", "Salir al menú principal. "...); a null icon for an action without one.
QIcon DibujoAccion(const QWidget* boton, const QString& ayuda);

// The key of a bar command, told by its tool tip as its picture is (Ctrl+G for "Grabar…"); empty
// for none. The same in every window.
QKeySequence TeclaAccion(const QString& ayuda);

// WCAG's contrast ratio between two colours (1 to 21).
double Contraste(const QColor& a, const QColor& b);

// The accessible name a tool tip gives ("Salir al menú principal. " -> "Salir al menú principal").
QString NombreAccesible(const QString& ayuda);
