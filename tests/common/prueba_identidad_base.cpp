// The database as its server names it: one text for every spelling that reaches one database
// (a link, a relative path, a path through "..", another path to the server's socket), another for
// another database, on SQLite files and on the MariaDB test server.
#include "bd_prueba.h"
#include "grafias_prueba.h"
#include "common/db/identidad_base.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString identidad(const ParametrosConexion& p) {
  Conexion c(p);
  c.abrir();
  return IdentidadBase(c);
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
};

QTEST_GUILESS_MAIN(PruebaIdentidadBase)
#include "prueba_identidad_base.moc"
