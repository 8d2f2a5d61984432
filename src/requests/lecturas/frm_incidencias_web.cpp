/*
 * Shows the incident notices of the web inbox with the holder's name and the supply's address,
 * both taken from the published customer records. The name is refreshed with each row shown, the
 * address with each change of the customer box.
 */
#include "requests/lecturas/frm_incidencias_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "requests/lecturas/fichas_lecturas.h"
#include "requests/certificados/fichas_solicitudes.h"
#include "ui_frm_incidencias_web.h"

FrmIncidenciasWeb::FrmIncidenciasWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionIncidenciasWeb(), padre), ui_(std::make_unique<Ui::FormularioIncidenciasWeb>()) {
  ui_->setupUi(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarSuministro(); });
  preparar();
}

FrmIncidenciasWeb::~FrmIncidenciasWeb() = default;

void FrmIncidenciasWeb::alMostrar(const FilaFicha& fila) {
  // Without a customer there is nothing to look up, and the name of the previous row must not
  // stay.
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) {
    ui_->TxtNomCli->clear();
    return;
  }
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
  });
}

void FrmIncidenciasWeb::BuscarSuministro() {
  // Runs at every change of the text, emptying included, and passes it on as it stands.
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { MostrarSuministroWeb(ctx_.web(), ui_->TxtCodCli->text(), ui_->TxtDirCli, ui_->TxtPobCli); });
}
