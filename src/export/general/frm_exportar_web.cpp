/*
 * Wires the export window and turns its controls into one export run. The constructor maps each
 * radio button to an enum value through its button group id, so later code reads the choice from
 * the group and not from the widgets. A click on a family decides whether the contract check box
 * can be used. On accept the controls are copied into an options object, the export runs behind
 * the progress panel, and its result may send the focus back to the year.
 */
#include "export/general/frm_exportar_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/alinear.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/accesible/nombres_formulario.h"
#include "common/ui/panel_progreso.h"
#include "export/general/exportacion_general.h"
#include "ui_frm_exportar_web.h"
#include "common/ui/trabajo_en_hilo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Ties a radio button's object name in the form to the export option it stands for.
struct Familia {
  const char* nombre;
  OpcionExportacion opcion;
};
// In the order they stand in the column; the two PDF options are never shown.
const Familia familias[] = {
    {"OptContratos", OpcionExportacion::Contratos},
    {"OptFacturas", OpcionExportacion::Facturas},
    {"OptHistorico", OpcionExportacion::Historico},
    {"OptMultipuntos", OpcionExportacion::Multipuntos},
    {"OptTarCom", OpcionExportacion::TarifasComercializadora},
    {"OptComisiones", OpcionExportacion::Comisiones},
    {"OptCurvas", OpcionExportacion::CurvasReales},
    {"OptCurvasF", OpcionExportacion::CurvasPerfiladas},
    {"OptTodas", OpcionExportacion::Todas},
    {"OptContratosPDF", OpcionExportacion::ContratosPDF},
    {"OptFacturasPDF", OpcionExportacion::FacturasPDF},
};

QString u8(const char* s) { return QString::fromUtf8(s); }
// Places and sizes of the legacy forms are in twips: 15 to a pixel.
constexpr int pixeles(int twips) { return twips / 15; }
}  // namespace

FrmExportarWeb::FrmExportarWeb(Contexto& ctx, QWidget* padre)
    : QWidget(padre), ctx_(ctx), ui_(std::make_unique<Ui::FrmExportarWeb>()) {
  // Has to come first: the ui_ pointers and the findChild calls below need the widgets it creates.
  ui_->setupUi(this);
  NombresFormulario(this);
  Alinear(ui_->Barra, Alineacion::Arriba);
  // The pictures of the top bar come with the shared look (the registry), one per action.

  familias_ = new QButtonGroup(this);
  familias_->setExclusive(true);
  for (const Familia& f : familias) {
    // Found by object name and used at once, so every name in `familias` must match a QRadioButton
    // of the form.
    auto* o = findChild<QRadioButton*>(u8(f.nombre));
    familias_->addButton(o, int(f.opcion));
    // `clicked` answers the user's action only; checking a button from code does not run
    // alElegirFamilia.
    connect(o, &QRadioButton::clicked, this, [this, o] { alElegirFamilia(o); });
  }
  filtro_ = new QButtonGroup(this);
  filtro_->addButton(ui_->OptTodasFactu, int(FiltroFacturas::Todas));
  filtro_->addButton(ui_->OptCartera, int(FiltroFacturas::Cartera));
  filtro_->addButton(ui_->OptPdf, int(FiltroFacturas::Pdf));
  chkContrato_ = ui_->ChkContrato;
  txtAnio_ = ui_->TxtAnio;
  txtAnio_->setText(QString::number(QDate::currentDate().year()));
  // The position set below works out at (264, 224) pixels: 3960 / 15 and 3360 / 15.
  panel_ = ui_->Panelcreando;
  // The phases that place the panel where the work shows it (the others leave it where it was).
  panel_->colocarEnFases(QPoint(pixeles(3960), pixeles(3360)),
                         {QStringLiteral("Actualizando Contratos Información"), QStringLiteral("Contratos Información"),
                          QStringLiteral("Actualizando Facturas Información (Tarvino)"),
                          QStringLiteral("Actualizando Consumos e Importes"),
                          QStringLiteral("Actualizando Contraseñas MultiPuntos")});

  CadenaIntro(this, {{QStringLiteral("TxtAño"), QStringLiteral("CmdOk"), {}, true}});
  FiltroTeclas anio;
  anio.control = QStringLiteral("TxtAño");
  anio.longitudMaxima = 4;
  AplicarFiltrosTeclas(this, {anio});
  connect(ui_->CmdOk, &QPushButton::clicked, this, &FrmExportarWeb::aceptar);
  connect(ui_->CmdCancel, &QPushButton::clicked, this, [this] { CerrarFormulario(this); });
  connect(ui_->CmdSalir, &QToolButton::clicked, this, [this] { CerrarFormulario(this); });
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
FrmExportarWeb::~FrmExportarWeb() = default;

void FrmExportarWeb::alElegirFamilia(QRadioButton* opcion) {
  const auto o = OpcionExportacion(familias_->id(opcion));
  switch (o) {
    case OpcionExportacion::Contratos:
      if (opcion->isChecked()) chkContrato_->setEnabled(true);
      break;
    case OpcionExportacion::Todas:
      chkContrato_->setEnabled(true);
      break;
    case OpcionExportacion::Facturas: case OpcionExportacion::Historico: case OpcionExportacion::Multipuntos:
    case OpcionExportacion::TarifasComercializadora: case OpcionExportacion::Comisiones:
      chkContrato_->setEnabled(false);
      // Disabling is not enough: aceptar reads isChecked() without looking at the enabled state,
      // so a tick left behind would still reach the export.
      chkContrato_->setChecked(false);
      break;
    // The curve and PDF options leave the check box as the previous choice set it.
    default:
      break;
  }
}

void FrmExportarWeb::aceptar() {
  OpcionesExportacionGeneral op;
  const int elegida = familias_->checkedId();
  // checkedId() is -1 when no button is checked, which becomes Ninguna.
  op.opcion = elegida < 0 ? OpcionExportacion::Ninguna : OpcionExportacion(elegida);
  op.soloContrato = chkContrato_->isChecked();
  op.textoAnio = txtAnio_->text();
  // With no filter checked, -1 is raised to 0 before the cast, so no negative value enters the
  // enum.
  op.filtro = FiltroFacturas(std::max(0, filtro_->checkedId()));
  TrabajoEnCurso trabajo;
  // The job fills this by reference and it is read only if TrabajarAparte returns true. The job
  // works from `op` and the context it is handed, not from the window's controls.
  ResultadoExportacion r;
  if (TrabajarAparte(ctx_, *panel_, [&](Contexto& c, Progreso& p) { r = ExportacionGeneral(c, op, p); }) &&
      r.focoAnio)
    txtAnio_->setFocus();
}
