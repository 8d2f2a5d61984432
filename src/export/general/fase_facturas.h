#pragma once

struct EjecucionExportacion;

// "Facturas Información": the year's invoice summaries in FacturasPDF under the invoice filter,
// each invoice's print row and lines (FacturasImprimir, FacturaPeajeLineas), then the year's
// miscellaneous invoices. The sources are opened before the web is touched and the supply invoices
// are rewritten in one web transaction, so the web office sees the old rows until the new are complete.
void ExportarFacturasInformacion(EjecucionExportacion& x);
