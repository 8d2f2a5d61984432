#pragma once
// Building blocks of the process data: written types, runs of numbered columns, statement builders.
#include "schema/procesos_esquema.h"

#include "common/tablas/facturas_imprimir_datos.h"
#include "common/tablas/tablas_empresa.h"

#include <initializer_list>

namespace esquema::datos {

// A column type as a statement writes it ("int", "nvarchar(40)", "Float", "TEXT(4000)", "LONGBLOB").
DefColumna columnaEscrita(const QString& nombre, const QString& tipoEscrito, bool nulo = true);

// One column or a run of numbered columns: '#' in the name is replaced by desde..hasta.
using tablas::facturas_imprimir::Tramo;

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
// "CREATE TABLE [dbo].[T] (...) ON [PRIMARY]" (TEXTIMAGE_ON when a column is text).
SentenciaDDL empresaCrear(const DefTabla& def, bool conDbo);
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

// Expands runs into (name, written type, flags).
struct ColumnaExpandida {
  QString nombre;
  QString tipo;
  bool noNulo;
  bool doble8;
};
std::vector<ColumnaExpandida> expandir(const Tramo* tramos, std::size_t n);

}  // namespace esquema::datos
