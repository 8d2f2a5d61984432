/*
 * Builds the declarations of the two older reading windows with a single function, whose web flag
 * picks database, table, company filter, key and report. The reading boxes come from kLecturas,
 * which FrmLecturasClientes also walks to filter keys and to check the values on saving, so boxes,
 * filters and checks stay in step. descriptorLecturas keeps both declarations and hands out the
 * descriptor that points to the one asked for.
 */
#include "requests/lecturas/fichas_lecturas_clientes.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "requests/comun/campos_ficha.h"

namespace {
namespace n = nombres;

using campos_ficha::campo;

// The printed list: every reading of the company, with the holder's name.
QString seleccionInforme(const Dialecto& d, int empresa) {
  const QString l = d.citar(n::WEBILecturasClientes);
  // The quoted table name itself prefixes its columns, in place of an alias. The LEFT JOIN keeps
  // readings of customers without a registered record, their name null, and matching the company
  // as well avoids the name of an equal customer number elsewhere.
  return QStringLiteral(
             "SELECT %1.NumeroCliente, r.TitularNombre AS Nombre, %1.FechaLectura, %1.NumeroContador, "
             "%1.P1Activa AS Punta, %1.P2Activa AS Llano, %1.P3Activa AS Valle, %1.P1Reactiva AS Reactiva, "
             "%1.P1Maximetro AS Maximetro1, %1.P2Maximetro AS Maximetro2, %1.P3Maximetro AS Maximetro3, "
             "%1.FechaRegistro, %1.HoraRegistro "
             "FROM %1 LEFT JOIN %2 r ON r.Empresa = %1.Empresa AND r.CodigoCliente = %1.NumeroCliente "
             "WHERE %1.Empresa = %3")
      .arg(l, d.citar(n::WEBIDatosRegistrados))
      .arg(empresa);
}

DeclaracionFicha declaracion(bool web) {
  DeclaracionFicha d;
  d.ventana = web ? QStringLiteral("FrmWILecturasClientesWeb") : QStringLiteral("FrmWILecturasClientes");
  d.titulo = web ? QStringLiteral("Lecturas Clientes Web") : QStringLiteral("Lecturas Clientes");
  d.base = web ? BaseFicha::Web : BaseFicha::Empresa;
  d.tabla = web ? n::LecturaClientes : n::WEBILecturasClientes;
  // The company table is narrowed to the session's company; the inbox shows its rows for all
  // customers.
  if (!web) d.columnaEmpresa = QStringLiteral("Empresa");
  d.orden = {QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"), QStringLiteral("FechaRegistro"),
             QStringLiteral("HoraRegistro")};
  d.clave = d.orden;
  // The web inbox has no key of its own.
  d.claveUnica = !web;
  CampoFicha codigo = campo("TxtCodCli", "NumeroCliente", TipoCampo::Numero);
  codigo.soloDigitos = true;
  // The name belongs to no column of the readings; the window looks it up from the customer code.
  CampoFicha nombre = campo("TxtNomCli", "");
  nombre.escribir = false;
  CampoFicha fecha = campo("TxtFecha", "FechaLectura", TipoCampo::Fecha, 10);
  fecha.selector = QStringLiteral("DTPicker1(0)");
  CampoFicha contador = campo("TxtContador", "NumeroContador", TipoCampo::Texto, 20);
  // Digits only, yet typed as text: the meter number is an identifier, and leading zeros would be
  // lost in a number.
  contador.soloDigitos = true;
  contador.recortar = true;
  // No column holds the single-rate reading any more: the box stays empty, locked, never written.
  CampoFicha domestica = campo("TxtLDomes", "");
  domestica.editable = false;
  domestica.escribir = false;
  CampoFicha registro = campo("TxtFechaR", "FechaRegistro", TipoCampo::Fecha, 10);
  registro.selector = QStringLiteral("DTPicker1(1)");
  registro.defecto = CampoFicha::Defecto::Hoy;
  CampoFicha hora = campo("TxtHoraR", "HoraRegistro", TipoCampo::Hora, 5);
  hora.defecto = CampoFicha::Defecto::Ahora;
  d.campos = {codigo, nombre, fecha, contador, domestica};
  // The readings: two decimals, 0 and Null empty.
  for (const lecturas::Lectura& l : lecturas::kLecturas) {
    // On saving, FrmLecturasClientes::comprobarValores turns the text of these boxes into numbers,
    // an empty box into 0.
    CampoFicha lectura = campo(l.control, l.columna);
    lectura.mascara = QStringLiteral("###,##0.00");
    d.campos.push_back(lectura);
  }
  d.campos.push_back(registro);
  d.campos.push_back(hora);
  d.requeridos = {{QStringLiteral("TxtCodCli"), QStringLiteral("Debe introducir un Cliente")},
                  {QStringLiteral("TxtFecha"), QStringLiteral("Debe introducir una Fecha de Lectura")},
                  {QStringLiteral("TxtFechaR"), QStringLiteral("Debe introducir una Fecha de Registro")},
                  {QStringLiteral("TxtHoraR"), QStringLiteral("Debe introducir una Hora de Registro")}};
  using F = EslabonFicha::Filtro;
  // Each pair reads from, to. The path follows the order of kLecturas: Punta, Valle, Llano.
  // TxtHoraR has no target because the window's event filter handles Enter there itself.
  const char* tramo[][2] = {{"TxtCodCli", "TxtFecha"},   {"TxtNomCli", "TxtFecha"},   {"TxtFecha", "TxtContador"},
                            {"TxtContador", "TxtLDomes"}, {"TxtLDomes", "TxtPunta"},   {"TxtPunta", "TxtValle"},
                            {"TxtValle", "TxtLlano"},    {"TxtLlano", "TxtReactiva"}, {"TxtReactiva", "TxtMax1"},
                            {"TxtMax1", "TxtMax2"},      {"TxtMax2", "TxtMax3"},      {"TxtMax3", "TxtFechaR"},
                            {"TxtFechaR", "TxtHoraR"},   {"TxtHoraR", ""}};
  for (const auto& [de, a] : tramo) {
    const QString c = QLatin1String(de);
    // Text is selected on leaving TxtMax3 and TxtFechaR, that is on arriving at the registration
    // date and hour, which come prefilled and are easily overtyped.
    d.cadena.push_back({c, QLatin1String(a), c == QLatin1String("TxtMax3") || c == QLatin1String("TxtFechaR"), F::Ninguno});
  }
  d.focoAlta = QStringLiteral("TxtCodCli");
  d.focoEdicion = QStringLiteral("TxtFecha");
  // The web window hides cmdAltas, so its focus goes to the exit button instead.
  d.focoGrabado = web ? QStringLiteral("cmdSalir") : QStringLiteral("cmdAltas");
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(0)"), QStringLiteral("DTPicker1(1)"), QStringLiteral("CmdBuscar(0)"),
                          QStringLiteral("CmdBuscar(1)"), QStringLiteral("CmdBuscar(2)")};
  // The web window declares no report; it prints through its own ImprimirWeb.
  if (!web) d.informe = {QStringLiteral("WILecturasClientes"), QStringLiteral("TmpWiLecturasClientes"), seleccionInforme};
  d.ayudaImprimir = QStringLiteral("Imprimir Lecturas");
  return d;
}
}  // namespace

const DescriptorLecturas& descriptorLecturas(bool web) {
  // The descriptors store the addresses of these two objects, which therefore have to be static as
  // well. The first call builds both, whichever window asks.
  static const DeclaracionFicha empresa = declaracion(false);
  static const DeclaracionFicha enWeb = declaracion(true);
  static const DescriptorLecturas de{&empresa, false, "Lecturas Clientes"};
  static const DescriptorLecturas dw{&enWeb, true, "Lecturas Clientes Web"};
  return web ? dw : de;
}
