/*
 * Builds table layouts for the web office by filling a DefTabla with a name, an ordered column
 * vector and a key. Wide tables start from a short initial list and then grow through a reference
 * to their own vector, which the helpers grupo, suministro and contrato also append to; narrow
 * ones are returned from a single braced list. Each call makes a new value, so the functions share
 * no state and can run in any order. An empty key list means that the layout itself does not stop
 * repeated rows.
 */
#include "common/tablas/tablas_web.h"

#include "common/db/nombres_tablas.h"

namespace tablas {

namespace {
using namespace col;
namespace n = nombres;

// Turns names held in char pointers, such as loop variables, into QString; QStringLiteral accepts
// nothing but a literal written in place. Decoding as UTF-8 also keeps the ñ of
// "ContraseñaAntigua" intact.
QString s(const char* x) { return QString::fromUtf8(x); }

// One addressee group of the inboxes (Titular, Factura, Pagador, Envio); CP only where asked.
void grupo(std::vector<DefColumna>& c, const char* prefijo, bool conCP) {
  // The prefix goes straight before each suffix, so "Titular" gives TitularNombre, TitularCalle
  // and so on. A call appends 13 columns, or 14 with CP. Changing a suffix or width here changes
  // each group of both AltaNueva and DatosModificados.
  const QString p = s(prefijo);
  c.push_back(texto(p + QStringLiteral("Nombre"), 50));
  c.push_back(texto(p + QStringLiteral("Calle"), 50));
  c.push_back(entero(p + QStringLiteral("Numero")));
  c.push_back(texto(p + QStringLiteral("Extension"), 20));
  c.push_back(texto(p + QStringLiteral("Aclarador"), 20));
  // When asked for, the postcode stands between Aclarador and Poblacion rather than at the end, so
  // the two variants differ in the position of the columns that follow it.
  if (conCP) c.push_back(texto(p + QStringLiteral("CP"), 10));
  c.push_back(texto(p + QStringLiteral("Poblacion"), 50));
  c.push_back(texto(p + QStringLiteral("Provincia"), 50));
  c.push_back(texto(p + QStringLiteral("Pais"), 50));
  c.push_back(texto(p + QStringLiteral("Telefono1"), 15));
  c.push_back(texto(p + QStringLiteral("Telefono2"), 15));
  c.push_back(texto(p + QStringLiteral("Fax"), 15));
  c.push_back(texto(p + QStringLiteral("Email"), 50));
  c.push_back(texto(p + QStringLiteral("DNI"), 15));
}

// Appends the 11 supply-address columns that AltaNueva and DatosModificados share. They do not fit
// grupo: there is a town called Ciudad, a second extension, and no name, country or identity
// number. The e-mail column is spelled SuministroEMail, while grupo writes Email.
void suministro(std::vector<DefColumna>& c) {
  for (const char* x : {"SuministroCiudad", "SuministroProvincia", "SuministroCalle"}) c.push_back(texto(s(x), 50));
  c.push_back(entero(QStringLiteral("SuministroNumero")));
  c.push_back(texto(QStringLiteral("SuministroExtension"), 20));
  c.push_back(texto(QStringLiteral("SuministroExtension2"), 50));
  c.push_back(texto(QStringLiteral("SuministroCP"), 10));
  // The loops gather neighbouring columns of equal type and width; a column with another width
  // needs its own push_back at its place to keep the order.
  for (const char* x : {"SuministroTelefono1", "SuministroTelefono2", "SuministroFax"}) c.push_back(texto(s(x), 15));
  c.push_back(texto(QStringLiteral("SuministroEMail"), 50));
}

// Appends the nine contract columns common to both inboxes. The contracted power is a single
// double here, with no split by period.
void contrato(std::vector<DefColumna>& c) {
  c.push_back(texto(QStringLiteral("TarifaContratada"), 20));
  c.push_back(doble(QStringLiteral("PotenciaContratada")));
  c.push_back(texto(QStringLiteral("TipoTension"), 20));
  c.push_back(texto(QStringLiteral("Discriminador"), 1));
  c.push_back(texto(QStringLiteral("TipoAlquiler"), 40));
  c.push_back(texto(QStringLiteral("Maximetro"), 2));
  c.push_back(texto(QStringLiteral("Modo"), 1));
  c.push_back(entero(QStringLiteral("Fases")));
  c.push_back(texto(QStringLiteral("Reactiva"), 2));
}

}  // namespace

// New registrations, 75 columns in total: 4 of identity, 11 of supply, three groups of 13, 6 of
// representative and payment, 9 of contract and 6 closing ones. CodigoCliente is the whole key, so
// the layout has room for one registration per customer code.
DefTabla defAltaNueva() {
  DefTabla t{n::AltaNueva, {entero(QStringLiteral("CodigoCliente"), false)}, {QStringLiteral("CodigoCliente")}};
  // A reference, not a copy: with plain auto the helpers would fill a separate vector and the
  // returned table would keep its first column alone.
  auto& c = t.columnas;
  c.push_back(texto(QStringLiteral("Usuario"), 15));
  c.push_back(texto(QStringLiteral("Password"), 15));
  c.push_back(texto(QStringLiteral("Dni"), 15));
  suministro(c);
  grupo(c, "Titular", false);
  grupo(c, "Factura", false);
  grupo(c, "Pagador", false);
  c.push_back(texto(QStringLiteral("RepresentanteEmpresa"), 50));
  c.push_back(texto(QStringLiteral("DNIRepresentante"), 15));
  c.push_back(texto(QStringLiteral("Cups"), 30));
  c.push_back(texto(QStringLiteral("FormaPago"), 40));
  c.push_back(texto(QStringLiteral("BancoDomiciliado"), 40));
  c.push_back(texto(QStringLiteral("NumeroCuenta"), 20));
  contrato(c);
  c.push_back(texto(QStringLiteral("EstadoBonoSocial"), 20));
  c.push_back(fecha(QStringLiteral("FechaVigenciaBonoSocial")));
  c.push_back(texto(QStringLiteral("COMECIALIZADORA"), 100));
  c.push_back(texto(QStringLiteral("Observaciones"), 4000));
  // Date and time of registration are two columns of the same date type, so a reader has to
  // combine them to get the moment.
  c.push_back(fecha(QStringLiteral("FechaRegistro")));
  c.push_back(fecha(QStringLiteral("HoraRegistro")));
  return t;
}

// Change requests, 123 columns. Unlike AltaNueva it has no key, so one customer can have several
// requests side by side; CodigoCliente alone does not identify a row.
DefTabla defDatosModificados() {
  DefTabla t{n::DatosModificados, {entero(QStringLiteral("CodigoCliente"), false)}, {}};
  auto& c = t.columnas;
  c.push_back(texto(QStringLiteral("Usuario"), 15));
  c.push_back(texto(QStringLiteral("Password"), 15));
  c.push_back(texto(QStringLiteral("DNI"), 15));
  suministro(c);
  // Four groups with postcode give 4 × 14 = 56 columns. Envio exists here and not in AltaNueva,
  // and it comes before Pagador.
  for (const char* g : {"Titular", "Factura", "Envio", "Pagador"}) grupo(c, g, true);
  c.push_back(texto(QStringLiteral("RepresentanteEmpresa"), 50));
  c.push_back(texto(QStringLiteral("DNIRepresentante"), 15));
  c.push_back(texto(QStringLiteral("CUPS"), 30));
  c.push_back(texto(QStringLiteral("FormaPago"), 40));
  c.push_back(texto(QStringLiteral("BancoDomiciliado"), 40));
  c.push_back(texto(QStringLiteral("NumeroCuenta"), 20));
  c.push_back(texto(QStringLiteral("IdiomaFactura"), 20));
  contrato(c);
  c.push_back(texto(QStringLiteral("Observaciones"), 4000));
  // Both registration columns pass false, which the same columns in AltaNueva and LecturaClientes
  // do not; with no key in this table they also help to tell requests apart.
  c.push_back(fecha(QStringLiteral("FechaRegistro"), false));
  c.push_back(fecha(QStringLiteral("HoraRegistro"), false));
  // Eight two-character columns, one per section of the request, named after the section rather
  // than after a single field.
  for (const char* x : {"CambioSeccionBanco", "CambioSeccionDatosTecnicos", "CambioTitular", "CambioFactura",
                        "CambioEnvio", "CambioPagador", "CambioDomiciliacion", "CambioRepresentante"})
    c.push_back(texto(s(x), 2));
  // The first layout's columns, which the change-request editor shows and writes.
  for (const char* x : {"SuministroNombre", "SuministroExtensionNombre", "EnvioCiudad", "HabitualCiudad", "HabitualCalle"})
    c.push_back(texto(s(x), 50));
  // Text of four characters, although the Numero columns of the other address blocks are integers;
  // code that handles address blocks alike must treat this one separately.
  c.push_back(texto(QStringLiteral("HabitualNumero"), 4));
  c.push_back(texto(QStringLiteral("HabitualExtension"), 20));
  c.push_back(texto(QStringLiteral("HabitualCP"), 10));
  for (const char* x : {"HabitualProvincia", "HabitualPais"}) c.push_back(texto(s(x), 50));
  for (const char* x : {"HabitualTelefono1", "HabitualTelefono2", "HabitualFax"}) c.push_back(texto(s(x), 15));
  c.push_back(texto(QStringLiteral("HabitualEMail"), 50));
  c.push_back(texto(QStringLiteral("NumeroPoliza"), 20));
  c.push_back(texto(QStringLiteral("PeriodoFactura"), 20));
  for (const char* x : {"FechaAltaPunto", "FechaAltaContrato", "FechaBaja"}) c.push_back(fecha(s(x)));
  for (const char* x : {"Temporada", "BajaTension"}) c.push_back(texto(s(x), 2));
  for (const char* x : {"TraforKva", "ImporteAlquiler"}) c.push_back(doble(s(x)));
  c.push_back(texto(QStringLiteral("TipoCliente"), 10));
  c.push_back(texto(QStringLiteral("TipoTransaccion"), 1));
  return t;
}

// Customer meter readings: 3 leading columns, 18 readings and 3 closing ones. With no key, the
// same customer, date and meter can appear more than once, and a reader must cope with repeats.
DefTabla defLecturaClientes() {
  DefTabla t{n::LecturaClientes,
             {entero(QStringLiteral("NumeroCliente"), false), fecha(QStringLiteral("FechaLectura")),
              texto(QStringLiteral("NumeroContador"), 15)},
             {}};
  // The outer loop runs over the magnitude and the inner one over periods 1 to 6, so P1Activa to
  // P6Activa come first, then the Reactiva and Maximetro series. Each arg call fills the lowest
  // marker left: with p = 3 and "Reactiva", "P%1%2" becomes "P3%2" and then "P3Reactiva".
  for (const char* k : {"Activa", "Reactiva", "Maximetro"})
    for (int p = 1; p <= 6; ++p) t.columnas.push_back(doble(QStringLiteral("P%1%2").arg(p).arg(QLatin1String(k))));
  t.columnas.push_back(memo(QStringLiteral("Observaciones")));
  t.columnas.push_back(fecha(QStringLiteral("FechaRegistro")));
  t.columnas.push_back(fecha(QStringLiteral("HoraRegistro")));
  return t;
}

// Consumption per invoice, 23 columns. NumFactura closes the key so that two invoices of one
// customer can fall in the same year and bimester. The key order, with Anio before Bimestre,
// differs from the column order.
DefTabla defCertificadoConsumo() {
  DefTabla t{n::CertificadoConsumo,
             {entero(QStringLiteral("NumeroCliente"), false), entero(QStringLiteral("NumFactura"), false),
              entero(QStringLiteral("Bimestre"), false), fecha(QStringLiteral("FechaFactura")),
              texto(QStringLiteral("PeriodoTexto"), 50), entero(QStringLiteral("Anio"), false),
              texto(QStringLiteral("Tarifa"), 20), doble(QStringLiteral("Potencia"))},
             {QStringLiteral("NumeroCliente"), QStringLiteral("Anio"), QStringLiteral("Bimestre"), QStringLiteral("NumFactura")}};
  // Each text is itself a template, so the number lands in the middle of the name: "P%1ReActiva"
  // with 2 gives P2ReActiva. The capital A is part of this table's names; LecturaClientes writes
  // P2Reactiva.
  for (const char* k : {"P%1Activa", "P%1ReActiva"})
    for (int p = 1; p <= 6; ++p) t.columnas.push_back(doble(QString::fromLatin1(k).arg(p)));
  t.columnas.push_back(doble(QStringLiteral("TotalActiva")));
  t.columnas.push_back(doble(QStringLiteral("TotalReactiva")));
  t.columnas.push_back(texto(QStringLiteral("Periodo"), 20));
  return t;
}

// The receipt number is unique just within a customer: receipt 10 of customer 1 and receipt 10 of
// customer 2 are two valid rows. There is no company column to separate them further.
DefTabla defRecibosPendientes() {
  return {n::RecibosPendientes,
          {entero(QStringLiteral("NumeroRecibo"), false), entero(QStringLiteral("NumeroFactura")),
           fecha(QStringLiteral("FechaFactura")), texto(QStringLiteral("TipoRecibo"), 1), texto(QStringLiteral("TipoFactura"), 10),
           entero(QStringLiteral("NumeroCliente"), false), texto(QStringLiteral("NombreCliente"), 100),
           texto(QStringLiteral("DireccionCliente"), 100), texto(QStringLiteral("PoblacionCliente"), 50),
           texto(QStringLiteral("EstadoImpagado"), 1), fecha(QStringLiteral("FechaImpagado")),
           doble(QStringLiteral("ImportePendiente")), texto(QStringLiteral("EstadoRecibo"), 1)},
          {QStringLiteral("NumeroRecibo"), QStringLiteral("NumeroCliente")}};
}

// Invoice numbers can repeat between companies, hence Empresa in the key. Cliente is an ordinary
// column, so finding a customer's invoices does not go through the key.
DefTabla defFacturasWeb() {
  return {n::FacturasWeb,
          {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("NumeroFactura"), false),
           fecha(QStringLiteral("FechaFactura")), doble(QStringLiteral("Importe")), texto(QStringLiteral("TipoFactura"), 10),
           entero(QStringLiteral("Cliente")), texto(QStringLiteral("cif"), 15), texto(QStringLiteral("Cups"), 22),
           entero(QStringLiteral("Año")), texto(QStringLiteral("Periodo"), 20), texto(QStringLiteral("TipoPeriodo"), 3),
           texto(QStringLiteral("PeriodoLectura"), 20)},
          {QStringLiteral("Empresa"), QStringLiteral("NumeroFactura")}};
}

