#pragma once
// What the column lists held as data expand into: X(id, "name") for a company column whose name
// is not a plain identifier, X(id) for a web column named as its id.
#define CW_ENUM2(id, nombre) id,
#define CW_ENUM1(id) id,
#define CW_NOMBRE2(id, nombre) QStringLiteral(nombre),
#define CW_NOMBRE1(id) QStringLiteral(#id),
