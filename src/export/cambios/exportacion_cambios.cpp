#include "export/cambios/exportacion_cambios.h"
#include "common/varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/cuenta_cierre.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "export/consumos/consumos_anio.h"
#include "export/general/facturas_varios.h"
#include "export/general/fase_certificados.h"
#include "export/cambios/fase_datos_registrados_cambios.h"
#include "export/general/fase_curvas.h"
#include "export/general/fase_facturas.h"

namespace {
using Opcion = OpcionCambios;

// The consumption phases' names.
QString nombreNoDisponible(Opcion o) {
  switch (o) {
    case Opcion::ConsumosAntes: return QStringLiteral("Traspasar Consumos Año Actual a Anterior");
    case Opcion::ConsumosActu: return QStringLiteral("Actualizar Consumos Año Actual");
    default: return {};
  }
}

const QString fechaIni = QStringLiteral("TxtFechaIni");
const QString fechaFin = QStringLiteral("TxtFechaFin");

// The message a box gives for a wrong date.
QString mensajeCaja(const QString& caja) {
  for (const CajaFecha& c : cajasFechaCambios())
    if (c.caja == caja) return c.mensaje;
  return QStringLiteral("La Fecha no es correcta");
}

// The date range of "Histórico de Pólizas": each box exactly empty, then each read as a date.
bool comprobarFechas(Dialogos& d, const OpcionesExportacionCambios& op, ResultadoExportacionCambios& r) {
  if (op.textoFechaIni.isEmpty()) {
    d.mensaje(QStringLiteral("Debe seleccionar una Fecha Inicial"));
    r.foco = fechaIni;
    return false;
  }
  if (op.textoFechaFin.isEmpty()) {
    d.mensaje(QStringLiteral("Debe seleccionar una Fecha Final"));
    r.foco = fechaFin;
    return false;
  }
  // Blanks or a non-date would reach the phases as no range at all: each box answers with its own
  // message, as on leaving it.
  for (const auto& [caja, texto, fecha] : {std::tuple{fechaIni, op.textoFechaIni, &r.fechaIni},
                                           std::tuple{fechaFin, op.textoFechaFin, &r.fechaFin}}) {
    *fecha = LeerFecha(texto, op.hoy);
    if (!fecha->isValid()) {
      d.mensaje(mensajeCaja(caja));
      r.foco = caja;
      return false;
    }
  }
  return true;
}
// The curve boxes: each must hold something but blanks, then a date.
bool comprobarFechasCurvas(Dialogos& d, const OpcionesExportacionCambios& op, ResultadoExportacionCambios& r) {
  const QString ini = QStringLiteral("TxtFechaIniC"), fin = QStringLiteral("TxtFechaFinC");
  if (op.textoFechaIniC.trimmed().isEmpty()) {
    d.mensaje(QStringLiteral("Debe introducir una Fecha Inicial"));
    r.foco = ini;
    return false;
  }
  if (op.textoFechaFinC.trimmed().isEmpty()) {
    d.mensaje(QStringLiteral("Debe introducir una Fecha Final"));
    r.foco = fin;
    return false;
  }
  for (const auto& [caja, texto, fecha] :
       {std::tuple{ini, op.textoFechaIniC, &r.fechaIni}, std::tuple{fin, op.textoFechaFinC, &r.fechaFin}}) {
    *fecha = LeerFecha(texto.trimmed(), op.hoy);
    if (!fecha->isValid()) {
      d.mensaje(mensajeCaja(caja));
      r.foco = caja;
      return false;
    }
  }
  return true;
}
}  // namespace

QString TextoMarcadosDesconocidos() {
  return QStringLiteral("No se sabe cuántos clientes siguen marcados para publicar en la web: no se han podido contar.");
}

QList<CajaFecha> cajasFechaCambios() {
  using I = CajaFecha::Intro;
  return {
      {fechaIni, QStringLiteral("DTPicker1(0)"), I::SiguienteCaja, fechaFin, true, QStringLiteral("La Fecha no es correcta")},
      {fechaFin, QStringLiteral("DTPicker1(1)"), I::Comprobar, {}, true, QStringLiteral("La fecha no es correcta")},
      {QStringLiteral("TxtFechaIniC"), QStringLiteral("DTPicker1(2)"), I::SiguienteCaja, QStringLiteral("TxtFechaFinC"), true,
       QStringLiteral("La Fecha no es correcta")},
      {QStringLiteral("TxtFechaFinC"), QStringLiteral("DTPicker1(3)"), I::Boton, QStringLiteral("CmdOk"), true,
       QStringLiteral("La Fecha no es correcta")},
  };
}

