// Customer web accounts. (1) The login run with every login replaced over N active customers, the
// company on SQLite or on MariaDB: logins per second and peak memory, against one prepared insert of
// the same rows in one transaction in the same run. (2) The removal of 5,000 of N published
// customers from the twelve web tables (MariaDB), against one count per table over the same codes.
// Usage: consolaweb-bench cuentas logins sqlite|mariadb [clientes=100000]
//      | consolaweb-bench cuentas baja [clientes=100000]
// (scripts/bench-cuentas runs them all; MariaDB needs CONSOLAWEB_MYSQL_SOCKET).
#include "accounts/contrasenas_clientes.h"
#include "accounts/usuarios_baja.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/ui/progreso.h"
#include "demo/tablas.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
// Decodes literals as UTF-8, which the accented labels need.
QString u(const char* s) { return QString::fromUtf8(s); }

// Creates the tables the account runs need and fills Abonados. A valid `baja` withdraws every
// twentieth customer on that date; an invalid one, as logins passes with `{}`, leaves them all
// active.
void empresaBase(Conexion& c, int clientes, const QDate& baja) {
  // Of the customer tables only these three are taken; the account tables are added whole.
  std::vector<DefTabla> t;
  for (const DefTabla& d : demo::tablasAbonados())
    if (d.nombre == nombres::Abonados || d.nombre == nombres::Ciudades || d.nombre == nombres::Domicilios) t.push_back(d);
  for (const DefTabla& d : demo::tablasCuentasEmpresa()) t.push_back(d);
  t.push_back(tablas::defClientesPassword());
  demo::crearTablas(c, t);
  Transaccion tr(c);
  Sentencia s(c, u("INSERT INTO Abonados (Empresa, CodAbonado, Condabo, FechaBaja, NombreAbonado, Nif, NumDomicilio) VALUES (?,?,?,?,?,?,?)"));
  // With a valid date, customer 40 becomes "Baja" with that date and customer 41 stays "Alta" with
  // a null one. The date goes through adaptar because the company may be on either engine.
  for (int i = 1; i <= clientes; ++i)
    s.ejecutar({1, i, baja.isValid() && i % 20 == 0 ? u("Baja") : u("Alta"), baja.isValid() && i % 20 == 0 ? c.adaptar(baja) : QVariant(),
                u("CLIENTE %1").arg(i), u("%1-Z").arg(10000000 + i), i % 7});
  tr.confirmar();
}

// Times the reference insert first and then the login run, on the same connection, so both meet
// the same engine and settings. Returns 1 if the server is missing or the run did not complete.
int logins(bool mariadb, int clientes) {
  banco::DialogosBanco d("logins");
  Contexto ctx(d);
  QTemporaryDir dir;
  const QString socket = qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET");
  const QString base = u("bench_cuentas_empresa");
  if (mariadb) {
    if (!banco::hayServidor("scripts/bench-cuentas")) return 1;
    banco::baseNueva(socket, base);
    ctx.ConexionEmpresa = std::make_unique<Conexion>(banco::servidor(socket, base));
  } else {
    ParametrosConexion p;
    p.baseDatos = dir.filePath(u("empresa.sqlite"));
    // The temporary directory starts empty, so the connection has to create the file.
    p.crearSiFalta = true;
    ctx.ConexionEmpresa = std::make_unique<Conexion>(p);
  }
  ctx.ConexionEmpresa->abrir();
  ctx.CodigoEmpresaActual = u("1  ");
  ctx.CodigoUsuarioActual = 1;
  Conexion& c = ctx.empresa();
  empresaBase(c, clientes, {});
  // The reference: the same number of rows through one prepared insert in one transaction.
  DefTabla copia = tablas::defClientesPassword();
  copia.nombre = u("ClientesPasswordCopia");
  demo::crearTablas(c, {copia});
  QElapsedTimer t;
  t.start();
  {
    // The block puts the commit inside the reference's time.
    Transaccion tr(c);
    Sentencia s(c, u("INSERT INTO ClientesPasswordCopia (Empresa, Cliente, Usuario, Password) VALUES (?,?,?,?)"));
    // Login and password cost almost nothing to produce here, so the reference measures the
    // inserting alone.
    for (int i = 1; i <= clientes; ++i) s.ejecutar({1, i, QString::number(i), u("ABCDEFGH")});
    tr.confirmar();
  }
  const double referencia = t.elapsed() / 1000.0;
  // Started after the reference so that the figure belongs to the login run.
  const banco::PicoDesde pico;
  ProgresoNulo progreso;
  t.restart();
  const ResultadoContrasenas r = GenerarContrasenasClientes(ctx, false, progreso);
  const double segundos = t.elapsed() / 1000.0;
  // elapsed() counts whole milliseconds and may give 0, so the divisor is held at 1 ms or more. A
  // reference of 0.5 s for 100,000 rows gives a limit of 200,000 per second.
  banco::filaTabla(u("Contraseñas de clientes, empresa %1").arg(mariadb ? u("MariaDB") : u("SQLite")), r.creadas, segundos,
                   u("una inserción preparada en una transacción"), clientes / std::max(referencia, 1e-3), pico.MiB());
  // The ratio here is rate over reference rate, so below 1 means slower than the plain insert:
  // 100,000 logins in 2 s against 0.5 s give 0.25. The removal prints its ratio the other way
  // round, time over time.
  std::printf("logins %s %d clientes: %s, %d creados en %.2f s (%.0f/s); referencia %.2f s (%.0f/s); razón %.2f; pico %ld MiB\n",
              mariadb ? "MariaDB" : "SQLite", clientes, r.completo ? "completo" : qPrintable(r.error), r.creadas, segundos,
              r.creadas / std::max(segundos, 1e-3), referencia, clientes / std::max(referencia, 1e-3),
              (r.creadas / std::max(segundos, 1e-3)) / (clientes / std::max(referencia, 1e-3)), banco::picoMiB());
  // The connection closes before the database is dropped, and before `dir`, destroyed ahead of
  // `ctx`, removes the SQLite file.
  ctx.ConexionEmpresa.reset();
  if (mariadb) banco::borrarBase(socket, base);
  return r.completo ? 0 : 1;
}

