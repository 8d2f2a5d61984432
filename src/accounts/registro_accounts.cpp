#include "accounts/registro_accounts.h"

#include "accounts/frm_comunicaciones.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "accounts/frm_visu_contra_multi.h"
#include "common/ui/registro_ventanas.h"

void registrarVentanasCuentas(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmComunicaciones"), [](Contexto& ctx) -> QWidget* { return new FrmComunicaciones(ctx); });
  registro.registrar(QStringLiteral("FrmCreaUsuarioPasCli"), [](Contexto& ctx) -> QWidget* { return new FrmCreaUsuarioPasCli(ctx); });
  registro.registrar(QStringLiteral("FrmVisuContraMulti"), [](Contexto& ctx) -> QWidget* { return new FrmVisuContraMulti(ctx); });
}
