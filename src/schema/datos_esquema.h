#pragma once
// Building blocks of the process data: written types, runs of numbered columns, statement builders.
#include "schema/procesos_esquema.h"

#include "common/tablas/facturas_imprimir.h"
#include "common/tablas/tablas_empresa.h"

#include <initializer_list>

namespace esquema::datos {

// A column type as a statement writes it ("int", "nvarchar(40)", "Float", "TEXT(4000)", "LONGBLOB").
using tablas::columnaEscrita;

// Company table layouts live in common (one layout per table for every user of it).
using tablas::anadir;
using tablas::Col;
using tablas::tabla;
using tablas::defWEBIDatosRegistrados;
using tablas::defWEBIDatosRegistradosInicial;
using tablas::defWEBIAltaNueva;
using tablas::defWEBILecturasClientes;
using tablas::defWEBILecturasClientesInicial;
using tablas::defWebiNoticias;
using tablas::defWebiNoticiasInicial;
using tablas::defWEBIIncidencias;
using tablas::defWEBISolicitud;
using tablas::defWebiSugerencias;
using tablas::defClientesPassword;
using tablas::defCartasWeb;
using tablas::defFaxWeb;

// Statement builders.
SentenciaDDL empresa(Clase clase, const QString& tabla, const QString& texto);
SentenciaDDL empresaAnadir(const QString& tabla, const QString& texto, const QString& columna, const QString& tipo);
// The company create as SQL Server's dialect writes it, with or without the owner "[dbo].".
SentenciaDDL empresaCrear(const DefTabla& def, bool conDbo);
// The company key as SQL Server's dialect writes it.
SentenciaDDL empresaClave(const DefTabla& def);
SentenciaDDL web(Clase clase, const QString& tabla, const QString& texto);
SentenciaDDL webAnadir(const QString& tabla, const QString& texto, const QString& columna, const QString& tipo);
SentenciaDDL webCambiar(const QString& tabla, const QString& texto,
                     std::initializer_list<std::pair<const char*, const char*>> columnas);

// MySQL create as the web statements write it: name, written type and NULL clause per column.
enum class Nulo { Si, No, SinClausula };
struct ColWeb {
  const char* nombre;
  const char* tipo;
  Nulo nulo = Nulo::Si;
};
SentenciaDDL webCrear(const QString& tabla, const std::vector<ColWeb>& columnas, const QStringList& clave,
                   const QString& claveEscrita);

// Web tables of load curves and invoice lines.
std::vector<SentenciaDDL> proceso12();
std::vector<SentenciaDDL> proceso13();
std::vector<SentenciaDDL> proceso16();
std::vector<SentenciaDDL> proceso18();
std::vector<SentenciaDDL> proceso19();
std::vector<SentenciaDDL> proceso7();
std::vector<SentenciaDDL> proceso21();
std::vector<SentenciaDDL> proceso37();

// The web invoice print table: its create and the statements of each later process on it.
SentenciaDDL crearFacturasImprimir();
std::vector<SentenciaDDL> facturasImprimir(int proceso);

}  // namespace esquema::datos
