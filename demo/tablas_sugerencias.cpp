// The web office's suggestions inbox: filled by the web site, read by the web suggestions viewer.
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasSugerenciasWeb() {
  using namespace col;
  return {{nombres::Sugerencias,
           {entero(QStringLiteral("CodigoCliente")), texto(QStringLiteral("Tipo"), 1), texto(QStringLiteral("Tema"), 30),
            texto(QStringLiteral("Nombre"), 50), texto(QStringLiteral("Email"), 40), texto(QStringLiteral("Telefono"), 15),
            texto(QStringLiteral("Fax"), 15), memo(QStringLiteral("Observaciones")), fecha(QStringLiteral("FechaRegistro")),
            fecha(QStringLiteral("HoraRegistro"))},
           {}}};
}

}  // namespace demo
