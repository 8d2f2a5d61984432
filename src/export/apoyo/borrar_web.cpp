/*
 * Deletes published rows from the web database after an explicit yes, either by option or by
 * emptying a fixed list of tables. An option leads through `bloques` to its question and through
 * `borradosDe` to its tables, so "Todas" is just a walk over every block. Both entry points run
 * their deletes in one transaction inside `eliminar`, which leaves in the shared result what the
 * closing message is chosen from: committed, undone or unknown.
 */
#include "export/apoyo/borrar_web.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"

#include <QDate>

namespace {
struct Bloque {
  OpcionBorrado opcion;
  const char* pregunta;
};
// The order here is also the order in which "Todas" deletes. It has no row of its own, as its
// single question is asked apart.
const Bloque bloques[] = {
    {OpcionBorrado::Generales, "¿Desea Eliminar Datos Registrados LOPD?"},
    {OpcionBorrado::RD, "¿Desea Eliminar Datos Informacion RD?"},
    {OpcionBorrado::Contratos, "¿Desea Eliminar Contratos PDF?"},
    {OpcionBorrado::Facturas, "¿Desea Eliminar Facturas PDF?"},
    {OpcionBorrado::Historico, "¿Desea Eliminar Histórico Consumos e Importes?"},
};

struct Borrado {
  QString tabla;
  QString columnaFecha;  // empty: every row
};

// "Todas" gives an empty list because the caller passes each block's own option, never "Todas"
// itself.
std::vector<Borrado> borradosDe(OpcionBorrado o) {
  switch (o) {
    case OpcionBorrado::Generales: return {{nombres::DatosRegistrados, {}}};
    case OpcionBorrado::RD: return {{nombres::DatosRD, {}}};
    case OpcionBorrado::Contratos: return {{nombres::ContratosPDF, {}}};
    case OpcionBorrado::Facturas: return {{nombres::FacturasPDF, QStringLiteral("FechaFactura")}};
    case OpcionBorrado::Historico:
      return {{nombres::CertificadoConsumo, QStringLiteral("FechaFactura")}, {nombres::LecturaClientes, QStringLiteral("FechaLectura")}};
    case OpcionBorrado::Todas: break;
  }
  return {};
}

// The typed year, when it is one: four digits at most, nothing else.
int leerAnio(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || t.size() > 4) return 0;
  // QChar::isDigit also accepts digits of other scripts, so the code point is limited to ASCII as
  // well.
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) return 0;
  const int a = t.toInt();
  // Zero means "not a year", so "0000" is refused too. The top is 9998 because the range ends on 1
  // January of the following year, which must still have four digits.
  return a >= 1 && a <= 9998 ? a : 0;
}

const QString mensajeFallo = QStringLiteral("No se ha eliminado ningún dato: la operación ha fallado y se ha deshecho.");
const QString mensajeIncierto = QStringLiteral("No se sabe si los datos se han eliminado: la respuesta del servidor web a la "
                                               "eliminación no ha llegado. Compruébelo antes de repetirla.");

// Runs the deletion as a step of `errores`; notes on `r` whether a failure left its outcome unknown.
void eliminar(ControlErrores& errores, ResultadoBorrado& r, const std::function<void()>& borrar) {
  errores.paso([&] {
    try {
      borrar();
    } catch (const std::exception& e) {
      // The exception is classified here, while it is at hand, and thrown again so that `paso`
      // still handles it as a failed step.
      r.incierto = ControlErrores::resultadoIncierto(e);
      throw;
    }
  });
}
}  // namespace

