/*
 * Shows the supply requests of the web inbox in a locked form described by
 * declaracionSolicitudSuministroWeb(). The constructor builds the widgets, then prepares and locks
 * them; alMostrar applies the shared supply rules to the row it is given and then fills one gap of
 * its own.
 */
#include "requests/solicitud_suministro/frm_solicitud_suministro_web.h"

#include "common/contexto.h"
#include "requests/comun/cajas_suministro.h"
#include "requests/solicitud_suministro/fichas_suministro.h"
#include "ui_frm_solicitud_suministro_web.h"

FrmSolicitudSuministroWeb::FrmSolicitudSuministroWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionSolicitudSuministroWeb(), padre),
      ui_(std::make_unique<Ui::FormularioSolicitudSuministroWeb>()) {
  ui_->setupUi(this);
  PrepararListas(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->lblTitulo->setText(d_.titulo);
  ui_->SSTab1->setCurrentIndex(0);
  preparar();
  // Combos locked but able to take the focus; the remarks take typing that is never saved.
  PrepararCajasSuministro(this);
  BloquearCombos(this, {QStringLiteral("Combo1"), QStringLiteral("Combosino(2)"), QStringLiteral("Combosino(0)")}, true);
  ui_->TxtObs->setReadOnly(false);
  ui_->SSTab1->setCurrentIndex(0);
}

FrmSolicitudSuministroWeb::~FrmSolicitudSuministroWeb() = default;

void FrmSolicitudSuministroWeb::alMostrar(const FilaFicha& fila) {
  MostrarReglasSuministro(this, d_, fila, ctx_.dialogos());
  // A Null DTReactiva is shown as "No". An empty row, or one without that column, is left alone,
  // so this default stands only for a value really read.
  if (!fila.vacia() && fila.contiene(QStringLiteral("DTReactiva")) && fila.valor(QStringLiteral("DTReactiva")).isNull())
    ponerTexto(QStringLiteral("Combosino(0)"), QStringLiteral("No"));
}
