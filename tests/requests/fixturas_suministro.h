#pragma once
// Company and web databases holding the supply-request and new-registration tables.
#include "common/contexto.h"
#include "dialogos_guion.h"

#include <QTemporaryDir>
#include <QVariantMap>

class RegistroVentanas;

namespace fixturas {

struct BasesSuministro {
  // SQLite files, or fresh databases on the test MariaDB server (company and web).
  explicit BasesSuministro(bool mariadb = false, int empresa = 1);
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QTemporaryDir dir;
};

// One row of a table by column name.
void fila(Conexion& c, const QString& tabla, const QVariantMap& valores);
// A supply request of a company with the columns every row needs, plus `mas`.
void solicitudSuministro(Conexion& c, int empresa, int cliente, int numero, const QVariantMap& mas = {});
// The registry with the windows of this folder's supply requests and registrations.
const RegistroVentanas& registroSuministro();

}  // namespace fixturas
