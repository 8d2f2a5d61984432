// The web office's multi-point login and retailer tariff tables, as the web office creates them
// (no schema process of this program does); the general export empties and refills them.
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "demo/tablas_tarifas.h"

namespace demo {

namespace {
using namespace col;
namespace nt = nombres;
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasWebComercializadora() {
  DefColumna bloqueada = texto(n("Bloqueada"), 1);
  bloqueada.defecto = QStringLiteral("'N'");
  return {
      // One multi-point login per tax number; the web office keeps its own lock flag.
      {nt::ContrasenasMultipuntos, {texto(n("cif"), 20, false), texto(n("Contraseña"), 20), bloqueada}, {n("cif")}},
      {nt::TarifasML,
       {entero(n("Empresa"), false), entero(n("TarifaML"), false), texto(n("Descripcion"), 50)},
       {n("Empresa"), n("TarifaML")}},
      tarifas::grupos(),
      tarifas::conceptos(),
      tarifas::excepciones(),
      tarifas::escalado(),
  };
}

}  // namespace demo
