// The web office's own tables before any schema process runs; their layouts live in common.
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_web.h"
#include "common/tablas/tablas_web_buzones.h"
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasWebOficina() {
  using namespace tablas;
  return {defAltaNueva(),
          defDatosModificados(),
          defLecturaClientes(),
          defCertificadoConsumo(),
          defSolicitudWeb(nombres::SolicitudCertificadoConsumo),
          defSolicitudWeb(nombres::SolicitudCertificadoEconomico),
          defSolicitudWeb(nombres::SolicitudFacturas),
          defRecibosPendientes(),
          defFacturasWeb(),
          defComisionistas(),
          defComisiones(),
          defNoticias(),
          defCortesLuz()};
}

std::vector<DefTabla> tablasPublicadasContratos() { return {tablas::defDatosRegistrados(), tablas::defContratosPDF()}; }

}  // namespace demo
