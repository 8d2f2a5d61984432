#pragma once
#include <QWidget>
#include <memory>

class Contexto;
namespace Ui {
class FrmAnadirTablas11;
}
namespace esquema {
struct Proceso;
}

// "Modificar y Añadir Tablas" (FrmAñadirTablas11): one button per dated schema process; the work
// lives in ejecutor_esquema.
class FrmAnadirTablas11 : public QWidget {
  Q_OBJECT
 public:
  explicit FrmAnadirTablas11(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmAnadirTablas11() override;

 private:
  void ejecutar(const esquema::Proceso& proceso);
  void MostrarPanelInformacion();

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmAnadirTablas11> ui_;
};
