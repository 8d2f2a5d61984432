/*
 * Window that turns the checked option and the typed year into a deletion run on the progress
 * panel. The outcome comes back in a result that decides whether the year box takes the focus; a
 * second button empties the tables directly, without the panel.
 */
#include "export/apoyo/frm_borrar_web.h"

#include "common/ui/cadena_intro.h"
#include "common/ui/panel_progreso.h"
#include "export/apoyo/borrar_web.h"
#include "export/comun/ventanas_proceso.h"
#include "ui_frm_borrar_web.h"
#include "common/ui/trabajo_en_hilo.h"

#include <QDate>

FrmBorrarWeb::FrmBorrarWeb(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmBorrarWeb>()) {
  ui_->setupUi(this);
  prepararVentanaProceso(this);
  ui_->TxtAnio->setText(QString::number(QDate::currentDate().year()));
  CadenaIntro(this, {{QStringLiteral("TxtAño"), QStringLiteral("CmdOk"), {}, true, true}});
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmBorrarWeb::aceptar);
  // The result is dropped because the function asks its question and shows its closing message
  // itself.
  connect(ui_->Command1, &QPushButton::clicked, this, [this] { VaciarTablasWeb(ctx_); });
}

FrmBorrarWeb::~FrmBorrarWeb() = default;

PanelProgreso* FrmBorrarWeb::panel() const { return ui_->Panelcreando; }

void FrmBorrarWeb::aceptar() {
  const std::pair<QRadioButton*, OpcionBorrado> opciones[] = {
      {ui_->OptGenerales, OpcionBorrado::Generales}, {ui_->OptRD, OpcionBorrado::RD},
      {ui_->OptContratos, OpcionBorrado::Contratos}, {ui_->OptFacturas, OpcionBorrado::Facturas},
      {ui_->OptHistorico, OpcionBorrado::Historico}, {ui_->OptTodas, OpcionBorrado::Todas}};
  // Runs the first checked button and returns; with none checked, nothing happens.
  for (const auto& [boton, opcion] : opciones)
    if (boton->isChecked()) {
      TrabajoEnCurso trabajo;
      const QString anio = ui_->TxtAnio->text();
      // Filled by the work through the reference and read only after the call returns true, so the
      // focus is set here and not from inside the work.
      ResultadoBorrado r;
      if (TrabajarAparte(ctx_, *ui_->Panelcreando,
                         [&](Contexto& c, Progreso& p) { r = BorrarDatosWeb(c, opcion, anio, p); }) &&
          r.focoAnio)
        ui_->TxtAnio->setFocus();
      return;
    }
}
