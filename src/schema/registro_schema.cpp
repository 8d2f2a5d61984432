/*
 * Registers FrmAñadirTablas11 with a function that builds a parentless window from the context.
 */
#include "schema/registro_schema.h"

#include "common/ui/registro_ventanas.h"
#include "schema/frm_anadir_tablas11.h"

void registrarVentanasEsquema(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmAñadirTablas11"), [](Contexto& ctx) { return new FrmAnadirTablas11(ctx); });
}
