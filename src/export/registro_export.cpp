#include "export/registro_export.h"

#include "common/ui/registro_ventanas.h"
#include "export/frm_exportar_web.h"

void registrarVentanasExportacion(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmExportarWeb"), [](Contexto& ctx) -> QWidget* { return new FrmExportarWeb(ctx); });
}
