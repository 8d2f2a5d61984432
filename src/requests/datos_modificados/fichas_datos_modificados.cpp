/*
 * Describes the web change-request editor as data and holds the value rules that work without
 * widgets. The declaration joins the field list, the Enter chain, the key and the duplicate probe,
 * and is built once and shared. Control names are the link between these parts and the form, so a
 * renamed box must be renamed in each table that mentions it. The functions in the namespace turn
 * stored values into what the boxes show and back, and build the SELECT for the printed sheet.
 */
#include "requests/datos_modificados/fichas_datos_modificados.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

#include <cmath>

namespace {
using Filtro = EslabonFicha::Filtro;

// Base for the other builders: it sets control, column, type and length, and whatever it does not
// set keeps the default of CampoFicha. The control name has to match the widget's object name,
// index included, as in "NumCuenta(1)".
CampoFicha campo(const char* control, const char* columna, int longitud, TipoCampo tipo = TipoCampo::Texto) {
  CampoFicha c;
  c.control = QString::fromUtf8(control);
  c.columna = QString::fromUtf8(columna);
  c.tipo = tipo;
  c.longitud = longitud;
  return c;
}

// Adds the digits-only rule without changing the type. The account boxes and TxtNumeroHabitual
// therefore stay Texto, while COD and the other two house numbers ask for Numero.
CampoFicha digitos(const char* control, const char* columna, int longitud, TipoCampo tipo = TipoCampo::Texto) {
  CampoFicha c = campo(control, columna, longitud, tipo);
  c.soloDigitos = true;
  return c;
}

// Ties a date box to its picker and lets an empty date be stored as Null. The length of 10 fits a
// date such as 31/12/2024.
CampoFicha fecha(const char* control, const char* columna, const char* selector) {
  CampoFicha c = campo(control, columna, 10, TipoCampo::Fecha);
  c.selector = QString::fromUtf8(selector);
  c.nuloSiVacio = true;
  return c;
}

// Length 0, since a combo has no typed length to declare.
CampoFicha combo(const char* control, const char* columna) { return campo(control, columna, 0, TipoCampo::SiNo); }

// An amount: shown through its mask, which it takes again whenever it is left.
CampoFicha importe(const char* control, const char* columna, int longitud, const char* mascara) {
  CampoFicha c = campo(control, columna, longitud);
  c.mascara = QString::fromUtf8(mascara);
  return c;
}

// The 68 boxes and combos in the order the display, clear and mode changes walk them.
std::vector<CampoFicha> campos() {
  CampoFicha cod = digitos("COD", "CodigoCliente", 10, TipoCampo::Numero);
  // An empty house number is to be stored as Null and not as a number, hence the flag here and on
  // the postal one.
  CampoFicha numSum = digitos("TxtNumeroSum", "SuministroNumero", 4, TipoCampo::Numero);
  numSum.nuloSiVacio = true;
  CampoFicha numEnvio = digitos("TxtNumeroEnvio", "EnvioNumero", 4, TipoCampo::Numero);
  numEnvio.nuloSiVacio = true;
  // These three boxes have no column of their own. With NumCuenta(0) and its 4 digits, the lengths
  // 4, 4, 2 and 10 make up a 20-digit account, the same widths PartesCuenta cuts.
  CampoFicha cuenta1 = digitos("NumCuenta(1)", "", 4), cuenta2 = digitos("NumCuenta(2)", "", 2),
             cuenta3 = digitos("NumCuenta(3)", "", 10);
  // Kept out of the save as single boxes; their text reaches NumeroCuenta only through the joined
  // value.
  for (CampoFicha* c : {&cuenta1, &cuenta2, &cuenta3}) c->escribir = false;
  CampoFicha altaContrato = fecha("TxtAltaContrato", "FechaAltaContrato", "DTPicker1(1)");
  altaContrato.mensajeFecha = QStringLiteral("La Fechan no es correcta");
  CampoFicha registro = fecha("TxtFechaRegistro", "FechaRegistro", "DTPicker1(3)");
  // Undoes what fecha() has just set: the registration date is required and belongs to the key, so
  // it must not turn into Null. A new request starts with today's date, and its hour box with the
  // current time.
  registro.nuloSiVacio = false;
  registro.defecto = CampoFicha::Defecto::Hoy;
  CampoFicha hora = campo("TxtHoraRegistro", "HoraRegistro", 5, TipoCampo::Hora);
  hora.defecto = CampoFicha::Defecto::Ahora;
  return {
      cod,
      campo("TxtUsuario", "Usuario", 15),
      campo("TxtPasWord", "Password", 15),
      campo("TxtDNICli", "Dni", 15),
      campo("TxtNombreSum", "SuministroNombre", 50),
      campo("TxtExtensionSum", "SuministroExtensionNombre", 50),
      campo("TxtCiudadSum", "SuministroCiudad", 50),
      campo("TxtCalleSum", "SuministroCalle", 50),
      numSum,
      campo("TxtExtension1Sum", "SuministroExtension", 20),
      campo("TxtExtension2Sum", "SuministroExtension2", 50),
      campo("TxtCPSum", "SuministroCP", 10),
      campo("TxtTfn1Sum", "SuministroTelefono1", 15),
      campo("TxtTfn2Sum", "SuministroTelefono2", 15),
      campo("TxtFaxSum", "SuministroFax", 15),
      campo("TxtEMailsum", "SuministroEMail", 50),
      campo("TxtNombreEnvio", "EnvioNombre", 50),
      campo("TxtCiudadEnvio", "EnvioCiudad", 50),
      campo("TxtCalleEnvio", "EnvioCalle", 50),
      numEnvio,
      campo("TxtExtensionEnvio", "EnvioExtension", 20),
      campo("TxtCPEnvio", "EnvioCP", 10),
      campo("TxtProvinciaEnvio", "EnvioProvincia", 50),
      campo("TxtPaisEnvio", "EnvioPais", 50),
      campo("TxtTfn1Envio", "EnvioTelefono1", 15),
      campo("TxtTfn2Envio", "EnvioTelefono2", 15),
      campo("TxtFaxEnvio", "EnvioFax", 15),
      campo("TxtEmailEnvio", "EnvioEMail", 50),
      campo("TxtCiudadHabitual", "HabitualCiudad", 50),
      campo("TxtCalleHabitual", "HabitualCalle", 50),
      digitos("TxtNumeroHabitual", "HabitualNumero", 4),
      campo("TxtExtensionHabitual", "HabitualExtension", 15),
      campo("TxtCPHabitual", "HabitualCP", 10),
      campo("TxtProvinciaHabitual", "HabitualProvincia", 50),
      campo("TxtPaisHabitual", "HabitualPais", 50),
      campo("TxtTfn1Habitual", "HabitualTelefono1", 15),
      campo("TxtTfn2Habitual", "HabitualTelefono2", 15),
      campo("TxtFaxHabitual", "HabitualFax", 15),
      campo("TxtEmailHabitual", "HabitualEMail", 50),
      campo("TxtRep", "RepresentanteEmpresa", 50),
      campo("TxtDNI", "DniRepresentante", 15),
      campo("TxtPoliza", "NumeroPoliza", 20),
      campo("TxtCUPS", "CUPS", 20),
      campo("TxtPago", "FormaPago", 40),
      campo("TxtBanco", "BancoDomiciliado", 40),
      // The first account box carries the column; the save joins the four boxes into it.
      digitos("NumCuenta(0)", "NumeroCuenta", 4),
      cuenta1,
      cuenta2,
      cuenta3,
      campo("TxtPeriodo", "PeriodoFactura", 20),
      campo("TxtTarifa", "TarifaContratada", 20),
      importe("TxtPotencia", "PotenciaContratada", 9, "###,##0.000"),
      campo("TxtTipoTension", "TipoTension", 20),
      combo("Combo1", "Discriminador"),
      fecha("TxtAltaPunto", "FechaAltaPunto", "DTPicker1(0)"),
      altaContrato,
      fecha("TxtBajaContrato", "FechaBaja", "DTPicker1(2)"),
      combo("Combosino(0)", "BajaTension"),
      combo("Combosino(1)", "Temporada"),
      combo("Combosino(2)", "Maximetro"),
      importe("TxtTrafor", "TraforKva", 15, "###,#0.00"),
      campo("TxtTipoAlquiler", "TipoAlquiler", 40),
      importe("TxtImporteAlquiler", "ImporteAlquiler", 15, "###,##0.00"),
      digitos("TxtModo", "Modo", 1),
      campo("TxtTipoCliente", "TipoCliente", 10),
      registro,
      hora,
      combo("ComboTrans", "TipoTransaccion"),
  };
}

// The Enter chain: two stretches, the first ending in the hour box, the second starting at the
// transaction type (reached by mouse or Tab).
std::vector<EslabonFicha> cadena() {
  // Each pair is a box and the one Enter leads to. An empty successor ends the first stretch at
  // TxtHoraRegistro, and no pair leads to ComboTrans, which is why the second stretch has to be
  // entered by hand. The order differs from campos() on purpose of use: here the town leads to the
  // number and then to the street, so changing one list does not change the other.
  const char* tramo[][2] = {
      {"COD", "TxtDNICli"}, {"TxtDNICli", "TxtUsuario"}, {"TxtUsuario", "TxtPasWord"}, {"TxtPasWord", "TxtNombreSum"},
      {"TxtNombreSum", "TxtExtensionSum"}, {"TxtExtensionSum", "TxtCiudadSum"}, {"TxtCiudadSum", "TxtNumeroSum"},
      {"TxtNumeroSum", "TxtCalleSum"}, {"TxtCalleSum", "TxtExtension1Sum"}, {"TxtExtension1Sum", "TxtCPSum"},
      {"TxtCPSum", "TxtExtension2Sum"}, {"TxtExtension2Sum", "TxtTfn1Sum"}, {"TxtTfn1Sum", "TxtTfn2Sum"},
      {"TxtTfn2Sum", "TxtFaxSum"}, {"TxtFaxSum", "TxtEMailsum"}, {"TxtEMailsum", "TxtCUPS"},
      {"TxtCUPS", "TxtNombreEnvio"}, {"TxtNombreEnvio", "TxtCiudadEnvio"}, {"TxtCiudadEnvio", "TxtNumeroEnvio"},
      {"TxtNumeroEnvio", "TxtCalleEnvio"}, {"TxtCalleEnvio", "TxtExtensionEnvio"}, {"TxtExtensionEnvio", "TxtCPEnvio"},
      {"TxtCPEnvio", "TxtProvinciaEnvio"}, {"TxtProvinciaEnvio", "TxtPaisEnvio"}, {"TxtPaisEnvio", "TxtTfn1Envio"},
      {"TxtTfn1Envio", "TxtTfn2Envio"}, {"TxtTfn2Envio", "TxtFaxEnvio"}, {"TxtFaxEnvio", "TxtEmailEnvio"},
      {"TxtEmailEnvio", "TxtPoliza"}, {"TxtPoliza", "TxtFechaRegistro"}, {"TxtFechaRegistro", "TxtHoraRegistro"},
      {"TxtHoraRegistro", ""},
      {"ComboTrans", "TxtPago"}, {"TxtPago", "TxtBanco"}, {"TxtBanco", "NumCuenta(0)"},
      {"NumCuenta(0)", "NumCuenta(1)"}, {"NumCuenta(1)", "NumCuenta(2)"}, {"NumCuenta(2)", "NumCuenta(3)"},
      {"NumCuenta(3)", "TxtPeriodo"}, {"TxtPeriodo", "TxtTarifa"}, {"TxtTarifa", "TxtTipoCliente"},
      {"TxtTipoCliente", "TxtPotencia"}, {"TxtPotencia", "TxtAltaPunto"}, {"TxtAltaPunto", "TxtAltaContrato"},
      {"TxtAltaContrato", "TxtBajaContrato"}, {"TxtBajaContrato", "TxtTipoTension"}, {"TxtTipoTension", "Combo1"},
      {"Combo1", "Combosino(0)"}, {"Combosino(0)", "Combosino(1)"}, {"Combosino(1)", "Combosino(2)"},
      {"Combosino(2)", "TxtModo"}, {"TxtModo", "TxtTrafor"}, {"TxtTrafor", "TxtTipoAlquiler"},
      {"TxtTipoAlquiler", "TxtImporteAlquiler"}, {"TxtImporteAlquiler", "TxtCiudadHabitual"},
      {"TxtCiudadHabitual", "TxtNumeroHabitual"}, {"TxtNumeroHabitual", "TxtCalleHabitual"},
      {"TxtCalleHabitual", "TxtExtensionHabitual"}, {"TxtExtensionHabitual", "TxtCPHabitual"},
      {"TxtCPHabitual", "TxtProvinciaHabitual"}, {"TxtProvinciaHabitual", "TxtPaisHabitual"},
      {"TxtPaisHabitual", "TxtTfn1Habitual"}, {"TxtTfn1Habitual", "TxtTfn2Habitual"},
      {"TxtTfn2Habitual", "TxtFaxHabitual"}, {"TxtFaxHabitual", "TxtEmailHabitual"}, {"TxtEmailHabitual", "TxtRep"},
      {"TxtRep", "TxtDNI"}, {"TxtDNI", "CmdGrabar"},
  };
  std::vector<EslabonFicha> r;
  for (const auto& [de, a] : tramo) {
    EslabonFicha e;
    e.control = QLatin1String(de);
    e.siguiente = QLatin1String(a);
    // Tested on the box the link starts from, not on its successor; the other links get false.
    e.seleccionar = e.control == QLatin1String("TxtPoliza") || e.control == QLatin1String("TxtFechaRegistro");
    r.push_back(e);
  }
  return r;
}

// Puts together everything the generic record window needs to run this editor. The names used for
// focus, required boxes and the probe must exist in the form, and the key columns must be columns
// of the table.
DeclaracionFicha declaracion() {
  DeclaracionFicha d;
  // The form also takes this text as its object name.
  d.ventana = QStringLiteral("FrmDatosRegistradosWeb");
  d.titulo = QStringLiteral("Datos Modificados Web");
  d.base = BaseFicha::Web;
  d.tabla = nombres::DatosModificados;
  d.orden = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  // The inbox has no key of its own: requests are told apart by these columns and their order.
  d.clave = {QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
             QStringLiteral("TipoTransaccion")};
  // Says that the four key columns may repeat between rows, so code that finds a request by them
  // must not count on a single match. They also make up the WHERE of the printed sheet.
  d.claveUnica = false;
  d.campos = campos();
  // Three boxes are required, the same three columns that give the order. The transaction type is
  // in the key but may be left empty, so a key value can be missing.
  d.requeridos = {{QStringLiteral("COD"), QString::fromUtf8("Debe introducir un Código")},
                  {QStringLiteral("TxtFechaRegistro"), QStringLiteral("Debe introducir Fecha de Registro")},
                  {QStringLiteral("TxtHoraRegistro"), QStringLiteral("Debe introducir Hora de Registro")}};
  // Pairs each key column with its box and the way the two are compared. A request counts as a
  // duplicate on customer number, calendar day, minute and type together: the same customer at
  // 10:15 and at 10:16 on one day is two requests.
  d.sondeo = {{QStringLiteral("CodigoCliente"), QStringLiteral("COD"), ComparacionSondeo::Numero},
              {QStringLiteral("FechaRegistro"), QStringLiteral("TxtFechaRegistro"), ComparacionSondeo::Dia},
              {QStringLiteral("HoraRegistro"), QStringLiteral("TxtHoraRegistro"), ComparacionSondeo::Minuto},
              {QStringLiteral("TipoTransaccion"), QStringLiteral("ComboTrans"), ComparacionSondeo::Texto}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya existen");
  d.focoSondeo = QStringLiteral("TxtHoraRegistro");
  d.cadena = cadena();
  d.focoAlta = QStringLiteral("COD");
  d.focoEdicion = QStringLiteral("TxtDNICli");
  d.focoGrabado = QStringLiteral("cmdAltas");
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(0)"), QStringLiteral("DTPicker1(1)"), QStringLiteral("DTPicker1(2)"),
                          QStringLiteral("DTPicker1(3)")};
  return d;
}
}  // namespace