ResultadoBorrado BorrarDatosWeb(Contexto& ctx, OpcionBorrado opcion, const QString& textoAnio, Progreso& progreso) {
  ResultadoBorrado r;
  // Set beforehand so that every early return below reports a cancelled run; cleared once the
  // question is answered yes.
  r.cancelado = true;
  Dialogos& d = ctx.dialogos();
  const bool conAnio = opcion == OpcionBorrado::Todas || opcion == OpcionBorrado::Facturas || opcion == OpcionBorrado::Historico;
  int anio = 0;
  if (conAnio) {
    if (textoAnio.isEmpty()) {
      d.mensaje(QStringLiteral("Debe Introducir un Año de Factura"));
      r.focoAnio = true;
      return r;
    }
    anio = leerAnio(textoAnio);
    if (anio == 0) {
      d.mensaje(QStringLiteral("El Año de Factura no es correcto"));
      r.focoAnio = true;
      return r;
    }
  }
  if (opcion == OpcionBorrado::Todas) {
    if (!d.preguntaDestructiva(QStringLiteral("¿Desea Eliminar todos los Datos?"))) return r;
  } else {
    for (const Bloque& b : bloques)
      if (b.opcion == opcion && !d.preguntaDestructiva(QString::fromUtf8(b.pregunta))) return r;
  }
  r.cancelado = false;
  progreso.fase(QStringLiteral("Eliminando Datos"), 0);
  ControlErrores errores(d, ControlErrores::Variante::Mensaje);
  eliminar(errores, r, [&] {
    Conexion& w = ctx.web();
    // Half-open range: 2023 gives 2023-01-01 00:00 up to, but not including, 2024-01-01 00:00, so
    // any time on 31 December is covered. The years 2000 and 2001 only fill the variables for
    // options without a date column, which never bind them.
    const QDateTime desde(QDate(anio > 0 ? anio : 2000, 1, 1), QTime(0, 0));
    const QDateTime hasta(QDate(anio > 0 ? anio + 1 : 2001, 1, 1), QTime(0, 0));
    Transaccion t(w);
    for (const Bloque& b : bloques) {
      if (opcion != OpcionBorrado::Todas && opcion != b.opcion) continue;
      for (const Borrado& x : borradosDe(b.opcion)) {
        if (x.columnaFecha.isEmpty()) w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(x.tabla));
        else
          w.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 >= ? AND %2 < ?").arg(w.citar(x.tabla), w.citar(x.columnaFecha)),
                     {desde, hasta});
      }
    }
    t.confirmar();
    // Reached only if the commit did not throw, so a failure in any delete or in the commit leaves
    // it false.
    r.completado = true;
  });
  r.mensajeFinal = r.completado ? QStringLiteral("Datos Eliminados") : r.incierto ? mensajeIncierto : mensajeFallo;
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}

ResultadoBorrado VaciarTablasWeb(Contexto& ctx) {
  ResultadoBorrado r;
  Dialogos& d = ctx.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("Se eliminarán todas las altas, contratos, datos modificados, datos registrados, facturas, "
                                     "incidencias, lecturas y solicitudes de la Web. ¿Desea continuar?"))) {
    r.cancelado = true;
    return r;
  }
  // Emptied whatever their dates. DatosRD and CertificadoConsumo, which "Todas" does reach, are
  // not in this list.
  const QString tablas[] = {nombres::AltaNueva,         nombres::ContratosPDF,
                            nombres::DatosModificados,  nombres::DatosRegistrados,
                            nombres::FacturasPDF,       nombres::Incidencias,
                            nombres::LecturaClientes,   nombres::SolicitudFacturas,
                            nombres::SolicitudCertificadoConsumo, nombres::SolicitudCertificadoEconomico,
                            nombres::SolicitudSuministro};
  ControlErrores errores(d, ControlErrores::Variante::Mensaje);
  eliminar(errores, r, [&] {
    Conexion& w = ctx.web();
    Transaccion t(w);
    for (const QString& tabla : tablas) w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(tabla));
    t.confirmar();
    r.completado = true;
  });
  r.mensajeFinal = r.completado ? QStringLiteral("Datos Eliminados") : r.incierto ? mensajeIncierto : mensajeFallo;
  d.mensaje(r.mensajeFinal);
  return r;
}
