#include "requests/registro_requests.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasSolicitudes(RegistroVentanas& registro) { (void)registro; }
