#pragma once
// The one guard of the checks that run when the focus leaves a box and can show a message. The
// message, and the focus put back on the checked box, move the focus again: while that happens no
// other leave check, of this window or another, may run, or two wrong boxes would hand the focus
// and their messages back and forth. Message boxes are modal, so one guard serves the whole program.
#include <functional>

class QEvent;
class QObject;
class QWidget;

class GuardaSalida {
 public:
  GuardaSalida();
  ~GuardaSalida();
  GuardaSalida(const GuardaSalida&) = delete;
  GuardaSalida& operator=(const GuardaSalida&) = delete;

  // Whether a leave check is showing its message or putting the focus back.
  static bool activa();
};

// Whether a FocusOut event is the user leaving the box for another control of the window (not for
// another window or a pop-up) while no leave check holds the guard.
bool SalidaDeCaja(const QEvent* ev);

// Runs a leave check once the focus has settled (a message box shown in the middle of a focus change
// fights it for the focus), unless `contexto` is gone or a leave check holds the guard by then, or
// the focus went to a control that abandons what was typed (a cancel button).
void ComprobarTrasSalir(QObject* contexto, std::function<void()> comprobacion);

// Runs now the leave checks queued and not yet run (a window's button about to start work, input
// about to act); false when one of them said a refusal, so what was to follow must not happen.
bool ComprobarPendientes();

// Marks a control that abandons what is being typed: leaving a box for it checks nothing, so a
// wrong value never keeps the person from cancelling.
void AbandonaEdicion(QWidget* control);
