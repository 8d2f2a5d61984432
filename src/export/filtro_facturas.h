#pragma once
#include "export/exportacion_general.h"

#include <QString>
#include <QVariantList>

class Conexion;

// The general export's invoice selection: the company's printed invoices dated in the year, narrowed
// by the invoice filter, over ReciboGrafico under `alias`. Every value is bound.
struct CondicionFacturas {
  QString sql;           // for the WHERE clause
  QVariantList valores;  // in placeholder order
  QString orden;         // the invoice key: company, reading year, period, customer, number
};
CondicionFacturas condicionFacturas(const Conexion& empresa, const QString& alias, int codigoEmpresa, int anio,
                                    FiltroFacturas filtro);
