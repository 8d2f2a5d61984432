#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
namespace Ui {
class FrmBorrarWeb;
}

// "Borrar datos en Web": deletes published web data by option and year; Command1 empties the
// published and inbox tables.
class FrmBorrarWeb : public QWidget {
  Q_OBJECT
 public:
  explicit FrmBorrarWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmBorrarWeb() override;
  PanelProgreso* panel() const;

 private:
  void aceptar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmBorrarWeb> ui_;
};
