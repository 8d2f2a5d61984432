#include "common/db/juego_caracteres.h"

#include "common/db/conexion.h"

namespace {
// What MariaDB's latin1 holds beyond U+0000..U+007F and U+00A0..U+00FF: the bytes 0x80..0x9F.
bool enLatin1(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  switch (c) {
    case 0x20AC: case 0x0081: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
    case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x008D: case 0x017D: case 0x008F:
    case 0x0090: case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014:
    case 0x02DC: case 0x2122: case 0x0161: case 0x203A: case 0x0153: case 0x009D: case 0x017E: case 0x0178:
      return true;
    default: return false;
  }
}
}  // namespace

QHash<QString, JuegoCaracteres> juegosColumnas(Conexion& c, const QString& tabla) {
  QHash<QString, JuegoCaracteres> r;
  if (c.motor() != Motor::MySQL) return r;
  Consulta q = c.consulta(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_SET_NAME FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND CHARACTER_SET_NAME IS NOT NULL"),
                          {tabla});
  while (q.siguiente()) {
    const QString j = q.valor(1).toString().toLower();
    r.insert(q.valor(0).toString().toLower(), j == QLatin1String("latin1")                                  ? JuegoCaracteres::Latin1
                                              : j == QLatin1String("utf8") || j == QLatin1String("utf8mb3") ? JuegoCaracteres::Utf8mb3
                                                                                                              : JuegoCaracteres::Otro);
  }
  return r;
}

QString comoGuardaElServidor(const QString& texto, JuegoCaracteres juego, bool* cambiado) {
  if (cambiado) *cambiado = false;
  if (juego == JuegoCaracteres::Otro) return texto;
  QString r;
  r.reserve(texto.size());
  for (const char32_t c : texto.toUcs4()) {
    const bool cabe = juego == JuegoCaracteres::Latin1 ? enLatin1(c) : c <= 0xFFFF;
    if (cabe) {
      r += QString::fromUcs4(&c, 1);
    } else {
      r += QLatin1Char('?');
      if (cambiado) *cambiado = true;
    }
  }
  return r;
}

bool esCaracterNoAdmitido(const ErrorBD& e) {
  return e.codigoNativo().trimmed() == QLatin1String("1366") &&
         e.descripcion().contains(QLatin1String("Incorrect string value"), Qt::CaseInsensitive);
}
