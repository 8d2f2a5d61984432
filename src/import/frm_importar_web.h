#pragma once
#include "import/importaciones.h"

#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
namespace Ui {
class FrmImportarWeb;
}

// "Recibir Web": brings the chosen web inboxes (or all) into the company interface tables, in the
// fixed order, behind its progress panel, and ends with one message.
class FrmImportarWeb : public QWidget {
  Q_OBJECT
 public:
  explicit FrmImportarWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmImportarWeb() override;

  PanelProgreso* panel() const;
  // The imports the controls ask for.
  OpcionesImportacion opciones() const;
  // Results of the last run.
  const std::vector<ResultadoImportacion>& resultados() const { return resultados_; }

 private:
  void aceptar();

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmImportarWeb> ui_;
  std::vector<ResultadoImportacion> resultados_;
};
