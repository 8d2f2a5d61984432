/*
 * Drives the window that compares a customer's current bank details with the changes requested,
 * and lets the user edit, save, delete, print or transfer the request. When a request is shown,
 * its customer number selects the contract row for one half of the account and IBAN boxes, while
 * the request row fills the other half. Typing in the requested boxes recalculates the IBAN
 * through the event filter, unless the foreign-bank box is ticked. Saving collects the boxes into
 * a column map. Transferring checks the account again and passes it, with the request row, to
 * TraspasarDomiciliacion. Both halves share two box lists, so positions in those lists decide
 * which side a box belongs to.
 */
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/fichas/fechas_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "common/varios.h"
#include "common/ui/guarda_salida.h"
#include "requests/comun/cambios_comun.h"
#include "requests/comun/fichas_cambios.h"
#include "requests/comun/hoja_cambios.h"
#include "requests/domiciliacion/traspaso_domiciliacion.h"
#include "ui_frm_cambio_domiciliacion.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {
namespace n = nombres;
// Converts twips to pixels at 15 twips per pixel, dropping any remainder: 1080 gives 72 and 2880
// gives 192.
constexpr int px(int twips) { return twips / 15; }
// Each button's own place: the three of a frame differ by a few twips, as designed.
const QPoint kLugarLista[] = {{px(1080), px(2880)},     {px(1080) + 1, px(2880)}, {px(1080) + 2, px(2880)},
                              {px(1920), px(3840)},     {px(1920) + 1, px(3840)}, {px(1920) + 2, px(3840)}};
