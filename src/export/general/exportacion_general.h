#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Contexto;
class ControlErrores;
class Progreso;

// The family chosen in the general export window.
enum class OpcionExportacion {
  Ninguna, Contratos, Facturas, Historico, Multipuntos, TarifasComercializadora, Comisiones, CurvasReales,
  CurvasPerfiladas, Todas, ContratosPDF, FacturasPDF,
};
enum class FiltroFacturas { Todas, Cartera, Pdf };

struct OpcionesExportacionGeneral {
  OpcionExportacion opcion = OpcionExportacion::Ninguna;
  bool soloContrato = false;  // ChkContrato
  QString textoAnio;          // TxtAño as typed
  FiltroFacturas filtro = FiltroFacturas::Todas;
  QDate hoy;                  // invalid: today
  QDateTime ahora;            // invalid: now
};

// What a run did, for the window and for tests.
struct ResultadoExportacion {
  bool focoAnio = false;                 // the year box must take the focus
  bool ejecutada = false;                // got past the checks and questions to the end
  QStringList fasesRealizadas;           // names of the phases that committed
  QStringList fasesNoCompletadas;        // phases that left their web tables as they were
  QStringList fasesInciertas;            // phases whose web commit may or may not have been done
  QStringList fasesNoDisponibles;        // chosen but not built into this version
  qint64 filasEscritas = 0;
  qint64 filasFallidas = 0;
  QString mensajeFinal;
};

// One run as the phases see it.
struct EjecucionExportacion {
  Contexto& ctx;
  const OpcionesExportacionGeneral& opciones;
  Progreso& progreso;
  ControlErrores& errores;
  ResultadoExportacion& resultado;
  int anio;
  QDate hoy;
  QDateTime ahora;
  // The export of changes' date range ("Histórico de Pólizas"): the invoice phases work on the days
  // [desde, hasta) instead of the year, and replace each invoice's web rows by key instead of
  // clearing the period first (the miscellaneous invoices still clear theirs).
  bool porRango = false;
  QDate desde = {}, hasta = {};
};

// The closing message of a run: "Datos Creados" when nothing failed, else a summary of what failed.
QString MensajeFinalExportacion(const ResultadoExportacion& r, const ControlErrores& errores);

// The closing message of an option this version cannot export yet.
QString TextoNoDisponible(const QString& opcion);

// Whether the closing text may say what the phase `fase` did: it committed in the run.
bool FaseRealizada(const ResultadoExportacion& r, const QString& fase);

// Contracts counted as live that lack a start date (they were published with 01/01/1900), said in a
// message; `soloMarcados`: only those flagged for the web (the export of changes). Only once
// «Contratos Información» committed in the run `r`; a count that cannot be read is said as unknown.
void ContarSinFechaAlta(Contexto& ctx, ControlErrores& errores, const ResultadoExportacion& r, bool soloMarcados);

// "Actualización General": checks the choice and the year, asks, runs the chosen phases in order,
// counts the contracts without a start date and ends with its closing message.
ResultadoExportacion ExportacionGeneral(Contexto& ctx, const OpcionesExportacionGeneral& opciones, Progreso& progreso);
