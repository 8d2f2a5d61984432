#pragma once
// One database reached under several spellings: the file (SQLite) or the server's socket (MariaDB)
// through a link, a relative path or a path through "..".
#include "common/db/conexion.h"

class QTemporaryDir;

namespace prueba {
// `p` with its file or socket reached as `como` says: "enlace", "relativa" or "puntos" (the link
// and the sub-folder are made in `dir`, or beside the file).
ParametrosConexion otraGrafia(ParametrosConexion p, const QString& como, const QTemporaryDir& dir);
// The table's columns "mariadb" (bool) and "como" (QString), with a row per spelling of each engine.
void filasOtraGrafia();
}  // namespace prueba