const DeclaracionFicha& declaracionDatosModificadosWeb() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // C++ guarantees that this first construction happens once even with several threads.
  static const DeclaracionFicha d = declaracion();
  return d;
}

namespace datos_modificados {

// Looks the letter up by position: "T" gives 1, while "t" or "X" gives -1. The result goes
// straight to the combo, where -1 means no item, so the combo's items must stand in the order of
// kLetras.
int IndiceTransaccion(const QVariant& letra) {
  if (letra.isNull() || !letra.isValid()) return -1;
  return int(kLetras.indexOf(letra.toString()));
}

// The two lists are matched by position: "Tipo Suministro" is found at 2 and gives "S". An entry
// added to one list needs its partner at the same place in the other. The index is tested first
// because at() must not be given -1.
QString LetraTransaccion(const QString& texto) {
  const int i = int(kTransacciones.indexOf(texto.trimmed()));
  return i < 0 ? QString() : kLetras.at(i);
}

// Cuts by position: "12345678901234567890" gives "1234", "5678", "90" and "1234567890". The result
// has four entries whatever the length, so callers can index it without checking.
QStringList PartesCuenta(const QString& cuenta) {
  const qsizetype n = cuenta.size();
  QStringList r{QString(), QString(), QString(), QString()};
  // Fewer than 4 characters, a Null account included, give four empty parts.
  if (n < 4) return r;
  r[0] = cuenta.left(4);
  if (n >= 8) r[1] = cuenta.mid(4, 4);
  if (n >= 10) {
    // From 10 characters on the check digits are complete, and whatever follows them is the
    // number; with exactly 10 that last part is empty.
    r[2] = cuenta.mid(8, 2);
    r[3] = cuenta.mid(10);
  }
  return r;
}


// An empty text and a wrong one both give nothing, so a caller that treats an empty box as 0 has
// to test for it before calling.
std::optional<double> LeerImporte(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Shown amounts group thousands with "." and the key rule types "," as the decimal separator.
  t.remove(QLatin1Char('.'));
  // Has to follow the removal of the dots: "1.234,5" becomes "1234,5" and then "1234.5". The other
  // way round the new decimal point would be removed too, giving 12345.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Gives the label first and the window caption second. "B" and the fallback share the label and
// differ only in the caption; "A" has no case of its own and takes the fallback.
TitulosModo TitulosPorModo(const QString& letra) {
  if (letra == QLatin1String("T")) return {QStringLiteral("Datos Titular Web"), QStringLiteral("Datos Titular Web")};
  if (letra == QLatin1String("S"))
    return {QStringLiteral("Tipos de Suministro Web"), QStringLiteral("Tipos de Suministro Web")};
  if (letra == QLatin1String("B"))
    return {QString::fromUtf8("Domiciliación Bancaria Web"), QString::fromUtf8("Domiciliación Bancaria Web")};
  return {QString::fromUtf8("Domiciliación Bancaria Web"), QStringLiteral("Datos Modificados Web")};
}

// Returns the SELECT without a WHERE, so the caller must add the condition that narrows it to a
// request. Column names and aliases are both quoted, which an alias such as "E-mail" needs because
// of its hyphen.
QString SeleccionFicha(const Conexion& c) {
  // Pairs of column and the alias the sheet sees. Aliases must stay distinct, so the postal
  // address repeats the supply names with a 2 added: Telefono1 becomes Telefono12. Some, such as
  // "dispostal" for HabitualCP, do not follow the column, so go by the pair when changing one.
  static const char* columnas[][2] = {
      {"CodigoCliente", "Cliente"}, {"SuministroNombre", "Nombre"}, {"SuministroExtensionNombre", "SubNombre"},
      {"SuministroCalle", "Domicilio"}, {"SuministroNumero", "Numero"}, {"SuministroExtension", "Piso"},
      {"SuministroCiudad", "Ciudad"}, {"SuministroCP", "CodigoPostal"}, {"DNI", "NIF"},
      {"SuministroTelefono1", "Telefono1"}, {"SuministroTelefono2", "Telefono2"}, {"SuministroFax", "Fax"},
      {"SuministroEMail", "E-mail"}, {"EnvioNombre", "Nombre2"}, {"EnvioCalle", "Domicilio2"},
      {"EnvioNumero", "Numero2"}, {"EnvioExtension", "Piso2"}, {"EnvioCiudad", "Ciudad2"},
      {"EnvioCP", "CodigoPostal2"}, {"EnvioTelefono1", "Telefono12"}, {"EnvioTelefono2", "Telefono22"},
      {"EnvioFax", "Fax2"}, {"EnvioEMail", "E-mail2"}, {"NumeroPoliza", "Poliza"}, {"FormaPago", "FormaDePago"},
      {"BancoDomiciliado", "Banco"}, {"NumeroCuenta", "NumeroCuenta"}, {"PeriodoFactura", "PeriodoFacturacion"},
      {"FechaAltaContrato", "FechaAlta"}, {"FechaBaja", "FechaBaja"}, {"PotenciaContratada", "Potencia"},
      {"Discriminador", "Discriminador"}, {"Maximetro", "MaximetroModo"}, {"Modo", "Modo"},
      {"HabitualExtension", "extnumerodomici3"}, {"HabitualCalle", "calle"}, {"HabitualNumero", "NumeroAbonado"},
      {"HabitualCiudad", "localidad"}, {"HabitualCP", "dispostal"}, {"HabitualTelefono1", "Telefono"},
      {"RepresentanteEmpresa", "Responsable"}, {"DNIRepresentante", "Dni"}, {"ImporteAlquiler", "ImporteIva"},
      {"Temporada", "Temporada"}, {"TraforKva", "PotenciaTransformador"}, {"CUPS", "CUPS"},
  };
  QStringList lista;
  for (const auto& [col, alias] : columnas)
    lista << c.citar(QLatin1String(col)) + QStringLiteral(" AS ") + c.citar(QLatin1String(alias));
  return QStringLiteral("SELECT %1 FROM %2").arg(lista.join(QStringLiteral(", ")), c.citar(nombres::DatosModificados));
}

}  // namespace datos_modificados
