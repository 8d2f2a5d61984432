#include "servidor_propio.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace prueba {

ServidorPropio::ServidorPropio() {
  const QString guion = qEnvironmentVariable("CONSOLAWEB_FUENTES", QStringLiteral(".")) + QStringLiteral("/scripts/mariadb");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), {guion, QStringLiteral("start"), dir_.path()});
  p.waitForFinished(180000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = QString::fromUtf8(p.readAll());
    return;
  }
  // The script's own start made the data folder and the user; the test starts it as it needs.
  try {
    Conexion c(porSocket(QString()));
    c.abrir();
    c.ejecutar(QStringLiteral("CREATE USER IF NOT EXISTS 'consolaweb'@'127.0.0.1' IDENTIFIED BY 'consolaweb'"));
    c.ejecutar(QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'consolaweb'@'127.0.0.1'"));
  } catch (const ErrorBD& e) {
    error_ = e.mensaje();
  }
  p.start(QStringLiteral("bash"), {guion, QStringLiteral("stop"), dir_.path()});
  p.waitForFinished(60000);
}

ServidorPropio::~ServidorPropio() { parar(); }

bool ServidorPropio::arrancar(int puerto, const QStringList& argumentos) { return lanzar(puerto, argumentos) && esperarArranque(); }

bool ServidorPropio::lanzar(int puerto, const QStringList& argumentos) {
  const passwd* cuenta = getpwuid(geteuid());
  const QString usuario = cuenta ? QString::fromLocal8Bit(cuenta->pw_name) : QStringLiteral("root");
  QStringList a{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dir_.filePath(QStringLiteral("data")),
                QStringLiteral("--socket=") + socket(), QStringLiteral("--pid-file=") + dir_.filePath(QStringLiteral("mysqld.pid")),
                QStringLiteral("--log-error=") + dir_.filePath(QStringLiteral("error.log")),
                QStringLiteral("--user=") + usuario};
  if (puerto == 0) a << QStringLiteral("--skip-networking");
  else a << QStringLiteral("--port=%1").arg(puerto) << QStringLiteral("--bind-address=127.0.0.1");
  a << argumentos;
  proceso_.start(QStringLiteral("mariadbd"), a);
  if (!proceso_.waitForStarted(10000)) {
    error_ = QStringLiteral("mariadbd no arranca: ") + proceso_.errorString();
    return false;
  }
  pid_ = proceso_.processId();
  return true;
}

bool ServidorPropio::esperarArranque() {
  for (int i = 0; i < 240 && proceso_.state() == QProcess::Running; ++i) {
    try {
      Conexion c(porSocket(QString()));
      c.abrir();
      error_.clear();
      return true;
    } catch (const ErrorBD& e) {
      error_ = e.mensaje();
    }
    QThread::msleep(250);
  }
  QFile registro(dir_.filePath(QStringLiteral("error.log")));
  if (registro.open(QIODevice::ReadOnly)) error_ += QLatin1Char('\n') + QString::fromUtf8(registro.readAll().right(2000));
  return false;
}

void ServidorPropio::parar() {
  if (proceso_.state() == QProcess::NotRunning) return;
  reanudar();  // a stopped process would not see its end
  proceso_.terminate();
  if (!proceso_.waitForFinished(60000)) {
    proceso_.kill();
    proceso_.waitForFinished(10000);
  }
  pid_ = 0;
}

namespace {
// Whether every thread of the process is stopped now (state T in /proc).
bool detenido(qint64 pid) {
  const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
  const QStringList hilos = tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (hilos.isEmpty()) return true;  // no /proc, or the process is gone: nothing to wait for
  for (const QString& h : hilos) {
    QFile f(tareas.filePath(h + QStringLiteral("/stat")));
    if (!f.open(QIODevice::ReadOnly)) continue;  // a thread that ended
    const QByteArray stat = f.readAll();
    // "pid (name) S …": the state follows the name's closing parenthesis.
    const qsizetype fin = stat.lastIndexOf(')');
    const char estado = fin >= 0 && fin + 2 < stat.size() ? stat.at(fin + 2) : 'T';
    if (estado != 'T' && estado != 't') return false;
  }
  return true;
}
}  // namespace

void ServidorPropio::detener() {
  if (pid_ <= 0) return;
  ::kill(pid_t(pid_), SIGSTOP);
  // The signal stops each thread of the server only as that thread next runs: on a loaded machine
  // a thread serving a session can still answer the next statement after kill() has returned. The
  // server is stopped once all of them are.
  for (int i = 0; i < 2000 && !detenido(pid_); ++i) QThread::msleep(5);
}

void ServidorPropio::reanudar() {
  if (pid_ > 0) ::kill(pid_t(pid_), SIGCONT);
}

QString ServidorPropio::socket() const { return dir_.filePath(QStringLiteral("mysqld.sock")); }

ParametrosConexion ServidorPropio::porSocket(const QString& base) const {
  ParametrosConexion p;
  p.motor = Motor::MySQL;
  p.servidor = QStringLiteral("localhost");
  p.socket = socket();
  p.usuario = p.clave = QStringLiteral("consolaweb");
  p.baseDatos = base;
  p.segundosEspera = 2;
  return p;
}

ParametrosConexion ServidorPropio::porTcp(const QString& base, int puerto) const {
  ParametrosConexion p = porSocket(base);
  p.servidor = QStringLiteral("127.0.0.1");
  p.socket.clear();
  p.puerto = QString::number(puerto);
  return p;
}

}  // namespace prueba
