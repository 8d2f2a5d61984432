/*
 * Shows a customer's contract beside the technical-data change requested for it, and lets the
 * request be edited, saved, deleted, printed or transferred. Each shown row reaches alMostrar,
 * which has MostrarContrato read the contract from the company database and then fills the request
 * boxes that need special handling. One ListaBusqueda serves the three look-up buttons: Buscar
 * opens it under a button's name, and the elegido handler uses that name to choose the box to
 * fill. Grabar checks the boxes before valoresGrabar turns them into columns, while Traspasar
 * works on the request row and not on the boxes.
 */
#include "requests/datos_tecnicos/frm_cambio_suministro.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/fechas_ficha.h"
#include "common/ui/filtro_teclas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/tecla_si_no.h"
#include "requests/comun/cambios_comun.h"
#include "requests/comun/fichas_cambios.h"
#include "requests/comun/hoja_cambios.h"
#include "requests/datos_tecnicos/traspaso_suministro.h"
#include "ui_frm_cambio_suministro.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>

namespace {
// Integer division drops any remainder. 1440 gives 96 and 2760 gives 184, so the first list
// position below is (96, 184).
constexpr int px(int twips) { return twips / 15; }
const QString kEmpresa = QStringLiteral("Empresa");
// Indexed by the same number as CmdBuscar, so the order must follow the cases in Buscar; entry 2
// comes out at (368, 304).
const QPoint kLugarLista[] = {{px(1440), px(2760)}, {px(1440), px(3600)}, {px(5520), px(4560)}};
// The type is tested before the cast, because only a key event may be read as a QKeyEvent. Qt
// reports the main Return key and the keypad Enter as different keys, so both are accepted.
bool esIntro(QEvent* ev) {
  if (ev->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(ev)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

FrmCambioSuministro::FrmCambioSuministro(Contexto& ctx, QWidget* padre)
    : VentanaCambio(ctx, declaracionCambioSuministro(), padre), ui_(std::make_unique<Ui::FormularioCambioSuministro>()) {
  // Creates the widgets; until it has run, the pointers in ui_ cannot be used by anything below.
  ui_->setupUi(this);
  ColocarTituloCambio(this, ui_->lblTitulo, d_);

  lista_ = new ListaBusqueda(ui_->TdbgridBuscar, ctx.dialogos());
  ui_->TdbgridBuscar->resize(px(6015), px(2700));
  // The button names compared here must match the text Buscar builds with "CmdBuscar(%1)",
  // otherwise a pick would fill nothing. The code of the picked row is ignored: the box receives
  // the name, since the request holds names and the transfer looks up the codes later. Filling the
  // box with a different text also fires the textChanged checks connected below.
  connect(lista_, &ListaBusqueda::elegido, this, [this](const QString& boton, const QVariant&, const QVariant& nombre) {
    // A row without a name empties the box.
    const QString texto = nombre.isNull() ? QString() : nombre.toString();
    ControlErrores ce(ctx_.dialogos());
    if (boton == QLatin1String("CmdBuscar(0)")) {
      ce.paso([&] { cambios::PonerTexto(ui_->TxtTarifa1, texto); });
      ce.paso([&] { enfocar(QStringLiteral("TxtPotencia1"), true); });
    } else if (boton == QLatin1String("CmdBuscar(1)")) {
      ce.paso([&] { cambios::PonerTexto(ui_->TxtTipoTension1, texto); });
      ce.paso([&] { enfocar(QStringLiteral("TxtFases1"), true); });
    } else if (boton == QLatin1String("CmdBuscar(2)")) {
      ce.paso([&] { cambios::PonerTexto(ui_->TxtPropiedad1, texto); });
      ce.paso([&] { enfocar(QStringLiteral("TxtObs"), false); });
    }
  });
  connect(ui_->CmdBuscar_0, &QAbstractButton::clicked, this, [this] { Buscar(0); });
  connect(ui_->CmdBuscar_1, &QAbstractButton::clicked, this, [this] { Buscar(1); });
  connect(ui_->CmdBuscar_2, &QAbstractButton::clicked, this, [this] { Buscar(2); });
  ui_->CmdBuscar_0->setToolTip(QStringLiteral("Buscar tarifa"));
  ui_->CmdBuscar_1->setToolTip(QString::fromUtf8("Buscar tipo de tensión"));
  ui_->CmdBuscar_2->setToolTip(QStringLiteral("Buscar tipo de alquiler"));
  for (auto* b : {ui_->CmdBuscar_0, ui_->CmdBuscar_1, ui_->CmdBuscar_2})
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(ui_->CmdTraspasar, &QAbstractButton::clicked, this, [this] { Traspasar(); });

  // Name checks on every change of the text, typed, picked or shown.
  connect(ui_->TxtTarifa1, &QLineEdit::textChanged, this,
          [this] { ComprobarNombre(ui_->TxtTarifa1, nombres::TarifasML, kEmpresa, QStringLiteral("Descripcion")); });
  connect(ui_->TxtTipoTension1, &QLineEdit::textChanged, this,
          [this] { ComprobarNombre(ui_->TxtTipoTension1, nombres::TensionSuministro, kEmpresa, QStringLiteral("Descripcion")); });
  // Rental types keep their name in Nombre, not Descripcion. Buscar(2) lists that same column
  // under the alias Descripcion, so a picked text is compared with the column it came from.
  connect(ui_->TxtPropiedad1, &QLineEdit::textChanged, this,
          [this] { ComprobarNombre(ui_->TxtPropiedad1, nombres::TiposAlquiler, kEmpresa, QStringLiteral("Nombre")); });

  // Choice boxes: the yes/no letters and Enter; the discriminators take any text.
  const QList<LetraFiltro> siNo{{QLatin1Char('s'), QLatin1Char('S'), 0}, {QLatin1Char('n'), QLatin1Char('N'), 1}};
  // Both cases of a letter share one index: s and S give 0, n and N give 1. The final false
  // differs from the web window, which passes true for its locked boxes.
  TeclaSiNo(ui_->Combosino_0, {QStringLiteral("TxtModo1"), siNo, false});
  TeclaSiNo(ui_->Combosino_1, {QStringLiteral("ComboTipo"), siNo, false});
  TeclaSiNo(ui_->Combosino_2, {QStringLiteral("ComboTipo"), siNo, false});
  // In an editable combo the keys go to the inner line edit, so the filter sits there and
  // eventFilter compares against lineEdit(). That pointer is null for a combo that is not
  // editable, so these two must stay editable.
  for (QComboBox* c : {ui_->Combo1, ui_->Combo11}) c->lineEdit()->installEventFilter(this);
  // The metering choice is shown and saved, never changed here: it takes the focus, not input.
  ui_->ComboTipo->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(ui_->TxtReactiva), static_cast<QWidget*>(ui_->TxtHoraRegistro)})
    w->installEventFilter(this);
  cambios::PrepararCajaPotencia(ui_->TxtPotencia);
  // Comes last because a virtual call made from here already reaches this class's overrides, and
  // those use ui_, lista_ and the filters set up above.
  preparar();
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
FrmCambioSuministro::~FrmCambioSuministro() = default;

// Runs for both directions of the mode change, so an open list never stays over from the previous
// mode. Transfer is disabled while editing because it takes the request row, which does not hold
// edits still in the boxes.
void FrmCambioSuministro::alCambiarModo(bool edicion) {
  lista_->ocultar();
  ui_->CmdTraspasar->setEnabled(!edicion);
  // Page 0 shows the contract and page 1 the request, so editing moves to the request; if another
  // page is already current, it stays.
  if (edicion && ui_->SSTab1->currentIndex() == 0) ui_->SSTab1->setCurrentIndex(1);
}

// Returning true swallows the event and false lets the widget have it. The ComboTipo rules come
// first, so Enter in that box is already swallowed before the Enter handling is reached.
bool FrmCambioSuministro::eventFilter(QObject* o, QEvent* ev) {
  if (o == ui_->ComboTipo) {
    switch (ev->type()) {
      case QEvent::KeyPress:
        // Tab and Backtab are let through so the keyboard can still leave the box; every other key
        // press stops here.
        if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Tab || static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Backtab) break;
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      // The wheel has to be stopped as well, since it would change the choice without a click or a
      // key.
      case QEvent::Wheel: return true;
      default: break;
    }
  }
  if (esIntro(ev)) {
    ControlErrores ce(ctx_.dialogos());
    if (o == ui_->TxtReactiva) {
      // The contracted rental box is hidden: Enter goes on to the requested side.
      ce.paso([&] { ui_->SSTab1->setCurrentIndex(1); });
      ce.paso([&] { enfocar(QStringLiteral("TxtTarifa1"), false); });
      return true;
    }
    // Enter goes on to the save button only while that is enabled; the key is consumed in either
    // case.
    if (o == ui_->TxtHoraRegistro) {
      if (ui_->CmdGrabar->isEnabled()) ui_->CmdGrabar->setFocus(Qt::OtherFocusReason);
      return true;
    }
    // Combo1 and Combosino(2) are on the contract side, Combo11 and Combosino(0) on the request
    // side, so Enter stays within its own side.
    if (o == ui_->Combo1->lineEdit()) {
      ce.paso([&] { enfocar(QStringLiteral("Combosino(2)"), false); });
      return true;
    }
    if (o == ui_->Combo11->lineEdit()) {
      ce.paso([&] { enfocar(QStringLiteral("Combosino(0)"), false); });
      return true;
    }
  }
  return VentanaCambio::eventFilter(o, ev);
}

// ---- Display ----

void FrmCambioSuministro::LimpiarContrato() {
  // Only the contract side is emptied; the request boxes, including TxtTarifa1 and its neighbours
  // ending in 1, are left alone. Any contract box added to MostrarContrato must also be added
  // here, or it would keep the previous customer's value when there is no contract to show.
  for (QLineEdit* l : {ui_->TxtNombreSum, ui_->TxtExtensionSum, ui_->TxtNumeroSum, ui_->TxtExtension1Sum,
                       ui_->TxtExtension2Sum, ui_->TxtCPSum, ui_->TxtTfn1Sum, ui_->TxtTfn2Sum, ui_->TxtFaxSum,
                       ui_->TxtEmailSum, ui_->TxtCiudadSum, ui_->TxtCalleSum, ui_->TxtTarifa, ui_->TxtPotencia,
                       ui_->TxtTipoTension, ui_->TxtFases, ui_->TxtModo, ui_->TxtReactiva, ui_->TxtPropiedad})
    l->clear();
  cambios::PonerTextoCombo(ui_->Combo1, {});
  cambios::PonerTextoCombo(ui_->Combosino_2, {});
}

// Reads the customer's row, resolves its codes into names, and only then touches the boxes. A null
// customer, a customer not found and a failed read all end with the contract side empty.
void FrmCambioSuministro::MostrarContrato(const QVariant& cliente) {
  if (cliente.isNull()) {
    LimpiarContrato();
    return;
  }
  try {
    Conexion& c = ctx_.empresa();
    const int empresa = ctx_.codigoEmpresa();
    // Both keys are bound, and the company is part of the search because the same customer number
    // could belong to another company.
    Consulta a = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = ? AND CodAbonado = ?").arg(c.citar(nombres::Abonados)),
                            {empresa, cliente});
    if (!a.siguiente()) {
      LimpiarContrato();
      return;
    }
    using cambios::PonerTexto;
    using cambios::TextoColumna;
    // Takes plain ASCII column names only, as QLatin1String reads one character per byte. That is
    // why the accented Tensión column below is read through QStringLiteral instead.
    auto texto = [&](const char* columna) { return TextoColumna(a.valor(QLatin1String(columna))); };
    // Looks up the text for a code within this company. The text and key columns are parameters
    // because each of the three tables names them differently.
    auto nombre = [&](const QString& tabla, const char* columna, const char* clave, const QVariant& codigo) {
      return cambios::TextoCodigo(c, empresa, tabla, columna, "Empresa", clave, codigo);
    };
    const cambios::CiudadCalle lugar =
        cambios::CiudadYCalle(c, empresa, a.valor(QStringLiteral("Ciudad")), a.valor(QStringLiteral("Domicilio")));
    // The contract's tariff is named from TarifasNormales, whereas the requested tariff is checked
    // against TarifasML, so the two sides draw their names from different tables.
    const QString tarifa = nombre(nombres::TarifasNormales, "texto", "codtarifa", a.valor(QStringLiteral("Tarifa")));
    const QString tension = nombre(nombres::TensionSuministro, "Descripcion", "Codigo", a.valor(QStringLiteral("Tensión")));
    const QString alquiler = nombre(nombres::TiposAlquiler, "Nombre", "CodAlquiler", a.valor(QStringLiteral("talqreac")));
    // Everything read: the boxes change together.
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
    PonerTexto(ui_->TxtTarifa, tarifa);
    ponerConMascara(QStringLiteral("TxtPotencia"), a.valor(QStringLiteral("PCKW_AB")));
    PonerTexto(ui_->TxtTipoTension, tension);
    PonerTexto(ui_->TxtFases, texto("NumFases"));
    cambios::PonerTextoCombo(ui_->Combo1, texto("Discriminador"));
    cambios::PonerTextoCombo(ui_->Combosino_2, texto("maxisn"));
    PonerTexto(ui_->TxtModo, texto("Modo"));
    PonerTexto(ui_->TxtReactiva, texto("ContReac"));
    PonerTexto(ui_->TxtPropiedad, alquiler);
  } catch (const std::exception& e) {
    // One message, and no box keeps the customer shown before.
    LimpiarContrato();
    // The error is reported and goes no further, so alMostrar still fills the request side after a
    // failed contract read.
    ControlErrores(ctx_.dialogos()).informar(e);
  }
}

