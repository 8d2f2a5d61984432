#include "maintenance/registro_maintenance.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasMantenimiento(RegistroVentanas& registro) { (void)registro; }
