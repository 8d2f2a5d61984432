/*
 * Builds the declarations of four change-request windows as plain data. For each section,
 * technical or bank, one function takes the web flag and yields either the review window over the
 * company's table or the read-only viewer over the web inbox. It joins a list of boxes, put
 * together from shared blocks for header, address and registration, with a chain of links saying
 * which box follows which. Boxes, links, edit focus and enable lists refer to each other only by
 * control name, so a renamed control must change in all of them. The public functions hand out
 * each finished declaration as a constant.
 */
#include "requests/comun/fichas_cambios.h"

#include "common/db/nombres_tablas.h"

#include <QLabel>
#include <QWidget>

namespace {
using Filtro = EslabonFicha::Filtro;

// Both names go through QLatin1String, which reads one character per byte, so keep them plain
// ASCII; an accented column name in a UTF-8 source would arrive garbled. An empty column means the
// declaration ties the box to no table column. Boxes are locked unless the caller passes editable.
CampoFicha campo(const char* control, const char* columna = "", TipoCampo tipo = TipoCampo::Texto, int longitud = 0,
                 bool editable = false) {
  CampoFicha c;
  c.control = QLatin1String(control);
  c.columna = QLatin1String(columna);
  c.tipo = tipo;
  c.longitud = longitud;
  c.editable = editable;
  return c;
}

// Takes the box by value and returns the changed copy, so it can wrap a campo call inside a list,
// as conMascara does.
CampoFicha digitos(CampoFicha c) {
  c.soloDigitos = true;
  return c;
}

// A box shown through a number mask, which it takes again whenever it is left.
CampoFicha conMascara(CampoFicha c, const char* mascara, bool ceroVisible = false) {
  c.mascara = QLatin1String(mascara);
  c.ceroVisible = ceroVisible;
  return c;
}

// One link of the chain: from the box "de" on to the box "a". Without a filter argument the link
// carries Filtro::Ninguno.
EslabonFicha intro(const char* de, const char* a, bool seleccionar = false, Filtro f = Filtro::Ninguno) {
  return {QLatin1String(de), QLatin1String(a), seleccionar, f};
}

// The customer box and the web login of the request, above the tabs.
std::vector<CampoFicha> cabecera() {
  return {digitos(campo("COD", "CodigoCliente", TipoCampo::Texto, 10)), campo("TxtDNICli", "Dni", TipoCampo::Texto, 15),
          campo("TxtUsuario", "Usuario", TipoCampo::Texto, 15), campo("TxtPasWord", "Password", TipoCampo::Texto, 15)};
}

// The supply address and telephones of the contract side (filled by the windows themselves).
std::vector<CampoFicha> direccionContrato(bool subnombre) {
  // The subname box has to come right after the name, before the town. The bank viewer is the one
  // window that asks for the list without it, and its chain leaves that box out too.
  std::vector<CampoFicha> r{campo("TxtNombreSum", "", TipoCampo::Texto, 50)};
  if (subnombre) r.push_back(campo("TxtExtensionSum", "", TipoCampo::Texto, 50));
  for (CampoFicha c : {campo("TxtCiudadSum", "", TipoCampo::Texto, 50), digitos(campo("TxtNumeroSum", "", TipoCampo::Texto, 4)),
                       campo("TxtCalleSum", "", TipoCampo::Texto, 50), campo("TxtExtension1Sum", "", TipoCampo::Texto, 20),
                       campo("TxtCPSum", "", TipoCampo::Texto, 10), campo("TxtExtension2Sum", "", TipoCampo::Texto, 50),
                       campo("TxtTfn1Sum", "", TipoCampo::Texto, 15), campo("TxtTfn2Sum", "", TipoCampo::Texto, 15),
                       campo("TxtFaxSum", "", TipoCampo::Texto, 15), campo("TxtEmailSum", "", TipoCampo::Texto, 50)})
    r.push_back(c);
  return r;
}

std::vector<CampoFicha> registro(bool editable) {
  // The date box names its picker, DTPicker1(3). The review windows list the same picker among the
  // controls an edit enables, so both places must agree on the name.
  CampoFicha fecha = campo("TxtFechaRegistro", "FechaRegistro", TipoCampo::Fecha, 10, editable);
  fecha.selector = QStringLiteral("DTPicker1(3)");
  return {fecha, campo("TxtHoraRegistro", "HoraRegistro", TipoCampo::Hora, 5, editable),
          campo("TxtObs", "Observaciones", TipoCampo::Memo, 0, editable)};
}

// ---- Technical data ----

std::vector<CampoFicha> camposSuministro(bool web) {
  std::vector<CampoFicha> r = cabecera();
  for (const CampoFicha& c : direccionContrato(true)) r.push_back(c);
  // The requested side and the registration boxes take their editable flag from here: open to
  // edits in the review window, locked in the viewer. The header and contract boxes never receive
  // it and stay locked in both.
  const bool e = !web;
  for (CampoFicha c : {campo("TxtTarifa", "", TipoCampo::Texto, 20),
                       // The customer's contracted power shows a zero; the published one shows none.
                       web ? conMascara(campo("TxtPotencia", "", TipoCampo::Texto, 9), "###,##0.000")
                           : conMascara(campo("TxtPotencia", "", TipoCampo::Texto, 9), "###,0.000", true),
                       campo("TxtTipoTension", "", TipoCampo::Texto, 20), campo("TxtFases", "", TipoCampo::Texto, 1),
                       campo("Combo1", "", TipoCampo::SiNo), campo("Combosino(2)", "", TipoCampo::SiNo),
                       digitos(campo("TxtModo", "", TipoCampo::Texto, 1)), campo("TxtReactiva", "", TipoCampo::Texto, 1),
                       campo("TxtPropiedad"),
                       // The requested side: what an edit unlocks.
                       campo("TxtTarifa1", "TarifaContratada", TipoCampo::Texto, 20, e),
                       conMascara(campo("TxtPotencia1", "", TipoCampo::Texto, 9, e), "###,##0.000"),
                       campo("TxtTipoTension1", "TipoTension", TipoCampo::Texto, 20, e),
                       campo("TxtFases1", "Fases", TipoCampo::Texto, 1, e), campo("Combo11", "", TipoCampo::SiNo, 0, e),
                       campo("Combosino(0)", "", TipoCampo::SiNo, 0, e), campo("TxtModo1", "Modo", TipoCampo::Texto, 1, e),
                       campo("Combosino(1)", "", TipoCampo::SiNo, 0, e), campo("TxtPropiedad1", "", TipoCampo::Texto, 0, e)})
    r.push_back(c);
  for (const CampoFicha& c : registro(e)) r.push_back(c);
  return r;
}

std::vector<EslabonFicha> cadenaSuministro(bool web) {
  std::vector<EslabonFicha> r{intro("COD", "TxtDNICli", false, Filtro::SoloNumeros), intro("TxtDNICli", "TxtUsuario"),
                              intro("TxtUsuario", "TxtPasWord"),
                              // The review window skips the address and telephones.
                              intro("TxtPasWord", web ? "TxtNombreSum" : "TxtTarifa")};
  const char* direccion[] = {"TxtNombreSum", "TxtExtensionSum", "TxtCiudadSum", "TxtNumeroSum", "TxtCalleSum",
                             "TxtExtension1Sum", "TxtCPSum", "TxtExtension2Sum", "TxtTfn1Sum", "TxtTfn2Sum",
                             "TxtFaxSum", "TxtEmailSum", "TxtTarifa"};
  // Links each name to its neighbour, so the thirteen names give twelve links, from TxtNombreSum
  // to TxtExtensionSum up to TxtEmailSum to TxtTarifa. The bound i + 1 keeps the last name as a
  // target only. The review window gets these links as well, although its password box jumps past
  // them.
  for (std::size_t i = 0; i + 1 < std::size(direccion); ++i) r.push_back(intro(direccion[i], direccion[i + 1]));
  for (EslabonFicha e : {intro("TxtTarifa", "TxtPotencia"), intro("TxtPotencia", "TxtTipoTension"),
                         intro("TxtTipoTension", "TxtFases"), intro("TxtFases", "Combo1"), intro("TxtModo", "TxtReactiva"),
                         intro("TxtTarifa1", "TxtPotencia1"), intro("TxtPotencia1", "TxtTipoTension1"),
                         intro("TxtTipoTension1", "TxtFases1"), intro("TxtFases1", "Combo11"),
                         // The review window takes the viewer's rule for the requested mode.
                         intro("TxtModo1", "Combosino(1)"), intro("TxtFechaRegistro", "TxtHoraRegistro", true, Filtro::Fecha)})
    r.push_back(e);
  // These two links exist in the viewer only. In the review window the chain has no link out of
  // TxtReactiva or TxtPropiedad1.
  if (web) {
    r.push_back(intro("TxtReactiva", "TxtPropiedad"));
    r.push_back(intro("TxtPropiedad1", "TxtObs"));
  }
  return r;
}

DeclaracionFicha suministro(bool web) {
  DeclaracionFicha d;
  d.ventana = web ? QStringLiteral("FrmDatosRegistradosSuministroWeb") : QStringLiteral("FrmWIDatosRegistradosSuministro");
  d.titulo = web ? QStringLiteral("Cambios Tipo de Suministro Web") : QStringLiteral("Tipos de Suministro");
  d.base = web ? BaseFicha::Web : BaseFicha::Empresa;
  d.tabla = web ? nombres::DatosModificados : nombres::WEBIDatosRegistrados;
  d.columnaEmpresa = web ? QString() : QStringLiteral("Empresa");
  // UPPER lets "si" or "Si" count as marked, while a null mark fails the comparison and leaves the
  // row out. The bank windows filter the same tables by their own mark, so a request with both
  // sections marked appears in both kinds of window.
  d.filtro = QStringLiteral("UPPER(CambioSeccionDatosTecnicos) = 'SI'");
  d.orden = web ? QStringList{QStringLiteral("CodigoCliente")}
                : QStringList{QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  if (web) {
    // The inbox has no key: rows are told apart by these columns and their order.
    d.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    // Two requests of one customer with the same date and time carry equal key values, so a key
    // match in the inbox may stand for more than one row. The company table is keyed by customer
    // alone, without this flag.
    d.claveUnica = false;
  } else {
    d.clave = {QStringLiteral("CodigoCliente")};
  }
  d.campos = camposSuministro(web);
  d.cadena = cadenaSuministro(web);
  d.focoEdicion = QStringLiteral("TxtTarifa1");
  d.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
  // Controls that are not boxes of the declaration but must open with an edit: the date picker and
  // three search buttons. The viewer is read-only and lists none.
  d.habilitarEnEdicion = web ? QStringList{}
                             : QStringList{QStringLiteral("DTPicker1(3)"), QStringLiteral("CmdBuscar(0)"),
                                           QStringLiteral("CmdBuscar(1)"), QStringLiteral("CmdBuscar(2)")};
  d.soloLectura = web;
  d.cerrarSiFallaCarga = true;
  return d;
}

// ---- Bank details ----

std::vector<CampoFicha> camposDomiciliacion(bool web) {
  std::vector<CampoFicha> r = cabecera();
  for (const CampoFicha& c : direccionContrato(!web)) r.push_back(c);
  r.push_back(campo("TxtPago", "", TipoCampo::Texto, 40));
  r.push_back(campo("TxtBanco", "", TipoCampo::Texto, 40));
  // Widths of the four parts of a Spanish account number: 4 + 4 + 2 + 10 = 20 digits. The contract
  // side uses them here and the requested side again below.
  const int anchos[] = {4, 4, 2, 10};
  for (int i = 0; i < 4; ++i) {
    CampoFicha c = digitos(campo("", "", TipoCampo::Texto, anchos[i]));
    c.control = QStringLiteral("NumCuenta(%1)").arg(i);
    r.push_back(c);
  }
  // The contract's IBAN takes boxes 0 to 7 and then 17, because 8 to 16 belong to the requested
  // side. Eight boxes of 4 and one of 2 hold 34 characters, the longest IBAN the standard allows.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 17}) {
    CampoFicha c = campo("", "", TipoCampo::Texto, i == 17 ? 2 : 4);
    c.control = QStringLiteral("TxtIban(%1)").arg(i);
    r.push_back(c);
  }
  const bool e = !web;
  r.push_back(campo("TxtPago1", "FormaPago", TipoCampo::Texto, 40, e));
  r.push_back(campo("TxtBanco1", "BancoDomiciliado", TipoCampo::Texto, 40, e));
  // The requested account continues the same control array at 4, so the width index is shifted
  // back: NumCuenta(4) takes anchos[0] = 4 and NumCuenta(7) takes anchos[3] = 10.
  for (int i = 4; i < 8; ++i) {
    CampoFicha c = digitos(campo("", "", TipoCampo::Texto, anchos[i - 4], e));
    c.control = QStringLiteral("NumCuenta(%1)").arg(i);
    r.push_back(c);
  }
  // The requested IBAN has the same shape as the contract's, but its boxes are consecutive: 8 to
  // 15 hold 4 characters each and 16 holds the last 2.
  for (int i = 8; i <= 16; ++i) {
    CampoFicha c = campo("", "", TipoCampo::Texto, i == 16 ? 2 : 4, e);
    c.control = QStringLiteral("TxtIban(%1)").arg(i);
    r.push_back(c);
  }
  // Code and name boxes for payment method and bank, present in the review window only. The
  // payment pair can be edited; the bank pair is declared locked.
  if (!web) {
    r.push_back(digitos(campo("TxtCodPago", "", TipoCampo::Texto, 10, true)));
    r.push_back(campo("TxtNomPago", "", TipoCampo::Texto, 40, true));
    r.push_back(campo("TxtCodBanco", "", TipoCampo::Texto, 10));
    r.push_back(campo("TxtNomBanco", "", TipoCampo::Texto, 50));
  }
  for (const CampoFicha& c : registro(e)) r.push_back(c);
  return r;
}

std::vector<EslabonFicha> cadenaDomiciliacion(bool web) {
  std::vector<EslabonFicha> r{intro("COD", "TxtDNICli", false, Filtro::SoloNumeros), intro("TxtDNICli", "TxtUsuario"),
                              intro("TxtUsuario", "TxtPasWord"), intro("TxtPasWord", "TxtNombreSum")};
  // A vector rather than an array, since the viewer drops its first two names before the links are
  // made. The last name leads to the side where work goes on: the contract's payment method in the
  // viewer, the requested one in the review window.
  std::vector<const char*> direccion{"TxtNombreSum", "TxtExtensionSum", "TxtCiudadSum", "TxtNumeroSum", "TxtCalleSum",
                                     "TxtExtension1Sum", "TxtCPSum", "TxtExtension2Sum", "TxtTfn1Sum", "TxtTfn2Sum",
                                     "TxtFaxSum", "TxtEmailSum", web ? "TxtPago" : "TxtPago1"};
  // The viewer's name box has no rule and it has no "SubNombre".
  if (web) direccion.erase(direccion.begin(), direccion.begin() + 2);
  for (std::size_t i = 0; i + 1 < direccion.size(); ++i) r.push_back(intro(direccion[i], direccion[i + 1]));
  r.push_back(intro("TxtPago", "TxtBanco"));
  r.push_back(intro("TxtBanco", "NumCuenta(0)"));
  r.push_back(intro("TxtPago1", "TxtBanco1"));
  r.push_back(intro("TxtBanco1", "NumCuenta(4)"));
  for (int i = 0; i < 8; ++i) {
    EslabonFicha e{QStringLiteral("NumCuenta(%1)").arg(i), QStringLiteral("NumCuenta(%1)").arg(i + 1), false,
                   Filtro::SoloNumeros};
    // Each account box leads to the next index, except at the end of an account. NumCuenta(7) goes
    // to the remarks in both windows; NumCuenta(3) goes there in the viewer but on to TxtPago1 in
    // the review window. Without these cases box 7 would point to NumCuenta(8), which is not
    // declared.
    if (i == 7 || (web && i == 3)) e.siguiente = QStringLiteral("TxtObs");
    else if (i == 3) e.siguiente = QStringLiteral("TxtPago1");
    r.push_back(e);
  }
  if (!web) {
    for (int i = 0; i < 17; ++i)
      r.push_back({QStringLiteral("TxtIban(%1)").arg(i), QStringLiteral("TxtIban(%1)").arg(i + 1), false, Filtro::Ninguno});
    r.push_back(intro("TxtNomPago", "TxtCodBanco"));
    r.push_back(intro("TxtCodPago", "TxtCodBanco", false, Filtro::SoloNumeros));
  }
  r.push_back(intro("TxtFechaRegistro", "TxtHoraRegistro", true, Filtro::Fecha));
  return r;
}

DeclaracionFicha domiciliacion(bool web) {
  DeclaracionFicha d;
  d.ventana = web ? QStringLiteral("FrmDatosRegistradosDomiciliacionWeb") : QStringLiteral("FrmWIDatosRegistradosDomiciliacion");
  d.titulo = web ? QStringLiteral("Cambios Domiciliación Bancaria Web") : QStringLiteral("Domiciliación Bancaria");
  d.base = web ? BaseFicha::Web : BaseFicha::Empresa;
  d.tabla = web ? nombres::DatosModificados : nombres::WEBIDatosRegistrados;
  d.columnaEmpresa = web ? QString() : QStringLiteral("Empresa");
  d.filtro = QStringLiteral("UPPER(CambioSeccionBanco) = 'SI'");
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  if (web) {
    d.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    d.claveUnica = false;
  } else {
    d.clave = {QStringLiteral("CodigoCliente")};
  }
  d.campos = camposDomiciliacion(web);
  d.cadena = cadenaDomiciliacion(web);
  d.focoEdicion = QStringLiteral("TxtPago1");
  d.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
  if (!web) {
    // Besides the date picker and an option box, six search buttons, CmdBuscar(0) to CmdBuscar(5),
    // open with an edit.
    d.habilitarEnEdicion = {QStringLiteral("ChkOpcion(7)"), QStringLiteral("DTPicker1(3)")};
    for (int i = 0; i < 6; ++i) d.habilitarEnEdicion << QStringLiteral("CmdBuscar(%1)").arg(i);
  }
  d.soloLectura = web;
  // A time-out while loading leaves the viewer open and empty.
  d.cerrarSiFallaCarga = false;
  return d;
}
}  // namespace

// The local static is built on the first call and shared by later ones, so callers may keep the
// reference while the program runs. The other three functions work the same way.
const DeclaracionFicha& declaracionCambioSuministro() {
  static const DeclaracionFicha d = suministro(false);
  return d;
}
const DeclaracionFicha& declaracionCambioSuministroWeb() {
  static const DeclaracionFicha d = suministro(true);
  return d;
}
const DeclaracionFicha& declaracionCambioDomiciliacion() {
  static const DeclaracionFicha d = domiciliacion(false);
  return d;
}
const DeclaracionFicha& declaracionCambioDomiciliacionWeb() {
  static const DeclaracionFicha d = domiciliacion(true);
  return d;
}

// The object name is the same text under which registrarVentanasCambios registers the window, so
// the two must change together. Both pointers are used unchecked and must not be null.
void ColocarTituloCambio(QWidget* ventana, QLabel* titulo, const DeclaracionFicha& d) {
  ventana->setObjectName(d.ventana);
  ventana->setWindowTitle(d.titulo);
  titulo->setText(d.titulo);
}
