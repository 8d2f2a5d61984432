// "Recibir Web" > "Toda la Información" over N pending submissions (a generated mix over every inbox,
// some keys already in the company), web office on MariaDB, company on SQLite or MariaDB: rows per
// second and peak memory, against the company's bulk path for the rows it ends up holding, into
// empty tables (one prepared insert in one transaction on SQLite, LOAD DATA LOCAL INFILE on MariaDB).
// Then the password import from every published login ("Todas las Existentes en Web").
// Usage: consolaweb-bench importacion --filas N --socket S [--motor sqlite|mysql] [--logins M]
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "common/zona_horaria.h"
#include "demo/tablas.h"
#include "import/importaciones.h"
#include "schema/ejecutor_esquema.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace n = nombres;

namespace {
// Rows of one table in multi-row inserts of 500.
class Carga {
 public:
  // Each row given to fila must list its values in the order of columnas. The connection is held
  // by reference and has to outlive this object, whose destructor still writes through it.
  Carga(Conexion& c, const QString& tabla, const QStringList& columnas) : c_(c), tabla_(tabla), columnas_(columnas) {}
  // Sends the last batch, which is usually short. The object must therefore go out of scope before
  // the transaction around it is confirmed, which is why the callers wrap each one in its own
  // block.
  ~Carga() { enviar(); }
  // Values are appended flat, one row after another. With 1200 rows, two batches of 500 leave from
  // here and the remaining 200 from the destructor.
  void fila(const QVariantList& v) {
    valores_ << v;
    if (++filas_ == 500) enviar();
  }

