#include "common/tablas/tablas_web_buzones.h"

#include "common/db/nombres_tablas.h"

namespace tablas {

DefTabla defSolicitudWeb(const QString& nombre) {
  using namespace col;
  return {nombre,
          {entero(QStringLiteral("NumeroCliente")), texto(QStringLiteral("Email"), 50), fecha(QStringLiteral("FechaInicial")),
           fecha(QStringLiteral("FechaFinal")), fecha(QStringLiteral("FechaRegistro")), fecha(QStringLiteral("HoraRegistro")),
           memo(QStringLiteral("Observaciones"))},
          {}};
}

std::vector<DefTabla> buzonesSolicitudes() {
  return {defSolicitudWeb(nombres::SolicitudCertificadoConsumo), defSolicitudWeb(nombres::SolicitudCertificadoEconomico),
          defSolicitudWeb(nombres::SolicitudFacturas)};
}

}  // namespace tablas
