#pragma once
// The web table `ConsumosRD`: one row per customer with his consumption by month and tariff
// period, this year and last year. Its column names come from the month words, written once here.
#include "common/db/def_tabla.h"

#include <QString>
#include <QStringList>

namespace tablas::consumos_rd {

inline constexpr int meses = 12;
inline constexpr int periodos = 7;   // the seventh is cleared and copied, never accumulated
inline constexpr int periodosAcumulados = 6;

// "Enero" .. "Diciembre" for 1 .. 12.
QString mes(int mes);
// "MarzoP4" (this year) or "MarzoP4N" (last year).
QString columna(int mes, int periodo, bool anterior = false);
// The 84 month columns of one year, January P1 first.
QStringList columnasAnio(bool anterior);
// The 173 columns the program uses: CodigoCliente, Usuario, Password, AnioActual, AnioAnterior,
// then this year's and last year's month columns.
QStringList columnas();

// The layout the web office keeps it in (the program never creates it): for the demo and tests.
DefTabla definicion();

}  // namespace tablas::consumos_rd
