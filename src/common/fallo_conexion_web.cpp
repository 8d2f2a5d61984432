/*
 * Tells the user first; `FalloCarga` is set only once `mensaje` returns.
 */
#include "common/fallo_conexion_web.h"

#include "common/contexto.h"
#include "common/dialogos.h"

void FalloConexionWeb(Contexto& ctx) {
  ctx.dialogos().mensaje(textoFalloConexionWeb, tituloFalloConexionWeb);
  ctx.FalloCarga = true;
}