// The event type is tested before the cast, because only a key event may be read as QKeyEvent.
// Both the main Enter key and the keypad one count.
bool esIntro(QEvent* ev) {
  if (ev->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(ev)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

// The boxes exist only after setupUi, so the lists, connections and filters that point to them
// come after it.
FrmCambioDomiciliacion::FrmCambioDomiciliacion(Contexto& ctx, QWidget* padre)
    : VentanaCambio(ctx, declaracionCambioDomiciliacion(), padre), ui_(std::make_unique<Ui::FormularioCambioDomiciliacion>()) {
  ui_->setupUi(this);
  ColocarTituloCambio(this, ui_->lblTitulo, d_);
  // Positions 0 to 3 are the contract's account and 4 to 7 the requested one, each as bank,
  // branch, control digits and number. The other methods rely on this order.
  cuenta_ = {ui_->NumCuenta_0, ui_->NumCuenta_1, ui_->NumCuenta_2, ui_->NumCuenta_3,
             ui_->NumCuenta_4, ui_->NumCuenta_5, ui_->NumCuenta_6, ui_->NumCuenta_7};
  // The contract's nine IBAN groups are in boxes 0 to 7 and 17; the requested nine are in 8 to 16.
  // Loops over the contract side therefore need an index table instead of a plain range.
  iban_ = {ui_->TxtIban_0,  ui_->TxtIban_1,  ui_->TxtIban_2,  ui_->TxtIban_3,  ui_->TxtIban_4,  ui_->TxtIban_5,
           ui_->TxtIban_6,  ui_->TxtIban_7,  ui_->TxtIban_8,  ui_->TxtIban_9,  ui_->TxtIban_10, ui_->TxtIban_11,
           ui_->TxtIban_12, ui_->TxtIban_13, ui_->TxtIban_14, ui_->TxtIban_15, ui_->TxtIban_16, ui_->TxtIban_17};

  // One picker serves all six search buttons; the button text it hands back tells which frame the
  // chosen row belongs to.
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString& boton, const QVariant& codigo, const QVariant& nombre) {
    // This is a text comparison: "CmdBuscar(3)" to "CmdBuscar(5)" sort at or after the limit and 0
    // to 2 before it. It holds while the index has a single digit.
    const bool banco = boton >= QLatin1String("CmdBuscar(3)");
    ControlErrores ce(ctx_.dialogos());
    ce.paso([&] {
      (banco ? ui_->TxtCodBanco : ui_->TxtCodPago)->setText(cambios::TextoColumna(codigo));
      (banco ? ui_->TxtNomBanco : ui_->TxtNomPago)->setText(cambios::TextoColumna(nombre));
    });
    // A picked bank has its name read again by code, while a picked payment method moves the focus
    // on to the bank code.
    if (banco) NombreDesdeCodigo(true);
    else ce.paso([&] { enfocar(QStringLiteral("TxtCodBanco"), true); });
  });
  const QList<QPushButton*> buscar{ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2,
                                   ui_->CmdBuscar_3, ui_->CmdBuscar_4, ui_->CmdBuscar_5};
  for (int i = 0; i < buscar.size(); ++i) {
    // The index is captured by value, so each button keeps its own number. That number also
    // selects the entry in kLugarLista, so both lists must keep the same order.
    connect(buscar[i], &QAbstractButton::clicked, this, [this, i] { Buscar(i); });
    buscar[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  }
  connect(ui_->CmdTraspasar, &QAbstractButton::clicked, this, [this] { Traspasar(); });
  connect(ui_->CmdAFPago, &QAbstractButton::clicked, this, [this] { AltaTarvinoC(false); });
  connect(ui_->CmdABanco, &QAbstractButton::clicked, this, [this] { AltaTarvinoC(true); });
  // Back from the billing program: a name added there loses its red mark at the next tab change.
  connect(ui_->SSTab1, &QTabWidget::currentChanged, this, [this] {
    // The names are looked up again only on the first tab change after AltaTarvinoC, and only if
    // there is a record. The flag is cleared in either case, so ordinary tab changes cost no
    // queries.
    if (vueltaTarvinoC_ && controlador_->cuenta() > 0) {
      ComprobarNombre(ui_->TxtPago1, n::Tablafpago, QStringLiteral("fpa-emp"), QStringLiteral("fpa-text"));
      ComprobarNombre(ui_->TxtBanco1, n::TablaBan2, QStringLiteral("ban2-emp"), QStringLiteral("ban2-nom"));
    }
    vueltaTarvinoC_ = false;
  });
  // QLineEdit emits textChanged for text set by code as well as for typing, so the check is not
  // limited to what the user enters.
  connect(ui_->TxtPago1, &QLineEdit::textChanged, this, [this] {
    ComprobarNombre(ui_->TxtPago1, n::Tablafpago, QStringLiteral("fpa-emp"), QStringLiteral("fpa-text"));
  });
  connect(ui_->TxtBanco1, &QLineEdit::textChanged, this, [this] {
    ComprobarNombre(ui_->TxtBanco1, n::TablaBan2, QStringLiteral("ban2-emp"), QStringLiteral("ban2-nom"));
  });
  // Unticking the foreign bank derives the Spanish IBAN again; ticking it leaves the boxes to the user.
  connect(ui_->ChkOpcion_7, &QAbstractButton::clicked, this, [this](bool marcada) {
    // The clicked signal comes from the user and not from setChecked, so showing a stored request
    // does not recalculate its IBAN here.
    if (!marcada) CalcularIban();
  });
  // Only the requested account boxes are watched, since leaving one of them is what triggers
  // CalcularIban.
  for (int i = 4; i < 8; ++i) cuenta_[i]->installEventFilter(this);
  // These are groups 1 to 5 of the requested IBAN, counting from 0; box 8, the header group, is
  // left out because it is the one being recalculated.
  for (int i = 9; i <= 13; ++i) iban_[i]->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(ui_->TxtIban_17), static_cast<QWidget*>(ui_->TxtHoraRegistro),
                     static_cast<QWidget*>(ui_->TxtCodPago), static_cast<QWidget*>(ui_->TxtCodBanco)})
    w->installEventFilter(this);
  // The box lists and the picker are ready before this call, because alMostrar indexes the lists
  // and alCambiarModo uses the picker without checking for null.
  preparar();
  // The opening state: remarks can be typed and the picker is enabled until the first cancel or save.
  ui_->TxtObs->setReadOnly(false);
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
FrmCambioDomiciliacion::~FrmCambioDomiciliacion() = default;

