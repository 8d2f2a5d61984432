#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Conexion;

// MariaDB's bulk path for inserts: one single-row INSERT prepared once and executed with arrays
// of values (column-wise array binding), so a batch of rows costs one round trip and no SQL
// parsing. Values are sent as text and converted by the server under its own rules (strict mode
// refuses what does not fit, as a plain INSERT would). Runs inside the connection's transaction.
class InsercionMasivaMySQL {
 public:
  // True on a MySQL/MariaDB connection when the program was built with libmariadb.
  static bool disponible(const Conexion& conexion);

  InsercionMasivaMySQL(Conexion& conexion, const QString& tabla, const QStringList& columnas);
  ~InsercionMasivaMySQL();
  InsercionMasivaMySQL(const InsercionMasivaMySQL&) = delete;
  InsercionMasivaMySQL& operator=(const InsercionMasivaMySQL&) = delete;

  // `valores` holds `filas` rows one after the other; an invalid QVariant stands for the column's
  // default, a null one for NULL. Throws ErrorBD when the server refuses the batch.
  void ejecutar(const QVariantList& valores, int filas);

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};
