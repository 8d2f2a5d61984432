#pragma once
#include "common/db/conexion.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// Column names of a table as the engine reports them, lower-cased (names match without case).
QSet<QString> columnasTabla(Conexion& conexion, const QString& tabla);

// "a.`X`, a.`Y`" for the columns of `columnas` that the table has; `faltan` receives the others.
QString listaSeleccion(const Conexion& conexion, const QString& alias, const QStringList& columnas,
                       const QSet<QString>& existentes, QStringList* faltan = nullptr);

// A forward-only source over the company database. The wanted columns are resolved once by name;
// a column the query does not return reads as an invalid QVariant (a read that failed), which the
// field forms treat as "not set".
class FuenteEmpresa {
 public:
  FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores, const QStringList& columnas);
  bool siguiente();
  const QVariant& operator[](int i) const { return fila_[size_t(i)]; }

 private:
  Conexion* conexion_;
  Consulta consulta_;
  std::vector<int> indices_;
  std::vector<QVariant> fila_;
};