// Sales agents and their commissions mirror the company's Agentes and AgentesComisiones.
DefTabla defComisionistas() {
  return {n::Comisionistas,
          {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("Codigo"), false), texto(QStringLiteral("Nombre"), 100),
           texto(QStringLiteral("Nif"), 15), texto(QStringLiteral("Direccion"), 100), texto(QStringLiteral("Poblacion"), 50),
           texto(QStringLiteral("Provincia"), 50), texto(QStringLiteral("Telefono"), 20), texto(QStringLiteral("Email"), 100),
           doble(QStringLiteral("Comision"))},
          {QStringLiteral("Empresa"), QStringLiteral("Codigo")}};
}

// Concepto is outside the key: two commissions for the same company, agent, customer and date
// collide even when their concepts differ, so amounts must be merged or dated apart before they
// are written.
DefTabla defComisiones() {
  return {n::Comisiones,
          {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("Agente"), false), entero(QStringLiteral("Cliente"), false),
           fecha(QStringLiteral("Fecha"), false), texto(QStringLiteral("Concepto"), 100), doble(QStringLiteral("Importe"))},
          {QStringLiteral("Empresa"), QStringLiteral("Agente"), QStringLiteral("Cliente"), QStringLiteral("Fecha")}};
}

// The news text lives in `texto`: the schema drops the Catalan columns and renames the headline.
DefTabla defNoticias() {
  return {n::noticias,
          {entero(QStringLiteral("id"), false), texto(QStringLiteral("titular_es"), 100), texto(QStringLiteral("titular_ca"), 100),
           memo(QStringLiteral("texto")), memo(QStringLiteral("texto_ca")), fecha(QStringLiteral("fecha"))},
          {QStringLiteral("id")}};
}

