/*
 * Runs the review window for holder changes: shows a received request, lets it be corrected, and
 * transfers it to the customer's record. The base window handles the plain columns, while this
 * code adds house numbers, account, IBAN and flags on display and gathers them again on save.
 * Boxes are found by object name, and writing one fires the signal that checks its name against
 * the company's tables and colours it red. Those marks later decide whether a transfer may start.
 * The coding tab turns codes into names, which the apply buttons copy into the request. Deleting
 * and transferring both compare the request as shown with the stored one.
 */
#include "requests/titular/frm_titular.h"

#include "requests/comun/cambios_comun.h"

#include "common/calle_cliente.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/error_bd.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/db/dialecto.h"
#include "common/informes/informe.h"
#include "common/ui/cadena_intro.h"
#include "common/ui/lista_busqueda.h"
#include "common/varios.h"
#include "common/ui/guarda_salida.h"
#include "requests/comun/codigos_empresa.h"
#include "requests/titular/fichas_titular.h"
#include "requests/titular/traspaso_titular.h"
#include "ui_frm_titular.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace cuenta_bancaria;

namespace {
constexpr int px(int twips) { return twips / 15; }

// A name that matches no box reads as empty text, so a misspelt name gives no error.
QString leerCaja(QWidget* w, const QString& nombre) {
  auto* l = w->findChild<QLineEdit*>(nombre);
  return l ? l->text() : QString();
}
// A missing box is skipped, which lets one display routine serve windows with different boxes. The
// cursor returns to the start so that a long text shows its beginning. Writing a marked box also
// triggers its check.
void ponerCaja(QWidget* w, const QString& nombre, const QString& t) {
  if (auto* l = w->findChild<QLineEdit*>(nombre)) {
    l->setText(t);
    l->setCursorPosition(0);
  }
}
// The house-number box of a block: "Factu" gives TxtNumFactu.
QString casa(const QString& bloque) { return QStringLiteral("TxtNum") + bloque; }

// The five lists of the coding tab: the grid's place tells them apart only for the eye; the list
// component knows the open one by its id.
struct ListaCodigos {
  const char* id;
  QString codigo, nombre;
  int arriba;
};
// The position is the button number divided by three. Buscar and elegido switch on that same
// number, so rows cannot be reordered here alone; provinces come last although their grid stands
// between streets and payment methods.
const ListaCodigos kListas[] = {
    {"ciudades", QStringLiteral("TxtCodCiudad"), QStringLiteral("TxtNomCiudad"), 3720},
    {"calles", QStringLiteral("TxtCodCalle"), QStringLiteral("TxtNomCalle"), 4080},
    {"formasPago", QStringLiteral("TxtCodPago"), QStringLiteral("TxtNomPago"), 5760},
    {"bancos", QStringLiteral("TxtCodBanco"), QStringLiteral("TxtNomBanco"), 6600},
    {"provincias", QStringLiteral("TxtCodProv"), QStringLiteral("TxtNomProv"), 4440},
};
// Word searches: box searched and filled, the block's town box (streets), the grid's top.
struct BusquedaPalabras {
  // An empty ciudad marks a town search; a street search names the box whose town limits it.
  QString caja, ciudad;
  int arriba;
};
// The position is the BtnBuscar number: even ones search streets, odd ones towns.
const BusquedaPalabras kPalabras[] = {
    {QStringLiteral("TxtCalleTit"), QStringLiteral("TxtPobTit"), 5100},     {QStringLiteral("TxtPobTit"), {}, 6240},
    {QStringLiteral("TxtCalleFactu"), QStringLiteral("TxtPobFactu"), 4800}, {QStringLiteral("TxtPobFactu"), {}, 5880},
    {QStringLiteral("TxtCalleEnv"), QStringLiteral("TxtPobEnv"), 2880},     {QStringLiteral("TxtPobEnv"), {}, 3960},
    {QStringLiteral("TxtCallePaga"), QStringLiteral("TxtPobPaga"), 5640},   {QStringLiteral("TxtPobPaga"), {}, 3600},
};
}  // namespace

// Adds what the base's column-to-box copy cannot express. The caller keeps informadas between
// calls, so a column that cannot be read is reported once and not again for each record.
void MostrarExtrasTitular(QWidget* v, const FilaFicha& fila, const DeclaracionFicha& d, Dialogos& dialogos,
                          QStringList& informadas) {
  QStringList ilegibles;
  // A column the row does not have at all reads as an invalid value (a database Null is valid).
  auto leer = [&](const QString& columna) {
    const QVariant x = fila.valor(columna);
    if (!x.isValid()) ilegibles << columna;
    return x;
  };
  // Every declared column is probed, although the base shows them, so that a column absent from
  // the row is reported and not mistaken for an empty value.
  for (const CampoFicha& c : d.campos)
    if (!c.columna.isEmpty()) leer(c.columna);
  auto numero = [&](const QString& columna, const QString& caja) {
    // Null, unreadable and 0 all show as an empty box; 12 shows as "12". valoresGrabar turns the
    // empty box back into 0.
    const QVariant x = leer(columna);
    ponerCaja(v, caja, x.isNull() || x.toLongLong() == 0 ? QString() : x.toString());
  };
  numero(QStringLiteral("SuministroNumero"), QStringLiteral("TxtNumSum"));
  for (const titular::BloqueDireccion& b : titular::bloques())
    numero(QLatin1String(b.prefijo) + QStringLiteral("Numero"), casa(QLatin1String(b.sufijo)));
  const QVariant cuenta = leer(QStringLiteral("NumeroCuenta"));
  // A null account is split as empty text, so the four boxes are still written and nothing remains
  // from the previous record.
  const PartesCuenta partes = PartirCuenta(cuenta.isNull() ? QString() : cuenta.toString());
  for (int i = 0; i < 4; ++i) ponerCaja(v, QStringLiteral("NumCuenta(%1)").arg(i), partes[size_t(i)]);
  const QVariant iban = leer(QStringLiteral("Iban"));
  const GruposIban grupos = PartirIban(iban.isNull() ? QString() : iban.toString());
  for (int i = 0; i < 9; ++i) ponerCaja(v, QStringLiteral("TxtIban(%1)").arg(i), grupos[size_t(i)]);
  if (auto* chk = v->findChild<QCheckBox*>(QStringLiteral("ChkOpcion(7)"))) {
    const QVariant x = leer(QStringLiteral("BancoExtranjero"));
    const QSignalBlocker b(chk);  // the display computes nothing
    // Only an exact "S" ticks the box; null and other values leave it clear.
    chk->setChecked(!x.isNull() && x.toString() == QLatin1String("S"));
  }
  for (const titular::Bandera& b : titular::banderas())
    if (auto* chk = v->findChild<QCheckBox*>(QLatin1String(b.control)))
      chk->setChecked(traspaso_titular::Pendiente(leer(QLatin1String(b.columna))));
  ilegibles.removeDuplicates();
  // Columns already told are dropped, the rest are remembered, and the message appears only if
  // something new is left.
  for (const QString& x : std::as_const(informadas)) ilegibles.removeAll(x);
  informadas << ilegibles;
  if (!ilegibles.isEmpty())
    dialogos.mensaje(QStringLiteral("No se han podido leer las columnas %1; sus casillas se muestran vacías.")
                         .arg(ilegibles.join(QStringLiteral(", "))));
}

