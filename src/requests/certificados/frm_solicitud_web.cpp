/*
 * Builds one of the three viewers on a shared form and looks up the customer's details through the
 * web connection. Any change of TxtCodCli refreshes town and street, while the holder name is
 * refreshed when a row is shown, so the code box must already hold that row's number by then.
 */
#include "requests/certificados/frm_solicitud_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "ui_frm_solicitud_web.h"

FrmSolicitudWeb::FrmSolicitudWeb(Contexto& ctx, VarianteSolicitud variante, QWidget* padre)
    : VentanaFicha(ctx, declaracionSolicitudWeb(variante), padre), ui_(std::make_unique<Ui::FormularioSolicitudWeb>()) {
  ui_->setupUi(this);
  ColocarTituloSolicitud(this, ui_->lblTitulo, ui_->Line1, d_, variante, true);
  // Only the "Hora" label of the consumption viewer keeps the button face colour.
  if (variante == VarianteSolicitud::Consumo) ui_->Label1_14->setStyleSheet(QStringLiteral("background-color: palette(button);"));
  connect(ui_->TxtCodCli, &QLineEdit::textChanged, this, [this] { BuscarSuministro(); });
  preparar();
}

FrmSolicitudWeb::~FrmSolicitudWeb() = default;

void FrmSolicitudWeb::alMostrar(const FilaFicha& fila) {
  if (fila.valor(QStringLiteral("NumeroCliente")).isNull()) {
    ui_->TxtNomCli->clear();
    return;
  }
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    // No company is given, so the customer number alone selects the holder.
    MostrarTitularCliente(ctx_.web(), nombres::DatosRegistrados, std::nullopt, ui_->TxtCodCli->text(), ui_->TxtNomCli);
  });
}

void FrmSolicitudWeb::BuscarSuministro() {
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { MostrarSuministroWeb(ctx_.web(), ui_->TxtCodCli->text(), ui_->TxtDirCli, ui_->TxtPobCli); });
}
