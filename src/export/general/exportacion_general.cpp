/*
 * Runs the general export from the chosen option to the closing message. ExportacionGeneral checks
 * the option and the year, asks for confirmation and walks the `fases` table in order, running one
 * phase or all of them. The phases share one EjecucionExportacion, which refers to a single error
 * trap and a single ResultadoExportacion, where they leave their outcome. The closing texts are
 * built from those two after the last phase. A run that stops at a check or a question returns
 * with `ejecutada` still false.
 */
#include "export/general/exportacion_general.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/cuenta_cierre.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "common/varios.h"
#include "export/general/fase_certificados.h"
#include "export/general/fase_comercializadora.h"
#include "export/general/fase_contratos.h"
#include "export/general/fase_curvas.h"
#include "export/general/fase_facturas.h"

#include <cmath>

namespace {
using Opcion = OpcionExportacion;

// One row of the phase table. `pregunta` is asked only when the phase is chosen by itself; under
// Todas a single question covers the whole run.
struct FaseExportacion {
  Opcion opcion;
  const char* nombre;
  const char* pregunta;
  bool reloj;                               // phases 1 to 4 run behind the hourglass
  void (*ejecutar)(EjecucionExportacion&);  // nullptr: not built into this version yet
};

// The phases in their fixed order.
const FaseExportacion fases[] = {
    {Opcion::Contratos, "Contratos Información", "¿Desea Exportar Contratos Información?", true,
     ExportarContratosInformacion},
    {Opcion::Facturas, "Facturas Información", "¿Desea Exportar Facturas Información?", true,
     ExportarFacturasInformacion},
    {Opcion::Historico, "Histórico Consumos e Importes", "¿Desea Exportar Históricos Consumos e Importes?", true,
     ExportarCertificadoConsumoGeneral},
    {Opcion::Multipuntos, "Contraseñas Multipuntos", "¿Desea Exportar Las Contraseñas Multipuntos?", true,
     ExportarContrasenasMultipuntosGeneral},
    {Opcion::TarifasComercializadora, "Tarifas Comercializadora", "¿Desea Exportar Tarifas Comercializadora?", false,
     ExportarTarifasComercializadoraGeneral},
    {Opcion::Comisiones, "Comisiones", "¿Desea Exportar Comisiones?", false, ExportarComisionesGeneral},
    {Opcion::CurvasReales, "Curvas de Carga Reales", "¿Desea Exportar Curvas de Carga Reales?", false,
     ExportarCurvasRealesGeneral},
    {Opcion::CurvasPerfiladas, "Curvas de Carga Perfiladas", "¿Desea Exportar Curvas de Carga Perfiladas?", false,
     ExportarCurvasPerfiladasGeneral},
};

// The literals of the table hold accented letters in UTF-8, so they need this conversion to reach
// the dialogs intact.
QString texto(const char* s) { return QString::fromUtf8(s); }

// Grades the run in three steps: failed rows, or phases not completed or uncertain, make it
// "terminado con errores"; errors that cost no row or phase only add "con los avisos mostrados";
// otherwise the data counts as created. With no failed rows, empty lists and fallos() at 2, the
// text is the middle one.
QString mensajeFinal(const ResultadoExportacion& r, const ControlErrores& errores) {
  const bool incompleto = r.filasFallidas > 0 || !r.fasesNoCompletadas.isEmpty() || !r.fasesInciertas.isEmpty();
  if (!incompleto && errores.fallos() == 0 && r.fasesNoDisponibles.isEmpty()) return QStringLiteral("Datos Creados");
  QStringList l;
  if (incompleto) l << QStringLiteral("Proceso terminado con errores.");
  else if (errores.fallos() > 0) l << QStringLiteral("Datos Creados, con los avisos mostrados.");
  else l << QStringLiteral("Datos Creados");
  // The two counts choose singular or plural separately, so 1 failed row and 200 written ones join
  // a singular phrase with a plural one.
  if (r.filasFallidas > 0)
    l << Contar(r.filasFallidas, QStringLiteral("%n fila no se ha podido exportar"), QStringLiteral("%n filas no se han podido exportar")) +
             Contar(r.filasEscritas, QStringLiteral(" (se exportó %n)."), QStringLiteral(" (se exportaron %n)."));
  if (!r.fasesNoCompletadas.isEmpty())
    l << QStringLiteral("No se ha completado: %1. Sus tablas web no se han modificado.")
             .arg(r.fasesNoCompletadas.join(QStringLiteral(", ")));
  // Said as unknown, never as unchanged: the web may hold their new rows.
  if (!r.fasesInciertas.isEmpty())
    l << QStringLiteral("No se sabe si se ha completado: %1. Sus tablas web pueden tener ya los datos nuevos o seguir como "
                        "estaban: compruébelo antes de repetir la exportación.")
             .arg(r.fasesInciertas.join(QStringLiteral(", ")));
  if (!r.fasesNoDisponibles.isEmpty())
    l << QStringLiteral("Opciones todavía no disponibles, no exportadas: %1.").arg(r.fasesNoDisponibles.join(QStringLiteral(", ")));
  return l.join(QLatin1Char('\n'));
}
}  // namespace

