/*
 * Rewrites connection parameters so that the same file or socket is named by another path, and
 * supplies the test rows that pair each engine with a spelling.
 */
#include "grafias_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace prueba {
ParametrosConexion otraGrafia(ParametrosConexion p, const QString& como, const QTemporaryDir& dir) {
  // A reference into the by-value copy: assigning `ruta` changes what is returned, and the
  // caller's parameters stay as they were.
  QString& ruta = p.motor == Motor::SQLite ? p.baseDatos : p.socket;
  const QFileInfo original(ruta);
  if (como == QLatin1String("enlace")) {
    const QString enlace = dir.filePath(QStringLiteral("enlace-") + original.fileName());
    QFile::link(original.absoluteFilePath(), enlace);
    ruta = enlace;
  } else if (como == QLatin1String("relativa")) {
    ruta = QDir::current().relativeFilePath(original.absoluteFilePath());
  } else {
    QDir(original.absolutePath()).mkpath(QStringLiteral("sub"));
    // The system looks up "sub" before going back through "..", so the folder has to exist:
    // /a/x.db becomes /a/sub/../x.db.
    ruta = original.absolutePath() + QStringLiteral("/sub/../") + original.fileName();
  }
  return p;
}

void filasOtraGrafia() {
  QTest::addColumn<bool>("mariadb");
  QTest::addColumn<QString>("como");
  QTest::newRow("SQLite, enlace simbólico") << false << QStringLiteral("enlace");
  QTest::newRow("SQLite, ruta relativa") << false << QStringLiteral("relativa");
  QTest::newRow("SQLite, ruta con ..") << false << QStringLiteral("puntos");
  QTest::newRow("MariaDB, enlace al socket") << true << QStringLiteral("enlace");
  QTest::newRow("MariaDB, socket por ..") << true << QStringLiteral("puntos");
}
}  // namespace prueba
