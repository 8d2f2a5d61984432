#include "common/clientes_activos.h"

#include "common/db/conexion.h"

namespace clientes_activos {

QDate fechaLimite(const QDate& hoy) { return hoy.addMonths(-36); }

namespace {
QString columna(const Conexion& c, const QString& alias, const char* nombre) {
  const QString n = c.citar(QLatin1String(nombre));
  return alias.isEmpty() ? n : c.citar(alias) + QLatin1Char('.') + n;
}
}  // namespace

QString condicionLimite(const Conexion& c, const QString& alias) {
  const QString condabo = columna(c, alias, "Condabo");
  const QString baja = columna(c, alias, "FechaBaja");
  return QStringLiteral("(%1 IS NULL OR (%1 = 'Alta' OR (%2 IS NOT NULL AND %2 >= ?)))").arg(condabo, baja);
}

Condicion condicion(const Conexion& c, const QString& alias, int empresa, const QDate& hoy, bool soloContrato) {
  Condicion r;
  r.sql = QStringLiteral("%1 = ? AND %2").arg(columna(c, alias, "Empresa"), condicionLimite(c, alias));
  if (soloContrato) r.sql += QStringLiteral(" AND %1 = 'C'").arg(columna(c, alias, "ApliMax"));
  r.valores = {empresa, fechaLimite(hoy)};
  return r;
}

QString condicionEstricta(const Conexion& c, const QString& alias) {
  const QString condabo = columna(c, alias, "Condabo");
  return QStringLiteral("(%1 IS NULL OR %1 = 'Alta')").arg(condabo);
}

}  // namespace clientes_activos