FrmTitular::FrmTitular(Contexto& ctx, QWidget* padre)
    : VentanaFicha(ctx, declaracionTitular(), padre), ui_(std::make_unique<Ui::FormularioTitular>()) {
  ui_->setupUi(this);
  ui_->SSTab1->setCurrentIndex(0);
  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  // One list serves the code searches and the word searches; elegido tells them apart by the id
  // given when it was opened.
  connect(lista_, &ListaBusqueda::elegido, this, &FrmTitular::elegido);
  connect(ui_->CmdTraspasar, &QAbstractButton::clicked, this, [this] { Traspasar(); });
  const QList<QPushButton*> buscar{ui_->CmdBuscar_0,  ui_->CmdBuscar_1,  ui_->CmdBuscar_2, ui_->CmdBuscar_3,
                                   ui_->CmdBuscar_4,  ui_->CmdBuscar_5,  ui_->CmdBuscar_6, ui_->CmdBuscar_7,
                                   ui_->CmdBuscar_8,  ui_->CmdBuscar_9,  ui_->CmdBuscar_10, ui_->CmdBuscar_11,
                                   ui_->CmdBuscar_12, ui_->CmdBuscar_13, ui_->CmdBuscar_14};
  // The position in this array is the button number from which Buscar derives list and search
  // mode, so the order must stay.
  for (int i = 0; i < buscar.size(); ++i) {
    buscar[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(buscar[i], &QAbstractButton::clicked, this, [this, i] { Buscar(i); });
  }
  const QList<QPushButton*> palabras{ui_->BtnBuscar_0, ui_->BtnBuscar_1, ui_->BtnBuscar_2, ui_->BtnBuscar_3,
                                     ui_->BtnBuscar_4, ui_->BtnBuscar_5, ui_->BtnBuscar_6, ui_->BtnBuscar_7};
  for (int i = 0; i < palabras.size(); ++i) {
    palabras[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(palabras[i], &QAbstractButton::clicked, this, [this, i] { BuscarPalabras(i); });
  }
  const QList<QPushButton*> altas{ui_->CmdAlta_0, ui_->CmdAlta_1, ui_->CmdAlta_2, ui_->CmdAlta_3, ui_->CmdAlta_4};
  for (int i = 0; i < altas.size(); ++i) connect(altas[i], &QAbstractButton::clicked, this, [this, i] { AltaTarvino(i); });
  connect(ui_->cmdImprimir, &QAbstractButton::clicked, this, [this] { ImprimirFicha(); });
  // The panel numbers of ok(): 0 address, 1 payment method, 2 bank.
  connect(ui_->CmdOkDom, &QAbstractButton::clicked, this, [this] { ok(0); });
  connect(ui_->CmdOkPago, &QAbstractButton::clicked, this, [this] { ok(1); });
  connect(ui_->CmdOkBanco, &QAbstractButton::clicked, this, [this] { ok(2); });
  // Red marks follow every change of text, typed or written by the display.
  for (const QString& n : titular::cajasMarcadas())
    if (auto* l = findChild<QLineEdit*>(n)) connect(l, &QLineEdit::textChanged, this, [this, n] { marcarCaja(n); });
  connect(ui_->SSTab1, &QTabWidget::currentChanged, this, [this] {
    // Set by AltaTarvino: codes may have been added in the other program, so the marks are checked
    // once more. The flag is cleared even when there is no record to check.
    if (revalidarCodigos_ && controlador_->cuenta() > 0) RecomprobarCampos();
    revalidarCodigos_ = false;
  });
  // Uses clicked, which only the user causes, so loading a record computes nothing. Clearing the
  // foreign-bank box brings the calculated IBAN back.
  connect(ui_->ChkOpcion_7, &QCheckBox::clicked, this, [this] {
    if (!ui_->ChkOpcion_7->isChecked()) CalcularIban();
  });
  // Account, IBAN and code boxes are watched for being left; TxtPasWord, TxtDNIFactu and
  // TxtCodBanco also need their own Enter handling.
  for (QLineEdit* l : {ui_->NumCuenta_0, ui_->NumCuenta_1, ui_->NumCuenta_2, ui_->NumCuenta_3, ui_->TxtIban_0,
                       ui_->TxtIban_1, ui_->TxtIban_2, ui_->TxtIban_3, ui_->TxtIban_4, ui_->TxtIban_5, ui_->TxtIban_6,
                       ui_->TxtIban_7, ui_->TxtIban_8, ui_->TxtPasWord, ui_->TxtDNIFactu, ui_->TxtCodCiudad,
                       ui_->TxtCodCalle, ui_->TxtCodProv, ui_->TxtCodPago, ui_->TxtCodBanco})
    l->installEventFilter(this);
  // Connected before the base's save: a missing date or hour is reported on its own tab.
  connect(ui_->CmdGrabar, &QAbstractButton::clicked, this, [this] {
    // COD comes first among the required boxes, so while it is empty the tab stays where it is.
    // Date and hour are on tab 1.
    if (!ui_->COD->text().isEmpty() &&
        (ui_->TxtFechaRegistro->text().isEmpty() || ui_->TxtHoraRegistro->text().isEmpty()))
      ui_->SSTab1->setCurrentIndex(1);
  });
  // Qt calls slots in the order of their connection, so the handler above runs ahead of whatever
  // is connected to the save button from here on.
  preparar();
  // Off until edit mode, whose list of controls to enable includes this picker.
  ui_->DTPicker1_0->setEnabled(false);
  ui_->SSTab1->setCurrentIndex(0);
  OrdenTabulacion(this, titular::ordenTabulacion());
}

// Defined here because destroying ui_ needs the complete Ui class.
FrmTitular::~FrmTitular() = default;

// ---- Display and modes ----

void FrmTitular::alMostrar(const FilaFicha& fila) {
  // Passes the member list of columns already reported, so the notice is not repeated while moving
  // through the records.
  MostrarExtrasTitular(this, fila, d_, ctx_.dialogos(), ilegiblesInformadas_);
  // Writing the boxes may have run many failing checks with a single message; from here on a new
  // failure may be reported again.
  falloMarcaInformado_ = false;
}

// The coding boxes have no column, so loading a record would not replace them; they are emptied
// here to keep codes of one request from lingering into another.
void FrmTitular::alCambiarModo(bool) {
  lista_->ocultar();
  for (const ListaCodigos& l : kListas) {
    ponerCaja(this, l.codigo, {});
    ponerCaja(this, l.nombre, {});
  }
}

// With no requests left, each line edit is cleared directly as well, including those the base does
// not know as fields. Otherwise the record is shown in the normal way.
void FrmTitular::mostrarOVaciar() {
  if (controlador_->cuenta() == 0) {
    LimpiarCampos();
    for (QLineEdit* l : findChildren<QLineEdit*>()) l->clear();
  } else {
    MostrarRegistro();
  }
}

// ---- Account and IBAN ----

PartesCuenta FrmTitular::partesCuenta() const {
  // The order is fixed by the box widths: 4, 4, 2 and 10 digits.
  return {ui_->NumCuenta_0->text(), ui_->NumCuenta_1->text(), ui_->NumCuenta_2->text(), ui_->NumCuenta_3->text()};
}

GruposIban FrmTitular::gruposIban() const {
  GruposIban g;
  // The helper takes a non-const widget; the cast is only for that, since nothing is written.
  for (int i = 0; i < 9; ++i) g[size_t(i)] = leerCaja(const_cast<FrmTitular*>(this), QStringLiteral("TxtIban(%1)").arg(i));
  return g;
}

void FrmTitular::ponerIban(const GruposIban& g) {
  for (int i = 0; i < 9; ++i) ponerCaja(this, QStringLiteral("TxtIban(%1)").arg(i), g[size_t(i)]);
}

// Reached on leaving an account box and on clearing the foreign-bank box. Outside edit mode, or
// for a foreign bank, the IBAN stays as it is.
void FrmTitular::CalcularIban() {
  if (!enEdicion() || ui_->ChkOpcion_7->isChecked()) return;
  GruposIban g = gruposIban();
  // The namespace must be written out: inside the class the plain name means this method. The
  // present groups go in, and the boxes are rewritten only when it returns true.
  if (!cuenta_bancaria::CalcularIban(partesCuenta(), g)) return;
  ponerIban(g);
  // Handed to ComprobarTrasSalir because this can run in the middle of a focus change. The text is
  // captured by copy, as the local is gone once this method returns.
  if (const QString aviso = AvisoCabeceraIban(g); !aviso.isEmpty())
          ComprobarTrasSalir(this, [this, aviso] { mensaje(aviso); });
}

// ---- Save ----

bool FrmTitular::comprobarGrabar() {
  // Message and verdict are separate: a result may carry a notice and still pass, so the message
  // is shown first and pasa alone decides.
  const ResultadoIban r = ComprobarIban(gruposIban(), ui_->ChkOpcion_7->isChecked());
  if (!r.mensaje.isEmpty()) mensaje(r.mensaje);
  if (!r.pasa) return false;
  // A half-typed account would be saved as it stands and shown empty next time.
  if (!CuentaCompletaOVacia(partesCuenta())) {
    mensaje(MensajeCuentaIncompleta());
    // The account boxes are on tab 1, which is brought forward before one of them gets the focus.
    ui_->SSTab1->setCurrentIndex(1);
    enfocar(QStringLiteral("NumCuenta(0)"), false);
    return false;
  }
  return true;
}

// The counterpart of MostrarExtrasTitular: it supplies the columns whose fields have none
// declared, plus the flags. A column added to one of the two belongs in the other.
void FrmTitular::valoresGrabar(QVariantMap& v) {
  auto numero = [&](const QString& columna, const QString& caja) {
    const QString t = leerCaja(this, caja).trimmed();
    // An empty box is stored as 0, which the display turns back into an empty box.
    v.insert(columna, t.isEmpty() ? 0 : t.toLongLong());
  };
  numero(QStringLiteral("SuministroNumero"), QStringLiteral("TxtNumSum"));
  for (const titular::BloqueDireccion& b : titular::bloques())
    numero(QLatin1String(b.prefijo) + QStringLiteral("Numero"), casa(QLatin1String(b.sufijo)));
  v.insert(QStringLiteral("NumeroCuenta"), textoOVacio(CuentaConCeros(partesCuenta())));
  v.insert(QStringLiteral("Iban"), textoOVacio(UnirIban(gruposIban())));
  // "S" is the one value the display reads as ticked.
  v.insert(QStringLiteral("BancoExtranjero"), ui_->ChkOpcion_7->isChecked() ? QVariant(QStringLiteral("S")) : textoVacio());
  // The list's filter compares in upper case, so "Si" counts as pending. Saving with all six
  // cleared takes the request out of this window's list. Each check box named in banderas() must
  // exist on the form, since the pointer is used directly.
  for (const titular::Bandera& b : titular::banderas())
    v.insert(QLatin1String(b.columna),
             findChild<QCheckBox*>(QLatin1String(b.control))->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
}

// ---- Delete ----

void FrmTitular::borrarActual() {
  // The request as shown decides, and the delete acts only while it is what is stored.
  const FilaFicha fila = filaMostrada();
  // If neither the bank nor the technical section is pending, nobody else needs the row and it is
  // deleted whole.
  if (!traspaso_titular::Pendiente(fila.valor(QStringLiteral("CambioSeccionBanco"))) &&
      !traspaso_titular::Pendiente(fila.valor(QStringLiteral("CambioSeccionDatosTecnicos")))) {
    controlador_->borrarActual(fila);
    return;
  }
  // The bank or technical section still waits in its own window: only this window's part goes.
  const int recordada = controlador_->posicion();
  Conexion& c = ctx_.empresa();
  QStringList flags;
  // Builds one assignment per holder flag; the values are constants, so only company and customer
  // are passed as parameters.
  for (const titular::Bandera& b : titular::banderas()) flags << c.citar(QLatin1String(b.columna)) + QStringLiteral(" = 'No'");
  // The error is kept, not thrown at once, so that the list is read again and the position
  // restored whether or not the update worked; it is rethrown at the end.
  std::exception_ptr fallo;
  try {
    Transaccion t(c);
    // The comparison with the stored row and the update share one transaction, and confirmar is
    // reached only if both went through.
    controlador_->comprobarSinCambios(fila);
    c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND CodigoCliente = ?")
                   .arg(c.citar(nombres::WEBIDatosRegistrados), flags.join(QStringLiteral(", "))),
               {ctx_.codigoEmpresa(), fila.valor(QStringLiteral("CodigoCliente"))});
    t.confirmar();
  } catch (...) {
    fallo = std::current_exception();
  }
  // With its six flags at No the row stays in the table but no longer matches the filter, so the
  // old position now belongs to another request, if one is left.
  controlador_->cargar();
  controlador_->reposicionar(recordada);
  if (fallo) std::rethrow_exception(fallo);
}

// ---- Transfer ----

void FrmTitular::Traspasar() {
  // The checks run in a fixed order: confirmation, IBAN, account digits, red boxes, and last an
  // earlier transfer with unknown outcome. Each one that fails ends the method before anything is
  // written.
  if (controlador_->cuenta() == 0) return;
  if (!ctx_.dialogos().preguntaDestructiva(QStringLiteral("¿Desea traspasar el cliente visualizado?"))) return;
  // Tests the boxes as they stand on screen, since the account and IBAN handed to the transfer are
  // taken from them too.
  const ResultadoIban r = ComprobarIban(gruposIban(), ui_->ChkOpcion_7->isChecked());
  if (!r.mensaje.isEmpty()) mensaje(r.mensaje);
  if (!r.pasa) return;
  // The bank window's check: branch and control digits go into number columns.
  if (!CuentaSoloCifras(partesCuenta())) return mensaje(MensajeCuentaIncorrecta());
  // The first red box found stops the transfer and gets the focus. Provinces and the payer's
  // street and town are coloured too, but are not in this table and do not hold it back.
  static const std::pair<const char*, const char*> rojas[] = {
      {"TxtCalleTit", "La Calle del Titular no es correcta"},
      {"TxtPobTit", "La Población del Titular no es correcta"},
      {"TxtCalleFactu", "La Calle de Facturación no es correcta"},
      {"TxtPobFactu", "La Población de Facturación no es correcta"},
      {"TxtCalleEnv", "La Calle de Envío no es correcta"},
      {"TxtPobEnv", "La Población de Envío no es correcta"},
      {"TxtPago", "La Forma de Pago no es correcta"},
      {"TxtEntidad", "La Entidad Bancaria no es correcta"},
  };
  for (const auto& [caja, texto] : rojas) {
    if (!marcado(QLatin1String(caja))) continue;
    mensaje(QString::fromUtf8(texto));
    QWidget* w = control(QLatin1String(caja));
    // indexOf gives -1 for a widget that is not a page, so climbing the parents finds the right
    // tab however deeply the box is nested.
    for (QWidget* p = w; p; p = p->parentWidget())
      if (int i = ui_->SSTab1->indexOf(p); i >= 0) ui_->SSTab1->setCurrentIndex(i);
    enfocar(QLatin1String(caja), false);
    return;
  }
  // After a transfer whose outcome is unknown: it is not made twice.
  if (resolverIncierta(QStringLiteral("traspasado"))) return;
  // Account, IBAN, foreign-bank mark and registration date travel as typed in the boxes; the rest
  // comes from the shown row.
  traspaso_titular::DatosCuenta cuenta{partesCuenta(), gruposIban(), ui_->ChkOpcion_7->isChecked(),
                                      ui_->TxtFechaRegistro->text()};
  QStringList avisos;
  QVariantMap escritas;
  traspaso_titular::Resultado resultado;
  try {
    // The request as shown, which the transfer checks against the stored one.
    if (filaMostrada().vacia()) throw FilaCambiada(true);
    // escritas is filled with the values written to the customer; the check after an uncertain
    // outcome needs them to recognise its own work.
    resultado =
        traspaso_titular::Traspasar(ctx_.empresa(), ctx_.codigoEmpresa(), filaMostrada(), cuenta, avisos, &escritas);
  } catch (const FilaCambiada& e) {
    // The request shown is no longer the stored one: the user is told, and the list is shown again
    // from the current key and position.
    avisarFilaCambiada(e, QStringLiteral("traspasado"), true);
    MostrarDeNuevo(controlador_->claveActual(), controlador_->posicion());
    return;
  } catch (const std::exception& e) {
    // Nothing was written (the customer and the request stay as they were), unless the outcome is unknown.
    mensaje(TextoGrabacionFallida(e, QStringLiteral("No se han podido traspasar los datos; no se ha cambiado nada."),
                                  QStringLiteral("se han traspasado los datos"),
                                  QStringLiteral("Al pulsar Traspasar otra vez se leerán antes el cliente y la solicitud tal "
                                                 "como están guardados, y no se traspasará de nuevo si el traspaso llegó a "
                                                 "hacerse.")));
    // Position, request and written values are copied now, because the check runs at a later
    // attempt, when the window may show something else.
    const int recordada = controlador_->posicion();
    // Nothing typed for it to compare: a transfer found done is always told done.
    anotarIncierta(e, {{[this, solicitud = filaMostrada(), escritas](QVariantList&) {
                          return traspaso_titular::ComprobarIncierto(ctx_.empresa(), ctx_.codigoEmpresa(), solicitud,
                                                                     escritas);
                        },
                        {},
                        {QStringLiteral("el traspaso anterior"), QStringLiteral("el registro"),
                         QStringLiteral("El traspaso anterior sí llegó a hacerse: el cliente ya tiene los datos de la "
                                        "solicitud y la solicitud ya estaba traspasada; no se ha vuelto a traspasar nada. "
                                        "Se muestran las solicitudes tal como están guardadas."),
                         QStringLiteral("El traspaso anterior sí llegó a hacerse: el cliente ya tiene los datos de la "
                                        "solicitud, y la solicitud, ya traspasada, no está entre las pendientes. No se ha "
                                        "%1 nada de lo escrito en ella. Se muestran las solicitudes tal como están "
                                        "guardadas.")}},
                       [this, recordada](const QVariantList&) { mostrarTrasTraspaso(recordada); }});
    return;
  }
  // The customer is missing from the company's table; the window stays on the same request.
  if (resultado == traspaso_titular::Resultado::NoExisteAbonado) {
    mensaje(QStringLiteral("No existe en Abonados"));
    return;
  }
  // Notices gathered during the transfer are shown together, one per line, before the list is read
  // again.
  if (!avisos.isEmpty()) mensaje(avisos.join(QLatin1Char('\n')));
  mostrarTrasTraspaso(controlador_->posicion());
  mensaje(QStringLiteral("Datos Traspasados"));
}

// The list read again, and the request that now stands where the transferred one stood.
void FrmTitular::mostrarTrasTraspaso(int recordada) {
  // Two separate steps, so a failed reload does not skip choosing a position and refreshing the
  // boxes.
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] { controlador_->cargar(); });
  controlador_->reposicionar(recordada);
  ce.paso([&] { mostrarOVaciar(); });
}

