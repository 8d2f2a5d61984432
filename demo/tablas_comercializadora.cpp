// The billing suite's multi-point passwords, retailer tariff detail tables, sales agents and their
// commissions (company database). Company TarifasML is with the code tables.
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_tarifas.h"
#include "demo/tablas.h"

namespace demo {

namespace tarifas = tablas::tarifas;

namespace {
using namespace col;
namespace nt = nombres;
QString n(const char* s) { return QString::fromUtf8(s); }

void serie(std::vector<DefColumna>& c, const char* patron) {
  for (int p = 1; p <= 6; ++p) c.push_back(doble(n(patron).arg(p)));
}
}  // namespace

std::vector<DefTabla> tablasComercializadora() {
  DefTabla grupos = comoEmpresa(tarifas::grupos());
  // Commission and indexing settings of a group stay in the company.
  serie(grupos.columnas, "ComisionKwhP%1");
  for (DefColumna c : {ntexto(n("IndexadoGrupo"), 1), entero(n("GrupoBase")), doble(n("ComisionkWhCompra")),
                       ntexto(n("PrecioDiario"), 1)})
    grupos.columnas.push_back(c);
  return {
      {nt::ContrasenasMultipuntos,
       {entero(n("Empresa"), false), ntexto(n("Cif"), 20, false), ntexto(n("Contraseña"), 20), fecha(n("Fecha")),
        ntexto(n("Hora"), 5)},
       {n("Empresa"), n("Cif")}},
      grupos,
      comoEmpresa(tarifas::conceptos()),
      comoEmpresa(tarifas::excepciones()),
      comoEmpresa(tarifas::escalado()),
      {nt::Agentes,
       {entero(n("Empresa"), false), entero(n("Codigo"), false), ntexto(n("Nombre"), 100), ntexto(n("Nif"), 15),
        ntexto(n("Direccion"), 100), ntexto(n("Poblacion"), 50), ntexto(n("Provincia"), 50), ntexto(n("Telefono"), 20),
        ntexto(n("Email"), 100), doble(n("Comision")), entero(n("SinATR")), ntexto(n("CodigoPostal"), 5),
        doble(n("Retencion")), ntexto(n("Iban"), 24), doble(n("Reparto1")), doble(n("Reparto2")), doble(n("Reparto3")),
        doble(n("Reparto4")), ntexto(n("ObservacionesReparto"), 4000), ntexto(n("FacturaAgente"), 20)},
       {n("Empresa"), n("Codigo")}},
      {nt::AgentesComisiones,
       {entero(n("Empresa"), false), entero(n("Agente"), false), entero(n("Cliente"), false), fecha(n("Fecha"), false),
        ntexto(n("Concepto"), 100), doble(n("Importe")), ntexto(n("Facturada"), 1), entero(n("NumeroFactura"))},
       {n("Empresa"), n("Agente"), n("Cliente"), n("Fecha")}},
  };
}

}  // namespace demo
