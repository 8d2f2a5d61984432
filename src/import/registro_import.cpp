#include "import/registro_import.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasImportacion(RegistroVentanas& registro) { (void)registro; }