void FrmCambioSuministro::alMostrar(const FilaFicha& fila) {
  MostrarContrato(fila.valor(QStringLiteral("CodigoCliente")));
  ponerConMascara(QStringLiteral("TxtPotencia1"), fila.valor(QStringLiteral("PotenciaContratada")));
  cambios::PonerTextoCombo(ui_->Combo11, cambios::TextoColumna(fila.valor(QStringLiteral("Discriminador"))));
  const QVariant maximetro = fila.valor(QStringLiteral("Maximetro"));
  // A null maximeter is shown as "No", and other text gets its capital form, "SI" becoming "Si".
  // Reactiva on the next line has no such default for null.
  cambios::PonerTextoCombo(ui_->Combosino_0, maximetro.isNull() ? QStringLiteral("No") : cambios::MayusculaInicial(maximetro.toString()));
  cambios::PonerTextoCombo(ui_->Combosino_1, cambios::MayusculaInicial(cambios::TextoColumna(fila.valor(QStringLiteral("Reactiva")))));
  cambios::PonerTextoCombo(ui_->ComboTipo, cambios::TextoColumna(fila.valor(QStringLiteral("TipoAlquiler"))));
}

// ---- Look-ups ----

void FrmCambioSuministro::Buscar(int indice) {
  // All three queries return the columns Codigo and Descripcion and take the company as their
  // single parameter, which lets one alternar call serve them all.
  Conexion& c = ctx_.empresa();
  QString sql;
  switch (indice) {
    case 0:
      sql = QStringLiteral("SELECT TarifaML AS Codigo, Descripcion FROM %1 WHERE Empresa = ? ORDER BY TarifaML").arg(c.citar(nombres::TarifasML));
      break;
    case 1:
      sql = QStringLiteral("SELECT Codigo, Descripcion FROM %1 WHERE Empresa = ? ORDER BY Codigo").arg(c.citar(nombres::TensionSuministro));
      break;
    default:
      sql = QStringLiteral("SELECT CodAlquiler AS Codigo, Nombre AS Descripcion FROM %1 WHERE Empresa = ? ORDER BY CodAlquiler")
                .arg(c.citar(nombres::TiposAlquiler));
      // Any index other than 0 or 1 ends up as 2. Buscar(7) therefore opens the rental list as
      // "CmdBuscar(2)" and cannot read past the end of kLugarLista.
      indice = 2;
  }
  lista_->alternar(QStringLiteral("CmdBuscar(%1)").arg(indice), kLugarLista[indice], c, sql, {ctx_.codigoEmpresa()});
}

