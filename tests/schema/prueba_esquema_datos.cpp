// The schema processes as data: identities, texts sent to each engine, and the final layout of the
// web invoice print table.
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
#include "schema/procesos_esquema.h"

#include <QMap>
#include <QtTest>
#include <algorithm>

using namespace esquema;
// QTest keeps the values of a data table as variants, so both enums must be registered before
// addColumn and QFETCH can carry them. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Motor)
Q_DECLARE_METATYPE(CategoriaError)

namespace {
// Stops the whole run when the title is unknown, instead of failing a single test, so callers can
// use the reference without checking it. The reference points into the list held by the schema
// code, not to a copy.
const Proceso& proc(const QString& titulo) {
  const Proceso* p = proceso(titulo);
  if (!p) qFatal("no existe %s", qPrintable(titulo));
  return *p;
}
// The position n counts from 1, as in the data rows below: n = 1 reads index 0. A position outside
// the list, 0 included, makes at() throw instead of reading past the end.
const SentenciaDDL& sentencia(const QString& titulo, int n) { return proc(titulo).sentencias.at(std::size_t(n - 1)); }
}  // namespace

// Compares the processes with literal expectations, without opening a database: the statements are
// turned into text for a given engine and that text is checked. A slot whose name ends in _data
// fills the rows for the slot of the same name, which then runs once per row. The expected texts
// are exact, so a change in spacing or letter case in a process definition fails here.
class PruebaEsquemaDatos : public QObject {
  Q_OBJECT

 private slots:
  void procesosEnOrdenDeFecha() {
    const auto& ps = procesos();
    // 3 undated-style entries plus 40 numbered ones make 43. The size is checked first because a
    // failed QCOMPARE leaves the function, so the indexing below is not reached with a short list.
    QCOMPARE(ps.size(), std::size_t(43));
    QCOMPARE(ps[0].titulo, QStringLiteral("PROCESO COMPLETO (INICIAL)"));
    QCOMPARE(ps[1].titulo, QStringLiteral("PROCESO 1 (26/01/2011)"));
    QCOMPARE(ps[2].titulo, QStringLiteral("PROCESO 2 (30/09/2011)"));
    // The three leading entries shift the numbered ones by two: Proceso 1 sits at index 3 and
    // Proceso 40 at index 42, the last one.
    for (int i = 1; i <= 40; ++i) {
      QCOMPARE(ps[std::size_t(i + 2)].titulo, QStringLiteral("Proceso %1").arg(i));
      QCOMPARE(ps[std::size_t(i + 2)].numero, i);
      QVERIFY(!ps[std::size_t(i + 2)].oculto);
    }
    // The three leading processes are the hidden ones; the loop above requires the 40 numbered
    // ones to be visible.
    for (int i = 0; i < 3; ++i) QVERIFY(ps[std::size_t(i)].oculto);
  }

