/*
 * Registers a factory under the window's name; each call builds a new, parentless maintenance
 * window.
 */
#include "maintenance/registro_maintenance.h"

#include "common/ui/registro_ventanas.h"
#include "maintenance/frm_mantenimiento_web.h"

void registrarVentanasMantenimiento(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmMantenimientoWeb"), [](Contexto& c) { return new FrmMantenimientoWeb(c); });
}
