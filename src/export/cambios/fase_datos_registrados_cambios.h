#pragma once
#include "common/generar_contrasena.h"

#include <memory>
#include <vector>

class ControlErrores;
class Contexto;
class DerechosCambios;
struct EjecucionExportacion;

// The customers of one "Datos Registrados" run of the export of changes: those selected (flagged,
// active, in code order) and those whose web rows each phase wrote.
struct ClientesCambios {
  qint64 previstos = -1;            // selected before the phases (-1: not counted)
  std::vector<qint64> codigos;      // their codes, ascending: the phases read these keys only
  std::vector<qint64> sinLogin;     // selected customers without a ClientesPassword row
  std::vector<qint64> seleccionados;
  std::vector<qint64> registrados;  // DatosRegistrados written
  std::vector<qint64> tecnicos;     // DatosRD written
  std::vector<qint64> contratos;    // ContratosPDF written
  // The rights sums of the technical-data phase, read on a connection and thread of their own from
  // the moment the codes are known.
  std::shared_ptr<DerechosCambios> derechos;
  // Written in all three tables: these are the ones whose flag goes back to 'N'.
  std::vector<qint64> publicados() const;
};

// Reads the selected customers' codes and notes those without a web login (one narrow read of the
// selection).
void PrepararClientesCambios(EjecucionExportacion& x, ClientesCambios& clientes);
// Gives every selected customer without a ClientesPassword row one: user = its code, password from
// GenerarContrasenasUnicas. Returns the logins created.
qint64 CrearUsuariosWeb(EjecucionExportacion& x, const ClientesCambios& clientes, const contrasenas::Azar& azar = {});

// "Datos Registrados": each selected customer's DatosRegistrados rows are replaced by its record.
void ExportarDatosRegistradosCambios(EjecucionExportacion& x, ClientesCambios& clientes);

// "Datos RD": the same customers' DatosRD rows are replaced by their technical supply data.
void ExportarDatosRDCambios(EjecucionExportacion& x, ClientesCambios& clientes);

// Both of the above: on a MariaDB web office the second is written beside the first, on a web
// connection of its own, and reads, commits and reports as when it follows it.
void ExportarDatosRegistradosYRDCambios(EjecucionExportacion& x, ClientesCambios& clientes);

// "Contratos Información": the same customers' current contract summary replaces every current
// ('N') ContratosPDF row of theirs, keyed by the start date as a day (01/01/1900 when it has none).
void ExportarContratosPDFCambios(EjecucionExportacion& x, ClientesCambios& clientes);

// "Histórico de Polizas": each past contract version superseded in the run's date range
// (x.desde to x.hasta, live customers only) replaces the past ('S') rows of its customer and day.
void ExportarHistoricoPolizasCambios(EjecucionExportacion& x);

// Sets ActualizarWeb to 'N' for the given customers still flagged; returns how many.
qint64 DesmarcarActualizarWeb(Contexto& ctx, ControlErrores& errores, const std::vector<qint64>& clientes);
// The company's customers still flagged.
qint64 ClientesMarcados(Contexto& ctx);
