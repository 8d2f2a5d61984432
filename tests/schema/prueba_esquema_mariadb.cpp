// Every schema process in date order on a fresh web office database of the MariaDB test server
// (default charset latin1), the company on SQLite; then the final layouts and the re-runs.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
#include "common/tablas/tablas_empresa.h"
#include "dialogos_guion.h"
#include "fixturas_esquema.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"

#include <QMap>
#include <QProcess>
#include <QtTest>

namespace n = nombres;
using namespace esquema;

namespace {
// Only the two refusals the test expects get a name. Whatever else the server reports becomes
// "Otra", which matches no expected entry and so fails the comparison.
QString categoria(CategoriaError c) {
  switch (c) {
    case CategoriaError::YaExiste: return QStringLiteral("YaExiste");
    case CategoriaError::TablaNoExiste: return QStringLiteral("TablaNoExiste");
    default: return QStringLiteral("Otra");
  }
}

// Counts the columns of a table grouped by one attribute from information_schema, for instance
// "float" to 210. The attribute is pasted into the text because an identifier cannot be bound as a
// parameter; the table name is bound. Attributes that are NULL, such as the character set of a
// number, form a group of their own.
QMap<QString, int> contar(Conexion& web, const QString& columna, const QString& tabla) {
  QMap<QString, int> r;
  Consulta q = web.consulta(QStringLiteral("SELECT %1, COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                           "DATABASE() AND TABLE_NAME = ? GROUP BY %1")
                                .arg(columna),
                            {tabla});
  while (q.siguiente()) r.insert(q.valor(0).toString(), q.valor(1).toInt());
  return r;
}

// Gives the type followed by the character set, as in "varchar(24) latin1". CONCAT returns NULL if
// one part is NULL, hence the COALESCE, and trimming removes the space left behind for types
// without a character set, so a float reads "float".
QString tipoColumna(Conexion& web, const QString& tabla, const QString& columna) {
  return web
      .valor(QStringLiteral("SELECT CONCAT(COLUMN_TYPE, ' ', COALESCE(CHARACTER_SET_NAME, '')) FROM information_schema.COLUMNS "
                            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
             {tabla, columna})
      .toString()
      .trimmed();
}
}  // namespace

// Each test that opens a web or company database on the server asks for it under its own label and
// drops it when done, so the tests do not see each other's tables.
class PruebaEsquemaMariaDB : public QObject {
  Q_OBJECT

 private slots:
  void todosEnOrdenYRepeticiones() {
    REQUIERE_MARIADB();
    QTemporaryDir dir;
    DialogosGuion d;
    Contexto ctx(d);
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("esquema"));
    fixtura::empresaBase(ctx.empresa());
    fixtura::webBase(ctx.web());
    Conexion& web = ctx.web();

    // First run, in date order, statement by statement: which ones the servers refuse.
    prepararSesion(web);
    QStringList rechazadas;
    for (const Proceso& p : procesos())
      for (std::size_t i = 0; i < p.sentencias.size(); ++i) {
        const SentenciaDDL& s = p.sentencias[i];
        // The destination chooses the connection and the connection chooses the dialect, so the
        // same list of statements serves SQLite and MariaDB.
        Conexion& c = s.destino == Destino::Empresa ? ctx.empresa() : web;
        try {
          // One statement may become several SQL texts. The first refusal leaves out the rest of
          // that statement, is noted once, and the loop moves on to the next statement.
          for (const QString& sql : textos(s, c.motor())) c.ejecutar(sql);
        } catch (const ErrorBD& e) {
          // Positions are written from 1, so index 0 of "Proceso 14" becomes "Proceso 14 #1
          // YaExiste".
          rechazadas << QStringLiteral("%1 #%2 %3").arg(p.titulo).arg(i + 1).arg(categoria(e.categoria()));
        }
      }
    QStringList esperadas;
    // The company database has none of the tables the first process drops.
    for (int i : {17, 20, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35})
      esperadas << QStringLiteral("PROCESO COMPLETO (INICIAL) #%1 TablaNoExiste").arg(i);
    // These are refusals the web office is expected to give on a first run: things already there,
    // and in "Proceso 21" tables to drop that do not exist yet.
    esperadas << "Proceso 14 #1 YaExiste" << "Proceso 14 #2 YaExiste" << "Proceso 14 #3 YaExiste"
              << "Proceso 20 #1 YaExiste" << "Proceso 20 #2 YaExiste" << "Proceso 20 #3 YaExiste"
              << "Proceso 21 #1 TablaNoExiste" << "Proceso 21 #3 TablaNoExiste" << "Proceso 21 #5 TablaNoExiste"
              << "Proceso 35 #1 YaExiste";
    // Comparing whole lists checks the order too, and a statement that stops being refused fails
    // just as a new refusal does.
    QCOMPARE(rechazadas, esperadas);

    // The invoice print table: 720 columns in order, with the final names and types.
    const QString FI = n::FacturasImprimir;
    // Compared with exact case here, against the single definition the rest of the program uses
    // for this table.
    QCOMPARE(fixtura::columnas(web, FI), tablas::facturas_imprimir::definicion().nombresColumnas());
    const QMap<QString, int> tipos = contar(web, QStringLiteral("DATA_TYPE"), FI);
    // The counts from here to longblob cover the whole table: 210 + 168 + 65 + 10 + 264 + 2 + 1 =
    // 720. A column that changes type moves two of them.
    QCOMPARE(tipos.value("float"), 210);
    QCOMPARE(tipos.value("double"), 168);
    QCOMPARE(tipos.value("int"), 65);
    QCOMPARE(tipos.value("datetime"), 10);
    QCOMPARE(tipos.value("varchar"), 193 + 71);
    // The three text sizes are added up, so the check does not depend on which of them the server
    // picked for the two columns.
    QCOMPARE(tipos.value("tinytext") + tipos.value("text") + tipos.value("mediumtext"), 2);
    QCOMPARE(tipos.value("longblob"), 1);
    // nvarchar is the national character set; varchar the table's latin1.
    const QMap<QString, int> juegos = contar(web, QStringLiteral("CHARACTER_SET_NAME"), FI);
    // Servers name the three-byte character set either "utf8mb3" or "utf8" depending on their
    // version. Only one of the two is present and the other counts as 0.
    QCOMPARE(juegos.value("utf8mb3") + juegos.value("utf8"), 193);
    // The 71 varchar columns plus the two text ones, which also take the table's character set.
    QCOMPARE(juegos.value("latin1"), 71 + 2);
    // Columns of a primary key cannot be NULL, so five of the seven are those of the key checked
    // below. Ndomicilio1 is another, as the row "domicilio nulo" in claves_data shows.
    QCOMPARE(contar(web, QStringLiteral("IS_NULLABLE"), FI).value("NO"), 7);
    QCOMPARE(tipoColumna(web, FI, "Observaciones"), QStringLiteral("varchar(4000) utf8mb3"));
    QCOMPARE(tipoColumna(web, FI, "Poliza"), QStringLiteral("float"));
    QCOMPARE(tipoColumna(web, FI, "BOE2013TextoSuplemento"), QStringLiteral("varchar(150) latin1"));
    QCOMPARE(tipoColumna(web, FI, "ReferenciaExt1"), QStringLiteral("varchar(30) utf8mb3"));
    QCOMPARE(tipoColumna(web, FI, "IndexadoTexto"), QStringLiteral("varchar(100) utf8mb3"));
    QStringList clave;
    // ORDINAL_POSITION is the place within the key, so the list checks the order of the key
    // columns and not just which they are.
    Consulta k = web.consulta(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = "
                                             "DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION"),
                              {FI});
    while (k.siguiente()) clave << k.valor(0).toString();
    QCOMPARE(clave, (QStringList{"Empresa", "AñoLectura", "bimLectura", "CodAbonadoGrafico", "NumFacturaGrafico"}));

    // Other web tables the processes change.
    const QStringList agentes = fixtura::columnas(web, n::Comisionistas);
    // The last ten columns, in the order in which the processes add them.
    QCOMPARE(agentes.mid(agentes.size() - 10),
             (QStringList{"SinATR", "CodigoPostal", "Retencion", "Iban", "Reparto1", "Reparto2", "Reparto3", "Reparto4",
                          "ObservacionesReparto", "FacturaAgente"}));
    QCOMPARE(tipoColumna(web, n::Comisionistas, "Iban"), QStringLiteral("varchar(24) latin1"));
    QCOMPARE(fixtura::columnas(web, n::FacturaPeajeLineas).size(), 14);
    QCOMPARE(fixtura::columnas(web, n::FacturaPeajeLineas).last(), QStringLiteral("NoSumar"));
    QCOMPARE(fixtura::columnas(web, n::noticias), (QStringList{"id", "titular", "texto", "fecha", "idioma"}));
    QCOMPARE(tipoColumna(web, n::cortes_luz, "Lugar"), QStringLiteral("varchar(4000) latin1"));
    QCOMPARE(tipoColumna(web, n::RecibosPendientes, "ImporteGastos"), QStringLiteral("float"));
    QCOMPARE(tipoColumna(web, n::AltaNueva, "FechaVigenciaBonoSocial"), QStringLiteral("date"));
    web.ejecutar(QStringLiteral("INSERT INTO FacturasWeb (Empresa, NumeroFactura, Cups) VALUES (1, 1, ?)"),
                 {QStringLiteral("ES0021000000000000AA1P00000000")});
    QCOMPARE(fixtura::columnas(ctx.empresa(), n::WEBIDatosRegistrados).size(), 130);

    // Re-runs through the window's runner: what exists already is skipped without a word, except
    // in "Proceso 29"; a refusal of anything else is shown.
    for (const Proceso& p : procesos()) {
      d.limpiar();
      // One yes per process, for its confirmation. A question about losing rows would go beyond
      // the script and be counted in preguntasSinGuion, which must stay at 0.
      d.responder({true});
      QVERIFY(ejecutarProceso(ctx, p));
      const QStringList m = d.mensajes();
      // Whatever was refused on the way, the closing message has to be the last one.
      QVERIFY2(!m.isEmpty() && m.last() == p.fin, qPrintable(p.titulo));
      if (p.titulo == QLatin1String("Proceso 29")) {
        QCOMPARE(m.size(), 2);
        QVERIFY2(m.first().contains(QStringLiteral("ImporteGastos")), qPrintable(m.first()));
      } else if (p.titulo == QLatin1String("PROCESO 1 (26/01/2011)")) {
        // The news statement cannot drop its Catalan columns twice.
        QCOMPARE(m.size(), 2);
        QVERIFY2(m.first().contains(QStringLiteral("noticias")), qPrintable(m.first()));
      } else {
        // On failure the title and all the messages are printed, since inside this loop the line
        // alone would not tell which process went wrong.
        QVERIFY2(m.size() == 1, qPrintable(p.titulo + QStringLiteral(": ") + m.join(QStringLiteral(" | "))));
      }
      QCOMPARE(d.preguntasSinGuion, 0);
    }
    // Names, types and character sets are compared with those taken before the repetitions:
    // running everything again must leave the invoice table as it was.
    QCOMPARE(fixtura::columnas(web, FI), tablas::facturas_imprimir::definicion().nombresColumnas());
    QCOMPARE(contar(web, QStringLiteral("DATA_TYPE"), FI), tipos);
    QCOMPARE(contar(web, QStringLiteral("CHARACTER_SET_NAME"), FI), juegos);
    prueba::borrarMariaDB(web.parametros().baseDatos);
  }

