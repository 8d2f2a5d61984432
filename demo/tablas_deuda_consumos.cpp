// Billing period types and unpaid receipts (company database); the yearly consumption table and
// the inboxes of incidents and requests (web office), as their owners keep them.
#include "common/db/nombres_tablas.h"
#include "common/tablas/consumos_rd.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }

DefTabla solicitud(const QString& nombre) {
  return {nombre,
          {entero(n("NumeroCliente"), false), texto(n("Usuario"), 15), fecha(n("FechaInicial")), fecha(n("FechaFinal")),
           memo(n("Observaciones")), fecha(n("FechaRegistro"), false), fecha(n("HoraRegistro"), false)},
          {}};
}
}  // namespace

std::vector<DefTabla> tablasDeudaConsumosEmpresa() {
  return {
      {nombres::Periodos,
       {entero(n("empresa"), false), texto(n("Tipo"), 3, false), texto(n("Descripcion"), 50), entero(n("Meses"))},
       {n("empresa"), n("Tipo")}},
      // One receipt may have several entries.
      {nombres::Impagados,
       {entero(n("codigo_empresa"), false), entero(n("Numero_recibo"), false), entero(n("codigo_cliente"), false),
        entero(n("Linea"), false), texto(n("Estado_Impagado"), 2), fecha(n("Fecha_Impagado")), real(n("Importe_Gastos"))},
       {n("codigo_empresa"), n("Numero_recibo"), n("codigo_cliente"), n("Linea")}},
  };
}

std::vector<DefTabla> tablasDeudaConsumosWeb() {
  return {
      tablas::consumos_rd::definicion(),
      {nombres::Incidencias,
       {entero(n("NumeroCliente"), false), fecha(n("FechaIncidencia")), texto(n("NombreInformante"), 50),
        texto(n("TelefonoInformante"), 15), texto(n("DireccionIncidencia"), 50), texto(n("Descripcion"), 3000),
        fecha(n("FechaRegistro"), false), fecha(n("HoraRegistro"), false)},
       {}},
      solicitud(nombres::SolicitudFacturas),
      solicitud(nombres::SolicitudCertificadoConsumo),
      solicitud(nombres::SolicitudCertificadoEconomico),
      {nombres::SolicitudSuministro,
       {entero(n("CodigoSolicitud"), false), texto(n("Nombre"), 50), texto(n("DNI"), 15), texto(n("Direccion"), 50),
        texto(n("Poblacion"), 50), texto(n("Telefono"), 15), memo(n("Observaciones")), fecha(n("FechaRegistro"), false),
        fecha(n("HoraRegistro"), false)},
       {}},
  };
}

}  // namespace demo
