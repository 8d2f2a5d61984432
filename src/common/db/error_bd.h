#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;
enum class Motor;

// What kind of failure a database error is; the error idioms skip by category.
enum class CategoriaError {
  Otra,
  TablaNoExiste,    // table or view missing
  YaExiste,         // what a statement creates or adds already exists
  TiempoAgotado,    // query or connection time-out
  RecordsetCerrado, // operation on a closed result or connection
  Conexion,         // connection could not be opened or was lost
  IdentificadorNoValido,
};

// The one database error type: category, native code and text, and the statement.
class ErrorBD : public std::runtime_error {
 public:
  ErrorBD(CategoriaError categoria, QString descripcion, QString codigoNativo = {}, QString sql = {});

  // Builds the error of a failed Qt SQL call, categorised for the engine.
  static ErrorBD desde(Motor motor, const QSqlError& error, const QString& sql = {});
  static CategoriaError categorizar(Motor motor, const QString& codigoNativo, const QString& texto);

  CategoriaError categoria() const { return categoria_; }
  const QString& descripcion() const { return descripcion_; }
  const QString& codigoNativo() const { return codigoNativo_; }
  const QString& sql() const { return sql_; }

 private:
  CategoriaError categoria_;
  QString descripcion_;
  QString codigoNativo_;
  QString sql_;
};
