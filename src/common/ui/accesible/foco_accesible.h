#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// A screen reader says whatever control a focus event names. Qt 6.4 sends some for controls that
// are not shown or do not hold the keyboard focus: a table view at every change of its current cell
// (a date box's hidden calendar as it is made and each time the box writes it, a grid filled behind
// another panel), setFocus on a control that is not shown (Qt leaves the focus where it was, or puts
// it there for a moment), clearFocus for the control that loses it. Installed once, the program's
// accessibility updates pass on every other event and drop those, and follow the focus of a grid
// or list with its current cell's; later calls do nothing. A box that hides what is typed has its
// changes of text passed on without the clear text; a box's move of its cursor is passed on only
// while the box holds the focus. A window's activation is passed on once, not again as its menus
// and lists open and close (a reader said its title each time), and a pop-up's not at all.
void InstalarFocoAccesible();

class QAbstractItemView;
// Tells a reader the cell `vista` stands on, as after a move: for a move Qt told while rows came
// and went, or did not tell. Nothing while the view does not hold the keyboard focus.
void DecirCeldaActual(QAbstractItemView* vista);

class QString;
// Tells a reader `aviso` at once, as a notification of the active window that shows with it as
// its name (Orca says it as it shows; Qt 6.4 has no announcement of its own, and its bridge tells a
// change of a description or a name without the text). Nothing without accessibility or an active
// window: false then. It goes out whether a screen reader runs or not (LectorEnMarcha): it is cheap.
bool DecirAlLector(const QString& aviso);

class QWidget;
// A reader is told nothing of the changes of `w`'s value, name and text: a control the program
// changes at every row of long work (the progress panel's bar and current-row line), whose
// thousands of events Orca fell minutes behind on, notices and keys included.
void CallarCambios(QWidget* w);

// While it lives, a reader is told nothing of the changes of `controles` and of what they hold
// (their value, name, text, selection, the rows of their lists): lists the program empties and fills
// anew as a whole, which told a reader dozens of steps, each read in turn, before the focus the
// clerk had moved on (the login's user lists after its company). Their focus, and whether they show,
// are told as ever. As it ends, each of them that shows another value has it told once, after what
// is under way (a move of the focus).
class SilencioLector {
 public:
  explicit SilencioLector(const QList<QWidget*>& controles);
  ~SilencioLector();
  SilencioLector(const SilencioLector&) = delete;
  SilencioLector& operator=(const SilencioLector&) = delete;

 private:
  QList<QPointer<QWidget>> controles_;
  QStringList valores_;  // what each showed as it began
};

// While it lives, a reader is told nothing of `ventana`, a window just built that no reader has met,
// nor of the frames it is put in (Acoger): its controls named and renamed, described, shown and
// hidden as its panels are laid out and shown (Orca fell seconds behind on a thousand such events
// and dropped some). As it ends, the window shown, a reader is told it shows, once, then the focus
// Qt gave in it, and asks it what it is then. Before any window holds it, a window never shown is
// told nothing either (no reader can reach it). A window brought back is no new window: its changes
// are told as ever.
class VentanaEnObra {
 public:
  explicit VentanaEnObra(QWidget* ventana);
  ~VentanaEnObra();
  VentanaEnObra(const VentanaEnObra&) = delete;
  VentanaEnObra& operator=(const VentanaEnObra&) = delete;
  void Acoger(QWidget* marco);

 private:
  QPointer<QWidget> raiz_;  // the outermost of the window and its frames
};

class QModelIndex;
// Whether `celda`, `vista`'s current cell, is the cell a reader was last told of as the focus came
// into the grid from another control (not from a cell's editor), the focus still there: Orca then
// reads the cell's whole row, and not the column it stands in, which its description may say.
bool CeldaRecienEntrada(const QAbstractItemView* vista, const QModelIndex& celda);

class QAccessibleInterface;
// The cell `editor` is open on, as a reader meets it; null when it is no cell's editor. Orca takes
// the row and column of the focus from its ancestors, and a cell reached after an editor was else a
// new row, read whole without its column.
QAccessibleInterface* CeldaDeEditor(const QWidget* editor);
// The parent an editor's interface gives a reader: a place of its own inside its cell (an unnamed
// panel, said nothing of), which counts the editor as its one child; null when it is no cell's
// editor. Qt's cells have no children, and a reader takes an object its parent does not count for a
// dead one (Orca: "zombie"): it said nothing of an editor, nor of what was typed or read in it.
QAccessibleInterface* LugarDeEditor(QWidget* editor);
