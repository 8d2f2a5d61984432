#pragma once
// The keys clerks used to Windows office programs expect, the same in every window:
// - Enter (or the keypad's Enter) on a focused push or tool button presses it, as Space does; a
//   button whose own handler gives Enter another meaning keeps it;
// - Tab and Shift+Tab leave a grid or list for the next or previous control: a read-only one at
//   once, an editable one after its last cell (before its first); Ctrl+Tab leaves either at once;
//   a box of several lines is left as any other box, whatever its own setting, and Ctrl+Tab
//   types a tab into an editable one;
// - the arrow keys in an option group move the choice along with the focus, in the group's own
//   order (the window's Tab order), not the screen's: Down and Right to the next option, Up and
//   Left to the previous, round at the ends;
// - Alt pressed and released alone, and F10, highlight the first menu of the menu bar, also while
//   nothing has the focus (no window open); the arrows move along it, Enter and Down open a menu,
//   Escape leaves it for the control that had the focus; Alt pressed for a shortcut (a tab's Alt+E)
//   does not, also when a screen reader's bridge sends the keys again after the reader;
// - each command of a window's top bar has one key, the same in every window, shown in its tool tip.
class QAbstractButton;
class QKeySequence;

// The application-wide part: one key filter and the style's menu bar keys, at start-up. Called
// again after something that filters every key of the application is made (the main window's MDI
// area, which takes Ctrl+Tab), it puts the shared keys before it.
void InstalarTecladoComun();

// Gives a bar button its command's key: pressed while the button can be pressed (shown and
// enabled, in the active window), written after its tool tip ("Grabar… (Ctrl+G)") and its
// accessible description.
void PonerTeclaBoton(QAbstractButton* boton, const QKeySequence& tecla);
