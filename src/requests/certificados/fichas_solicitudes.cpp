/*
 * Declares the request windows for consumption certificates, invoices and economic certificates,
 * each in a company and a web version, and holds the lookups that fill their customer boxes. Both
 * versions start from the same boxes and focus chain; revision() adds what saving and printing
 * need, and visor() closes everything to editing. The declarations are built once and handed out
 * by reference. The lookups take a connection or the context, and show an empty box when nothing
 * is found.
 */
#include "requests/certificados/fichas_solicitudes.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "requests/comun/campos_ficha.h"

#include <QLabel>
#include <QLineEdit>

namespace {
namespace n = nombres;

using Filtro = EslabonFicha::Filtro;

const QStringList kOrden{QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"), QStringLiteral("FechaRegistro"),
                         QStringLiteral("HoraRegistro")};

// The printed list: the company's requests with each customer's name and address. The street is
// the zone-1 street, as the window shows it, so each request prints once.
QString seleccionInforme(const Dialecto& d, const QString& tabla, int empresa) {
  const QString s = d.citar(tabla);
  // The left joins keep a request whose customer, street or town is not found, with those columns
  // null. The zone test belongs to the join: in the WHERE clause it would drop requests that have
  // no zone-1 street. The first arg call replaces %1 to %6 in a single pass and leaves %7 for the
  // company number.
  return QStringLiteral(
             "SELECT %1.NumeroCliente, a.NombreAbonado, dm.nombreCalle AS DomicilioAbonado, a.NumDomicilio AS NumeroAbonado1, "
             "a.extnumerodomici1 AS PisoAbonado, a.ExtNumerodomici2 AS ExtAmpliAbonado, c.%2 AS CodigoPostalAbonado, "
             "c.%3 AS CiudadAbonado, %1.FechaInicial, %1.FechaFinal, %1.FechaRegistro, %1.HoraRegistro, %1.Observaciones "
             "FROM %1 LEFT JOIN %4 a ON %1.Empresa = a.Empresa AND %1.NumeroCliente = a.CodAbonado "
             "LEFT JOIN %5 dm ON a.Empresa = dm.Empresa AND a.Domicilio = dm.Codigo AND a.Ciudad = dm.Ciudad AND dm.Zona = 1 "
             "LEFT JOIN %6 c ON a.Ciudad = c.Codigo AND a.Empresa = c.Empresa "
             "WHERE %1.Empresa = %7")
      .arg(s, d.citar(QStringLiteral("codigo-postal")), d.citar(QStringLiteral("texto-ciudad")), d.citar(n::Abonados),
           d.citar(n::Domicilios), d.citar(n::Ciudades))
      .arg(empresa);
}
// One function per table, because the declaration holds a plain function pointer that receives
// only the dialect and the company and so cannot carry a table name.
QString seleccionConsumo(const Dialecto& d, int e) { return seleccionInforme(d, n::WEBISolicitudCertificadoConsumo, e); }
QString seleccionFacturas(const Dialecto& d, int e) { return seleccionInforme(d, n::WEBISolicitudFacturas, e); }
QString seleccionEconomico(const Dialecto& d, int e) { return seleccionInforme(d, n::WEBISolicitudCertificadoEconomico, e); }

using campos_ficha::campo;

// The boxes both designs share, in the order the display fills them.
std::vector<CampoFicha> camposComunes(bool web) {
  CampoFicha codigo = campo("TxtCodCli", "NumeroCliente", TipoCampo::Numero);
  codigo.soloDigitos = true;
  CampoFicha nombre = campo("TxtNomCli", "", TipoCampo::Texto);
  // Name, address and town describe the customer and are not part of the request, so none of them
  // is written. Address and town are also closed to typing, but the name is not, as the chain has
  // a link that starts from it.
  nombre.escribir = false;
  CampoFicha direccion = campo("TxtDirCli", "", TipoCampo::Texto);
  direccion.editable = false;
  direccion.escribir = false;
  CampoFicha poblacion = campo("TxtPobCli", "", TipoCampo::Texto);
  poblacion.editable = false;
  poblacion.escribir = false;
  CampoFicha fecha = campo("TxtFecha", "FechaInicial", TipoCampo::Fecha, 10);
  fecha.selector = QStringLiteral("DTPicker1(0)");
  fecha.defecto = CampoFicha::Defecto::Hoy;
  CampoFicha fin = campo("TxtFechaFin", "FechaFinal", TipoCampo::Fecha, 10);
  // The picker numbers do not follow the boxes: 0 is the start date, 2 the end date and 1 the
  // registration date.
  fin.selector = QStringLiteral("DTPicker1(2)");
  CampoFicha registro = campo("TxtFechaR", "FechaRegistro", TipoCampo::Fecha, 10);
  registro.selector = QStringLiteral("DTPicker1(1)");
  // Start date, registration date and hour get a default; the end date gets none, although the
  // company's windows require it.
  registro.defecto = CampoFicha::Defecto::Hoy;
  CampoFicha hora = campo("TxtHoraR", "HoraRegistro", TipoCampo::Hora, 5);
  hora.defecto = CampoFicha::Defecto::Ahora;
  CampoFicha obs = campo("TxtObs", "Observaciones", TipoCampo::Memo);
  std::vector<CampoFicha> r{codigo, nombre, direccion, poblacion};
  if (web) {
    // Only the web version has the sender's address box, placed between the town and the dates.
    CampoFicha email = campo("TxtEmail", "Email", TipoCampo::Texto);
    email.editable = false;
    r.push_back(email);
  }
  for (const CampoFicha& c : {fecha, fin, registro, hora, obs}) r.push_back(c);
  return r;
}

// Code and name both lead straight to the start date, passing over the address and town boxes that
// cannot be edited.
std::vector<EslabonFicha> cadena() {
  return {
      {QStringLiteral("TxtCodCli"), QStringLiteral("TxtFecha"), true, Filtro::SoloNumeros},
      {QStringLiteral("TxtNomCli"), QStringLiteral("TxtFecha"), true, Filtro::Ninguno},
      {QStringLiteral("TxtFecha"), QStringLiteral("TxtFechaFin"), false, Filtro::Fecha},
      {QStringLiteral("TxtFechaFin"), QStringLiteral("TxtFechaR"), true, Filtro::Fecha},
      {QStringLiteral("TxtFechaR"), QStringLiteral("TxtHoraR"), true, Filtro::Fecha},
      {QStringLiteral("TxtHoraR"), QStringLiteral("TxtObs"), false, Filtro::Hora},
  };
}

// Builds a company window that can add, edit, save and print. The key, the required boxes and the
// duplicate probe cover the same five values, so a change to one of the lists usually concerns the
// other two.
DeclaracionFicha revision(const char* ventana, const char* titulo, const QString& tabla, const char* informe,
                          const char* vista, QString (*seleccion)(const Dialecto&, int)) {
  DeclaracionFicha d;
  d.ventana = QLatin1String(ventana);
  d.titulo = QString::fromUtf8(titulo);
  d.tabla = tabla;
  // Every request window lists, probes and saves the session company's rows only.
  d.columnaEmpresa = QStringLiteral("Empresa");
  d.orden = kOrden;
  d.clave = {QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"), QStringLiteral("FechaFinal"),
             QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  d.campos = camposComunes(false);
  d.requeridos = {{QStringLiteral("TxtCodCli"), QStringLiteral("Debe introducir un Cliente")},
                  {QStringLiteral("TxtFecha"), QStringLiteral("Debe introducir una Fecha Inicial")},
                  {QStringLiteral("TxtFechaFin"), QStringLiteral("Debe introducir una Fecha Final")},
                  {QStringLiteral("TxtFechaR"), QStringLiteral("Debe introducir una Fecha de Registro")},
                  {QStringLiteral("TxtHoraR"), QStringLiteral("Debe introducir una Hora de Registro")}};
  // Dates are compared by day and the hour by minute, in line with the hour box, which is declared
  // with five places, as in 10:42. A stored time with seconds could otherwise differ from the same
  // time typed again.
  d.sondeo = {{QStringLiteral("NumeroCliente"), QStringLiteral("TxtCodCli"), ComparacionSondeo::Numero},
              {QStringLiteral("FechaInicial"), QStringLiteral("TxtFecha"), ComparacionSondeo::Dia},
              {QStringLiteral("FechaFinal"), QStringLiteral("TxtFechaFin"), ComparacionSondeo::Dia},
              {QStringLiteral("FechaRegistro"), QStringLiteral("TxtFechaR"), ComparacionSondeo::Dia},
              {QStringLiteral("HoraRegistro"), QStringLiteral("TxtHoraR"), ComparacionSondeo::Minuto}};
  d.mensajeDuplicado = QStringLiteral("Los datos ya Existen");
  d.focoSondeo = QStringLiteral("TxtHoraR");
  d.cadena = cadena();
  // A new request starts at the customer code, while an edit starts at the start date.
  d.focoAlta = QStringLiteral("TxtCodCli");
  d.focoEdicion = QStringLiteral("TxtFecha");
  d.focoGrabado = QStringLiteral("cmdAltas");
  // These are object names, so renaming a picker or search button in the form means changing it
  // here too.
  d.habilitarEnEdicion = {QStringLiteral("DTPicker1(0)"), QStringLiteral("DTPicker1(1)"), QStringLiteral("DTPicker1(2)"),
                          QStringLiteral("CmdBuscar(0)"), QStringLiteral("CmdBuscar(1)"), QStringLiteral("CmdBuscar(2)")};
  d.informe = {QLatin1String(informe), QLatin1String(vista), seleccion};
  return d;
}

// Builds a web window that is only read, so it sets no required boxes, duplicate probe or report,
// and no company column.
DeclaracionFicha visor(const char* ventana, const char* titulo, const QString& tabla) {
  DeclaracionFicha d;
  d.ventana = QLatin1String(ventana);
  d.titulo = QString::fromUtf8(titulo);
  d.base = BaseFicha::Web;
  d.tabla = tabla;
  d.orden = kOrden;
  // The inboxes have no key: rows are told apart by these columns and their order.
  d.clave = {QStringLiteral("NumeroCliente"), QStringLiteral("Email"), QStringLiteral("FechaInicial"),
             QStringLiteral("FechaFinal"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
  d.claveUnica = false;
  d.campos = camposComunes(true);
  // Closes the boxes that camposComunes() leaves open for the company's version.
  for (CampoFicha& c : d.campos) c.editable = false;
  d.cadena = cadena();
  d.soloLectura = true;
  return d;
}
}  // namespace

// The first call builds all three declarations, whichever variant is asked for. They last for the
// rest of the run, so windows may keep the reference.
const DeclaracionFicha& declaracionSolicitud(VarianteSolicitud v) {
  static const DeclaracionFicha consumo =
      revision("FrmWISolConsumo", "Solicitud Certificado Consumo", n::WEBISolicitudCertificadoConsumo, "WISolConsumo",
               "TmpWiSolconsumo", seleccionConsumo);
  static const DeclaracionFicha facturas = revision("FrmWISolFactu", "Solicitud Facturas", n::WEBISolicitudFacturas,
                                                    "WIFactu", "TmpWiFactu", seleccionFacturas);
  static const DeclaracionFicha economico =
      revision("FrmWISolEco", "Solicitud Certificado Económico", n::WEBISolicitudCertificadoEconomico, "WISolEco",
               "TmpWiSolEco", seleccionEconomico);
  switch (v) {
    case VarianteSolicitud::Consumo: return consumo;
    case VarianteSolicitud::Facturas: return facturas;
    // The economic certificate is the default branch, so a variant added later would get its
    // declaration until it has a case of its own.
    default: return economico;
  }
}

const DeclaracionFicha& declaracionSolicitudWeb(VarianteSolicitud v) {
  static const DeclaracionFicha consumo =
      visor("FrmSolConsumoWeb", "Solicitud Certificado Consumo Web", n::SolicitudCertificadoConsumo);
  static const DeclaracionFicha facturas = visor("FrmSolFactuWeb", "Solicitud Facturas", n::SolicitudFacturas);
  static const DeclaracionFicha economico =
      visor("FrmSolEcoWeb", "Solicitud Certificado Económico Web", n::SolicitudCertificadoEconomico);
  switch (v) {
    case VarianteSolicitud::Consumo: return consumo;
    case VarianteSolicitud::Facturas: return facturas;
    default: return economico;
  }
}

// Gives the title's width and the end of the line below it, in twips. Invoices are settled first
// because both of their versions use the same measures.
TituloVariante tituloSolicitud(VarianteSolicitud v, bool web) {
  if (v == VarianteSolicitud::Facturas) return {3375, 3480};
  if (web) return {6975, 6600};
  return {5895, 6120};
}

// Looks up the holder of a customer code in the given table. The company is optional, so a table
// without that column can be searched as well.
void MostrarTitularCliente(Conexion& c, const QString& tabla, std::optional<int> empresa, const QString& codigo,
                           QLineEdit* titular) {
  bool ok = false;
  const qlonglong numero = codigo.toLongLong(&ok);
  QVariant v;
  // A code that is not a whole number runs no query; the value then stays null and the box is
  // emptied below.
  if (ok) {
    QString sql = QStringLiteral("SELECT TitularNombre FROM %1 WHERE CodigoCliente = ?").arg(c.citar(tabla));
    QVariantList valores{numero};
    if (empresa) {
      sql += QStringLiteral(" AND Empresa = ?");
      // The values must follow the order of the question marks: code first, then company.
      valores << *empresa;
    }
    v = c.valor(sql, valores);
  }
  titular->setText(v.isNull() ? QString() : v.toString());
  titular->setCursorPosition(0);
}

void MostrarTitularRegistrado(Contexto& ctx, const QString& codigo, QLineEdit* titular) {
  // An empty code clears the box without touching the database.
  if (codigo.isEmpty()) {
    titular->clear();
    return;
  }
  ControlErrores ce(ctx.dialogos());
  // The lookup and the writing run as one step, so a query that throws leaves the former text in
  // the box.
  ce.paso([&] { MostrarTitularCliente(ctx.empresa(), nombres::WEBIDatosRegistrados, ctx.codigoEmpresa(), codigo, titular); });
}

// A town that is not found, or has a null name, empties the box.
void MostrarPoblacion(Contexto& ctx, qint64 ciudad, QLineEdit* caja) {
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] {
    const QVariant v = NombrePoblacion(ctx.empresa(), ctx.codigoEmpresa(), ciudad);
    caja->setText(v.isNull() ? QString() : v.toString());
  });
}

// Works as MostrarPoblacion() does, but needs the town too, because a street code is looked up
// within its town.
void MostrarCalle(Contexto& ctx, qint64 ciudad, qint64 domicilio, QLineEdit* caja) {
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] {
    const QVariant v = NombreCalle(ctx.empresa(), ctx.codigoEmpresa(), ciudad, domicilio);
    caja->setText(v.isNull() ? QString() : v.toString());
  });
}

