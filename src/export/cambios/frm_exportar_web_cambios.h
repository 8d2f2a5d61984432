#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
class QButtonGroup;
namespace Ui {
class FrmExportarWebCambios;
}

// "Actualizar Web" of "Actualizar Cambios": the export of changes' window (a Designer form). Thin:
// it reads its controls into the export's options and runs ExportacionCambios behind its panel.
class FrmExportarWebCambios : public QWidget {
  Q_OBJECT
 public:
  explicit FrmExportarWebCambios(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmExportarWebCambios() override;

  PanelProgreso* panel() const;

 private:
  void aceptar();

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmExportarWebCambios> ui_;
  QButtonGroup* opciones_;
  QButtonGroup* filtro_;
};