  // The keys the created web tables enforce.
  void claves_data() {
    // "primera" must be accepted in every row; "aceptada" speaks only of "segunda". Each pair
    // differs in as little as possible, so the outcome points at a single column.
    QTest::addColumn<QString>("primera");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<bool>("aceptada");
    // The placeholder is bimLectura, part of the key: 1 and 1 collide, 1 and 2 do not.
    const QString fi = QStringLiteral(
        "INSERT INTO FacturasImprimir (Empresa, `AñoLectura`, bimLectura, CodAbonadoGrafico, NumFacturaGrafico, Ndomicilio1, "
        "Ndomicilio2) VALUES (1, 2024, %1, 7, 100, 'a', 'b')");
    QTest::newRow("factura repetida") << fi.arg(1) << fi.arg(1) << false;
    QTest::newRow("factura en otro periodo") << fi.arg(1) << fi.arg(2) << true;
    // Period 3 keeps the key distinct from the first row, which leaves the NULL in Ndomicilio1 as
    // the reason for the refusal.
    QTest::newRow("domicilio nulo")
        << fi.arg(1)
        << "INSERT INTO FacturasImprimir (Empresa, `AñoLectura`, bimLectura, CodAbonadoGrafico, NumFacturaGrafico, Ndomicilio1, "
           "Ndomicilio2) VALUES (1, 2024, 3, 7, 100, NULL, 'b')"
        << false;
    const QString curva = QStringLiteral(
        "INSERT INTO CurvasPerfiladas (Empresa, UP, Agregacion, Cliente, Factura, `Año`, Mes, Dia, Tarifa) "
        "VALUES (1, 'U', 'A', 5, 'F1', 2024, 1, 1, '%1')");
    // Only Tarifa changes and the second row is refused, so the rate is not part of the key.
    QTest::newRow("curva solo otra tarifa") << curva.arg("2.0TD") << curva.arg("3.0TD") << false;
    const QString tcurva =
        QStringLiteral("INSERT INTO TCurvas (EMPRESA, CLIENTE, FECHAMED, TELEMEDIDA) VALUES (1, '5', '2024-01-01 01:00', '%1')");
    // The opposite case: the same customer and time are accepted twice because TELEMEDIDA belongs
    // to the key.
    QTest::newRow("lectura otra telemedida") << tcurva.arg("S") << tcurva.arg("N") << true;
    const QString linea =
        QStringLiteral("INSERT INTO FacturasVariosLineas (Empresa, NumFactura, Linea, Concepto) VALUES (1, 4, 1, '%1')");
    // Empresa, NumFactura and Linea are equal and only Concepto changes, which is not enough to
    // make a second line.
    QTest::newRow("linea de otra serie") << linea.arg("A") << linea.arg("B") << false;
    // The lines differ in Linea, 1 and 2. Both must go in although the insert names no period.
    QTest::newRow("peaje sin periodo")
        << "INSERT INTO FacturaPeajeLineas (Empresa, `Año`, Mes, CodAbonado, NumFactura, Linea) VALUES (1, 2024, 1, 5, 9, 1)"
        << "INSERT INTO FacturaPeajeLineas (Empresa, `Año`, Mes, CodAbonado, NumFactura, Linea) VALUES (1, 2024, 1, 5, 9, 2)"
        << true;
  }
  void claves() {
    REQUIERE_MARIADB();
    QFETCH(QString, primera);
    QFETCH(QString, segunda);
    QFETCH(bool, aceptada);
    QTemporaryDir dir;
    DialogosGuion d;
    Contexto ctx(d);
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("claves"));
    Conexion& web = ctx.web();
    // These processes prepare the tables the rows insert into. Each asks for its own confirmation,
    // so the yes is scripted again every time round.
    for (const char* t : {"Proceso 2", "Proceso 7", "Proceso 12", "Proceso 19", "Proceso 21", "Proceso 37"}) {
      d.responder({true});
      ejecutarProceso(ctx, *proceso(QLatin1String(t)));
    }
    // Left outside the try on purpose: an error in the first insert means a broken setup and must
    // not pass for a refused key.
    web.ejecutar(primera);
    bool ok = true;
    try {
      web.ejecutar(segunda);
    } catch (const ErrorBD&) {
      ok = false;
    }
    QCOMPARE(ok, aceptada);
    prueba::borrarMariaDB(web.parametros().baseDatos);
  }

  // A server without InnoDB's strict-mode variable refuses the session setting: the other settings
  // and the process's statements still go.
  void ajusteRechazadoNoDetieneLasSentencias() {
    REQUIERE_MARIADB();
    std::unique_ptr<Conexion> web = prueba::mariadb(QStringLiteral("ajuste"));
    QCOMPARE(ajustesSesion(*web), QStringList{QStringLiteral("SET SESSION innodb_strict_mode = OFF")});
    // Confirms that the server does refuse the invented variable. If it were accepted, the next
    // step would prove nothing.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, web->ejecutar(QStringLiteral("SET SESSION variable_que_no_existe = OFF")));
    // The bad setting goes first, so finding innodb_strict_mode off afterwards shows that the
    // refusal did not stop the settings behind it.
    prepararSesion(*web, QStringList{QStringLiteral("SET SESSION variable_que_no_existe = OFF")} + ajustesSesion(*web));
    QCOMPARE(web->valor(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")).toInt(), 0);
    // The MariaDB server takes the texts written for Motor::MySQL. An error in one of them would
    // throw and fail the test.
    for (const SentenciaDDL& s : proceso(QStringLiteral("Proceso 12"))->sentencias)
      for (const QString& sql : textos(s, Motor::MySQL)) web->ejecutar(sql);
    QVERIFY(web->existeTabla(n::TCurvas));
    prueba::borrarMariaDB(web->parametros().baseDatos);
  }

  // Published miscellaneous invoices are dropped only when the user agrees; on a database that
  // never had the tables the refused drops are shown and the creates still run.
  void facturasVariosConFilas() {
    REQUIERE_MARIADB();
    QTemporaryDir dir;
    DialogosGuion d;
    Contexto ctx(d);
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("varios"));
    Conexion& web = ctx.web();
    const Proceso& p21 = *proceso(QStringLiteral("Proceso 21"));

    d.responder({true});
    ejecutarProceso(ctx, p21);
    // Three refused drops, one for each table, and the closing message make 4.
    QCOMPARE(d.mensajes().size(), 4);
    QCOMPARE(d.mensajes().last(), QStringLiteral("Final del Proceso 21"));
    QVERIFY(d.mensajes().first().contains(n::FacturasVarios));
    for (const QString& t : {n::FacturasVarios, n::FacturasVariosLineas, n::DetallesFacturasVarios})
      QVERIFY2(web.existeTabla(t), qPrintable(t));

    web.ejecutar(QStringLiteral("INSERT INTO FacturasVarios (Empresa, CodCliente, NumSerie, NumFactura) VALUES (1, 2, 3, 4)"));
    web.ejecutar(QStringLiteral("INSERT INTO FacturasVariosLineas (Empresa, NumFactura, Linea) VALUES (1, 4, 1)"));
    web.ejecutar(QStringLiteral("INSERT INTO FacturasVariosLineas (Empresa, NumFactura, Linea) VALUES (1, 4, 2)"));
    d.limpiar();
    // Yes to the process, no to FacturasVarios, yes to FacturasVariosLineas.
    // DetallesFacturasVarios is empty, so it is not asked about and needs no answer.
    d.responder({true, false, true});
    ejecutarProceso(ctx, p21);
    QCOMPARE(d.preguntas(),
             (QStringList{QStringLiteral("¿Desea realizar el proceso 21?"),
                          QStringLiteral("La tabla FacturasVarios tiene 1 registro que se perderá. ¿Desea borrarla?"),
                          QStringLiteral("La tabla FacturasVariosLineas tiene 2 registros que se perderán. ¿Desea borrarla?")}));
    // Keeping a table is not a failure: no message about it appears, only the ending.
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("Final del Proceso 21")});
    QCOMPARE(web.contarFilas(n::FacturasVarios), 1);
    QCOMPARE(web.contarFilas(n::FacturasVariosLineas), 0);
    prueba::borrarMariaDB(web.parametros().baseDatos);
  }

  // A company made on MariaDB by an earlier version has SQL Server's float columns as MariaDB's
  // single-precision float: the one-off statement of docs/publicacion.md makes every one of them a double,
  // keeping its NULL clause and default, and touches nothing else.
  void empresaAnteriorSeEnsancha() {
    REQUIERE_MARIADB();
    auto e = prueba::mariadb(QStringLiteral("ensanchar"));
    const QString base = e->parametros().baseDatos;
    // QVERIFY and QCOMPARE leave the function when they fail, so the clean-up sits in a destructor
    // that runs on those paths too. It closes the connection before dropping the database, and
    // keeps a copy of the name because the connection is gone by then. Being declared after e, it
    // is destroyed while e still exists.
    struct Borrar {
      std::unique_ptr<Conexion>& c;
      QString base;
      ~Borrar() {
        c.reset();
        prueba::borrarMariaDB(base);
      }
    } borrar{e, base};
    prepararSesion(*e);
    // The layout with floats is obtained from the current definition by turning each Double back
    // into Float, so it follows any change made to the table.
    DefTabla anterior = tablas::defWEBIDatosRegistrados();
    for (DefColumna& c : anterior.columnas)
      if (c.tipo == TipoColumna::Double) c.tipo = TipoColumna::Float;
    for (const QString& sql : e->dialecto().crearTabla(anterior)) e->ejecutar(sql);
    // A table outside the program's definitions, with a space and an ñ in its names. It has a
    // float with NOT NULL and a default, a plain float, a column that is already double and one
    // that is not a number.
    e->ejecutar(QStringLiteral("CREATE TABLE `Otra Tabla` (`Año` float NOT NULL DEFAULT 1.5, `Importe` float NULL, "
                               "`Total` double NULL, `Nombre` varchar(10) NULL)"));
    e->ejecutar(QStringLiteral("INSERT INTO WEBIDatosRegistrados (Empresa, CodigoCliente, PotenciaContratada) VALUES (1, 2, ?)"),
                {10913.54});
    e->ejecutar(QStringLiteral("INSERT INTO `Otra Tabla` (`Importe`, `Total`, `Nombre`) VALUES (?, ?, 'x')"), {12861.66, 0.1});
    // Counts over the whole database, so a float left in either table shows up.
    const auto flotantes = [&] {
      return e->valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                     "AND DATA_TYPE = 'float'"))
          .toInt();
    };
    // One in WEBIDatosRegistrados and two in `Otra Tabla`, Año and Importe. This makes sure there
    // is something to widen before the script runs.
    QCOMPARE(flotantes(), 1 + 2);

    const ParametrosConexion& p = e->parametros();
    QProcess cliente;
    // The script is fed to the command-line client through its standard input, so the file itself
    // is tested. Its path is relative to the source directory of this test.
    cliente.setStandardInputFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../scripts/ensanchar-decimales-empresa.sql"));
    // The client accepts --no-defaults only as the first argument. It keeps the option files of
    // the machine from changing the connection.
    cliente.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + p.socket,
                                              QStringLiteral("--user=") + p.usuario, QStringLiteral("--password=") + p.clave,
                                              QStringLiteral("--database=") + base});
    // False also when the client could not be started or is still running after 60 seconds.
    QVERIFY(cliente.waitForFinished(60000));
    QVERIFY2(cliente.exitCode() == 0, cliente.readAllStandardError().constData());

    QCOMPARE(flotantes(), 0);
    QCOMPARE(tipoColumna(*e, n::WEBIDatosRegistrados, QStringLiteral("PotenciaContratada")), QStringLiteral("double"));
    QCOMPARE(tipoColumna(*e, QStringLiteral("Otra Tabla"), QStringLiteral("Importe")), QStringLiteral("double"));
    QCOMPARE(tipoColumna(*e, QStringLiteral("Otra Tabla"), QStringLiteral("Nombre")), QStringLiteral("varchar(10) latin1"));
    // CONCAT would give NULL if the default had been lost, so one comparison covers both the NOT
    // NULL and the 1.5.
    QCOMPARE(e->valor(QStringLiteral("SELECT CONCAT(IS_NULLABLE, ' ', COLUMN_DEFAULT) FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Otra Tabla' AND COLUMN_NAME = 'Año'"))
                 .toString(),
             QStringLiteral("NO 1.5"));
    // The values stay what the float held.
    QCOMPARE(e->valor(QStringLiteral("SELECT PotenciaContratada FROM WEBIDatosRegistrados")).toDouble(), double(10913.54f));
    // Total was a double from the start, so its 0.1 must not have passed through single precision.
    QCOMPARE(e->valor(QStringLiteral("SELECT `Total` FROM `Otra Tabla`")).toDouble(), 0.1);
  }
};

// No window is needed, so the test runs without a display. The moc output included below completes
// the class, which is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaEsquemaMariaDB)
#include "prueba_esquema_mariadb.moc"
