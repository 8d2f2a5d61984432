/*
 * Ties window names to factories, each of which allocates a new window on the Contexto it is
 * given. Callers only need the registry and a name, so the window classes stay out of their
 * includes.
 */
#include "requests/comun/registro_suministro.h"

#include "common/ui/registro_ventanas.h"
#include "requests/altas/frm_alta_nueva_web.h"
#include "requests/solicitud_suministro/frm_datos_solicitud.h"
#include "requests/altas/frm_hoja_alta.h"
#include "requests/solicitud_suministro/frm_solicitud_suministro_web.h"

void registrarVentanasSuministro(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmWIDatosSolicitud"), [](Contexto& c) { return new FrmDatosSolicitud(c); });
  registro.registrar(QStringLiteral("FrmDatosSolicitudSuministroWeb"),
                     [](Contexto& c) { return new FrmSolicitudSuministroWeb(c); });
  // One class serves this name and the next; the flag, false here and true there, is all that
  // differs.
  registro.registrar(QStringLiteral("FrmWIDatosRegistrados"), [](Contexto& c) { return new FrmHojaAlta(c, false); });
  registro.registrar(QStringLiteral("FrmDatosRegistradosAMWeb"), [](Contexto& c) { return new FrmHojaAlta(c, true); });
  // Opened by nothing; kept for the record of what the web office sends.
  registro.registrar(QStringLiteral("FrmAltaNuevaWeb"), [](Contexto& c) { return new FrmAltaNuevaWeb(c); });
}
