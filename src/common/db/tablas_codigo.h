#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class Conexion;
class ControlErrores;

// One company code table held in memory for a run (towns, streets, provinces, tariffs…): the
// look-ups of a long export cost a hash probe instead of a query per row. Keyed by one or two
// numeric codes of the session company; when several rows share a key the first one read counts.
class TablaCodigos {
 public:
  TablaCodigos() = default;
  // Reads the table; a table that cannot be read is reported through `errores` once, and then
  // finds nothing (its columns are left not set).
  TablaCodigos(Conexion& empresa, ControlErrores& errores, const QString& tabla, const QString& columnaEmpresa,
               const QStringList& claves, const QStringList& valores, int codigoEmpresa,
               const QString& condicionExtra = {});

  // nullptr when no row has that code (or the code is Null).
  const QVariantList* buscar(const QVariant& clave) const { return buscar(clave, QVariant(0)); }
  const QVariantList* buscar(const QVariant& clave1, const QVariant& clave2) const;
  qsizetype filas() const { return filas_.size(); }

 private:
  QHash<QPair<qint64, qint64>, QVariantList> filas_;
};
