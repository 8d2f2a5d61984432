/*
 * Describes the reading and notice windows as data: table, key columns, boxes, required values and
 * the path Enter takes, for the shared window class to work from. Each company window and its web
 * viewer share one builder for the boxes and one for the path, with a web flag choosing columns,
 * locks and links. The lists of reading boxes and columns run in parallel and are matched by
 * index, here and in the viewer's own code. The notices sheet gets its SELECT from a function that
 * the company declaration carries along.
 */
#include "requests/lecturas/fichas_lecturas.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "common/db/conexion.h"
#include "common/fichas/controlador_ficha.h"
#include "common/fichas/fechas_ficha.h"
#include "requests/comun/campos_ficha.h"

namespace {
namespace n = nombres;
using Filtro = EslabonFicha::Filtro;
using S = QString;

using campos_ficha::campo;

// A box filled from the customer, never written.
CampoFicha derivado(const char* control, int longitud, bool editable = false) {
  // The empty column name ties the box to no column of the table; the window fills it from the
  // customer's record.
  CampoFicha c = campo(control, "", TipoCampo::Texto, longitud);
  c.editable = editable;
  c.escribir = false;
  return c;
}

// One step of the Enter path, from the box desde to the box hasta. With seleccionar the target's
// text is selected on arrival; f limits the keys that desde takes.
EslabonFicha intro(const char* desde, const char* hasta, bool seleccionar = false, Filtro f = Filtro::Ninguno) {
  return {QLatin1String(desde), QLatin1String(hasta), seleccionar, f};
}

// ---- Readings ----

std::vector<CampoFicha> camposLecturas(bool web) {
  std::vector<CampoFicha> r;
  // The code is the one customer box tied to a column. The boxes that follow, down to the e-mail,
  // are derived from it and stay out of the save.
  CampoFicha cod = campo("COD", "NumeroCliente", TipoCampo::Numero, 10);
  cod.soloDigitos = true;
  r.push_back(cod);
  r.push_back(derivado("TxtDNICli", 15));
  r.push_back(derivado("TxtUsuario", 15));
  r.push_back(derivado("TxtPasWord", 15));
  r.push_back(derivado("TxtNombreSum", 50));
  r.push_back(derivado("TxtExtensionSum", 50));
  r.push_back(derivado("TxtCiudadSum", 50));
  CampoFicha numero = derivado("TxtNumeroSum", 4);
  numero.soloDigitos = true;
  r.push_back(numero);
  r.push_back(derivado("TxtCalleSum", 50));
  r.push_back(derivado("TxtExtension1Sum", 20));
  r.push_back(derivado("TxtCPSum", 10));
  r.push_back(derivado("TxtExtension2Sum", 50));
  r.push_back(derivado("TxtTfn1Sum", 15));
  r.push_back(derivado("TxtTfn2Sum", 15));
  r.push_back(derivado("TxtFaxSum", 15));
  r.push_back(derivado("TxtEMailsum", 50));
  r.push_back(campo("TxtContador", "NumeroContador", TipoCampo::Texto, 20));
  CampoFicha fecha = campo("TxtFechaLectura", "FechaLectura", TipoCampo::Fecha);
  fecha.selector = QStringLiteral("DTPicker1(0)");
  r.push_back(fecha);
  // Box and column are paired by index: i = 7 gives txtP2R and P2Reactiva. Both lists must keep
  // the same length and order, or readings would land under the wrong period.
  for (int i = 0; i < cajasLectura().size(); ++i) {
    CampoFicha c;
    c.control = cajasLectura().at(i);
    c.columna = columnasLectura().at(i);
    c.tipo = TipoCampo::Texto;  // shown and read by the window (number formats of the regional settings)
    // Whole digits only for the energy boxes of the company window. The maximeters are left out
    // because their mask has three decimals, which need a separator.
    c.soloDigitos = !web && !esMaximetro(c.control);
    // The viewer shows every reading as its plain number.
    if (!web && esMaximetro(c.control)) c.mascara = QStringLiteral("###,##0.000");
    r.push_back(c);
  }
  CampoFicha registro = campo("TxtFechaRegistro", "FechaRegistro", TipoCampo::Fecha, 10);
  registro.selector = QStringLiteral("DTPicker1(1)");
  registro.filtroFecha = false;  // any key; a text that is no date is refused on leaving
  // Registration date and hour start as today and now, while the reading date has no default and
  // must be entered.
  registro.defecto = CampoFicha::Defecto::Hoy;
  r.push_back(registro);
  CampoFicha hora = campo("TxtHoraRegistro", "HoraRegistro", TipoCampo::Hora, 5);
  hora.defecto = CampoFicha::Defecto::Ahora;
  r.push_back(hora);
  // The viewer's remarks take typing (never stored) up to 120 characters.
  r.push_back(campo("TxtObs", "Observaciones", TipoCampo::Memo, web ? 120 : 0));
  // Has to stay after the last push_back, so that it locks every box whatever its own setting was.
  // The viewer window reopens just the remarks, once it has been prepared.
  if (web)
    for (CampoFicha& c : r) c.editable = false;
  return r;
}

std::vector<EslabonFicha> cadenaLecturas(bool web) {
  // These links serve both windows. The customer code jumps straight to the meter number, past the
  // derived customer boxes, which keep a path of their own for whoever enters them.
  std::vector<EslabonFicha> r{
      intro("COD", "TxtContador", false, Filtro::SoloNumeros),
      intro("TxtDNICli", "TxtUsuario"),
      intro("TxtUsuario", "TxtPasWord"),
      intro("TxtPasWord", "TxtNombreSum"),
      intro("TxtNombreSum", "TxtExtensionSum"),
      intro("TxtExtensionSum", "TxtCiudadSum"),
      intro("TxtCiudadSum", "TxtNumeroSum"),
      intro("TxtNumeroSum", "TxtCalleSum", false, Filtro::SoloNumeros),
      intro("TxtCalleSum", "TxtExtension1Sum"),
      intro("TxtExtension1Sum", "TxtCPSum"),
      intro("TxtCPSum", "TxtExtension2Sum"),
      intro("TxtExtension2Sum", "TxtTfn1Sum"),
      intro("TxtTfn1Sum", "TxtTfn2Sum"),
      intro("TxtTfn2Sum", "TxtFaxSum"),
      intro("TxtFaxSum", "TxtEMailsum"),
      intro("TxtContador", "TxtFechaLectura"),
      intro("TxtFechaRegistro", "TxtHoraRegistro", true),
  };
  // The viewer stops here: it gets no links out of the e-mail, the reading date or the reading
  // boxes.
  if (web) {
    // The viewer's hour box swallows Enter and keeps the focus.
    r.push_back(intro("TxtHoraRegistro", "TxtHoraRegistro", false, Filtro::Hora));
    return r;
  }
  // Both ways into the grid meet at its first box: the customer boxes end at the e-mail, the
  // direct path at the reading date.
  r.push_back(intro("TxtEMailsum", "txtP1A"));
  r.push_back(intro("TxtFechaLectura", "txtP1A", false, Filtro::Fecha));
  // The reading grid column by column, the next box's text selected, then the remarks.
  const QStringList& cajas = cajasLectura();
  for (int i = 0; i < cajas.size(); ++i) {
    // The list order sets the path: after txtP6A (i = 5) comes txtP1R, and after the last box,
    // txtP6M (i = 17), the remarks.
    const QString siguiente = i + 1 < cajas.size() ? cajas.at(i + 1) : QStringLiteral("TxtObs");
    // The filter follows the same split as soloDigitos in camposLecturas: digits for active and
    // reactive energy, no filter for the maximeters.
    r.push_back({cajas.at(i), siguiente, true, esMaximetro(cajas.at(i)) ? Filtro::Ninguno : Filtro::SoloNumeros});
  }
  r.push_back(intro("TxtHoraRegistro", "TxtObs", false, Filtro::Hora));
  return r;
}

DeclaracionFicha lecturas() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmWiDatosLecturas");
  d.titulo = QStringLiteral("Lecturas");
  d.tabla = n::WEBILecturasClientes;
  // The session company's readings only: a reading never stands beside another company's customer.
  d.columnaEmpresa = QStringLiteral("Empresa");
  // The same four columns sort and identify the rows, so two readings of one customer on one day
  // are told apart by when they were registered.
  d.orden = {S("NumeroCliente"), S("FechaLectura"), S("FechaRegistro"), S("HoraRegistro")};
  d.clave = d.orden;
  d.campos = camposLecturas(false);
  // The required boxes are those that feed the key columns; an empty one would leave the row
  // without a full key.
  d.requeridos = {{S("COD"), S("Debe introducir un Cliente")},
                  {S("TxtFechaLectura"), S("Debe introducir una Fecha de Lectura")},
                  {S("TxtFechaRegistro"), S("Debe introducir una Fecha de Registro")},
                  {S("TxtHoraRegistro"), S("Debe introducir una Hora de Registro")}};
  // The duplicate probe covers the whole key, each column paired with its box and its own way of
  // comparing: the dates by day, the hour by minute.
  d.sondeo = {{S("NumeroCliente"), S("COD"), ComparacionSondeo::Numero},
              {S("FechaLectura"), S("TxtFechaLectura"), ComparacionSondeo::Dia},
              {S("FechaRegistro"), S("TxtFechaRegistro"), ComparacionSondeo::Dia},
              {S("HoraRegistro"), S("TxtHoraRegistro"), ComparacionSondeo::Minuto}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya esisten");
  d.focoSondeo = QStringLiteral("TxtHoraRegistro");
  d.cadena = cadenaLecturas(false);
  d.focoAlta = QStringLiteral("COD");
  d.focoEdicion = QStringLiteral("TxtContador");
  d.focoGrabado = QStringLiteral("cmdAltas");
  d.preguntaBorrar = QStringLiteral("¿Desea eliminar la Lectura seleccionada?");
  // The two pickers are the selectors named in camposLecturas; a rename there has to be repeated
  // here.
  d.habilitarEnEdicion = {S("DTPicker1(0)"), S("DTPicker1(1)"), S("CmdBuscar(0)")};
  d.ayudaImprimir = QStringLiteral("Imprimir Ficha de Cliente");
  return d;  // no sheet: the print button stays disabled
}

DeclaracionFicha lecturasWeb() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmDatosLecturasWeb");
  d.titulo = QStringLiteral("Lecturas");
  // The rows come from the web database. No company column is set, so the viewer is not narrowed
  // to the session's company as the company window is.
  d.base = BaseFicha::Web;
  d.tabla = n::LecturaClientes;
  d.orden = {S("NumeroCliente"), S("FechaLectura"), S("FechaRegistro"), S("HoraRegistro")};
  // The inbox has no key: rows are told apart by these columns and their order.
  d.clave = d.orden;
  d.claveUnica = false;
  d.campos = camposLecturas(true);
  d.cadena = cadenaLecturas(true);
  // Being read only, the viewer declares no required boxes, no duplicate probe and no focus
  // targets for adding, editing or saving.
  d.soloLectura = true;
  return d;
}

