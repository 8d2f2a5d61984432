/*
 * Keeps a table of values in little memory: each cell is a type tag plus a 64-bit datum, in two
 * parallel arrays laid out row by row. A value that fits in the datum lives there; a text or
 * date-time leaves in it a position in a side store, as does whatever has no compact form. anadir
 * appends the cells in column order, valor rebuilds a QVariant from one, and iguales and menor
 * compare whole rows in place through comparar.
 */
#include "common/db/filas_compactas.h"

#include <QDateTime>
#include <cstring>

namespace {
constexpr qint64 kMsDia = 86400000;
// A packed text's datum is its start in seguidos_ shifted left 24 bits, plus its length: 3
// characters starting at 10 give 10 * 16777216 + 3 = 167772163. The highest length, 16777215, is
// given up to mark a null text.
constexpr int kBitsLongitud = 24;
constexpr qint64 kLongitudMaxima = (qint64(1) << kBitsLongitud) - 1;
// Packed texts: a null text (which Qt's drivers bind as NULL) is kept apart from an empty one.
constexpr qint64 kTextoNulo = kLongitudMaxima;

// Integers of any width compare as one kind.
int clase(std::uint8_t t, bool entero) { return entero ? 1 : t; }
}  // namespace

FilasCompactas::FilasCompactas(int columnas, Textos textos) { reiniciar(columnas, textos); }

// Swapping with empty vectors gives the memory back, whereas vaciar keeps the vectors' capacity,
// the columns and the mode for another fill. At least one column is kept, so a row takes up at
// least one cell.
void FilasCompactas::reiniciar(int columnas, Textos textos) {
  columnas_ = std::max(1, columnas);
  modo_ = textos;
  std::vector<std::uint8_t>().swap(tipos_);
  std::vector<qint64>().swap(datos_);
  seguidos_ = QString();
  std::vector<QString>().swap(distintos_);
  indice_ = {};
  std::vector<QVariant>().swap(fechasHora_);
  indiceFechas_ = {};
  std::vector<QVariant>().swap(otros_);
}

void FilasCompactas::vaciar() {
  tipos_.clear();
  datos_.clear();
  seguidos_.resize(0);
  distintos_.clear();
  indice_.clear();
  fechasHora_.clear();
  indiceFechas_.clear();
  otros_.clear();
}

void FilasCompactas::reservar(std::size_t filas) {
  tipos_.reserve(filas * std::size_t(columnas_));
  datos_.reserve(filas * std::size_t(columnas_));
}

// Call it after the last anadir: without the indexes, a date-time already held would be stored
// again under another position, and comparar would take the two for different.
void FilasCompactas::terminar() {
  indice_ = {};
  indiceFechas_ = {};
  // Trimming copies the store: worth it only when much of it is spare.
  if (datos_.capacity() > datos_.size() + datos_.size() / 4 + 1024) {
    tipos_.shrink_to_fit();
    datos_.shrink_to_fit();
  }
  if (seguidos_.capacity() > seguidos_.size() + seguidos_.size() / 4 + 4096) seguidos_.squeeze();
}

void FilasCompactas::anadir(const QVariant& v) {
  Tipo t = Otro;
  qint64 d = 0;
  if (v.isNull()) {
    t = Nulo;
    // The datum keeps the type's id, so that valor returns a null of the same type.
    d = v.metaType().id();
  } else {
    switch (v.typeId()) {
      case QMetaType::LongLong: t = Entero; d = v.toLongLong(); break;
      case QMetaType::Int: t = Entero32; d = v.toInt(); break;
      case QMetaType::Bool: t = Logico; d = v.toBool() ? 1 : 0; break;
      case QMetaType::Double: {
        const double x = v.toDouble();
        std::memcpy(&d, &x, sizeof d);
        t = Real;
        break;
      }
      case QMetaType::QDate:
        // An invalid date stays Otro and is held whole, as is an invalid time below.
        if (v.toDate().isValid()) {
          t = Fecha;
          d = v.toDate().toJulianDay();
        }
        break;
      case QMetaType::QTime:
        if (v.toTime().isValid()) {
          t = Hora;
          d = v.toTime().msecsSinceStartOfDay();
        }
        break;
      case QMetaType::QDateTime: {
        // Each distinct date-time is held once, as read: making a local date-time again from its
        // parts costs a time-zone look-up, far more than the copy.
        const QDateTime f = v.toDateTime();
        const auto tipoHora = f.timeSpec();
        if (f.isValid() && (tipoHora == Qt::LocalTime || tipoHora == Qt::UTC)) {
          // The lowest bit tells UTC from local time, so the same clock reading in each gets its
          // own entry.
          const qint64 clave = ((f.date().toJulianDay() * kMsDia + f.time().msecsSinceStartOfDay()) << 1) | (tipoHora == Qt::UTC ? 1 : 0);
          auto it = indiceFechas_.constFind(clave);
          if (it == indiceFechas_.cend()) {
            it = indiceFechas_.insert(clave, qint64(fechasHora_.size()));
            fechasHora_.push_back(v);
          }
          t = FechaHora;
          d = it.value();
        }
        break;
      }
      case QMetaType::QString: {
        const QString s = v.toString();
        if (modo_ == Textos::Compartidos) {
          auto it = indice_.constFind(s);
          if (it == indice_.cend()) {
            it = indice_.insert(s, qint64(distintos_.size()));
            distintos_.push_back(s);
          }
          t = Texto;
          // A text too long for the length bits falls through to Otro.
          d = it.value();
        } else if (s.size() < kLongitudMaxima) {
          t = Texto;
          d = s.isNull() ? kTextoNulo : (qint64(seguidos_.size()) << kBitsLongitud) | qint64(s.size());
          seguidos_ += s;
        }
        break;
      }
      default: break;
    }
  }
  if (t == Otro) {
    d = qint64(otros_.size());
    otros_.push_back(v);
  }
  tipos_.push_back(t);
  datos_.push_back(d);
}

