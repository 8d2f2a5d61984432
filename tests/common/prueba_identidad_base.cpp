// The database as its server names it: one text for every spelling that reaches one database
// (a link, a relative path, a path through "..", another path to the server's socket), for a
// server started again on another port or with networking switched on or off, another for another
// database, on SQLite files and on MariaDB servers.
#include "bd_prueba.h"
#include "grafias_prueba.h"
#include "common/db/identidad_base.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {
QString identidad(const ParametrosConexion& p) {
  Conexion c(p);
  c.abrir();
  return IdentidadBase(c);
}

// A MariaDB server of this test's own: a data folder made by scripts/mariadb, started again by the
// test as each case says, without networking (as scripts/test starts its server) or listening on
// a TCP port of 127.0.0.1.
class ServidorPropio {
 public:
  ServidorPropio() {
    const QString guion = qEnvironmentVariable("CONSOLAWEB_FUENTES", QStringLiteral(".")) + QStringLiteral("/scripts/mariadb");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {guion, QStringLiteral("start"), dir_.path()});
    p.waitForFinished(180000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      error_ = QString::fromUtf8(p.readAll());
      return;
    }
    // The script's own start made the data folder and the user; this test starts it as it needs.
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
  ~ServidorPropio() { parar(); }
  ServidorPropio(const ServidorPropio&) = delete;
  ServidorPropio& operator=(const ServidorPropio&) = delete;

  const QString& error() const { return error_; }

  // Starts the server on its data folder: without networking when `puerto` is 0. False (error()
  // says why) when it does not answer within a minute.
  bool arrancar(int puerto) {
    const passwd* cuenta = getpwuid(geteuid());
    const QString usuario = cuenta ? QString::fromLocal8Bit(cuenta->pw_name) : QStringLiteral("root");
    QStringList a{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dir_.filePath(QStringLiteral("data")),
                  QStringLiteral("--socket=") + socket(), QStringLiteral("--pid-file=") + dir_.filePath(QStringLiteral("mysqld.pid")),
                  QStringLiteral("--log-error=") + dir_.filePath(QStringLiteral("error.log")),
                  QStringLiteral("--user=") + usuario};
    if (puerto == 0) a << QStringLiteral("--skip-networking");
    else a << QStringLiteral("--port=%1").arg(puerto) << QStringLiteral("--bind-address=127.0.0.1");
    proceso_.start(QStringLiteral("mariadbd"), a);
    if (!proceso_.waitForStarted(10000)) {
      error_ = QStringLiteral("mariadbd no arranca: ") + proceso_.errorString();
      return false;
    }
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
  void parar() {
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.terminate();
    if (!proceso_.waitForFinished(60000)) {
      proceso_.kill();
      proceso_.waitForFinished(10000);
    }
  }

  QString socket() const { return dir_.filePath(QStringLiteral("mysqld.sock")); }
  ParametrosConexion porSocket(const QString& base) const {
    ParametrosConexion p;
    p.motor = Motor::MySQL;
    p.servidor = QStringLiteral("localhost");
    p.socket = socket();
    p.usuario = p.clave = QStringLiteral("consolaweb");
    p.baseDatos = base;
    p.segundosEspera = 2;
    return p;
  }
  ParametrosConexion porTcp(const QString& base, int puerto) const {
    ParametrosConexion p = porSocket(base);
    p.servidor = QStringLiteral("127.0.0.1");
    p.socket.clear();
    p.puerto = QString::number(puerto);
    return p;
  }

 private:
  QTemporaryDir dir_;
  QProcess proceso_;
  QString error_;
};

// A TCP port of 127.0.0.1 nobody listens on now.
int puertoLibre() {
  QTcpServer s;
  return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}
}  // namespace

class PruebaIdentidadBase : public QObject {
  Q_OBJECT
 private slots:
  void unaPorBase_data() { prueba::filasOtraGrafia(); }
  void unaPorBase() {
    QFETCH(bool, mariadb);
    QFETCH(QString, como);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    ParametrosConexion a, b;
    if (mariadb) {
      a = prueba::mariadbNueva(QStringLiteral("identidad"));
      b = prueba::mariadbNueva(QStringLiteral("identidad"));
    } else {
      prueba::sqlite(dir, QStringLiteral("a.sqlite"));
      prueba::sqlite(dir, QStringLiteral("b.sqlite"));
      a.baseDatos = dir.filePath(QStringLiteral("a.sqlite"));
      b.baseDatos = dir.filePath(QStringLiteral("b.sqlite"));
    }
    const ParametrosConexion otra = prueba::otraGrafia(a, como, dir);
    QVERIFY(otra.baseDatos != a.baseDatos || otra.socket != a.socket);
    const QString ia = identidad(a);
    QCOMPARE(identidad(otra), ia);
    QVERIFY2(identidad(b) != ia, qPrintable(ia));
    QVERIFY(ia.startsWith(nombreMotor(a.motor) + QLatin1Char('|')));
    if (mariadb) {
      prueba::borrarMariaDB(a.baseDatos);
      prueba::borrarMariaDB(b.baseDatos);
    }
  }

