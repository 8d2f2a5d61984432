#include "common/db/insercion_multiple.h"

#include "common/db/dialecto.h"

#include <algorithm>

QString sqlInsercionMultiple(const Dialecto& dialecto, const QString& tabla, const QStringList& columnas, int filas) {
  QStringList citadas;
  citadas.reserve(columnas.size());
  for (const QString& c : columnas) citadas << dialecto.citar(c);
  QString marcas = QStringLiteral("(");
  for (int i = 0; i < columnas.size(); ++i) marcas += i ? QStringLiteral(",?") : QStringLiteral("?");
  marcas += QLatin1Char(')');
  QString sql = QStringLiteral("INSERT INTO ") + dialecto.citar(tabla) + QStringLiteral(" (") +
                citadas.join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
  sql.reserve(sql.size() + filas * (marcas.size() + 1));
  for (int f = 0; f < filas; ++f) {
    if (f) sql += QLatin1Char(',');
    sql += marcas;
  }
  return sql;
}

int filasPorLote(int columnas, int maximo) {
  if (columnas <= 0) return 1;
  // SQLite finds each of a statement's markers by a linear search of those before it (Qt's driver
  // names them), so preparing and binding a statement of n markers costs n²: one of 26,000 took
  // about 2 s to prepare, more than writing a thousand rows in statements of 2,000.
  constexpr int marcasMaximas = 2000;
  return std::clamp(marcasMaximas / columnas, 1, std::max(1, maximo));
}
