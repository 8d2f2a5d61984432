#pragma once

class QVariant;
struct EjecucionExportacion;

// The year's miscellaneous invoices (Facturas_Cabecera, Facturas_Pie, Facturas_Linea) published to
// FacturasVarios, FacturasVariosLineas and DetallesFacturasVarios: the year's web rows of every
// company are replaced in one web transaction, after both company selections have been opened.
void ExportarFacturasVariosGeneral(EjecucionExportacion& x);

// Taxable base and VAT amount of the footer's four VAT slots (Null slots as invalid/Null QVariants):
// a slot's base counts only when its base and VAT amount are both set and the amount is not 0; every
// VAT amount that is set counts.
struct ImportesVarios {
  double base = 0;
  double iva = 0;
};
ImportesVarios importesVarios(const QVariant (&bases)[4], const QVariant (&cuotas)[4]);
