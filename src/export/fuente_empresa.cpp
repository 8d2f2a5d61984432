/*
 * Reads source tables whose columns may differ: one function finds which exist, another builds a
 * SELECT list from those, and FuenteEmpresa delivers each row in the order of the requested
 * columns.
 */
#include "export/fuente_empresa.h"

#include <QSqlError>
#include <QSqlRecord>

QSet<QString> columnasTabla(Conexion& conexion, const QString& tabla) {
  // No row matches, but the result still carries the column names.
  Consulta c = conexion.consulta(QStringLiteral("SELECT * FROM ") + conexion.citar(tabla) + QStringLiteral(" WHERE 1=0"));
  QSet<QString> r;
  for (int i = 0; i < c.columnas(); ++i) r.insert(c.nombreColumna(i).toLower());
  return r;
}

QString listaSeleccion(const Conexion& conexion, const QString& alias, const QStringList& columnas,
                       const QSet<QString>& existentes, QStringList* faltan) {
  // If only A of A and B exists, the list holds A, and B goes to faltan when given.
  QStringList r;
  const QString prefijo = alias.isEmpty() ? QString() : conexion.citar(alias) + QLatin1Char('.');
  for (const QString& c : columnas) {
    if (existentes.contains(c.toLower())) r << prefijo + conexion.citar(c);
    else if (faltan) *faltan << c;
  }
  return r.join(QStringLiteral(", "));
}

FuenteEmpresa::FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores,
                             const QStringList& columnas)
    : conexion_(&conexion), consulta_(conexion.consulta(sql, valores)), fila_(size_t(columnas.size())) {
  const QSqlRecord registro = consulta_.qt().record();
  indices_.reserve(size_t(columnas.size()));
  // A column missing from the result gets -1, which siguiente() reads as Null, so the other
  // positions do not shift.
  for (const QString& c : columnas) indices_.push_back(registro.indexOf(c));
}

bool FuenteEmpresa::siguiente() {
  if (!consulta_.siguiente()) {
    // A read that fails part way must not pass for the end of the rows.
    if (consulta_.qt().lastError().isValid()) throw ErrorBD::desde(conexion_->motor(), consulta_.qt().lastError());
    return false;
  }
  for (size_t i = 0; i < indices_.size(); ++i) fila_[i] = indices_[i] < 0 ? QVariant() : consulta_.valor(indices_[i]);
  return true;
}
