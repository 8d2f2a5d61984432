#pragma once
// The focus a clerk's keys need: a window opens with one of its controls focused, and a change of
// modes that disables or hides the focused control passes the focus on within the window, as
// Windows moves it from a control that can no longer hold it. Without a focused control the
// window's keys (its bar's shortcuts among them) go nowhere until Tab.
//
// A group of options is one stop of the Tab order, as on Windows: its chosen option, or the first
// of the group when none is chosen; the arrows move within the group (`teclado_comun`).
#include <QList>
#include <QPointer>

class QRadioButton;
class QWidget;

// A control of `ventana` that can hold the focus: shown, enabled and reached by Tab.
bool PuedeTenerFoco(const QWidget* control, const QWidget* ventana);

// The first control of `ventana` that can hold the focus in its Tab order, after `desde` when it is
// one of its controls; null when none can. Of a group of options only the group's stop counts.
QWidget* ControlSiguiente(QWidget* ventana, QWidget* desde = nullptr);

// For the window opener: unless one of its controls has the focus, the control the window chose
// (it set the focus while it was built) or else the first of its Tab order gets it.
void EnfocarVentana(QWidget* ventana);

// Two options of one group, where choosing one clears the other: the same exclusive button group,
// or, outside any, auto-exclusive options of one parent.
bool MismoGrupo(const QRadioButton* a, const QRadioButton* b);

// The options of `opcion`'s group in the Tab order of its window (its sub-window in an MDI area),
// `opcion` among them, shown or not.
QList<QRadioButton*> OpcionesDelGrupo(QRadioButton* opcion);

// Where Tab stops in `opcion`'s group: its chosen option, else the first of the group in the Tab
// order; only options shown and enabled count. Null when none does.
QRadioButton* ParadaDeGrupo(QRadioButton* opcion);

// Before Tab moves the focus from `control`: in its window (its sub-window in an MDI area), each
// group of options is reached by Tab on its stop alone. Qt itself leaves every option a Tab stop
// until one has had the focus, and then the last focused one, chosen or not.
void MarcarParadasOpciones(QWidget* control);

// The focus to the chosen option of `contenedor` (the stop of its first group of options that can
// take it); false when it has none.
bool EnfocarOpcionElegida(QWidget* contenedor);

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