// The picker closes on every mode change. Transfer is disabled during editing because it takes the
// payment method, bank and remarks from the request row, so text typed but not saved would not be
// carried over.
void FrmCambioDomiciliacion::alCambiarModo(bool edicion) {
  lista_->ocultar();
  ui_->CmdTraspasar->setEnabled(!edicion);
}

// Returning true consumes the key; everything else goes on to the base class, including focus
// changes already handled here, so the boxes still receive them.
bool FrmCambioDomiciliacion::eventFilter(QObject* o, QEvent* ev) {
  if (esIntro(ev)) {
    // Enter has no effect in these two boxes and is kept from the base class.
    if (o == ui_->TxtIban_17 || o == ui_->TxtHoraRegistro) return true;
    if (o == ui_->TxtCodBanco) {
      // In the bank code box Enter runs the look-up at once; the payment code box does it on
      // losing focus instead.
      NombreDesdeCodigo(true);
      return true;
    }
  }
  if (ev->type() == QEvent::FocusOut) {
    const bool deVerdad = SalidaDeCaja(ev);
    if (deVerdad && enEdicion()) {
      // The filter also sees boxes that are not line boxes (the remarks).
      auto* caja = qobject_cast<QLineEdit*>(o);
      // indexOf gives -1 for a box outside the list, so the test for 4 or more accepts just the
      // requested account boxes.
      if (caja && cuenta_.indexOf(caja) >= 4) CalcularIban();
      const int i = caja ? iban_.indexOf(caja) : -1;
      // Box 9 is group 1 and box 13 is group 5. Editing them by hand recalculates the header from
      // the IBAN groups themselves, whereas CalcularIban starts from the account parts. A foreign
      // IBAN is left as typed.
      if (i >= 9 && i <= 13 && !ui_->ChkOpcion_7->isChecked()) {
        cuenta_bancaria::GruposIban g = ibanSolicitado();
        if (cuenta_bancaria::RecalcularCabeceraIban(g)) {
          // The new header is written before any notice is raised, so the boxes already show the
          // groups that the notice is about.
          ponerIbanSolicitado(g);
          if (const QString aviso = cuenta_bancaria::AvisoCabeceraIban(g); !aviso.isEmpty())
          ComprobarTrasSalir(this, [this, aviso] { mensaje(aviso); });
        }
      }
      if (o == ui_->TxtCodPago) NombreDesdeCodigo(false);
    }
  }
  return VentanaCambio::eventFilter(o, ev);
}

// ---- Account and IBAN ----

cuenta_bancaria::PartesCuenta FrmCambioDomiciliacion::cuentaSolicitada() const {
  // The texts are returned as typed, blanks included; callers that store them do their own
  // trimming.
  return {cuenta_[4]->text(), cuenta_[5]->text(), cuenta_[6]->text(), cuenta_[7]->text()};
}

cuenta_bancaria::GruposIban FrmCambioDomiciliacion::ibanSolicitado() const {
  cuenta_bancaria::GruposIban g;
  // The offset of 8 maps group 0 to box 8 and group 8 to box 16. Box 17 belongs to the contract
  // and must not be reached from here.
  for (int i = 0; i < 9; ++i) g[std::size_t(i)] = iban_[8 + i]->text();
  return g;
}

// The inverse of ibanSolicitado, with the same offset of 8, so a read followed by a write puts
// each group back in its own box.
void FrmCambioDomiciliacion::ponerIbanSolicitado(const cuenta_bancaria::GruposIban& g) {
  for (int i = 0; i < 9; ++i) cambios::PonerTexto(iban_[8 + i], g[std::size_t(i)]);
}

void FrmCambioDomiciliacion::CalcularIban() {
  // Outside editing the boxes must keep showing the stored request, and with the foreign mark the
  // IBAN belongs to the user.
  if (!enEdicion() || ui_->ChkOpcion_7->isChecked()) return;
  cuenta_bancaria::GruposIban g = ibanSolicitado();
  // The current groups go in as the starting value, and on a false result nothing is written back,
  // so what the user had in the IBAN boxes stays.
  if (!cuenta_bancaria::CalcularIban(cuentaSolicitada(), g)) return;
  ponerIbanSolicitado(g);
  if (const QString aviso = cuenta_bancaria::AvisoCabeceraIban(g); !aviso.isEmpty())
          ComprobarTrasSalir(this, [this, aviso] { mensaje(aviso); });
}

