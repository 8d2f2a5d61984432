#include "export/registro_export.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasExportacion(RegistroVentanas& registro) { (void)registro; }
