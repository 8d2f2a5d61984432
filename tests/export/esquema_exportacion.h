#pragma once
class Conexion;

// The company and web tables at the layout the schema processes leave them: the base tables of
// demo/ plus what "PROCESO COMPLETO (INICIAL)", "PROCESO 1 (26/01/2011)" and "Procesos" 9, 15 and
// 22 add, and the web tables of certificates, commissions and load curves built by the real
// processes 5, 12, 16 to 19, 32 and 35. The one place to swap for running the real processes once they are in the same tree.
namespace esquema_exportacion {
void prepararEmpresa(Conexion& empresa);
void prepararWeb(Conexion& web);
}  // namespace esquema_exportacion
