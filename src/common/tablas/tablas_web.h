#pragma once
// The web office's own tables as it creates them, before any schema process of this program adds
// columns: the inboxes the viewers and the import read, the tables the exports publish and its
// content. One layout per table, for the demo, the tests and the windows alike.
#include "common/db/def_tabla.h"

#include <vector>

namespace tablas {

// Inboxes filled by the web site.
DefTabla defAltaNueva();          // new registrations, without the addressees' postcodes and the IBAN
DefTabla defDatosModificados();   // change requests: the received-changes layout without company and IBAN,
                                  // beside the first layout's columns
DefTabla defLecturaClientes();
DefTabla defSugerencias();
DefTabla defCambioContrasenaWeb();  // customers' password changes

// Published by the exports.
DefTabla defDatosRegistrados();
DefTabla defContratosPDF();
DefTabla defCertificadoConsumo();
DefTabla defRecibosPendientes();
DefTabla defFacturasWeb();
DefTabla defComisionistas();      // sales agents and their commissions, from Agentes and AgentesComisiones
DefTabla defComisiones();
DefTabla defDatosRD();            // technical supply data, a layout of ours
DefTabla defFacturasPDF();        // invoice summaries
DefTabla defContrasenasMultipuntosWeb();
DefTabla defTarifasMLWeb();       // retailer tariffs; their groups, concepts, exceptions and steps share
                                  // the company's layouts (tablas_tarifas.h)

// Retailer logins, kept by the account windows.
DefTabla defPasswordComercializadoras();

// Content kept by the maintenance window.
DefTabla defNoticias();
DefTabla defCortesLuz();
// The reference tables the maintenance window edits in place and refills (TextoRD, CiudadesSuministro,
// TarifasDetalles, Ofertas, EntidadesBancarias, PotenciasNormalizadas, PotenciasContratar,
// TipoTension, DireccionesEmail, TextoLOPD, TipoAlquiler).
std::vector<DefTabla> referenciaWeb();

}  // namespace tablas
