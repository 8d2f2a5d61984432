/*
 * Gathers the layouts of the small reference tables into one vector, so that a caller can handle
 * them in a loop. The two tables with repeated period or language columns are built first as local
 * variables and then copied into the returned list, beside the ones written in place.
 */
#include "common/tablas/tablas_web.h"

#include "common/db/nombres_tablas.h"

namespace tablas {

namespace {
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> referenciaWeb() {
  using namespace col;
  namespace nt = nombres;
  DefTabla detalles{nt::TarifasDetalles,
                    {entero(n("IdTarifa"), false), texto(n("Tarifa"), 50), entero(n("TipoPotencia")), entero(n("Orden"))},
                    {n("IdTarifa")}};
  // The number replaces %1 at the end of the name: PotenciaP1 to PotenciaP6, then TarvinoP1 to
  // TarvinoP6. Ofertas repeats the same twelve columns.
  for (const char* p : {"PotenciaP%1", "TarvinoP%1"})
    for (int i = 1; i <= 6; ++i) detalles.columnas.push_back(doble(n(p).arg(i)));
  // Titles for the five languages precede the long texts, giving TarifaTitulo_es or
  // TarifaAclarador_es. A new language has to be added to both lists.
  for (const char* s : {"es", "ca", "ga", "eu", "en"}) detalles.columnas.push_back(texto(n("TarifaTitulo_") + n(s), 100));
  for (const char* s : {"es", "ca", "ga", "eu", "en"}) detalles.columnas.push_back(memo(n("TarifaAclarador_") + n(s)));
  detalles.columnas.push_back(texto(n("TarifaPeajeOficial"), 10));
  DefTabla ofertas{nt::Ofertas, {entero(n("Grupo"), false), entero(n("Orden"), false)}, {n("Grupo"), n("Orden")}};
  for (const char* p : {"PotenciaP%1", "TarvinoP%1"})
    for (int i = 1; i <= 6; ++i) ofertas.columnas.push_back(doble(n(p).arg(i)));
  // PotenciasNormalizadas has a floating-point Potencia in its key, so lookups need the exact
  // stored value. TextoRD and TextoLOPD are keyed by id alone; the language does not have to be
  // unique.
  return {
      {nt::TextoRD, {entero(n("IdTextoRD"), false), memo(n("TextoRD")), texto(n("Idioma"), 3)}, {n("IdTextoRD")}},
      {nt::CiudadesSuministro, {entero(n("IdCiudad"), false), texto(n("Ciudad"), 50)}, {n("IdCiudad")}},
      detalles,
      ofertas,
      {nt::EntidadesBancarias,
       {entero(n("CodigoInterno"), false), texto(n("NombreBanco"), 40), texto(n("CodigoOficial"), 4)},
       {n("CodigoInterno")}},
      {nt::PotenciasNormalizadas,
       {entero(n("IdTarifa"), false), doble(n("Potencia"), false), texto(n("Tension"), 50), doble(n("Intensidad")),
        entero(n("Fases"))},
       {n("IdTarifa"), n("Potencia")}},
      {nt::PotenciasContratar, {entero(n("IdTarifa"), false), texto(n("Descripcion"), 50)}, {n("IdTarifa")}},
      {nt::TipoTension, {entero(n("IdTension"), false), texto(n("Descripcion"), 20), entero(n("Fases"))}, {n("IdTension")}},
      {nt::DireccionesEmail, {entero(n("idEmail"), false), texto(n("Email"), 60)}, {n("idEmail")}},
      {nt::TextoLOPD, {entero(n("idLOPD"), false), memo(n("Texto")), texto(n("Idioma"), 2)}, {n("idLOPD")}},
      {nt::TipoAlquiler, {texto(n("Codigo"), 10, false), texto(n("Descripcion"), 40)}, {n("Codigo")}},
  };
}

}  // namespace tablas
