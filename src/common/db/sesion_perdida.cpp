/*
 * Turns a database failure into a decision (let it stand, repeat the statement on a new session,
 * or report a write of unknown outcome) and builds the Spanish error for each ending. The native
 * code and category of an ErrorBD, the statement's text and the time waited are its inputs.
 * decidir() rests on esSesionPerdida() and on the caller's flags, one of which esLectura() can
 * supply. The error builders pass on the native code of the failure they reword, and
 * sinRespuesta() later reads it. temporalesDe() stands apart, reading table names out of CREATE
 * and DROP statements. Nothing is kept between calls except constant lists and compiled patterns.
 */
#include "common/db/sesion_perdida.h"
#include "common/varios.h"

#include <QRegularExpression>
#include <algorithm>

namespace sesion_perdida {

// Server error numbers and five-character SQLSTATEs share one list because esSesionPerdida()
// compares them all as text.
const QStringList& codigos() {
  static const QStringList c{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                             QStringLiteral("1927"), QStringLiteral("1053"), QStringLiteral("4031"),
                             QStringLiteral("08S01"), QStringLiteral("08003")};
  return c;
}

bool esSesionPerdida(const ErrorBD& e) {
  if (e.categoria() != CategoriaError::Conexion) return false;
  // One error may carry several codes joined by semicolons, and one known code is enough: "08S01;
  // 2013" splits into two, and trimming lets the second match too.
  for (const QString& c : e.codigoNativo().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (codigos().contains(c.trimmed(), Qt::CaseInsensitive)) return true;
  return false;
}

bool esLectura(const QString& sql) {
  const qsizetype n = sql.size();
  qsizetype i = 0;
  for (;;) {
    while (i < n && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('('))) ++i;
    if (sql.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
      // A comment that never ends leaves no verb to judge, so the statement counts as a write.
      if (fin < 0) return false;
      i = fin + 2;
    } else if (sql.mid(i, 2) == QLatin1String("--") || (i < n && sql.at(i) == QLatin1Char('#'))) {
      const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
      if (fin < 0) return false;
      i = fin + 1;
    } else {
      break;
    }
  }
  qsizetype f = i;
  while (f < n && sql.at(f).isLetter()) ++f;
  const QString verbo = sql.mid(i, f - i).toUpper();
  static const QStringList lecturas{QStringLiteral("SELECT"),   QStringLiteral("WITH"), QStringLiteral("SHOW"),
                                    QStringLiteral("DESCRIBE"), QStringLiteral("DESC"), QStringLiteral("EXPLAIN"),
                                    QStringLiteral("PRAGMA")};
  if (!lecturas.contains(verbo)) return false;
  if (verbo == QLatin1String("PRAGMA") && sql.contains(QLatin1Char('='))) return false;
  // The word boundaries let a column such as updated_at through, but a listed word inside a
  // literal or a comment still turns the statement into a write. That errs on the side of not
  // repeating it.
  static const QRegularExpression escritura(QStringLiteral(R"(\b(INTO|INSERT|UPDATE|DELETE|MERGE|REPLACE)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
  return !escritura.match(sql).hasMatch();
}

Decision decidir(const ErrorBD& e, bool enTransaccion, bool enviada, bool lectura) {
  // An error the program already put in its own words (a lost write, a reopen that failed) was
  // decided where it was made.
  if (enTransaccion || !e.esDelServidor() || !esSesionPerdida(e)) return Decision::Fallar;
  // A write that failed before being sent falls through to the retry, since the server never ran
  // it: an INSERT lost while being prepared is repeated, the same INSERT lost while running is
  // not. This function remembers nothing, so the caller must hold the retry to one.
  if (enviada && !lectura) return Decision::EscrituraPerdida;
  return Decision::Reintentar;
}

bool esEsperaAgotada(const ErrorBD& e, qint64 ms, int segundosRespuesta) {
  if (ms < 0) return false;
  // An answer time of zero or less counts as one second. Widening to qint64 before multiplying
  // keeps a large setting from overflowing.
  const qint64 limite = qint64(std::max(1, segundosRespuesta)) * 1000;
  const bool perdida = e.categoria() == CategoriaError::Conexion || e.categoria() == CategoriaError::Otra ||
                       e.categoria() == CategoriaError::RecordsetCerrado;
  // The wait may fall up to 250 ms short of the limit and still count: with 30 seconds, anything
  // from 29750 ms is a time-out, and a loss at 5000 ms is just a lost connection.
  return perdida && ms >= limite - 250;
}

namespace {
QString segundos(int s) { return Contar(s, QStringLiteral("%n segundo"), QStringLiteral("%n segundos")); }

QString detalle(const ErrorBD& e) {
  const QString d = e.descripcion().trimmed();
  return d.isEmpty() ? QStringLiteral("(sin texto)") : d;
}

// A write whose outcome is unknown: "<what happened> mientras se escribía (al …): no se sabe …".
ErrorBD incierta(const ErrorBD& e, const QString& suceso) {
  // All the texts go in one arg() call, which substitutes them in a single pass, so a "%1" inside
  // the server's own message is left as it is.
  ErrorBD r(CategoriaError::Conexion,
            QStringLiteral("%1 mientras se escribía (al %2): no se sabe si la escritura llegó a hacerse. Compruebe el "
                           "resultado antes de repetirla. Detalle del servidor: %3")
                .arg(suceso, e.accion(), detalle(e)),
            e.codigoNativo(), e.sql());
  r.marcarResultadoIncierto();
  return r;
}
}  // namespace

ErrorBD tiempoAgotado(const ErrorBD& e, const QString& base, int segundosRespuesta) {
  return ErrorBD(CategoriaError::TiempoAgotado,
                 QStringLiteral("La base de datos %1 no ha respondido en %2: se ha agotado el tiempo de espera. %3")
                     .arg(base, segundos(std::max(1, segundosRespuesta)), e.descripcion()),
                 e.codigoNativo(), e.sql());
}

ErrorBD servidorCallado(const QString& base, int segundosRespuesta, const QString& sql) {
  // The first word of the silence when the call that waited was not told (a setting passed over).
  ErrorBD e(CategoriaError::TiempoAgotado,
            QStringLiteral("La base de datos %1 no ha respondido en %2: se ha agotado el tiempo de espera. No se le pide "
                           "nada más hasta que acabe lo que se estaba haciendo: lo que quedaba por pedirle no se ha "
                           "enviado.")
                .arg(base, segundos(std::max(1, segundosRespuesta))),
            {}, sql);
  e.marcarRechazo();
  return e;
}

ErrorBD escrituraPerdida(const ErrorBD& e, const QString& base) {
  return incierta(e, QStringLiteral("Se ha perdido la conexión con %1").arg(base));
}

ErrorBD escrituraSinRespuesta(const ErrorBD& e, const QString& base, int segundosRespuesta) {
  // incierta() gives the error the connection category, so the time-out has to be added as a
  // separate mark.
  ErrorBD r = incierta(e, QStringLiteral("La base de datos %1 no ha respondido en %2").arg(base, segundos(std::max(1, segundosRespuesta))));
  r.marcarTiempoAgotado();
  return r;
}

ErrorBD filasBloqueadas(const ErrorBD& e, const QString& base) {
  // The category and the native code must both survive here: sinRespuesta() recognises a server
  // that did answer by this category together with 1205.
  return ErrorBD(CategoriaError::TiempoAgotado,
                 QStringLiteral("No se ha podido %1 en %2: otro puesto tiene bloqueadas las filas que necesitaba y no las "
                                "ha liberado a tiempo. Inténtelo de nuevo cuando termine. Detalle del servidor: %3")
                     .arg(e.accion(), base, detalle(e)),
                 e.codigoNativo(), e.sql());
}

bool sinRespuesta(const ErrorBD& e) {
  return e.tiempoAgotado() && !(e.categoria() == CategoriaError::TiempoAgotado && e.codigoNativo().trimmed() == QLatin1String("1205"));
}

// Joins the names as Spanish prose: three items a, b, c become "a, b y c", with " y " only before
// the last. An empty list yields an empty text, as value(0) does not fail.
ErrorBD tenenciaPerdida(const QStringList& tenido, const QString& base) {
  QString lista = tenido.value(0);
  for (qsizetype i = 1; i < tenido.size(); ++i)
    lista += (i + 1 == tenido.size() ? QStringLiteral(" y ") : QStringLiteral(", ")) + tenido.at(i);
  return ErrorBD(CategoriaError::Conexion,
                 QStringLiteral("Se ha perdido la conexión con %1, y con ella %2: lo que se estaba haciendo se ha detenido "
                                "para no seguir sin ello, y habrá que repetirlo.")
                     .arg(base, lista));
}

ErrorBD cerrojoAjenoPerdido(const QString& base) {
  return ErrorBD(CategoriaError::Conexion,
                 QStringLiteral("La tarea ya no tiene el cerrojo que la reserva a un solo puesto en %1 (se ha perdido la "
                                "conexión que lo tenía): lo que se estaba haciendo se ha detenido para no seguir sin él, y "
                                "habrá que repetirlo.")
                     .arg(base));
}

namespace {
// A table's name as a statement writes it (quoted or not, with its database or not): the last part,
// unquoted.
QString nombreTabla(const QString& escrito) {
  // Anchored at the end, so only the last part of a qualified name is captured. The quoted forms
  // are matched whole, which keeps blanks and dots inside quotes: `ventas`.`tmp x` gives tmp x.
  static const QRegularExpression parte(QStringLiteral(R"((`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+)\s*$)"),
                                        QRegularExpression::UseUnicodePropertiesOption);
  QString t = parte.match(escrito.trimmed()).captured(1);
  if (t.size() >= 2 && QStringLiteral("`\"[").contains(t.front())) t = t.mid(1, t.size() - 2);
  return t;
}
}  // namespace

Temporales temporalesDe(const QString& sql) {
  Temporales r;
  // Most statements are neither: told by their first word without a pattern.
  const QString t = sql.trimmed();
  if (!t.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) && !t.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive))
    return r;
  // Has only non-capturing groups, so in both patterns built from it captured(1) is the whole name
  // or list of names.
  static const QString nombre = QStringLiteral(R"((?:(?:`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+)\s*\.\s*)*(?:`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+))");
  static const QRegularExpression crear(
      QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?TEMPORARY\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?()") + nombre + QStringLiteral(")"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  // TEMPORARY is optional, so borradas can also name permanent tables; whoever uses the list must
  // accept names it never recorded as created.
  static const QRegularExpression borrar(
      QStringLiteral(R"(^\s*DROP\s+(?:TEMPORARY\s+)?TABLE\s+(?:IF\s+EXISTS\s+)?()") + nombre +
          QStringLiteral(R"((?:\s*,\s*)") + nombre + QStringLiteral(")*)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  if (const QRegularExpressionMatch m = crear.match(sql); m.hasMatch()) {
    r.creadas << nombreTabla(m.captured(1));
  } else if (const QRegularExpressionMatch b = borrar.match(sql); b.hasMatch()) {
    static const QRegularExpression uno(nombre, QRegularExpression::UseUnicodePropertiesOption);
    // The list is walked by matching names rather than splitting at commas, so a comma inside
    // quotes stays part of its name. For DROP TABLE a, db.`b` the matches are a and db.`b`, stored
    // as a and b.
    for (auto it = uno.globalMatch(b.captured(1)); it.hasNext();) r.borradas << nombreTabla(it.next().captured(0));
  }
  return r;
}

}  // namespace sesion_perdida
