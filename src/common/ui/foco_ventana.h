#pragma once
// The focus a clerk's keys need: a window opens with one of its controls focused, and a change of
// modes that disables or hides the focused control passes the focus on within the window, as
// Windows moves it from a control that can no longer hold it. Without a focused control the
// window's keys (its bar's shortcuts among them) go nowhere until Tab.
#include <QPointer>

class QWidget;

// A control of `ventana` that can hold the focus: shown, enabled and reached by Tab.
bool PuedeTenerFoco(const QWidget* control, const QWidget* ventana);

// The first control of `ventana` that can hold the focus in its Tab order, after `desde` when it is
// one of its controls; null when none can.
QWidget* ControlSiguiente(QWidget* ventana, QWidget* desde = nullptr);

// For the window opener: unless one of its controls has the focus, the control the window chose
// (it set the focus while it was built) or else the first of its Tab order gets it.
void EnfocarVentana(QWidget* ventana);

// Around a change of modes: when a control of `ventana` had the focus and none has it afterwards,
// the next control of the Tab order after that one gets it.
class ConservarFoco {
 public:
  explicit ConservarFoco(QWidget* ventana);
  ~ConservarFoco();
  ConservarFoco(const ConservarFoco&) = delete;
  ConservarFoco& operator=(const ConservarFoco&) = delete;

 private:
  QPointer<QWidget> ventana_;
  QPointer<QWidget> antes_;
};
