#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class Contexto;
class Conexion;

namespace esquema {

struct Proceso;

// What the window does around a process: show and hide its information panel.
using AccionPanel = std::function<void(bool mostrar)>;

// Runs one process as its button does: the Yes/No confirmation, every statement in order on its
// connection through the error idiom with the process's skipped categories, then the end text.
// Before a statement drops a table that holds rows it asks whether to lose them; No keeps that
// table (its drop, create and key are not sent). Returns false when the confirmation was answered No.
bool ejecutarProceso(Contexto& ctx, const Proceso& proceso, const AccionPanel& panel = {});

// The session settings the schema statements want on a connection of this engine. On MySQL/MariaDB
// InnoDB's strict row-size check is lifted: the invoice print table declares far more text than fits
// in an InnoDB page, as the web office's tables always have (its rows are mostly empty and stay small).
QStringList ajustesSesion(const Conexion& conexion);
// Readies a connection for the schema statements with those settings. A setting the server refuses
// (one without that variable) is left out: the statements are sent all the same, and whatever they
// then meet they report themselves.
void prepararSesion(Conexion& conexion);
void prepararSesion(Conexion& conexion, const QStringList& ajustes);

// Runs every process in date order without questions (the demo databases): tables that hold rows
// are kept, and the failures outside each process's skipped categories are returned, one line each.
QStringList ejecutarTodos(Conexion& empresa, Conexion& web);
// The same on one side only (the other's statements are not sent): nullptr stands for the side left out.
// With a filter, only the statements on the tables it accepts are sent (test fixtures).
QStringList ejecutarTodos(Conexion* empresa, Conexion* web,
                          const std::function<bool(const QString& tabla)>& filtro = {});

}  // namespace esquema
