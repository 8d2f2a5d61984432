// The billing suite's printed invoices with their access-tariff detail, receipts and invoices
// published as PDF: what the consumption-certificate export reads (company database).
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasFacturasCertificados() {
  DefTabla peaje{nombres::FacturaPeaje,
                 {entero(n("Empresa"), false), entero(n("Año"), false), entero(n("Mes"), false),
                  entero(n("CodAbonado"), false), entero(n("NumFactura"), false), ntexto(n("AM"), 1), real(n("CuotaIE"))},
                 {n("Empresa"), n("Año"), n("Mes"), n("CodAbonado"), n("NumFactura")}};
  for (const char* k : {"TotConsumoP", "TotConsumoReacP", "LecturaMaxP", "ImporteEnerP", "ImporteReacP", "ImporteMaxP",
                        "ImporteDtoPotP", "ImporteDtoEnerP", "ImportePotP"})
    for (int p = 1; p <= 6; ++p) peaje.columnas.push_back(real(n(k) + QString::number(p)));
  return {
      {nombres::ReciboGrafico,
       {entero(n("Empresa"), false), entero(n("AñoLectura"), false), entero(n("BimLectura"), false),
        entero(n("CodAbonado"), false), entero(n("NumFactura"), false), fecha(n("Fecha")), ntexto(n("Poliza"), 20),
        ntexto(n("Periodo"), 50), real(n("BaseImponible")), real(n("ImporteIva")), real(n("Importe")),
        ntexto(n("TipoPeriodo"), 3), entero(n("TipoCliente")), ntexto(n("NombreTarifa"), 50),
        real(n("PotenciaFacturar")), real(n("pckw_ab")), real(n("talqreac"))},
       {n("Empresa"), n("AñoLectura"), n("BimLectura"), n("CodAbonado"), n("NumFactura")}},
      peaje,
      {nombres::Recibo,
       {entero(n("codigo_Empresa"), false), entero(n("numero_recibo"), false), entero(n("codigo_abonado")),
        fecha(n("fecha_recibo")), real(n("importe"))},
       {n("codigo_Empresa"), n("numero_recibo")}},
      {nombres::FacturasPDFClientes,
       {entero(n("empresa"), false), entero(n("factura"), false), ntexto(n("nombrepdf"), 255)},
       {n("empresa"), n("factura")}},
  };
}

}  // namespace demo
