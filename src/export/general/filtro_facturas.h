#pragma once
#include "export/general/exportacion_general.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Conexion;

// The general export's invoice selection: the session company's printed invoices (ReciboGrafico)
// dated in one year, narrowed by the window's invoice filter. Every value is bound. The invoice and
// the consumption-certificate phases share it; each names its own columns.

// The condition over ReciboGrafico under `alias`, for a WHERE clause.
struct CondicionFacturas {
  QString sql;           // for the WHERE clause
  QVariantList valores;  // in placeholder order
  QString orden;         // the invoice key: company, reading year, period, customer, number
};
// Throws ErrorBD when the year is not a valid one.
CondicionFacturas condicionFacturas(const Conexion& empresa, const QString& alias, int codigoEmpresa, int anio,
                                    FiltroFacturas filtro);

namespace filtro_facturas {

// The join condition on an invoice's five keys between `a` and `b` (quoted names or aliases): the
// printed invoice (ReciboGrafico) names them Empresa, AñoLectura, BimLectura, CodAbonado,
// NumFactura; its access-tariff detail and its lines Empresa, Año, Mes, CodAbonado, NumFactura.
enum class NombresClave { Recibo, Peaje };
QString igualClave(const Conexion& e, const QString& a, NombresClave na, const QString& b, NombresClave nb);

// Aliases of the two joined tables: qualify the selected columns with them.
inline const QString aliasRecibo = QStringLiteral("r");
inline const QString aliasPeaje = QStringLiteral("p");

// A year (or any run of days) as the bound range [desde, hasta); throws ErrorBD when the year is not
// a valid one.
struct RangoAnio {
  QDate desde;
  QDate hasta;
};
RangoAnio rangoAnio(int anio);
// The run's invoice period: its date range, else its year.
RangoAnio periodoFacturas(const EjecucionExportacion& x);

// The invoices left-joined to their access-tariff detail (FacturaPeaje), in ascending invoice number.
struct Seleccion {
  QString desde;          // the FROM clause
  QString donde;          // the WHERE condition; `valores` bind its markers in order
  QString orden;          // the ORDER BY list
  QVariantList valores;

  QString sql(const QString& columnas) const;  // "SELECT <columnas> FROM … WHERE … ORDER BY …"
  QString sqlCuenta() const;                   // the rows the selection yields
};

Seleccion facturasDelAnio(const Conexion& empresa, int codigoEmpresa, int anio, FiltroFacturas filtro);
Seleccion facturasDelPeriodo(const Conexion& empresa, int codigoEmpresa, const RangoAnio& periodo, FiltroFacturas filtro);

}  // namespace filtro_facturas

// The same over the days [periodo.desde, periodo.hasta).
CondicionFacturas condicionFacturas(const Conexion& empresa, const QString& alias, int codigoEmpresa,
                                    const filtro_facturas::RangoAnio& periodo, FiltroFacturas filtro);