  void identidad_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("confirmacion");
    QTest::addColumn<QString>("fin");
    // An empty date is the expected value for the three leading processes, whose title may carry
    // the date instead.
    QTest::newRow("completo") << "PROCESO COMPLETO (INICIAL)" << "CmdProc1" << "" << "¿Desea realizar el proceso completo?" << "Proceso Terminado";
    QTest::newRow("2011-1") << "PROCESO 1 (26/01/2011)" << "cmdProceso1" << "" << "¿Desea realizar el proceso 1?" << "Proceso de Actualización Completado";
    QTest::newRow("2011-2") << "PROCESO 2 (30/09/2011)" << "Command1" << "" << "¿Desea realizar el proceso 2?" << "Proceso Terminado";
    QTest::newRow("1") << "Proceso 1" << "Command61" << "18/07/2012" << "¿Desea realizar el proceso 1?" << "Final del Proceso 1";
    QTest::newRow("23") << "Proceso 23" << "Cmd23" << "15/12/2016" << "¿Desea realizar el proceso 23?" << "Final del Proceso 23";
    // The digits in a button name do not follow the process number: Command23 belongs to Proceso
    // 24, while Proceso 23 uses Cmd23. Do not derive one from the other.
    QTest::newRow("24") << "Proceso 24" << "Command23" << "22/12/2016" << "¿Desea realizar el proceso 24?" << "Final del Proceso 24";
    QTest::newRow("29") << "Proceso 29" << "CmdProc29" << "04/12/2017" << "¿Desea realizar el proceso 29?" << "Proceso de Actualización Completado";
    QTest::newRow("30") << "Proceso 30" << "Command28" << "09/02/2018" << "¿Desea realizar el proceso 30?" << "Final del Proceso 30";
    QTest::newRow("31") << "Proceso 31" << "Cmd31" << "09/02/2018" << "¿Desea realizar el proceso 31?" << "Final del Proceso 31";
    QTest::newRow("38") << "Proceso 38" << "Command32" << "01/8/2022" << "¿Desea realizar el proceso 38?" << "Final del Proceso 38";
    QTest::newRow("40") << "Proceso 40" << "Command34" << "29/06/2023" << "¿Desea realizar el proceso 40?" << "Final del Proceso 40";
  }
  void identidad() {
    QFETCH(QString, titulo);
    const Proceso& p = proc(titulo);
    // QTEST compares with the named column of the current row, so the columns other than the title
    // need no QFETCH.
    QTEST(p.boton, "boton");
    QTEST(p.fecha, "fecha");
    QTEST(p.confirmacion, "confirmacion");
    QTEST(p.fin, "fin");
    // The lookup also accepts a button name. Addresses are compared, not contents: both lookups
    // must reach the same object, so a button name shared with an earlier process or a lookup that
    // returned a copy would fail.
    QCOMPARE(proceso(p.boton), &p);
  }

  void categoriasOmitidas() {
    for (const Proceso& p : procesos()) {
      // The default for a process is to skip only what already exists. The comparison below is
      // sensitive to order, so YaExiste has to come first when there are two categories.
      QList<CategoriaError> esperadas{CategoriaError::YaExiste};
      // This process sends plain drop table statements (numbers 17 and 20, for example), which the
      // server refuses when the table is absent, so that refusal is skipped too.
      if (p.titulo == QLatin1String("PROCESO COMPLETO (INICIAL)")) esperadas << CategoriaError::TablaNoExiste;
      // These two processes skip nothing: the expected list is emptied, and even an object that
      // already exists counts as a failure.
      if (p.titulo == QLatin1String("Proceso 29") || p.titulo == QLatin1String("PROCESO 2 (30/09/2011)")) esperadas.clear();
      QCOMPARE(p.omitidas, esperadas);
      // The information panel belongs to a single button, CmdProc1, which is the one of the
      // complete process.
      QCOMPARE(p.panelInformacion, p.boton == QLatin1String("CmdProc1"));
    }
  }

  void cuentas_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("sentencias");
    // Adding or removing a statement changes these counts and also shifts the positions used by
    // the text tests. For example, Proceso 14 has 57 statements and its row in the web texts reads
    // number 57, the last one.
    QTest::newRow("completo") << "PROCESO COMPLETO (INICIAL)" << 59;
    QTest::newRow("2011-1") << "PROCESO 1 (26/01/2011)" << 5;
    QTest::newRow("2011-2") << "PROCESO 2 (30/09/2011)" << 9;
    QTest::newRow("3") << "Proceso 3" << 9;
    QTest::newRow("2") << "Proceso 2" << 1;
    QTest::newRow("4") << "Proceso 4" << 36;
    QTest::newRow("6") << "Proceso 6" << 5;
    QTest::newRow("8") << "Proceso 8" << 168;
    QTest::newRow("11") << "Proceso 11" << 20;
    QTest::newRow("14") << "Proceso 14" << 57;
    QTest::newRow("15") << "Proceso 15" << 12;
    QTest::newRow("20") << "Proceso 20" << 3;
    QTest::newRow("21") << "Proceso 21" << 6;
    QTest::newRow("23") << "Proceso 23" << 52;
    QTest::newRow("26") << "Proceso 26" << 13;
    QTest::newRow("30") << "Proceso 30" << 7;
    QTest::newRow("31") << "Proceso 31" << 1;
    QTest::newRow("32") << "Proceso 32" << 5;
    QTest::newRow("33") << "Proceso 33" << 7;
    QTest::newRow("34") << "Proceso 34" << 144;
    QTest::newRow("35") << "Proceso 35" << 8;
    QTest::newRow("36") << "Proceso 36" << 28;
    QTest::newRow("38") << "Proceso 38" << 8;
    QTest::newRow("39") << "Proceso 39" << 10;
    QTest::newRow("40") << "Proceso 40" << 6;
  }
  void cuentas() {
    QFETCH(QString, titulo);
    QFETCH(int, sentencias);
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(int(proc(titulo).sentencias.size()), sentencias);
  }

  // The company statements as SQL Server receives them.
  void textosServidor_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
    const QString C = QStringLiteral("PROCESO COMPLETO (INICIAL)");
    // The second value is the statement's position within its process, counted from 1, so
    // inserting a statement earlier in the process means renumbering the later rows.
    QTest::newRow("añadir Abonados") << C << 1 << "Alter Table Abonados ADD ComunicarCliente NVarchar(1)";
    QTest::newRow("añadir historico") << C << 12 << "Alter Table [Abonados Historico] ADD UltimoCambioContrato DateTime";
    QTest::newRow("borrar password") << C << 17 << "drop table ClientesPassword";
    QTest::newRow("clave password") << C << 19
        << "ALTER TABLE [ClientesPassword] WITH NOCHECK ADD CONSTRAINT [PK_ClientesPassword] PRIMARY KEY  CLUSTERED ([Empresa], [Cliente])  ON [PRIMARY]";
    QTest::newRow("borrar cartas") << C << 20 << "drop table [CartasWeb]";
    QTest::newRow("crear fax") << C << 23
        << "CREATE TABLE [FaxWeb] (\n\t[Fecha] [nvarchar] (50) COLLATE Compatibility_52_409_30003 NULL ,\n\t"
           "[NombreEmpresa] [nvarchar] (100) COLLATE Compatibility_52_409_30003 NULL ,\n\t"
           "[NombreCliente] [nvarchar] (100) COLLATE Compatibility_52_409_30003 NULL ,\n\t"
           "[Fax] [nvarchar] (50) COLLATE Compatibility_52_409_30003 NULL \n) ON [PRIMARY]";
    QTest::newRow("borrar datos") << C << 24 << "drop table [WEBIDatosRegistrados]";
    // The two blanks after drop are part of the expected text, unlike the single blank of number
    // 24. The comparison is exact, so tidying them here or in the definition breaks the match.
    QTest::newRow("borrar incidencias") << C << 25 << "drop  table [WEBIIncidencias]";
    QTest::newRow("borrar sugerencias") << C << 35 << "drop  table [WebiSugerencias]";
    QTest::newRow("crear solicitud") << C << 40
        << "CREATE TABLE [WEBISolicitudCertificadoEconomico] (\n\t[Empresa] [int] NOT NULL ,\n\t[NumeroCliente] [int] NOT NULL ,\n\t"
           "[FechaInicial] [datetime] NOT NULL ,\n\t[FechaFinal] [datetime] NOT NULL ,\n\t[FechaRegistro] [datetime] NOT NULL ,\n\t"
           "[HoraRegistro] [datetime] NOT NULL ,\n\t[Observaciones] [text] COLLATE Compatibility_52_409_30003 NULL \n) ON [PRIMARY] "
           "TEXTIMAGE_ON [PRIMARY]";
    QTest::newRow("clave incidencias") << C << 49
        << "ALTER TABLE [WEBIIncidencias] WITH NOCHECK ADD CONSTRAINT [PK_WEBIIncidencias] PRIMARY KEY  CLUSTERED ([Empresa],[NumeroCliente],[FechaRegistro],[HoraRegistro]) ON [PRIMARY]";
    QTest::newRow("clave noticias gal") << C << 58
        << "ALTER TABLE [WebiNoticias_Gal] WITH NOCHECK ADD CONSTRAINT [PK_WebiNoticias_Gal] PRIMARY KEY  CLUSTERED ([idNoticia]) ON [PRIMARY]";
    QTest::newRow("borrar si existe") << "Proceso 3" << 1
        << "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[WEBILecturasClientes]') and OBJECTPROPERTY(id, N'IsUserTable') = 1) drop table [dbo].[WEBILecturasClientes]";
    QTest::newRow("clave lecturas") << "Proceso 3" << 3
        << "ALTER TABLE [dbo].[WEBILecturasClientes] WITH NOCHECK ADD CONSTRAINT [PK_WEBILecturasClientes] PRIMARY KEY  CLUSTERED([Empresa],[NumeroCliente],[FechaLectura],[FechaRegistro],[HoraRegistro])  ON [PRIMARY]";
    QTest::newRow("clave noticias") << "PROCESO 2 (30/09/2011)" << 6
        << "ALTER TABLE [dbo].[WebiNoticias] WITH NOCHECK ADD CONSTRAINT [PK_WebiNoticias] PRIMARY KEY  CLUSTERED([Empresa],[Id]    )  ON [PRIMARY]";
    QTest::newRow("clave datos") << "Proceso 3" << 9
        << "ALTER TABLE [dbo].[WEBIDatosRegistrados] WITH NOCHECK ADD CONSTRAINT [PK_WEBIDatosRegistrados] PRIMARY KEY  CLUSTERED([Empresa],[CodigoCliente])  ON [PRIMARY]";
    QTest::newRow("clave alta") << "Proceso 6" << 2
        << "ALTER TABLE [dbo].[WEBIAltaNueva] WITH NOCHECK ADD CONSTRAINT [PK_WEBIAltaNueva] PRIMARY KEY  CLUSTERED([Empresa],[CodigoCliente])  ON [PRIMARY]";
    QTest::newRow("iban alta") << "Proceso 15" << 3 << "Alter table WEBIAltaNueva add  Iban nvarchar(34) null";
    // The same column is varchar here and nvarchar in the row above; the two tables differ in
    // this, so the rows must not be made alike.
    QTest::newRow("iban datos") << "Proceso 15" << 7 << "Alter table WEBIDatosRegistrados add  Iban varchar(34) null";
    QTest::newRow("email") << "Proceso 24" << 1 << "Alter table CartasWeb add  [e-mail] nvarchar(100) null";
  }
  void textosServidor() {
    QFETCH(QString, titulo);
    QFETCH(int, n);
    const SentenciaDDL& s = sentencia(titulo, n);
    QCOMPARE(s.destino, Destino::Empresa);
    // A statement may expand to several texts. Joining them with a bar makes an unexpected second
    // text visible, since no expected value contains a bar; a statement that gives no text
    // compares as an empty string and fails as well.
    QTEST(textos(s, Motor::SQLServer).join(QLatin1Char('|')), "texto");
  }

  void crearServidor() {
    // The creation texts are too long to spell out, so the start, the end and a telling column are
    // checked, and the column count covers what lies between.
    const QString lecturas = textos(sentencia(QStringLiteral("Proceso 3"), 2), Motor::SQLServer).join(QString());
    QVERIFY(lecturas.startsWith(QStringLiteral("CREATE TABLE [dbo].[WEBILecturasClientes] (\n\t[Empresa] [int] NOT NULL ,")));
    // Observaciones is a text column here, and the statement ends with the TEXTIMAGE_ON clause. In
    // statement 8 below it is nvarchar(4000) and the expected ending has no such clause.
    QVERIFY(lecturas.endsWith(QStringLiteral("[Observaciones] [text] COLLATE Compatibility_52_409_30003 NULL \n) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]")));
    const QString datos = textos(sentencia(QStringLiteral("Proceso 3"), 8), Motor::SQLServer).join(QString());
    QVERIFY(datos.startsWith(QStringLiteral("CREATE TABLE [dbo].[WEBIDatosRegistrados] (")));
    QVERIFY(datos.contains(QStringLiteral("[Observaciones] [nvarchar] (4000) COLLATE Compatibility_52_409_30003 NULL ,")));
    QVERIFY(datos.endsWith(QStringLiteral("[AutorizacionWeb] [nvarchar] (1) COLLATE Compatibility_52_409_30003 NULL \n) ON [PRIMARY]")));
    // A creation statement carries its table definition, so the pointer can be followed here; the
    // count comes from that definition and not from the text.
    QCOMPARE(sentencia(QStringLiteral("Proceso 3"), 8).def->columnas.size(), std::size_t(128));
    QCOMPARE(sentencia(QStringLiteral("Proceso 6"), 1).def->columnas.size(), std::size_t(128));
    QCOMPARE(sentencia(QStringLiteral("PROCESO COMPLETO (INICIAL)"), 36).def->columnas.size(), std::size_t(87));
  }

  // The web statements as MySQL receives them.
  void textosWeb_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
    // A single statement with four actions: two drops, one add and one change. MySQL takes it as
    // one text, while the SQLite test below expects four.
    QTest::newRow("noticias") << "PROCESO 1 (26/01/2011)" << 5
        << "ALTER TABLE `noticias` DROP COLUMN `texto_ca` , DROP COLUMN `titular_ca` , ADD COLUMN `idioma` VARCHAR(3) NULL  AFTER `fecha` , CHANGE COLUMN `titular_es` `titular` VARCHAR(100) ";
    QTest::newRow("cups") << "Proceso 1" << 1 << "ALTER TABLE `FacturasWeb` CHANGE COLUMN `Cups` `Cups` varchar(30) ;";
    QTest::newRow("p4 normal") << "Proceso 4" << 1 << "Alter table `FacturasImprimir` add COLUMN `TextoEnerAccesoP1` varchar(50) null";
    QTest::newRow("p4 mayusculas") << "Proceso 4" << 19 << "ALTER TABLE `FacturasImprimir` ADD COLUMN `PrecioPotP1`  Float null ;";
    QTest::newRow("maximetro") << "Proceso 5" << 6 << "ALTER TABLE `CertificadoConsumo` ADD COLUMN `Maximetro6`  float null ;";
    QTest::newRow("p8 primera") << "Proceso 8" << 1 << "Alter table `FacturasImprimir` CHANGE COLUMN `cnae` `cnae` double";
    QTest::newRow("p8 importe") << "Proceso 8" << 14 << "Alter table `FacturasImprimir` CHANGE COLUMN `Importe` `Importe` double";
    QTest::newRow("p8 dos blancos") << "Proceso 8" << 85 << "Alter table `FacturasImprimir` CHANGE COLUMN `LecturaReacP6Ant` `LecturaReacP6Ant`  double";
    QTest::newRow("p8 acceso2") << "Proceso 8" << 140 << "Alter table `FacturasImprimir` CHANGE COLUMN `ImporteEnerAccesoP2` `ImporteEnerAccesoP2`  double";
    QTest::newRow("p8 potfact") << "Proceso 8" << 163 << "Alter table `FacturasImprimir` CHANGE COLUMN `PotfactP1` `PotfactP1` double";
    QTest::newRow("p14 cambio") << "Proceso 14" << 57 << "Alter table `FacturasImprimir` change  column  `ReferenciaExt1` `ReferenciaExt1` nvarchar(30) null";
    QTest::newRow("iban web") << "Proceso 15" << 1 << "Alter table `AltaNueva` add COLUMN `Iban` nvarchar(34) null";
    QTest::newRow("poliza") << "Proceso 27" << 1 << "Alter table `FacturasImprimir` CHANGE COLUMN `Poliza` `Poliza`  float null";
    QTest::newRow("p30") << "Proceso 30" << 1 << "Alter table `FacturasImprimir` add COLUMN  `TextoBonoSocial` varchar(500) null";
    QTest::newRow("p31") << "Proceso 31" << 1 << "Alter table `FacturasImprimir` add COLUMN  `TextoPotencia22` varchar(5) null";
    QTest::newRow("p32") << "Proceso 32" << 3 << "Alter table `Comisionistas` add COLUMN  `Iban` varchar(24) null";
    QTest::newRow("p33 ultima") << "Proceso 33" << 7 << "Alter table `FacturasImprimir` add COLUMN `VariosTipoReport` nvarchar(1)";
    QTest::newRow("p34 primera") << "Proceso 34" << 1 << "alter table `FacturasImprimir` add COLUMN `Autoconsumo` varchar(1) NULL";
    // This statement names the table without backquotes, unlike its neighbours; the text is
    // compared as it stands.
    QTest::newRow("p35 cambio") << "Proceso 35" << 8 << "Alter Table FacturasImprimir Change column `Observaciones` `Observaciones` NVarchar(4000) null";
    // The trailing blank is expected here and absent in the next row, although both statements add
    // a float column.
    QTest::newRow("p36 primera") << "Proceso 36" << 1 << "Alter table `FacturasImprimir` add COLUMN `SalidaP1Ant` float ";
    QTest::newRow("p36 segunda") << "Proceso 36" << 2 << "Alter table `FacturasImprimir` add COLUMN `SalidaP2Ant` float";
    QTest::newRow("p36 minusculas") << "Proceso 36" << 19 << "alter table `FacturasImprimir` add COLUMN `PotenciaMaxAñoP1` float";
    QTest::newRow("p36 imagen") << "Proceso 36" << 27 << "Alter table `FacturasImprimir` add COLUMN `CodigoQRImagen` LONGBLOB null";
    QTest::newRow("p37") << "Proceso 37" << 1 << "Alter table `FacturaPeajeLineas` add COLUMN `NoSumar` int ";
    QTest::newRow("p38 ultima") << "Proceso 38" << 8 << "Alter table `FacturasImprimir` add COLUMN `TextoAjusteGas` nvarchar(100)";
    QTest::newRow("p21 borrar") << "Proceso 21" << 1 << "Drop table `FacturasVarios`";
  }
  void textosWeb() {
    QFETCH(QString, titulo);
    QFETCH(int, n);
    const SentenciaDDL& s = sentencia(titulo, n);
    // Checked before the text, so a company statement reached through a wrong position fails on
    // its destination rather than on a confusing difference in text.
    QCOMPARE(s.destino, Destino::Web);
    QTEST(textos(s, Motor::MySQL).join(QLatin1Char('|')), "texto");
  }

  void crearWeb() {
    // Only the first text is read, so the statement must give at least one for MySQL.
    const QString fi = textos(sentencia(QStringLiteral("Proceso 2"), 1), Motor::MySQL).first();
    QVERIFY(fi.startsWith(QStringLiteral("CREATE TABLE `FacturasImprimir`(`Empresa` int NOT NULL,`CodAbonadoGrafico` int NOT NULL,")));
    QVERIFY(fi.endsWith(QStringLiteral("`BOE2012ImporteAbril` float NULL, PRIMARY KEY  (`Empresa`,`AñoLectura`,`BimLectura`,`CodAbonadoGrafico`,`NumFacturaGrafico`))")));
    QVERIFY(fi.contains(QStringLiteral("`Tension Suministro` nvarchar(30) NULL,")));
    // 335 columns occupy indexes 0 to 334 of the final layout. Proceso 4 then adds its first
    // column at index 335, which the final layout test checks as TextoEnerAccesoP1.
    QCOMPARE(sentencia(QStringLiteral("Proceso 2"), 1).def->columnas.size(), std::size_t(335));
    const QString curvas = textos(sentencia(QStringLiteral("Proceso 19"), 1), Motor::MySQL).first();
    QVERIFY(curvas.startsWith(QStringLiteral("CREATE TABLE `CurvasPerfiladas` (`Empresa` int NOT NULL,`UP` varchar(10) NOT NULL,")));
    // The key says Up where the column list says UP. MySQL compares column names without case, so
    // both mean the same column, and the text keeps the two spellings.
    QVERIFY(curvas.endsWith(QStringLiteral("`CodigoTarifa` int,`Tarifa` varchar(10) NULL,PRIMARY KEY  (`Empresa`,`Up`,`Agregacion`,`Cliente`,`Factura`,`Año`,`Mes`,`Dia`))")));
    const QString peaje = textos(sentencia(QStringLiteral("Proceso 7"), 1), Motor::MySQL).first();
    QVERIFY(peaje.contains(QStringLiteral("`TipoPeriodo` nvarchar (3),`AM` nvarchar (1) NULL,PRIMARY KEY  (")));
  }

  // Other engines get the statement from its definitions.
  void textosSQLite() {
    QCOMPARE(textos(sentencia(QStringLiteral("Proceso 5"), 1), Motor::SQLite),
             QStringList{QStringLiteral("ALTER TABLE \"CertificadoConsumo\" ADD COLUMN \"Maximetro1\" REAL NULL")});
    // The server text for this statement says nvarchar(100); here the type is built from the
    // column definition, and it becomes TEXT with a collation that ignores case.
    QCOMPARE(textos(sentencia(QStringLiteral("Proceso 24"), 1), Motor::SQLite),
             QStringList{QStringLiteral("ALTER TABLE \"CartasWeb\" ADD COLUMN \"e-mail\" TEXT COLLATE NOCASE NULL")});
    // SQLite has no ALTER TABLE form that changes a column's type or adds a primary key, so both
    // statements give an empty list, which stands for nothing to run. The key is not lost: the
    // creation text below carries it.
    QVERIFY(textos(sentencia(QStringLiteral("Proceso 8"), 1), Motor::SQLite).isEmpty());
    QVERIFY(textos(sentencia(QStringLiteral("Proceso 3"), 3), Motor::SQLite).isEmpty());
    // The server's test on sysobjects has no meaning here, so the condition is expressed with IF
    // EXISTS.
    QCOMPARE(textos(sentencia(QStringLiteral("Proceso 3"), 1), Motor::SQLite),
             QStringList{QStringLiteral("DROP TABLE IF EXISTS \"WEBILecturasClientes\"")});
    const QStringList crear = textos(sentencia(QStringLiteral("Proceso 3"), 2), Motor::SQLite);
    QCOMPARE(crear.size(), 1);
    QVERIFY(crear.first().contains(QStringLiteral("PRIMARY KEY (\"Empresa\",\"NumeroCliente\",\"FechaLectura\",\"FechaRegistro\",\"HoraRegistro\")")));
    // SQLite takes one action per ALTER TABLE, so the two drops, the add and the change come out
    // as 4 separate texts.
    QCOMPARE(textos(sentencia(QStringLiteral("PROCESO 1 (26/01/2011)"), 5), Motor::SQLite).size(), 4);
  }

  // MariaDB on Linux compares table names with case: one spelling per table in every statement.
  void unaGrafiaPorTabla() {
    // Maps the lower-case name to the spelling seen. FacturasImprimir and facturasimprimir would
    // share a key, and the second spelling would fail the comparison.
    QMap<QString, QString> vistos;
    for (const Proceso& p : procesos())
      for (const SentenciaDDL& s : p.sentencias) {
        const QString clave = s.tabla.toLower();
        // The check comes before the insert, which would otherwise replace the stored spelling and
        // hide the difference.
        if (vistos.contains(clave)) QCOMPARE(s.tabla, vistos.value(clave));
        vistos.insert(clave, s.tabla);
        // Not every statement has a full definition; where there is one, its name must match the
        // statement's table exactly.
        if (s.def) QCOMPARE(s.def->nombre, s.tabla);
        // The literal MySQL text is searched with case, so it cannot drift from the table field.
        // Compound statements are left out of this check.
        if (s.destino == Destino::Web && s.clase != Clase::Compuesta)
          QVERIFY2(s.texto.contains(s.tabla), qPrintable(s.texto));
      }
  }

  // What a second run refuses is skipped by category; any other failure is reported.
  void categorias_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<CategoriaError>("categoria");
    QTest::newRow("mysql columna") << Motor::MySQL << "1060" << "Duplicate column name 'ImporteGastos'" << CategoriaError::YaExiste;
    QTest::newRow("mysql tabla") << Motor::MySQL << "1050" << "Table 'TCurvas' already exists" << CategoriaError::YaExiste;
    QTest::newRow("mysql clave") << Motor::MySQL << "1068" << "Multiple primary key defined" << CategoriaError::YaExiste;
    // Error 1051, a missing table, has its own category, whereas the missing column of the next
    // row falls under Otra and is therefore reported.
    QTest::newRow("mysql borrar") << Motor::MySQL << "1051" << "Unknown table 'FacturasVarios'" << CategoriaError::TablaNoExiste;
    QTest::newRow("mysql columna falta") << Motor::MySQL << "1054" << "Unknown column 'titular_es'" << CategoriaError::Otra;
    // Reported, not skipped: a row too large is a refused row to the copies.
    QTest::newRow("mysql fila") << Motor::MySQL << "1118" << "Row size too large" << CategoriaError::FilaRechazada;
    QTest::newRow("servidor objeto") << Motor::SQLServer << "2714" << "There is already an object named" << CategoriaError::YaExiste;
    // The code may hold several numbers separated by semicolons, so the categoriser has to
    // recognise 1779 inside the list and not compare the whole string.
    QTest::newRow("servidor clave") << Motor::SQLServer << "1779;1750" << "already has a primary key" << CategoriaError::YaExiste;
    QTest::newRow("servidor columna") << Motor::SQLServer << "2705" << "Column names must be unique" << CategoriaError::YaExiste;
    QTest::newRow("servidor borrar") << Motor::SQLServer << "3701" << "Cannot drop the table" << CategoriaError::TablaNoExiste;
    QTest::newRow("servidor sintaxis") << Motor::SQLServer << "102" << "Incorrect syntax near" << CategoriaError::Otra;
    // SQLite gives code 1 in these four rows, so the message text alone must decide the category.
    // The last row guards the nearest confusion: no such column must not be taken for no such
    // table.
    QTest::newRow("sqlite columna") << Motor::SQLite << "1" << "duplicate column name: Iban" << CategoriaError::YaExiste;
    QTest::newRow("sqlite tabla") << Motor::SQLite << "1" << "table \"TCurvas\" already exists" << CategoriaError::YaExiste;
    QTest::newRow("sqlite borrar") << Motor::SQLite << "1" << "no such table: FaxWeb" << CategoriaError::TablaNoExiste;
    QTest::newRow("sqlite columna falta") << Motor::SQLite << "1" << "no such column: \"texto_ca\"" << CategoriaError::Otra;
  }
  void categorias() {
    QFETCH(Motor, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QTEST(ErrorBD::categorizar(motor, codigo, texto), "categoria");
  }

  // The table's one description (which the invoice print copy writes) is what the processes' own
  // statements leave when they run in date order.
  void facturasImprimirFinal() {
    const DefTabla& t = tablas::facturas_imprimir::definicion();
    QCOMPARE(t.nombre, nombres::FacturasImprimir);
    // Columns are checked at chosen positions because order is part of the layout. The positions
    // mark where groups begin or end: 335 is the first column from Proceso 4, 524 the first from
    // Proceso 34, and 719 the last of the 720.
    QCOMPARE(t.columnas.size(), std::size_t(720));
    QCOMPARE(t.columnas.at(0).nombre, QStringLiteral("Empresa"));
    QCOMPARE(t.columnas.at(47).nombre, QStringLiteral("Importe"));
    QCOMPARE(t.columnas.at(129).nombre, QStringLiteral("Tension Suministro"));
    QCOMPARE(t.columnas.at(334).nombre, QStringLiteral("BOE2012ImporteAbril"));
    QCOMPARE(t.columnas.at(335).nombre, QStringLiteral("TextoEnerAccesoP1"));
    QCOMPARE(t.columnas.at(365).nombre, QStringLiteral("PotfactP1"));
    QCOMPARE(t.columnas.at(391).nombre, QStringLiteral("TelefonoSeguridad"));
    QCOMPARE(t.columnas.at(443).nombre, QStringLiteral("IndexadoImporte"));
    QCOMPARE(t.columnas.at(508).nombre, QStringLiteral("BOE2013TextoSuplemento"));
    QCOMPARE(t.columnas.at(524).nombre, QStringLiteral("Autoconsumo"));
    QCOMPARE(t.columnas.at(694).nombre, QStringLiteral("CodigoQRImagen"));
    QCOMPARE(t.columnas.at(719).nombre, QStringLiteral("BolsaPendienteProxP6"));
    // Collects the layout by replaying the web statements for this table in memory, in list order.
    // The order matters because a later change overrides an earlier definition of the same column.
    DefTabla aplicada;
    for (const Proceso& p : procesos())
      for (const SentenciaDDL& s : p.sentencias) {
        if (s.destino != Destino::Web || s.tabla != nombres::FacturasImprimir) continue;
        // The creation statement sets the starting columns, replacing whatever was collected
        // before; the additions and changes of later processes build on it.
        if (s.clase == Clase::CrearTabla) aplicada = *s.def;
        for (const DefColumna& c : s.columnas) {
          // Names are matched without case, as MySQL does with columns, so a change written with
          // another spelling still finds its column.
          auto it = std::find_if(aplicada.columnas.begin(), aplicada.columnas.end(), [&](const DefColumna& x) {
            return x.nombre.compare(c.nombre, Qt::CaseInsensitive) == 0;
          });
          // Adding a column that is already there has no effect, which mirrors the run: the server
          // refuses it as a duplicate and that category is normally skipped. New columns go to the
          // end.
          if (s.clase == Clase::AnadirColumna && it == aplicada.columnas.end()) aplicada.columnas.push_back(c);
          // The change replaces the entry in place: the column keeps its position but takes the
          // new name, type, length and nullability.
          if (s.clase == Clase::CambiarColumna && it != aplicada.columnas.end()) *it = c;
        }
      }
    // Must precede the loop, which uses one index for both lists.
    QCOMPARE(aplicada.columnas.size(), t.columnas.size());
    for (std::size_t i = 0; i < t.columnas.size(); ++i) {
      const DefColumna &a = aplicada.columnas[i], &b = t.columnas[i];
      // Here the name is compared with case, unlike the search above, so the final spelling must
      // match too. The column's name is shown on failure.
      QVERIFY2(a.nombre == b.nombre && a.tipo == b.tipo && a.longitud == b.longitud && a.nulo == b.nulo, qPrintable(b.nombre));
    }
    // The key is compared in lower case, so its columns and their order count but their spelling
    // does not.
    QCOMPARE(t.clave.join(QLatin1Char(',')).toLower(),
             QStringLiteral("empresa,añolectura,bimlectura,codabonadografico,numfacturagrafico"));
    QMap<TipoColumna, int> tipos;
    int noNulas = 0;
    for (const DefColumna& c : t.columnas) {
      ++tipos[c.tipo];
      if (!c.nulo) ++noNulas;
    }
    // The eight expected counts add up to the whole table: 210 + 168 + 65 + 10 + 193 + 71 + 2 + 1
    // = 720, which leaves no room for a column of another type. A new column means raising one of
    // them and the total above.
    QCOMPARE(tipos.value(TipoColumna::Float), 210);
    QCOMPARE(tipos.value(TipoColumna::Double), 168);
    QCOMPARE(tipos.value(TipoColumna::Int), 41 + 24);
    QCOMPARE(tipos.value(TipoColumna::DateTime), 10);
    QCOMPARE(tipos.value(TipoColumna::NVarchar), 193);
    QCOMPARE(tipos.value(TipoColumna::Varchar), 71);
    QCOMPARE(tipos.value(TipoColumna::Text), 2);
    QCOMPARE(tipos.value(TipoColumna::Blob), 1);
    // Seven columns refuse nulls while the key has five, so at least two required columns lie
    // outside the key.
    QCOMPARE(noNulas, 7);
    QCOMPARE(t.clave.size(), 5);
    // Returns a copy of the column. The lookup result is dereferenced directly, so the name must
    // exist in the table, and the Latin-1 wrapper means names should be plain ASCII.
    auto columna = [&](const char* n) { return *t.columna(QLatin1String(n)); };
    QCOMPARE(columna("Poliza").tipo, TipoColumna::Float);
    QCOMPARE(columna("LecturaP1Act").tipo, TipoColumna::Double);
    QCOMPARE(columna("ConsumoP1").tipo, TipoColumna::Int);
    // Spot checks of columns whose definition a later process sets: statement 57 of Proceso 14
    // leaves ReferenciaExt1 at 30 characters, and statement 8 of Proceso 35 leaves Observaciones
    // as nvarchar(4000).
    QCOMPARE(columna("ReferenciaExt1").longitud, 30);
    QCOMPARE(columna("BOE2013TextoSuplemento").longitud, 150);
    QCOMPARE(columna("Observaciones").tipo, TipoColumna::NVarchar);
    QCOMPARE(columna("Observaciones").longitud, 4000);
    QCOMPARE(columna("IndexadoTexto").tipo, TipoColumna::NVarchar);
    QCOMPARE(columna("ImporteTarvinoConstanteP1").tipo, TipoColumna::NVarchar);
    QCOMPARE(columna("ImportePotAccesoP1").tipo, TipoColumna::Float);
  }
};

// Runs the slots with a core application, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(PruebaEsquemaDatos)
#include "prueba_esquema_datos.moc"
