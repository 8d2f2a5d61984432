#include "import/autorizaciones_web.h"

#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"

#include <QTime>

std::optional<ClienteAutorizacion> BuscarClienteAutorizacion(Contexto& ctx, qint64 codigo) {
  Conexion& e = ctx.empresa();
  Consulta c = e.consulta(QStringLiteral("SELECT NombreAbonado, Ciudad, Domicilio, AutorizacionWeb, Condabo FROM %1 "
                                         "WHERE Empresa = ? AND %2 AND CodAbonado = ?")
                              .arg(e.citar(nombres::Abonados), clientes_activos::condicionEstricta(e, {})),
                          {ctx.codigoEmpresa(), codigo});
  if (!c.siguiente()) return std::nullopt;
  ClienteAutorizacion r;
  r.codigo = codigo;
  r.leida.poner(QStringLiteral("Empresa"), ctx.codigoEmpresa());
  r.leida.poner(QStringLiteral("CodAbonado"), codigo);
  for (int i = 0; i < 5; ++i) r.leida.poner(c.nombreColumna(i), c.valor(i));
  r.nombre = c.valor(0).toString();
  const QVariant ciudad = c.valor(1), domicilio = c.valor(2);
  if (!ciudad.isNull()) {
    r.poblacion = NombreCiudadCliente(ctx, ciudad.toLongLong());
    if (!domicilio.isNull()) r.calle = NombreCalleCliente(ctx, ciudad.toLongLong(), domicilio.toLongLong());
  }
  r.autorizado = c.valor(3).toString() == QLatin1String("S");
  return r;
}

QString NombreCiudadCliente(Contexto& ctx, qint64 codigo) {
  Conexion& e = ctx.empresa();
  return e.valor(QStringLiteral("SELECT %1 FROM %2 WHERE empresa = ? AND Codigo = ?")
                     .arg(e.citar(QStringLiteral("texto-ciudad")), e.citar(QStringLiteral("Ciudades"))),
                 {ctx.codigoEmpresa(), codigo})
      .toString();
}

QString NombreCalleCliente(Contexto& ctx, qint64 ciudad, qint64 codigo) {
  Conexion& e = ctx.empresa();
  return e.valor(QStringLiteral("SELECT NombreCalle FROM %1 WHERE empresa = ? AND Zona = 1 AND Ciudad = ? AND Codigo = ?")
                     .arg(e.citar(QStringLiteral("Domicilios"))),
                 {ctx.codigoEmpresa(), ciudad, codigo})
      .toString();
}

namespace {
QString letra(bool autorizado) { return autorizado ? QStringLiteral("S") : QStringLiteral("N"); }
}  // namespace

ResultadoAutorizacion GrabarAutorizacionCliente(Contexto& ctx, const ClienteAutorizacion& mostrado, bool autorizado) {
  ControlErrores ce(ctx.dialogos());
  bool cambiado = false;
  bool bien = ce.paso([&] {
    cambiado = ActualizarFilaLeida(ctx.empresa(), nombres::Abonados, {QStringLiteral("AutorizacionWeb")}, {letra(autorizado)},
                                   mostrado.leida) == 0;
  });
  // The web copies follow the customer the clerk saw, or nothing is written.
  if (cambiado) return ResultadoAutorizacion::Cambiado;
  for (const QString& tabla : {nombres::DatosRegistrados, nombres::DatosRD})
    bien = ce.paso([&] {
             Conexion& w = ctx.web();
             w.ejecutar(QStringLiteral("UPDATE %1 SET AutorizacionWeb = ? WHERE CodigoCliente = ?").arg(w.citar(tabla)),
                        {letra(autorizado), mostrado.codigo});
           }) && bien;
  return bien ? ResultadoAutorizacion::Modificada : ResultadoAutorizacion::ConErrores;
}

bool GrabarAutorizacionTodos(Contexto& ctx, bool autorizado, bool web, bool net) {
  ControlErrores ce(ctx.dialogos());
  bool bien = true;
  if (net)
    bien = ce.paso([&] {
      Conexion& e = ctx.empresa();
      e.ejecutar(QStringLiteral("UPDATE %1 SET AutorizacionWeb = ? WHERE Empresa = ?").arg(e.citar(nombres::Abonados)),
                 {letra(autorizado), ctx.codigoEmpresa()});
    });
  if (web)
    for (const QString& tabla : {nombres::DatosRegistrados, nombres::DatosRD})
      bien = ce.paso([&] {
               Conexion& w = ctx.web();
               w.ejecutar(QStringLiteral("UPDATE %1 SET AutorizacionWeb = ?").arg(w.citar(tabla)), {letra(autorizado)});
             }) && bien;
  return bien;
}

QString SeleccionActuAutoWeb(Contexto& ctx, bool autorizados) {
  Conexion& e = ctx.empresa();
  const QString a = e.citar(nombres::Abonados), d = e.citar(QStringLiteral("Domicilios")),
                c = e.citar(QStringLiteral("Ciudades"));
  QString sql = QStringLiteral("SELECT %1.CodAbonado, %1.NombreAbonado, %2.NombreCalle AS DomicilioAbonado, "
                               "%1.NumDomicilio AS NumeroAbonado1, %1.extnumerodomici1 AS PisoAbonado, "
                               "%1.ExtNumerodomici2 AS ExtAmpliAbonado, %3.%4 AS CodigoPostalAbonado, "
                               "%3.%5 AS CiudadAbonado FROM %1 "
                               "LEFT JOIN %2 ON %1.Empresa = %2.Empresa AND %1.Domicilio = %2.Codigo AND %1.Ciudad = %2.Ciudad "
                               "LEFT JOIN %3 ON %1.Ciudad = %3.Codigo AND %1.Empresa = %3.Empresa "
                               "WHERE %1.Empresa = %6 AND ")
                    .arg(a, d, c, e.citar(QStringLiteral("codigo-postal")), e.citar(QStringLiteral("texto-ciudad")),
                         QString::number(ctx.codigoEmpresa()));
  if (autorizados) sql += a + QStringLiteral(".AutorizacionWeb = 'S'");
  else sql += QStringLiteral("(%1.AutorizacionWeb IS NULL OR %1.AutorizacionWeb = 'N')").arg(a);
  return sql;
}

void ImprimirActuAutoWeb(Contexto& ctx, bool autorizados, QWidget* padre) {
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] {
    informes::PeticionInforme p;
    p.informe = QStringLiteral("ActuAutoWeb");
    p.vista = QStringLiteral("TmpActuAutoWeb");
    p.seleccion = SeleccionActuAutoWeb(ctx, autorizados);
    p.formulas = {{QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual},
                  {QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm"))},
                  {QStringLiteral("Titulo"), autorizados ? QStringLiteral("0") : QStringLiteral("1")}};
    informes::imprimir(ctx, p, padre);
  });
}