void ColocarTituloSolicitud(QWidget* ventana, QLabel* titulo, QWidget* linea, const DeclaracionFicha& d,
                            VarianteSolicitud v, bool web) {
  // At 96 dots per inch a pixel is 15 twips. The web certificate title of 6975 becomes 465 pixels
  // wide, and its line, (6600 - 120) / 15, becomes 432.
  constexpr int twipsPorPixel = 15;
  ventana->setObjectName(d.ventana);
  ventana->setWindowTitle(d.titulo);
  titulo->setText(d.titulo);
  const TituloVariante t = tituloSolicitud(v, web);
  titulo->resize(t.anchoTitulo / twipsPorPixel, titulo->height());
  // The width is the end position less 120 twips, or 8 pixels; only widths change here, the
  // heights are kept.
  linea->resize((t.finLinea - 120) / twipsPorPixel, linea->height());
}

// Returns the town and street codes of a subscriber. The street stays a variant because it may be
// null even when the town is known, and the caller has to test it before use.
std::optional<UbicacionAbonado> BuscarUbicacionAbonado(Conexion& c, int empresa, qlonglong codigo) {
  Consulta q = c.consulta(QStringLiteral("SELECT ciudad, domicilio FROM %1 WHERE Empresa = ? AND CodAbonado = ?")
                              .arg(c.citar(n::Abonados)),
                          {empresa, codigo});
  // A missing subscriber and one without a town give the same empty result.
  if (!q.siguiente() || q.valor(0).isNull()) return std::nullopt;
  return UbicacionAbonado{q.valor(0).toLongLong(), q.valor(1)};
}

