#pragma once
class Conexion;

// The company and web tables at their current layout: the base tables of demo/ brought up to date
// by running the schema processes on that side (the web invoice print table in one create at its
// final layout).
namespace esquema_exportacion {
void prepararEmpresa(Conexion& empresa);
void prepararWeb(Conexion& web);
}  // namespace esquema_exportacion
