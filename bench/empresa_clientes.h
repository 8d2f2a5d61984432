#pragma once
// The company the benchmarks of the export of changes run over: the export's schema and `clientes`
// demo customers (and the login tables), nothing else.
#include "common/contexto.h"
#include "demo/generador.h"
#include "esquema_exportacion.h"

#include <QString>

inline void empresaDeClientes(Contexto& ctx, int clientes) {
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
  esquema_exportacion::prepararEmpresa(ctx.empresa());
  demo::generarLogin(ctx.empresa());
  demo::OpcionesGenerador o;
  o.clientes = clientes;
  o.soloClientes = true;
  demo::generarEmpresa(ctx.empresa(), o);
}
