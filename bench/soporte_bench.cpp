/*
 * Gives the benchmarks their shared measuring tools: memory and CPU readings taken from Linux, a
 * stopwatch run over a record window, and a bulk load through the mariadb client that serves as a
 * speed limit. A benchmark usually picks engines and sizes first, then times its path in rounds;
 * each round yields a Ronda, and the median one ends as an @tabla line on stdout. Readings are
 * differences against a start value, so PicoDesde and CpuDesde must be constructed just before the
 * work they measure. The kernel's peak counter is one per process: a second reiniciarPico starts
 * it over for whoever was already measuring. The bulk load depends on the server's folder being
 * reachable from this process, since the dump files pass through it.
 */
#include "soporte_bench.h"

#include "bd_prueba.h"

#include "common/varios.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace banco {

// Prints only the first text; the second one and the icon are dropped, which keeps each message to
// one indented line.
void DialogosBanco::mensaje(const QString& t, const QString&, Icono) {
  std::printf("  %s %s\n", etiqueta_, qPrintable(t));
}

// ctx is built from dialogos, so dialogos has to stay declared before it in the struct.
// Destruction runs the other way, which leaves the temporary folder to be removed after the
// context that uses its file.
EmpresaSQLite::EmpresaSQLite(const char* etiqueta) : dialogos(etiqueta), ctx(dialogos) {
  ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
  ctx.CodigoEmpresaActual = QStringLiteral("1  ");
}

// A variable that is set but empty counts as missing. Nothing is connected here, so true says only
// that a socket was named.
bool hayServidor(const char* script) {
  if (!qEnvironmentVariableIsEmpty("CONSOLAWEB_MYSQL_SOCKET")) return true;
  std::fprintf(stderr, "Falta CONSOLAWEB_MYSQL_SOCKET (use %s)\n", script);
  return false;
}

// Returns nothing in two cases: the words do not make a valid request, or MariaDB is wanted and
// hayServidor says no. Each case has already printed its own message on stderr.
std::optional<MotoresYTamanos> motoresYTamanos(const QStringList& argumentos, const QString& webPorDefecto,
                                               int tamanoPorDefecto, const char* uso, const char* script) {
  QString web = webPorDefecto;
  MotoresYTamanos r;
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    // The bounds check keeps at(++i) inside the list. A final --web without a value therefore
    // falls through to the number parsing, fails there and ends in the usage line.
    if (argumentos.at(i) == QLatin1String("--web") && i + 1 < argumentos.size()) {
      web = argumentos.at(++i);
      continue;
    }
    bool ok = false;
    const int n = argumentos.at(i).toInt(&ok);
    if (!ok || n <= 0) web.clear();
    r.tamanos.push_back(n);
  }
  if (web != QLatin1String("sqlite") && web != QLatin1String("mariadb") && web != QLatin1String("ambas")) {
    std::fprintf(stderr, "uso: %s\n", uso);
    return std::nullopt;
  }
  if (r.tamanos.empty()) r.tamanos = {tamanoPorDefecto};
  // Two exclusions rather than two matches, so that "ambas" passes both and yields SQLite first,
  // then MariaDB.
  if (web != QLatin1String("mariadb")) r.motores.push_back(Motor::SQLite);
  if (web != QLatin1String("sqlite")) r.motores.push_back(Motor::MySQL);
  if (web != QLatin1String("sqlite") && !hayServidor(script)) return std::nullopt;
  return r;
}

// The key must carry its colon, because the value is whatever follows it: "VmRSS:   20480 kB" is
// cut to "20480 kB" and its first word gives 20480.
long memoriaKB(const char* clave) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(clave)) return l.mid(int(qstrlen(clave))).trimmed().split(' ').first().toLong();
  return -1;
}

long memoriaMiB(const char* clave) {
  const long kb = memoriaKB(clave);
  return kb < 0 ? -1 : kb / 1024;
}

// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size. The write is
// buffered and reaches the kernel when f closes on return. If the file cannot be opened, the old
// peak simply stays.
void reiniciarPico() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Times two reads of the same row: first by list order, then by the key values the first read
// brought back. The company needs at least one row, since only then does valores hold a value for
// each placeholder of the second query.
LimiteFicha limiteFicha(Conexion& c, const QString& tabla, int empresa, const QStringList& orden, const QStringList& clave) {
  QStringList columnasOrden, condiciones{QStringLiteral("Empresa = ?")};
  for (const QString& o : orden) columnasOrden << c.citar(o);
  for (const QString& k : clave) condiciones << c.citar(k) + QStringLiteral(" = ?");
  LimiteFicha l;
  QElapsedTimer t;
  t.start();
  // The company goes first and the key values follow in the order of clave, matching the order in
  // which condiciones was filled.
  QVariantList valores{empresa};
  {
    Consulta q = c.consulta(c.dialecto().seleccionarPrimeras(1, QStringLiteral("* FROM %1 WHERE Empresa = ? ORDER BY %2")
                                                                    .arg(c.citar(tabla), columnasOrden.join(QLatin1Char(',')))),
                            {empresa});
    if (q.siguiente()) {
      // Every column is fetched, so that the time includes handing over the whole row and not just
      // finding it.
      for (int i = 0; i < q.columnas(); ++i) q.valor(i);
      for (const QString& k : clave) valores << q.valor(k);
    }
  }
  // Read after the block, so the query's destruction counts too; restart also sets the clock to
  // zero for the keyed read.
  l.ordenada = t.restart();
  {
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(c.citar(tabla), condiciones.join(QStringLiteral(" AND "))),
                            valores);
    if (q.siguiente())
      for (int i = 0; i < q.columnas(); ++i) q.valor(i);
  }
  l.porClave = t.elapsed();
  std::printf("lectura ordenada de una fila: %lld ms; lectura por clave: %lld ms\n", l.ordenada, l.porClave);
  return l;
}

// The steps depend on their order: baseline first, then company 1, then the moves and saves on one
// and the same window. The peak runs from the reset to the last save, so it covers all of them
// together.
void medirFicha(Contexto& ctx, const DialogosGuion& dialogos, const FichaMedida& ficha, const LimiteFicha& limite) {
  // An empty window (company 2 has no rows) is the memory baseline.
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(2);
  // The returned window is a temporary, destroyed at the end of this statement. Opening it once
  // also means that what a first opening loads for good is already in the baseline.
  ficha.abrir();
  const long antesKB = memoriaKB("VmRSS:");
  reiniciarPico();
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);

  QElapsedTimer t;
  t.start();
  const std::unique_ptr<VentanaFicha> f = ficha.abrir();
  const qint64 primero = t.elapsed();
  // Looks the box up anew at each call, so it shows the record current at that moment. cajaCliente
  // must be the object name of a QLineEdit inside the window, since the result is used unchecked.
  const auto cliente = [&] { return f->findChild<QLineEdit*>(ficha.cajaCliente)->text(); };
  std::printf("primer registro en pantalla: %lld ms (cliente %s; una fila ordenada: %lld ms)\n", primero,
              qPrintable(cliente()), limite.ordenada);
  t.restart();
  f->Ultimo();
  const qint64 ultimo = t.elapsed();
  std::printf("último registro: %lld ms (cliente %s; una fila ordenada: %lld ms)\n", ultimo, qPrintable(cliente()),
              limite.ordenada);
  // Altas and the typing happen before the clock restarts; only Grabar, with whatever requery it
  // does, is timed.
  const auto grabar = [&](const char* numero, const char* donde) {
    f->Altas();
    ficha.teclearNueva(*f, numero);
    t.restart();
    f->Grabar();
    const qint64 ms = t.elapsed();
    std::printf("grabar %s, releer y volver al registro: %lld ms (cliente %s, posición %d de %d; una fila ordenada: %lld ms)\n",
                donde, ms, qPrintable(cliente()), f->controlador().posicion(), f->controlador().cuenta(), limite.ordenada);
    return ms;
  };
  const qint64 enMedio = grabar("34000", "en medio");
  // The rows around it are not read yet: each move reads a page.
  t.restart();
  f->Anterior();
  f->Siguiente();
  std::printf("registro anterior y vuelta al grabado: %lld ms\n", t.elapsed());
  const qint64 alFinal = grabar("500000", "al final");
  const double pico = double(memoriaKB("VmHWM:") - antesKB) / 1024;
  // One row a time, set against the one-row ordered read of the same run.
  const double tasaLimite = 1000.0 / double(std::max<qint64>(limite.ordenada, 1));
  const QString limiteTexto = QStringLiteral("lectura ordenada de una fila");
  filaTabla(ficha.camino + QStringLiteral(": primer registro"), 1, primero / 1000.0, limiteTexto, tasaLimite, pico);
  // The slower of the two saves goes in the table, so a quick one cannot hide a slow one.
  filaTabla(ficha.camino + QStringLiteral(": grabar y volver al registro"), 1, std::max(enMedio, alFinal) / 1000.0, limiteTexto,
            tasaLimite, pico);
  std::printf("memoria: pico %.1f MiB por encima de la ventana vacía (%ld MiB)\n", pico, antesKB / 1024);
  const auto si = [](bool b) { return b ? "sí" : "NO"; };
  // The keyed read widens the allowance for the last record and the saves: with porClave at 12 ms
  // they may take 312 ms, while the first record stays at 300.
  std::printf("objetivo (300 ms; 300 ms más una lectura por clave; 25 MiB): primero %s, último %s, grabar %s, memoria %s\n",
              si(primero <= 300), si(ultimo <= 300 + limite.porClave),
              si(enMedio <= 300 + limite.porClave && alFinal <= 300 + limite.porClave), si(pico <= 25));
  if (!dialogos.mensajes().isEmpty()) std::printf("mensajes: %s\n", qPrintable(dialogos.mensajes().join(QStringLiteral(" | "))));
}