// ---- Red marks ----

void FrmTitular::marcarCaja(const QString& control) {
  // An empty box is never red, and no query is made for it.
  const QString t = leerCaja(this, control);
  bool rojo = false;
  if (!t.isEmpty()) {
    try {
      Conexion& c = ctx_.empresa();
      const int e = ctx_.codigoEmpresa();
      // The start of the name selects the table. For a street, cutting the eight letters of
      // "TxtCalle" from TxtCalleFactu leaves "Factu", which leads to its town box TxtPobFactu.
      if (control.startsWith(QLatin1String("TxtPob"))) rojo = !codigos::ExisteCiudad(c, e, t);
      else if (control.startsWith(QLatin1String("TxtCalle"))) rojo = !codigos::ExisteCalle(c, e, leerCaja(this, QStringLiteral("TxtPob") + control.mid(8)), t);
      else if (control.startsWith(QLatin1String("TxtProv"))) rojo = !codigos::ExisteProvincia(c, e, t);
      else if (control == QLatin1String("TxtPago")) rojo = !codigos::ExisteFormaPago(c, e, t);
      else if (control == QLatin1String("TxtEntidad")) rojo = !codigos::ExisteBanco(c, e, t);
    } catch (const std::exception& ex) {
      // A look-up that cannot run never counts as found.
      rojo = true;
      // One display can run this for fourteen boxes; the flag keeps a lost connection from giving
      // fourteen messages.
      if (!falloMarcaInformado_) {
        falloMarcaInformado_ = true;
        mensaje(QStringLiteral("No se han podido comprobar los nombres con las tablas de la empresa.\n%1")
                    .arg(ControlErrores::descripcion(ex)));
      }
    }
  }
  // For a town box a second call follows for the street of the same block. It stops there, because
  // a street name does not begin with "TxtPob".
  marcar(control, rojo);
  // The street is judged against its block's town.
  if (control.startsWith(QLatin1String("TxtPob"))) marcarCaja(QStringLiteral("TxtCalle") + control.mid(6));
}

