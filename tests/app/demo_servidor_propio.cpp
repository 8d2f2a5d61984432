#include "demo_servidor_propio.h"

#include "bd_prueba.h"
#include "common/contexto.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"
#include "servidor_propio.h"

#include <QTemporaryDir>

QString DemoEnServidorPropio(prueba::ServidorPropio& servidor, Contexto& ctx, const QTemporaryDir& dir,
                             const QString& prefijo, QDate hoy) {
  const ParametrosConexion p = servidor.porSocket(QString());
  ctx.ConexionEmpresa = std::make_unique<Conexion>(prueba::mariadbNueva(prefijo + QStringLiteral("_e"), p));
  ctx.ConexionWeb = std::make_unique<Conexion>(prueba::mariadbNueva(prefijo + QStringLiteral("_w"), p));
  ctx.ConexionTM = prueba::sqlite(dir, QStringLiteral("curvasTM.sqlite"));
  ctx.empresa().abrir();
  ctx.web().abrir();
  esquema::prepararSesion(ctx.empresa());
  demo::OpcionesGenerador o;
  o.clientes = 40;
  o.dia = hoy;
  o.ahora = QDateTime(hoy, QTime(8, 30));
  const QStringList avisos = demo::crearBasesDemo(ctx.empresa(), true, ctx.web(), true, o, dir.filePath(QStringLiteral("CartasWeb")));
  if (!avisos.isEmpty()) return avisos.join(QLatin1Char('\n'));
  demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
  ctx.CodigoEmpresaActual = QStringLiteral("1");
  ctx.NombreEmpresaActual = QStringLiteral("Demo");
  ctx.CodigoUsuarioActual = 1;
  return {};
}

void ConectarConRespuesta(Contexto& ctx, int segundos) {
  for (std::unique_ptr<Conexion>* c : {&ctx.ConexionEmpresa, &ctx.ConexionWeb}) {
    ParametrosConexion p = (*c)->parametros();
    p.segundosRespuesta = segundos;
    p.segundosEspera = segundos;
    *c = std::make_unique<Conexion>(p);
    (*c)->abrir();
  }
}