// The initializer reads the resident size before the body resets the peak, so the new peak starts
// from about the same level as inicioKB_.
PicoDesde::PicoDesde() : inicioKB_(memoriaKB("VmRSS:")) { reiniciarPico(); }

// Clamped at zero, which also covers a peak that could not be read and came back as -1.
double PicoDesde::MiB() const { return std::max(0L, picoKB() - inicioKB_) / 1024.0; }

void filaTabla(const QString& camino, qint64 filas, double segundos, const QString& limite, double tasaLimite,
               double picoMiB, const QString& rango) {
  // Fields apart by tabs, none of which a path holds; scripts/bench-todo reads the lines that begin so.
  const auto campo = [](QString t) { return t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
  // For example, 5000 rows in 2 s make 2500 rows/s, and against a limit of 10000 the ratio printed
  // is 0.25. Zero seconds or no limit give 0 instead of a division by zero.
  const double tasa = segundos > 0 ? filas / segundos : 0;
  std::printf("@tabla\t%s\t%lld\t%.2f\t%.0f\t%s\t%.0f\t%.2f\t%.1f\t%s\n", campo(camino).toUtf8().constData(), qlonglong(filas),
              segundos, tasa, campo(limite).toUtf8().constData(), tasaLimite, tasaLimite > 0 ? tasa / tasaLimite : 0.0, picoMiB,
              campo(rango).toUtf8().constData());
  // stdout is fully buffered when it goes to a pipe; flushing lets a reader see the row at once,
  // and keeps it if the program dies later.
  std::fflush(stdout);
}

// Unset, not a number, zero or negative all give 1, so filaTablaEnRondas has at least one round to
// take its median from.
int rondas() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("CONSOLAWEB_RONDAS", &ok);
  return ok && n > 0 ? n : 1;
}

Ronda filaTablaEnRondas(const QString& camino, const QString& limite, const std::function<Ronda(int)>& ronda) {
  const int n = rondas();
  std::vector<Ronda> hechas;
  double pico = 0;
  for (int i = 0; i < n; ++i) {
    const Ronda r = ronda(i);
    std::printf("ronda %d de %d: %lld filas en %.2f s, límite %.0f filas/s, proporción %.2f, pico %.1f MiB\n", i + 1, n,
                qlonglong(r.filas), r.segundos, r.tasaLimite, r.proporcion(), r.picoMiB);
    std::fflush(stdout);
    pico = std::max(pico, r.picoMiB);
    hechas.push_back(r);
  }
  // Sorted by ratio, not by time. The middle index is n/2: the second of 3 rounds, and with 4 the
  // third, the higher of the two middle ones. Front and back then give the spread.
  std::sort(hechas.begin(), hechas.end(), [](const Ronda& a, const Ronda& b) { return a.proporcion() < b.proporcion(); });
  const Ronda& mediana = hechas[hechas.size() / 2];
  QString rango;
  if (n > 1) {
    rango = QStringLiteral("%1–%2").arg(hechas.front().proporcion(), 0, 'f', 2).arg(hechas.back().proporcion(), 0, 'f', 2);
    std::printf("proporción en %d rondas: %s, mediana %.2f\n", n, qPrintable(rango), mediana.proporcion());
  }
  // Rows, seconds and limit all come from the median round, so they agree with each other; the
  // peak may belong to a different round.
  filaTabla(camino, mediana.filas, mediana.segundos, limite, mediana.tasaLimite, pico, rango);
  return mediana;
}

