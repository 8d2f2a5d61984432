/*
 * Gives tests real databases and ways to make a server misbehave. Connection parameters start from
 * environment variables, lead to a freshly created database and can then be redirected, to a
 * restricted account or through a relay process. The relay is driven by text lines: commands go to
 * its standard input, and its acknowledgements and reports come back on standard output into one
 * shared list. Each command waits for its acknowledgement, so a rule is in force before the test
 * sends its next statement. Databases made here stay until borrarMariaDB() is called, whereas
 * accounts, relays and time zones are undone by their destructors.
 */
#include "bd_prueba.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <stdexcept>
#include <QFile>
#include <QRandomGenerator>
#include <ctime>

namespace prueba {

// The file disappears with dir, so dir must outlive the connection.
std::unique_ptr<Conexion> sqlite(const QTemporaryDir& dir, const QString& nombre) {
  return abrirSqlite(dir.filePath(nombre), true);
}

// Looks only at the variable and does not try to connect.
bool hayMariaDB() { return !qEnvironmentVariableIsEmpty("CONSOLAWEB_MYSQL_SOCKET"); }

static ParametrosConexion base() {
  ParametrosConexion p;
  p.motor = Motor::MySQL;
  p.servidor = QStringLiteral("localhost");
  p.socket = qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET");
  p.usuario = qEnvironmentVariable("CONSOLAWEB_MYSQL_USUARIO", QStringLiteral("consolaweb"));
  p.clave = qEnvironmentVariable("CONSOLAWEB_MYSQL_CLAVE", QStringLiteral("consolaweb"));
  return p;
}

ParametrosConexion mariadbNueva(const QString& prefijo) { return mariadbNueva(prefijo, base()); }

ParametrosConexion mariadbNueva(const QString& prefijo, ParametrosConexion p) {
  // The counter separates names within one process, the pid separates processes running at once,
  // and the random number covers a pid used again in a later run. The first call with "esq" in
  // process 4321 could give p_esq_4321_0_58210.
  static QAtomicInt n;
  // The connection that creates the database cannot name it yet, so it opens with none; the new
  // name is put in p afterwards.
  p.baseDatos.clear();
  const QString nombre = QStringLiteral("p_%1_%2_%3_%4")
                             .arg(prefijo.left(20))
                             .arg(QCoreApplication::applicationPid())
                             .arg(n.fetchAndAddRelaxed(1))
                             .arg(QRandomGenerator::global()->bounded(100000));
  {
    Conexion servidor(p);
    servidor.abrir();
    servidor.ejecutar(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET latin1").arg(nombre));
  }
  p.baseDatos = nombre;
  return p;
}

std::unique_ptr<Conexion> mariadb(const QString& prefijo) {
  auto c = std::make_unique<Conexion>(mariadbNueva(prefijo));
  c->abrir();
  return c;
}

// The old connection is destroyed, so references to it become invalid and its session state
// (temporary tables, session variables, an open transaction) is lost. `c` must not be null.
void conEsperaMaxima(std::unique_ptr<Conexion>& c, int segundos) {
  ParametrosConexion p = c->parametros();
  p.segundosRespuesta = segundos;
  c = std::make_unique<Conexion>(p);
  c->abrir();
}

void borrarMariaDB(const QString& baseDatos) { borrarMariaDB(baseDatos, base()); }

void borrarMariaDB(const QString& baseDatos, ParametrosConexion p) {
  p.baseDatos.clear();
  Conexion servidor(p);
  servidor.abrir();
  servidor.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(baseDatos));
}

// base_ keeps the original credentials for creating and dropping the account; cuenta_ differs from
// it only in user and password.
CuentaPropia::CuentaPropia(const ParametrosConexion& p, const QString& derechos, int conexiones) : base_(p), cuenta_(p) {
  cuenta_.usuario = p.baseDatos.left(32);  // test databases have unique names
  cuenta_.clave = QStringLiteral("clave1");
  Conexion c(base_);
  c.abrir();
  QString crear = QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(cuenta_.usuario, cuenta_.clave);
  // The clause counts simultaneous connections, and 0 or less leaves it out. It has to follow
  // IDENTIFIED BY in the statement.
  if (conexiones > 0) crear += QStringLiteral(" WITH MAX_USER_CONNECTIONS %1").arg(conexiones);
  c.ejecutar(crear);
  c.ejecutar(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'localhost'").arg(derechos, p.baseDatos, cuenta_.usuario));
}

CuentaPropia::~CuentaPropia() {
  // An exception leaving a destructor would end the test program, so a failed drop is ignored.
  // base_ is used because the account itself may lack the right to drop users or have no
  // connection left.
  try {
    Conexion c(base_);
    c.abrir();
    c.ejecutar(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(cuenta_.usuario));
  } catch (const std::exception&) {
  }
}

void terminarSesion(Conexion& c, FinSesion como) {
  // Asked while the session is alive; afterwards the id is the only way to recognise it.
  const qlonglong id = c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
  ParametrosConexion p = c.parametros();
  p.cerrojoTarea.clear();  // the server's own hand, not the task's
  // A second session is needed because `c` cannot watch its own end.
  Conexion otra(p);
  otra.abrir();
  // The server closes the session after one idle second, so nothing more may run on `c` from here;
  // the polling below uses only `otra`.
  if (como == FinSesion::Inactividad) c.ejecutar(QStringLiteral("SET SESSION wait_timeout = 1"));
  else otra.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
  QElapsedTimer reloj;
  reloj.start();
  // KILL returns before the session is gone, and the idle time-out takes a while too, so the
  // process list is polled every 100 ms, for about 15 seconds at most.
  while (otra.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id}).toInt() > 0) {
    if (reloj.elapsed() > 15000) throw std::runtime_error("el servidor no cerró la sesión");
    QThread::msleep(100);
  }
}

