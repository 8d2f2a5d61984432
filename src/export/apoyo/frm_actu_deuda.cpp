/*
 * Window that starts the debt update on its own progress panel, passing on the state of its one
 * check box.
 */
#include "export/apoyo/frm_actu_deuda.h"

#include "common/ui/abridor_ventanas.h"
#include "common/ui/panel_progreso.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/comun/ventanas_proceso.h"
#include "ui_frm_actu_deuda.h"
#include "common/ui/trabajo_en_hilo.h"

FrmActuDeuda::FrmActuDeuda(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmActuDeuda>()) {
  ui_->setupUi(this);
  prepararVentanaProceso(this);
  ui_->Panelcreando->etiquetaFase()->setText(QStringLiteral("Traspasando Datos"));
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmActuDeuda::aceptar);
}

// Defined here, where the generated Ui class is complete, as unique_ptr needs that to delete it.
FrmActuDeuda::~FrmActuDeuda() = default;

PanelProgreso* FrmActuDeuda::panel() const { return ui_->Panelcreando; }

void FrmActuDeuda::aceptar() {
  OpcionesDeuda op;
  // Read before the work starts, so the work itself touches no widget.
  op.todos = ui_->ChkTodos->isChecked();
  TrabajoEnCurso trabajo;
  TrabajarAparte(ctx_, *ui_->Panelcreando, [&](Contexto& c, Progreso& p) { ActualizarDeuda(c, op, p); });
}
