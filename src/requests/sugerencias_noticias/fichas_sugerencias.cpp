/*
 * Describes the two suggestion windows as data: a review window over the company's table and a
 * viewer over the web inbox. Both take their fields and focus chain from shared builders, where
 * the web flag mainly swaps the type combo for a text box. The review declaration adds required
 * boxes, a duplicate check and a printed list; the viewer is read-only and identifies rows by a
 * looser key. IndiceTipo turns a stored type letter into its place in the list of types.
 */
#include "requests/sugerencias_noticias/fichas_sugerencias.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "requests/comun/campos_ficha.h"

#include <QVariant>

namespace {
namespace n = nombres;

using campos_ficha::campo;

// One line per suggestion: the customer's street is the zone-1 street, as the window shows it.
QString seleccionInforme(const Dialecto& d, int empresa) {
  const QString s = d.citar(n::WebiSugerencias);
  // The left joins keep a suggestion in the list even when its customer, street or city is not
  // found; those columns are then Null. The zone test sits in the join for the same reason: in the
  // WHERE it would drop customers without a zone-1 street.
  return QStringLiteral(
             "SELECT %1.CodigoCliente, a.NombreAbonado, dm.nombreCalle AS DomicilioAbonado, a.NumDomicilio AS NumeroAbonado1, "
             "a.extnumerodomici1 AS PisoAbonado, a.ExtNumerodomici2 AS ExtAmpliAbonado, c.%2 AS CodigoPostalAbonado, "
             "c.%3 AS CiudadAbonado, %1.Tipo, %1.Tema, %1.Nombre, %1.Email, %1.Telefono, %1.Fax, %1.Observaciones, "
             "%1.FechaRegistro, %1.HoraRegistro "
             "FROM %1 LEFT JOIN %4 a ON %1.Empresa = a.Empresa AND %1.CodigoCliente = a.CodAbonado "
             "LEFT JOIN %5 dm ON a.Empresa = dm.Empresa AND a.Domicilio = dm.Codigo AND a.Ciudad = dm.Ciudad AND dm.Zona = 1 "
             "LEFT JOIN %6 c ON a.Ciudad = c.Codigo AND a.Empresa = c.Empresa "
             "WHERE %1.Empresa = %7")
      .arg(s, d.citar(QStringLiteral("codigo-postal")), d.citar(QStringLiteral("texto-ciudad")), d.citar(n::Abonados),
           d.citar(n::Domicilios), d.citar(n::Ciudades))
      .arg(empresa);
}

std::vector<CampoFicha> campos(bool web) {
  CampoFicha codigo = campo("TxtCodCli", "CodigoCliente", TipoCampo::Numero);
  codigo.soloDigitos = true;
  CampoFicha nombre = campo("TxtNomCli", "");
  // The customer's name, street and town have no column in the suggestions table, so they are kept
  // out of the save.
  nombre.escribir = false;
  CampoFicha direccion = campo("TxtDirCli", "");
  direccion.editable = false;
  direccion.escribir = false;
  // The copy carries over both flags of the address box, not editable and not written; only the
  // control differs.
  CampoFicha poblacion = direccion;
  poblacion.control = QStringLiteral("TxtPobCli");
  // The type: a combo of four items in the review window, the spelled-out type in the viewer.
  CampoFicha tipo = web ? campo("TxtTipo", "") : campo("ComboTipo", "Tipo", TipoCampo::SiNo);
  // The viewer's box shows a word, while the table holds a letter, so the field is bound to no
  // column.
  if (web) tipo.escribir = false;
  CampoFicha fecha = campo("TxtFechaR", "FechaRegistro", TipoCampo::Fecha, 10);
  fecha.selector = QStringLiteral("DTPicker1(1)");
  fecha.defecto = CampoFicha::Defecto::Hoy;
  CampoFicha hora = campo("TxtHoraR", "HoraRegistro", TipoCampo::Hora, 5);
  hora.defecto = CampoFicha::Defecto::Ahora;
  return {codigo,
          nombre,
          direccion,
          poblacion,
          tipo,
          campo("TxtTema", "Tema", TipoCampo::Texto, 30),
          campo("TxtNomInfor", "Nombre", TipoCampo::Texto, 50),
          campo("TxtEmailInfor", "Email", TipoCampo::Texto, 40),
          campo("TxtTfnInfor", "Telefono", TipoCampo::Texto, 15),
          campo("TxtFaxInfor", "Fax", TipoCampo::Texto, 15),
          campo("TxtDes", "Observaciones", TipoCampo::Memo),
          fecha,
          hora};
}

// The customer code and name both lead on to the type, whose control depends on the window. No
// link leaves TxtDes, so the date and hour form a separate stretch of the chain.
std::vector<EslabonFicha> cadena(bool web) {
  const QString tipo = web ? QStringLiteral("TxtTipo") : QStringLiteral("ComboTipo");
  std::vector<EslabonFicha> r{
      {QStringLiteral("TxtCodCli"), tipo, false, EslabonFicha::Filtro::SoloNumeros},
      {QStringLiteral("TxtNomCli"), tipo, false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtTema"), QStringLiteral("TxtNomInfor"), false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtNomInfor"), QStringLiteral("TxtEmailInfor"), false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtEmailInfor"), QStringLiteral("TxtTfnInfor"), false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtTfnInfor"), QStringLiteral("TxtFaxInfor"), false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtFaxInfor"), QStringLiteral("TxtDes"), false, EslabonFicha::Filtro::Ninguno},
      {QStringLiteral("TxtFechaR"), QStringLiteral("TxtHoraR"), true, EslabonFicha::Filtro::Fecha},
      // The hour box: Enter goes to the save button only while it can be pressed (the window does it).
      {QStringLiteral("TxtHoraR"), QString(), false, EslabonFicha::Filtro::Hora},
  };
  // Only the text box gets its onward link here; for the review window this chain has none that
  // starts at ComboTipo.
  if (web) r.push_back({QStringLiteral("TxtTipo"), QStringLiteral("TxtTema"), false, EslabonFicha::Filtro::Ninguno});
  return r;
}

