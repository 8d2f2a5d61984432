/*
 * Selects by key in the database, then settles in memory which row was meant: when several are
 * found, those whose key or intact columns differ from the values given are dropped, and exactly
 * one must be left.
 */
#include "maintenance/fila_guardada.h"

#include "common/db/conexion.h"
#include "common/db/fila_leida.h"

#include <cmath>

std::optional<QVariantList> FilaGuardada(Conexion& c, const QString& tabla, const QStringList& columnas, int claves,
                                         const QVariantList& valores, const std::vector<bool>& intactas) {
  QStringList condicion, citadas;
  QVariantList enCondicion;
  for (int i = 0; i < claves; ++i) {
    const QString col = c.citar(columnas.at(i));
    const QVariant& v = valores.at(i);
    // A comparison with Null is never true in SQL, so a null key asks for IS NULL and adds no
    // parameter.
    if (v.isNull()) {
      condicion << col + QStringLiteral(" IS NULL");
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
      condicion << QStringLiteral("ABS(%1 - ?) <= ?").arg(col);
      // For 2.5 the tolerance is 0.000025; for 0 it is 0, which asks for an exact match.
      enCondicion << v << std::abs(v.toDouble()) * 1e-5;
    } else {
      condicion << col + QStringLiteral(" = ?");
      enCondicion << v;
    }
  }
  for (const QString& col : columnas) citadas << c.citar(col);
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(citadas.join(QStringLiteral(", ")), c.citar(tabla), condicion.join(QStringLiteral(" AND "))),
                          enCondicion);
  std::vector<QVariantList> halladas;
  while (q.siguiente()) {
    QVariantList f;
    for (int i = 0; i < columnas.size(); ++i) f << q.valor(i);
    halladas.push_back(std::move(f));
  }
  // A lone row is not compared again, so a key found only within the tolerance still counts.
  if (halladas.size() > 1) {
    std::erase_if(halladas, [&](const QVariantList& f) {
      for (int i = 0; i < columnas.size(); ++i)
        if ((i < claves || intactas.at(std::size_t(i))) && !MismoValorLeido(f.at(i), valores.at(i))) return true;
      return false;
    });
  }
  // None, or rows that cannot be told apart: which one was written is not known.
  if (halladas.size() != 1) return std::nullopt;
  return halladas.front();
}
