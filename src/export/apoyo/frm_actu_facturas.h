#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
namespace Ui {
class FrmActuFacturas;
}

// "Actualizar Facturas Web": publishes the pending invoice notices. The type combo and the date
// boxes are hidden and restrict nothing; the combo keeps its letter keys.
class FrmActuFacturas : public QWidget {
  Q_OBJECT
 public:
  explicit FrmActuFacturas(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmActuFacturas() override;
  PanelProgreso* panel() const;

 private:
  void aceptar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmActuFacturas> ui_;
};
