#pragma once
// Web office inboxes that the web site fills and the viewers and the import read.
#include "common/db/def_tabla.h"

#include <vector>

namespace tablas {

// SolicitudCertificadoConsumo, SolicitudCertificadoEconomico, SolicitudFacturas: one row per
// request, no company column and no key.
DefTabla defSolicitudWeb(const QString& nombre);
std::vector<DefTabla> buzonesSolicitudes();
// Incidencias, SolicitudSuministro, Cambio_Contrasena and Cambio_Contrasena_MP.
std::vector<DefTabla> buzonesRestantes();

}  // namespace tablas
