#include "export/registro_export.h"

#include "common/ui/registro_ventanas.h"
#include "export/frm_exportar_web.h"
#include "export/frm_exportar_web_cambios.h"

void registrarVentanasExportacion(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmExportarWeb"), [](Contexto& ctx) -> QWidget* { return new FrmExportarWeb(ctx); });
  registro.registrar(QStringLiteral("FrmExportarWebCambios"),
                     [](Contexto& ctx) -> QWidget* { return new FrmExportarWebCambios(ctx); });
}
