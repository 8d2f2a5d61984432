#include "accounts/registro_accounts.h"

#include "accounts/frm_anula_usuarios_baja.h"
#include "accounts/frm_comunicaciones.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "accounts/frm_modif_contrasenas.h"
#include "accounts/frm_pas_cli.h"
#include "accounts/frm_visu_contra_multi.h"
#include "common/ui/registro_ventanas.h"

void registrarVentanasCuentas(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmPasCli"), [](Contexto& c) { return new FrmPasCli(c); });
  registro.registrar(QStringLiteral("FrmContraMulti"), [](Contexto& c) { return new FrmContraMulti(c); });
  registro.registrar(QStringLiteral("FrmAnulaUsuariosBaja"), [](Contexto& c) { return new FrmAnulaUsuariosBaja(c); });
  registro.registrar(QStringLiteral("FrmPasCom"), [](Contexto& c) { return new FrmPasCom(c); });
  // Opened by no menu; registered so that they are built and opened like every task window.
  registro.registrar(QString::fromUtf8("FrmModifContraseñas"), [](Contexto& c) { return new FrmModifContrasenas(c); });
  // A window of its own on the desktop, not a child of the main window.
  registro.registrar(QStringLiteral("frmDNI"), [](Contexto&) -> QWidget* { return new frmDNI; });
  registro.registrar(QStringLiteral("FrmComunicaciones"), [](Contexto& c) -> QWidget* { return new FrmComunicaciones(c); });
  registro.registrar(QStringLiteral("FrmCreaUsuarioPasCli"), [](Contexto& c) -> QWidget* { return new FrmCreaUsuarioPasCli(c); });
  registro.registrar(QStringLiteral("FrmVisuContraMulti"), [](Contexto& c) -> QWidget* { return new FrmVisuContraMulti(c); });
}
