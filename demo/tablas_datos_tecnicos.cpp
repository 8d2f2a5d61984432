// The billing suite's code tables that the technical-data review window and its sheet read:
// contract tariff texts, meter brands and voltages, transformer centres, connection boxes and
// general lines (company database).
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasDatosTecnicos() {
  return {
      {n("tarifas normales"),
       {entero(n("empresa"), false), entero(n("codtarifa"), false), texto(n("texto"), 50)},
       {n("empresa"), n("codtarifa")}},
      {n("MARCAS"), {entero(n("Empresa"), false), entero(n("Codigo"), false), texto(n("Descripcion"), 50)},
       {n("Empresa"), n("Codigo")}},
      {n("VOLTIOS"), {entero(n("Empresa"), false), entero(n("Codigo"), false), texto(n("Descripcion"), 50)},
       {n("Empresa"), n("Codigo")}},
      {n("CENTROS de Transformación"),
       {entero(n("Empresa"), false), entero(n("CodCentro"), false), entero(n("Circuito"), false),
        texto(n("NombreCentro"), 50), texto(n("NombreCircuito"), 50)},
       {n("Empresa"), n("CodCentro"), n("Circuito")}},
      {n("CAJAS Acometida"),
       {entero(n("Empresa"), false), entero(n("CodCajaAcometida"), false), texto(n("AbrCajaAcometida"), 10),
        texto(n("Descripcion"), 50)},
       {n("Empresa"), n("CodCajaAcometida")}},
      {n("LineaGeneral"),
       {entero(n("Empresa"), false), entero(n("Centro"), false), entero(n("Circuito"), false), entero(n("Caja"), false),
        entero(n("Linea"), false), texto(n("Nombre"), 50)},
       {n("Empresa"), n("Centro"), n("Circuito"), n("Caja"), n("Linea")}},
  };
}

}  // namespace demo
