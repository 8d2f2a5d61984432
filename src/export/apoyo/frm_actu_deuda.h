#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
namespace Ui {
class FrmActuDeuda;
}

// "Actualizar Deuda": publishes the company's outstanding receipts. The two option buttons only
// name what a run publishes; ChkTodos is the window's one input.
class FrmActuDeuda : public QWidget {
  Q_OBJECT
 public:
  explicit FrmActuDeuda(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmActuDeuda() override;
  PanelProgreso* panel() const;

 private:
  void aceptar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmActuDeuda> ui_;
};
