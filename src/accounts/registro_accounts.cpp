#include "accounts/registro_accounts.h"

#include "accounts/frm_comunicaciones.h"
#include "common/ui/registro_ventanas.h"

void registrarVentanasCuentas(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmComunicaciones"), [](Contexto& ctx) -> QWidget* { return new FrmComunicaciones(ctx); });
}
