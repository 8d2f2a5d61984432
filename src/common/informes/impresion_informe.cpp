#include "common/informes/impresion_informe.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/fichas/declaracion_ficha.h"
#include "common/informes/informe.h"

#include <QTime>

void ImprimirInformeFicha(Contexto& ctx, const InformeFicha& informe, QWidget* padre) {
  informes::PeticionInforme p;
  p.informe = informe.informe;
  p.vista = informe.vista;
  // The company code is the session's number, not typed text.
  p.seleccion = QString(informe.seleccion).replace(QStringLiteral("%EMPRESA%"), QString::number(ctx.codigoEmpresa()));
  p.formulas.insert(QStringLiteral("NombreEmpresa"), ctx.NombreEmpresaActual);
  p.formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
  ControlErrores ce(ctx.dialogos());
  ce.paso([&] { informes::imprimir(ctx, p, padre); });
}
