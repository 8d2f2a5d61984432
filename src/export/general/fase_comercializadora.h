#pragma once

struct EjecucionExportacion;

// "Contraseñas Multipuntos": the company's multi-point passwords (cif and Contraseña only) replace
// every row of the web ContraseñasMultipuntos.
void ExportarContrasenasMultipuntosGeneral(EjecucionExportacion& x);

// "Tarifas Comercializadora": the five retailer tariff tables are emptied on the web and refilled
// with the company's rows, column by column (TarifasML without FacturarReactiva, TarifasMLGrupos
// without its commission and indexing columns).
void ExportarTarifasComercializadoraGeneral(EjecucionExportacion& x);

// "Comisiones": the company's agents (Agentes → Comisionistas) and their commissions
// (AgentesComisiones → Comisiones) replace the web rows.
void ExportarComisionesGeneral(EjecucionExportacion& x);
