#pragma once
// The web invoice print table `FacturasImprimir`: its columns as data, written once. The schema
// processes build their statements from it and the invoice print copy writes exactly its columns.
#include "common/db/def_tabla.h"

#include <vector>

namespace tablas::facturas_imprimir {

// How a schema statement writes an "add column" on this table.
enum class Forma {
  Normal,             // Alter table `FacturasImprimir` add COLUMN `X` T null
  Mayusculas,         // ALTER TABLE `FacturasImprimir` ADD COLUMN `X`  T null ;
  DobleBlanco,        // Alter table `FacturasImprimir` add COLUMN  `X` T null
  SinNull,            // Alter table `FacturasImprimir` add COLUMN `X` T
  MinusculasNULL,     // alter table `FacturasImprimir` add COLUMN `X` T NULL
  MinusculasSinNull,  // alter table `FacturasImprimir` add COLUMN `X` T
  BlancoFinal,        // Alter table `FacturasImprimir` add COLUMN `X` T<blank>
};

// One column with the type as its statement writes it.
struct Columna {
  QString nombre;
  QString tipo;
  bool noNulo = false;
  bool doble8 = false;  // becomes double in process 8
  Forma forma = Forma::Normal;
};

// The columns of the create statement, in table order (335).
std::vector<Columna> creada();
// The columns one process adds, in statement order (empty for a process that adds none).
std::vector<Columna> anadidas(int proceso);
// The processes that add columns, in date order.
std::vector<int> procesosConAnadidas();

// A later change of one column's type (or spelling), by process.
struct Cambio {
  int proceso;
  const char* nombre;
  const char* tipo;
};
// The changes besides process 8's doubles, in process order.
const std::vector<Cambio>& cambios();
// How process 8 spells two columns it changes.
QString nombreTrasProceso8(const QString& nombre);

// The table after every process has run in date order: 720 columns in table order with their
// final types, key Empresa, AñoLectura, bimLectura, CodAbonadoGrafico, NumFacturaGrafico.
const DefTabla& definicion();

}  // namespace tablas::facturas_imprimir

namespace tablas {
// A column type as a web (MySQL) statement writes it ("int", "nvarchar(40)", "Float", "TEXT(4000)",
// "LONGBLOB"): float is single precision there.
DefColumna columnaEscrita(const QString& nombre, const QString& tipoEscrito, bool nulo = true);
// The same for a company (SQL Server) statement: float is double precision there, real single.
DefColumna columnaEmpresa(const QString& nombre, const QString& tipoEscrito, bool nulo = true);
}  // namespace tablas