// ---- Incident notices ----

std::vector<CampoFicha> camposIncidencias(bool web) {
  std::vector<CampoFicha> r;
  CampoFicha cod = campo("TxtCodCli", "NumeroCliente", TipoCampo::Numero);
  cod.soloDigitos = true;
  r.push_back(cod);
  // The name box alone among the derived ones accepts typing, though nothing typed there is
  // stored; in the viewer the loop at the end locks it as well.
  r.push_back(derivado("TxtNomCli", 0, true));
  CampoFicha fecha = campo("TxtFecha", "FechaIncidencia", TipoCampo::Fecha, 10);
  fecha.selector = QStringLiteral("DTPicker1(0)");
  fecha.defecto = CampoFicha::Defecto::Hoy;
  r.push_back(fecha);
  CampoFicha hora = campo("TxtHora", "HoraIncidencia", TipoCampo::Hora);
  hora.defecto = CampoFicha::Defecto::Ahora;
  r.push_back(hora);
  r.push_back(campo("TxtNomInfor", "NombreInformante", TipoCampo::Texto, 50));
  r.push_back(campo("TxtDirInfor", "DireccionInformante", TipoCampo::Texto, 50));
  r.push_back(campo("TxtPobInfor", "PoblacionInformante", TipoCampo::Texto, 40));
  // The hidden provinces: shown and written back unchanged; the web inbox has none.
  r.push_back(web ? derivado("TxtProvInfor", 30) : campo("TxtProvInfor", "ProvinciaInformante", TipoCampo::Texto, 30));
  // The same box reads a differently named column in each table: the inbox has Telefono1 and
  // Telefono2 where the company table has TelefonoInformante and MovilInformante.
  r.push_back(campo("TxtTfnInfor", web ? "Telefono1" : "TelefonoInformante", TipoCampo::Texto, 15));
  r.push_back(campo("TxtMovInfor", web ? "Telefono2" : "MovilInformante", TipoCampo::Texto, 15));
  r.push_back(campo("TxtFaxInfor", "FaxInformante", TipoCampo::Texto, 15));
  r.push_back(campo("TxtEmailInfor", "EMailInformante", TipoCampo::Texto, 40));
  r.push_back(campo("TxtDirInci", "DireccionIncidencia", TipoCampo::Texto, 50));
  r.push_back(campo("TxtPobInci", "PoblacionIncidencia", TipoCampo::Texto, 40));
  r.push_back(web ? derivado("TxtProvInci", 30) : campo("TxtProvInci", "ProvinciaIncidencia", TipoCampo::Texto, 30));
  r.push_back(campo("TxtDes", "Descripcion", TipoCampo::Memo));
  CampoFicha registro = campo("TxtFechaR", "FechaRegistro", TipoCampo::Fecha, 10);
  registro.selector = QStringLiteral("DTPicker1(1)");
  registro.filtroFecha = false;  // any key; a text that is no date is refused on leaving
  registro.defecto = CampoFicha::Defecto::Hoy;
  r.push_back(registro);
  CampoFicha horaR = campo("TxtHoraR", "HoraRegistro", TipoCampo::Hora, 5);
  horaR.defecto = CampoFicha::Defecto::Ahora;
  r.push_back(horaR);
  // Street and town of the customer's supply: no column of the notice holds them, so the window
  // looks them up.
  r.push_back(derivado("TxtDirCli", 0));
  r.push_back(derivado("TxtPobCli", 0));
  // Texts are saved without surrounding blanks; an empty one is the empty text.
  for (CampoFicha& c : r)
    if (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memo) c.recortar = true;
  // Comes after all boxes are in the list, so the name box, created editable, is locked too.
  if (web)
    for (CampoFicha& c : r) c.editable = false;
  return r;
}