// The company is on SQLite and the web on MariaDB. The reference count has to run before the
// removal, while the rows are still there to count.
int baja(int clientes) {
  if (!banco::hayServidor("scripts/bench-cuentas")) return 1;
  const QString socket = qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET");
  const QString base = u("bench_cuentas_web");
  banco::baseNueva(socket, base);
  banco::DialogosBanco d("baja");
  Contexto ctx(d);
  QTemporaryDir dir;
  ParametrosConexion pe;
  pe.baseDatos = dir.filePath(u("empresa.sqlite"));
  pe.crearSiFalta = true;
  ctx.ConexionEmpresa = std::make_unique<Conexion>(pe);
  ctx.ConexionEmpresa->abrir();
  ctx.ConexionWeb = std::make_unique<Conexion>(banco::servidor(socket, base));
  ctx.ConexionWeb->abrir();
  ctx.CodigoEmpresaActual = u("1  ");
  // The withdrawals are dated five days after this, so they fall inside the period that starts
  // here.
  const QDate desde(2024, 1, 1);
  empresaBase(ctx.empresa(), clientes, desde.addDays(5));  // one in twenty withdrawn: 5,000 of 100,000
  Conexion& w = ctx.web();
  using namespace col;
  // Each web table is reduced to its customer column and one text column, and gets one row per
  // customer.
  for (const TablaAnulacion& t : TablasAnulacion()) {
    demo::crearTablas(w, {{t.tabla, {entero(t.columna), texto(u("Dato"), 20)}, {}}});
    // Both the count and the removal search by customer; without the index each search would read
    // the whole table.
    w.ejecutar(u("CREATE INDEX ix_cliente ON %1 (%2)").arg(w.citar(t.tabla), w.citar(t.columna)));
    Transaccion tr(w);
    Sentencia s(w, u("INSERT INTO %1 (%2, Dato) VALUES (?, 'x')").arg(w.citar(t.tabla), w.citar(t.columna)));
    for (int i = 1; i <= clientes; ++i) s.ejecutar({i, });
    tr.confirmar();
  }
  QList<qint64> codigos;
  // Must pick the same customers that empresaBase withdrew, every twentieth. Fewer than 20
  // customers give an empty list.
  for (int i = 20; i <= clientes; i += 20) codigos << i;
  // The reference: one count per table over the same codes.
  QElapsedTimer t;
  t.start();
  qint64 filas = 0;
  // Codes go in groups of 500 to bound the length of the IN list: 5,000 codes take ten queries per
  // table, and a last group may be shorter.
  for (const TablaAnulacion& x : TablasAnulacion())
    for (qsizetype k = 0; k < codigos.size(); k += 500) {
      // Marks and values grow together, one of each per code, so the placeholders match what is
      // bound.
      QStringList m;
      QVariantList v;
      for (qint64 c : codigos.mid(k, 500)) {
        m << u("?");
        v << c;
      }
      filas += w.valor(u("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)").arg(w.citar(x.tabla), w.citar(x.columna), m.join(u(","))), v).toLongLong();
    }
  const double referencia = t.elapsed() / 1000.0;
  const banco::PicoDesde pico;
  t.restart();
  const ResultadoAnulacion r = AnularUsuariosBaja(ctx, codigos, desde);
  const double segundos = t.elapsed() / 1000.0;
  // `filas` is what the reference counted before the removal, not a figure the removal returned.
  banco::filaTabla(u("Baja de usuarios web (doce tablas)"), filas, segundos, u("un recuento por tabla"),
                   filas / std::max(referencia, 1e-3), pico.MiB());
  std::printf("baja %lld de %d clientes (%lld filas): %s en %.2f s; referencia (recuento) %.2f s; razón %.2f\n",
              qint64(r.anulados.size()), clientes, filas, r.completo ? "completa" : qPrintable(r.error), segundos, referencia,
              segundos / std::max(referencia, 1e-3));
  ctx.ConexionWeb.reset();
  banco::borrarBase(socket, base);
  return r.completo ? 0 : 1;
}
}  // namespace

// The customer count is the second argument after "baja" but the third after "logins", where the
// engine comes between. Any first word other than "baja" runs the logins, and any engine other
// than "mariadb" means SQLite.
int bancoCuentas(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString que = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u("logins");
  if (que == u("baja")) return baja(argc > 2 ? std::atoi(argv[2]) : 100000);
  const bool mariadb = argc > 2 && QString::fromLocal8Bit(argv[2]) == u("mariadb");
  return logins(mariadb, argc > 3 ? std::atoi(argv[3]) : 100000);
}