 private:
  void enviar() {
    // Without this, a row count that is an exact multiple of 500, or a load with no rows, would
    // ask for an insert of zero rows when the object is destroyed.
    if (filas_ == 0) return;
    // The statement is built for filas_ rows, so a short last batch gets a statement of its own
    // size and valores_ must hold exactly filas_ times the number of columns.
    c_.ejecutar(sqlInsercionMultiple(c_.dialecto(), tabla_, columnas_, filas_), valores_);
    valores_.clear();
    filas_ = 0;
  }
  Conexion& c_;
  QString tabla_;
  QStringList columnas_;
  QVariantList valores_;
  // Rows waiting, not values: valores_ is flat, so its size would have to be divided by the number
  // of columns.
  int filas_ = 0;
};

// For ASCII literals only. An accented letter in UTF-8 would be read as two Latin-1 characters, so
// accented text goes through QStringLiteral instead.
QString s(const char* x) { return QString::fromLatin1(x); }

// Fills the web inboxes with the pending submissions and the company with some rows that clash
// with them. The shares add up to 1: a total of 10000 gives 2500 registrations, 2000 data changes,
// 2000 readings, 1000 incidents, three times 500 requests and twice 500 password changes.
void generar(Conexion& web, Conexion& empresa, int total) {
  // The fixed seed gives every round and every run the same data, so their times can be compared.
  QRandomGenerator r(20240229);
  const QDateTime base(QDate(2024, 5, 1), QTime(8, 0));
  // Times of day are stored as datetimes on 30 December 1899, day zero of Access and OLE dates.
  // The date itself goes in a separate column.
  const QDateTime hora0(QDate(1899, 12, 30), QTime(0, 0));
  // Rounds down but never below one row, so small totals come out larger than asked: a total of 10
  // yields 12 submissions.
  auto parte = [&](double f) { return std::max(1, int(total * f)); };
  Transaccion tw(web);
  Transaccion te(empresa);
  {
    Carga c(web, n::AltaNueva, {s("CodigoCliente"), s("Usuario"), s("Password"), s("Dni"), s("TitularNombre"), s("TitularCalle"),
                                s("TitularPoblacion"), s("Cups"), s("TarifaContratada"), s("PotenciaContratada"),
                                s("COMECIALIZADORA"), s("Observaciones"), s("FechaRegistro"), s("HoraRegistro")});
    for (int i = 1; i <= parte(0.25); ++i) {
      const QDateTime t = base.addSecs(i);
      // The moment is split over two columns. Row 1 gets 2024-05-01 00:00 as its date and
      // 1899-12-30 08:00:01 as its time.
      c.fila({i, QStringLiteral("alta%1").arg(i), QStringLiteral("clave%1").arg(i), QStringLiteral("%1Z").arg(10000000 + i),
              QStringLiteral("TITULAR NÚMERO %1").arg(i), s("Calle Real"), s("Sevilla"), QStringLiteral("ES0031%1JN").arg(i, 14, 10, QLatin1Char('0')),
              s("2.0TD"), 4.6, s("Comercializadora del Sur"), QString(), t.date().startOfDay(), hora0.addSecs(t.time().msecsSinceStartOfDay() / 1000)});
    }
  }
  {
    const int filas = parte(0.20);
    Carga c(web, n::DatosModificados, {s("CodigoCliente"), s("TitularNombre"), s("TitularCalle"), s("TitularPoblacion"),
                                       s("BancoDomiciliado"), s("NumeroCuenta"), s("CambioTitular"), s("CambioSeccionBanco"),
                                       s("FechaRegistro"), s("HoraRegistro")});
    for (int i = 1; i <= filas; ++i) {
      // Up to 99999 seconds after 08:00 on 1 May, so some changes fall on 2 May (11:46:39 at the
      // latest) and the order of insertion is not the order of time.
      const QDateTime t = base.addSecs(int(r.bounded(100000)));
      // Customers are drawn from the first filas / 2 codes, so many send more than one change:
      // 2000 changes fall on codes 1 to 1000. The max keeps the range from being empty when there
      // is a single row.
      c.fila({1 + int(r.bounded(quint32(std::max(1, filas / 2)))), QStringLiteral("CAMBIO %1").arg(i), s("Calle Feria"), s("Sevilla"),
              s("CaixaBank"), s("21000418450200051332"), s("SI"), s("SI"), t.date().startOfDay(), hora0.addSecs(t.time().msecsSinceStartOfDay() / 1000)});
    }
    // Customers the company already holds: with 2000 changes, codes 1 to 200 of the 1000 that can
    // appear. Below ten changes there are none.
    Carga e(empresa, n::WEBIDatosRegistrados, {s("Empresa"), s("CodigoCliente"), s("TitularNombre")});
    for (int i = 1; i <= filas / 10; ++i) e.fila({1, i, s("YA COPIADO")});
  }
  {
    const int filas = parte(0.20);
    Carga c(web, n::LecturaClientes, {s("NumeroCliente"), s("FechaLectura"), s("NumeroContador"), s("P1Activa"), s("P2Activa"),
                                      s("P3Activa"), s("FechaRegistro"), s("HoraRegistro")});
    for (int i = 1; i <= filas; ++i)
      c.fila({i, base.addDays(-1).date().startOfDay(), s("CT1"), 1000.0 + i, 2000.0, 3000.0, base.date().startOfDay(),
              hora0.addSecs(8 * 3600 + 60 * (i % 600))});
    // One reading in twenty is already in the company, with the same customer, date and time of
    // day. Its time sits on 1 January 1900 instead of 30 December 1899, so comparing the whole
    // datetime would not find the match: reading 5 is 08:05 on both sides.
    Carga e(empresa, n::WEBILecturasClientes, {s("Empresa"), s("NumeroCliente"), s("FechaLectura"), s("FechaRegistro"), s("HoraRegistro")});
    for (int i = 1; i <= filas / 20; ++i)
      e.fila({1, i, base.addDays(-1).date().startOfDay(), base.date().startOfDay(),
              QDateTime(QDate(1900, 1, 1), QTime(8, 0)).addSecs(60 * (i % 600))});
  }
  {
    Carga c(web, n::Incidencias, {s("NumeroCliente"), s("NombreInformante"), s("Telefono1"), s("Descripcion"), s("FechaRegistro"),
                                  s("HoraRegistro")});
    for (int i = 1; i <= parte(0.10); ++i)
      c.fila({i, s("INFORMANTE"), s("955000111"), s("Corte de suministro en toda la calle"), base.date().startOfDay(),
              hora0.addSecs(8 * 3600 + i % 3600)});
  }
  // The three request tables share these columns, and each gets its own 5 % of the total. The load
  // ends with each turn of the loop, which sends its rows before the next table starts.
  for (const QString& t : {n::SolicitudCertificadoConsumo, n::SolicitudCertificadoEconomico, n::SolicitudFacturas}) {
    Carga c(web, t, {s("NumeroCliente"), s("Email"), s("FechaInicial"), s("FechaFinal"), s("FechaRegistro"), s("HoraRegistro")});
    for (int i = 1; i <= parte(0.05); ++i)
      c.fila({i, s("a@b.es"), QDate(2023, 1, 1).startOfDay(), QDate(2023, 12, 31).startOfDay(), base.date().startOfDay(),
              hora0.addSecs(60 * (i % 1000))});
  }
  {
    const int filas = parte(0.05);
    Carga c(web, n::Cambio_Contrasena, {s("CodigoCliente"), s("PasswordNuevo"), s("FechaRegistro")});
    for (int i = 1; i <= filas; ++i) c.fila({i, QStringLiteral("nueva%1").arg(i), base.addSecs(i)});
    // The first half of these customers already have a password in the company and the rest have
    // none, so with 500 changes codes 1 to 250 are present and 251 to 500 are not.
    Carga e(empresa, n::ClientesPassword, {s("Empresa"), s("Cliente"), s("Usuario"), s("Password")});
    for (int i = 1; i <= filas / 2; ++i) e.fila({1, i, QStringLiteral("C%1").arg(i), s("vieja")});
  }
  {
    Carga c(web, n::Cambio_Contrasena_MP, {s("CIF"), s("PasswordNuevo"), s("FechaRegistro")});
    for (int i = 1; i <= parte(0.05); ++i) c.fila({QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')), s("multi"), base.addSecs(i)});
  }
  // By now every load above has left its block and sent its last rows. A confirmation placed
  // inside one of those blocks would miss them.
  te.confirmar();
  tw.confirmar();
}

// The bulk path copies these tables and no others. Its row count is whatever they hold, including
// the rows generar put there before the import.
const QStringList destinos{n::WEBIAltaNueva, n::WEBIDatosRegistrados, n::WEBILecturasClientes, n::WEBIIncidencias,
                           n::WEBISolicitudCertificadoConsumo, n::WEBISolicitudCertificadoEconomico, n::WEBISolicitudFacturas,
                           n::ClientesPassword, n::ContrasenasMultipuntos};

// The company's own bulk path for the rows it now holds.
double cargaMasiva(Conexion& empresa, const QString& socket, qint64& filas) {
  QElapsedTimer reloj;
  filas = 0;
  if (empresa.motor() == Motor::SQLite) {
    // Adds up only the copying of each table. Dropping and creating the copy stay outside the
    // clock.
    double ms = 0;
    for (const QString& t : destinos) {
      const QString copia = QStringLiteral("cw_masiva");
      empresa.ejecutar(QStringLiteral("DROP TABLE IF EXISTS cw_masiva"));
      // WHERE 0 takes the column layout without rows. In SQLite a table made this way has no
      // primary key or indexes, so the inserts have none to maintain.
      empresa.ejecutar(QStringLiteral("CREATE TABLE cw_masiva AS SELECT * FROM %1 WHERE 0").arg(empresa.citar(t)));
      Consulta c = empresa.consulta(QStringLiteral("SELECT * FROM ") + empresa.citar(t));
      QStringList columnas;
      for (int i = 0; i < c.columnas(); ++i) columnas << c.nombreColumna(i);
      // Started after the copy exists. Reading the source rows in the loop below does count
      // towards the time.
      reloj.start();
      Transaccion tr(empresa);
      // Built for one row, prepared once and run again for each row of the table, all in a single
      // transaction.
      Sentencia ins(empresa, sqlInsercionMultiple(empresa.dialecto(), copia, columnas, 1));
      QVariantList v;
      while (c.siguiente()) {
        v.clear();
        for (int i = 0; i < columnas.size(); ++i) v << c.valor(i);
        ins.ejecutar(v);
        ++filas;
      }
      tr.confirmar();
      ms += reloj.elapsed();
    }
    empresa.ejecutar(QStringLiteral("DROP TABLE IF EXISTS cw_masiva"));
    return ms / 1000.0;
  }
  // Into empty tables like the company's, as SQLite's path above.
  QList<banco::Volcado> volcados;
  // One dump file per table, named after it so that they do not overwrite each other.
  for (const QString& t : destinos) volcados.append({t, QStringLiteral("cw_%1.txt").arg(t), {}});
  const banco::ResultadoCarga carga =
      banco::copiaPorCargaMasiva(empresa, banco::servidor(socket, empresa.parametros().baseDatos), volcados);
  filas = carga.filas;
  return carga.segundos;
}
}  // namespace

int bancoImportacion(int argc, char** argv) {
  // Has to come before generar, which builds its dates in local time.
  fijarZonaHoraria();  // as the program does
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.addOption({QStringLiteral("filas"), QStringLiteral("envíos pendientes"), QStringLiteral("n"), QStringLiteral("10000")});
  p.addOption({QStringLiteral("logins"), QStringLiteral("accesos publicados"), QStringLiteral("n"), QStringLiteral("0")});
  p.addOption({QStringLiteral("motor"), QStringLiteral("empresa: sqlite o mysql"), QStringLiteral("motor"), QStringLiteral("sqlite")});
  p.addOption({QStringLiteral("socket"), QStringLiteral("socket de MariaDB"), QStringLiteral("ruta")});
  p.process(app);
  // Text that is not a number reads as 0, and parte then still puts one row in each inbox, nine in
  // all.
  const int total = p.value(QStringLiteral("filas")).toInt();
  const int logins = p.value(QStringLiteral("logins")).toInt();
  const QString socket = p.value(QStringLiteral("socket"));
  // Any value other than mysql, misspellings included, selects SQLite.
  const bool empresaMySQL = p.value(QStringLiteral("motor")) == QLatin1String("mysql");
  try {
    // Declared before ctx, so it is destroyed after it and the SQLite files outlast the
    // connections that use them.
    QTemporaryDir dir;
    banco::DialogosBanco dialogos("[mensaje]");
    Contexto ctx(dialogos);
    const QString baseWeb = QStringLiteral("bench_import_web_%1").arg(total);
    const QString baseEmpresa = QStringLiteral("bench_import_emp_%1").arg(total);
    QElapsedTimer reloj;
    ProgresoNulo progreso;
    OpcionesImportacion opciones = OpcionesImportacion::todas();
    // Keeps this run to the pending password changes. The import from every published login is
    // timed separately at the end, when --logins is given.
    opciones.soloCambiosContrasenas = true;
    // Each round imports from a web office and into a company made anew, then times the company's
    // bulk path for the rows it ends up holding.
    banco::filaTablaEnRondas(
        QStringLiteral("Toda la Información, empresa %1").arg(empresaMySQL ? QStringLiteral("MariaDB") : QStringLiteral("SQLite")),
        empresaMySQL ? QStringLiteral("LOAD DATA en la empresa") : QStringLiteral("una inserción preparada en una transacción"),
        [&](int i) {
          // Connections of the previous round are closed before their databases are made again
          // under the same names.
          ctx.ConexionWeb.reset();
          ctx.ConexionEmpresa.reset();
          banco::baseNueva(socket, baseWeb);
          ctx.ConexionWeb = std::make_unique<Conexion>(banco::servidor(socket, baseWeb));
          ctx.web().abrir();
          if (empresaMySQL) {
            banco::baseNueva(socket, baseEmpresa);
            ctx.ConexionEmpresa = std::make_unique<Conexion>(banco::servidor(socket, baseEmpresa));
            ctx.empresa().abrir();
            // In strict mode InnoDB rejects a table whose rows could be too large; without it, it
            // only warns. The setting belongs to this session, so it is repeated on each new
            // connection and comes before the tables are created.
            ctx.empresa().ejecutar(QStringLiteral("SET SESSION innodb_strict_mode = OFF"));
          } else {
            // A file per round, so none starts with rows from the one before.
            ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa%1.sqlite").arg(i));
          }
          // The same company that generar writes as the number 1, here as text padded to three
          // characters.
          ctx.CodigoEmpresaActual = QStringLiteral("1  ");
          demo::crearTablas(ctx.empresa(), demo::tablasEmpresa());
          esquema::ejecutarTodos(&ctx.empresa(), nullptr);
          demo::crearTablas(ctx.web(), demo::tablasWeb());
          // The filter turns down FacturasImprimir in any letter case and accepts every other
          // name. Neither generar nor the bulk path touches that table.
          esquema::ejecutarTodos(nullptr, &ctx.web(), [](const QString& t) {
            return t.compare(nombres::FacturasImprimir, Qt::CaseInsensitive) != 0;
          });
          reloj.start();
          generar(ctx.web(), ctx.empresa(), total);
          std::printf("Generados %d envíos pendientes en %.1f s (empresa %s)\n", total, reloj.elapsed() / 1000.0,
                      empresaMySQL ? "MariaDB" : "SQLite");
          const long memoriaAntes = banco::picoKB();

          // "Toda la Información" as the window runs it; each phase's time is until the next one shows.
          struct ProgresoTiempos : ProgresoNulo {
            QElapsedTimer parcial;
            QString actual;
            QStringList tiempos;
            // Notes the time of the phase on show. The first call comes before any phase has
            // begun, when actual is still empty, and adds nothing.
            void cerrar() {
              if (!actual.isEmpty()) tiempos << QStringLiteral("%1 %2 s").arg(actual).arg(parcial.elapsed() / 1000.0);
            }
            void fase(const QString& titulo, qint64 total) override {
              // Must precede the two lines below, which overwrite the title and the clock of the
              // phase that is ending.
              cerrar();
              actual = QStringLiteral("%1 (%2)").arg(titulo).arg(total);
              parcial.restart();
            }
          } tiempos;
          banco::enCalma(socket);
          // Taken after the data is generated, so that work stays out of the figures for the
          // phase.
          const banco::PicoDesde pico;
          const banco::CpuDesde cpu;
          reloj.restart();
          // fase calls restart, which Qt defines only for a timer already started.
          tiempos.parcial.start();
          const std::vector<ResultadoImportacion> r = EjecutarImportaciones(ctx, opciones, tiempos);
          // No further phase arrives to close the last one, so it is closed by hand.
          tiempos.cerrar();
          banco::Ronda ronda;
          ronda.segundos = reloj.elapsed() / 1000.0;
          ronda.picoMiB = pico.MiB();
          cpu.imprimir("Toda la Información");
          std::printf("  %s\n", qPrintable(tiempos.tiempos.join(QStringLiteral("; "))));
          // Counts submissions read rather than rows written, so the rate below is in rows read
          // per second.
          for (const auto& x : r) ronda.filas += x.leidas;
          std::printf("Toda la Información: %lld filas en %.2f s = %.0f filas/s; %s\n", qlonglong(ronda.filas), ronda.segundos,
                      ronda.filas / ronda.segundos,
                      qPrintable(MensajeFinalImportacion(r).replace(QLatin1Char('\n'), QStringLiteral("; "))));
          std::printf("Memoria pico: %ld KB (antes: %ld KB); %.1f MiB sobre el inicio\n", banco::picoKB(), memoriaAntes,
                      ronda.picoMiB);

          qint64 filasMasiva = 0;
          const banco::CpuDesde cpuMasiva;
          const double segMasiva = cargaMasiva(ctx.empresa(), socket, filasMasiva);
          if (!empresaMySQL) cpuMasiva.imprimir("Carga masiva");  // MariaDB's load prints its own
          // The bulk path may move a different number of rows from those read above, so the two
          // are compared as rates and not as times.
          ronda.tasaLimite = filasMasiva / segMasiva;
          std::printf("Carga masiva de la empresa: %lld filas en %.2f s = %.0f filas/s\n", qlonglong(filasMasiva), segMasiva,
                      ronda.tasaLimite);
          return ronda;
        });

    // Works on the web office and company left open by the last round, passwords already imported
    // included.
    if (logins > 0) {
      {
        // The inner block sends the last logins before the confirmation, and the outer one ends
        // the transaction before the timed import begins.
        Transaccion t(ctx.web());
        {
          Carga c(ctx.web(), n::DatosRegistrados, {s("CodigoCliente"), s("Password")});
          for (int i = 1; i <= logins; ++i) c.fila({i, QStringLiteral("pub%1").arg(i)});
        }
        t.confirmar();
      }
      const banco::PicoDesde picoLogins;
      reloj.restart();
      const ResultadoImportacion rl = ImportarContrasenas(ctx, progreso, false);
      const double sl = reloj.elapsed() / 1000.0;
      std::printf("Todas las Existentes en Web: %lld accesos en %.2f s = %.0f filas/s; memoria pico %ld KB\n",
                  qlonglong(rl.leidas), sl, rl.leidas / sl, banco::picoKB());
      banco::filaTabla(QStringLiteral("Todas las Existentes en Web, empresa %1").arg(empresaMySQL ? QStringLiteral("MariaDB") : QStringLiteral("SQLite")),
                       rl.leidas, sl, {}, 0, picoLogins.MiB());
    }
    // Both connections are closed before the databases they use are dropped.
    ctx.ConexionWeb.reset();
    ctx.ConexionEmpresa.reset();
    banco::borrarBase(socket, baseWeb);
    banco::borrarBase(socket, baseEmpresa);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
