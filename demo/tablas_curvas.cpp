// Load curves: the billing suite's profiled invoice curves (company database) and the metering
// system's hourly readings (metering database).
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }

// One row per company, unit, aggregation, customer, invoice and day, 25 hour columns.
DefTabla perfilado(const QString& nombre) {
  DefTabla t{nombre,
             {entero(n("Empresa"), false), ntexto(n("UP"), 10, false), ntexto(n("Agregacion"), 17, false),
              entero(n("Cliente"), false), ntexto(n("Factura"), 20, false), entero(n("Año"), false),
              entero(n("Mes"), false), entero(n("Dia"), false)},
             {n("Empresa"), n("UP"), n("Agregacion"), n("Cliente"), n("Factura"), n("Año"), n("Mes"), n("Dia")}};
  for (int h = 1; h <= 25; ++h) t.columnas.push_back(doble(QStringLiteral("ConsumoH%1").arg(h)));
  t.columnas.push_back(entero(n("CodigoTarifa")));
  t.columnas.push_back(ntexto(n("Tarifa"), 10));
  return t;
}
}  // namespace

std::vector<DefTabla> tablasCurvasPerfiladas() {
  return {perfilado(nombres::PerfiladoFacturasML), perfilado(nombres::PerfiladoFacturasPeaje)};
}

std::vector<DefTabla> tablasCurvasTM() {
  return {{nombres::TCurvas,
           {entero(n("Empresa"), false), ntexto(n("Cliente"), 50, false), fecha(n("FechaMed"), false),
            entero(n("periodomedida"), false), doble(n("ACTIVAEINC")), doble(n("ACTIVASINC")), doble(n("REACTIVA1INC")),
            doble(n("REACTIVA2INC")), doble(n("REACTIVA3INC")), doble(n("REACTIVA4INC")), ntexto(n("Telemedida"), 3, false)},
           {n("Empresa"), n("Cliente"), n("FechaMed"), n("periodomedida"), n("Telemedida")}}};
}

}  // namespace demo
