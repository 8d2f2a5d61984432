#pragma once
// The older reading windows, one class and a descriptor: the company's received readings
// (FrmWILecturasClientes) and the web office's inbox of readings (FrmWILecturasClientesWeb).
#include "common/fichas/declaracion_ficha.h"

// What tells the two windows apart besides their declaration.
struct DescriptorLecturas {
  const DeclaracionFicha* declaracion;
  bool web;                 // names from the web's published records; edit buttons hidden
  const char* titulo;       // title label
};

const DescriptorLecturas& descriptorLecturas(bool web);

namespace lecturas {
// The reading boxes and their period columns (Punta P1, Llano P2, Valle P3 active energy; reactive
// P1; maximeters P1 to P3).
struct Lectura {
  const char* control;
  const char* columna;
};
inline constexpr Lectura kLecturas[] = {
    {"TxtPunta", "P1Activa"},       {"TxtValle", "P3Activa"},       {"TxtLlano", "P2Activa"},
    {"TxtReactiva", "P1Reactiva"},  {"TxtMax1", "P1Maximetro"},     {"TxtMax2", "P2Maximetro"},
    {"TxtMax3", "P3Maximetro"},
};
}  // namespace lecturas