// ---- Save, delete, transfer, print ----

void FrmCambioSuministro::Grabar() {
  // Stops the save at one box. The request page is brought forward first, since a box on a hidden
  // page cannot show the focus, and a line edit's text is selected so that typing replaces it.
  // GrabarConRegistro receives the same function for its own stops.
  auto parar = [&](const QString& texto, QWidget* caja) {
    mensaje(texto);
    ui_->SSTab1->setCurrentIndex(1);
    caja->setFocus(Qt::OtherFocusReason);
    if (auto* l = qobject_cast<QLineEdit*>(caja)) l->selectAll();
  };
  // The checks run in a fixed order, date, time, power and phases, and the first failure ends the
  // save with one message.
  if (ui_->TxtFechaRegistro->text().isEmpty()) return parar(QStringLiteral("Debe introducir Fecha de Registro"), ui_->TxtFechaRegistro);
  if (ui_->TxtHoraRegistro->text().isEmpty()) return parar(QStringLiteral("Debe introducir Hora de Registro"), ui_->TxtHoraRegistro);
  // Every value is checked before anything is written.
  if (!ui_->TxtPotencia1->text().isEmpty() && !LeerNumeroCaja(ui_->TxtPotencia1->text()))
    return parar(QStringLiteral("La Potencia no es correcta"), ui_->TxtPotencia1);
  bool fasesNumero = false;
  // The comma expression runs toInt for its flag alone. " 3 " passes as 3, while "3,5" is refused;
  // an empty box is allowed and is saved as null.
  if (!ui_->TxtFases1->text().isEmpty() && (ui_->TxtFases1->text().trimmed().toInt(&fasesNumero), !fasesNumero))
    return parar(QStringLiteral("El número de Fases no es correcto"), ui_->TxtFases1);
  GrabarConRegistro(ui_->TxtFechaRegistro, ui_->TxtHoraRegistro, parar);
}