  // One server's database keeps its name when the server is started again on its data folder
  // listening otherwise: the port (0 without networking) says how it is reached, not which
  // database it is. The name an earlier version gave before the restart (host name and port) is
  // read as today's. Another server's database of the same name stays another.
  void mismaTrasReiniciar_data() {
    QTest::addColumn<int>("antes");    // 0: without networking; 1, 2: a port of its own
    QTest::addColumn<int>("despues");
    QTest::addColumn<bool>("porTcp");  // reached after the restart over TCP, not through the socket
    QTest::newRow("sin red, luego en un puerto") << 0 << 1 << false;
    QTest::newRow("sin red, luego en un puerto, por TCP") << 0 << 1 << true;
    QTest::newRow("en un puerto, luego en otro") << 1 << 2 << true;
    QTest::newRow("en un puerto, luego sin red") << 1 << 0 << false;
  }
  void mismaTrasReiniciar() {
    REQUIERE_MARIADB();
    QFETCH(int, antes);
    QFETCH(int, despues);
    QFETCH(bool, porTcp);
    if (!servidor_) servidor_ = std::make_unique<ServidorPropio>();
    QVERIFY2(servidor_->error().isEmpty(), qPrintable(servidor_->error()));
    servidor_->parar();  // a case that failed half way
    int puertos[] = {0, puertoLibre(), puertoLibre()};
    while (puertos[2] == puertos[1]) puertos[2] = puertoLibre();
    const QString base = QStringLiteral("consolaweb_web");
    QVERIFY2(servidor_->arrancar(puertos[antes]), qPrintable(servidor_->error()));
    QString primera, conPuerto;
    {
      Conexion c(servidor_->porSocket(base));
      c.abrir();
      primera = IdentidadBase(c);
      // As the earlier version named it: host name and port, data folder, database.
      Consulta q = c.consulta(QStringLiteral("SELECT CONCAT_WS('|', 'mysql', CONCAT(@@hostname, ':', @@port), @@datadir, DATABASE())"));
      QVERIFY(q.siguiente());
      conPuerto = q.valor(0).toString();
    }
    servidor_->parar();
    QVERIFY2(servidor_->arrancar(puertos[despues]), qPrintable(servidor_->error()));
    const QString luego = identidad(porTcp ? servidor_->porTcp(base, puertos[despues]) : servidor_->porSocket(base));
    servidor_->parar();
    QCOMPARE(luego, primera);
    QCOMPARE(IdentidadVigente(conPuerto), luego);
    // The test run's server holds a database of that name too.
    ParametrosConexion otro = servidor_->porSocket(base);
    otro.socket = qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET");
    otro.usuario = qEnvironmentVariable("CONSOLAWEB_MYSQL_USUARIO", QStringLiteral("consolaweb"));
    otro.clave = qEnvironmentVariable("CONSOLAWEB_MYSQL_CLAVE", QStringLiteral("consolaweb"));
    QVERIFY(identidad(otro) != luego);
  }

  // Texts of an earlier version in today's form; today's texts, and other engines', as they are.
  void vigente_data() {
    QTest::addColumn<QString>("anotada");
    QTest::addColumn<QString>("vigente");
    QTest::newRow("con puerto") << "mysql|srv01:3306|/var/lib/mysql/|tarvino" << "mysql|srv01|/var/lib/mysql/|tarvino";
    QTest::newRow("sin red (puerto 0)") << "mysql|srv01:0|/var/lib/mysql/|tarvino" << "mysql|srv01|/var/lib/mysql/|tarvino";
    QTest::newRow("de hoy") << "mysql|srv01|/var/lib/mysql/|tarvino" << "mysql|srv01|/var/lib/mysql/|tarvino";
    QTest::newRow("de hoy, carpeta con dos puntos") << "mysql|srv01|/datos/a:b/|tarvino" << "mysql|srv01|/datos/a:b/|tarvino";
    QTest::newRow("carpeta con barra") << "mysql|srv01:3307|/datos/a|b/|tarvino" << "mysql|srv01|/datos/a|b/|tarvino";
    QTest::newRow("sqlite") << "sqlite|/datos/c:1/empresa.sqlite" << "sqlite|/datos/c:1/empresa.sqlite";
    QTest::newRow("sqlserver") << "sqlserver|SRV01\\TARVINO|Empresa:1" << "sqlserver|SRV01\\TARVINO|Empresa:1";
  }
  void vigente() {
    QFETCH(QString, anotada);
    QFETCH(QString, vigente);
    QCOMPARE(IdentidadVigente(anotada), vigente);
  }

  void cleanupTestCase() { servidor_.reset(); }

 private:
  std::unique_ptr<ServidorPropio> servidor_;
};

QTEST_GUILESS_MAIN(PruebaIdentidadBase)
#include "prueba_identidad_base.moc"
