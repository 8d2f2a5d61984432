/*
 * Shows technical-data changes from the web inbox beside the data published for the same customer,
 * without saving anything. For each row alMostrar calls MostrarPublicado, which queries the web
 * database, and then fills the request boxes that need more than plain text. The constructor locks
 * the choice boxes and installs the filters through which eventFilter moves the focus on Enter.
 */
#include "requests/datos_tecnicos/frm_cambio_suministro_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/tecla_si_no.h"
#include "requests/comun/cambios_comun.h"
#include "requests/comun/fichas_cambios.h"
#include "ui_frm_cambio_suministro_web.h"

#include <QKeyEvent>

namespace {
// The type test must precede the cast; Return and keypad Enter are separate keys in Qt.
bool esIntro(QEvent* ev) {
  if (ev->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(ev)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

FrmCambioSuministroWeb::FrmCambioSuministroWeb(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionCambioSuministroWeb(), padre), ui_(std::make_unique<Ui::FormularioCambioSuministroWeb>()) {
  ui_->setupUi(this);
  // The boxes are matched by position, and as they are all line edits, swapping two would still
  // compile and show values in the wrong place. TxtExtensionSum is not in this group, so it is
  // cleared separately below.
  direccion_ = {ui_->TxtNombreSum,      ui_->TxtCiudadSum, ui_->TxtNumeroSum, ui_->TxtCalleSum,
                ui_->TxtExtension1Sum, ui_->TxtExtension2Sum, ui_->TxtCPSum, ui_->TxtTfn1Sum,
                ui_->TxtTfn2Sum,       ui_->TxtFaxSum,    ui_->TxtEmailSum};
  ColocarTituloCambio(this, ui_->lblTitulo, d_);
  // Locked choice boxes: Enter moves on, nothing else changes them.
  const QList<LetraFiltro> siNo{{QLatin1Char('s'), QLatin1Char('S'), 0}, {QLatin1Char('n'), QLatin1Char('N'), 1}};
  // The final true marks these boxes as locked for the key handling; the editing window passes
  // false.
  TeclaSiNo(ui_->Combosino_0, {QStringLiteral("TxtModo"), siNo, true});
  TeclaSiNo(ui_->Combosino_1, {QStringLiteral("TxtModo1"), siNo, true});
  TeclaSiNo(ui_->Combosino_2, {QStringLiteral("TxtModo"), siNo, true});
  for (QComboBox* c : {ui_->Combo1, ui_->Combo11, ui_->Combosino_0, ui_->Combosino_1, ui_->Combosino_2}) c->setProperty("Locked", true);
  for (QComboBox* c : {ui_->Combo1, ui_->Combo11}) c->lineEdit()->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(ui_->TxtPropiedad), static_cast<QWidget*>(ui_->TxtHoraRegistro)})
    w->installEventFilter(this);
  cambios::PrepararCajaPotencia(ui_->TxtPotencia);
  preparar();
  // The remarks box takes typing; nothing typed there is kept.
  ui_->TxtObs->setReadOnly(false);
  // The first page is selected only when loading did not fail.
  if (!ctx_.FalloCarga) ui_->SSTab1->setCurrentIndex(0);
}

FrmCambioSuministroWeb::~FrmCambioSuministroWeb() = default;

// Enter in TxtPropiedad, the last contract box, turns to the request page and its tariff. In the
// time box Enter is swallowed and goes nowhere, as this window has no save step to move on to.
bool FrmCambioSuministroWeb::eventFilter(QObject* o, QEvent* ev) {
  if (esIntro(ev)) {
    ControlErrores ce(ctx_.dialogos());
    if (o == ui_->TxtPropiedad) {
      ce.paso([&] { ui_->SSTab1->setCurrentIndex(1); });
      ce.paso([&] { enfocar(QStringLiteral("TxtTarifa1"), false); });
      return true;
    }
    if (o == ui_->TxtHoraRegistro) return true;
    if (o == ui_->Combo1->lineEdit()) {
      ce.paso([&] { enfocar(QStringLiteral("Combosino(2)"), false); });
      return true;
    }
    if (o == ui_->Combo11->lineEdit()) {
      ce.paso([&] { enfocar(QStringLiteral("Combosino(0)"), false); });
      return true;
    }
  }
  return VentanaFicha::eventFilter(o, ev);
}

// Empties the published side only. The address boxes are cleared through direccion_, the others
// one by one, so a new box must join one of the two.
void FrmCambioSuministroWeb::LimpiarPublicado() {
  direccion_.limpiar();
  for (QLineEdit* l : {ui_->TxtExtensionSum, ui_->TxtTarifa, ui_->TxtPotencia, ui_->TxtTipoTension, ui_->TxtFases,
                       ui_->TxtModo, ui_->TxtReactiva, ui_->TxtPropiedad})
    l->clear();
  cambios::PonerTextoCombo(ui_->Combo1, {});
  cambios::PonerTextoCombo(ui_->Combosino_2, {});
}

// Unlike the contract read in the editing window, this one needs no look-ups: tariff, voltage and
// rental type are shown as the text held in the row. A null or unknown customer leaves the side
// empty.
void FrmCambioSuministroWeb::MostrarPublicado(const QVariant& cliente) {
  if (cliente.isNull()) {
    LimpiarPublicado();
    return;
  }
  try {
    // This is the web connection, not the company one, and the search uses the customer number
    // alone.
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
    // The address group does not cover this box, so it is emptied here to keep nothing from the
    // customer shown before.
    ui_->TxtExtensionSum->clear();
    PonerTexto(ui_->TxtTarifa, texto("TarifaContratada"));
    ponerConMascara(QStringLiteral("TxtPotencia"), q.valor(QStringLiteral("PotenciaContratada")));
    PonerTexto(ui_->TxtTipoTension, texto("TipoTension"));
    PonerTexto(ui_->TxtFases, texto("Fases"));
    cambios::PonerTextoCombo(ui_->Combo1, texto("Discriminador"));
    const QVariant maximetro = q.valor(QStringLiteral("Maximetro"));
    // Null is shown as "No"; any other text appears as stored, so "SI" stays "SI" here.
    cambios::PonerTextoCombo(ui_->Combosino_2, maximetro.isNull() ? QStringLiteral("No") : maximetro.toString());
    PonerTexto(ui_->TxtModo, texto("Modo"));
    PonerTexto(ui_->TxtReactiva, texto("Reactiva"));
    PonerTexto(ui_->TxtPropiedad, texto("TipoAlquiler"));
  } catch (const std::exception& e) {
    // Cleared before the message, so a half-filled side is not left behind it. The error ends here
    // and alMostrar goes on with the request.
    LimpiarPublicado();
    ControlErrores(ctx_.dialogos()).informar(e);
  }
}

void FrmCambioSuministroWeb::alMostrar(const FilaFicha& fila) {
  MostrarPublicado(fila.valor(QStringLiteral("CodigoCliente")));
  ponerConMascara(QStringLiteral("TxtPotencia1"), fila.valor(QStringLiteral("PotenciaContratada")));
  cambios::PonerTextoCombo(ui_->Combo11, cambios::TextoColumna(fila.valor(QStringLiteral("Discriminador"))));
  const QVariant maximetro = fila.valor(QStringLiteral("Maximetro"));
  cambios::PonerTextoCombo(ui_->Combosino_0, maximetro.isNull() ? QStringLiteral("No") : maximetro.toString());
  cambios::PonerTextoCombo(ui_->Combosino_1, cambios::TextoColumna(fila.valor(QStringLiteral("Reactiva"))));
  // The rental type is a line edit in this window, whereas the editing window uses the ComboTipo
  // box.
  cambios::PonerTexto(ui_->TxtPropiedad1, cambios::TextoColumna(fila.valor(QStringLiteral("TipoAlquiler"))));
}
