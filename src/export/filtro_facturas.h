#pragma once
#include "export/exportacion_general.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Conexion;

// The invoice selection of the general export: the session company's printed invoices
// (ReciboGrafico, left-joined to their access-tariff detail FacturaPeaje) whose invoice date falls
// in one year, under the window's invoice filter, in ascending invoice number. The invoice and the
// consumption-certificate phases share it; each names its own columns.
namespace filtro_facturas {

// Aliases of the two joined tables: qualify the selected columns with them.
inline const QString aliasRecibo = QStringLiteral("r");
inline const QString aliasPeaje = QStringLiteral("p");

// A year as the bound range [desde, hasta); throws ErrorBD when the year is not a valid one.
struct RangoAnio {
  QDate desde;
  QDate hasta;
};
RangoAnio rangoAnio(int anio);

struct Seleccion {
  QString desde;          // the FROM clause
  QString donde;          // the WHERE condition; `valores` bind its markers in order
  QString orden;          // the ORDER BY list
  QVariantList valores;

  QString sql(const QString& columnas) const;  // "SELECT <columnas> FROM … WHERE … ORDER BY …"
  QString sqlCuenta() const;                   // the rows the selection yields
};

Seleccion facturasDelAnio(const Conexion& empresa, int codigoEmpresa, int anio, FiltroFacturas filtro);

}  // namespace filtro_facturas
