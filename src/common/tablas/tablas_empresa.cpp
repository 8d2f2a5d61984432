// Layouts of the company tables that the schema processes create.
#include "common/tablas/tablas_empresa.h"

#include "common/db/nombres_tablas.h"

#include "common/tablas/facturas_imprimir.h"

namespace tablas {

DefTabla tabla(const QString& nombre, std::initializer_list<Col> columnas, const QStringList& clave) {
  DefTabla t;
  t.nombre = nombre;
  t.clave = clave;
  anadir(t, columnas);
  return t;
}

void anadir(DefTabla& t, std::initializer_list<Col> columnas) {
  for (const Col& c : columnas)
    t.columnas.push_back(columnaEmpresa(QString::fromUtf8(c.nombre), QString::fromUtf8(c.tipo), !c.noNulo));
}


namespace {
const QStringList claveCliente{QStringLiteral("Empresa"), QStringLiteral("CodigoCliente")};

// Name, street, number... of one addressee group (Titular, Factura, Envio, Pagador).
void grupoDireccion(DefTabla& t, const QString& prefijo) {
  static const Col sufijos[] = {
      {"Nombre", "nvarchar(50)"},    {"Calle", "nvarchar(50)"},     {"Numero", "int"},
      {"Extension", "nvarchar(20)"}, {"Aclarador", "nvarchar(20)"}, {"CP", "nvarchar(10)"},
      {"Poblacion", "nvarchar(50)"}, {"Provincia", "nvarchar(50)"}, {"Pais", "nvarchar(50)"},
      {"Telefono1", "nvarchar(15)"}, {"Telefono2", "nvarchar(15)"}, {"Fax", "nvarchar(15)"},
      {"Email", "nvarchar(50)"},     {"DNI", "nvarchar(15)"},
  };
  for (const Col& c : sufijos)
    t.columnas.push_back(columnaEmpresa(prefijo + QString::fromUtf8(c.nombre), QString::fromUtf8(c.tipo)));
}
}  // namespace

DefTabla defWEBIDatosRegistrados() {
  DefTabla t = tabla(nombres::WEBIDatosRegistrados,
                     {{"Empresa", "int", true}, {"CodigoCliente", "int", true}, {"Usuario", "nvarchar(15)"},
                      {"Password", "nvarchar(15)"}, {"DNI", "nvarchar(15)"}, {"SuministroCiudad", "nvarchar(50)"},
                      {"SuministroProvincia", "nvarchar(50)"}, {"SuministroCalle", "nvarchar(50)"},
                      {"SuministroNumero", "int"}, {"SuministroExtension", "nvarchar(20)"},
                      {"SuministroExtension2", "nvarchar(50)"}, {"SuministroCP", "nvarchar(10)"},
                      {"SuministroTelefono1", "nvarchar(15)"}, {"SuministroTelefono2", "nvarchar(15)"},
                      {"SuministroFax", "nvarchar(15)"}, {"SuministroEMail", "nvarchar(50)"}},
                     claveCliente);
  for (const char* p : {"Titular", "Factura", "Envio", "Pagador"}) grupoDireccion(t, QString::fromLatin1(p));
  anadir(t, {{"RepresentanteEmpresa", "nvarchar(50)"}, {"DNIRepresentante", "nvarchar(15)"}, {"CUPS", "nvarchar(30)"},
             {"FormaPago", "nvarchar(40)"}, {"BancoDomiciliado", "nvarchar(40)"}, {"NumeroCuenta", "nvarchar(20)"},
             {"IdiomaFactura", "nvarchar(20)"}, {"TarifaContratada", "nvarchar(20)"}, {"PotenciaContratada", "float"},
             {"TipoTension", "nvarchar(20)"}, {"Discriminador", "nvarchar(1)"}, {"TipoAlquiler", "nvarchar(40)"},
             {"Maximetro", "nvarchar(2)"}, {"Modo", "nvarchar(1)"}, {"Observaciones", "nvarchar(4000)"},
             {"FechaRegistro", "datetime"}, {"HoraRegistro", "datetime"}, {"Fases", "int"},
             {"Reactiva", "nvarchar(2)"}});
  for (int p = 1; p <= 6; ++p)
    for (const char* s : {"Activa", "Reactiva", "Maximetro"})
      t.columnas.push_back(columnaEmpresa(QStringLiteral("P%1%2").arg(p).arg(QLatin1String(s)), QStringLiteral("nvarchar(2)")));
  anadir(t, {{"EstadoBonoSocial", "nvarchar(20)"}, {"FechaVigenciaBonoSocial", "datetime"},
             {"Comercializadora", "nvarchar(100)"}, {"Distribuidora", "nvarchar(100)"},
             {"CambioSeccionBanco", "nvarchar(2)"}, {"CambioSeccionDatosTecnicos", "nvarchar(2)"},
             {"CambioTitular", "nvarchar(2)"}, {"CambioFactura", "nvarchar(2)"}, {"CambioEnvio", "nvarchar(2)"},
             {"CambioPagador", "nvarchar(2)"}, {"CambioDomiciliacion", "nvarchar(2)"},
             {"CambioRepresentante", "nvarchar(2)"}, {"Autorizacion", "nvarchar(1)"},
             {"UltimoCambioContrato", "datetime"}, {"UltimoCambioComercial", "datetime"},
             {"LimiteDerechosExtension", "datetime"}, {"FechaAltaPuntoRegistro", "datetime"},
             {"UltimaLectura", "datetime"}, {"AutorizacionWeb", "nvarchar(1)"}});
  return t;
}

DefTabla defWEBIAltaNueva() {
  DefTabla t = defWEBIDatosRegistrados();
  t.nombre = nombres::WEBIAltaNueva;
  return t;
}

DefTabla defWEBIDatosRegistradosInicial() {
  return tabla(
      nombres::WEBIDatosRegistrados,
      {{"Empresa", "int", true}, {"CodigoCliente", "int", true}, {"Usuario", "nvarchar(15)"},
       {"Password", "nvarchar(15)"}, {"DNI", "nvarchar(15)"}, {"Autorizacion", "nvarchar(1)"},
       {"SuministroNombre", "nvarchar(50)"}, {"SuministroExtensionNombre", "nvarchar(50)"},
       {"SuministroCiudad", "nvarchar(50)"}, {"SuministroCalle", "nvarchar(50)"}, {"SuministroNumero", "int"},
       {"SuministroExtension", "nvarchar(20)"}, {"SuministroExtension2", "nvarchar(50)"},
       {"SuministroCP", "nvarchar(10)"}, {"SuministroTelefono1", "nvarchar(15)"},
       {"SuministroTelefono2", "nvarchar(15)"}, {"SuministroFax", "nvarchar(15)"},
       {"SuministroEMail", "nvarchar(50)"}, {"EnvioNombre", "nvarchar(50)"}, {"EnvioCiudad", "nvarchar(50)"},
       {"EnvioCalle", "nvarchar(50)"}, {"EnvioNumero", "int"}, {"EnvioExtension", "nvarchar(20)"},
       {"EnvioCP", "nvarchar(10)"}, {"EnvioProvincia", "nvarchar(50)"}, {"EnvioPais", "nvarchar(50)"},
       {"EnvioTelefono1", "nvarchar(15)"}, {"EnvioTelefono2", "nvarchar(15)"}, {"EnvioFax", "nvarchar(15)"},
       {"EnvioEMail", "nvarchar(50)"}, {"HabitualCiudad", "nvarchar(50)"}, {"HabitualCalle", "nvarchar(50)"},
       {"HabitualNumero", "nvarchar(4)"}, {"HabitualExtension", "nvarchar(20)"}, {"HabitualCP", "nvarchar(10)"},
       {"HabitualProvincia", "nvarchar(50)"}, {"HabitualPais", "nvarchar(50)"},
       {"HabitualTelefono1", "nvarchar(15)"}, {"HabitualTelefono2", "nvarchar(15)"},
       {"HabitualFax", "nvarchar(15)"}, {"HabitualEMail", "nvarchar(50)"},
       {"RepresentanteEmpresa", "nvarchar(50)"}, {"DNIRepresentante", "nvarchar(15)"},
       {"NumeroPoliza", "nvarchar(20)"}, {"CUPS", "nvarchar(30)"}, {"FormaPago", "nvarchar(40)"},
       {"BancoDomiciliado", "nvarchar(40)"}, {"NumeroCuenta", "nvarchar(20)"}, {"PeriodoFactura", "nvarchar(20)"},
       {"TarifaContratada", "nvarchar(20)"}, {"PotenciaContratada", "float"}, {"TipoTension", "nvarchar(20)"},
       {"Discriminador", "nvarchar(1)"}, {"FechaAltaPunto", "datetime"}, {"FechaAltaContrato", "datetime"},
       {"FechaBaja", "datetime"}, {"Temporada", "nvarchar(2)"}, {"BajaTension", "nvarchar(2)"},
       {"TraforKva", "float"}, {"TipoAlquiler", "nvarchar(40)"}, {"ImporteAlquiler", "float"},
       {"Maximetro", "nvarchar(2)"}, {"Modo", "nvarchar(1)"}, {"TipoCliente", "nvarchar(10)"},
       {"Observaciones", "text"}, {"TipoTransaccion", "nvarchar(1)", true}, {"FechaRegistro", "datetime", true},
       {"HoraRegistro", "datetime", true}, {"Fases", "int"}, {"Reactiva", "nvarchar(2)"},
       {"TitularBancario", "nvarchar(50)"}, {"AutorizacionWeb", "nvarchar(1)"},
       {"UltimoCambioContrato", "datetime"}, {"UltimoCambioComercial", "datetime"},
       {"LimiteDerechosExtension", "datetime"}, {"FechaAltaPuntoRegistro", "datetime"},
       {"UltimaLectura", "datetime"}, {"SuministroCodigoCiudad", "int"}, {"SuministroCodigoCalle", "int"},
       {"EnvioCodigoCiudad", "int"}, {"EnvioCodigoCalle", "int"}, {"HabitualCodigoCiudad", "int"},
       {"HabitualCodigoCalle", "int"}, {"CodigoPago", "int"}, {"CodigoTarifa", "int"},
       {"CodigoTipoTension", "int"}, {"CodigoTipoAlquiler", "int"}},
      {QStringLiteral("Empresa"), QStringLiteral("CodigoCliente"), QStringLiteral("TipoTransaccion"),
       QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")});
}

DefTabla defWEBILecturasClientes() {
  DefTabla t = tabla(nombres::WEBILecturasClientes,
                     {{"Empresa", "int", true}, {"NumeroCliente", "int", true}, {"FechaLectura", "datetime", true},
                      {"NumeroContador", "nvarchar(20)"}, {"LecturaDomestica", "nvarchar(2)"}},
                     {QStringLiteral("Empresa"), QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"),
                      QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")});
  for (int p = 1; p <= 6; ++p)
    for (const char* s : {"Activa", "Reactiva", "Maximetro"})
      t.columnas.push_back(columnaEmpresa(QStringLiteral("P%1%2").arg(p).arg(QLatin1String(s)), QStringLiteral("float")));
  anadir(t, {{"FechaRegistro", "datetime", true}, {"HoraRegistro", "datetime", true}, {"Observaciones", "text"}});
  return t;
}

DefTabla defWEBILecturasClientesInicial() {
  return tabla(nombres::WEBILecturasClientes,
               {{"NumeroCliente", "int", true}, {"FechaLectura", "datetime", true}, {"NumeroContador", "nvarchar(20)"},
                {"LecturaDomestica", "float"}, {"Punta", "float"}, {"Valle", "float"}, {"Llano", "float"},
                {"Reactiva", "float"}, {"Maximetro1", "float"}, {"Maximetro2", "float"}, {"Maximetro3", "float"},
                {"FechaRegistro", "datetime", true}, {"HoraRegistro", "datetime", true}, {"Observaciones", "text"}},
               {QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"), QStringLiteral("FechaRegistro"),
                QStringLiteral("HoraRegistro")});
}

DefTabla defWebiNoticias() {
  return tabla(nombres::WebiNoticias,
               {{"Empresa", "int", true}, {"id", "int", true}, {"Titular", "nvarchar(200)"}, {"Texto", "text"},
                {"Enlace", "nvarchar(100)"}, {"Imagen", "nvarchar(45)"}, {"Fecha", "datetime"},
                {"Idioma", "nvarchar(2)"}, {"Publicada", "int"}, {"FechaRegistro", "datetime"},
                {"HoraRegistro", "datetime"}},
               {QStringLiteral("Empresa"), QStringLiteral("id")});
}

DefTabla defWebiNoticiasInicial(const QString& nombre) {
  return tabla(nombre,
               {{"idNoticia", "int", true}, {"Titulo", "nvarchar(45)"}, {"Noticia", "text"},
                {"FechaRegistro", "datetime"}, {"HoraRegistro", "datetime"}},
               {QStringLiteral("idNoticia")});
}

DefTabla defWEBIIncidencias() {
  return tabla(nombres::WEBIIncidencias,
               {{"Empresa", "int", true}, {"NumeroCliente", "int", true}, {"FechaIncidencia", "datetime"},
                {"HoraIncidencia", "datetime"}, {"NombreInformante", "nvarchar(50)"},
                {"DireccionInformante", "nvarchar(50)"}, {"PoblacionInformante", "nvarchar(40)"},
                {"ProvinciaInformante", "nvarchar(30)"}, {"TelefonoInformante", "nvarchar(15)"},
                {"MovilInformante", "nvarchar(15)"}, {"FaxInformante", "nvarchar(15)"},
                {"EMailInformante", "nvarchar(40)"}, {"DireccionIncidencia", "nvarchar(50)"},
                {"PoblacionIncidencia", "nvarchar(40)"}, {"ProvinciaIncidencia", "nvarchar(30)"},
                {"Descripcion", "nvarchar(3000)"}, {"FechaRegistro", "datetime", true},
                {"HoraRegistro", "datetime", true}},
               {QStringLiteral("Empresa"), QStringLiteral("NumeroCliente"), QStringLiteral("FechaRegistro"),
                QStringLiteral("HoraRegistro")});
}

DefTabla defWEBISolicitud(const QString& nombre) {
  return tabla(nombre,
               {{"Empresa", "int", true}, {"NumeroCliente", "int", true}, {"FechaInicial", "datetime", true},
                {"FechaFinal", "datetime", true}, {"FechaRegistro", "datetime", true},
                {"HoraRegistro", "datetime", true}, {"Observaciones", "text"}},
               {QStringLiteral("Empresa"), QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"),
                QStringLiteral("FechaFinal"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")});
}

DefTabla defWebiSugerencias() {
  return tabla(nombres::WebiSugerencias,
               {{"Empresa", "int", true}, {"CodigoCliente", "int", true}, {"Usuario", "nvarchar(15)"},
                {"Password", "nvarchar(15)"}, {"Tipo", "nvarchar(1)"}, {"Tema", "nvarchar(30)"},
                {"Nombre", "nvarchar(50)"}, {"Email", "nvarchar(40)"}, {"Telefono", "nvarchar(15)"},
                {"Fax", "nvarchar(15)"}, {"Observaciones", "text"}, {"FechaRegistro", "datetime", true},
                {"HoraRegistro", "datetime", true}},
               {QStringLiteral("Empresa"), QStringLiteral("CodigoCliente"), QStringLiteral("FechaRegistro"),
                QStringLiteral("HoraRegistro")});
}

// Fecha and Hora of a password change (written by the password import as "dd/mm/yyyy" and "hh:mm")
// come with the create, so the table always has them.
DefTabla defClientesPassword() {
  return tabla(nombres::ClientesPassword,
               {{"Empresa", "int", true}, {"Cliente", "int", true}, {"Usuario", "nvarchar(15)"},
                {"Password", "nvarchar(20)"}, {"Fecha", "nvarchar(10)"}, {"Hora", "nvarchar(5)"}},
               {QStringLiteral("Empresa"), QStringLiteral("Cliente")});
}

DefTabla defCartasWeb() {
  return tabla(nombres::CartasWeb,
               {{"Cliente", "int", true}, {"NombreEnvio", "nvarchar(100)"}, {"DireccionEnvio", "nvarchar(50)"},
                {"CodigoPostalEnvio", "nvarchar(10)"}, {"PoblacionEnvio", "nvarchar(50)"},
                {"ProvinciaEnvio", "nvarchar(100)"}, {"NombrePunto", "nvarchar(100)"},
                {"DireccionPunto", "nvarchar(100)"}, {"CodigoPostalPunto", "nvarchar(10)"},
                {"PoblacionPunto", "nvarchar(50)"}, {"ProvinciaPunto", "nvarchar(100)"},
                {"TextoFecha", "nvarchar(100)"}, {"Usuario", "nvarchar(15)"}, {"Password", "nvarchar(20)"}},
               {});
}

DefTabla defFaxWeb() {
  return tabla(nombres::FaxWeb,
               {{"Fecha", "nvarchar(50)"}, {"NombreEmpresa", "nvarchar(100)"}, {"NombreCliente", "nvarchar(100)"},
                {"Fax", "nvarchar(50)"}},
               {});
}

}  // namespace tablas
