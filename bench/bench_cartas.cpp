// The password list and letters over many customers (company on SQLite): Visualizar with no stored
// login against a forward-only read of the list's join, the save against a one-transaction insert of
// the same logins (in CONSOLAWEB_RONDAS rounds, each the save and then its limit), and the unfiltered
// password letters (rows and merged ODT) against writing the same rows as CSV; peak memory of each.
// Usage: consolaweb-bench cartas [clientes=100000].
#include "accounts/cartas_web.h"
#include "accounts/usuarios_pas_cli.h"
#include "common/cartas/combinacion.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/ui/progreso.h"
#include "demo/tablas.h"
#include "fixturas_cuentas.h"
#include "grabar_contrasenas_ronda.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

// Codes run from 1 to `clientes` without gaps, which leaves `clientes + 1` free for the extra
// login that bancoCartas adds. All rows go through one prepared statement and one commit, so
// SQLite does not commit row by row.
void generar(Conexion& c, int clientes) {
  Transaccion t(c);
  // The mail column goes through citar because its name has a hyphen, which unquoted SQL would
  // read as a minus sign.
  Sentencia s(c, QStringLiteral("INSERT INTO %1 (Empresa, CodAbonado, NombreAbonado, Nif, Ciudad, Domicilio, NumDomicilio, "
                                "Extnumerodomici1, DistriPostal, Condabo, %2) VALUES (?,?,?,?,?,?,?,?,?,?,?)")
                     .arg(c.citar(nombres::Abonados), c.citar(QStringLiteral("E-mail"))));
  // Values vary by remainder so that rows differ but stay reproducible: customer 12 gets Ciudad
  // and Domicilio 1, NumDomicilio 12, "3º" and Nif 10000012Z.
  for (int i = 1; i <= clientes; ++i)
    s.ejecutar({1, i, QStringLiteral("CLIENTE NÚMERO %1").arg(i), QStringLiteral("%1Z").arg(10000000 + i), 1 + i % 2,
                1 + i % 2, i % 50, QStringLiteral("%1º").arg(i % 9), QStringLiteral("41001"), QStringLiteral("Alta"),
                QStringLiteral("cliente%1@correo.example").arg(i)});
  t.confirmar();
}

// Multiplying by 1000.0 first keeps the division in floating point: 100,000 rows in 250 ms give
// 400,000 per second. A time of 0 ms gives 0 instead of a division by zero.
double porSegundo(qint64 filas, qint64 ms) { return ms > 0 ? filas * 1000.0 / ms : 0; }

}  // namespace

