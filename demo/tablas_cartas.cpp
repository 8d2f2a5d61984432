// Code tables the password letters filter by: billing groups and customer types (supply towns are
// the holder window's table).
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasCartas() {
  using namespace col;
  const QString e = QStringLiteral("empresa"), c = QStringLiteral("Codigo");
  return {
      {nombres::GruposFacturacion, {entero(e, false), entero(c, false), texto(QStringLiteral("Descripcion"), 50)}, {e, c}},
      {nombres::TipoCliente, {entero(e, false), entero(c, false), texto(QStringLiteral("Descripcion"), 50)}, {e, c}},
  };
}

}  // namespace demo