// ---- Display ----

void FrmCambioDomiciliacion::LimpiarContrato() {
  // Clears the contract side only; the requested account, IBAN and foreign mark are left to
  // alMostrar.
  for (QLineEdit* l : {ui_->TxtNombreSum, ui_->TxtExtensionSum, ui_->TxtCiudadSum, ui_->TxtNumeroSum, ui_->TxtCalleSum,
                       ui_->TxtExtension1Sum, ui_->TxtExtension2Sum, ui_->TxtCPSum, ui_->TxtTfn1Sum, ui_->TxtTfn2Sum,
                       ui_->TxtFaxSum, ui_->TxtEmailSum, ui_->TxtPago, ui_->TxtBanco})
    l->clear();
  for (int i = 0; i < 4; ++i) cuenta_[i]->clear();
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 17}) iban_[i]->clear();
  ui_->ChkOpcion_0->setChecked(false);
}

// A null customer, a customer without a contract row and a failed read all end with the contract
// side cleared, so data of the customer shown before is never left beside another request.
void FrmCambioDomiciliacion::MostrarContrato(const QVariant& cliente) {
  if (cliente.isNull()) {
    LimpiarContrato();
    return;
  }
  try {
    Conexion& c = ctx_.empresa();
    const int empresa = ctx_.codigoEmpresa();
    Consulta a = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = ? AND CodAbonado = ?").arg(c.citar(n::Abonados)),
                            {empresa, cliente});
    if (!a.siguiente()) {
      LimpiarContrato();
      return;
    }
    using cambios::TextoColumna;
    auto texto = [&](const char* columna) { return TextoColumna(a.valor(QLatin1String(columna))); };
    auto nombre = [&](const QString& tabla, const char* columna, const char* colEmpresa, const char* clave, const QVariant& codigo) {
      return cambios::TextoCodigo(c, empresa, tabla, columna, colEmpresa, clave, codigo);
    };
    // The city, street, payment and bank names need further queries, which run before the first
    // box is filled; if one throws, the handler below clears the side.
    const cambios::CiudadCalle lugar =
        cambios::CiudadYCalle(c, empresa, a.valor(QStringLiteral("Ciudad")), a.valor(QStringLiteral("Domicilio")));
    const QString pago = nombre(n::Tablafpago, "fpa-text", "fpa-emp", "fpa-cod", a.valor(QStringLiteral("TipoCobro")));
    const QString banco = nombre(n::TablaBan2, "ban2-nom", "ban2-emp", "ban2-cod", a.valor(QStringLiteral("CodBanco")));
    using cambios::PonerTexto;
    PonerTexto(ui_->TxtNombreSum, texto("nombreabonado"));
    PonerTexto(ui_->TxtExtensionSum, texto("segundonombre"));
    PonerTexto(ui_->TxtNumeroSum, texto("numdomicilio"));
    PonerTexto(ui_->TxtExtension1Sum, texto("extnumerodomici1"));
    PonerTexto(ui_->TxtExtension2Sum, texto("AmpExtension1"));
    PonerTexto(ui_->TxtCPSum, texto("distripostal"));
    PonerTexto(ui_->TxtTfn1Sum, texto("tel1"));
    PonerTexto(ui_->TxtTfn2Sum, texto("tel2"));
    PonerTexto(ui_->TxtFaxSum, texto("fax"));
    PonerTexto(ui_->TxtEmailSum, texto("e-mail"));
    PonerTexto(ui_->TxtCiudadSum, lugar.ciudad);
    PonerTexto(ui_->TxtCalleSum, lugar.calle);
    PonerTexto(ui_->TxtPago, pago);
    PonerTexto(ui_->TxtBanco, banco);
    const auto partes = cambios::PartirCuentaPorPosicion(texto("NumCuenta"));
    for (int i = 0; i < 4; ++i) PonerTexto(cuenta_[i], partes[std::size_t(i)]);
    const auto grupos = cuenta_bancaria::PartirIban(texto("iban"));
    // Maps the nine groups to the contract boxes: groups 0 to 7 go to the boxes of the same number
    // and group 8 goes to box 17.
    const int cajas[] = {0, 1, 2, 3, 4, 5, 6, 7, 17};
    for (int i = 0; i < 9; ++i) PonerTexto(iban_[cajas[i]], grupos[std::size_t(i)]);
    // Only the exact text "S" ticks the box; any other content unticks it.
    ui_->ChkOpcion_0->setChecked(texto("BancoExtranjero") == QLatin1String("S"));
  } catch (const std::exception& e) {
    LimpiarContrato();
    ControlErrores(ctx_.dialogos()).informar(e);
  }
}