// Horas is free text of up to 45 characters, so it can hold a range but cannot be compared as a
// time. The language is a plain column and id the whole key: a notice in two languages needs two
// rows with different ids.
DefTabla defCortesLuz() {
  return {n::cortes_luz,
          {entero(QStringLiteral("id"), false), fecha(QStringLiteral("dia")), texto(QStringLiteral("Horas"), 45),
           texto(QStringLiteral("Municipio"), 100), texto(QStringLiteral("Lugar"), 255), texto(QStringLiteral("idioma"), 3)},
          {QStringLiteral("id")}};
}

// There is no key, and CodigoCliente does not pass the false that it has in AltaNueva, so neither
// ties a suggestion to one customer row.
DefTabla defSugerencias() {
  return {n::Sugerencias,
          {entero(QStringLiteral("CodigoCliente")), texto(QStringLiteral("Tipo"), 1), texto(QStringLiteral("Tema"), 30),
           texto(QStringLiteral("Nombre"), 50), texto(QStringLiteral("Email"), 40), texto(QStringLiteral("Telefono"), 15),
           texto(QStringLiteral("Fax"), 15), memo(QStringLiteral("Observaciones")), fecha(QStringLiteral("FechaRegistro")),
           fecha(QStringLiteral("HoraRegistro"))},
          {}};
}

// A row carries both the old and the new password. With no key, successive changes by one customer
// can accumulate, and no date column tells their order.
DefTabla defCambioContrasenaWeb() {
  return {n::CambioContrasenaWeb,
          {entero(s("Cliente")), texto(s("Usuario"), 15), texto(s("ContraseñaAntigua"), 20), texto(s("ContraseñaActual"), 20)},
          {}};
}

// Nothing in the layout makes Usuario or NombreEmpresa unique; code that looks up a login by
// either must allow for more than one row.
DefTabla defPasswordComercializadoras() {
  return {n::PasswordComercializadoras, {texto(s("NombreEmpresa"), 60), texto(s("Usuario"), 15), texto(s("Password"), 20)}, {}};
}

}  // namespace tablas
