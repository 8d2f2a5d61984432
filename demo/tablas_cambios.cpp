// What the export of changes reads beyond the customer tables (connection-rights payments and
// meters, company side) and the web office's technical supply data, whose layout is ours.
#include "common/tablas/tablas_web.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasCambiosEmpresa() {
  return {
      // One row per payment of connection rights of a customer.
      {n("DerechosMovimientos"),
       {entero(n("Empresa"), false), entero(n("Numero"), false), entero(n("Cliente")), fecha(n("Fecha")),
        entero(n("Tipo")), entero(n("concepto")), entero(n("TipoTension")), doble(n("ImporteTotalPagado"))},
       {n("Empresa"), n("Numero")}},
      // The amounts of each rights type and concept, with the imputation key ("EXT", "ACC"); a type
      // and concept may have several lines.
      {n("DerechosImportes"),
       {entero(n("Empresa"), false), entero(n("Tipo"), false), entero(n("Concepto"), false), entero(n("Linea"), false),
        texto(n("Claveimputacion"), 3), doble(n("Importe"))},
       {n("Empresa"), n("Tipo"), n("Concepto"), n("Linea")}},
      // Meters and other devices of each customer; Propiedad is a code of propiedades.
      {n("Contadores"),
       {entero(n("Empresa"), false), entero(n("Abonado"), false), texto(n("NumeroSerie"), 20, false),
        entero(n("TipoAparato")), entero(n("ClaseAparato")), entero(n("Propiedad")),
        // What the technical-data review sheet prints of each device; Marca and Voltios are codes.
        texto(n("Numero"), 20), texto(n("Tipo"), 20), texto(n("Ad"), 1), texto(n("Relacion"), 20),
        texto(n("Amperios"), 20), texto(n("Instal"), 20), texto(n("NumPrecinto"), 20), entero(n("Marca")),
        entero(n("Voltios"))},
       {n("Empresa"), n("Abonado"), n("NumeroSerie")}},
  };
}

std::vector<DefTabla> tablasCambiosWeb() { return {tablas::defDatosRD()}; }

}  // namespace demo
