#pragma once
// A grid whose cells are typed in behaves as a Windows datasheet, the same in every window:
// - a cell reached by the keyboard (or put there by the program) is taken whole: a character typed
//   on it becomes the cell's whole text, once the cell's key rule takes it;
// - F2, a click into the cell or a double click edit its text in place, the caret at its end;
// - inside the editor every typed character passes the same key rule; Escape leaves the cell as it
//   was, while Enter and Tab stay with the grid's own handlers and the shared keyboard;
// - another window in front of the grid's (a box, another program) is no way out of the cell: its
//   editor stays open on what is typed, uncommitted, and has the focus back with its window.
// Shift+Space (the row's selection) and keys with Ctrl or Alt are never typed into a cell.
#include "common/ui/limite_tecleo.h"

#include <QChar>
#include <functional>

class QAbstractItemView;
class QModelIndex;
class QString;

// What `tecla`, typed into `celda`, becomes: itself, another character (a "." that types the
// decimal comma) or a null QChar, refused, with what the cell admits in `admite`. `texto` is the
// cell's text that the key joins, without what it replaces: empty when it replaces the whole cell.
using ReglaTeclaCelda = std::function<QChar(const QModelIndex& celda, QChar tecla, const QString& texto, Admite& admite)>;

// Gives `rejilla` the datasheet's editing (its edit triggers are set here); without a rule every
// character passes. Only cells whose model says they are editable take text. A key a cell refuses
// is refused aloud (RechazarTecla), the cell named by its column's heading.
void EditarComoHojaDatos(QAbstractItemView* rejilla, ReglaTeclaCelda regla = {});

// The grid's model refused `texto`, typed into `celda`, as the cell's editor closed, whatever key or
// click closed it: the cursor goes back to that cell, the only one selected, its editor open on what
// was typed (selected), so what the clerk types next goes there; Escape leaves the cell as it was.
// Called by the model, which ends the refusal by announcing (dataChanged) a value the cell took.
// The editor opens once no box is open over the grid (a box's activation would take the focus from
// it), and only while the grid is on the screen: a grid off it (its window behind another, or
// closing) opens it when it is shown again.
void RechazarCelda(QAbstractItemView* rejilla, const QModelIndex& celda, const QString& texto);
// The refused cell of `rejilla` not given back yet; invalid when none. Until it is back, no move
// leaves it and its row is not written: the shared keyboard stops there, the model writes nothing.
QModelIndex CeldaRechazada(const QAbstractItemView* rejilla);