// The request's columns as the boxes give them; a box that does not read leaves its column out.
void FrmCambioSuministro::valoresGrabar(QVariantMap& v) {
  // Null for an empty box; else the value, the empty text when nothing is left of it.
  auto nuloSiVacio = [](const QString& t, const QString& valor) { return t.isEmpty() ? QVariant() : textoOVacio(valor); };
  const QString obs = ui_->TxtObs->toPlainText(), discr = ui_->Combo11->currentText(),
                maxi = ui_->Combosino_0->currentText(), modo = ui_->TxtModo1->text(), reac = ui_->Combosino_1->currentText();
  // Tariff, voltage and rental type pass through textoOVacio directly, so an empty box is stored
  // as empty text and not as null, unlike the fields that use nuloSiVacio.
  v.insert(QStringLiteral("TarifaContratada"), textoOVacio(ui_->TxtTarifa1->text().trimmed()));
  if (ui_->TxtPotencia1->text().isEmpty()) v.insert(QStringLiteral("PotenciaContratada"), QVariant());
  else if (const auto p = LeerNumeroCaja(ui_->TxtPotencia1->text())) v.insert(QStringLiteral("PotenciaContratada"), *p);
  v.insert(QStringLiteral("TipoTension"), textoOVacio(ui_->TxtTipoTension1->text().trimmed()));
  bool ok = false;
  if (ui_->TxtFases1->text().isEmpty()) v.insert(QStringLiteral("Fases"), QVariant());
  else if (const int f = ui_->TxtFases1->text().trimmed().toInt(&ok); ok) v.insert(QStringLiteral("Fases"), f);
  v.insert(QStringLiteral("Reactiva"), nuloSiVacio(reac, reac));
  v.insert(QStringLiteral("TipoAlquiler"), textoOVacio(ui_->ComboTipo->currentText()));
  v.insert(QStringLiteral("Observaciones"), nuloSiVacio(obs, obs.trimmed()));
  // Only the first character after trimming is kept, so " 2 abc" is saved as "2". A box holding
  // just blanks is not empty, and gives empty text rather than null.
  v.insert(QStringLiteral("Discriminador"), nuloSiVacio(discr, discr.trimmed().left(1)));
  v.insert(QStringLiteral("Maximetro"), nuloSiVacio(maxi, maxi.trimmed()));
  v.insert(QStringLiteral("Modo"), nuloSiVacio(modo, modo.trimmed()));
  // The date is stored as a date-time at the start of that day.
  if (const QDate fecha = LeerFecha(ui_->TxtFechaRegistro->text()); fecha.isValid())
    v.insert(QStringLiteral("FechaRegistro"), fecha.startOfDay());
  const QString h = ui_->TxtHoraRegistro->text();
  if (const auto hora = fichas::LeerHora(fichas::FormatearHora(h, int(h.trimmed().size()))))
    v.insert(QStringLiteral("HoraRegistro"), fichas::HoraComoFechaHora(*hora));
}