QStringList contenido(Conexion& c, const QString& tabla) {
  QStringList filas;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1").arg(c.citar(tabla)));
  while (q.siguiente()) {
    QStringList f;
    for (int i = 0; i < q.columnas(); ++i) {
      const QVariant v = q.valor(i);
      // Keeps a null apart from an empty string, which is written as its type name and a colon.
      QString t = QStringLiteral("<Null>");
      // Seventeen significant digits tell any two different doubles apart: 0.1 in a column Importe
      // becomes Importe=double:0.10000000000000001.
      if (!v.isNull())
        t = QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') +
            (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
      f << q.nombreColumna(i) + QLatin1Char('=') + t;
    }
    filas << f.join(QLatin1Char('|'));
  }
  // The query has no ORDER BY, so the server may return rows in any order. Equal rows stay as
  // repeated entries.
  filas.sort();
  return filas;
}

// Only ErrorBD is turned into a result; any other exception passes through to the caller.
std::optional<ErrorBD> fallo(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorBD& e) {
    return e;
  }
  return std::nullopt;
}

Intermediario::Intermediario(const QString& socketServidor, const QString& otroServidor) {
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  // Errors of the relay go straight to the test's own error output, leaving standard output for
  // the protocol lines alone.
  proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList argumentos{qEnvironmentVariable("CONSOLAWEB_FUENTES", QStringLiteral(".")) +
                             QStringLiteral("/tests/soporte/intermediario_mysql.py"),
                         dir_.filePath(QStringLiteral("intermediario.sock")),
                         socketServidor.isEmpty() ? base().socket : socketServidor};
  if (!otroServidor.isEmpty()) argumentos << otroServidor;
  proceso_.start(python, argumentos);
  // A relay that does not start does not throw: listo_ stays false and the test has to ask
  // listo().
  listo_ = proceso_.waitForStarted(10000) && esperarLinea(QStringLiteral("listo"));
}

Intermediario::~Intermediario() {
  if (proceso_.state() == QProcess::NotRunning) return;
  proceso_.write("fin\n");
  // The relay gets both the command and the end of its input; if it is still running after 5
  // seconds it is killed.
  proceso_.closeWriteChannel();
  if (!proceso_.waitForFinished(5000)) {
    proceso_.kill();
    proceso_.waitForFinished(5000);
  }
}

// Only the socket changes, so direct and relayed connections to the same database can be used side
// by side.
ParametrosConexion Intermediario::por(ParametrosConexion p) const {
  p.socket = dir_.filePath(QStringLiteral("intermediario.sock"));
  return p;
}

void Intermediario::leer() {
  // Output arrives in arbitrary pieces, so an unfinished line waits in resto_: "lis" and then
  // "to\ncon" give the line "listo" and leave "con". Decoding whole lines only also keeps a split
  // UTF-8 character intact.
  resto_ += proceso_.readAllStandardOutput();
  qsizetype fin;
  while ((fin = resto_.indexOf('\n')) >= 0) {
    lineas_ << QString::fromUtf8(resto_.left(fin));
    resto_.remove(0, fin + 1);
  }
}

bool Intermediario::esperarLinea(const QString& linea) {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    leer();
    const qsizetype i = lineas_.indexOf(linea);
    if (i >= 0) {
      // Removes just the one match, so an old "armado" cannot satisfy the next command, while
      // reports that arrived meanwhile stay for cortadas() and the like.
      lineas_.removeAt(i);
      return true;
    }
    // Checked after reading, so a line already received still counts even if the relay has ended
    // since.
    if (reloj.elapsed() > 10000 || proceso_.state() == QProcess::NotRunning) return false;
    proceso_.waitForReadyRead(100);
  }
}