// Only for cells tagged Texto. The view points into the store's own text, which a later anadir may
// move, so it must not be held across one.
QStringView FilasCompactas::texto(std::size_t celda) const {
  const qint64 d = datos_[celda];
  if (modo_ == Textos::Compartidos) return distintos_[std::size_t(d)];
  if (d == kTextoNulo) return {};
  return QStringView(seguidos_).mid(qsizetype(d >> kBitsLongitud), qsizetype(d & kLongitudMaxima));
}

QVariant FilasCompactas::valor(std::size_t fila, int columna) const {
  if (columna < 0 || columna >= columnas_ || fila >= filas()) return {};
  const std::size_t c = fila * std::size_t(columnas_) + std::size_t(columna);
  const qint64 d = datos_[c];
  switch (Tipo(tipos_[c])) {
    case Nulo: return QVariant(QMetaType(int(d)));
    case Entero: return QVariant(qlonglong(d));
    case Entero32: return QVariant(int(d));
    case Logico: return QVariant(d != 0);
    case Real: {
      double x;
      std::memcpy(&x, &d, sizeof x);
      return QVariant(x);
    }
    case Fecha: return QVariant(QDate::fromJulianDay(d));
    case Hora: return QVariant(QTime::fromMSecsSinceStartOfDay(int(d)));
    case FechaHora: return fechasHora_[std::size_t(d)];
    case Texto:
      if (modo_ == Textos::Compartidos) return QVariant(distintos_[std::size_t(d)]);
      if (d == kTextoNulo) return QVariant(QString());
      return QVariant(texto(c).toString());
    case Otro: return otros_[std::size_t(d)];
  }
  return {};
}

// Takes cell positions, not rows. Integers and booleans compare by value across widths, so true
// equals 1, but an integer never equals a double. Nulls are equal whatever their type.
int FilasCompactas::comparar(std::size_t a, std::size_t b) const {
  const std::uint8_t ta = tipos_[a], tb = tipos_[b];
  auto entero = [](std::uint8_t t) { return t == Entero || t == Entero32 || t == Logico; };
  const int ca = clase(ta, entero(ta)), cb = clase(tb, entero(tb));
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (Tipo(ta)) {
    case Nulo: return 0;
    case Texto: return texto(a).compare(texto(b));
    case Otro: {
      const QString sa = otros_[std::size_t(datos_[a])].toString(), sb = otros_[std::size_t(datos_[b])].toString();
      return sa.compare(sb);
    }
    // Date-times compare by position, which works for equality because anadir stores each distinct
    // one once.
    default: return datos_[a] == datos_[b] ? 0 : (datos_[a] < datos_[b] ? -1 : 1);
  }
}

bool FilasCompactas::iguales(std::size_t a, std::size_t b) const {
  const std::size_t n = std::size_t(columnas_);
  for (std::size_t i = 0; i < n; ++i)
    if (comparar(a * n + i, b * n + i) != 0) return false;
  return true;
}

// The first column that differs decides; equal rows give false both ways, as a sort requires.
bool FilasCompactas::menor(std::size_t a, std::size_t b) const {
  const std::size_t n = std::size_t(columnas_);
  for (std::size_t i = 0; i < n; ++i)
    if (const int r = comparar(a * n + i, b * n + i); r != 0) return r < 0;
  return false;
}
