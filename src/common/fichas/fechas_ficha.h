#pragma once
// Dates and hours as the record windows type and show them: day first, "dd/mm/yyyy" and "hh:mm".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// Dates are read by the one day-first reader of the date boxes (LeerFecha, TextoFecha).
#include "common/ui/caja_fecha.h"

namespace fichas {

// A time of day: h:mm or hh:mm, optionally with seconds; hours 0-23, minutes 0-59.
std::optional<QTime> LeerHora(const QString& texto);
// Completes a typed hour by the length of the trimmed text: 4 -> hh:mm, 3 -> 0h:mm, 2 -> hh:00,
// 1 -> 0h:00; any other length gives the text back unchanged.
QString FormatearHora(const QString& texto, int longitud);

QString TextoHora(const QTime& t);            // "hh:mm"
// The value of a date or hour column as the boxes show it; empty for null.
QString TextoFechaColumna(const QVariant& v);
QString TextoHoraColumna(const QVariant& v);
// A time of day stored in a date-time column: the program's zero date and the time.
QDateTime HoraComoFechaHora(const QTime& t);

}  // namespace fichas