namespace {
// A pattern command's argument: "#N " before the pattern when it acts on the N-th match.
QString conVez(const QString& patron, int vez) { return vez > 1 ? QStringLiteral("#%1 %2").arg(vez).arg(patron) : patron; }
}  // namespace

// The line break ends the command, so the pattern must not contain one. With vez 2 and ^INSERT the
// relay reads "cortar #2 ^INSERT"; with vez 1 the "#N " part is left out.
void Intermediario::cortar(const QString& patron, int vez) {
  proceso_.write(QStringLiteral("cortar %1\n").arg(conVez(patron, vez)).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::retener(const QString& patron) {
  proceso_.write(QStringLiteral("retener %1\n").arg(patron).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::retenerTodas(const QString& patron) {
  proceso_.write(QStringLiteral("retenerTodas %1\n").arg(patron).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::tragar(const QString& patron, int vez) {
  proceso_.write(QStringLiteral("tragar %1\n").arg(conVez(patron, vez)).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::pausar(const QString& patron) {
  proceso_.write(QStringLiteral("pausar %1\n").arg(patron).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

// Has an acknowledgement of its own, "soltada", since it acts at once and arms nothing.
void Intermediario::soltar() {
  proceso_.write("soltar\n");
  if (!esperarLinea(QStringLiteral("soltada"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::colgar(const QString& patron) {
  // With a pattern the hang is only armed; without one it has already begun when "colgado"
  // arrives.
  if (!patron.isEmpty()) {
    proceso_.write(QStringLiteral("colgar %1\n").arg(patron).toUtf8());
    if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
    return;
  }
  proceso_.write("colgar\n");
  if (!esperarLinea(QStringLiteral("colgado"))) throw std::runtime_error("el intermediario no responde");
}

// The pid comes before the optional count, as in "detener 4321 #2 ^COMMIT".
void Intermediario::detener(qint64 pid, const QString& patron, int vez) {
  proceso_.write(QStringLiteral("detener %1 %2\n").arg(pid).arg(conVez(patron, vez)).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::aislar() {
  proceso_.write("aislar\n");
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

void Intermediario::demorarCierres(double segundos) {
  proceso_.write(QStringLiteral("demorarCierres %1\n").arg(segundos).toUtf8());
  if (!esperarLinea(QStringLiteral("armado"))) throw std::runtime_error("el intermediario no responde");
}

namespace {
// Returns copies without the prefix and leaves the lines in place, so each report method gives
// everything since the start on every call.
QStringList conPrefijo(const QStringList& lineas, const QString& prefijo) {
  QStringList r;
  for (const QString& l : lineas)
    if (l.startsWith(prefijo)) r << l.mid(prefijo.size());
  return r;
}
}  // namespace

QStringList Intermediario::cortadas() {
  // Without a running event loop QProcess takes in output only while waited on. This waits 50 ms
  // at most, so a report still on its way may need another call.
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("cortada "));
}

QStringList Intermediario::retenidas() {
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("retenida "));
}

QStringList Intermediario::tragadas() {
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("tragada "));
}

QStringList Intermediario::pausadas() {
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("pausada "));
}

QStringList Intermediario::detenidas() {
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("detenido "));
}

QStringList Intermediario::sentencias() {
  proceso_.waitForReadyRead(50);
  leer();
  return conPrefijo(lineas_, QStringLiteral("sentencia "));
}

int Intermediario::conexiones() {
  proceso_.waitForReadyRead(50);
  leer();
  // No wait consumes the "conexion" lines, so the count never goes down.
  return int(lineas_.count(QStringLiteral("conexion")));
}

ZonaLocal::ZonaLocal(const char* zona) : antes_(qgetenv("TZ")) {
  // An unknown name in TZ would quietly be taken as UTC, so the zone file is checked before
  // anything is changed.
  disponible_ = QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zona));
  if (!disponible_) return;
  qputenv("TZ", zona);
  // Makes the C library read TZ again. The change affects the whole process, so nested objects
  // must end in reverse order.
  tzset();
}

ZonaLocal::~ZonaLocal() {
  if (!disponible_) return;
  // Null means that TZ was not set at all, which selects the system's zone; a TZ set to empty
  // means UTC and is put back as empty.
  if (antes_.isNull()) qunsetenv("TZ");
  else qputenv("TZ", antes_);
  tzset();
}

}  // namespace prueba
