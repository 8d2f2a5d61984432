#pragma once
#include <QString>
#include <QStringList>

class Dialecto;

// "INSERT INTO t (a,b) VALUES (?,?),(?,?),…" for `filas` rows: one prepared statement writes a
// whole batch. Identifiers go through the dialect's quoting.
QString sqlInsercionMultiple(const Dialecto& dialecto, const QString& tabla, const QStringList& columnas, int filas);

// Rows per multi-row statement for a table of `columnas` columns: at most 2,000 placeholders (well
// within the engines' limits, SQLite 32766 and MySQL 65535), as a statement's preparation grows with
// the square of its placeholders.
int filasPorLote(int columnas, int maximo = 200);
