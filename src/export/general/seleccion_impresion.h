#pragma once
#include <QString>
#include <QStringList>

class Conexion;

// The invoice print selection: one output column for each column of FacturasImprimir, under its
// name, from the company tables joined to ReciboGrafico (every join outer, so a missing partner
// leaves its columns Null). An invoice with several lines or receipts gives several rows.
namespace seleccion_impresion {

// "SELECT <720 columns> FROM <joins> WHERE <condicion> ORDER BY <orden>"; the condition names
// ReciboGrafico by its own name.
QString sql(const Conexion& empresa, const QString& condicion, const QString& orden);
// The output names, in FacturasImprimir's order.
QStringList columnas();

}  // namespace seleccion_impresion