// The column name contains a hyphen, which SQL would read as a minus sign, so it has to be quoted.
QVariant NombrePoblacion(Conexion& c, int empresa, qint64 ciudad) {
  return c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE empresa = ? AND Codigo = ?")
                     .arg(c.citar(QStringLiteral("texto-ciudad")), c.citar(n::Ciudades)),
                 {empresa, ciudad});
}

// Reads zone 1 only, the same condition as in the printed list, so that screen and paper show the
// same street.
QVariant NombreCalle(Conexion& c, int empresa, qint64 ciudad, qint64 domicilio) {
  return c.valor(QStringLiteral("SELECT nombrecalle FROM %1 WHERE empresa = ? AND Zona = 1 AND Ciudad = ? AND Codigo = ?")
                     .arg(c.citar(n::Domicilios)),
                 {empresa, ciudad, domicilio});
}

void MostrarSuministroWeb(Conexion& web, const QString& codigo, QLineEdit* calle, QLineEdit* poblacion) {
  // Both boxes are cleared first, so each early return below leaves them empty instead of showing
  // the previous customer.
  calle->clear();
  poblacion->clear();
  bool ok = false;
  const qlonglong numero = codigo.toLongLong(&ok);
  if (!ok) return;
  Consulta q = web.consulta(QStringLiteral("SELECT SuministroCiudad, SuministroCalle FROM %1 WHERE CodigoCliente = ?")
                                .arg(web.citar(n::DatosRegistrados)),
                            {numero});
  if (!q.siguiente()) return;
  // The query returns the town first and the street second, the reverse of the order of the two
  // parameters.
  poblacion->setText(q.valor(0).isNull() ? QString() : q.valor(0).toString());
  calle->setText(q.valor(1).isNull() ? QString() : q.valor(1).toString());
}

