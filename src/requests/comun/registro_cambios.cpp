/*
 * Ties the names of the four technical-data and bank-detail windows to functions that create them.
 * The names must equal those in the window declarations.
 */
#include "requests/comun/registro_cambios.h"

#include "common/ui/registro_ventanas.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion_web.h"
#include "requests/datos_tecnicos/frm_cambio_suministro.h"
#include "requests/datos_tecnicos/frm_cambio_suministro_web.h"

void registrarVentanasCambios(RegistroVentanas& registro) {
  // Each call of a factory creates a new window and returns a bare pointer, so whoever calls it
  // takes charge of it.
  registro.registrar(QStringLiteral("FrmWIDatosRegistradosSuministro"), [](Contexto& c) { return new FrmCambioSuministro(c); });
  registro.registrar(QStringLiteral("FrmDatosRegistradosSuministroWeb"), [](Contexto& c) { return new FrmCambioSuministroWeb(c); });
  registro.registrar(QStringLiteral("FrmWIDatosRegistradosDomiciliacion"), [](Contexto& c) { return new FrmCambioDomiciliacion(c); });
  registro.registrar(QStringLiteral("FrmDatosRegistradosDomiciliacionWeb"),
                     [](Contexto& c) { return new FrmCambioDomiciliacionWeb(c); });
}