namespace {
// Adds user and system time. quien selects the whole process or the calling thread; a failed call
// counts as 0.
double segundosRusage(int quien) {
  rusage u{};
  if (getrusage(quien, &u) != 0) return 0;
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// utime + stime of a process, from /proc/<pid>/stat.
double segundosProceso(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray t = f.readAll();
  // Fields after the command's closing parenthesis: state is the 3rd field, utime the 14th.
  const QList<QByteArray> campos = t.mid(t.lastIndexOf(')') + 2).split(' ');
  // The split starts at the 3rd field, so field n sits at index n - 3: utime (14) at 11 and stime
  // (15) at 12, which needs 13 fields. Both are in clock ticks, hence the division by _SC_CLK_TCK.
  if (campos.size() < 13) return 0;
  return double(campos.at(11).toLongLong() + campos.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Returns 0 without a socket or a readable mysqld.pid beside it. segundosProceso turns that 0 into
// 0 seconds, so benchmarks on SQLite alone still work and show the server as idle.
qint64 pidServidor() {
  const QString socket = qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET");
  if (socket.isEmpty()) return 0;
  QFile f(QFileInfo(socket).absolutePath() + QStringLiteral("/mysqld.pid"));
  return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}
}  // namespace

CpuDesde::CpuDesde() : inicio_(ahora()) {}

CpuDesde::Segundos CpuDesde::ahora() {
  return {segundosRusage(RUSAGE_SELF), segundosRusage(RUSAGE_THREAD), segundosProceso(pidServidor())};
}

// The thread figure is that of whichever thread calls, so this has to run on the thread that
// constructed the object; otherwise it subtracts one thread's time from another's.
CpuDesde::Segundos CpuDesde::segundos() const {
  const Segundos a = ahora();
  return {a.proceso - inicio_.proceso, a.hilo - inicio_.hilo, a.servidor - inicio_.servidor};
}

void CpuDesde::imprimir(const char* etiqueta) const {
  const Segundos s = segundos();
  std::printf("%s CPU: proceso %.2f s, este hilo %.2f s, servidor %.2f s\n", etiqueta, s.proceso, s.hilo, s.servidor);
}

// With an empty base no database is named, which is how baseNueva and borrarBase connect: theirs
// may not exist yet.
ParametrosConexion servidor(const QString& socket, const QString& base) {
  ParametrosConexion p;
  p.motor = Motor::MySQL;
  p.servidor = QStringLiteral("localhost");
  p.socket = socket;
  p.usuario = QStringLiteral("consolaweb");
  p.clave = QStringLiteral("consolaweb");
  p.baseDatos = base;
  return p;
}

// The name is pasted between backticks, so it must not contain one. Whatever the database held is
// lost.
void baseNueva(const QString& socket, const QString& base) {
  Conexion s(servidor(socket));
  s.abrir();
  s.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
  s.ejecutar(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET latin1").arg(base));
}

void borrarBase(const QString& socket, const QString& base) {
  Conexion s(servidor(socket));
  s.abrir();
  s.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
}

// Lowers the dirty page limits to zero so the server flushes everything, polls until purge and
// flush are done, then puts the settings back. They are global, so they affect every session
// meanwhile, and the account needs the right to change them.
void enCalma(const QString& socket) {
  Conexion s(servidor(socket));
  s.abrir();
  // The three values are read before any is changed, since they are what gets restored at the end.
  const QVariant maximo = s.valor(QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct"));
  const QVariant bajo = s.valor(QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct_lwm"));
  const QVariant capacidad = s.valor(QStringLiteral("SELECT @@GLOBAL.innodb_io_capacity"));
  // The server's default of 200 writes a second would take half a minute here.
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_io_capacity = 20000"));
  // The low-water mark may not exceed the maximum, so it goes down first here and comes back
  // second below.
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct_lwm = 0"));
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
  QElapsedTimer reloj;
  reloj.start();
  // The purge of what the step before deleted runs on the server's own threads and dirties pages
  // again: until it has ended, a load beside it ran up to a third slower.
  const auto pendiente = [&s] {
    return s.valor(QStringLiteral("SELECT COUNT FROM information_schema.INNODB_METRICS "
                                  "WHERE NAME = 'trx_rseg_history_len'")).toLongLong();
  };
  const auto sucias = [&s] {
    return s.valor(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                  "WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'")).toLongLong();
  };
  // Taken only for the closing message; the loop asks again on each turn.
  const qint64 purgaAlEmpezar = pendiente();
  while (reloj.elapsed() < 60000 && (pendiente() > 0 || sucias() > 0)) QThread::msleep(100);
  // The maximum comes back before the low-water mark: in the other order the server would cut the
  // mark down to a maximum still at zero.
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = ?"), {maximo});
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct_lwm = ?"), {bajo});
  s.ejecutar(QStringLiteral("SET GLOBAL innodb_io_capacity = ?"), {capacidad});
  std::printf("servidor en calma tras %.1f s (purga pendiente al empezar: %lld transacciones)\n", reloj.elapsed() / 1000.0,
              qlonglong(purgaAlEmpezar));
}

// INTO OUTFILE refuses to overwrite, hence the removal first. The server writes the file but this
// process removes it, so both must see the same path, and the account needs the FILE privilege.
void volcar(Conexion& c, const QString& desde, const QString& fichero) {
  QFile::remove(fichero);
  c.ejecutar(QStringLiteral("SELECT * INTO OUTFILE '%1' FROM %2").arg(fichero, desde));
}

// Runs everything as one client session, bracketed by a start time and a final SELECT of the
// microseconds elapsed. On failure the result carries the client's stderr and the wall time of the
// whole process.
EjecucionCliente clienteMariaDB(const ParametrosConexion& p, const QString& sentencias) {
  QProcess cliente;
  QElapsedTimer reloj;
  reloj.start();
  // The session times its own statements: the client's start and its connection are not the load's.
  cliente.start(QStringLiteral("mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--local-infile=1"), QStringLiteral("--socket=") + p.socket,
                 QStringLiteral("-u"), p.usuario, QStringLiteral("-p") + p.clave, QStringLiteral("-N"), QStringLiteral("-B"),
                 p.baseDatos, QStringLiteral("-e"),
                 QStringLiteral("SET @cw_inicio = SYSDATE(6); ") + sentencias +
                     QStringLiteral("; SELECT TIMESTAMPDIFF(MICROSECOND, @cw_inicio, SYSDATE(6))")});
  // No time limit: a big load can outlast the 30 seconds Qt waits by default.
  cliente.waitForFinished(-1);
  EjecucionCliente r;
  r.segundos = reloj.elapsed() / 1000.0;
  r.codigo = cliente.exitCode();
  if (r.codigo != 0) {
    r.error = cliente.readAllStandardError();
    return r;
  }
  bool ok = false;
  // -N and -B leave out headings and borders, so the last line is the bare number: 2500000 becomes
  // 2.5 s. If it does not parse, the wall time set above stands.
  const qint64 us = cliente.readAllStandardOutput().trimmed().split('\n').last().toLongLong(&ok);
  if (ok) r.segundos = us / 1e6;
  return r;
}

// Three phases: dump each table and make its empty copy, wait for calm, then run all the loads in
// one session. The copies stay in the database afterwards; only the dump files are removed.
ResultadoCarga copiaPorCargaMasiva(Conexion& web, const ParametrosConexion& p, const QList<Volcado>& volcados,
                                   const QString& previo) {
  const QString carpeta = QFileInfo(p.socket).absolutePath();
  QStringList sentencias;
  if (!previo.isEmpty()) sentencias << previo;
  for (const Volcado& v : volcados) {
    const QString fichero = carpeta + QLatin1Char('/') + v.fichero;
    const QString tabla = web.citar(v.tabla);
    volcar(web, v.filtro.isEmpty() ? tabla : tabla + QStringLiteral(" WHERE ") + v.filtro, fichero);
    // A round before may have left its copy.
    web.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(web.citar(v.tabla + QStringLiteral("Carga"))));
    // LIKE copies the indexes along with the columns, so the load also pays for keeping them up.
    web.ejecutar(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(web.citar(v.tabla + QStringLiteral("Carga")), tabla));
    sentencias << QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE %2")
                      .arg(fichero, web.citar(v.tabla + QStringLiteral("Carga")));
  }
  enCalma(p.socket);
  // Starts after enCalma, so the wait is not charged. The client is a separate process and its CPU
  // time shows in none of the three figures.
  const CpuDesde cpu;
  const EjecucionCliente e = clienteMariaDB(p, sentencias.join(QStringLiteral("; ")));
  cpu.imprimir("LOAD DATA");
  if (e.codigo != 0) std::printf("mariadb: %s\n", e.error.constData());
  ResultadoCarga r;
  r.segundos = e.segundos;
  for (const Volcado& v : volcados) {
    // Counted in the copies rather than taken from the dump, so after a failed client the total is
    // what really got in.
    r.filas += web.contarFilas(v.tabla + QStringLiteral("Carga"));
    QFile::remove(carpeta + QLatin1Char('/') + v.fichero);
  }
  return r;
}

}  // namespace banco
