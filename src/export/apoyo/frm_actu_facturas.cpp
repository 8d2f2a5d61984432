/*
 * Window that runs the web invoice update with its progress on the panel. The constructor wires
 * the date boxes, the combo's letter keys and the button; none of those inputs travels to the
 * update, which gets only the context and the progress.
 */
#include "export/apoyo/frm_actu_facturas.h"

#include "common/contexto.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/tecla_si_no.h"
#include "export/apoyo/actualizar_facturas_web.h"
#include "export/comun/ventanas_proceso.h"
#include "ui_frm_actu_facturas.h"
#include "common/ui/trabajo_en_hilo.h"


FrmActuFacturas::FrmActuFacturas(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmActuFacturas>()) {
  ui_->setupUi(this);
  prepararVentanaProceso(this);
  ui_->Panelcreando->etiquetaFase()->setText(QStringLiteral("Actualizando Facturas"));
  // Hidden and read by nothing, the date boxes keep their behaviour; the pickers start on today.
  AplicarCajasFecha(this, ctx_.dialogos(),
                    {{QStringLiteral("TxtDesde"), QStringLiteral("DTPicker1(0)"), CajaFecha::Intro::SiguienteCaja,
                      QStringLiteral("TxtHasta")},
                     {QStringLiteral("TxtHasta"), QStringLiteral("DTPicker1(1)"), CajaFecha::Intro::Boton, QStringLiteral("CmdOk")}});
  // Either case of a letter works: t goes with entry 0 and d with entry 1.
  TeclaSiNo(ui_->ComboTipo,
            {QStringLiteral("TxtDesde"), {{QLatin1Char('t'), QLatin1Char('T'), 0}, {QLatin1Char('d'), QLatin1Char('D'), 1}}, false});
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmActuFacturas::aceptar);
}

// Must stay in this file: the header only declares the Ui class, and unique_ptr needs it complete
// to delete it.
FrmActuFacturas::~FrmActuFacturas() = default;

PanelProgreso* FrmActuFacturas::panel() const { return ui_->Panelcreando; }

void FrmActuFacturas::aceptar() {
  TrabajoEnCurso trabajo;
  // Captures nothing, so no value from the form can reach the update.
  TrabajarAparte(ctx_, *ui_->Panelcreando, [](Contexto& c, Progreso& p) { ActualizarFacturasWeb(c, p); });
}
