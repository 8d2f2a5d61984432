/*
 * Describes the inbox tables for document requests, incidents, supply applications and password
 * changes. Three request tables come from one shared layout that receives the table name, while
 * the rest are built one by one and returned together. Both list functions return new vectors,
 * ready to be walked by a caller that treats the tables alike. None of these layouts has a key, so
 * a row cannot be addressed by one and repeated submissions can coexist.
 */
#include "common/tablas/tablas_web_buzones.h"

#include "common/db/nombres_tablas.h"

namespace tablas {

// The name is the sole difference between the tables built here, so a column added to this list
// appears in the three request inboxes at once.
DefTabla defSolicitudWeb(const QString& nombre) {
  using namespace col;
  return {nombre,
          {entero(QStringLiteral("NumeroCliente")), texto(QStringLiteral("Email"), 50), fecha(QStringLiteral("FechaInicial")),
           fecha(QStringLiteral("FechaFinal")), fecha(QStringLiteral("FechaRegistro")), fecha(QStringLiteral("HoraRegistro")),
           memo(QStringLiteral("Observaciones"))},
          {}};
}

// Calls defSolicitudWeb once per table; a new inbox with the same seven columns needs one more
// entry and no new layout.
std::vector<DefTabla> buzonesSolicitudes() {
  return {defSolicitudWeb(nombres::SolicitudCertificadoConsumo), defSolicitudWeb(nombres::SolicitudCertificadoEconomico),
          defSolicitudWeb(nombres::SolicitudFacturas)};
}

std::vector<DefTabla> buzonesRestantes() {
  using namespace col;
  DefTabla incidencias{nombres::Incidencias,
                       {entero(QStringLiteral("NumeroCliente")), fecha(QStringLiteral("FechaIncidencia")), fecha(QStringLiteral("HoraIncidencia")),
                        texto(QStringLiteral("NombreInformante"), 60), texto(QStringLiteral("DireccionInformante"), 60),
                        texto(QStringLiteral("PoblacionInformante"), 50), texto(QStringLiteral("Telefono1"), 20), texto(QStringLiteral("Telefono2"), 20),
                        texto(QStringLiteral("FaxInformante"), 20), texto(QStringLiteral("EMailInformante"), 50), texto(QStringLiteral("DireccionIncidencia"), 60),
                        texto(QStringLiteral("PoblacionIncidencia"), 50), memo(QStringLiteral("Descripcion")), fecha(QStringLiteral("FechaRegistro")),
                        fecha(QStringLiteral("HoraRegistro"))},
                       {}};
  // Starts with the four columns that precede the address blocks; the loops below bring the total
  // to 51.
  DefTabla suministro{nombres::SolicitudSuministro,
                      {entero(QStringLiteral("CodigoCliente")), entero(QStringLiteral("Numero")), fecha(QStringLiteral("Fecha")), fecha(QStringLiteral("Hora"))},
                      {}};
  auto& c = suministro.columnas;
  for (const char* x : {"PSPoblacion", "PSCalle"}) c.push_back(texto(QString::fromUtf8(x), 50));
  // The integer columns interrupt the text loops so that each number follows its street; folding
  // them into a loop would turn them into text.
  c.push_back(entero(QStringLiteral("PSNumero")));
  for (const char* x : {"PSExtension", "PSCodigoPostal", "PSDestino", "PSTipoSuelo", "PSTelefono", "PSMovil", "PSEMail",
                        "CPClase", "CPDescripcion", "PRNombre", "PRPoblacion", "PRCalle"})
    c.push_back(texto(QString::fromUtf8(x), 50));
  c.push_back(entero(QStringLiteral("PRNumero")));
  // The PT block has neither a number nor an extension, unlike PR, so one helper for both would
  // add columns that this table does not have.
  for (const char* x : {"PRExtension", "PRCodigoPostal", "PRProvincia", "PRTelefono", "PRMovil", "PREMail", "PRDNICIF",
                        "PTNombre", "PTPoblacion", "PTCalle", "PTCodigoPostal", "PTProvincia", "PTTelefono", "PTMovil",
                        "PTDNICIF", "PTEMail", "DTTarifa"})
    c.push_back(texto(QString::fromUtf8(x), 50));
  c.push_back(doble(QStringLiteral("DTPotencia")));
  for (const char* x : {"DTTension", "DTDiscriminacion", "DTPropiedad"}) c.push_back(texto(QString::fromUtf8(x), 50));
  c.push_back(entero(QStringLiteral("DTFases")));
  // These eight columns take 100 characters, where the earlier text loops use 50.
  for (const char* x : {"DTMaximetro", "DTModo", "DTReactiva", "Descripcion1", "Descripcion2", "Descripcion3",
                        "Descripcion4", "Descripcion5"})
    c.push_back(texto(QString::fromUtf8(x), 100));
  c.push_back(memo(QStringLiteral("Observaciones")));

  // The braced list copies incidencias and suministro into the vector, so their columns must be
  // complete by now; a later push_back through c would not reach the result. The two password
  // tables differ in how they identify the owner: CodigoCliente in one, CIF in the other.
  return {
      incidencias,
      suministro,
      {nombres::Cambio_Contrasena,
       {entero(QStringLiteral("CodigoCliente")), texto(QStringLiteral("PasswordNuevo"), 30), fecha(QStringLiteral("FechaRegistro"))},
       {}},
      {nombres::Cambio_Contrasena_MP,
       {texto(QStringLiteral("CIF"), 20), texto(QStringLiteral("PasswordNuevo"), 30), fecha(QStringLiteral("FechaRegistro"))},
       {}},
  };
}

}  // namespace tablas
