#include "schema/registro_schema.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasEsquema(RegistroVentanas& registro) { (void)registro; }