DeclaracionFicha revision() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmWISugerencias");
  d.titulo = QStringLiteral("Sugerencias");
  d.tabla = n::WebiSugerencias;
  d.columnaEmpresa = QStringLiteral("Empresa");
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  // The key is the same three columns as the order, so a change to the order also changes how a
  // row is identified.
  d.clave = d.orden;
  d.campos = campos(false);
  d.requeridos = {{QStringLiteral("TxtCodCli"), QStringLiteral("Debe introducir un Cliente")},
                  {QStringLiteral("TxtFechaR"), QStringLiteral("Debe introducir una Fecha de Registro")},
                  {QStringLiteral("TxtHoraR"), QStringLiteral("Debe introducir una Hora de Registro")}};
  // The three comparisons together define a repeat: the same customer may have suggestions at
  // 10:30 and 10:31 of one day, but not two at 10:30.
  d.sondeo = {{QStringLiteral("CodigoCliente"), QStringLiteral("TxtCodCli"), ComparacionSondeo::Numero},
              {QStringLiteral("FechaRegistro"), QStringLiteral("TxtFechaR"), ComparacionSondeo::Dia},
              {QStringLiteral("HoraRegistro"), QStringLiteral("TxtHoraR"), ComparacionSondeo::Minuto}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya existen");
  // The hour is the last part of the key, and changing it by a minute is enough to make the entry
  // distinct.
  d.focoSondeo = QStringLiteral("TxtHoraR");
  d.cadena = cadena(false);
  d.focoAlta = QStringLiteral("TxtCodCli");
  d.focoEdicion = QStringLiteral("TxtCodCli");
  d.focoGrabado = QStringLiteral("cmdAltas");
  // The picker and the three search buttons serve to fill boxes, so they are wanted while editing,
  // unlike those of the news window, which search in browse mode.
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(1)"), QStringLiteral("CmdBuscar(0)"), QStringLiteral("CmdBuscar(1)"),
                          QStringLiteral("CmdBuscar(2)")};
  d.informe = {QStringLiteral("WISugerencias"), QStringLiteral("TmpWiSugerencias"), seleccionInforme};
  return d;
}

// With no company column, required boxes, duplicate check or report, this declaration only
// describes reading.
DeclaracionFicha visor() {
  DeclaracionFicha d;
  d.ventana = QStringLiteral("FrmSugerenciasWeb");
  d.titulo = QStringLiteral("Sugerencias Web");
  d.base = BaseFicha::Web;
  d.tabla = n::Sugerencias;
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  // The inbox has no key: rows are told apart by these columns and their order.
  d.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
             QStringLiteral("Tema")};
  // Two inbox rows can agree in all four columns, so the key must not be taken to pick out a
  // single row.
  d.claveUnica = false;
  d.campos = campos(true);
  // The shared field list leaves most boxes editable for the review window; here the flag is
  // cleared on every one.
  for (CampoFicha& c : d.campos) c.editable = false;
  d.cadena = cadena(true);
  d.soloLectura = true;
  return d;
}
}  // namespace

// The declaration is built once, on the first call, and the reference stays valid until the
// program ends.
const DeclaracionFicha& declaracionSugerencias() {
  static const DeclaracionFicha d = revision();
  return d;
}

const DeclaracionFicha& declaracionSugerenciasWeb() {
  static const DeclaracionFicha d = visor();
  return d;
}

int sugerencias::IndiceTipo(const QVariant& letra) {
  if (!letra.isValid() || letra.isNull()) return -1;
  // The letters must stay in the order of kTipos, since the position is the index there: "S" gives
  // 2, "Sugerencia". A lower-case "s" is not found and gives -1.
  return int(QStringList{QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("R")}.indexOf(
      letra.toString()));
}
