/*
 * Shows a bank-detail change from the web inbox beside the data published for the same customer.
 * Each time a row is shown, its customer number selects the published row in the web database,
 * which fills the address, payment, bank and first account and IBAN boxes. The inbox row then
 * fills the requested boxes. Both sides share the same two box lists, split by position.
 */
#include "requests/domiciliacion/frm_cambio_domiciliacion_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/cuenta_bancaria.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "requests/comun/cambios_comun.h"
#include "requests/comun/fichas_cambios.h"
#include "ui_frm_cambio_domiciliacion_web.h"

#include <QKeyEvent>

FrmCambioDomiciliacionWeb::FrmCambioDomiciliacionWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionCambioDomiciliacionWeb(), padre), ui_(std::make_unique<Ui::FormularioCambioDomiciliacionWeb>()) {
  ui_->setupUi(this);
  // The address boxes are grouped so that they can be filled and cleared as one; their order has
  // to match the fields of DireccionPublicada.
  direccion_ = {ui_->TxtNombreSum,      ui_->TxtCiudadSum, ui_->TxtNumeroSum, ui_->TxtCalleSum,
                ui_->TxtExtension1Sum, ui_->TxtExtension2Sum, ui_->TxtCPSum, ui_->TxtTfn1Sum,
                ui_->TxtTfn2Sum,       ui_->TxtFaxSum,    ui_->TxtEmailSum};
  ColocarTituloCambio(this, ui_->lblTitulo, d_);
  cuenta_ = {ui_->NumCuenta_0, ui_->NumCuenta_1, ui_->NumCuenta_2, ui_->NumCuenta_3,
             ui_->NumCuenta_4, ui_->NumCuenta_5, ui_->NumCuenta_6, ui_->NumCuenta_7};
  // Boxes 0 to 7 and 17 hold the published IBAN, and 8 to 16 the one in the inbox.
  iban_ = {ui_->TxtIban_0,  ui_->TxtIban_1,  ui_->TxtIban_2,  ui_->TxtIban_3,  ui_->TxtIban_4,  ui_->TxtIban_5,
           ui_->TxtIban_6,  ui_->TxtIban_7,  ui_->TxtIban_8,  ui_->TxtIban_9,  ui_->TxtIban_10, ui_->TxtIban_11,
           ui_->TxtIban_12, ui_->TxtIban_13, ui_->TxtIban_14, ui_->TxtIban_15, ui_->TxtIban_16, ui_->TxtIban_17};
  ui_->TxtHoraRegistro->installEventFilter(this);
  // Comes after the lists are filled, because alMostrar indexes them without checking their size.
  preparar();
  ui_->TxtObs->setReadOnly(false);
}

FrmCambioDomiciliacionWeb::~FrmCambioDomiciliacionWeb() = default;

bool FrmCambioDomiciliacionWeb::eventFilter(QObject* o, QEvent* ev) {
  // Enter in the hour box stays there.
  if (o == ui_->TxtHoraRegistro && ev->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(ev)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
  }
  return VentanaFicha::eventFilter(o, ev);
}

// Empties the published side only; the inbox boxes are rewritten by alMostrar.
void FrmCambioDomiciliacionWeb::LimpiarPublicado() {
  direccion_.limpiar();
  ui_->TxtPago->clear();
  ui_->TxtBanco->clear();
  for (int i = 0; i < 4; ++i) cuenta_[i]->clear();
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 17}) iban_[i]->clear();
}

// A null customer, a missing row or a failed query leaves the published side empty.
void FrmCambioDomiciliacionWeb::MostrarPublicado(const QVariant& cliente) {
  if (cliente.isNull()) {
    LimpiarPublicado();
    return;
  }
  try {
    Conexion& c = ctx_.web();
    // The customer number is a bound value, whatever the inbox holds.
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE CodigoCliente = ?").arg(c.citar(nombres::DatosRegistrados)),
                            {cliente});
    if (!q.siguiente()) {
      LimpiarPublicado();
      return;
    }
    auto texto = [&](const char* columna) { return cambios::TextoColumna(q.valor(QLatin1String(columna))); };
    using cambios::PonerTexto;
    direccion_.mostrar(q);
    // Payment method and bank are shown straight from the row as text, with no look-up by code.
    PonerTexto(ui_->TxtPago, texto("FormaPago"));
    PonerTexto(ui_->TxtBanco, texto("BancoDomiciliado"));
    const auto partes = cambios::PartirCuentaPorPosicion(texto("NumeroCuenta"));
    for (int i = 0; i < 4; ++i) PonerTexto(cuenta_[i], partes[std::size_t(i)]);
    const auto grupos = cuenta_bancaria::PartirIban(texto("iban"));
    // The ninth group goes to box 17, so group 8 cannot follow the simple numbering of the first
    // eight.
    const int cajas[] = {0, 1, 2, 3, 4, 5, 6, 7, 17};
    for (int i = 0; i < 9; ++i) PonerTexto(iban_[cajas[i]], grupos[std::size_t(i)]);
  } catch (const std::exception& e) {
    // One message, and nothing of the customer shown before stays.
    LimpiarPublicado();
    ControlErrores(ctx_.dialogos()).informar(e);
  }
}

// A failure on the published side is handled inside MostrarPublicado, so the inbox account and
// IBAN are still filled afterwards.
void FrmCambioDomiciliacionWeb::alMostrar(const FilaFicha& fila) {
  MostrarPublicado(fila.valor(QStringLiteral("CodigoCliente")));
  const auto partes = cambios::PartirCuentaPorPosicion(cambios::TextoColumna(fila.valor(QStringLiteral("NumeroCuenta"))));
  for (int i = 0; i < 4; ++i) cambios::PonerTexto(cuenta_[4 + i], partes[std::size_t(i)]);
  const auto grupos = cuenta_bancaria::PartirIban(cambios::TextoColumna(fila.valor(QStringLiteral("iban"))));
  for (int i = 0; i < 9; ++i) cambios::PonerTexto(iban_[8 + i], grupos[std::size_t(i)]);
}