// Checks all marked boxes again without any change of text. Towns go in their own loop and take
// their streets with them. The flag is reset on both sides, so this pass gives at most one message
// and a later failure is told anew.
void FrmTitular::RecomprobarCampos() {
  falloMarcaInformado_ = false;
  for (const QString& n : titular::cajasMarcadas())
    if (!n.startsWith(QLatin1String("TxtPob"))) marcarCaja(n);
  for (const titular::BloqueDireccion& b : titular::bloques()) marcarCaja(QStringLiteral("TxtPob") + QLatin1String(b.sufijo));
  falloMarcaInformado_ = false;
}

void FrmTitular::AltaTarvino(int indice) {
  // Button order: towns, streets, provinces, payment methods, banks. It differs from the order of
  // kListas, so the two indices must not be mixed.
  static const VentanaTarvinoC ventanas[] = {VentanaTarvinoC::Ciudades, VentanaTarvinoC::DomiciliosAbonados,
                                             VentanaTarvinoC::Provincias, VentanaTarvinoC::FormasPago,
                                             VentanaTarvinoC::EntidadesBancarias};
  if (indice < 0 || indice > 4) return;
  LanzarTarvinoC(ctx_, ventanas[indice]);
  // Codes added there are seen at the next change of tab.
  revalidarCodigos_ = true;
}

