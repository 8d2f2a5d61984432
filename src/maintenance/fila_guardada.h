#pragma once
// A row as its table holds it right after a grid wrote it: the server may have stored a typed value
// otherwise ("2,5" in a whole-number column is 2), so the grid reads the row back instead of
// trusting what it sent.
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class Conexion;

// Reads `columnas` of the row of `tabla` whose key (the first `claves` columns) holds the first
// `claves` of `valores`: a number with decimals is looked for within a hundred-thousandth of itself
// (a single-precision column reads back with fewer digits than the server compares), then taken
// exactly. Rows alike in key (a table without one) are told apart by the columns marked in
// `intactas`, which the write left as `valores` holds them. None when no single row is found.
std::optional<QVariantList> FilaGuardada(Conexion& c, const QString& tabla, const QStringList& columnas, int claves,
                                         const QVariantList& valores, const std::vector<bool>& intactas);
