/*
 * Fills a report request from the record window's declaration and the session, and prints it
 * inside the error handler.
 */
#include "common/informes/impresion_informe.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/fichas/declaracion_ficha.h"
#include "common/informes/informe.h"

#include <QTime>

void ImprimirInformeFicha(Contexto& ctx, const InformeFicha& informe, QWidget* padre) {
  informes::PeticionInforme p;
  p.informe = informe.informe;
  p.vista = informe.vista;
  // imprimir turns this SELECT into a view.
  p.seleccion = informe.seleccion(ctx.empresa().dialecto(), ctx.codigoEmpresa());
  // The keys are the names a template's header lines use in braces, as in {NombreEmpresa}.
  p.formulas.insert(QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual);
  p.formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] { informes::imprimir(ctx, p, padre); });
}
