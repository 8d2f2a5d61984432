#pragma once
// Company and web databases holding what the maintenance window edits and refills from.
#include "common/contexto.h"
#include "dialogos_guion.h"

#include <QTemporaryDir>

#include <memory>

namespace prueba {
class Intermediario;
}

namespace fixturas {

struct Mantenimiento {
  // SQLite files, or fresh databases on the test MariaDB server (company and web).
  explicit Mantenimiento(bool mariadb = false);
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QTemporaryDir dir;
  Conexion& web() { return *ctx.ConexionWeb; }
  Conexion& empresa() { return *ctx.ConexionEmpresa; }
  // From now on the window's web connection goes through `relay`, with an answer time of `segundos`;
  // the direct one is returned, for the test to read what the server holds.
  std::unique_ptr<Conexion> webPor(prueba::Intermediario& relay, int segundos);
};

// One row by column names, values bound.
void fila(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores);
int filas(Conexion& c, const QString& tabla);
// The values of one column in key order.
QVariantList columna(Conexion& c, const QString& tabla, const QString& col, const QString& orden);

}  // namespace fixturas
