/*
 * Turns the column lists into the names that queries use, in the same order as the enums of the
 * header.
 */
#include "export/general/columnas_contratos.h"

QStringList abonado::nombres() { return {CW_COLUMNAS_ABONADO(CW_NOMBRE2)}; }
QStringList contrato::nombres() { return {CW_COLUMNAS_CONTRATO(CW_NOMBRE2)}; }
QStringList datos_registrados::nombres() { return {CW_COLUMNAS_DATOSREGISTRADOS(CW_NOMBRE1)}; }
QStringList contratos_pdf::nombres() { return {CW_COLUMNAS_CONTRATOSPDF(CW_NOMBRE1)}; }
