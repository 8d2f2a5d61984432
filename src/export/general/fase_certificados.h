#pragma once

struct EjecucionExportacion;

// "Histórico Consumos e Importes": the consumption-certificate rows of the year typed (one per
// invoice of the year that passes the invoice filter and whose access-tariff detail is marked "A")
// replace the web CertificadoConsumo rows of that year, in one web transaction.
void ExportarCertificadoConsumoGeneral(EjecucionExportacion& x);
