#pragma once
#include "demo/generador.h"

#include <QString>
#include <QStringList>

class Conexion;
class Contexto;
class QDir;

namespace demo {

// The demo's company and web databases on open connections: the base tables of each new one, the
// schema processes, then the data (what needs both databases only when both are new). Returns the
// schema processes' warnings.
QStringList crearBasesDemo(Conexion& empresa, bool empresaNueva, Conexion& web, bool webNueva, const OpcionesGenerador& o,
                           const QString& carpetaCartas);

// The demo folder's four databases opened in `ctx` as the session of company 1 and user 1, as a
// clerk would be after logging in. Throws ErrorBD.
void abrirSesionDemo(Contexto& ctx, const QDir& carpeta);

}  // namespace demo
