#pragma once
// Company interface tables: layouts of the received items, passwords and letters, one per table,
// used by the schema processes, the demo and the windows alike.
#include "common/db/def_tabla.h"

#include <initializer_list>

namespace tablas {

// Company table layouts as SQL Server writes their types ("int", "nvarchar(40)", "text").
struct Col {
  const char* nombre;
  const char* tipo;
  bool noNulo = false;
};
DefTabla tabla(const QString& nombre, std::initializer_list<Col> columnas, const QStringList& clave);
void anadir(DefTabla& t, std::initializer_list<Col> columnas);

DefTabla defWEBIDatosRegistrados();         // current layout, 128 columns
DefTabla defWEBIDatosRegistradosInicial();  // first layout, 87 columns
DefTabla defWEBIAltaNueva();
DefTabla defWEBILecturasClientes();
DefTabla defWEBILecturasClientesInicial();
DefTabla defWebiNoticias();
DefTabla defWebiNoticiasInicial(const QString& nombre);
DefTabla defWEBIIncidencias();
DefTabla defWEBISolicitud(const QString& nombre);
DefTabla defWebiSugerencias();
DefTabla defClientesPassword();
DefTabla defCartasWeb();
DefTabla defFaxWeb();

}  // namespace tablas