QString TextoNoDisponible(const QString& opcion) {
  return QStringLiteral("La opción «%1» todavía no está disponible en esta versión; no se ha exportado nada.").arg(opcion);
}

// The comparison is exact, accents and case included, so `fase` must be spelled as the phase
// recorded it.
bool FaseRealizada(const ResultadoExportacion& r, const QString& fase) { return r.fasesRealizadas.contains(fase); }

void ContarSinFechaAlta(Contexto& ctx, ControlErrores& errores, const ResultadoExportacion& r, bool soloMarcados) {
  // The sentence says the dates were published: only when the phase that publishes them committed.
  if (!FaseRealizada(r, QStringLiteral("Contratos Información"))) return;
  const CuentaCierre cuenta = LeerCuentaCierre(
      [&] {
        Conexion& e = ctx.empresa();
        // The IS NULL test is needed beside = 'Alta' because in SQL a null Condabo equals nothing,
        // and those contracts would drop out of the count.
        QString sql = QStringLiteral("SELECT COUNT(%1) AS Cuenta FROM %2 WHERE %3 = ? AND (%4 IS NULL OR %4 = 'Alta') AND %5 IS NULL")
                          .arg(e.citar(QStringLiteral("CodAbonado")), e.citar(nombres::Abonados), e.citar(QStringLiteral("Empresa")),
                               e.citar(QStringLiteral("Condabo")), e.citar(QStringLiteral("FechaAlta")));
        if (soloMarcados) sql += QStringLiteral(" AND %1 = 'S'").arg(e.citar(QStringLiteral("ActualizarWeb")));
        return e.valor(sql, {ctx.codigoEmpresa()}).toLongLong();
      },
      &errores);
  // Only a count known to be zero is silent. An unknown count goes on to FraseCuenta, which has
  // its own sentence for it.
  if (cuenta == qint64(0)) return;
  ctx.dialogos().mensaje(FraseCuenta(cuenta,
                                     QStringLiteral("Se ha Traspasado %n contrato sin fecha de alta, al cual se le ha "
                                                    "insertado la Fecha 01/01/1900"),
                                     QStringLiteral("Se han Traspasado %n contratos sin fecha de alta, a los cuales se le ha "
                                                    "insertado la Fecha 01/01/1900"),
                                     QStringLiteral("No se sabe cuántos contratos sin fecha de alta se han traspasado con "
                                                    "la Fecha 01/01/1900: no se han podido contar.")));
}

QString MensajeFinalExportacion(const ResultadoExportacion& r, const ControlErrores& errores) {
  return mensajeFinal(r, errores);
}

