#pragma once
#include "common/dialogos.h"

class QString;
class QWidget;

// The width a box needs for its frame to show its whole title: the title in the frame's type, with
// room for the window's icon, the frame's three buttons and their margins.
int AnchoTitulo(const QWidget* caja, const QString& titulo);

// Dialogos over QMessageBox and QInputDialog; no box is narrower than its title needs.
class DialogosQt : public Dialogos {
 public:
  explicit DialogosQt(QWidget* padre = nullptr) : padre_(padre) {}
  void setPadre(QWidget* padre) { padre_ = padre; }
  // The window the boxes are centred over: the given one while it is on screen, else the active
  // window, else any window on screen (before the login the main window is still hidden); none
  // centres them on the screen.
  QWidget* padreVisible() const;
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaAceptarCancelar(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaDestructiva(const QString& texto, const QString& titulo, Icono icono, Botones botones) override;
  std::optional<QString> entrada(const QString& texto, const QString& titulo, const QString& defecto) override;
  void cursorEspera(bool activo) override;

 private:
  QWidget* padre_;
};
