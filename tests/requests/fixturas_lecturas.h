#pragma once
// What the readings and incident notice windows read, on top of the request windows' databases:
// the received readings and notices, customer logins, and the web inboxes of both.
#include "fixturas_solicitudes.h"

namespace fixturas {

// The tables of readings, notices and logins (company) and their inboxes (web).
void crearTablasLecturas(Bases& b);
// One received reading; `maximetro` goes to P1Maximetro, `activa` to P1Activa (Null when not given).
void lectura(Conexion& c, int empresa, int cliente, const QDateTime& lectura, const QDateTime& registro,
             const QDateTime& hora, const QVariant& activa = {}, const QVariant& maximetro = {});
// One reading of the web inbox.
void lecturaWeb(Conexion& c, const QVariant& cliente, const QDateTime& registro, const QDateTime& hora,
                const QVariant& activa = {});
// One received notice (company) and one of the web inbox.
void incidencia(Conexion& c, int empresa, int cliente, const QDateTime& fecha, const QDateTime& hora,
                const QDateTime& registro, const QDateTime& horaRegistro, const QString& descripcion,
                const QVariant& provincia = {});
void incidenciaWeb(Conexion& c, const QVariant& cliente, const QDateTime& registro, const QDateTime& hora,
                   const QString& descripcion);

}  // namespace fixturas