// Fills both sides from one request row: the contract is found through CodigoCliente, and the
// requested boxes come from the row itself.
void FrmCambioDomiciliacion::alMostrar(const FilaFicha& fila) {
  MostrarContrato(fila.valor(QStringLiteral("CodigoCliente")));
  const auto partes = cambios::PartirCuentaPorPosicion(cambios::TextoColumna(fila.valor(QStringLiteral("NumeroCuenta"))));
  for (int i = 0; i < 4; ++i) cambios::PonerTexto(cuenta_[4 + i], partes[std::size_t(i)]);
  ponerIbanSolicitado(cuenta_bancaria::PartirIban(cambios::TextoColumna(fila.valor(QStringLiteral("iban")))));
  ui_->ChkOpcion_7->setChecked(cambios::TextoColumna(fila.valor(QStringLiteral("BancoExtranjero"))) == QLatin1String("S"));
}

// ---- Look-ups ----

void FrmCambioDomiciliacion::Buscar(int indice) {
  Conexion& c = ctx_.empresa();
  // The index carries two choices: 3 and above means banks, and the remainder by 3 gives the kind
  // of search. Index 4 is therefore a bank search with remainder 1, a name containing the text.
  const bool banco = indice >= 3;
  const QString tabla = c.citar(banco ? n::TablaBan2 : n::Tablafpago);
  const QString cod = c.citar(banco ? QStringLiteral("ban2-cod") : QStringLiteral("fpa-cod"));
  const QString nom = c.citar(banco ? QStringLiteral("ban2-nom") : QStringLiteral("fpa-text"));
  const QString emp = c.citar(banco ? QStringLiteral("ban2-emp") : QStringLiteral("fpa-emp"));
  // Table and column names cannot be bound, so they go through citar, which the hyphenated names
  // need; the company and search text are bound in the order of their question marks.
  QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(cod, nom, tabla, emp);
  QVariantList valores{ctx_.codigoEmpresa()};
  // The search text is a value: a quote is a quote, "%" and "_" stay wildcards of "contains".
  const QString buscado = (banco ? ui_->TxtNomBanco : ui_->TxtNomPago)->text().trimmed();
  const int tipo = indice % 3;
  if (tipo != 0 && !buscado.isEmpty()) {
    // With "ban" in the box, kind 1 matches the text anywhere in the name, and kind 2 matches
    // names that sort at or after it. An empty box adds no condition, so the full list is shown.
    sql += tipo == 1 ? QStringLiteral(" AND %1 LIKE ?").arg(nom) : QStringLiteral(" AND %1 >= ?").arg(nom);
    valores << (tipo == 1 ? QStringLiteral("%") + buscado + QStringLiteral("%") : buscado);
  }
  // The two bank searches by name are sorted by name; payment methods and the full bank list are
  // sorted by code.
  sql += QStringLiteral(" ORDER BY ") + ((banco && tipo != 0) ? nom : cod);
  // This text is the key that the elegido handler compares to tell banks from payment methods, so
  // both places must keep the same form.
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), kLugarLista[indice], c, sql, valores);
}

