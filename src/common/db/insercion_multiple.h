#pragma once
#include <QString>
#include <QStringList>

class Dialecto;

// "INSERT INTO t (a,b) VALUES (?,?),(?,?),…" for `filas` rows: one prepared statement writes a
// whole batch. Identifiers go through the dialect's quoting.
QString sqlInsercionMultiple(const Dialecto& dialecto, const QString& tabla, const QStringList& columnas, int filas);

// Rows per multi-row statement for a table of `columnas` columns: bounded by the engines'
// placeholder limits (SQLite 32766, MySQL 65535) and by a sensible packet size.
int filasPorLote(int columnas, int maximo = 200);
