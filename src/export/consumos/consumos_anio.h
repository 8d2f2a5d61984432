#pragma once
// The yearly consumption history of the web office (`ConsumosRD`): the month rule, the
// accumulation into one customer's row, the clearing and roll-over of the whole table, and the two
// options of the changes export that drive them (the current-year rebuild and the year roll-over).
#include "common/tablas/consumos_rd.h"
#include "export/general/exportacion_general.h"

#include <QVariant>
#include <array>

class Conexion;
class Contexto;
class ControlErrores;
class Progreso;

// The month a group of invoices falls on: its own month for monthly billing (1..12), the second
// month of the two-month period otherwise (1..6 → 2, 4, .. 12); 0 when there is none.
int mesDeConsumo(int mesLectura, int mesesPeriodo);

// One customer's month columns while they are being built: Null until written.
class FilaConsumos {
 public:
  QVariant& actual(int mes, int periodo) { return valores_[indice(mes, periodo, false)]; }
  QVariant& anterior(int mes, int periodo) { return valores_[indice(mes, periodo, true)]; }
  const QVariant& actual(int mes, int periodo) const { return valores_[indice(mes, periodo, false)]; }
  const QVariant& anterior(int mes, int periodo) const { return valores_[indice(mes, periodo, true)]; }
  void vaciar() {
    for (QVariant& v : valores_)
      if (v.isValid()) v.clear();
  }

 private:
  static size_t indice(int mes, int periodo, bool anterior) {
    return size_t((anterior ? 84 : 0) + (mes - 1) * tablas::consumos_rd::periodos + (periodo - 1));
  }
  std::array<QVariant, 168> valores_{};
};

using ConsumosPeriodo = std::array<double, tablas::consumos_rd::periodosAcumulados>;

// Adds one invoice group's six period consumptions into this year's columns of the row: a Null
// column takes the consumption, any other is increased by it. Nothing for a period with no month.
void AcumularConsumoMes(int MesLectura, int MesesPeriodo, FilaConsumos& RegistroConsumos, const ConsumosPeriodo& consumos);
// The same into last year's columns; when both flags hold -1 (True) the month's six columns are
// set to 0 first, so the consumptions replace what the month held.
void AcumularConsumoMesAnterior(int MesLectura, int MesesPeriodo, FilaConsumos& RegistroConsumos,
                                const ConsumosPeriodo& consumos, qint16 BorrarMes1, qint16 BorrarMes2);

// Whole-table statements on the web connection, in the caller's transaction. A column the table
// lacks makes them fail.
void BorrarConsumosAnioActual(Conexion& web);
void PasarAnioActualAAnterior(Conexion& web);

// What one of the two options did, for the changes export's closing step.
struct ResultadoConsumos {
  bool cancelado = false;   // answered No: nothing was done (the driver skips its closing step)
  bool completado = false;  // the web table was changed and committed
  bool incierto = false;    // not known to be: a write's (the commit's) answer was lost or late
  qint64 grupos = 0;        // invoice groups read
  qint64 clientes = 0;      // customers written
  qint64 filasNuevas = 0;   // customers who had no row
  qint64 filasFallidas = 0; // customers whose row the web refused
};

// "Actualizar Consumos Año Actual": asks "¿Desea Exportar Consumos Año Actual ?", opens the year's
// invoice groups of the session company (under the invoice filter), then in one web transaction
// clears this year of every row and writes each invoiced customer's login, year and months (adding
// the row where missing; last year's columns untouched). A failure is reported through `errores`
// and leaves ConsumosRD as it was. `anio` 0 stands for the current year.
ResultadoConsumos ActualizarConsumosAnioActual(Contexto& ctx, FiltroFacturas filtro, Progreso& progreso,
                                               ControlErrores& errores, int anio = 0);

// "Traspasar Consumos Año Actual a Anterior": asks "¿Desea actualizar Año Anterior con Año Actual?"
// and, when this year is already all zeros (rolled over and not rebuilt since), asks again, since
// last year would become zeros too; then copies this year into last year's columns and clears this
// year, in one transaction, behind the hourglass. A failure is reported and changes nothing.
ResultadoConsumos TraspasarConsumosAnioAnterior(Contexto& ctx, ControlErrores& errores);
