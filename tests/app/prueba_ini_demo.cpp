// The demo's configuration file when the demo moves its company between SQLite and MariaDB, or makes
// its databases in another folder or under another prefix: only the demo's keys change, to the
// databases just made; what the clerk set there himself (the mail server's port, a comment, a
// section of his own) stays byte for byte, both ways.
#include "bd_prueba.h"
#include "common/ini.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the demo program over `ini`; its databases in `carpeta`, the company's on the test server
// under `prefijo` when one is given. What it printed on its error output goes to `avisos`.
QString demo(const QString& ini, const QString& carpeta, const QString& prefijo = {}, QString* avisos = nullptr) {
  QStringList a{QStringLiteral("--carpeta"), carpeta, QStringLiteral("--ini"), ini, QStringLiteral("--clientes"), QStringLiteral("3")};
  if (!prefijo.isEmpty())
    a << QStringLiteral("--empresa-mariadb") << prefijo << QStringLiteral("--socket") << qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET")
      << QStringLiteral("--usuario") << qEnvironmentVariable("CONSOLAWEB_MYSQL_USUARIO", QStringLiteral("consolaweb"))
      << QStringLiteral("--clave") << qEnvironmentVariable("CONSOLAWEB_MYSQL_CLAVE", QStringLiteral("consolaweb"));
  QProcess p;
  p.start(QStringLiteral(CONSOLAWEB_PROGRAMA_DEMO), a);
  const bool bien = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  const QString error = QString::fromUtf8(p.readAllStandardError());
  if (avisos) *avisos = error;
  return bien ? QString() : QStringLiteral("consolaweb-demo: ") + error;
}

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// The clerk's own settings in the demo's file: another port for the mail sink, a note, a section of
// his. False when the file is not as the demo writes it.
bool anadirLoDelUsuario(QByteArray& texto) {
  if (!texto.contains("\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\n")) return false;
  texto.replace("\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\n",
                "\r\n; El buzón de la oficina escucha en el 2600\r\n[CORREO]\r\nServidor=127.0.0.1\r\nPuerto = 2600\r\n");
  texto += "\r\n[IMPRESION]\r\nImpresora=Oficina 2\r\n";
  return true;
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
    QVERIFY(anadirLoDelUsuario(texto));
    QVERIFY(escribir(ini, texto));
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

  // The demo made again in another folder (SQLite), or under another prefix (the company on
  // MariaDB), over the file of an earlier one: the file names the new databases, and says so; only
  // the demo's keys change. Made again where the file already points, it is left as it is.
  void otroSitioConservaLoDelUsuario_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("otra carpeta") << false;
    QTest::newRow("otro prefijo de MariaDB") << true;
  }
  void otroSitioConservaLoDelUsuario() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("consolaweb.ini"));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Where the first and the second demo are: folders, or prefixes in one folder.
    const QString primero = mariadb ? QStringLiteral("p_inidemo_uno_") + pid : dir.filePath(QStringLiteral("uno"));
    const QString segundo = mariadb ? QStringLiteral("p_inidemo_dos_") + pid : dir.filePath(QStringLiteral("dos"));
    const auto borrar = qScopeGuard([&] {
      if (!mariadb) return;
      for (const QString& prefijo : {primero, segundo})
        for (const char* b : {"empresa", "curvasTM", "distribuidora"}) prueba::borrarMariaDB(prefijo + QLatin1Char('_') + QLatin1String(b));
    });
    const QString carpeta = dir.filePath(QStringLiteral("datos"));
    auto hacer = [&](const QString& donde, QString* avisos) {
      return mariadb ? demo(ini, carpeta, donde, avisos) : demo(ini, donde, {}, avisos);
    };
    QString avisos;
    QString fallo = hacer(primero, &avisos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QByteArray texto = leer(ini);
    QVERIFY(texto.contains(primero.toUtf8()));
    QVERIFY(anadirLoDelUsuario(texto));
    QVERIFY(escribir(ini, texto));

    fallo = hacer(segundo, &avisos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    const QString dicho = mariadb ? QStringLiteral("Se cambia %1 a las bases de datos de %2_empresa, %2_curvasTM y %2_distribuidora "
                                                   "de MariaDB y a la carpeta %3\n")
                                        .arg(ini, segundo, carpeta)
                                  : QStringLiteral("Se cambia %1 a las bases de datos de la carpeta %2\n").arg(ini, segundo);
    QVERIFY2(avisos.contains(dicho), qPrintable(avisos));
    {
      const FicheroIni f(ini);
      const auto valor = [&](const char* s, const char* k) { return f.leer(QLatin1String(s), QLatin1String(k), QStringLiteral("(falta)")); };
      if (mariadb) {
        QCOMPARE(valor("BASEDATOS", "RUTA"), segundo + QStringLiteral("_empresa"));
        QCOMPARE(valor("BASEDATOSTM", "RUTA"), segundo + QStringLiteral("_curvasTM"));
        QCOMPARE(valor("BASEDATOSDISTRIBUIDORA", "RUTA"), segundo + QStringLiteral("_distribuidora"));
      } else {
        QCOMPARE(valor("TARVINO", "DIRECTORIO"), segundo);
        QCOMPARE(valor("BASEDATOS", "RUTA"), segundo + QStringLiteral("/empresa.sqlite"));
        QCOMPARE(valor("BASEDATOSTM", "RUTA"), segundo + QStringLiteral("/curvasTM.sqlite"));
        QCOMPARE(valor("BASEDATOSDISTRIBUIDORA", "RUTA"), segundo + QStringLiteral("/distribuidora.sqlite"));
        QCOMPARE(valor("WEB", "Database"), segundo + QStringLiteral("/web.sqlite"));
        QVERIFY(QFile::exists(segundo + QStringLiteral("/empresa.sqlite")));
      }
      QCOMPARE(valor("CORREO", "Puerto"), QStringLiteral("2600"));
    }
    // Nothing but the names of the databases changed.
    QByteArray esperado = texto;
    esperado.replace(primero.toUtf8(), segundo.toUtf8());
    QCOMPARE(leer(ini), esperado);
    // Made again where it points: not a byte changes, and nothing is said.
    fallo = hacer(segundo, &avisos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QVERIFY2(!avisos.contains(QStringLiteral("Se cambia")), qPrintable(avisos));
    QCOMPARE(leer(ini), esperado);
    // Back to the first: the file is the clerk's again.
    fallo = hacer(primero, &avisos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QCOMPARE(leer(ini), texto);
  }
};

QTEST_GUILESS_MAIN(PruebaIniDemo)
#include "prueba_ini_demo.moc"