void FrmCambioSuministro::Borrar() { BorrarSeccion(QStringLiteral("CambioSeccionDatosTecnicos")); }

void FrmCambioSuministro::Traspasar() {
  // Without a request there is nothing to ask about. After the confirmation, a marked tariff or
  // voltage box stops the transfer, because TraspasarSuministro finds their codes by exact name.
  if (controlador_->cuenta() == 0) return;
  if (!ctx_.dialogos().preguntaDestructiva(QStringLiteral("¿Desea traspasar el cliente visualizado?"))) return;
  if (marcado(QStringLiteral("TxtTarifa1"))) return mensaje(QStringLiteral("La Tarifa no es correcta"));
  if (marcado(QStringLiteral("TxtTipoTension1"))) return mensaje(QStringLiteral("El Tipo de Tensión no es correcto"));
  // The row handed to the lambda, not the boxes, is what gets transferred.
  TraspasarSolicitud([this](const FilaFicha& solicitud) {
    return TraspasarSuministro(ctx_.empresa(), ctx_.codigoEmpresa(), solicitud);
  });
}

void FrmCambioSuministro::Imprimir() {
  // With no records there is no shown row to print.
  if (controlador_->cuenta() == 0) return;
  hojas::ImprimirHoja(ctx_, hojas::Hoja::Suministro, filaMostrada(), this);
}
