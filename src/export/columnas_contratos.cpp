/*
 * Expands the four contract column lists into their column names, kept in list order so that a
 * name's position matches its entry's.
 */
#include "export/columnas_contratos.h"

#define CW_NOMBRE2(id, nombre) QStringLiteral(nombre),
#define CW_NOMBRE1(id) QStringLiteral(#id),

QStringList abonado::nombres() { return {CW_COLUMNAS_ABONADO(CW_NOMBRE2)}; }
QStringList contrato::nombres() { return {CW_COLUMNAS_CONTRATO(CW_NOMBRE2)}; }
QStringList datos_registrados::nombres() { return {CW_COLUMNAS_DATOSREGISTRADOS(CW_NOMBRE1)}; }
QStringList contratos_pdf::nombres() { return {CW_COLUMNAS_CONTRATOSPDF(CW_NOMBRE1)}; }
