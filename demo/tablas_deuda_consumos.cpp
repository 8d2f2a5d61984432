// Billing period types and unpaid receipts (company database) and
// the yearly consumption table (web office), as their owners keep them.
#include "common/db/nombres_tablas.h"
#include "common/tablas/consumos_rd.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }

}  // namespace

std::vector<DefTabla> tablasDeudaConsumosEmpresa() {
  return {
      {nombres::Periodos,
       {entero(n("empresa"), false), texto(n("Tipo"), 3, false), texto(n("Descripcion"), 50), entero(n("Meses"))},
       {n("empresa"), n("Tipo")}},
      // One receipt may have several entries.
      {nombres::Impagados,
       {entero(n("codigo_empresa"), false), entero(n("Numero_recibo"), false), entero(n("codigo_cliente"), false),
        entero(n("Linea"), false), texto(n("Estado_Impagado"), 2), fecha(n("Fecha_Impagado")), doble(n("Importe_Gastos"))},
       {n("codigo_empresa"), n("Numero_recibo"), n("codigo_cliente"), n("Linea")}},
  };
}

std::vector<DefTabla> tablasDeudaConsumosWeb() {
  return {
      tablas::consumos_rd::definicion(),
  };
}

}  // namespace demo
