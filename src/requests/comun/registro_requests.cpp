/*
 * Registers the windows for certificate requests, modified data, suggestions, news, customer
 * readings and account holder changes, in two functions that a caller must run separately. Each
 * entry pairs a name with a function that creates the window on demand. Several names share one
 * class and differ only in the argument fixed in their entry.
 */
#include "requests/comun/registro_requests.h"

#include "common/ui/registro_ventanas.h"
#include "requests/datos_modificados/frm_datos_modificados_web.h"
#include "requests/lecturas/fichas_lecturas_clientes.h"
#include "requests/lecturas/frm_lecturas_clientes.h"
#include "requests/sugerencias_noticias/frm_noticias.h"
#include "requests/certificados/frm_solicitud.h"
#include "requests/certificados/frm_solicitud_web.h"
#include "requests/sugerencias_noticias/frm_sugerencias.h"
#include "requests/titular/frm_titular.h"
#include "requests/titular/frm_titular_web.h"

void registrarVentanasSolicitudes(RegistroVentanas& registro) {
  using V = VarianteSolicitud;
  // Three request kinds share FrmSolicitud, and the next three entries give the same kinds to
  // FrmSolicitudWeb; the variant is the only difference, so a new kind needs an entry in both
  // groups.
  registro.registrar(QStringLiteral("FrmWISolConsumo"), [](Contexto& c) { return new FrmSolicitud(c, V::Consumo); });
  registro.registrar(QStringLiteral("FrmWISolFactu"), [](Contexto& c) { return new FrmSolicitud(c, V::Facturas); });
  registro.registrar(QStringLiteral("FrmWISolEco"), [](Contexto& c) { return new FrmSolicitud(c, V::Economico); });
  registro.registrar(QStringLiteral("FrmSolConsumoWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Consumo); });
  registro.registrar(QStringLiteral("FrmSolFactuWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Facturas); });
  registro.registrar(QStringLiteral("FrmSolEcoWeb"), [](Contexto& c) { return new FrmSolicitudWeb(c, V::Economico); });
  // Opened by nothing in the menus: built complete and reachable through the registry only.
  registro.registrar(QStringLiteral("FrmDatosRegistradosWeb"), [](Contexto& c) { return new FrmDatosRegistradosWeb(c); });
  registro.registrar(QStringLiteral("FrmWISugerencias"), [](Contexto& c) { return new FrmWISugerencias(c); });
  registro.registrar(QStringLiteral("FrmSugerenciasWeb"), [](Contexto& c) { return new FrmSugerenciasWeb(c); });
  // One class serves both news windows; the flag is true for the web one.
  registro.registrar(QStringLiteral("FrmWINoticias"), [](Contexto& c) { return new FrmNoticias(c, false); });
  registro.registrar(QStringLiteral("FrmNoticiasWeb"), [](Contexto& c) { return new FrmNoticias(c, true); });
  // Here the difference lies in the descriptor, chosen by the same kind of flag. The web name
  // keeps its "WI", unlike the other web names in this function.
  registro.registrar(QStringLiteral("FrmWILecturasClientes"),
                     [](Contexto& c) { return new FrmLecturasClientes(c, descriptorLecturas(false)); });
  registro.registrar(QStringLiteral("FrmWILecturasClientesWeb"),
                     [](Contexto& c) { return new FrmLecturasClientes(c, descriptorLecturas(true)); });
}

void registrarVentanasTitular(RegistroVentanas& registro) {
  // The holder windows are two separate classes, so no variant or flag is passed.
  registro.registrar(QStringLiteral("FrmWIDatosRegistradosTitular"), [](Contexto& c) { return new FrmTitular(c); });
  registro.registrar(QStringLiteral("FrmDatosRegistradosTitularWeb"), [](Contexto& c) { return new FrmTitularWeb(c); });
}
