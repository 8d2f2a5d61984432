#include "requests/titular/frm_titular_web.h"

#include "common/contexto.h"
#include "requests/titular/fichas_titular.h"
#include "requests/titular/frm_titular.h"
#include "ui_frm_titular_web.h"

#include <QCheckBox>
#include <QPlainTextEdit>

FrmTitularWeb::FrmTitularWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionTitularWeb(), padre), ui_(std::make_unique<Ui::FormularioTitularWeb>()) {
  ui_->setupUi(this);
  ui_->SSTab1->setCurrentIndex(0);
  preparar();
  // Remarks and ticks take the user's hand but nothing is stored; the next row overwrites them.
  ui_->TxtObs->setReadOnly(false);
  ui_->ChkOpcion_7->setEnabled(false);
  ui_->SSTab1->setCurrentIndex(0);
}

FrmTitularWeb::~FrmTitularWeb() = default;

void FrmTitularWeb::alMostrar(const FilaFicha& fila) {
  MostrarExtrasTitular(this, fila, d_, ctx_.dialogos(), ilegiblesInformadas_);
}
