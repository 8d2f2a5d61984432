#pragma once
#include "common/dialogos.h"

class QWidget;

// Dialogos over QMessageBox and QInputDialog.
class DialogosQt : public Dialogos {
 public:
  explicit DialogosQt(QWidget* padre = nullptr) : padre_(padre) {}
  void setPadre(QWidget* padre) { padre_ = padre; }
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override;
  bool preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) override;
  std::optional<QString> entrada(const QString& texto, const QString& titulo, const QString& defecto) override;
  void cursorEspera(bool activo) override;

 private:
  QWidget* padre_;
};
