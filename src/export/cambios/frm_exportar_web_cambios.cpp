/*
 * Window that collects the choices for one export of changes and launches it. The constructor ties
 * the option and filter buttons to enum values through two button groups, so the accept handler
 * can turn a checked id straight back into an enum. That handler copies the widgets into an
 * options struct, hands the export to TrabajarAparte with the progress panel, and uses the result
 * to put the focus back on a field.
 */
#include "export/cambios/frm_exportar_web_cambios.h"

#include "common/contexto.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/caja_fecha.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "export/cambios/exportacion_cambios.h"
#include "ui_frm_exportar_web_cambios.h"

#include <QButtonGroup>

FrmExportarWebCambios::FrmExportarWebCambios(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmExportarWebCambios>()) {
  // Must come first: it creates the widgets that everything below reaches through ui_.
  ui_->setupUi(this);
  NombresFormulario(this);
  // The pictures of the top bar come with the shared look (the registry), one per action.

  // The export options are one choice (the two PDF ones never show).
  opciones_ = new QButtonGroup(this);
  opciones_->setExclusive(true);
  const std::pair<QAbstractButton*, OpcionCambios> opciones[] = {
      {ui_->OptGenerales, OpcionCambios::Generales},       {ui_->OptHistorico, OpcionCambios::Historico},
      {ui_->OptConsumosAntes, OpcionCambios::ConsumosAntes}, {ui_->OptConsumosActu, OpcionCambios::ConsumosActu},
      {ui_->OptCurvas, OpcionCambios::Curvas},             {ui_->OptCurvasF, OpcionCambios::CurvasF},
      {ui_->OptContratosPDF, OpcionCambios::ContratosPDF}, {ui_->OptFacturasPDF, OpcionCambios::FacturasPDF}};
  // The enum value is the button id. Values must not be negative, because checkedId() gives -1
  // when nothing is checked and aceptar() reads any negative id as Ninguna.
  for (const auto& [boton, opcion] : opciones) opciones_->addButton(boton, int(opcion));
  // A group of its own, so choosing a filter does not uncheck the export option.
  filtro_ = new QButtonGroup(this);
  filtro_->addButton(ui_->OptTodas, int(FiltroFacturas::Todas));
  filtro_->addButton(ui_->OptCartera, int(FiltroFacturas::Cartera));
  filtro_->addButton(ui_->OptPdf, int(FiltroFacturas::Pdf));

  // "Datos Registrados" enables the contract-situation box; the history and consumption options
  // disable and untick it; the curve options leave it as it is.
  connect(ui_->OptGenerales, &QAbstractButton::clicked, this, [this] {
    if (ui_->OptGenerales->isChecked()) ui_->ChkContrato->setEnabled(true);
  });
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui_->OptHistorico), static_cast<QAbstractButton*>(ui_->OptConsumosAntes),
                             static_cast<QAbstractButton*>(ui_->OptConsumosActu)})
    connect(b, &QAbstractButton::clicked, this, [this] {
      ui_->ChkContrato->setEnabled(false);
      // Disabling alone would keep the tick, and aceptar() reads isChecked() without looking at
      // whether the box is enabled.
      ui_->ChkContrato->setChecked(false);
    });

  AplicarCajasFecha(this, ctx_.dialogos(), cajasFechaCambios());

  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmExportarWebCambios::aceptar);
  connect(ui_->CmdCancel, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
  connect(ui_->CmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
}

// Defined here, where the generated header makes Ui::FrmExportarWebCambios complete, as unique_ptr
// needs to delete it.
FrmExportarWebCambios::~FrmExportarWebCambios() = default;

PanelProgreso* FrmExportarWebCambios::panel() const { return ui_->Panelcreando; }

void FrmExportarWebCambios::aceptar() {
  OpcionesExportacionCambios op;
  const int elegida = opciones_->checkedId();
  op.opcion = elegida < 0 ? OpcionCambios::Ninguna : OpcionCambios(elegida);
  op.soloContrato = ui_->ChkContrato->isChecked();
  // The dates travel as typed; nothing is parsed or checked in this method.
  op.textoFechaIni = ui_->TxtFechaIni->text();
  op.textoFechaFin = ui_->TxtFechaFin->text();
  op.textoFechaIniC = ui_->TxtFechaIniC->text();
  op.textoFechaFinC = ui_->TxtFechaFinC->text();
  // With no filter checked, -1 is raised to 0, the filter whose value is 0.
  op.filtro = FiltroFacturas(std::max(0, filtro_->checkedId()));
  TrabajoEnCurso trabajo;
  ResultadoExportacionCambios r;
  // The lambda writes r by reference, and r is read only when the call returns true.
  if (!TrabajarAparte(ctx_, *ui_->Panelcreando, [&](Contexto& c, Progreso& p) { r = ExportacionCambios(c, op, p); }))
    return;
  // foco is matched against the object names of the line edits; an unmatched name leaves the focus
  // alone.
  if (!r.foco.isEmpty())
    if (auto* caja = findChild<QLineEdit*>(r.foco)) {
      caja->setFocus();
      caja->selectAll();
    }
}
