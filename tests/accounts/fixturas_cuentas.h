#pragma once
// A company database (SQLite file or fresh MariaDB database) with what the letters and the
// communications read: customers with shipping, billing and supply blocks, towns (one with an
// apostrophe), streets, provinces, logins and multi-point logins, and a letters folder.
#include "common/contexto.h"
#include "dialogos_guion.h"

#include <QTemporaryDir>
#include <QVariantMap>

namespace fixturas {

struct Cuentas {
  explicit Cuentas(bool mariadb = false, int empresa = 1, int usuario = 7);
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QTemporaryDir dir;
  QString carpetaCartas;
  // Writes [CORREO] for a local server on `puerto` (0: no section).
  void configurarCorreo(int puerto);
  // A second session (another user) over the same database.
  void abonado(const QVariantMap& valores);
};

// Values of one customer; the fixture's customers are described in the .cpp.
QVariantMap abonado(int empresa, int codigo, const QString& nombre);
// Rows of a table in order of `orden`, each as column → value (lower-case names).
QList<QVariantMap> filas(Conexion& c, const QString& tabla, const QString& orden);

}  // namespace fixturas
