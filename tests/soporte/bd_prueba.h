#pragma once
#include "common/db/conexion.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Real databases for tests: SQLite files in a temporary folder, and fresh databases on the
// private MariaDB server that scripts/test starts (CONSOLAWEB_MYSQL_SOCKET and friends).
namespace prueba {

// A new SQLite file (created) in dir; opened.
std::unique_ptr<Conexion> sqlite(const QTemporaryDir& dir, const QString& nombre);

// Whether the MariaDB server of the test run is there.
bool hayMariaDB();
// Parameters of a fresh, empty database (default charset latin1) on the test server; the
// database is created now. Use QSKIP when hayMariaDB() is false.
ParametrosConexion mariadbNueva(const QString& prefijo);
// Opened connection to such a database.
std::unique_ptr<Conexion> mariadb(const QString& prefijo);
void borrarMariaDB(const QString& baseDatos);

}  // namespace prueba

// Skips the current test when the test server is not there (only outside scripts/test).
#define REQUIERE_MARIADB()                                                          \
  do {                                                                              \
    if (!prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)"); \
  } while (0)
