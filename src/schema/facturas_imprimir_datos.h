#pragma once
// Column data of the web invoice print table as the schema statements use it (the data itself
// lives in common/tablas/facturas_imprimir).
#include "common/tablas/facturas_imprimir.h"
#include "schema/datos_esquema.h"

namespace esquema::datos {

using Forma = tablas::facturas_imprimir::Forma;

struct Anadida {
  QString nombre;
  QString tipo;
  Forma forma;
  bool doble8;
};

std::vector<ColumnaExpandida> columnasFacturasImprimirCreada();
// The columns one process adds, in statement order (empty for a process that adds none).
std::vector<Anadida> columnasAnadidas(int proceso);

}  // namespace esquema::datos
