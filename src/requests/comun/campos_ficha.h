#pragma once
// The one way the request declarations spell a plain box: control, column, type and length.
#include "common/fichas/declaracion_ficha.h"

namespace campos_ficha {
inline CampoFicha campo(const char* control, const char* columna, TipoCampo tipo = TipoCampo::Texto, int longitud = 0) {
  CampoFicha c;
  c.control = QLatin1String(control);
  c.columna = QLatin1String(columna);
  c.tipo = tipo;
  c.longitud = longitud;
  return c;
}
}  // namespace campos_ficha
