#pragma once
// Company and web databases holding what the request windows read: the request tables, the
// received change requests' holder names, customers with streets and towns, the web inboxes.
#include "common/contexto.h"
#include "common/fichas/controlador_ficha.h"
#include "dialogos_guion.h"

#include "common/db/def_tabla.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace fixturas {

struct Bases {
  // SQLite files, or fresh databases on the test MariaDB server (company and web).
  explicit Bases(bool mariadb = false, int empresa = 1);
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QTemporaryDir dir;
};

QDateTime dia(int anio, int mes, int d);
QDateTime hora(int h, int m, int s = 0);
// One request row of a company table.
void solicitud(Conexion& c, const QString& tabla, int empresa, int cliente, const QDateTime& desde,
               const QDateTime& hasta, const QDateTime& registro, const QDateTime& hora, const QVariant& obs = {});
// One request row of a web inbox.
void solicitudWeb(Conexion& c, const QString& tabla, const QVariant& cliente, const QDateTime& desde,
                  const QDateTime& registro, const QDateTime& hora);
int filas(Conexion& c, const QString& tabla);
// The received change request (WEBIDatosRegistrados) as a window reads and shows it.
FilaFicha filaCambio(Conexion& c, int empresa, int cliente);
// Creates the tables the connection does not have yet (the shared base already holds some).
void crearSiFaltan(Conexion& c, const std::vector<DefTabla>& tablas);
// The web office's news as the maintenance window leaves them (id, titular, texto, fecha, idioma).
DefTabla defNoticiasWeb();

}  // namespace fixturas
