/*
 * Defines two column lists once each, as macros that take another macro and apply it to every
 * column. From each list comes an enum whose values are positions in a row, so rows can be indexed
 * by name. The enum order and the order of `nombres()` must agree, or values would be read from or
 * written to the wrong column.
 */
#pragma once
// Columns of the technical supply data (DatosRD), held as data: the company columns read from
// Abonados and the 38 web columns, in the order they are filled.
#include "export/comun/columnas_macros.h"

#include <QStringList>

// Each entry pairs a C++ identifier with the real column name, since the two can differ: Tension
// stands for "Tensión".
#define CW_COLUMNAS_ABONADO_RD(X)                                                                          \
  X(CodAbonado, "CodAbonado") X(Empresa, "Empresa") X(EmpPeaje, "EmpPeaje") X(CUPS, "CUPS")                 \
  X(NombreAbonado, "NombreAbonado") X(Ciudad, "Ciudad") X(Domicilio, "Domicilio")                           \
  X(NumDomicilio, "NumDomicilio") X(Extnumerodomici1, "Extnumerodomici1") X(Distripostal, "Distripostal")  \
  X(TarifaPeaje, "TarifaPeaje") X(PotenciaMaxima, "PotenciaMaxima") X(PotMaxacomdia, "PotMaxacomdia")       \
  X(Tension, "Tensión") X(AltaTension, "AltaTension") X(BajaTension, "BajaTension") X(Pckw_ab, "Pckw_ab")   \
  X(TipoCD, "TipoCD") X(PotMaximetro2, "PotMaximetro2") X(PotMaximetro3, "PotMaximetro3") X(Pot1, "Pot1")   \
  X(Pot2, "Pot2") X(Pot3, "Pot3") X(Pot4, "Pot4") X(Pot5, "Pot5") X(Pot6, "Pot6")                           \
  X(AutorizacionWeb, "AutorizacionWeb") X(UltimoCambioContrato, "UltimoCambioContrato")                     \
  X(FechaAlta, "FechaAlta") X(UltimoCambioComercial, "UltimoCambioComercial")                               \
  X(LimiteDerechosExtension, "LimiteDerechosExtension") X(UltimaLectura, "UltimaLectura")

// One argument is enough here, as each identifier is also the column name.
#define CW_COLUMNAS_DATOSRD(X)                                                                            \
  X(CUPS) X(CodigoCliente) X(Usuario) X(Password) X(EmpresaDistribuidora) X(EmpresaComercializadora)         \
  X(SuministroNombre) X(SuministroCiudad) X(SuministroProvincia) X(SuministroCalle) X(SuministroNumero)       \
  X(SuministroExtension) X(SuministroCP) X(Tarifa) X(PotenciaMaximaBoletin) X(PotenciaMaximaActa) X(Tension) \
  X(TipoPuntoMedida) X(TipoPerfil) X(DerechosExtension) X(DerechosAccesos) X(PropiedadEquipoMedida)          \
  X(PropiedadInterruptor) X(PotenciaContratada) X(PotenciaContratada2) X(PotenciaContratada3)               \
  X(PotenciaPeriodo1) X(PotenciaPeriodo2) X(PotenciaPeriodo3) X(PotenciaPeriodo4) X(PotenciaPeriodo5)        \
  X(PotenciaPeriodo6) X(AutorizacionWeb) X(UltimoCambioContrato) X(FechaAltaSuministro)                      \
  X(UltimoCambioComercial) X(LimiteDerechosExtension) X(UltimaLectura)

namespace abonado_rd {
// Total comes after the 32 columns and so equals their number. The technical data phase appends
// the web login to the same row and reads it at Total and Total + 1, that is 32 and 33.
enum Columna { CW_COLUMNAS_ABONADO_RD(CW_ENUM2) Total };
QStringList nombres();
}  // namespace abonado_rd

namespace datos_rd {
// Kept in its own namespace because names such as CUPS and Tension occur in both lists at
// different positions.
enum Columna { CW_COLUMNAS_DATOSRD(CW_ENUM1) Total };
QStringList nombres();
}  // namespace datos_rd
