/*
 * Builds the column lists and keys of four tariff tables as fresh DefTabla values, with no shared
 * state and no required call order. Empresa, TarifaML and GrupoTarifa open each key, so concepts,
 * exceptions and steps hang from a group; the functions themselves do not check that the group
 * exists.
 */
#include "common/tablas/tablas_tarifas.h"

#include "common/db/nombres_tablas.h"

namespace tablas::tarifas {

namespace {
using namespace col;
namespace nt = nombres;
// Decodes as UTF-8 because names such as "Año" hold non-ASCII letters; read as Latin-1 it would
// become "AÃ±o".
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

DefTabla grupos() {
  return {nt::TarifasMLGrupos,
          {entero(n("Empresa"), false), entero(n("TarifaML"), false), entero(n("GrupoTarifa"), false),
           ntexto(n("Descripcion"), 50), fecha(n("FechaDesde")), fecha(n("FechaHasta")), real(n("DescuentoEnergia"))},
          {n("Empresa"), n("TarifaML"), n("GrupoTarifa")}};
}
// Periodo stays outside the key, so a concept has one row per group and month.
DefTabla conceptos() {
  return {nt::TarifasMLConceptos,
          {entero(n("Empresa"), false), entero(n("TarifaML"), false), entero(n("GrupoTarifa"), false),
           entero(n("Año"), false), entero(n("Mes"), false), ntexto(n("Concepto"), 10, false), ntexto(n("Periodo"), 2),
           real(n("PrecioPotencia")), real(n("PrecioTarvino")), ntexto(n("Descripcion"), 100)},
          {n("Empresa"), n("TarifaML"), n("GrupoTarifa"), n("Año"), n("Mes"), n("Concepto")}};
}
// The dates are not in the key: a customer has one exception per concept and group, not one per
// date range.
DefTabla excepciones() {
  return {nt::TarifasMLExcepciones,
          {entero(n("Empresa"), false), entero(n("TarifaML"), false), entero(n("GrupoTarifa"), false),
           entero(n("CodAbonado"), false), ntexto(n("Concepto"), 10, false), real(n("Precio")), fecha(n("FechaDesde")),
           fecha(n("FechaHasta"))},
          {n("Empresa"), n("TarifaML"), n("GrupoTarifa"), n("CodAbonado"), n("Concepto")}};
}
DefTabla escalado() {
  return {nt::TarifasGrupoEscalado,
          {entero(n("Empresa"), false), entero(n("TarifaML"), false), entero(n("GrupoTarifa"), false),
           entero(n("Escalon"), false), real(n("ConsumoDesde")), real(n("ConsumoHasta")), real(n("Precio"))},
          {n("Empresa"), n("TarifaML"), n("GrupoTarifa"), n("Escalon")}};
}

}  // namespace tablas::tarifas
