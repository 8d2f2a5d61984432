// The database as its server names it: one text for every spelling that reaches one database
// (a link, a relative path, a path through "..", another path to the server's socket), for a
// server started again on another port or with networking switched on or off, another for another
// database, on SQLite files and on MariaDB servers.
#include "bd_prueba.h"
#include "grafias_prueba.h"
#include "servidor_propio.h"
#include "common/db/identidad_base.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
QString identidad(const ParametrosConexion& p) {
  Conexion c(p);
  c.abrir();
  return IdentidadBase(c);
}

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
    if (!servidor_) servidor_ = std::make_unique<prueba::ServidorPropio>();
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
  std::unique_ptr<prueba::ServidorPropio> servidor_;
};

QTEST_GUILESS_MAIN(PruebaIdentidadBase)
#include "prueba_identidad_base.moc"
