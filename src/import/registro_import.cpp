/*
 * Gives the window registry, under each window's name, a function that builds a new window without
 * a parent for the context it receives.
 */
#include "import/registro_import.h"

#include "common/ui/registro_ventanas.h"
#include "import/frm_actu_auto_web.h"
#include "import/frm_importar_web.h"

void registrarVentanasImportacion(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmImportarWeb"), [](Contexto& ctx) -> QWidget* { return new FrmImportarWeb(ctx); });
  registro.registrar(QStringLiteral("FrmActuAutoWeb"), [](Contexto& ctx) -> QWidget* { return new FrmActuAutoWeb(ctx); });
}
