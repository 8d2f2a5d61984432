#pragma once
// Column data of the web invoice print table (internal to the schema processes).
#include "schema/datos_esquema.h"

namespace esquema::datos {

// How a process writes its "add column" statement on the invoice print table.
enum class Forma {
  Normal,             // Alter table `FacturasImprimir` add COLUMN `X` T null
  Mayusculas,         // ALTER TABLE `FacturasImprimir` ADD COLUMN `X`  T null ;
  DobleBlanco,        // Alter table `FacturasImprimir` add COLUMN  `X` T null
  SinNull,            // Alter table `FacturasImprimir` add COLUMN `X` T
  MinusculasNULL,     // alter table `FacturasImprimir` add COLUMN `X` T NULL
  MinusculasSinNull,  // alter table `FacturasImprimir` add COLUMN `X` T
  BlancoFinal,        // Alter table `FacturasImprimir` add COLUMN `X` T<blank>
};

struct TramoAnadido {
  const char* nombre;
  int desde;
  int hasta;
  const char* tipo;
  Forma forma = Forma::Normal;
  bool doble8 = false;
};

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
