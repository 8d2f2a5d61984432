#pragma once
// The holder-change windows' tables on top of the request fixture: code tables, supply towns, the
// IBAN columns, customers 3, 7, 12, 13 and 14 of company 1, and received changes by column.
#include "common/fichas/controlador_ficha.h"
#include "fixturas_solicitudes.h"

#include <QVariantMap>

namespace fixturas {

void prepararTitular(Bases& b);
// A received holder change of `empresa`/`cliente`: holder flag "SI", Sevilla and Calle Real in
// every block, registered on 5 March 2024 at 14:07; `columnas` overrides or adds columns.
void cambio(Conexion& c, int empresa, int cliente, const QVariantMap& columnas = {});
QVariant abonado(Conexion& c, int cliente, const QString& columna);

}  // namespace fixturas
