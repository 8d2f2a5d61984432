#pragma once
#include "common/web/fila_web.h"

#include <QDateTime>
#include <QVariant>

// The field forms of the web copy. A source read that failed (an invalid QVariant: the column is
// missing) leaves the web column not set, whatever the form.
namespace forma {

// The empty text (not a null QString: the SQL drivers bind a null QString as Null).
inline QString vacio() { return QStringLiteral(""); }

// The source value; Null writes Null.
inline void comoEsta(FilaWeb& f, int c, const QVariant& v) {
  if (v.isValid()) f.poner(c, v);
}
// Written only when the source is not Null.
inline void siNoNulo(FilaWeb& f, int c, const QVariant& v) {
  if (!v.isNull()) f.poner(c, v);
}
// The first n characters of the value taken as text.
inline QString izquierda(const QVariant& v, int n) { return v.toString().left(n); }
// Left n, only when not Null.
inline void izquierdaSiNoNulo(FilaWeb& f, int c, const QVariant& v, int n) {
  if (!v.isNull()) f.poner(c, izquierda(v, n));
}
// The value, or an empty text when Null.
inline void valorOVacio(FilaWeb& f, int c, const QVariant& v) {
  if (v.isValid()) f.poner(c, v.isNull() ? QVariant(vacio()) : v);
}
// Left n, or an empty text when Null.
inline void izquierdaOVacio(FilaWeb& f, int c, const QVariant& v, int n) {
  if (v.isValid()) f.poner(c, v.isNull() ? vacio() : izquierda(v, n));
}
// The value, or a fixed value when Null.
inline void valorOFijo(FilaWeb& f, int c, const QVariant& v, const QVariant& fijo) {
  if (v.isValid()) f.poner(c, v.isNull() ? fijo : v);
}

// A date or date-time column as a QDateTime whatever the engine returned (SQLite gives text).
QVariant fechaHora(const QVariant& v);
// The value when its text reads wholly as a number (blanks around allowed), else invalid.
QVariant numerico(const QVariant& v);

}  // namespace forma
