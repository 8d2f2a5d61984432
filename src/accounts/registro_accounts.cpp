#include "accounts/registro_accounts.h"

#include "common/ui/registro_ventanas.h"

void registrarVentanasCuentas(RegistroVentanas& registro) { (void)registro; }