ResultadoExportacionCambios ExportacionCambios(Contexto& ctx, const OpcionesExportacionCambios& op, Progreso& progreso) {
  ResultadoExportacionCambios r;
  Dialogos& d = ctx.dialogos();
  const Opcion o = op.opcion;
  if (o == Opcion::ContratosPDF || o == Opcion::FacturasPDF) {
    d.mensaje(QStringLiteral("Opción no disponible"));
    return r;
  }
  progreso.linea(QString());
  const bool curvas = o == Opcion::Curvas || o == Opcion::CurvasF;
  if (curvas && !comprobarFechasCurvas(d, op, r)) {
    progreso.terminar();
    return r;
  }

  switch (o) {
    case Opcion::Generales:
      if (!d.preguntaDestructiva(QStringLiteral("¿Desea Exportar Datos de Abonados?"))) return r;
      break;
    case Opcion::Historico:
      if (!comprobarFechas(d, op, r)) return r;
      if (!d.preguntaDestructiva(QStringLiteral("¿Desea Exportar Históricos y Facturas Información?"))) return r;
      break;
    case Opcion::Curvas:
    case Opcion::CurvasF:
      if (!d.preguntaDestructiva(o == Opcion::Curvas ? QStringLiteral("¿Desea Exportar Curvas de Carga Reales?")
                                              : QStringLiteral("¿Desea Exportar Curvas de Carga Perfiladas?"))) {
        progreso.terminar();
        return r;
      }
      break;
    // The consumption options ask their own questions (the roll-over may ask twice).
    default:
      break;
  }

  // The error trap of the whole run, as in the general export: closed-object errors pass silently,
  // the rest are counted and a repeated one is shown once with its count.
  ControlErrores errores(d, ControlErrores::Variante::Mensaje, {CategoriaError::RecordsetCerrado});
  errores.agrupar(true);
  OpcionesExportacionGeneral general;
  general.soloContrato = op.soloContrato;
  general.filtro = op.filtro;
  EjecucionExportacion x{ctx,
                         general,
                         progreso,
                         errores,
                         r,
                         0,
                         op.hoy.isValid() ? op.hoy : QDate::currentDate(),
                         op.ahora.isValid() ? op.ahora : QDateTime::currentDateTime()};
  ClientesCambios clientes;
  if (o == Opcion::Generales) {
    errores.paso([&] {
      PrepararClientesCambios(x, clientes);
      r.loginsCreados = CrearUsuariosWeb(x, clientes, op.azar);
    });
    ExportarDatosRegistradosYRDCambios(x, clientes);
    ExportarContratosPDFCambios(x, clientes);
    r.seleccionados = qint64(clientes.seleccionados.size());
  } else if (o == Opcion::ConsumosAntes || o == Opcion::ConsumosActu) {
    const ResultadoConsumos c = o == Opcion::ConsumosAntes
                                    ? TraspasarConsumosAnioAnterior(ctx, errores)
                                    // The run's own year, not the clock's at this step (a run may cross New Year).
                                    : ActualizarConsumosAnioActual(ctx, op.filtro, progreso, errores, x.hoy.year());
    if (c.cancelado) return r;  // answered No: no closing step
    const QString fase = nombreNoDisponible(o);
    (c.completado ? r.fasesRealizadas : c.incierto ? r.fasesInciertas : r.fasesNoCompletadas) << fase;
    // Rows count once committed, as a phase's do: an undone or unknown write wrote none that is known.
    if (c.completado) {
      r.filasEscritas += c.clientes;
      r.filasFallidas += c.filasFallidas;
    }
  } else if (o == Opcion::Historico) {
    // The range's contract versions, invoices with their print copy, certificates and miscellaneous
    // invoices, both days included.
    x.porRango = true;
    x.desde = r.fechaIni;
    x.hasta = r.fechaFin.addDays(1);
    ExportarHistoricoPolizasCambios(x);
    ExportarFacturasInformacion(x);
    ExportarCertificadoConsumoGeneral(x);
    ExportarFacturasVariosGeneral(x);
  } else if (curvas) {
    // The curves of a range, from 01:00 of the first day to the midnight after the last.
    x.porRango = true;
    x.desde = r.fechaIni;
    x.hasta = r.fechaFin.addDays(1);
    if (o == Opcion::Curvas) ExportarCurvasRealesGeneral(x);
    else ExportarCurvasPerfiladasGeneral(x);
  }

  // Closing step.
  if (o == Opcion::Generales) {
    ContarSinFechaAlta(ctx, errores, r, true);
    r.desmarcados = DesmarcarActualizarWeb(ctx, errores, clientes.publicados());
  }
  errores.mostrarResumen();
  r.ejecutada = true;
  if (!r.fasesNoDisponibles.isEmpty()) {
    r.mensajeFinal = TextoNoDisponible(r.fasesNoDisponibles.join(QStringLiteral(", ")));
  } else {
    r.mensajeFinal = MensajeFinalExportacion(r, errores);
    if (r.mensajeFinal != QLatin1String("Datos Creados") && o == Opcion::Generales) {
      r.marcados = LeerCuentaCierre([&] { return ClientesMarcados(ctx); });
      r.mensajeFinal += QLatin1Char('\n') + FraseCuenta(r.marcados, QStringLiteral("%n cliente sigue marcado para publicar en la web."),
                                                        QStringLiteral("%n clientes siguen marcados para publicar en la web."),
                                                        TextoMarcadosDesconocidos());
    }
  }
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}
