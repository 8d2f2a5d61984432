#pragma once
#include <QString>

class QWidget;

// Property of a window whose loading failed (FalloCarga) but which stays open, empty; without it
// such a window is unloaded. Either way the opener does not bring it to the front.
inline constexpr char kAbiertaTrasFalloCarga[] = "abiertaTrasFalloCarga";
// Property of a window that stands on the desktop on its own, not inside the main window (still
// one instance per kind).
inline constexpr char kVentanaPropia[] = "ventanaPropia";

// Opens task windows as child windows of the main window, one instance per kind.
class AbridorVentanas {
 public:
  enum class Variante {
    Normal,         // show, then bring to the front
    ConFalloCarga,  // clear FalloCarga first; do not bring to the front when the window failed to load
  };
  virtual ~AbridorVentanas() = default;
  // False when no window of that name is built or it unloaded itself while loading.
  virtual bool AbrirFormulario(const QString& nombre, Variante variante = Variante::Normal) = 0;
  virtual QWidget* ventanaAbierta(const QString& nombre) const = 0;
  // Brings the open window that holds `control` to the front: a window asked to close shows itself
  // before it says why it stays, or asks what to do with what was typed in it.
  virtual void traerAlFrente(QWidget* control) = 0;
};

// Unloads a task window (its exit button); the next opening builds a fresh one. The window is asked
// first (SeDejaCerrar) and stays when it refuses; the focus leaves it before it goes, for the opener
// to give it on.
void CerrarFormulario(QWidget* ventana);
// Asks a task window whether it may close, as its own closing asks it (a close event): a window
// inside the main window's frame sees no close of its own. It may do first what its closing does
// (the maintenance grids write the row being typed); false when it refuses (and it said why).
bool SeDejaCerrar(QWidget* ventana);
