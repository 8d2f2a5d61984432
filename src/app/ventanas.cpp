/*
 * Fills the window registry: the two choosers are registered here by name with a function that
 * builds them, and the other windows by one call per feature group.
 */
#include "app/ventanas.h"

#include "accounts/registro_accounts.h"
#include "app/selectores.h"
#include "common/ui/registro_ventanas.h"
#include "export/comun/registro_export.h"
#include "import/registro_import.h"
#include "maintenance/registro_maintenance.h"
#include "requests/comun/registro_lecturas.h"

#include "requests/comun/registro_cambios.h"
#include "requests/comun/registro_requests.h"
#include "requests/comun/registro_suministro.h"
#include "schema/registro_schema.h"

void registrarTodasLasVentanas(RegistroVentanas& r) {
  // What is registered is a factory: each call of it makes a new chooser, with no parent, for the
  // Contexto given.
  r.registrar(QStringLiteral("FrmProcesos"), [](Contexto& c) { return new FrmProcesos(c); });
  r.registrar(QStringLiteral("FrmConsultarWeb"), [](Contexto& c) { return new FrmConsultarWeb(c); });
  registrarVentanasEsquema(r);
  registrarVentanasExportacion(r);
  registrarVentanasImportacion(r);
  registrarVentanasSolicitudes(r);
  registrarVentanasLecturasIncidencias(r);
  registrarVentanasCambios(r);
  registrarVentanasSuministro(r);
  registrarVentanasTitular(r);
  registrarVentanasCuentas(r);
  registrarVentanasMantenimiento(r);
}
