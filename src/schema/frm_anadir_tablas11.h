#pragma once
#include <QWidget>

class Contexto;
class QFrame;
namespace esquema {
struct Proceso;
}

// "Modificar y Añadir Tablas" (FrmAñadirTablas11): one button per dated schema process; the work
// lives in ejecutor_esquema.
class FrmAnadirTablas11 : public QWidget {
  Q_OBJECT
 public:
  explicit FrmAnadirTablas11(Contexto& ctx, QWidget* padre = nullptr);

 private:
  void ejecutar(const esquema::Proceso& proceso);
  void MostrarPanelInformacion();

  Contexto& ctx_;
  QFrame* panelInformacion_ = nullptr;
};
