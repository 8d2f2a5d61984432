// The forty-three schema processes in date order.
#include "schema/procesos_esquema.h"

#include "common/db/nombres_tablas.h"
#include "schema/datos_esquema.h"

namespace esquema {

using namespace datos;
namespace n = nombres;

namespace {

// The eight columns added to the customer table and to its history.
std::vector<SentenciaDDL> columnasAbonados(const QString& tabla, const QString& escrito) {
  // Only the table name differs between the two callers: tabla identifies the table in the
  // definition, while escrito is the spelling put into the SQL, with brackets where the name holds
  // a space.
  static const std::pair<const char*, const char*> columnas[] = {
      {"ComunicarCliente", "NVarchar(1)"},      {"TitularBancario", "NVarchar(50)"},
      {"AutorizacionWeb", "NVarchar(1)"},       {"UltimoCambioContrato", "DateTime"},
      {"UltimoCambioComercial", "DateTime"},    {"LimiteDerechosExtension", "DateTime"},
      {"FechaAltaPuntoSuministro", "DateTime"}, {"UltimaLectura", "DateTime"}};
  std::vector<SentenciaDDL> r;
  for (const auto& [c, t] : columnas) {
    const QString col = QString::fromLatin1(c), tipo = QString::fromLatin1(t);
    // The name and type go in twice, once inside the text and once as the definition, both from
    // the same pair so they cannot differ. The first history statement reads "Alter Table
    // [Abonados Historico] ADD ComunicarCliente NVarchar(1)".
    r.push_back(empresaAnadir(tabla, QStringLiteral("Alter Table %1 ADD %2 %3").arg(escrito, col, tipo), col, tipo));
  }
  return r;
}

// Builds the key statement from the table definition, so the key columns keep the order of
// t.clave. The table name fills both the table and the constraint: a table T with key Empresa, Id
// gets PK_T on ([Empresa],[Id]).
QString claveInicial(const DefTabla& t) {
  QStringList c;
  for (const QString& k : t.clave) c << QLatin1Char('[') + k + QLatin1Char(']');
  return QStringLiteral("ALTER TABLE [%1] WITH NOCHECK ADD CONSTRAINT [PK_%1] PRIMARY KEY  CLUSTERED (%2) ON [PRIMARY]")
      .arg(t.nombre, c.join(QLatin1Char(',')));
}

// Yields 59 statements in a fixed order: 16 column additions, 7 for the password, letter and fax
// tables, then 36 for the twelve interface tables. The tables it creates are dropped first, so
// running it discards their rows.
std::vector<SentenciaDDL> procesoCompleto() {
  std::vector<SentenciaDDL> r = columnasAbonados(n::Abonados, QStringLiteral("Abonados"));
  for (SentenciaDDL& s : columnasAbonados(n::AbonadosHistorico, QStringLiteral("[Abonados Historico]"))) r.push_back(s);
  // This drop and the ones below carry no existence test, so they fail on a database that lacks
  // the table. That is why construir lists TablaNoExiste for this process.
  r.push_back(empresa(Clase::BorrarTabla, n::ClientesPassword, QStringLiteral("drop table ClientesPassword")));
  r.push_back(empresaCrear(defClientesPassword(), false));
  r.push_back(empresa(Clase::ClavePrimaria, n::ClientesPassword,
                      QStringLiteral("ALTER TABLE [ClientesPassword] WITH NOCHECK ADD CONSTRAINT [PK_ClientesPassword] "
                                     "PRIMARY KEY  CLUSTERED ([Empresa], [Cliente])  ON [PRIMARY]")));
  // CartasWeb and FaxWeb get no separate key statement here, unlike ClientesPassword above.
  r.push_back(empresa(Clase::BorrarTabla, n::CartasWeb, QStringLiteral("drop table [CartasWeb]")));
  r.push_back(empresaCrear(defCartasWeb(), false));
  r.push_back(empresa(Clase::BorrarTabla, n::FaxWeb, QStringLiteral("drop table [FaxWeb]")));
  r.push_back(empresaCrear(defFaxWeb(), false));

  // One array feeds the three passes below, so the drops, creates and keys cover the same twelve
  // tables in the same order. A table added here gets all three statements.
  const DefTabla interfaz[] = {defWEBIDatosRegistradosInicial(),
                               defWEBIIncidencias(),
                               defWEBILecturasClientesInicial(),
                               defWEBISolicitud(n::WEBISolicitudCertificadoConsumo),
                               defWEBISolicitud(n::WEBISolicitudCertificadoEconomico),
                               defWEBISolicitud(n::WEBISolicitudFacturas),
                               defWebiNoticiasInicial(n::WebiNoticias),
                               defWebiNoticiasInicial(n::WebiNoticias_Cat),
                               defWebiNoticiasInicial(n::WebiNoticias_En),
                               defWebiNoticiasInicial(n::WebiNoticias_Eus),
                               defWebiNoticiasInicial(n::WebiNoticias_Gal),
                               defWebiSugerencias()};
  // The first drop has one space after "drop" and the other eleven have two. The server reads both
  // alike; the flag only keeps the text exact.
  bool primera = true;
  for (const DefTabla& t : interfaz) {
    r.push_back(empresa(Clase::BorrarTabla, t.nombre,
                        (primera ? QStringLiteral("drop table [%1]") : QStringLiteral("drop  table [%1]")).arg(t.nombre)));
    primera = false;
  }
  // The creates come after the whole round of drops, and the keys after the creates, since a key
  // can only be added to a table that exists.
  for (const DefTabla& t : interfaz) r.push_back(empresaCrear(t, false));
  for (const DefTabla& t : interfaz) r.push_back(empresa(Clase::ClavePrimaria, t.nombre, claveInicial(t)));
  return r;
}

// The test runs on the server inside the same statement, so a missing table raises no error.
// IsUserTable limits the drop to user tables, and the name fills both places marked %1.
SentenciaDDL borrarSiExiste(const QString& t) {
  return empresa(Clase::BorrarTablaSiExiste, t,
                 QStringLiteral("if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[%1]') and "
                                "OBJECTPROPERTY(id, N'IsUserTable') = 1) drop table [dbo].[%1]")
                     .arg(t));
}

// "PROCESO 2 (30/09/2011)" and "Proceso 3".
std::vector<SentenciaDDL> tablasActuales() {
  // Each table goes through drop, create and key in that order, so the list can run again on a
  // database that already has the tables, leaving them rebuilt and empty. The WebiNoticias key is
  // written out by hand because its text has its own spacing.
  return {
      borrarSiExiste(n::WEBILecturasClientes),
      empresaCrear(defWEBILecturasClientes(), true),
      empresaClave(defWEBILecturasClientes()),
      borrarSiExiste(n::WebiNoticias),
      empresaCrear(defWebiNoticias(), true),
      empresa(Clase::ClavePrimaria, n::WebiNoticias,
              QStringLiteral("ALTER TABLE [dbo].[WebiNoticias] WITH NOCHECK ADD CONSTRAINT [PK_WebiNoticias] PRIMARY KEY  "
                             "CLUSTERED([Empresa],[Id]    )  ON [PRIMARY]")),
      borrarSiExiste(n::WEBIDatosRegistrados),
      empresaCrear(defWEBIDatosRegistrados(), true),
      empresaClave(defWEBIDatosRegistrados()),
  };
}

std::vector<SentenciaDDL> proceso2011_1() {
  // MySQL takes the four changes in one statement, so they are held as one Compuesta entry, and
  // AFTER places idioma behind fecha.
  SentenciaDDL noticias = web(Clase::Compuesta, n::noticias,
                           QStringLiteral("ALTER TABLE `noticias` DROP COLUMN `texto_ca` , DROP COLUMN `titular_ca` , ADD "
                                          "COLUMN `idioma` VARCHAR(3) NULL  AFTER `fecha` , CHANGE COLUMN `titular_es` "
                                          "`titular` VARCHAR(100) "));
  // SQLite accepts one change per ALTER TABLE, hence four texts in the order of the MySQL clauses.
  // The rename keeps the old column type, as SQLite cannot change it there, and idioma goes to the
  // end of the table because SQLite has no AFTER.
  noticias.textosSQLite = {QStringLiteral("ALTER TABLE \"noticias\" DROP COLUMN \"texto_ca\""),
                           QStringLiteral("ALTER TABLE \"noticias\" DROP COLUMN \"titular_ca\""),
                           QStringLiteral("ALTER TABLE \"noticias\" ADD COLUMN \"idioma\" TEXT COLLATE NOCASE NULL"),
                           QStringLiteral("ALTER TABLE \"noticias\" RENAME COLUMN \"titular_es\" TO \"titular\"")};
  // CHANGE COLUMN takes the old name and then the new one, so repeating the name changes only the
  // type. The template serves two tables; arg returns a new string and leaves it untouched.
  const QString fechas = QStringLiteral(
      "ALTER TABLE `%1` CHANGE COLUMN `FechaRegistro` `FechaRegistro` DATETIME NULL DEFAULT NULL  , CHANGE COLUMN "
      "`HoraRegistro` `HoraRegistro` DATETIME NULL DEFAULT NULL  ");
  // Each column list repeats the changes made in the text beside it. Both must be edited together,
  // since engines other than MySQL work from the list and not from the text.
  return {
      webCambiar(n::AltaNueva,
                 QStringLiteral("ALTER TABLE `AltaNueva` CHANGE COLUMN `FechaVigenciaBonoSocial` `FechaVigenciaBonoSocial` "
                                "DATE NULL DEFAULT NULL;"),
                 {{"FechaVigenciaBonoSocial", "DATE"}}),
      webCambiar(n::DatosModificados, fechas.arg(n::DatosModificados),
                 {{"FechaRegistro", "DATETIME"}, {"HoraRegistro", "DATETIME"}}),
      webCambiar(n::DatosRegistrados, fechas.arg(n::DatosRegistrados),
                 {{"FechaRegistro", "DATETIME"}, {"HoraRegistro", "DATETIME"}}),
      webCambiar(n::LecturaClientes,
                 QStringLiteral("ALTER TABLE `LecturaClientes` CHANGE COLUMN `FechaLectura` `FechaLectura` DATE NULL DEFAULT "
                                "NULL  , CHANGE COLUMN `NumeroContador` `NumeroContador` VARCHAR(20) "),
                 {{"FechaLectura", "DATE"}, {"NumeroContador", "VARCHAR(20)"}}),
      noticias,
  };
}

std::vector<SentenciaDDL> proceso5() {
  std::vector<SentenciaDDL> r;
  // Gives Maximetro1 to Maximetro6, one statement per column, so a column that already exists
  // affects only its own statement.
  for (int i = 1; i <= 6; ++i) {
    const QString c = QStringLiteral("Maximetro%1").arg(i);
    r.push_back(webAnadir(n::CertificadoConsumo,
                          QStringLiteral("ALTER TABLE `CertificadoConsumo` ADD COLUMN `%1`  float null ;").arg(c), c,
                          QStringLiteral("float")));
  }
  return r;
}

std::vector<SentenciaDDL> proceso6() {
  // This process works on both connections: it creates the company table and its key first, then
  // adds three columns to the web table. Nothing is dropped beforehand, unlike in tablasActuales.
  std::vector<SentenciaDDL> r{empresaCrear(defWEBIAltaNueva(), true), empresaClave(defWEBIAltaNueva())};
  for (const char* c : {"TitularCP", "FacturaCP", "PagadorCP"})
    r.push_back(webAnadir(n::AltaNueva,
                          QStringLiteral("ALTER TABLE `AltaNueva` ADD COLUMN `%1`  nvarchar(10) ;").arg(QLatin1String(c)),
                          QLatin1String(c), QStringLiteral("nvarchar(10)")));
  return r;
}

std::vector<SentenciaDDL> proceso15() {
  // Statement text and definition are built from the same arguments, so a column cannot be sent
  // with one type and recorded with another. The backticks are MySQL quoting.
  auto w = [](const QString& t, const char* c, const char* tipo) {
    return webAnadir(t, QStringLiteral("Alter table `%1` add COLUMN `%2` %3 null").arg(t, QLatin1String(c), QLatin1String(tipo)),
                     QLatin1String(c), QLatin1String(tipo));
  };
  // The company statements name the tables with their one spelling.
  auto e = [](const QString& t, const char* c, const char* tipo) {
    // SQL Server takes neither backticks nor the word COLUMN after ADD, so this text differs from
    // the web one in more than its destination.
    return empresaAnadir(t, QStringLiteral("Alter table %1 add  %2 %3 null").arg(t, QLatin1String(c), QLatin1String(tipo)),
                         QLatin1String(c), QLatin1String(tipo));
  };
  // Twelve statements, eight for the web and four for the company. The two AltaNueva tables use
  // nvarchar and the other four tables varchar. An IBAN has at most 34 characters, which sets the
  // width of that column.
  return {w(n::AltaNueva, "Iban", "nvarchar(34)"),
          w(n::AltaNueva, "BancoExtranjero", "nvarchar(1)"),
          e(n::WEBIAltaNueva, "Iban", "nvarchar(34)"),
          e(n::WEBIAltaNueva, "BancoExtranjero", "nvarchar(1)"),
          w(n::DatosRegistrados, "Iban", "varchar(34)"),
          w(n::DatosRegistrados, "BancoExtranjero", "varchar(1)"),
          e(n::WEBIDatosRegistrados, "Iban", "varchar(34)"),
          e(n::WEBIDatosRegistrados, "BancoExtranjero", "varchar(1)"),
          w(n::DatosModificados, "Iban", "varchar(34)"),
          w(n::DatosModificados, "BancoExtranjero", "varchar(1)"),
          w(n::ContratosPDF, "Iban", "varchar(34)"),
          w(n::ContratosPDF, "BancoExtranjero", "varchar(1)")};
}

std::vector<SentenciaDDL> proceso32() {
  // Same job as the helper in proceso15, but with two spaces after COLUMN; sharing one helper
  // would alter the text of one of the two processes.
  auto w = [](const QString& t, const char* c, const char* tipo) {
    return webAnadir(t, QStringLiteral("Alter table `%1` add COLUMN  `%2` %3 null").arg(t, QLatin1String(c), QLatin1String(tipo)),
                     QLatin1String(c), QLatin1String(tipo));
  };
  return {w(n::Comisionistas, "CodigoPostal", "varchar(5)"), w(n::Comisionistas, "Retencion", "float"),
          w(n::Comisionistas, "Iban", "varchar(24)"), w(n::Comisiones, "Facturada", "varchar(1)"),
          w(n::Comisiones, "NumeroFactura", "int")};
}

std::vector<SentenciaDDL> proceso35() {
  std::vector<SentenciaDDL> r;
  // Process 32 also adds Iban to Comisionistas, as varchar(24). Where it has already run, the
  // first statement here meets an existing column, the YaExiste case that this process lists in
  // omitidas.
  for (const auto& [c, tipo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Iban", "nvarchar(24)"}, {"Reparto1", "float"}, {"Reparto2", "float"}, {"Reparto3", "float"},
           {"Reparto4", "float"}, {"ObservacionesReparto", "nvarchar(4000)"}, {"FacturaAgente", "nvarchar(20)"}})
    r.push_back(webAnadir(n::Comisionistas,
                          QStringLiteral("Alter table `Comisionistas` add COLUMN `%1` %2 null").arg(QLatin1String(c), QLatin1String(tipo)),
                          QLatin1String(c), QLatin1String(tipo)));
  // Number 35 has its own case in sentenciasDe and so never reaches the default there; its print
  // table columns have to be appended here, after the Comisionistas ones.
  for (SentenciaDDL& s : facturasImprimir(35)) r.push_back(s);
  return r;
}

// Maps a process number to its statements. Short processes are written in place and longer ones
// have their own function.
std::vector<SentenciaDDL> sentenciasDe(int numero) {
  switch (numero) {
    case 1:
      return {webCambiar(n::FacturasWeb, QStringLiteral("ALTER TABLE `FacturasWeb` CHANGE COLUMN `Cups` `Cups` varchar(30) ;"),
                         {{"Cups", "varchar(30)"}})};
    // Gives the same list as the early process of 30/09/2011, so a change to tablasActuales alters
    // both processes.
    case 3: return tablasActuales();
    case 5: return proceso5();
    case 6: return proceso6();
    case 7: return proceso7();
    case 9:
      return {webAnadir(n::DatosRegistrados, QStringLiteral("ALTER TABLE `DatosRegistrados` ADD COLUMN `Agente`  int ;"),
                        QStringLiteral("Agente"), QStringLiteral("int"))};
    case 10:
      return {webCambiar(n::cortes_luz, QStringLiteral("Alter table `cortes_luz` CHANGE COLUMN `Lugar` `Lugar` varchar(4000)"),
                         {{"Lugar", "varchar(4000)"}})};
    case 12: return proceso12();
    case 13: return proceso13();
    case 15: return proceso15();
    case 16: return proceso16();
    case 17:
      return {webAnadir(n::Comisionistas, QStringLiteral("Alter table `Comisionistas` add COLUMN `SinATR` int null"),
                        QStringLiteral("SinATR"), QStringLiteral("int"))};
    case 18: return proceso18();
    case 19: return proceso19();
    case 21: return proceso21();
    case 22:
      return {webCambiar(n::DatosRegistrados,
                         QStringLiteral("Alter table `DatosRegistrados` CHANGE COLUMN `PagadorExtension` `PagadorExtension`  "
                                        "varchar(50) null"),
                         {{"PagadorExtension", "varchar(50)"}})};
    case 24:
      // The hyphen makes the brackets necessary in the SQL, while the definition takes the bare
      // column name.
      return {empresaAnadir(n::CartasWeb, QStringLiteral("Alter table CartasWeb add  [e-mail] nvarchar(100) null"),
                            QStringLiteral("e-mail"), QStringLiteral("nvarchar(100)"))};
    case 25:
      return {webCambiar(n::RecibosPendientes,
                         QStringLiteral("Alter table `RecibosPendientes` CHANGE COLUMN `EstadoImpagado` `EstadoImpagado`  "
                                        "varchar(2) null"),
                         {{"EstadoImpagado", "varchar(2)"}})};
    case 29:
      return {webAnadir(n::RecibosPendientes, QStringLiteral("Alter table `RecibosPendientes` add COLUMN `ImporteGastos` float null"),
                        QStringLiteral("ImporteGastos"), QStringLiteral("float"))};
    case 32: return proceso32();
    case 35: return proceso35();
    case 37: return proceso37();
    // Eighteen of the forty numbers end here, among them 2, 4, 8 and 40: they only touch the
    // invoice print table. A new number without a case of its own would also land here.
    default: return facturasImprimir(numero);
  }
}

// The position in the array gives the process number, and the button name does not: process 1 is
// Command61, process 23 is Cmd23 and process 24 is Command23. Inserting or moving an entry
// renumbers those after it and pairs them with other statements.
struct Boton {
  const char* boton;
  const char* fecha;
};
// "Proceso 1" to "Proceso 40": button and date label, as the window shows them.
const Boton botones[40] = {
    {"Command61", "18/07/2012"}, {"Command2", "30/07/2012"},  {"Command3", "19/09/2012"},  {"Command4", "05/11/2012"},
    {"Command5", "27/11/2012"},  {"Command6", "15/02/2013"},  {"Command7", "18/03/2013"},  {"Command8", "17/04/2013"},
    {"Command9", "02/08/2013"},  {"Command10", "05/11/2013"}, {"Command11", "21/11/2013"}, {"Command12", "22/08/2014"},
    {"Command13", "24/09/2014"}, {"Command14", "17/10/2014"}, {"Command15", "18/11/2014"}, {"Command16", "03/12/2014"},
    {"Command17", "04/02/2015"}, {"Command18", "26/03/2015"}, {"Command19", "13/04/2015"}, {"Command20", "08/02/2016"},
    {"Command21", "25/04/2016"}, {"Command22", "18/10/2016"}, {"Cmd23", "15/12/2016"},     {"Command23", "22/12/2016"},
    {"Command24", "11/07/2017"}, {"Command25", "30/07/2017"}, {"Command26", "01/08/2017"}, {"Command27", "14/09/2017"},
    {"CmdProc29", "04/12/2017"}, {"Command28", "09/02/2018"}, {"Cmd31", "09/02/2018"},     {"Command29", "05/04/2019"},
    {"Command30", "11/12/2019"}, {"Cmd34", "19/02/2021"},     {"Cmd35", "09/03/2021"},     {"Cmd36", "05/08/2021"},
    {"Command31", "08/10/2021"}, {"Command32", "01/8/2022"},  {"Command33", "21/11/2022"}, {"Command34", "29/06/2023"},
};

// Builds the 43 processes: three early ones set field by field, then the forty numbered ones from
// the button table. The early ones leave fecha empty and numero at 0.
std::vector<Proceso> construir() {
  const QList<CategoriaError> yaExiste{CategoriaError::YaExiste};
  std::vector<Proceso> r;

  Proceso completo;
  completo.boton = QStringLiteral("CmdProc1");
  completo.titulo = QStringLiteral("PROCESO COMPLETO (INICIAL)");
  completo.oculto = true;
  completo.confirmacion = QStringLiteral("¿Desea realizar el proceso completo?");
  completo.fin = QStringLiteral("Proceso Terminado");
  // Both categories are needed: the column additions and creates can find their object already
  // there, and the plain drops can find their table missing.
  completo.omitidas = {CategoriaError::YaExiste, CategoriaError::TablaNoExiste};
  // No other process sets this flag, so the information panel is requested for the full process
  // alone.
  completo.panelInformacion = true;
  completo.sentencias = procesoCompleto();
  r.push_back(std::move(completo));

  Proceso p2011a;
  p2011a.boton = QStringLiteral("cmdProceso1");
  p2011a.titulo = QStringLiteral("PROCESO 1 (26/01/2011)");
  p2011a.oculto = true;
  p2011a.confirmacion = QStringLiteral("¿Desea realizar el proceso 1?");
  p2011a.fin = QStringLiteral("Proceso de Actualización Completado");
  p2011a.omitidas = yaExiste;
  p2011a.sentencias = proceso2011_1();
  r.push_back(std::move(p2011a));

  Proceso p2011b;
  p2011b.boton = QStringLiteral("Command1");
  p2011b.titulo = QStringLiteral("PROCESO 2 (30/09/2011)");
  p2011b.oculto = true;
  p2011b.confirmacion = QStringLiteral("¿Desea realizar el proceso 2?");
  p2011b.fin = QStringLiteral("Proceso Terminado");
  // omitidas stays empty here because the drops test for the table themselves, so neither a
  // missing nor an existing table is an expected error.
  p2011b.sentencias = tablasActuales();
  r.push_back(std::move(p2011b));

  // Process numbers start at 1 and the array at 0, so process 40 reads botones[39].
  for (int i = 1; i <= 40; ++i) {
    Proceso p;
    p.boton = QLatin1String(botones[i - 1].boton);
    p.fecha = QLatin1String(botones[i - 1].fecha);
    p.numero = i;
    p.titulo = QStringLiteral("Proceso %1").arg(i);
    p.confirmacion = QStringLiteral("¿Desea realizar el proceso %1?").arg(i);
    p.fin = i == 29 ? QStringLiteral("Proceso de Actualización Completado") : QStringLiteral("Final del Proceso %1").arg(i);
    // Process 29 is the exception twice: it has its own closing message and no error category in
    // omitidas, so a column that already exists is not listed as expected.
    if (i != 29) p.omitidas = yaExiste;
    p.sentencias = sentenciasDe(i);
    r.push_back(std::move(p));
  }
  return r;
}
}  // namespace

const std::vector<Proceso>& procesos() {
  // Built on the first call and never changed afterwards, so references and pointers to its
  // elements hold until the program ends. The form's button handlers and the result of proceso()
  // depend on that.
  static const std::vector<Proceso> lista = construir();
  return lista;
}

const Proceso* proceso(const QString& botonOTitulo) {
  // Both comparisons are exact and case sensitive, which keeps "PROCESO 1 (26/01/2011)" apart from
  // "Proceso 1". "Command23" and "Proceso 24" return the same element, and the first match wins.
  for (const Proceso& p : procesos())
    if (p.boton == botonOTitulo || p.titulo == botonOTitulo) return &p;
  return nullptr;
}

}  // namespace esquema
