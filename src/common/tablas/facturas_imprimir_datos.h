#pragma once
// Data layout of the web invoice print table's column runs, as its two data files write them.
#include "common/tablas/facturas_imprimir.h"

#include <cstddef>

namespace tablas::facturas_imprimir {

// One column or a run of numbered columns: '#' in the name stands for desde..hasta.
struct Tramo {
  const char* nombre;
  int desde;
  int hasta;
  const char* tipo;
  bool noNulo = false;
  bool doble8 = false;  // turned into double by process 8
};

struct TramoAnadido {
  const char* nombre;
  int desde;
  int hasta;
  const char* tipo;
  Forma forma = Forma::Normal;
  bool doble8 = false;
};

std::vector<Columna> expandir(const Tramo* tramos, std::size_t n);
std::vector<Columna> expandir(const TramoAnadido* tramos, std::size_t n);

}  // namespace tablas::facturas_imprimir
