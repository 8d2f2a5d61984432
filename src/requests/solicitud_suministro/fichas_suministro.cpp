/*
 * Builds the declarations of two windows over supply requests, an editable one on a company table
 * and a read-only one on a web table. Both start from the same list of boxes and the same Enter
 * chain: campo and cadena turn these into the base window's types, and revision and visor then add
 * or replace what differs. Each declaration is built once, at its first request, and handed out by
 * reference. A last function writes the query that picks a single request by its number.
 */
#include "requests/solicitud_suministro/fichas_suministro.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"

namespace {
using Filtro = EslabonFicha::Filtro;

// One row joins a box to its column and serves both windows, so a change here reaches the two of
// them unless visor overrides it.
struct Caja {
  const char* control;
  const char* columna;
  TipoCampo tipo;
  int longitud;
  bool digitos;
};

// Boxes of the review window in the order its display reads them. Combos are SiNo fields.
const Caja kCajas[] = {
    {"COD", "CodigoCliente", TipoCampo::Numero, 10, true},
    {"TxtUsuario", "Numero", TipoCampo::Numero, 15, false},
    {"TxtCiudadSum", "PSPoblacion", TipoCampo::Texto, 60, false},
    {"TxtCalleSum", "PSCalle", TipoCampo::Texto, 60, false},
    {"TxtNumeroSum", "PSNumero", TipoCampo::Texto, 4, true},
    {"TxtExtension1Sum", "PSExtension", TipoCampo::Texto, 40, false},
    {"TxtCPSum", "PSCodigoPostal", TipoCampo::Texto, 6, false},
    {"TxtDestino", "PSDestino", TipoCampo::Texto, 30, false},
    {"CbSuelo", "PSTipoSuelo", TipoCampo::SiNo, 0, false},
    {"CbClase", "CPClase", TipoCampo::SiNo, 0, false},
    {"TxtDesClase", "CPDescripcion", TipoCampo::Memo, 20, false},
    {"TxtTfn1Sum", "PSTelefono", TipoCampo::Texto, 15, false},
    {"TxtTfn2Sum", "PSMovil", TipoCampo::Texto, 15, false},
    {"TxtEmailSum", "PSEMail", TipoCampo::Texto, 40, false},
    {"TxtNombreEnvio", "PRNombre", TipoCampo::Texto, 60, false},
    {"TxtCiudadEnvio", "PRPoblacion", TipoCampo::Texto, 50, false},
    {"TxtCalleEnvio", "PRCalle", TipoCampo::Texto, 60, false},
    {"TxtNumeroEnvio", "PRNumero", TipoCampo::Texto, 4, true},
    {"TxtExtensionEnvio", "PRExtension", TipoCampo::Texto, 40, false},
    {"TxtCPEnvio", "PRCodigoPostal", TipoCampo::Texto, 6, false},
    {"TxtProvinciaEnvio", "PRProvincia", TipoCampo::Texto, 60, false},
    {"TxtTfn1Envio", "PRTelefono", TipoCampo::Texto, 15, false},
    {"TxtTfn2Envio", "PRMovil", TipoCampo::Texto, 15, false},
    {"TxtEmailEnvio", "PREMail", TipoCampo::Texto, 40, false},
    {"TxtDNIEnvio", "PRDNICIF", TipoCampo::Texto, 20, false},
    {"TxtNombreHabitual", "PTNombre", TipoCampo::Texto, 60, false},
    {"TxtCiudadHabitual", "PTPoblacion", TipoCampo::Texto, 60, false},
    {"TxtCalleHabitual", "PTCalle", TipoCampo::Texto, 60, false},
    {"TxtCPHabitual", "PTCodigoPostal", TipoCampo::Texto, 6, false},
    {"TxtProvinciaHabitual", "PTProvincia", TipoCampo::Texto, 60, false},
    {"TxtTfn1Habitual", "PTTelefono", TipoCampo::Texto, 15, false},
    {"TxtTfn2Habitual", "PTMovil", TipoCampo::Texto, 15, false},
    {"TxtDNIPeti", "PTDNICIF", TipoCampo::Texto, 20, false},
    {"TxtEmailHabitual", "PTEMail", TipoCampo::Texto, 40, false},
    {"TxtTarifa", "DTTarifa", TipoCampo::Texto, 20, false},
    {"TxtPotencia", "DTPotencia", TipoCampo::Texto, 9, false},  // read by the window (decimals); masked
    {"TxtTipoTension", "DTTension", TipoCampo::Texto, 20, false},
    {"Combo1", "DTDiscriminacion", TipoCampo::SiNo, 0, false},
    {"TxtPropiedad", "DTPropiedad", TipoCampo::Texto, 50, false},
    {"TxtFases", "DTFases", TipoCampo::Texto, 1, true},
    {"Combosino(2)", "DTMaximetro", TipoCampo::SiNo, 0, false},
    {"TxtModo", "DTModo", TipoCampo::Texto, 1, true},
    {"TxtFechaRegistro", "Fecha", TipoCampo::Fecha, 10, false},
    {"TxtHoraRegistro", "Hora", TipoCampo::Hora, 5, false},
    {"TxtObs", "Observaciones", TipoCampo::Memo, 0, false},
    {"TxtDes1", "Descripcion1", TipoCampo::Texto, 60, false},
    {"TxtDes2", "Descripcion2", TipoCampo::Texto, 60, false},
    {"TxtDes3", "Descripcion3", TipoCampo::Texto, 60, false},
    {"TxtDes4", "Descripcion4", TipoCampo::Texto, 60, false},
};

// Makes the field as the editable window wants it; visor calls it too and then takes back the
// editing parts.
CampoFicha campo(const Caja& c) {
  CampoFicha f;
  f.control = QLatin1String(c.control);
  f.columna = QLatin1String(c.columna);
  f.tipo = c.tipo;
  // A memo gets no length whatever its row says: TxtDesClase has 20 in the table and 0 here.
  f.longitud = c.tipo == TipoCampo::Memo ? 0 : c.longitud;
  f.soloDigitos = c.digitos;
  // Combos are locked and unlocked by the window itself: a locked combo still takes the focus.
  if (c.tipo == TipoCampo::SiNo) f.editable = false;
  // The list has a single date box, so one fixed picker name is enough. revision names the same
  // picker in habilitarEnEdicion, and the two must match.
  if (c.tipo == TipoCampo::Fecha) {
    f.selector = QStringLiteral("DTPicker1(3)");
    f.defecto = CampoFicha::Defecto::Hoy;
  }
  if (c.tipo == TipoCampo::Hora) f.defecto = CampoFicha::Defecto::Ahora;
  // Chosen by name because the box is declared as plain text, a type it shares with many boxes
  // that need no mask.
  if (f.control == QLatin1String("TxtPotencia")) f.mascara = QStringLiteral("###,##0.00");
  return f;
}

// One step of the Enter chain, from control to siguiente. A pestana of -1 leaves the tab as it is;
// another value is the tab to bring forward. Leaving TxtEmailEnvio brings tab 1 forward for
// TxtNombreHabitual, and leaving TxtDes4 brings tab 2 forward for TxtTarifa.
struct Eslabon {
  const char* control;
  const char* siguiente;
  bool seleccionar;
  int pestana;
};

// The Enter chain of the review window in tab order; two runs (COD to TxtDesClase, TxtNombreEnvio
// to TxtObs). Tabs come forward where the chain crosses to them.
const Eslabon kCadena[] = {
    {"COD", "TxtUsuario", true, -1},
    {"TxtUsuario", "TxtCalleSum", false, -1},
    {"TxtCalleSum", "TxtNumeroSum", false, -1},
    {"TxtNumeroSum", "TxtExtension1Sum", false, -1},
    {"TxtExtension1Sum", "TxtCPSum", false, -1},
    {"TxtCPSum", "TxtCiudadSum", false, -1},
    {"TxtCiudadSum", "TxtTfn1Sum", false, -1},
    {"TxtTfn1Sum", "TxtTfn2Sum", false, -1},
    {"TxtTfn2Sum", "TxtEmailSum", false, -1},
    {"TxtEmailSum", "TxtDestino", false, -1},
    {"TxtDestino", "CbSuelo", false, -1},
    {"CbSuelo", "TxtFechaRegistro", true, -1},
    {"TxtFechaRegistro", "TxtHoraRegistro", true, -1},
    {"TxtHoraRegistro", "CbClase", false, -1},
    {"CbClase", "TxtDesClase", false, -1},
    {"TxtNombreEnvio", "TxtCalleEnvio", false, -1},
    {"TxtCalleEnvio", "TxtNumeroEnvio", false, -1},
    {"TxtNumeroEnvio", "TxtExtensionEnvio", false, -1},
    {"TxtExtensionEnvio", "TxtCPEnvio", false, -1},
    {"TxtCPEnvio", "TxtCiudadEnvio", false, -1},
    {"TxtCiudadEnvio", "TxtProvinciaEnvio", false, -1},
    {"TxtProvinciaEnvio", "TxtDNIEnvio", false, -1},
    {"TxtDNIEnvio", "TxtTfn1Envio", false, -1},
    {"TxtTfn1Envio", "TxtTfn2Envio", false, -1},
    {"TxtTfn2Envio", "TxtEmailEnvio", false, -1},
    {"TxtEmailEnvio", "TxtNombreHabitual", false, 1},
    {"TxtNombreHabitual", "TxtCalleHabitual", false, -1},
    {"TxtCalleHabitual", "TxtCPHabitual", false, -1},
    {"TxtCPHabitual", "TxtCiudadHabitual", false, -1},
    {"TxtCiudadHabitual", "TxtDNIPeti", false, -1},
    {"TxtDNIPeti", "TxtProvinciaHabitual", false, -1},
    {"TxtProvinciaHabitual", "TxtTfn1Habitual", false, -1},
    {"TxtTfn1Habitual", "TxtTfn2Habitual", false, -1},
    {"TxtTfn2Habitual", "TxtEmailHabitual", false, -1},
    {"TxtEmailHabitual", "TxtDes1", false, -1},
    {"TxtDes1", "TxtDes2", false, -1},
    {"TxtDes2", "TxtDes3", false, -1},
    {"TxtDes3", "TxtDes4", false, -1},
    {"TxtDes4", "TxtTarifa", false, 2},
    {"TxtTarifa", "TxtPotencia", false, -1},
    {"TxtPotencia", "TxtTipoTension", false, -1},
    {"TxtTipoTension", "TxtFases", false, -1},
    {"TxtFases", "Combo1", false, -1},
    {"Combo1", "Combosino(2)", false, -1},
    {"Combosino(2)", "TxtModo", false, -1},
    {"TxtModo", "Combosino(0)", false, -1},
    {"Combosino(0)", "TxtPropiedad", false, -1},
    {"TxtPropiedad", "TxtObs", false, -1},
};

// Copies the chain for one of the two windows. The web one has text boxes in place of two combos,
// so their names are swapped at both ends of a link. Otherwise the chain would break there:
// TxtDestino leads to TxtSuelo, and TxtSuelo on to TxtFechaRegistro.
std::vector<EslabonFicha> cadena(bool web) {
  std::vector<EslabonFicha> r;
  auto nombre = [web](const char* n) {
    const QString s = QLatin1String(n);
    if (!web) return s;
    if (s == QLatin1String("CbSuelo")) return QStringLiteral("TxtSuelo");
    if (s == QLatin1String("CbClase")) return QStringLiteral("TxtClase");
    return s;
  };
  for (const Eslabon& e : kCadena) {
    EslabonFicha x;
    x.control = nombre(e.control);
    x.siguiente = nombre(e.siguiente);
    // The viewer selects nothing in the number box after the customer box.
    x.seleccionar = e.seleccionar && !(web && x.control == QLatin1String("COD"));
    x.pestana = e.pestana;
    r.push_back(x);
  }
  return r;
}

// Short form for fields that need little more than their two names. The type and the rest stay as
// CampoFicha sets them, so a caller that needs another type sets it afterwards, as visor does for
// its combo.
CampoFicha caja(const char* control, const char* columna, int longitud = 0) {
  CampoFicha f;
  f.control = QLatin1String(control);
  f.columna = QLatin1String(columna);
  f.longitud = longitud;
  return f;
}

// The editable window on the company table. Besides the fields it sets what adding and saving
// need: required boxes, the duplicate probe and the boxes that take the focus.
DeclaracionFicha revision() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmWIDatosSolicitud");
  d.titulo = QStringLiteral("Datos Solicitud");
  d.tabla = nombres::WEBISolicitudSuministro;
  d.columnaEmpresa = QStringLiteral("Empresa");
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("Numero")};
  // Rows are known by customer and number; nothing in the table stops two rows sharing both.
  d.clave = d.orden;
  d.claveUnica = false;
  // Fields keep the order of kCajas, with the extra combo after them.
  for (const Caja& c : kCajas) d.campos.push_back(campo(c));
  // "Reactiva" is not a column of the company table: shown, never saved.
  CampoFicha reactiva;
  reactiva.control = QStringLiteral("Combosino(0)");
  reactiva.tipo = TipoCampo::SiNo;
  reactiva.editable = false;
  reactiva.escribir = false;
  d.campos.push_back(reactiva);
  d.requeridos = {{QStringLiteral("COD"), QStringLiteral("Debe introducir un Código")},
                  {QStringLiteral("TxtUsuario"), QStringLiteral("Debe introducir un Número")},
                  {QStringLiteral("TxtFechaRegistro"), QStringLiteral("Debe introducir Fecha de Registro")},
                  {QStringLiteral("TxtHoraRegistro"), QStringLiteral("Debe introducir Hora de Registro")}};
  // The probe lists Numero alone, although the key also holds the customer. A match is reported
  // with the message below and the focus goes to TxtUsuario.
  d.sondeo = {{QStringLiteral("Numero"), QStringLiteral("TxtUsuario"), ComparacionSondeo::Numero}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya existen");
  d.focoSondeo = QStringLiteral("TxtUsuario");
  // TxtUsuario belongs to the first run of the chain, before any link changes the tab, so tab 0
  // has to be in front for it to take the focus.
  d.pestanaSondeo = 0;
  // False keeps the combo names CbSuelo and CbClase, which are the ones declared in this window's
  // fields.
  d.cadena = cadena(false);
  d.focoAlta = QStringLiteral("COD");
  d.focoEdicion = QStringLiteral("COD");
  d.focoGrabado = QStringLiteral("cmdAltas");
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(3)")};
  // Printed by the window itself: the sheet is of the shown request only.
  d.informe = {QStringLiteral("FichaSolicitudWebI"), QStringLiteral("InformeSolicitud"), nullptr};
  d.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
  return d;
}