// Builds the customer search list in one of three ways. Index 0 lists by code and ignores the
// name, index 1 finds names that contain the text, and other indexes list names from the text
// onwards. With "GAR", index 1 binds "%GAR%", while index 2 keeps names that sort at or after
// "GAR".
ConsultaLista ConsultaClientesRegistrados(Conexion& c, int empresa, int indice, const QString& nombre) {
  ConsultaLista r{QStringLiteral("SELECT CodigoCliente, TitularNombre FROM %1 WHERE Empresa = ?")
                      .arg(c.citar(n::WEBIDatosRegistrados)),
                  {empresa}};
  if (indice == 0) {
    r.sql += QStringLiteral(" ORDER BY CodigoCliente");
    return r;
  }
  // The typed text is a value: a quote is a plain character.
  if (!nombre.isEmpty()) {
    r.sql += indice == 1 ? QStringLiteral(" AND TitularNombre LIKE ?") : QStringLiteral(" AND TitularNombre >= ?");
    // This choice must match the operator chosen above: the percent signs only mean something to
    // LIKE and would spoil the >= comparison.
    r.valores << (indice == 1 ? QStringLiteral("%") + nombre + QStringLiteral("%") : nombre);
  }
  r.sql += QStringLiteral(" ORDER BY TitularNombre");
  return r;
}
