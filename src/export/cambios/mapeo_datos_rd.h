#pragma once
#include "common/db/tablas_codigo.h"

#include <QHash>
#include <QVariant>

class Conexion;
class ControlErrores;
class FilaWeb;
class FuenteEmpresa;

// The code tables the technical supply data looks up, read once per run.
struct CodigosRD {
  TablaCodigos ciudades;  // name and province code of each town
  const TablaCodigos* domicilios = nullptr;
  const TablaCodigos* provincias = nullptr;
  const TablaCodigos* peajes = nullptr;
  const TablaCodigos* tensiones = nullptr;
  QHash<qint64, QVariant> empresas;  // company code → NombreEmpresa
  void cargar(Conexion& empresa, ControlErrores& errores, int codigoEmpresa);
};

// What one customer's row takes from beyond its Abonados row.
struct ExtrasRD {
  QVariant usuario, password;      // the web login (invalid: none)
  double derechosExtension = 0;    // sums of the distinct "EXT" and "ACC" rights payments
  double derechosAccesos = 0;
  QVariant propiedad;              // the meter's ownership description (invalid: no meter)
};

// The measuring-point type: 1 to 5 from the high- and low-voltage flags ("Si" exactly) and the
// contracted power; an invalid QVariant when neither flag is "Si" (the column stays unwritten).
QVariant tipoPuntoMedida(const QVariant& altaTension, const QVariant& bajaTension, const QVariant& pckw);

// One DatosRD row from the customer source row (columns of abonado_rd::).
void mapearDatosRD(const FuenteEmpresa& f, const CodigosRD& codigos, const ExtrasRD& extras, FilaWeb& fila);
