#include "common/contexto_hilo.h"

#include "common/contexto.h"
#include "common/dialogos.h"

OrigenHilo::Una OrigenHilo::de(const std::unique_ptr<Conexion>& c) {
  if (!c) return {};
  return {true, c->abierta(), c->parametros(), c->ajustes()};
}

OrigenHilo::OrigenHilo(const Contexto& ctx)
    : config_(ctx.config),
      empresaCopia_(ctx.ConexionEmpresaCopia),
      codigoEmpresa_(ctx.CodigoEmpresaActual),
      nombreEmpresa_(ctx.NombreEmpresaActual),
      textoPanel2_(ctx.TextoPanel2),
      letraModo_(ctx.LetraModo),
      usuario_(ctx.CodigoUsuarioActual),
      empresa_(de(ctx.ConexionEmpresa)),
      web_(de(ctx.ConexionWeb)),
      curvas_(de(ctx.ConexionTM)),
      distribuidora_(de(ctx.ConexionDistribuidora)) {}

std::unique_ptr<Conexion> OrigenHilo::conexion(const Una& u, const std::shared_ptr<AperturasAlUsar>& aperturas) {
  if (!u.existe) return nullptr;
  ParametrosConexion p = u.parametros;
  p.crearSiFalta = false;  // the same database or none
  auto r = std::make_unique<Conexion>(p);
  if (u.abrir) r->abrirAlUsar(u.ajustes, aperturas);
  return r;
}

std::shared_ptr<AperturasAlUsar> OrigenHilo::preparar(Contexto& propio) const {
  propio.config = config_;
  propio.ConexionEmpresaCopia = empresaCopia_;
  propio.CodigoEmpresaActual = codigoEmpresa_;
  propio.NombreEmpresaActual = nombreEmpresa_;
  propio.CodigoUsuarioActual = usuario_;
  propio.TextoPanel2 = textoPanel2_;
  propio.LetraModo = letraModo_;
  auto aperturas = std::make_shared<AperturasAlUsar>();
  propio.ConexionEmpresa = conexion(empresa_, aperturas);
  propio.ConexionWeb = conexion(web_, aperturas);
  propio.ConexionTM = conexion(curvas_, aperturas);
  propio.ConexionDistribuidora = conexion(distribuidora_, aperturas);
  return aperturas;
}

void OrigenHilo::cerrar(Contexto& propio) {
  propio.ConexionDistribuidora.reset();
  propio.ConexionTM.reset();
  propio.ConexionWeb.reset();
  propio.ConexionEmpresa.reset();
}

bool EnLineaTrasFallo(const ErrorBD& e) { return !e.tiempoAgotado(); }

QString TextoSinHacer(const Contexto& ctx, const ErrorBD& e) {
  QString cual = NombreBaseDatos(ctx, e);
  if (cual.isEmpty()) cual = QStringLiteral("una base de datos");
  const QString causa = e.tiempoAgotado() ? cual.left(1).toUpper() + cual.mid(1) + QStringLiteral(" no ha respondido a tiempo")
                                          : QStringLiteral("No se ha podido abrir ") + cual;
  return causa + QStringLiteral(": no se ha hecho nada y los datos siguen como estaban. Inténtelo de nuevo cuando responda.\n") +
         e.mensaje();
}

void AvisarSinHacer(Contexto& ctx, const ErrorBD& e) {
  ctx.dialogos().mensaje(TextoSinHacer(ctx, e), {}, Dialogos::Icono::Critico);
  if (e.tiempoAgotado()) ctx.FalloCarga = true;
}
