#pragma once
#include <QWidget>
#include <memory>

class Contexto;
class PanelProgreso;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
namespace Ui {
class FrmExportarWeb;
}

// "Actualizar Web": the general export window. Thin: it reads its controls into the export's
// options and runs ExportacionGeneral behind its progress panel.
class FrmExportarWeb : public QWidget {
  Q_OBJECT
 public:
  explicit FrmExportarWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmExportarWeb() override;

  PanelProgreso* panel() const { return panel_; }

 private:
  void alElegirFamilia(QRadioButton* opcion);
  void aceptar();

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmExportarWeb> ui_;
  QButtonGroup* familias_;
  QButtonGroup* filtro_;
  QCheckBox* chkContrato_;
  QLineEdit* txtAnio_;
  PanelProgreso* panel_;
};