std::vector<EslabonFicha> cadenaIncidencias(bool web) {
  std::vector<EslabonFicha> r{
      intro("TxtCodCli", "TxtFecha", true, Filtro::SoloNumeros),
      intro("TxtNomCli", "TxtFecha", true),
      intro("TxtFecha", "TxtHora", true, Filtro::Fecha),
      intro("TxtHora", "TxtNomInfor", false, Filtro::Hora),
      intro("TxtNomInfor", "TxtDirInfor"),
      intro("TxtDirInfor", "TxtPobInfor"),
      intro("TxtPobInfor", "TxtTfnInfor"),
      intro("TxtTfnInfor", "TxtMovInfor"),
      intro("TxtMovInfor", "TxtFaxInfor"),
      intro("TxtFaxInfor", "TxtEmailInfor"),
      intro("TxtEmailInfor", "TxtDirInci"),
      intro("TxtDirInci", "TxtPobInci"),
      intro("TxtPobInci", "TxtDes"),
      intro("TxtFechaR", "TxtHoraR", true, Filtro::Fecha),
  };
  // The viewer's path ends on its hour box, which links to itself: Enter leaves the focus where it
  // is.
  if (web) {
    r.push_back(intro("TxtHoraR", "TxtHoraR", false, Filtro::Hora));
  } else {
    // No link leads into the hidden provinces: the towns go straight to TxtTfnInfor and TxtDes.
    // These two links only bring the focus back to the path if it ever sits there.
    r.push_back(intro("TxtProvInfor", "TxtTfnInfor"));
    r.push_back(intro("TxtProvInci", "TxtDes"));
    // Enter reaches the save button only while it is enabled; the key is swallowed either way.
    r.push_back(intro("TxtHoraR", "CmdGrabar", false, Filtro::Hora));
  }
  return r;
}

