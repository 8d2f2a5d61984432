/*
 * Converts times between typed text, stored column values and the form the boxes show. The column
 * functions try a date conversion first and fall back to the stored text, so a value that does not
 * convert is still shown.
 */
#include "common/fichas/fechas_ficha.h"

#include "common/db/conexion.h"

#include <QRegularExpression>
#include <QVariant>

namespace fichas {

std::optional<QTime> LeerHora(const QString& texto) {
  static const QRegularExpression patron(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
  const auto r = patron.match(texto.trimmed());
  if (!r.hasMatch()) return std::nullopt;
  // The pattern limits only the digit counts: "25:00" matches and is refused by isValid.
  const QTime h(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).isEmpty() ? 0 : r.captured(3).toInt());
  if (!h.isValid()) return std::nullopt;
  return h;
}

QString FormatearHora(const QString& texto, int longitud) {
  // Digits are not checked: with longitud 3, "930" becomes "09:30", and "9999" with 4 becomes
  // "99:99", which LeerHora refuses.
  const QString t = texto.trimmed();
  switch (longitud) {
    case 4: return t.left(2) + QLatin1Char(':') + t.mid(2, 2);
    case 3: return QLatin1Char('0') + t.left(1) + QLatin1Char(':') + t.mid(1, 2);
    case 2: return t.left(2) + QStringLiteral(":00");
    case 1: return QLatin1Char('0') + t + QStringLiteral(":00");
    default: return texto;
  }
}

QString TextoHora(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }

QString TextoFechaColumna(const QVariant& v) {
  if (v.isNull()) return {};
  const QDate d = aFecha(v);
  return d.isValid() ? ::TextoFecha(d) : v.toString();
}

QString TextoHoraColumna(const QVariant& v) {
  if (v.isNull()) return {};
  const QDateTime dt = aFechaHora(v);
  if (dt.isValid()) return TextoHora(dt.time());
  if (auto h = LeerHora(v.toString())) return TextoHora(*h);
  return v.toString();
}

QDateTime HoraComoFechaHora(const QTime& t) {
  // Milliseconds are dropped.
  return QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second()));
}

}  // namespace fichas
