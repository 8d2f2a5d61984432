/*
 * Ties the names of the readings and incident windows to functions that each create a new window
 * from the context they are given.
 */
#include "requests/comun/registro_lecturas.h"

#include "common/ui/registro_ventanas.h"
#include "requests/lecturas/frm_datos_lecturas_web.h"
#include "requests/lecturas/frm_incidencias_web.h"
#include "requests/lecturas/frm_wi_datos_lecturas.h"
#include "requests/lecturas/frm_wi_incidencias.h"

void registrarVentanasLecturasIncidencias(RegistroVentanas& registro) {
  // The key is spelled "Wi" here but "WI" for the incidents; look-ups by name must use the exact
  // text.
  registro.registrar(QStringLiteral("FrmWiDatosLecturas"), [](Contexto& c) { return new FrmWiDatosLecturas(c); });
  registro.registrar(QStringLiteral("FrmDatosLecturasWeb"), [](Contexto& c) { return new FrmDatosLecturasWeb(c); });
  registro.registrar(QStringLiteral("FrmWIIncidencias"), [](Contexto& c) { return new FrmWIIncidencias(c); });
  registro.registrar(QStringLiteral("FrmIncidenciasWeb"), [](Contexto& c) { return new FrmIncidenciasWeb(c); });
}
