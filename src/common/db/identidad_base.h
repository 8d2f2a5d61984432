#pragma once
// The database a connection reaches, named as its server reports it, not as the connection was
// spelt: every alias, socket path, link or relative path that reaches one database gives the same
// text, and two databases never share one. For what must be remembered of a database across runs.
#include <QString>

class Conexion;

// MariaDB: the server's host name, port and data folder, and the current database (in lower case
// where the server ignores the case of names); SQL Server: @@SERVERNAME and DB_NAME(), as the server
// keeps them whatever the case they were asked for in; SQLite: the file's canonical path. Begins
// with the engine's name. Throws ErrorBD when the server cannot say.
QString IdentidadBase(Conexion& c);
