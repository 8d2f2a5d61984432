#include "common/web/formas_campo.h"

#include "common/db/conexion.h"

namespace forma {

QVariant fechaHora(const QVariant& v) {
  if (v.isNull()) return v;
  // ISO text (SQLite's dates) already reads as a date on every engine; parsing it costs more
  // than the rest of the row.
  if (v.typeId() == QMetaType::QString) {
    const QString& s = *static_cast<const QString*>(v.constData());
    if ((s.size() == 10 || s.size() == 19) && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') &&
        (s.size() == 10 || s[10] == QLatin1Char(' ')))
      return v;
  }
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
  bool ok = false;
  v.toString().trimmed().toDouble(&ok);
  return ok ? v : QVariant();
}

}  // namespace forma
