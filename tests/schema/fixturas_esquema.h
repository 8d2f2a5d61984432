#pragma once
#include "common/db/conexion.h"

#include <QStringList>

// Databases as the schema processes find them before their first run.
namespace fixtura {

// Company: the billing suite's customer table and its history, reduced to a few columns (the real
// layouts belong to the billing suite's tables in demo/).
void empresaBase(Conexion& empresa);
// Web office: the demo's web tables; DatosRegistrados and ContratosPDF, when the demo does not
// have them, reduced to the columns the processes touch.
void webBase(Conexion& web);

// Column names of a table in table order (SQLite or MySQL).
QStringList columnas(Conexion& c, const QString& tabla);

}  // namespace fixtura
