/*
 * Runs one form as two windows, the company's registrations or the web inbox, chosen by the
 * constructor's flag. The flag picks the declaration, and with it whether the form keeps its print
 * button or its login boxes. Rows are displayed by MostrarAltaNueva(), and printing starts from
 * the controller's current row, not from the text in the boxes.
 */
#include "requests/altas/frm_hoja_alta.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/informes/informe.h"
#include "common/varios.h"
#include "requests/comun/cajas_suministro.h"
#include "requests/altas/fichas_altas.h"
#include "ui_frm_hoja_alta.h"

#include <QComboBox>

FrmHojaAlta::FrmHojaAlta(Contexto& ctx, bool web, QWidget* padre)
    : VentanaFicha(ctx, web ? declaracionDatosRegistradosWeb() : declaracionDatosRegistrados(), padre),
      ui_(std::make_unique<Ui::FormularioHojaAlta>()) {
  ui_->setupUi(this);
  PrepararListas(this);
  setObjectName(d_.ventana);
  setWindowTitle(d_.titulo);
  ui_->lblTitulo->setText(web ? d_.titulo : QStringLiteral("Alta Nueva"));
  // Hidden by design: the invoice-mailing frames, the request types and the country boxes; the web
  // login only in the company's window. The viewer shows the password masked.
  QList<QWidget*> ocultos{ui_->FraDatosEnv,  ui_->FraInfoEnv,     ui_->FraTipoSolicitudes, ui_->TxtPaisTit,
                          ui_->lblTxtPaisTit, ui_->TxtPaisFactu,  ui_->lblTxtPaisFactu,    ui_->TxtPaisPaga,
                          ui_->lblTxtPaisPaga};
  if (web) {
    // Deleting the button also takes it out of the form, so preparar() further down finds no print
    // button there. The pointer is cleared because the generated form object would otherwise keep
    // a dangling one.
    delete ui_->cmdImprimir;
    ui_->cmdImprimir = nullptr;
    ui_->TxtPasWord->setEchoMode(QLineEdit::Password);
  } else {
    ocultos << ui_->TxtUsuario << ui_->lblTxtUsuario << ui_->TxtPasWord << ui_->lblTxtPasWord;
    connect(ui_->cmdImprimir, &QAbstractButton::clicked, this, [this] { ImprimirFicha(); });
  }
  // Hidden rather than deleted: the display still finds these boxes by name and writes to them.
  for (QWidget* w : ocultos) w->hide();
  ui_->SSTab1->setCurrentIndex(0);
  preparar();
  // Locked combos that still take the focus; the remarks take typing that is never stored.
  PrepararCombosBloqueables(this);
  BloquearCombos(this, {QStringLiteral("Combo1"), QStringLiteral("Combosino(2)"), QStringLiteral("Combosino(0)")}, true);
  ui_->TxtObs->setReadOnly(false);
  ui_->SSTab1->setCurrentIndex(0);
}

FrmHojaAlta::~FrmHojaAlta() = default;

void FrmHojaAlta::alMostrar(const FilaFicha& fila) { MostrarAltaNueva(this, fila, ctx_.dialogos()); }

// Prints by customer code. It ends without a message when there is no row, or when the code is
// null or outside the integer range.
void FrmHojaAlta::ImprimirFicha() {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  QVariant codigo;
  // A failed read ends the printing here, before an unset code is used.
  if (!ce.paso([&] { codigo = controlador_->actual().valor(QStringLiteral("CodigoCliente")); })) return;
  const auto n = EnteroEnRango(codigo.toDouble());
  // Null is tested apart because it converts to 0, which would pass the range check as a customer
  // code.
  if (codigo.isNull() || !n) return;
  informes::PeticionInforme p;
  p.informe = d_.informe.informe;
  p.vista = d_.informe.vista;
  p.seleccion = SeleccionFichaAlta(ctx_.empresa().dialecto(), ctx_.codigoEmpresa(), *n);
  p.formulas.insert(QStringLiteral("Empresa"), ctx_.NombreEmpresaActual);
  // Runs under the same error control as the read above, with this window as the parent.
  ce.paso([&] { informes::imprimir(ctx_, p, this); });
}
