#pragma once
#include "common/generar_contrasena.h"
#include "common/ui/caja_fecha.h"
#include "export/general/exportacion_general.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Contexto;
class Progreso;

// The export chosen in the changes export window, in the order the driver tests them.
enum class OpcionCambios {
  Ninguna, ContratosPDF, FacturasPDF, Generales, Historico, ConsumosAntes, ConsumosActu, Curvas, CurvasF,
};

struct OpcionesExportacionCambios {
  OpcionCambios opcion = OpcionCambios::Ninguna;
  bool soloContrato = false;   // ChkContrato
  QString textoFechaIni;       // TxtFechaIni as typed
  QString textoFechaFin;       // TxtFechaFin as typed
  QString textoFechaIniC;      // TxtFechaIniC as typed (curves)
  QString textoFechaFinC;      // TxtFechaFinC as typed (curves)
  FiltroFacturas filtro = FiltroFacturas::Todas;
  QDate hoy;                   // invalid: today
  QDateTime ahora;             // invalid: now
  contrasenas::Azar azar;      // empty: the system's secure source
};

struct ResultadoExportacionCambios : ResultadoExportacion {
  QString foco;               // the date box that must take the focus
  QDate fechaIni, fechaFin;   // the range read from the boxes
  qint64 seleccionados = 0;   // customers selected by "Datos Registrados"
  qint64 loginsCreados = 0;
  qint64 desmarcados = 0;     // flags set back to 'N'
  // The company's customers still flagged, counted when something failed; nothing when that count
  // could not be read.
  std::optional<qint64> marcados;
};

// The closing line of "Datos Registrados" when the customers still flagged could not be counted.
QString TextoMarcadosDesconocidos();

// The window's four date boxes: picker, Enter action and message of each.
QList<CajaFecha> cajasFechaCambios();

// "Actualizar Cambios": the option's checks and question, its phases, and the closing step (count
// of contracts without a start date, flag reset of the customers published, closing message).
ResultadoExportacionCambios ExportacionCambios(Contexto& ctx, const OpcionesExportacionCambios& opciones,
                                               Progreso& progreso);