// ---- Keys and leave checks ----

bool FrmTitular::eventFilter(QObject* o, QEvent* ev) {
  // Objects that are not line edits give null here and go straight to the base.
  auto* w = qobject_cast<QLineEdit*>(o);
  if (w && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (intro && w == ui_->TxtPasWord) {
      // The next box depends on the tab in front: TxtTfnSum on 0, TxtNombreEnv on 1, TxtCodCiudad
      // on the others. The fixed link in the declared chain can name only one of them.
      const int tab = ui_->SSTab1->currentIndex();
      enfocar(tab == 0 ? QStringLiteral("TxtTfnSum") : tab == 1 ? QStringLiteral("TxtNombreEnv") : QStringLiteral("TxtCodCiudad"), false);
      return true;
    }
    if (intro && w == ui_->TxtDNIFactu) {
      // The next block is on another tab, which must come forward before its box is given the
      // focus.
      ui_->SSTab1->setCurrentIndex(1);
      enfocar(QStringLiteral("TxtNombreEnv"), false);
      return true;
    }
    if (intro && w == ui_->TxtCodBanco) {
      // The chain has no link from this box, so Enter looks the bank up and the focus stays.
      salirCodigo(QStringLiteral("TxtCodBanco"));
      return true;
    }
  }
  if (w && ev->type() == QEvent::FocusOut) {
    // SalidaDeCaja decides which losses of focus count as leaving the box. The event is not
    // consumed and still reaches the base.
    if (SalidaDeCaja(ev)) {
      const QString n = w->objectName();
      if (n.startsWith(QLatin1String("NumCuenta("))) {
        // No test of mode is needed here, as CalcularIban makes its own.
        CalcularIban();
      } else if (n.startsWith(QLatin1String("TxtIban(")) && enEdicion() && !ui_->ChkOpcion_7->isChecked()) {
        // "TxtIban(" has eight characters, so position 8 holds the index; one digit is enough for
        // 0 to 8.
        const int i = n.mid(8, 1).toInt();
        GruposIban g = gruposIban();
        // Groups 1 to 5 hold the twenty account digits of a Spanish IBAN. Leaving one of them
        // renews group 0, with country and check digits; leaving group 0 or 6 to 8 changes
        // nothing.
        if (i >= 1 && i <= 5 && RecalcularCabeceraIban(g)) {
          ponerCaja(this, QStringLiteral("TxtIban(0)"), g[0]);
          if (const QString aviso = AvisoCabeceraIban(g); !aviso.isEmpty())
          ComprobarTrasSalir(this, [this, aviso] { mensaje(aviso); });
        }
      } else if (n.startsWith(QLatin1String("TxtCod")) && enEdicion()) {
        salirCodigo(n);
      }
    }
  }
  return VentanaFicha::eventFilter(o, ev);
}

