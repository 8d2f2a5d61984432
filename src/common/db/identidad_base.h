#pragma once
// The database a connection reaches, named by what stays with it, not by how it is reached: every
// alias, socket path, link, relative path, port or network setting that reaches one database gives
// the same text, and two databases never share one. For what must be remembered of a database
// across runs.
#include <QString>

class Conexion;

// MariaDB: the server's host name and data folder, and the current database (in lower case where
// the server ignores the case of names); SQL Server: @@SERVERNAME and DB_NAME(), as the server keeps
// them whatever the case they were asked for in; SQLite: the file's canonical path. Begins with the
// engine's name. Throws ErrorBD when the server cannot say.
QString IdentidadBase(Conexion& c);

// A text IdentidadBase gave in an earlier version, in today's form: a MariaDB server was then named
// by its host name and port ("host:3306"), and the port changes with a restart or with networking
// switched on or off (0 without it). Today's texts come back as they are.
QString IdentidadVigente(const QString& anotada);