DeclaracionFicha incidencias() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmWIIncidencias");
  d.titulo = QStringLiteral("Incidencias");
  d.tabla = n::WEBIIncidencias;
  d.columnaEmpresa = QStringLiteral("Empresa");
  d.orden = {S("NumeroCliente"), S("FechaIncidencia"), S("HoraIncidencia"), S("FechaRegistro"), S("HoraRegistro")};
  // The key is shorter than the order: date and hour of the incident sort the rows but do not
  // identify them. They can thus be corrected without changing the key.
  d.clave = {S("NumeroCliente"), S("FechaRegistro"), S("HoraRegistro")};
  d.campos = camposIncidencias(false);
  d.requeridos = {{S("TxtCodCli"), S("Debe introducir un Cliente")},
                  {S("TxtFecha"), S("Debe introducir una Fecha de Incidencia")},
                  {S("TxtHora"), S("Debe introducir una Hora de Incidencia")},
                  {S("TxtFechaR"), S("Debe introducir una Fecha de Registro")},
                  {S("TxtHoraR"), S("Debe introducir una Hora de Registro")}};
  // No duplicate probe: the table's key is the guard.
  d.cadena = cadenaIncidencias(false);
  d.focoAlta = QStringLiteral("TxtCodCli");
  d.focoEdicion = QStringLiteral("TxtFecha");
  d.focoGrabado = QStringLiteral("cmdAltas");
  d.habilitarEnEdicion = {S("DTPicker1(0)"), S("DTPicker1(1)"), S("CmdBuscar(0)"), S("CmdBuscar(1)"), S("CmdBuscar(2)")};
  // The SELECT is handed over as a function, because this declaration is built without a dialect
  // or a company; both are passed in when the text is needed.
  d.informe = {QStringLiteral("WIIncidencias"), QStringLiteral("TmpWiIncidencias"), seleccionIncidencias};
  return d;
}

