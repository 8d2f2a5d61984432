#include "common/db/error_bd.h"

#include "common/db/motor.h"

#include <QSqlError>

ErrorBD::ErrorBD(CategoriaError categoria, QString descripcion, QString codigoNativo, QString sql)
    : std::runtime_error(descripcion.toStdString()), categoria_(categoria), descripcion_(std::move(descripcion)),
      codigoNativo_(std::move(codigoNativo)), sql_(std::move(sql)) {}

ErrorBD ErrorBD::desde(Motor motor, const QSqlError& error, const QString& sql) {
  QString texto = error.databaseText();
  if (texto.isEmpty()) texto = error.driverText();
  else if (!error.driverText().isEmpty() && error.type() == QSqlError::ConnectionError)
    texto = error.driverText() + QStringLiteral(": ") + texto;
  const QString codigo = error.nativeErrorCode();
  CategoriaError cat = categorizar(motor, codigo, texto);
  if (cat == CategoriaError::Otra && error.type() == QSqlError::ConnectionError) cat = CategoriaError::Conexion;
  return ErrorBD(cat, texto, codigo, sql);
}

CategoriaError ErrorBD::categorizar(Motor motor, const QString& codigoNativo, const QString& texto) {
  const QString t = texto.toLower();
  // ODBC may report several codes separated by ';', SQLSTATEs among them.
  const QStringList codigos = codigoNativo.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  auto hay = [&](std::initializer_list<const char*> lista) {
    for (const QString& c : codigos)
      for (const char* x : lista)
        if (c.trimmed().compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  switch (motor) {
    case Motor::SQLite:
      if (t.contains(QLatin1String("no such table")) || t.contains(QLatin1String("no such view")))
        return CategoriaError::TablaNoExiste;
      if (t.contains(QLatin1String("already exists")) || t.contains(QLatin1String("duplicate column")))
        return CategoriaError::YaExiste;
      if (t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("interrupted")))
        return CategoriaError::TiempoAgotado;
      if (t.contains(QLatin1String("unable to open"))) return CategoriaError::Conexion;
      break;
    case Motor::MySQL:
      if (hay({"1146", "1051"})) return CategoriaError::TablaNoExiste;
      // table, column, key name, primary key, duplicate key.
      if (hay({"1050", "1060", "1061", "1068"})) return CategoriaError::YaExiste;
      if (hay({"1205", "1317", "3024", "1969"})) return CategoriaError::TiempoAgotado;
      if (hay({"2002", "2003", "2005", "2006", "2013", "1045", "1049"})) return CategoriaError::Conexion;
      break;
    case Motor::SQLServer:
      if (hay({"208", "3701", "42S02", "4902"})) return CategoriaError::TablaNoExiste;
      if (hay({"2714", "1779", "2705", "42S01", "42S21", "1913"})) return CategoriaError::YaExiste;
      if (hay({"HYT00", "HYT01", "-2"})) return CategoriaError::TiempoAgotado;
      if (hay({"08001", "08S01", "08004", "28000"})) return CategoriaError::Conexion;
      break;
  }
  if (t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("timed out"))) return CategoriaError::TiempoAgotado;
  return CategoriaError::Otra;
}
