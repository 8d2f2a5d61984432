// The web office's multi-point login and retailer tariff tables, as the web office creates them
// (no schema process of this program does); the general export empties and refills them.
#include "common/tablas/tablas_tarifas.h"
#include "common/tablas/tablas_web.h"
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasWebComercializadora() {
  return {
      tablas::defContrasenasMultipuntosWeb(),
      tablas::defTarifasMLWeb(),
      tablas::tarifas::grupos(),
      tablas::tarifas::conceptos(),
      tablas::tarifas::excepciones(),
      tablas::tarifas::escalado(),
  };
}

}  // namespace demo
