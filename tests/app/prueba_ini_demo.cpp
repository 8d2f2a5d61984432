// The demo's configuration file when the demo moves its company between SQLite and MariaDB: only the
// demo's keys change; what the clerk set there himself (the mail server's port, a comment, a
// section of his own) stays byte for byte, both ways.
#include "bd_prueba.h"
#include "common/ini.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the demo program over `ini`; its databases in `carpeta`, the company's on the test server
// under `prefijo` when one is given.
QString demo(const QString& ini, const QString& carpeta, const QString& prefijo = {}) {
  QStringList a{QStringLiteral("--carpeta"), carpeta, QStringLiteral("--ini"), ini, QStringLiteral("--clientes"), QStringLiteral("3")};
  if (!prefijo.isEmpty())
    a << QStringLiteral("--empresa-mariadb") << prefijo << QStringLiteral("--socket") << qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET")
      << QStringLiteral("--usuario") << qEnvironmentVariable("CONSOLAWEB_MYSQL_USUARIO", QStringLiteral("consolaweb"))
      << QStringLiteral("--clave") << qEnvironmentVariable("CONSOLAWEB_MYSQL_CLAVE", QStringLiteral("consolaweb"));
  QProcess p;
  p.start(QStringLiteral(CONSOLAWEB_PROGRAMA_DEMO), a);
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QStringLiteral("consolaweb-demo: ") + QString::fromUtf8(p.readAllStandardError());
  return {};
}

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class PruebaIniDemo : public QObject {
  Q_OBJECT
 private slots:
  void cambioDeMotorConservaLoDelUsuario() {
    REQUIERE_MARIADB();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("consolaweb.ini"));
    const QString enSqlite = dir.filePath(QStringLiteral("demo-datos"));
    const QString enMariaDB = dir.filePath(QStringLiteral("demo-datos-mariadb"));
    QString fallo = demo(ini, enSqlite);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QByteArray texto = leer(ini);
    QVERIFY(texto.contains("\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\n"));
    // The clerk's own: another port for the mail sink, a note, a section of his.
    texto.replace("\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\n",
                  "\r\n; El buzón de la oficina escucha en el 2600\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto = 2600\r\n");
    texto += "\r\n[IMPRESION]\r\nImpresora=Oficina 2\r\n";
    {
      QFile f(ini);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(texto);
    }
    const QString prefijo = QStringLiteral("p_inidemo_%1").arg(QCoreApplication::applicationPid());
    fallo = demo(ini, enMariaDB, prefijo);
    const auto borrar = qScopeGuard([&] {
      for (const char* b : {"empresa", "curvasTM", "distribuidora"}) prueba::borrarMariaDB(prefijo + QLatin1Char('_') + QLatin1String(b));
    });
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    {
      const FicheroIni f(ini);
      const auto valor = [&](const char* s, const char* k) { return f.leer(QLatin1String(s), QLatin1String(k), QStringLiteral("(falta)")); };
      for (const char* s : {"BASEDATOS", "BASEDATOSTM", "BASEDATOSDISTRIBUIDORA"}) {
        QCOMPARE(valor(s, "MOTOR"), QStringLiteral("mysql"));
        QCOMPARE(valor(s, "Socket"), qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET"));
      }
      QCOMPARE(valor("BASEDATOS", "RUTA"), prefijo + QStringLiteral("_empresa"));
      QCOMPARE(valor("LOPD", "VALOR"), QStringLiteral("SI"));
      QCOMPARE(valor("WEB", "Database"), enMariaDB + QStringLiteral("/web.sqlite"));
      QCOMPARE(valor("TARVINO", "DIRECTORIO"), enMariaDB);
      QCOMPARE(valor("CORREO", "Puerto"), QStringLiteral("2600"));
      QCOMPARE(valor("IMPRESION", "Impresora"), QStringLiteral("Oficina 2"));
    }
    QVERIFY(leer(ini).contains("\r\n; El buzón de la oficina escucha en el 2600\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto = 2600\r\n"));
    // Back to SQLite: the file is the clerk's again, byte for byte.
    fallo = demo(ini, enSqlite);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QCOMPARE(leer(ini), texto);
  }
};

QTEST_GUILESS_MAIN(PruebaIniDemo)
#include "prueba_ini_demo.moc"
