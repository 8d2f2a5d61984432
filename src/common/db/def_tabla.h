#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Column types as the billing suite and the web office declare them; each dialect names them.
enum class TipoColumna {
  Int, SmallInt, TinyInt, BigInt,
  // By width, whatever each engine calls it: MySQL's float is SQL Server's real, MySQL's double is
  // SQL Server's float.
  Float,    // single precision (4 bytes)
  Double,   // double precision (8 bytes)
  Decimal,  // longitud = precision, escala = scale
  Money,
  Varchar, NVarchar, Char, NChar,
  Text, NText, LongText,
  DateTime, Date,
  Bit,
  Blob,     // binary value (MySQL longblob)
};

// One column of a table layout held as data.
struct DefColumna {
  QString nombre;
  TipoColumna tipo = TipoColumna::Int;
  int longitud = 0;
  int escala = 0;
  bool nulo = true;
  QString defecto;         // SQL literal, empty for none
  bool autoincremento = false;
};

// A table layout held as data: the dialects write its DDL.
struct DefTabla {
  QString nombre;
  std::vector<DefColumna> columnas;
  QStringList clave;       // primary key columns, in order

  const DefColumna* columna(const QString& nombreColumna) const;
  QStringList nombresColumnas() const;
};

// Short builders so layouts read like the DDL they describe.
namespace col {
DefColumna entero(const QString& n, bool nulo = true);
DefColumna enteroCorto(const QString& n, bool nulo = true);
DefColumna enteroLargo(const QString& n, bool nulo = true);
DefColumna real(const QString& n, bool nulo = true);     // MySQL float
DefColumna doble(const QString& n, bool nulo = true);    // MySQL double, SQL Server float
DefColumna decimal(const QString& n, int precision, int escala, bool nulo = true);
DefColumna texto(const QString& n, int longitud, bool nulo = true);   // varchar
DefColumna ntexto(const QString& n, int longitud, bool nulo = true);  // nvarchar
DefColumna fijo(const QString& n, int longitud, bool nulo = true);    // char
DefColumna memo(const QString& n, bool nulo = true);                  // text
DefColumna fecha(const QString& n, bool nulo = true);                 // datetime
DefColumna bit(const QString& n, bool nulo = true);
DefColumna autonum(const QString& n);
}  // namespace col
