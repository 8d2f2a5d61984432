/*
 * Ties each window name to a lambda that builds the window, so the registry can create it from its
 * name. Registering builds nothing: a window is made when its lambda is called, with the context
 * passed then. The six request windows share two classes and differ by their VarianteSolicitud.
 */
#include "requests/registro_requests.h"

#include "common/ui/registro_ventanas.h"
#include "requests/frm_solicitud.h"
#include "requests/frm_solicitud_web.h"
#include "requests/frm_titular.h"
#include "requests/frm_titular_web.h"

// Each variant is registered twice, once per class, so a new one needs a line in both groups.
void registrarVentanasSolicitudes(RegistroVentanas& registro) {
  using V = VarianteSolicitud;
  registro.registrar(QStringLiteral("FrmWISolConsumo"), [](Contexto& c) { return new FrmSolicitud(c, V::Consumo); });
  registro.registrar(QStringLiteral("FrmWISolFactu"), [](Contexto& c) { return new FrmSolicitud(c, V::Facturas); });
  registro.registrar(QStringLiteral("FrmWISolEco"), [](Contexto& c) { return new FrmSolicitud(c, V::Economico); });
  registro.registrar(QStringLiteral("FrmSolConsumoWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Consumo); });
  registro.registrar(QStringLiteral("FrmSolFactuWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Facturas); });
  registro.registrar(QStringLiteral("FrmSolEcoWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Economico); });
}

// These two have a class each and take no variant.
void registrarVentanasTitular(RegistroVentanas& registro) {
  registro.registrar(QStringLiteral("FrmWIDatosRegistradosTitular"), [](Contexto& c) { return new FrmTitular(c); });
  registro.registrar(QStringLiteral("FrmDatosRegistradosTitularWeb"), [](Contexto& c) { return new FrmTitularWeb(c); });
}
