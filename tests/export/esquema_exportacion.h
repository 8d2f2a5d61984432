#pragma once
class Conexion;

#include <QStringList>

// The company and web tables at their current layout: the base tables of demo/ brought up to date
// by running the schema processes on that side. The web side runs, by default, only the statements
// on the base tables (the wide tables the processes create take seconds to build); name others in
// tablasCreadas to have them built too.
namespace esquema_exportacion {
void prepararEmpresa(Conexion& empresa);
void prepararWeb(Conexion& web, const QStringList& tablasCreadas = {});
}  // namespace esquema_exportacion
