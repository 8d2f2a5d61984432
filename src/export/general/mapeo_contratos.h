#pragma once
#include "common/db/tablas_codigo.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>

class Conexion;
class ControlErrores;
class FilaWeb;
class FuenteEmpresa;

// The company code tables the customer and contract rows look up, read once per run.
struct CodigosContratos {
  TablaCodigos ciudades, domicilios, provincias, formasPago, bancos, tarifasML, peajes, tensiones, alquileres,
      distribuidoras;
  void cargar(Conexion& empresa, ControlErrores& errores, int codigoEmpresa);
};

// What every customer row shares in one run.
struct ComunesFila {
  ComunesFila(const QDateTime& ahora, const QString& nombreEmpresa, bool conLogin);
  QVariant fechaRegistro;   // the date alone, as the legacy "dd/mm/yyyy" text held
  QVariant horaRegistro;    // the time to the minute, as the legacy "hh:mm" text held
  QVariant nombreEmpresa;   // its first 70 characters
  bool conLogin = true;     // the source carries the web login (ClientesPassword could be read)
  // Payer town and street, payment method and bank found with a Null name: the general export
  // writes the empty text, the export of changes leaves the column unwritten.
  bool nombreNuloVacio = true;
  // Where a customer row's own faults are reported (an AcFactura that is not a whole number).
  ControlErrores* errores = nullptr;
};

// "Si"/"No" of the eighteen period flags from the tariff's period count (AcFactura) and the
// reactive and maximeter indicators (only "Si" exactly counts). A period count that is not a whole
// number of 32 bits (letters, out of range) gives all eighteen "No" and `periodosValidos` false.
struct BanderasPeriodos {
  std::array<bool, 6> activa{}, reactiva{}, maximetro{};
  bool periodosValidos = true;
};
BanderasPeriodos banderasPeriodos(const QVariant& acFactura, const QVariant& contReac, const QVariant& maxisn);

// One DatosRegistrados row from the customer source row (columns of abonado::, then the login).
void mapearDatosRegistrados(const FuenteEmpresa& f, const CodigosContratos& codigos, const ComunesFila& comunes,
                            FilaWeb& fila);
// The ORDER BY of the past versions read from [Abonados Historico] under the quoted `alias`: by customer,
// then by the moment each version was superseded (a version without one first), so that every engine
// writes a customer's versions in one order and the web numbers them alike. `existentes`: the table's
// columns (lower case); without FechaTraspaso, by customer alone.
QString ordenHistorico(const Conexion& e, const QString& alias, const QSet<QString>& existentes);
// One ContratosPDF row from a contract source row (columns of contrato::).
void mapearContratoPDF(const FuenteEmpresa& f, const CodigosContratos& codigos, bool historico, FilaWeb& fila);
