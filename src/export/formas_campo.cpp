/*
 * Prepares single field values: text that parses as a date becomes a date-time, and non-numeric
 * content can be turned into Null.
 */
#include "export/formas_campo.h"

#include "common/db/conexion.h"

namespace forma {

QVariant fechaHora(const QVariant& v) {
  if (v.isNull()) return v;
  const QDateTime d = aFechaHora(v);
  return d.isValid() ? QVariant(d) : v;
}

QVariant numerico(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Float:
      return v;
    default: break;
  }
  // Only tests the text: "12.5" is returned unchanged, "12,5" gives Null.
  bool ok = false;
  v.toString().trimmed().toDouble(&ok);
  return ok ? v : QVariant();
}

}  // namespace forma
