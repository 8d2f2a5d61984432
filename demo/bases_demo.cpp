/*
 * Builds the demo's company and web databases and opens a session on the finished files. Each new
 * database gets its base tables and its own rows, then the schema processes run, and the
 * generators that write to company and web together come last.
 */
#include "demo/bases_demo.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/varios.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QDir>

namespace demo {

QStringList crearBasesDemo(Conexion& empresa, bool empresaNueva, Conexion& web, bool webNueva, const OpcionesGenerador& opciones,
                           const QString& carpetaCartas) {
  // Fixed once here so that all the generators below count back from the same day, even if the run
  // passes midnight.
  const OpcionesGenerador o = opciones.fijadas();
  if (empresaNueva) {
    crearTablas(empresa, tablasEmpresa());
    generarLogin(empresa);
    generarEmpresa(empresa, o);
  }
  if (webNueva) {
    crearTablas(web, tablasWeb());
    generarDatosWeb(web, o);
  }
  // Runs for databases that already existed too, and must come before the generators below, which
  // fill tables and columns that these processes add.
  const QStringList avisos = esquema::ejecutarTodos(empresa, web);
  if (empresaNueva && webNueva) {
    generarSolicitudes(empresa, web, o);
    generarLecturasIncidencias(empresa, web, o);
    generarBuzonesWeb(empresa, web, o);
    generarDatosCuentas(empresa, web, o);
    generarMantenimiento(empresa, web);
    generarCambiosSolicitados(empresa, web, o);
    generarSuministro(empresa, web, o);
    generarAntiguas(empresa, web, o);
  }
  if (empresaNueva) generarDatosCartas(empresa, carpetaCartas);
  if (empresaNueva && webNueva) generarCambiosTitular(empresa, web, o);
  return avisos;
}

void abrirSesionDemo(Contexto& ctx, const QDir& carpeta) {
  ctx.ConexionEmpresa = abrirSqlite(carpeta.filePath(QStringLiteral("empresa.sqlite")));
  ctx.ConexionWeb = abrirSqlite(carpeta.filePath(QStringLiteral("web.sqlite")));
  ctx.ConexionTM = abrirSqlite(carpeta.filePath(QStringLiteral("curvasTM.sqlite")));
  ctx.ConexionDistribuidora = abrirSqlite(carpeta.filePath(QStringLiteral("distribuidora.sqlite")));
  // Company 1 and user 1 are rows that generarLogin writes, the user being ADMINISTRADOR.
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
  ctx.NombreEmpresaActual =
      ctx.empresa().valor(QStringLiteral("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
  ctx.CodigoUsuarioActual = 1;
}

}  // namespace demo