// ---- Look-ups of the coding tab ----

void FrmTitular::salirCodigo(const QString& control) {
  // Turns the code in the given box into its name. Leaving a code box, Enter on the bank code and
  // a pick from the town or bank list all come through here.
  const QString t = leerCaja(this, control);
  ControlErrores ce(ctx_.dialogos());
  Conexion& c = ctx_.empresa();
  const int e = ctx_.codigoEmpresa();
  // A code that is found fills the name box, with empty text for a null name. An unknown code
  // empties both boxes, so no code is left standing beside a name that is not its own.
  auto nombre = [&](const QString& sql, const QVariantList& valores, const QString& cajaNombre) {
    ce.paso([&] {
      Consulta q = c.consulta(sql, valores);
      if (q.siguiente()) {
        ponerCaja(this, cajaNombre, q.valor(0).isNull() ? QString() : q.valor(0).toString());
      } else {
        ponerCaja(this, control, {});
        ponerCaja(this, cajaNombre, {});
      }
    });
  };
  if (control == QLatin1String("TxtCodCiudad")) {
    if (t.isEmpty()) {
      // Street codes mean something only within a town, so clearing the town clears the street as
      // well.
      for (const char* n : {"TxtNomCiudad", "TxtCodCalle", "TxtNomCalle"}) ponerCaja(this, QLatin1String(n), {});
      return;
    }
    nombre(QStringLiteral("SELECT %1 FROM %2 WHERE empresa = ? AND Codigo = ?")
               .arg(c.citar(QStringLiteral("texto-ciudad")), c.citar(nombres::Ciudades)),
           {e, t.toLongLong()}, QStringLiteral("TxtNomCiudad"));
    // A street code typed earlier is looked up again under the new town. If the town was unknown,
    // its box is empty by now and the street branch clears the street too.
    if (!ui_->TxtCodCalle->text().isEmpty()) salirCodigo(QStringLiteral("TxtCodCalle"));
  } else if (control == QLatin1String("TxtCodCalle")) {
    // Without a town the street cannot be identified, so both street boxes are emptied.
    if (ui_->TxtCodCiudad->text().isEmpty() || t.isEmpty()) {
      ponerCaja(this, QStringLiteral("TxtCodCalle"), {});
      ponerCaja(this, QStringLiteral("TxtNomCalle"), {});
      return;
    }
    nombre(QStringLiteral("SELECT NombreCalle FROM %1 WHERE empresa = ? AND Ciudad = ? AND Codigo = ? AND Zona = 1")
               .arg(c.citar(nombres::Domicilios)),
           {e, ui_->TxtCodCiudad->text().toLongLong(), t.toLongLong()}, QStringLiteral("TxtNomCalle"));
  } else {
    struct Tabla {
      const char* caja;
      const char* nombre;
      const QString& tabla;
      const char *emp, *cod, *nom;
    };
    // These column names contain hyphens and must go through citar; unquoted, SQL would read
    // "prov-cod" as a subtraction.
    const Tabla tablas[] = {{"TxtCodProv", "TxtNomProv", nombres::TablaProvincias, "prov-emp", "prov-cod", "prov-nom"},
                            {"TxtCodPago", "TxtNomPago", nombres::Tablafpago, "fpa-emp", "fpa-cod", "fpa-text"},
                            {"TxtCodBanco", "TxtNomBanco", nombres::TablaBan2, "ban2-emp", "ban2-cod", "ban2-nom"}};
    for (const Tabla& x : tablas) {
      if (control != QLatin1String(x.caja)) continue;
      if (t.isEmpty()) {
        ponerCaja(this, QLatin1String(x.nombre), {});
        return;
      }
      nombre(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                 .arg(c.citar(QLatin1String(x.nom)), c.citar(x.tabla), c.citar(QLatin1String(x.emp)),
                      c.citar(QLatin1String(x.cod))),
             {e, t.toLongLong()}, QLatin1String(x.nombre));
      // The code was not empty on entry, so an empty box here means the look-up rejected it; the
      // focus goes back for another try.
      if (control == QLatin1String("TxtCodPago") && leerCaja(this, control).isEmpty()) enfocar(control, false);
    }
  }
}

void FrmTitular::Buscar(int indice) {
  if (indice < 0 || indice > 14) return;
  // Button 7 gives 7 / 3 = 2, payment methods, and 7 % 3 = 1, names containing the text.
  const ListaCodigos& l = kListas[indice / 3];
  const int modo = indice % 3;  // 0 by code, 1 containing, 2 from
  const QString id = QStringLiteral("CmdBuscar(%1)").arg(indice);
  // A second press on the same button closes the list before any query is built or town asked for.
  if (lista_->abierta() == id) {
    lista_->ocultar();
    return;
  }
  Conexion& c = ctx_.empresa();
  auto cit = [&](const char* s) { return c.citar(QLatin1String(s)); };
  QString codigo, nombre, sql;
  // Values are added in the order of the question marks: company, then town for streets, then the
  // search text.
  QVariantList valores{ctx_.codigoEmpresa()};
  switch (indice / 3) {
    case 0:
      codigo = cit("Codigo");
      nombre = cit("texto-ciudad");
      sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE empresa = ?").arg(codigo, nombre, c.citar(nombres::CiudadesSuministros));
      break;
    case 1:
      // Streets are listed for one town only, so the list does not open without a town code.
      if (ui_->TxtCodCiudad->text().isEmpty()) {
        mensaje(QStringLiteral("Debe introducir una Ciudad"));
        enfocar(QStringLiteral("TxtCodCiudad"), false);
        return;
      }
      codigo = cit("Codigo");
      nombre = cit("NombreCalle");
      sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE empresa = ? AND Zona = 1 AND Ciudad = ?")
                .arg(codigo, nombre, c.citar(nombres::Domicilios));
      valores << ui_->TxtCodCiudad->text().toLongLong();
      break;
    case 2:
      codigo = cit("fpa-cod");
      nombre = cit("fpa-text");
      sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(codigo, nombre, c.citar(nombres::Tablafpago), cit("fpa-emp"));
      break;
    case 3:
      codigo = cit("ban2-cod");
      nombre = cit("ban2-nom");
      sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(codigo, nombre, c.citar(nombres::TablaBan2), cit("ban2-emp"));
      break;
    default:
      codigo = cit("prov-cod");
      nombre = cit("prov-nom");
      sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                .arg(codigo, nombre, c.citar(nombres::TablaProvincias), cit("prov-emp"));
      break;
  }
  const QString t = leerCaja(this, l.nombre).trimmed();
  // Payment methods keep their code order in every mode.
  const QString ordenNombre = indice / 3 == 2 ? codigo : nombre;
  // Search by code ignores the name box. In the other two modes an empty name lists everything in
  // the order chosen above.
  if (modo == 0 || t.isEmpty()) {
    sql += QStringLiteral(" ORDER BY ") + (modo == 0 ? codigo : ordenNombre);
  } else if (modo == 1) {
    // With "mar" typed this looks for names containing it, while the branch below lists "mar" and
    // all that sorts after it.
    sql += QStringLiteral(" AND %1 LIKE ? ORDER BY %2").arg(nombre, ordenNombre);
    valores << QStringLiteral("%") + t + QStringLiteral("%");
  } else {
    sql += QStringLiteral(" AND %1 >= ? ORDER BY %2").arg(nombre, ordenNombre);
    valores << t;
  }
  // The mode's offset is added before the division, so it hardly shows: 3240, 3250 and 3260 twips
  // give 216, 216 and 217 pixels.
  const int izquierda = (indice / 3 == 2 ? 2400 : 3240) + modo * 10;
  lista_->alternar(id, {px(izquierda), px(l.arriba)}, c, sql, valores);
}

