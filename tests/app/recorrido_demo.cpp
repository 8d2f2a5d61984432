/*
 * Makes the demo data, sets the context's current company and user, then runs the export, debt and
 * import jobs in turn on that one context, so a job works on what the earlier ones left. The
 * exports and the debt update take `hoy` as their day. A step that ends badly adds its line to the
 * result and the next one still runs.
 */
#include "recorrido_demo.h"

#include "common/contexto.h"
#include "common/ui/progreso.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/cambios/exportacion_cambios.h"
#include "export/general/exportacion_general.h"
#include "import/importaciones.h"

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

}  // namespace

QStringList RecorrerDemo(Contexto& ctx, DialogosGuion& dialogos, const QString& carpetaCartas, const QDate& hoy,
                         const std::function<void()>& trasCrear) {
  QStringList fallos;
  // Closes a step. A bad one leaves a line such as "Recibir Web: a / b", built from the texts the
  // dialogs hold. The dialogs are cleared after good steps too, or a later failure would carry the
  // texts of earlier steps.
  auto mal = [&](bool bien, const QString& paso) {
    if (!bien) fallos << paso + QStringLiteral(": ") + dialogos.todo().join(L(" / "));
    dialogos.limpiar();
  };
  Conexion &e = ctx.empresa(), &w = ctx.web();
  demo::OpcionesGenerador o;
  o.clientes = 40;
  // Every run's data of one day, whenever each is made.
  o.dia = hoy;
  o.ahora = QDateTime(hoy, QTime(8, 30));
  const QStringList avisos = demo::crearBasesDemo(e, true, w, true, o, carpetaCartas);
  // Warnings end the run here as one joined line, before `trasCrear` and the jobs.
  if (!avisos.isEmpty()) return {L("esquema: ") + avisos.join(L(" / "))};
  demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
  demo::generarCurvasTM(*ctx.ConexionTM, o);
  ctx.CodigoEmpresaActual = L("1");
  ctx.NombreEmpresaActual = e.valor(L("SELECT nombreempresa FROM Empresa WHERE CODIGOEmpresa = 1")).toString();
  ctx.CodigoUsuarioActual = 1;
  if (trasCrear) trasCrear();
  // Noon, so the jobs run later in the day than the 08:30 given to the data generator.
  const QDateTime ahora(hoy, QTime(12, 0));
  ProgresoNulo p;

  dialogos.responder({true});
  OpcionesExportacionGeneral general;
  general.opcion = OpcionExportacion::Todas;
  general.textoAnio = QString::number(hoy.year());
  general.hoy = hoy;
  general.ahora = ahora;
  const ResultadoExportacion rg = ExportacionGeneral(ctx, general, p);
  mal(rg.fasesNoCompletadas.isEmpty() && rg.filasFallidas == 0, L("Actualización General"));

  for (const OpcionCambios opcion : {OpcionCambios::Generales, OpcionCambios::Historico, OpcionCambios::ConsumosActu}) {
    dialogos.responder({true, true, true});
    OpcionesExportacionCambios cambios;
    cambios.opcion = opcion;
    // With `hoy` at 15/05/2024 the range is 01/01/2023 to 15/05/2024.
    cambios.textoFechaIni = QDate(hoy.year() - 1, 1, 1).toString(L("dd/MM/yyyy"));
    cambios.textoFechaFin = hoy.toString(L("dd/MM/yyyy"));
    cambios.hoy = hoy;
    cambios.ahora = ahora;
    const ResultadoExportacionCambios rc = ExportacionCambios(ctx, cambios, p);
    // The option's number tells the three rounds apart in a failure's line.
    mal(rc.ejecutada && rc.fasesNoCompletadas.isEmpty() && rc.filasFallidas == 0,
        QStringLiteral("Actualizar Cambios (%1)").arg(int(opcion)));
  }

  dialogos.responder({true});
  OpcionesDeuda deuda;
  deuda.todos = true;
  deuda.hoy = hoy;
  const ResultadoDeuda rd = ActualizarDeuda(ctx, deuda, p);
  mal(rd.completado && rd.rechazados == 0, L("Actualizar Deuda"));

  const std::vector<ResultadoImportacion> importadas = EjecutarImportaciones(ctx, OpcionesImportacion::todas(), p);
  bool limpia = true;
  // One import with refused rows, or not clean, fails the whole step, and later good ones can't
  // undo it.
  for (const ResultadoImportacion& i : importadas) limpia = limpia && i.limpia() && i.rechazadas == 0;
  mal(limpia && MensajeFinalImportacion(importadas) == L("Datos Traspasados"), L("Recibir Web"));
  return fallos;
}
