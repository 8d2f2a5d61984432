#pragma once
class Conexion;

// The company and web tables at their current layout: the base tables of demo/ brought up to date
// by running the schema processes on that side. The wide web invoice print table takes seconds to
// build, so only fixtures that ask for it get it.
namespace esquema_exportacion {
void prepararEmpresa(Conexion& empresa);
void prepararWeb(Conexion& web, bool conFacturasImprimir = false);
}  // namespace esquema_exportacion
