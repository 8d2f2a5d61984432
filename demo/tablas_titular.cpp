// Supply towns of the billing suite: the towns the holder-change window's look-up offers.
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasTitular() {
  using namespace col;
  return {{QStringLiteral("CiudadesSuministros"),
           {entero(QStringLiteral("empresa"), false), entero(QStringLiteral("Codigo"), false),
            texto(QStringLiteral("texto-Ciudad"), 50)},
           {QStringLiteral("empresa"), QStringLiteral("Codigo")}}};
}

}  // namespace demo