// Fills the name box from the code box. An empty code empties the name, and a code that is no
// number or has no row empties both, so a name never stays beside a code that was not found.
void FrmCambioDomiciliacion::NombreDesdeCodigo(bool banco) {
  QLineEdit* codigo = banco ? ui_->TxtCodBanco : ui_->TxtCodPago;
  QLineEdit* nombre = banco ? ui_->TxtNomBanco : ui_->TxtNomPago;
  if (codigo->text().isEmpty()) {
    nombre->clear();
    return;
  }
  ControlErrores ce(ctx_.dialogos());
  // Only a number reaches the statement, and as a bound value.
  bool ok = false;
  // A text such as "12a" leaves ok false, which skips the query and falls into the not-found
  // branch.
  const qlonglong numero = codigo->text().trimmed().toLongLong(&ok);
  bool hallado = false;
  QVariant texto;
  if (ok && !ce.paso([&] {
        Conexion& c = ctx_.empresa();
        Consulta q = c.consulta(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                .arg(c.citar(banco ? QStringLiteral("ban2-nom") : QStringLiteral("fpa-text")), c.citar(banco ? n::TablaBan2 : n::Tablafpago),
                     c.citar(banco ? QStringLiteral("ban2-emp") : QStringLiteral("fpa-emp")),
                     c.citar(banco ? QStringLiteral("ban2-cod") : QStringLiteral("fpa-cod"))),
            {ctx_.codigoEmpresa(), numero});
        hallado = q.siguiente();
        if (hallado) texto = q.valor(0);
      }))
    return;  // both boxes keep their texts
  if (!hallado) {
    codigo->clear();
    nombre->clear();
    // The code is already empty here, so leaving the box again takes the early exit without
    // another query.
    if (!banco) codigo->setFocus(Qt::OtherFocusReason);
    return;
  }
  nombre->setText(cambios::TextoColumna(texto));
}

void FrmCambioDomiciliacion::AltaTarvinoC(bool banco) {
  // The flag makes the next tab change look both names up again.
  vueltaTarvinoC_ = true;
  LanzarTarvinoC(ctx_, banco ? VentanaTarvinoC::EntidadesBancarias : VentanaTarvinoC::FormasPago);
}

// ---- Save, delete, transfer, print ----

void FrmCambioDomiciliacion::Grabar() {
  // Shared way to refuse a save: message first, then focus and selection in the box at fault, if
  // one is given. GrabarConRegistro receives it too, so its refusals behave like those below.
  auto parar = [&](const QString& texto, QLineEdit* caja) {
    mensaje(texto);
    if (caja) {
      caja->setFocus(Qt::OtherFocusReason);
      caja->selectAll();
    }
  };
  if (ui_->COD->text().isEmpty()) return parar(QStringLiteral("Debe introducir un Código"), ui_->COD);
  if (ui_->TxtFechaRegistro->text().isEmpty()) return parar(QStringLiteral("Debe introducir Fecha de Registro"), ui_->TxtFechaRegistro);
  if (ui_->TxtHoraRegistro->text().isEmpty()) return parar(QStringLiteral("Debe introducir Hora de Registro"), ui_->TxtHoraRegistro);
  const QString iban = cuenta_bancaria::UnirIban(ibanSolicitado());
  const auto regla = cuenta_bancaria::ComprobarIban(iban, ui_->ChkOpcion_7->isChecked());
  // The message and the verdict are independent: a rule can show a message and still let the save
  // go on.
  if (!regla.mensaje.isEmpty()) mensaje(regla.mensaje);
  if (!regla.pasa) return;
  // Every value is checked before anything is written.
  GrabarConRegistro(ui_->TxtFechaRegistro, ui_->TxtHoraRegistro, parar);
}