// The read-only window on the web table. It declares no required boxes, duplicate probe or focus
// boxes, as soloLectura leaves nothing to add or save.
DeclaracionFicha visor() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmDatosSolicitudSuministroWeb");
  d.titulo = QStringLiteral("Solicitud Suministro Web");
  // Has to go with the table below: this declaration reads the web database, while revision leaves
  // base at its default.
  d.base = BaseFicha::Web;
  d.tabla = nombres::SolicitudSuministro;
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("Fecha"), QStringLiteral("Hora")};
  // The inbox has no key: rows are told apart by these columns and their order.
  d.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("Fecha"), QStringLiteral("Hora"), QStringLiteral("Numero")};
  d.claveUnica = false;
  for (const Caja& c : kCajas) {
    CampoFicha f = campo(c);
    // The whole field is replaced, not just renamed, so the combo type set by campo goes too and
    // the column shows in a text box. It must come before the settings below, which would be lost
    // with the old field. cadena uses the same two new names.
    if (f.control == QLatin1String("CbSuelo")) f = caja("TxtSuelo", "PSTipoSuelo");
    if (f.control == QLatin1String("CbClase")) f = caja("TxtClase", "CPClase");
    // Only the customer, number and house-number boxes keep the digit filter.
    if (f.control == QLatin1String("TxtFases")) f.soloDigitos = false;
    // Undoes what campo prepared for editing: no box can be changed, and the date and hour no
    // longer propose today and now.
    f.editable = false;
    f.defecto = CampoFicha::Defecto::Ninguno;
    d.campos.push_back(f);
  }
  // Here the combo has a column behind it, DTReactiva, whereas revision declares the same control
  // without one.
  CampoFicha reactiva = caja("Combosino(0)", "DTReactiva");
  reactiva.tipo = TipoCampo::SiNo;
  reactiva.editable = false;
  d.campos.push_back(reactiva);
  // Added here and not in kCajas, because revision would then declare it for the company table as
  // well. No link of the Enter chain leads to it.
  d.campos.push_back(caja("txtDes5", "Descripcion5"));
  // True gives the chain with TxtSuelo and TxtClase, matching the fields replaced above.
  d.cadena = cadena(true);
  d.soloLectura = true;
  return d;
}
}  // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference.
// Every window shares the one object, which is why it is const.
const DeclaracionFicha& declaracionDatosSolicitud() {
  static const DeclaracionFicha d = revision();
  return d;
}

const DeclaracionFicha& declaracionSolicitudSuministroWeb() {
  static const DeclaracionFicha d = visor();
  return d;
}

// The dialect quotes the table name; company and number are integers and go into the text as plain
// digits. Company 3 and number 1250 end in WHERE Empresa = 3 AND Numero = 1250. The customer is
// not part of the condition, so two requests of a company with the same number would both be
// returned.
QString SeleccionFichaSolicitud(const Dialecto& d, int empresa, qint64 numero) {
  return QStringLiteral("SELECT * FROM %1 WHERE Empresa = %2 AND Numero = %3")
      .arg(d.citar(nombres::WEBISolicitudSuministro))
      .arg(empresa)
      .arg(numero);
}
