#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

class Conexion;

// The active-customer rule: no condition, condition "Alta", or a leaving date on or after the day
// 36 calendar months back (a future leaving date counts too). Optionally only contracts in the
// contract situation (ApliMax "C").
namespace clientes_activos {

// 36 months before `hoy`; a day the target month lacks becomes its last day (29/02/2024 → 28/02/2021).
QDate fechaLimite(const QDate& hoy);

// WHERE condition on Abonados (under `alias`, empty for none) with its bound values, company first.
struct Condicion {
  QString sql;
  QVariantList valores;
};
Condicion condicion(const Conexion& c, const QString& alias, int empresa, const QDate& hoy, bool soloContrato);

// The rule alone, for a caller that binds its own cut-off date (fechaLimite) to its one marker.
QString condicionLimite(const Conexion& c, const QString& alias);

// The narrow form, where a past leaving date must not count: no condition or condition "Alta".
QString condicionEstricta(const Conexion& c, const QString& alias);

}  // namespace clientes_activos