// The request's columns as the boxes give them; a box that does not read leaves its column out.
void FrmCambioDomiciliacion::valoresGrabar(QVariantMap& v) {
  // Null for an empty box; blanks alone are the empty text.
  auto recortadoONulo = [](const QString& t) { return t.isEmpty() ? QVariant() : textoOVacio(t.trimmed()); };
  // The parts are joined without separators, so "2100", "0418", "45" and "0200051332" become one
  // text of twenty digits. Blanks count as typed: four empty boxes store null, but a box with a
  // single space stores the empty text.
  QString cuenta;
  bool algunaParte = false;
  for (const QString& p : cuentaSolicitada()) {
    algunaParte = algunaParte || !p.isEmpty();
    cuenta += p.trimmed();
  }
  v.insert(QStringLiteral("FormaPago"), recortadoONulo(ui_->TxtPago1->text()));
  v.insert(QStringLiteral("BancoDomiciliado"), recortadoONulo(ui_->TxtBanco1->text()));
  v.insert(QStringLiteral("NumeroCuenta"), algunaParte ? textoOVacio(cuenta) : QVariant());
  v.insert(QStringLiteral("iban"), textoOVacio(cuenta_bancaria::UnirIban(ibanSolicitado())));
  v.insert(QStringLiteral("BancoExtranjero"), ui_->ChkOpcion_7->checkState() != Qt::Unchecked ? QVariant(QStringLiteral("S")) : textoVacio());
  v.insert(QStringLiteral("Observaciones"), recortadoONulo(ui_->TxtObs->toPlainText()));
  // The date column takes a date and time, so the day is stored at its start; the hour goes to its
  // own column.
  if (const QDate fecha = LeerFecha(ui_->TxtFechaRegistro->text()); fecha.isValid())
    v.insert(QStringLiteral("FechaRegistro"), fecha.startOfDay());
  const QString h = ui_->TxtHoraRegistro->text();
  if (const auto hora = fichas::LeerHora(fichas::FormatearHora(h, int(h.trimmed().size()))))
    v.insert(QStringLiteral("HoraRegistro"), fichas::HoraComoFechaHora(*hora));
}

// The section name must be the same one that the transfer uses to settle a request.
void FrmCambioDomiciliacion::Borrar() { BorrarSeccion(QStringLiteral("CambioSeccionBanco")); }

void FrmCambioDomiciliacion::Traspasar() {
  if (controlador_->cuenta() == 0) return;
  if (!ctx_.dialogos().preguntaDestructiva(QStringLiteral("¿Desea traspasar el cliente visualizado?"))) return;
  // A marked name stops the transfer, since the payment method and bank codes are found by name
  // when the contract is written.
  if (marcado(QStringLiteral("TxtPago1"))) {
    mensaje(QStringLiteral("La Forma de Pago no es correcta"));
    return enfocar(QStringLiteral("TxtPago1"), false);
  }
  if (marcado(QStringLiteral("TxtBanco1"))) {
    mensaje(QStringLiteral("La Entidad Bancaria no es correcta"));
    return enfocar(QStringLiteral("TxtBanco1"), false);
  }
  // The account is read once from the boxes, so the checks below and the write use the same
  // values.
  CuentaSolicitada cuenta{cuentaSolicitada(), cuenta_bancaria::UnirIban(ibanSolicitado()), ui_->ChkOpcion_7->isChecked()};
  if (!cuenta_bancaria::CuentaCompleta(cuenta.partes)) return mensaje(cuenta_bancaria::MensajeCuentaIncompleta());
  const auto regla = cuenta_bancaria::ComprobarIban(cuenta.iban, cuenta.extranjero);
  if (!regla.mensaje.isEmpty()) mensaje(regla.mensaje);
  if (!regla.pasa) return;
  // The branch and control digits are stored as numbers: a part that is no number stops here.
  if (!cuenta_bancaria::CuentaSoloCifras(cuenta.partes)) return mensaje(cuenta_bancaria::MensajeCuentaIncorrecta());
  // The request row arrives through the callback and the account from the boxes;
  // TraspasarDomiciliacion needs both.
  TraspasarSolicitud([&](const FilaFicha& solicitud) {
    return TraspasarDomiciliacion(ctx_.empresa(), ctx_.codigoEmpresa(), solicitud, cuenta);
  });
}

void FrmCambioDomiciliacion::Imprimir() {
  if (controlador_->cuenta() == 0) return;
  // The sheet is printed from the row on display, not from the text in the boxes.
  hojas::ImprimirHoja(ctx_, hojas::Hoja::Domiciliacion, filaMostrada(), this);
}
