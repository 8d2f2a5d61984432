#pragma once

struct EjecucionExportacion;

// "Contratos Información": DatosRegistrados (one row per active customer) and ContratosPDF (the
// current contract of each, then the past versions of the live ones), rebuilt in one web
// transaction. The sources are opened before anything is emptied; a source that cannot be opened
// leaves both web tables as they were.
void ExportarContratosInformacion(EjecucionExportacion& x);
