// The web office's reference tables that the maintenance window edits (nothing in the program
// creates them) and the company tables its refills read.
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_web.h"
#include "demo/tablas.h"

namespace demo {

namespace {
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasMantenimientoWeb() { return tablas::referenciaWeb(); }

std::vector<DefTabla> tablasMantenimientoEmpresa() {
  using namespace col;
  namespace nt = nombres;
  return {
      {nt::TarifasMLOficinaVirtual,
       {entero(n("empresa"), false), entero(n("TarifaML"), false), texto(n("TarifaPeaje"), 20)},
       {n("empresa"), n("TarifaML")}},
      {nt::PotenciasNormalizadas,
       {entero(n("Empresa"), false), entero(n("Tarifa"), false), doble(n("Potencia"), false), entero(n("Tension")),
        doble(n("Intensidad"))},
       {n("Empresa"), n("Tarifa"), n("Potencia")}},
  };
}

}  // namespace demo