DeclaracionFicha incidenciasWeb() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmIncidenciasWeb");
  d.titulo = QStringLiteral("Incidencias Web");
  d.base = BaseFicha::Web;
  d.tabla = n::Incidencias;
  d.orden = {S("NumeroCliente"), S("FechaIncidencia"), S("HoraIncidencia"), S("FechaRegistro"), S("HoraRegistro")};
  // With no unique key to rely on, all five order columns identify a row, against three in the
  // company table.
  d.clave = d.orden;
  d.claveUnica = false;
  d.campos = camposIncidencias(true);
  d.cadena = cadenaIncidencias(true);
  d.soloLectura = true;
  return d;
}
}  // namespace

// The letter is the outer loop and the period the inner one: A 1 to 6, then R, then M. Index 0 is
// txtP1A, 6 is txtP1R and 13 is txtP2M. esMaximetro relies on the maximeter names being the ones
// that end in M.
const QStringList& cajasLectura() {
  static const QStringList r = [] {
    QStringList x;
    for (const char* k : {"A", "R", "M"})
      for (int p = 1; p <= 6; ++p) x << QStringLiteral("txtP%1%2").arg(p).arg(QLatin1String(k));
    return x;
  }();
  return r;
}

// Loops nested as in cajasLectura, so index 13, txtP2M there, is P2Maximetro here. A new kind or
// period has to go into both functions at the same place.
const QStringList& columnasLectura() {
  static const QStringList r = [] {
    QStringList x;
    for (const char* k : {"Activa", "Reactiva", "Maximetro"})
      for (int p = 1; p <= 6; ++p) x << QStringLiteral("P%1%2").arg(p).arg(QLatin1String(k));
    return x;
  }();
  return r;
}

QString seleccionIncidencias(const Dialecto& d, int empresa) {
  // One row per notice: the holder name and the zone-1 street are looked up on unique keys.
  const QString i = d.citar(n::WEBIIncidencias);
  // The LEFT JOINs keep a notice whose customer has no registered record or no address; its name
  // or street is then null. Zona = 1 stands in the join condition for the same reason: in the
  // WHERE it would drop the notices without a street. The first arg call fills %1 to %4 with
  // quoted names and the second puts the company number into %5, so the text needs no bound
  // parameters.
  return QStringLiteral(
             "SELECT i.NumeroCliente, i.FechaIncidencia, i.HoraIncidencia, i.NombreInformante, i.DireccionInformante, "
             "i.PoblacionInformante, i.ProvinciaInformante, i.TelefonoInformante, i.MovilInformante, i.FaxInformante, "
             "i.EMailInformante, i.DireccionIncidencia, i.PoblacionIncidencia, i.ProvinciaIncidencia, i.Descripcion AS Des, "
             "r.TitularNombre AS Nombre, dm.nombreCalle AS DomicilioAbonado, i.FechaRegistro, i.HoraRegistro "
             "FROM %1 i LEFT JOIN %2 r ON i.Empresa = r.Empresa AND i.NumeroCliente = r.CodigoCliente "
             "LEFT JOIN %3 a ON i.Empresa = a.Empresa AND i.NumeroCliente = a.CodAbonado "
             "LEFT JOIN %4 dm ON a.Empresa = dm.Empresa AND a.Ciudad = dm.Ciudad AND a.Domicilio = dm.Codigo AND dm.Zona = 1 "
             "WHERE i.Empresa = %5")
      .arg(i, d.citar(n::WEBIDatosRegistrados), d.citar(n::Abonados), d.citar(n::Domicilios))
      .arg(empresa);
}

// Built on the first call and kept until the program ends, so a window may hold on to the
// reference. The three functions below work the same way.
const DeclaracionFicha& declaracionLecturas() {
  static const DeclaracionFicha d = lecturas();
  return d;
}
const DeclaracionFicha& declaracionLecturasWeb() {
  static const DeclaracionFicha d = lecturasWeb();
  return d;
}
const DeclaracionFicha& declaracionIncidencias() {
  static const DeclaracionFicha d = incidencias();
  return d;
}
const DeclaracionFicha& declaracionIncidenciasWeb() {
  static const DeclaracionFicha d = incidenciasWeb();
  return d;
}

