/*
 * Ties each window's name to a function that builds it, so a window can be asked for by name
 * without its header.
 */
#include "export/comun/registro_export.h"

#include "common/ui/registro_ventanas.h"
#include "export/apoyo/frm_actu_deuda.h"
#include "export/apoyo/frm_actu_facturas.h"
#include "export/apoyo/frm_borrar_web.h"
#include "export/general/frm_exportar_web.h"
#include "export/cambios/frm_exportar_web_cambios.h"

void registrarVentanasExportacion(RegistroVentanas& registro) {
  // The stated return type gives every lambda here one signature, where deduction would give each
  // window's own pointer type. A window is built when its lambda runs, not at registration.
  registro.registrar(QStringLiteral("FrmExportarWeb"), [](Contexto& ctx) -> QWidget* { return new FrmExportarWeb(ctx); });
  registro.registrar(QStringLiteral("FrmExportarWebCambios"),
                     [](Contexto& ctx) -> QWidget* { return new FrmExportarWebCambios(ctx); });
  registro.registrar(QStringLiteral("FrmActuDeuda"), [](Contexto& ctx) -> QWidget* { return new FrmActuDeuda(ctx); });
  registro.registrar(QStringLiteral("FrmActuFacturas"), [](Contexto& ctx) -> QWidget* { return new FrmActuFacturas(ctx); });
  registro.registrar(QStringLiteral("FrmBorrarWeb"), [](Contexto& ctx) -> QWidget* { return new FrmBorrarWeb(ctx); });
}
