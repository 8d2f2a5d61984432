/*
 * Implements two chooser windows on one shared base: a table row ties a radio button's object name
 * to a mode letter and the name of the window to open. Each subclass constructor passes its table,
 * builds its form and then calls conectar, which finds the form's widgets by name and hooks up the
 * buttons. On "Ok", Aceptar walks the table, stores the letter in the shared Contexto and asks its
 * abridor to open the window.
 */
#include "app/selectores.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/alinear.h"
#include "ui_frm_consultar_web.h"
#include "ui_frm_procesos.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QStyle>

namespace {
const SelectorVentanas::Opcion kProcesos[] = {
    {"OptAltaNueva", "A", "FrmWIDatosRegistrados"},
    {"OptSolicitud", "", "FrmWIDatosSolicitud"},
    {"OptTitular", "T", "FrmWIDatosRegistradosTitular"},
    {"OptSuministro", "S", "FrmWIDatosRegistradosSuministro"},
    {"OptDomiciliacion", "B", "FrmWIDatosRegistradosDomiciliacion"},
    {"OptLecturas", "", "FrmWiDatosLecturas"},
    {"OptFacturas", "", "FrmWISolFactu"},
    {"OptConsumo", "", "FrmWISolConsumo"},
    {"OptEco", "", "FrmWISolEco"},
    {"OptAvisos", "", "FrmWIIncidencias"},
    {"optComunicaciones", "", "FrmComunicaciones"},
};
const SelectorVentanas::Opcion kConsultarWeb[] = {
    {"OptAltaNueva", "", "FrmDatosRegistradosAMWeb"},
    {"OptSolicitud", "", "FrmDatosSolicitudSuministroWeb"},
    {"OptTitular", "T", "FrmDatosRegistradosTitularWeb"},
    {"OptSuministro", "S", "FrmDatosRegistradosSuministroWeb"},
    {"OptDomiciliacion", "B", "FrmDatosRegistradosDomiciliacionWeb"},
    {"OptLecturas", "", "FrmDatosLecturasWeb"},
    {"OptFacturas", "", "FrmSolFactuWeb"},
    {"OptConsumo", "", "FrmSolConsumoWeb"},
    {"OptEco", "", "FrmSolEcoWeb"},
    {"OptAvisos", "", "FrmIncidenciasWeb"},
};
}  // namespace

// The table is kept as a bare pointer, so it must outlive the window; the two static arrays above
// do.
SelectorVentanas::SelectorVentanas(Contexto& ctx, const Opcion* opciones, int n, bool conFalloCarga, QWidget* padre)
    : QWidget(padre), ctx_(ctx), opciones_(opciones), n_(n), conFalloCarga_(conFalloCarga) {}

void SelectorVentanas::conectar(const QString& nombreSalir) {
  for (const char* panel : {"PanelPrincipal"})
    if (auto* w = findChild<QWidget*>(QLatin1String(panel))) Alinear(w, Alineacion::Todo);
  if (auto* barra = findChild<QWidget*>(QStringLiteral("fraBotones"))) Alinear(barra, Alineacion::Arriba);
  // Object names are matched by case, and the two forms pass cmdSalir and CmdSalir, hence the
  // parameter. The name must exist in the form, since the result is used at once.
  auto* salir = findChild<QAbstractButton*>(nombreSalir);
  salir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  // The pictures of the top bar come with the shared look (the registry), one per action.
  connect(findChild<QAbstractButton*>(QStringLiteral("CmdOk")), &QAbstractButton::clicked, this, [this] { Aceptar(); });
  auto cerrar = [this] { CerrarFormulario(this); };
  connect(findChild<QAbstractButton*>(QStringLiteral("CmdCancel")), &QAbstractButton::clicked, this, cerrar);
  connect(salir, &QAbstractButton::clicked, this, cerrar);
}

QString SelectorVentanas::seleccion() const {
  // Must keep the same order and test as Aceptar, so that both pick the same row.
  for (int i = 0; i < n_; ++i)
    if (auto* b = findChild<QRadioButton*>(QLatin1String(opciones_[i].control)); b && b->isChecked())
      return QLatin1String(opciones_[i].ventana);
  return {};
}

void SelectorVentanas::Aceptar() {
  // Cleared before the window opens, so a value left by an earlier opening does not carry over.
  if (conFalloCarga_) ctx_.FalloCarga = false;
  for (int i = 0; i < n_; ++i) {
    const Opcion& o = opciones_[i];
    auto* b = findChild<QRadioButton*>(QLatin1String(o.control));
    if (!b || !b->isChecked()) continue;
    // With "T" the mode becomes T; with an empty letter the mode set earlier stays.
    if (*o.letra) ctx_.LetraModo = QLatin1String(o.letra);
    // The chooser's place is its chosen option: there when the window opened goes away again.
    b->setFocus(Qt::OtherFocusReason);
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] {
      if (ctx_.abridor)
        ctx_.abridor->AbrirFormulario(QString::fromUtf8(o.ventana), conFalloCarga_ ? AbridorVentanas::Variante::ConFalloCarga
                                                                                    : AbridorVentanas::Variante::Normal);
    });
    return;
  }
}

FrmProcesos::FrmProcesos(Contexto& ctx, QWidget* padre)
    : SelectorVentanas(ctx, kProcesos, int(std::size(kProcesos)), false, padre), ui_(std::make_unique<Ui::FrmProcesos>()) {
  // setupUi creates the widgets that conectar looks up, so it has to come first.
  ui_->setupUi(this);
  conectar(QStringLiteral("cmdSalir"));
}

FrmProcesos::~FrmProcesos() = default;

FrmConsultarWeb::FrmConsultarWeb(Contexto& ctx, QWidget* padre)
    : SelectorVentanas(ctx, kConsultarWeb, int(std::size(kConsultarWeb)), true, padre),
      ui_(std::make_unique<Ui::FrmConsultarWeb>()) {
  ui_->setupUi(this);
  conectar(QStringLiteral("CmdSalir"));
  // From here seleccion() gives FrmDatosRegistradosAMWeb until the user picks another option.
  ui_->OptAltaNueva->setChecked(true);
}

FrmConsultarWeb::~FrmConsultarWeb() = default;
