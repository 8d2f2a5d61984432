#pragma once
#include "common/db/def_tabla.h"

// The columns a retailer tariff table has both in the company and on the web office (the company
// adds its own to TarifasMLGrupos).
namespace tablas::tarifas {
DefTabla grupos();
DefTabla conceptos();
DefTabla excepciones();
DefTabla escalado();
}  // namespace tablas::tarifas
