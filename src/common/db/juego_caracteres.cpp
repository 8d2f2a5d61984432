/*
 * Tells which characters a MariaDB text column can hold and rewrites a text as such a column would
 * keep it. juegosColumnas() reads the columns' sets from the server's catalogue, and
 * comoGuardaElServidor() applies one of them to a text, using byteLatin1() for latin1.
 */
#include "common/db/juego_caracteres.h"

#include "common/db/conexion.h"

namespace {
// MariaDB's latin1 beyond U+0000..U+007F and U+00A0..U+00FF: the characters of the bytes 0x80..0x9F
// (Windows-1252, with its five unassigned bytes kept as themselves).
constexpr char16_t bytes80a9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

// The place in the table gives the byte: U+20AC is first, so 0x80, and U+2122 has index 25, so
// 0x99.
int byteLatin1(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (bytes80a9F[i] == c) return 0x80 + i;
  return -1;
}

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

std::vector<JuegoCaracteres> juegosColumnas(Conexion& c, const QString& tabla, const QStringList& columnas) {
  const QHash<QString, JuegoCaracteres> juegos = juegosColumnas(c, tabla);
  std::vector<JuegoCaracteres> r;
  // Names are looked up in lower case, as the map stores them.
  for (const QString& n : columnas) r.push_back(juegos.value(n.toLower(), JuegoCaracteres::Otro));
  return r;
}

QString comoGuardaElServidor(const QString& texto, JuegoCaracteres juego, bool* cambiado) {
  // Set before the early return, so the caller's flag is defined on every path.
  if (cambiado) *cambiado = false;
  if (juego == JuegoCaracteres::Otro) return texto;
  QString r;
  r.reserve(texto.size());
  // Goes by whole code points, so an emoji, two UTF-16 units, becomes one "?" and not two.
  for (const char32_t c : texto.toUcs4()) {
    const bool cabe = juego == JuegoCaracteres::Latin1 ? byteLatin1(c) >= 0 : c <= 0xFFFF;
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
  // The server uses 1366 for wrong values of other types too, such as a bad integer, so the
  // message must also match.
  return e.codigoNativo().trimmed() == QLatin1String("1366") &&
         e.descripcion().contains(QLatin1String("Incorrect string value"), Qt::CaseInsensitive);
}