// Keeps words of four letters or more, so that articles and the like do not match nearly
// everything: "Calle de la Paz Mayor" gives "Calle" and "Mayor".
QStringList FrmTitular::palabras(const QString& texto) {
  QStringList r;
  for (const QString& p : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (p.size() > 3) r << p;
  return r;
}

void FrmTitular::BuscarPalabras(int indice) {
  // The buttons are not in the declaration's list for edit mode, so the mode is tested here; the
  // range protects kPalabras.
  if (!enEdicion() || indice < 0 || indice > 7) return;
  const BusquedaPalabras& b = kPalabras[indice];
  const QString id = QStringLiteral("BtnBuscar(%1)").arg(indice);
  if (lista_->abierta() == id) {
    lista_->ocultar();
    return;
  }
  const bool calles = !b.ciudad.isEmpty();
  const QString t = leerCaja(this, b.caja);
  if (t.isEmpty()) {
    mensaje(calles ? QStringLiteral("No tiene seleccionada ninguna Calle") : QStringLiteral("No tiene seleccionada ninguna Población"));
    enfocar(b.caja, false);
    return;
  }
  Conexion& c = ctx_.empresa();
  ControlErrores ce(ctx_.dialogos());
  QVariant ciudad;
  if (calles) {
    // A failed query ends the search here, and so does a town name with no code, which gets its
    // own message. Without the code the street query could not be limited.
    if (!ce.paso([&] { ciudad = codigos::Ciudad(c, ctx_.codigoEmpresa(), leerCaja(this, b.ciudad)); })) return;
    if (ciudad.isNull()) {
      mensaje(QStringLiteral("No existe la Población"));
      return;
    }
  }
  const QString columna = calles ? QStringLiteral("NombreCalle") : c.citar(QStringLiteral("texto-ciudad"));
  QString sql = calles ? QStringLiteral("SELECT Codigo, NombreCalle FROM %1 WHERE empresa = ? AND Ciudad = ?").arg(c.citar(nombres::Domicilios))
                       : QStringLiteral("SELECT Codigo, %1 FROM %2 WHERE empresa = ?").arg(columna, c.citar(nombres::Ciudades));
  QVariantList valores{ctx_.codigoEmpresa()};
  if (calles) valores << ciudad;
  QStringList terminos;
  // One LIKE and one value are added per word, after company and town, in step with the question
  // marks.
  for (const QString& p : palabras(t)) {
    terminos << columna + QStringLiteral(" LIKE ?");
    valores << QStringLiteral("%") + p + QStringLiteral("%");
  }
  // A name matches if it contains at least one of the words. The brackets keep the ORs from
  // escaping the company and town conditions. If all words were too short, the condition is left
  // out and the whole list is shown.
  if (!terminos.isEmpty()) sql += QStringLiteral(" AND (") + terminos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  sql += QStringLiteral(" ORDER BY ") + columna;
  lista_->alternar(id, {px(1320), px(b.arriba)}, c, sql, valores);
}

void FrmTitular::elegido(const QString& id, const QVariant& codigo, const QVariant& nombre) {
  ControlErrores ce(ctx_.dialogos());
  const QString tCodigo = codigo.isNull() ? QString() : codigo.toString();
  const QString tNombre = nombre.isNull() ? QString() : nombre.toString();
  // A word search writes only the name into the box it started from; the code is not used. One
  // digit is enough for buttons 0 to 7.
  if (id.startsWith(QLatin1String("BtnBuscar("))) {
    const int i = id.mid(10, 1).toInt();
    ce.paso([&] { ponerCaja(this, kPalabras[i].caja, tNombre); });
    return;
  }
  // Code buttons reach 14, so the number is cut out up to the bracket: "CmdBuscar(12)" leaves
  // "12", and 12 / 3 = 4 is the province list.
  const int i = id.mid(10).chopped(1).toInt();
  const ListaCodigos& l = kListas[i / 3];
  ce.paso([&] { ponerCaja(this, l.codigo, tCodigo); });
  ce.paso([&] { ponerCaja(this, l.nombre, tNombre); });
  switch (i / 3) {
    case 0:
      // The name is already written, but the look-up also tests the street code against the newly
      // picked town.
      salirCodigo(l.codigo);
      ce.paso([&] { enfocar(QStringLiteral("TxtCodCalle"), true); });
      break;
    case 1: ce.paso([&] { enfocar(QStringLiteral("TxtCodProv"), false); }); break;
    case 4: ce.paso([&] { enfocar(QStringLiteral("TxtCodPago"), false); }); break;
    case 2: ce.paso([&] { enfocar(QStringLiteral("TxtCodBanco"), true); }); break;
    case 3: salirCodigo(l.codigo); break;
  }
}

void FrmTitular::ok(int panel) {
  if (!ctx_.dialogos().preguntaSiNo(QStringLiteral("¿Desea aplicar los datos?"))) return;
  ControlErrores ce(ctx_.dialogos());
  auto copiar = [&](const char* desde, const QString& hacia) {
    // An empty look-up box copies nothing, so a name already in the request is not wiped.
    ce.paso([&] {
      const QString t = leerCaja(this, QLatin1String(desde));
      if (!t.isEmpty()) ponerCaja(this, hacia, t);
    });
  };
  if (panel == 0) {
    // The option button gives the block suffix; with none chosen it stays empty and no address box
    // is touched.
    QString s;
    if (ui_->OptTitular->isChecked()) s = QStringLiteral("Tit");
    else if (ui_->OptFactu->isChecked()) s = QStringLiteral("Factu");
    else if (ui_->OptEnvio->isChecked()) s = QStringLiteral("Env");
    else if (ui_->OptPagador->isChecked()) s = QStringLiteral("Paga");
    if (!s.isEmpty()) {
      copiar("TxtNomCiudad", QStringLiteral("TxtPob") + s);
      copiar("TxtNomCalle", QStringLiteral("TxtCalle") + s);
      copiar("TxtNomProv", QStringLiteral("TxtProv") + s);
    }
  } else if (panel == 1) {
    copiar("TxtNomPago", QStringLiteral("TxtPago"));
  } else {
    copiar("TxtNomBanco", QStringLiteral("TxtEntidad"));
  }
  mensaje(QStringLiteral("Datos Aplicados"));
}

// ---- Sheet ----

QString FrmTitular::seleccionFicha(const Dialecto& d, int empresa, qint64 cliente) {
  // Builds the sheet's query for one request. The left joins keep the request's row even when the
  // customer or the town is not in the company's tables, and the final condition asks again for a
  // pending holder section.
  const QString w = d.citar(nombres::WEBIDatosRegistrados), a = d.citar(nombres::Abonados);
  const QString ci = d.citar(nombres::Ciudades);
  // The first arg call fills %1 to %7 in a single pass, so a percent sign inside a quoted name is
  // not taken for a place mark. Company and customer follow as integers in %8 and %9. The street
  // join in %6 relies on alias a, defined just before it, and provides dm.
  return QStringLiteral(
             "SELECT a.CodAbonado AS ClienteAbonado, a.Poliza AS PolizaAbonado, a.NombreAbonado, a.Nif AS NifAbonado, "
             "dm.NombreCalle AS DomicilioAbonado, a.NumDomicilio AS NumeroAbonado1, a.Extnumerodomici1 AS PisoAbonado, "
             "a.ExtNumerodomici2 AS ExtAmpliAbonado, c.%1 AS CodigoPostalAbonado, c.%2 AS CiudadAbonado, "
             "a.Tel1 AS Telefono1Abonado, a.Tel2 AS Telefono2Abonado, a.CUPS AS CupsAbonado, a.Poliza, "
             "w.FechaRegistro, w.HoraRegistro, w.CodigoCliente AS Cliente, w.TitularDNI AS NIF, w.TitularNombre AS Nombre, "
             "w.TitularCalle AS Domicilio, w.TitularNumero AS Numero, w.TitularExtension AS Piso, "
             "w.TitularAclarador AS ExtAmpli, w.TitularCP AS CodigoPostal, w.TitularPoblacion AS Ciudad, "
             "w.TitularTelefono1 AS Telefono1, w.TitularTelefono2 AS Telefono2, w.CUPS AS Cups, w.EnvioNombre AS Nombre2, "
             "w.EnvioCalle AS Domicilio2, w.EnvioNumero AS Numero2, w.EnvioExtension AS Piso2, "
             "w.EnvioPoblacion AS Ciudad2, w.EnvioProvincia AS Provincia2, w.EnvioTelefono1 AS Telefono12, "
             "w.EnvioTelefono2 AS Telefono22, w.EnvioFax AS Fax2, w.EnvioEmail AS %3, w.FacturaCalle AS calleFactu, "
             "w.FacturaNumero AS NumeroAbonado, w.RepresentanteEmpresa AS Responsable, w.DNIRepresentante AS Dni, "
             "w.Observaciones "
             "FROM %4 w LEFT JOIN %5 a ON a.Empresa = w.Empresa AND a.CodAbonado = w.CodigoCliente %6"
             "LEFT JOIN %7 c ON c.Codigo = a.Ciudad AND c.Empresa = a.Empresa "
             "WHERE w.Empresa = %8 AND w.CodigoCliente = %9 AND (UPPER(w.CambioTitular) = 'SI' OR UPPER(w.CambioFactura) = 'SI' "
             "OR UPPER(w.CambioEnvio) = 'SI' OR UPPER(w.CambioPagador) = 'SI' OR UPPER(w.CambioDomiciliacion) = 'SI' "
             "OR UPPER(w.CambioRepresentante) = 'SI')")
      .arg(d.citar(QStringLiteral("codigo-postal")), d.citar(QStringLiteral("texto-ciudad")), d.citar(QStringLiteral("E-mail2")),
           w, a, UnirCalleCliente(d, QStringLiteral("dm"), QStringLiteral("a"), QStringLiteral("Ciudad"), QStringLiteral("Domicilio")),
           ci)
      .arg(empresa)
      .arg(cliente);
}

void FrmTitular::ImprimirFicha(int destino, const QString& fichero) {
  if (controlador_->cuenta() == 0) return;
  ControlErrores ce(ctx_.dialogos());
  ce.paso([&] {
    // The stored request as shown, still waiting for one of the holder sections.
    const FilaFicha& fila = filaMostrada();
    // Passes the first six section columns only, so that a pending bank or technical change alone
    // does not justify this sheet. A non-empty answer is the reason not to print and is shown as
    // it comes.
    const QString motivo =
        cambios::MotivoSinHoja(ctx_.empresa(), ctx_.codigoEmpresa(), fila, cambios::ColumnasSecciones().mid(0, 6));
    if (!motivo.isEmpty()) {
      ctx_.dialogos().mensaje(motivo);
      return;
    }
    informes::PeticionInforme p;
    p.informe = QStringLiteral("FichaClienteTitularWebI");
    p.vista = QStringLiteral("Informe Abonados");
    // The query is written in the dialect of the company's connection, for the customer of the
    // shown row and not for whatever the boxes hold.
    p.seleccion = seleccionFicha(ctx_.empresa().dialecto(), ctx_.codigoEmpresa(),
                                 fila.valor(QStringLiteral("CodigoCliente")).toLongLong());
    p.formulas.insert(QStringLiteral("Empresa"), ctx_.NombreEmpresaActual);
    p.formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // The number is cast without a test, so callers must pass a value that exists in Destino.
    p.destino = static_cast<informes::Destino>(destino);
    p.fichero = fichero;
    informes::imprimir(ctx_, p, this);
  });
}
