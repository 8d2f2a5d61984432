#pragma once
#include "common/db/def_tabla.h"
#include "common/db/motor.h"

#include <QString>
#include <QStringList>

// What differs between the engines: identifier quoting, types, row limits, DDL.
class Dialecto {
 public:
  explicit Dialecto(Motor motor) : motor_(motor) {}
  Motor motor() const { return motor_; }

  // Quotes one identifier after checking it; throws ErrorBD (IdentificadorNoValido) otherwise.
  // Every name built at run time goes through here.
  QString citar(const QString& identificador) const;
  static bool identificadorValido(const QString& identificador);

  QString tipo(const DefColumna& c) const;
  QString definicionColumna(const DefColumna& c) const;
  // CREATE TABLE (and, where the engine adds keys apart, the key statement).
  QStringList crearTabla(const DefTabla& t) const;
  // The CREATE TABLE statement alone. SQLite and MySQL declare the key inside it; SQL Server adds it
  // apart (clavePrimaria), and there the owner "[dbo]." is written only when asked (the suite's own
  // scripts name some tables without it).
  QString sentenciaCrearTabla(const DefTabla& t, bool conPropietario = true) const;
  // SQL Server's clustered key "PK_" + table, added after the create; empty elsewhere or without a key.
  QString clavePrimaria(const DefTabla& t) const;
  QString borrarTabla(const QString& tabla) const;
  QString borrarTablaSiExiste(const QString& tabla) const;
  QString borrarVistaSiExiste(const QString& vista) const;
  QString anadirColumna(const QString& tabla, const DefColumna& c) const;

  // SELECT of rows that the caller's transaction is about to change, locked until it ends where
  // the engine locks rows (SQLite's own write lock covers it). `tabla` is already quoted.
  QString seleccionParaCambiar(const QString& columnas, const QString& tabla, const QString& condicion) const;
  // "SELECT <resto> LIMIT n" or "SELECT TOP n <resto>".
  QString seleccionarPrimeras(int n, const QString& resto) const;
  // The n rows after the first `saltar` of an ordered query (`resto` ends in its ORDER BY).
  QString seleccionarDesde(int saltar, int n, const QString& resto) const;
  // Expression pieces that differ: isnull/COALESCE, '+'/'||'/CONCAT, convert/CAST, left/substr.
  QString siNulo(const QString& expresion, const QString& alternativa) const;
  QString concatenar(const QStringList& partes) const;
  QString aTexto(const QString& expresion, int longitud) const;
  QString izquierda(const QString& expresion, int n) const;
  // The time of day of a date-time expression as "hh:mm" text (seconds dropped).
  QString horaMinuto(const QString& expresion) const;

  // Query that lists the user tables by name (column 0).
  QString consultaTablas() const;

 private:
  Motor motor_;
};