ResultadoExportacion ExportacionGeneral(Contexto& ctx, const OpcionesExportacionGeneral& op, Progreso& progreso) {
  ResultadoExportacion r;
  Dialogos& d = ctx.dialogos();
  const Opcion o = op.opcion;
  // The table has no phase for these two options; past this point they would run nothing and still
  // reach the closing message.
  if (o == Opcion::ContratosPDF || o == Opcion::FacturasPDF) {
    d.mensaje(QStringLiteral("Opción no disponible"));
    return r;
  }
  // Only the options that run an invoice or history phase depend on the year. `focoAnio` tells the
  // window to put the user back in the year box.
  if ((o == Opcion::Todas || o == Opcion::Facturas || o == Opcion::Historico) && op.textoAnio.isEmpty()) {
    d.mensaje(QStringLiteral("Debe Introducir un Año de Factura"));
    r.focoAnio = true;
    return r;
  }
  // The year must be one the invoice dates can hold; refused here, before a phase builds dates of it.
  const std::optional<qint64> anio = EnteroEnRango(std::trunc(LeerNumero(op.textoAnio)), 1, 9998);
  // The decimals are already cut, so 2023.7 is accepted as 2023, while 0.5 becomes 0 and is
  // refused. The other options go on without a valid year, and their run carries 0.
  if ((o == Opcion::Todas || o == Opcion::Facturas || o == Opcion::Historico) && !anio) {
    d.mensaje(QStringLiteral("El año %1 no es válido.").arg(op.textoAnio.trimmed()));
    r.focoAnio = true;
    return r;
  }
  // A single family that this version cannot export yet: say so before asking anything.
  for (const FaseExportacion& f : fases)
    if (f.opcion == o && !f.ejecutar) {
      d.mensaje(TextoNoDisponible(texto(f.nombre)));
      return r;
    }
  if (o == Opcion::Todas && !d.preguntaDestructiva(QStringLiteral("¿Desea Exportar todos los Datos?"))) return r;
  progreso.linea(QString());

  // The error trap of the whole run: closed-object errors pass silently, the rest are counted and
  // a repeated one is shown once with its count.
  ControlErrores errores(d, ControlErrores::Variante::Mensaje, {CategoriaError::RecordsetCerrado});
  errores.agrupar(true);
  // Filled by position, so the order must follow the fields of EjecucionExportacion. The range
  // fields are left at their defaults, which makes the invoice phases work on the year. The two
  // clocks are read once here, so that all phases of a long run see the same day and moment.
  EjecucionExportacion x{ctx,
                         op,
                         progreso,
                         errores,
                         r,
                         int(anio.value_or(0)),
                         op.hoy.isValid() ? op.hoy : QDate::currentDate(),
                         op.ahora.isValid() ? op.ahora : QDateTime::currentDateTime()};
  // The hourglass is turned on once, by the first phase that wants it, and stays on for the later
  // ones until the end of the run.
  bool reloj = false;
  for (const FaseExportacion& f : fases) {
    if (o == f.opcion || o == Opcion::Todas) {
      // Asked before the cursor is touched: a single option matches one row of the table, so a
      // "no" leaves no hourglass behind.
      if (o != Opcion::Todas && !d.preguntaDestructiva(texto(f.pregunta))) return r;
      if (f.reloj && !reloj) {
        d.cursorEspera(true);
        reloj = true;
      }
      // The else branch is reached only under Todas, since a single option without a function has
      // already returned above.
      if (f.ejecutar) errores.paso([&] { f.ejecutar(x); });
      else r.fasesNoDisponibles << texto(f.nombre);
    }
    // Outside the `if` above, so the progress line is emptied at these two points even when the
    // phase was not chosen.
    if (f.opcion == Opcion::Contratos || f.opcion == Opcion::Facturas) progreso.linea(QString());
  }
  // Must follow the loop, because it looks up in `r` whether the contracts phase committed.
  if (o == Opcion::Contratos || o == Opcion::Todas) ContarSinFechaAlta(ctx, errores, r, false);
  // Shown before the closing message, which may refer to the notices as already shown.
  errores.mostrarResumen();
  // Restored before the closing dialog, so the user does not answer it under an hourglass.
  if (reloj) d.cursorEspera(false);
  r.ejecutada = true;
  r.mensajeFinal = mensajeFinal(r, errores);
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}