// The three parts share one company and run in order, each working on the state the one before
// left. A failed save does not stop the run; it only turns the final return value into 1.
int bancoCartas(int argc, char** argv) {
  QApplication app(argc, argv);
  // Text that is not a number converts to 0, and then generar inserts no customers.
  const int clientes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  fixturas::Cuentas f;
  Conexion& c = f.ctx.empresa();
  std::printf("== Contraseñas y cartas: %d clientes (SQLite) ==\n", clientes);
  generar(c, clientes);
  // One login of another customer so the list has its table; every listed customer gets a new one.
  demo::insertar(c, nombres::ClientesPassword, {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"),
                                                 QStringLiteral("Password")},
                 {1, clientes + 1, QStringLiteral("u"), QStringLiteral("ZZZZZZZZ")});
  // The list, every save round and the letters use this same cut-off date, so they select over the
  // same customers.
  const QDate limite = FechaCorteActivos(QDate::currentDate());
  QElapsedTimer t;

  // 1. The list against a forward-only read of its join.
  t.start();
  {
    // The left joins keep customers with no matching street, city or login. A street needs
    // company, city and code to match, since its code alone does not identify it here. No
    // generated customer has a login yet, so the `cp` columns come back null for them.
    Consulta q = c.consulta(
        QStringLiteral("SELECT a.CodAbonado, a.NombreAbonado, d.NombreCalle, a.NumDomicilio, a.Extnumerodomici1, "
                       "a.AmpExtension1, ci.%1, a.%2, cp.Usuario, cp.%3 FROM %4 a "
                       "LEFT JOIN %5 d ON a.Domicilio=d.Codigo AND a.Ciudad=d.Ciudad AND a.Empresa=d.Empresa "
                       "LEFT JOIN %6 ci ON a.Empresa=ci.Empresa AND a.Ciudad=ci.Codigo "
                       "LEFT JOIN %7 cp ON cp.Empresa=a.Empresa AND cp.Cliente=a.CodAbonado WHERE a.Empresa=? "
                       "ORDER BY a.CodAbonado")
            .arg(c.citar(QStringLiteral("texto-ciudad")), c.citar(QStringLiteral("e-mail")), c.citar(QStringLiteral("Password")),
                 c.citar(nombres::Abonados), c.citar(nombres::Domicilios), c.citar(nombres::Ciudades),
                 c.citar(nombres::ClientesPassword)),
        {1});
    qint64 n = 0;
    // Every column of every row is fetched, so the time covers handing over the values and not
    // just stepping through the rows.
    while (q.siguiente())
      for (int i = 0; i < q.columnas(); ++i) n += q.valor(i).isNull() ? 0 : 1;
  }
  const qint64 lectura = t.elapsed();
  // VmRSS is the memory resident at this moment, printed beside the peak so that the growth can be
  // told from what the process already held.
  const long antes = banco::memoriaMiB("VmRSS:");
  // Created before the timer restarts, so that setting it up does not count in Visualizar's time.
  const banco::PicoDesde picoVisualizar;
  t.restart();
  const int filas = VisualizarUsuarios(f.ctx, {}, limite);
  const qint64 visualizar = t.elapsed();
  // Both rates divide the same `filas`, so comparing them compares the two times: 100,000 rows
  // read in 400 ms set a limit of 250,000 per second.
  banco::filaTabla(QStringLiteral("Contraseñas de clientes: Visualizar"), filas, visualizar / 1000.0,
                   QStringLiteral("lectura hacia delante de su consulta"), porSegundo(filas, lectura), picoVisualizar.MiB());
  std::printf("Visualizar: %d filas en %lld ms (%.0f filas/s); lectura de la consulta: %lld ms; %.2f veces; pico %ld MiB (antes %ld)\n",
              filas, visualizar, porSegundo(filas, visualizar), lectura, lectura > 0 ? double(visualizar) / lectura : 0,
              banco::picoMiB(), antes);

  // 2. The save against one transaction inserting the same logins into an empty copy, in rounds. The
  // save stores every listed login, so each round first takes the logins back to the other customer's
  // and lists again: every round saves each customer's login as a new one, as the first did.
  DefTabla copia = tablas::defClientesPassword();
  // Only the name changes, so the reference inserts into a table with the same definition as the
  // one the save writes.
  copia.nombre = QStringLiteral("ClientesPasswordCarga");
  demo::crearTablas(c, {copia});
  int fallos = 0;
  banco::filaTablaEnRondas(
      QStringLiteral("Contraseñas de clientes: Grabar"), QStringLiteral("una inserción preparada en una transacción"), [&](int) {
        // `<>` spares the login of customer `clientes + 1`, so the table goes back to the single
        // row it had before the first round.
        c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa=1 AND Cliente<>?").arg(c.citar(nombres::ClientesPassword)),
                   {clientes + 1});
        const int listadas = VisualizarUsuarios(f.ctx, {}, limite);
        // The previous round's copies must go, or this one would insert the same customers a
        // second time.
        c.ejecutar(QStringLiteral("DELETE FROM %1").arg(c.citar(copia.nombre)));
        bool bien = true;
        // The save runs before its limit because the limit reads back the logins this round
        // listed. `bien` comes back false when the save failed; the round is still reported.
        banco::Ronda r = banco::grabarContrasenasEnRonda(f.ctx, listadas, bien);
        if (!bien) ++fallos;
        QElapsedTimer reloj;
        reloj.start();
        qint64 insertadas = 0;
        {
          // The commit falls inside the timed stretch, and the block ends the query and the
          // statement before the clock is read.
          Transaccion tr(c);
          Sentencia ins(c, QStringLiteral("INSERT INTO %1 (Empresa, Cliente, Usuario, %2) VALUES (?,?,?,?)")
                               .arg(c.citar(copia.nombre), c.citar(QStringLiteral("Password"))));
          // The listing table supplies the rows, its Codigo becoming Cliente in the copy. Reading
          // them is part of the limit's time.
          Consulta q = c.consulta(QStringLiteral("SELECT Codigo, Usuario, %1 FROM %2")
                                      .arg(c.citar(QStringLiteral("Password")), c.citar(tablaUsuarios(f.ctx))));
          while (q.siguiente()) {
            ins.ejecutar({1, q.valor(0), q.valor(1), q.valor(2)});
            ++insertadas;
          }
          tr.confirmar();
        }
        // Nanoseconds keep small runs measurable, where whole milliseconds could round to 0.
        const double carga = reloj.nsecsElapsed() / 1e9;
        r.tasaLimite = carga > 0 ? insertadas / carga : 0;
        std::printf("Grabar: %d filas en %.3f s (%.0f filas/s); inserción en una transacción: %lld filas en %.3f s; "
                    "pico %ld MiB\n",
                    int(r.filas), r.segundos, r.segundos > 0 ? r.filas / r.segundos : 0, qlonglong(insertadas), carga,
                    banco::picoMiB());
        return r;
      });

  // 3. Unfiltered password letters against writing the rows as CSV.
  const QString plantilla = f.dir.filePath(QStringLiteral("WebUsuarios.odt"));
  cartas::crearPlantilla(plantilla, nombres::CartasWeb,
                         {QStringLiteral("«NombreEnvio»"), QStringLiteral("«DireccionEnvio»"),
                          QStringLiteral("«CodigoPostalEnvio» «PoblacionEnvio»"), QStringLiteral("Usuario: «Usuario»"),
                          QStringLiteral("Contraseña: «Password»")});
  // This peak spans both filling the letters table and merging, while the table row's time covers
  // the merge alone.
  const banco::PicoDesde picoCartasDesde;
  t.restart();
  // Only the cut-off date is set; the other fields keep their defaults, which makes this the
  // unfiltered selection.
  SeleccionCartas s;
  s.fechaLimite = limite;
  const int cartasFilas = RellenarCartasWeb(f.ctx, VarianteCartas::Contrasenas, QStringLiteral("Sevilla, hoy"), s);
  const qint64 rellenar = t.elapsed();
  t.restart();
  {
    // The merge takes its rows straight from this open query, so the time includes running it.
    Consulta q = c.consulta(consultaCombinacion(c, tablaCartasUsuario(f.ctx)));
    cartas::combinar(plantilla, f.dir.filePath(QStringLiteral("cartas.odt")), q);
  }
  const qint64 combinar = t.elapsed();
  // Both peaks are read before the CSV is written, so that the reference adds nothing to them.
  const long picoCartas = banco::picoMiB();
  const double picoCartasMiB = picoCartasDesde.MiB();
  t.restart();
  {
    QFile csv(f.dir.filePath(QStringLiteral("cartas.csv")));
    csv.open(QIODevice::WriteOnly);
    QTextStream out(&csv);
    // The same query runs again, so the CSV holds the same rows as the letters. Values are joined
    // without quoting: the file only measures the cost of reading and writing them.
    Consulta q = c.consulta(consultaCombinacion(c, tablaCartasUsuario(f.ctx)));
    while (q.siguiente()) {
      QStringList v;
      for (int i = 0; i < q.columnas(); ++i) v << q.valor(i).toString();
      out << v.join(QLatin1Char(';')) << '\n';
    }
  }
  // Read after the block closes, when the stream has been flushed and the file closed; `out` is
  // declared after the file and so is destroyed first.
  const qint64 csv = t.elapsed();
  banco::filaTabla(QStringLiteral("Cartas de contraseñas: combinación en ODT"), cartasFilas, combinar / 1000.0,
                   QStringLiteral("las mismas filas escritas como CSV"), porSegundo(cartasFilas, csv), picoCartasMiB);
  std::printf("Cartas: %d filas preparadas en %lld ms, combinadas en %lld ms (%.0f cartas/s); CSV de las filas: %lld ms; "
              "%.2f veces; documento %lld KiB; pico %ld MiB\n",
              cartasFilas, rellenar, combinar, porSegundo(cartasFilas, combinar), csv, csv > 0 ? double(combinar) / csv : 0,
              QFile(f.dir.filePath(QStringLiteral("cartas.odt"))).size() / 1024, picoCartas);
  // Only failed save rounds count here; slow figures do not change the result.
  return fallos ? 1 : 0;
}
