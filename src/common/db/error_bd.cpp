/*
 * Turns a failed database call into one error object with an engine-independent category and a
 * Spanish message built round the server's own text. A QSqlError enters through desde, which picks
 * the text, has categorizar map native codes or message wording to a category, and hands both to
 * delServidor. The message is composed on demand by mensajeEn from the action, the database name
 * and the description, with the action read out of the SQL when none was set. A copy is kept in
 * texto_ for what(), so a setter that changes one of those inputs must rebuild it. The free
 * functions at the end strip row values and secrets from such texts.
 */
#include "common/db/error_bd.h"

#include "common/db/motor.h"

#include <QRegularExpression>
#include <QSqlError>

// The base class is initialised before the members, so it copies the description before the move
// empties it. From there on the body must read descripcion_, not the moved-from parameter.
ErrorBD::ErrorBD(CategoriaError categoria, QString descripcion, QString codigoNativo, QString sql)
    : std::runtime_error(descripcion.toStdString()), categoria_(categoria), descripcion_(std::move(descripcion)),
      codigoNativo_(std::move(codigoNativo)), sql_(std::move(sql)) {
  if (categoria_ == CategoriaError::ValorRechazado) columna_ = columnaNombrada(descripcion_);
  actualizarTexto();
}

// The constructor composes its text while delServidor_ is still false, which yields the bare
// description. The flag therefore has to be followed by a second actualizarTexto(), or what()
// would lack the Spanish lead.
ErrorBD ErrorBD::delServidor(CategoriaError categoria, QString texto, QString codigoNativo, QString sql) {
  ErrorBD e(categoria, std::move(texto), std::move(codigoNativo), std::move(sql));
  e.delServidor_ = true;
  e.actualizarTexto();
  return e;
}

namespace {
// The table a statement names after `desde` (FROM, INTO, UPDATE, TABLE …), unquoted and without its
// database; empty when a subquery or nothing stands there.
QString tablaTras(const QString& sql, qsizetype desde) {
  // \G pins the match to `desde`, so an opening parenthesis there gives no match instead of a name
  // found further on. Dotted names are taken whole, each part bare or in backticks, double quotes
  // or brackets.
  static const QRegularExpression nombre(
      QStringLiteral(R"(\G\s*((?:(?:`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+)\s*\.\s*)*(?:`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+)))"),
      QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch m = nombre.match(sql, desde);
  if (!m.hasMatch()) return {};
  // Keeps the last part of the dotted name: [dbo].[Ventas] gives [Ventas], and the quote stripping
  // below leaves Ventas.
  static const QRegularExpression parte(QStringLiteral(R"((`[^`]*`|"[^"]*"|\[[^\]]*\]|[\w$#@]+)\s*$)"),
                                        QRegularExpression::UseUnicodePropertiesOption);
  QString t = parte.match(m.captured(1)).captured(1);
  if (t.size() >= 2 && QStringLiteral("`\"[").contains(t.front())) t = t.mid(1, t.size() - 2);
  return t;
}

// "leer la tabla «X»" and the like, from the statement's first words.
QString accionDeSentencia(const QString& sql) {
  // Opening parentheses before the verb are skipped, so "(SELECT a FROM t)" is still recognised as
  // a SELECT.
  static const QRegularExpression inicio(
      QStringLiteral(R"(^\s*(?:\(\s*)*(SELECT|WITH|INSERT|REPLACE|UPDATE|DELETE|MERGE|CREATE|DROP|ALTER|TRUNCATE|RENAME|PRAGMA)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = inicio.match(sql);
  // Blank SQL gives an empty string, which accion() replaces with its own general wording; SQL
  // with an unlisted first word gets a generic phrase here.
  if (!m.hasMatch()) return sql.trimmed().isEmpty() ? QString() : QStringLiteral("ejecutar una sentencia");
  const QString verbo = m.captured(1).toUpper();
  // Matching starts just after the verb. Patterns with \G must continue from that point, while
  // \bFROM\b may lie anywhere later and its first occurrence counts, so a WITH statement is named
  // after the first FROM inside it.
  auto tras = [&](const QString& patron) {
    const QRegularExpression r(patron, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch x = r.match(sql, m.capturedEnd(1));
    return x.hasMatch() ? tablaTras(sql, x.capturedEnd()) : QString();
  };
  auto conTabla = [](const QString& hacer, const QString& tabla, const QString& sinTabla) {
    return tabla.isEmpty() ? sinTabla : QStringLiteral("%1 la tabla «%2»").arg(hacer, tabla);
  };
  if (verbo == QLatin1String("SELECT") || verbo == QLatin1String("WITH"))
    return conTabla(QStringLiteral("leer"), tras(QStringLiteral(R"(\bFROM\b)")), QStringLiteral("hacer una consulta"));
  if (verbo == QLatin1String("INSERT") || verbo == QLatin1String("REPLACE") || verbo == QLatin1String("MERGE"))
    return conTabla(QStringLiteral("escribir filas en"), tras(QStringLiteral(R"(\G(?:\s+(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE|OR\s+\w+))*(?:\s+INTO\b)?)")),
                    QStringLiteral("escribir filas"));
  if (verbo == QLatin1String("UPDATE"))
    return conTabla(QStringLiteral("modificar filas de"), tras(QStringLiteral(R"(\G(?:\s+(?:LOW_PRIORITY|IGNORE|OR\s+\w+))*)")),
                    QStringLiteral("modificar filas"));
  if (verbo == QLatin1String("DELETE"))
    return conTabla(QStringLiteral("borrar filas de"), tras(QStringLiteral(R"(\bFROM\b)")), QStringLiteral("borrar filas"));
  // Shared by the structure verbs below. "CREATE TABLE IF NOT EXISTS t" gives t, whereas "CREATE
  // INDEX …" does not match and leaves the name empty, which selects the general phrase.
  const QString tabla = tras(QStringLiteral(R"(\G(?:\s+TEMPORARY)?\s+TABLE\b(?:\s+IF\s+(?:NOT\s+)?EXISTS\b)?)"));
  if (verbo == QLatin1String("CREATE")) return conTabla(QStringLiteral("crear"), tabla, QStringLiteral("cambiar la estructura de la base de datos"));
  if (verbo == QLatin1String("DROP")) return conTabla(QStringLiteral("eliminar"), tabla, QStringLiteral("cambiar la estructura de la base de datos"));
  if (verbo == QLatin1String("ALTER"))
    return conTabla(QStringLiteral("cambiar la estructura de"), tabla, QStringLiteral("cambiar la estructura de la base de datos"));
  if (verbo == QLatin1String("RENAME")) return conTabla(QStringLiteral("renombrar"), tabla, QStringLiteral("renombrar una tabla"));
  if (verbo == QLatin1String("TRUNCATE"))
    return conTabla(QStringLiteral("vaciar"), tras(QStringLiteral(R"(\G(?:\s+TABLE\b)?)")), QStringLiteral("vaciar una tabla"));
  return QStringLiteral("ejecutar una sentencia");
}
}  // namespace

// An action set by hand wins over the one derived from the SQL. Setting an empty one goes back to
// the derived phrase.
QString ErrorBD::accion() const {
  if (!accion_.isEmpty()) return accion_;
  const QString a = accionDeSentencia(sql_);
  return a.isEmpty() ? QStringLiteral("completar la operación") : a;
}

void ErrorBD::ponerAccion(const QString& accion) {
  accion_ = accion;
  actualizarTexto();
}

// A program's own error ignores `base` and the action. For a server error, SQL "SELECT * FROM
// clientes" with base "la web" gives "No se ha podido leer la tabla «clientes» en la web. Detalle
// del servidor: …". The three texts go in through one arg() call, so a percent sign inside a
// server text is not taken for a placeholder.
QString ErrorBD::mensajeEn(const QString& base) const {
  if (!delServidor_) return descripcion_;
  QString detalle = descripcion_.trimmed();
  if (detalle.isEmpty()) detalle = QStringLiteral("(sin texto)");
  return QStringLiteral("No se ha podido %1%2. Detalle del servidor: %3")
      .arg(accion(), base.isEmpty() ? QString() : QStringLiteral(" en ") + base, detalle);
}

// Reading the message here marks the shared silence flag as told. Code that only needs the text
// without that effect must use mensajeEn().
QString ErrorBD::mensaje() const {
  if (dicho_) dicho_->store(true);
  return mensajeEn(base_);
}

// Goes through mensajeEn and not mensaje, since otherwise merely building or updating an error
// would count as having been read.
void ErrorBD::actualizarTexto() { texto_ = mensajeEn(base_).toStdString(); }

// The first flag attached stays; a later call leaves it untouched, so the error keeps reporting to
// the run it was first tied to.
void ErrorBD::ponerSilencio(std::shared_ptr<std::atomic<bool>> dicho) {
  if (!dicho_) dicho_ = std::move(dicho);
}

// The database's text is preferred and the driver's is the fallback. Only connection errors join
// both, driver first.
ErrorBD ErrorBD::desde(Motor motor, const QSqlError& error, const QString& sql) {
  QString texto = error.databaseText();
  if (texto.isEmpty()) texto = error.driverText();
  else if (!error.driverText().isEmpty() && error.type() == QSqlError::ConnectionError)
    texto = error.driverText() + QStringLiteral(": ") + texto;
  const QString codigo = error.nativeErrorCode();
  CategoriaError cat = categorizar(motor, codigo, texto);
  // Qt's error type is consulted only when code and text decided nothing, so a connection attempt
  // that timed out stays TiempoAgotado and does not become Conexion.
  if (cat == CategoriaError::Otra && error.type() == QSqlError::ConnectionError) cat = CategoriaError::Conexion;
  return delServidor(cat, texto, codigo, sql);
}

// The first origin noted wins, so outer layers can call this again without overwriting it. The
// test looks at the identity alone: a call with an empty identity leaves the way open for a later
// one.
void ErrorBD::ponerOrigen(const QString& identidad, const QString& base) {
  if (!origen_.isEmpty()) return;
  origen_ = identidad;
  base_ = base;
  actualizarTexto();
}

// Covers both a refused value and a refused row. A category added to esFilaRechazada is thereby a
// row error too.
bool esErrorDeFila(CategoriaError c) { return c == CategoriaError::ValorRechazado || esFilaRechazada(c); }

bool esFilaRechazada(CategoriaError c) { return c == CategoriaError::FilaRechazada || c == CategoriaError::ClaveRepetida; }

namespace {
// An initializer_list only points at its elements, which here live as long as the static tables.
// Building one of these from a temporary list and keeping it would leave a dangling pointer.
struct Codigos {
  std::initializer_list<const char*> codigos;
  CategoriaError categoria;
};

// Native codes (and SQLSTATEs, which ODBC reports beside them) per engine.
const Codigos codigosMySQL[] = {
    {{"1146", "1051"}, CategoriaError::TablaNoExiste},
    // table, column, key name, primary key.
    {{"1050", "1060", "1061", "1068"}, CategoriaError::YaExiste},
    {{"1205", "1317", "3024", "1969"}, CategoriaError::TiempoAgotado},
    // can't connect, gone away, lost, unknown database, killed, shutting down, closed for inactivity.
    {{"2002", "2003", "2005", "2006", "2013", "2055", "1049", "1927", "1053", "4031"}, CategoriaError::Conexion},
    // too long, out of range, incorrect value, incorrect date, truncated, Null, no default,
    // illegal value, out of range (BIGINT), invalid character string.
    {{"1406", "1264", "1366", "1292", "1265", "1048", "1364", "1367", "1690", "1300"}, CategoriaError::ValorRechazado},
    // duplicate key (with and without the key's name, and the storage engine's own).
    {{"1062", "1586", "1022"}, CategoriaError::ClaveRepetida},
    // foreign key, check constraint, row too large as a whole, a trigger's refusal of the row
    // (SIGNAL without a code of its own).
    {{"1451", "1452", "1216", "1217", "4025", "3819", "1118", "1644"}, CategoriaError::FilaRechazada},
    // table full, disk full, no space, log full.
    {{"1114", "1021", "1041", "1037", "3", "1534"}, CategoriaError::EspacioAgotado},
    {{"1290", "1836", "1792", "1036"}, CategoriaError::SoloLectura},
    {{"1142", "1143", "1044", "1045", "1227", "1370", "1211"}, CategoriaError::SinPermiso},
    // table locked with a READ lock, table not locked, deadlock, lock table full.
    {{"1099", "1100", "1213", "1206", "1192"}, CategoriaError::Bloqueo},
};

// Codes are engine-specific: 1205 is a lock conflict here but a time-out in the MySQL table, so
// the tables cannot be merged. Row order matters as well, because the first row holding any
// reported code decides.
const Codigos codigosSQLServer[] = {
    {{"208", "3701", "42S02", "4902"}, CategoriaError::TablaNoExiste},
    {{"2714", "1779", "2705", "42S01", "42S21", "1913"}, CategoriaError::YaExiste},
    {{"HYT00", "HYT01", "-2", "1222"}, CategoriaError::TiempoAgotado},
    {{"08001", "08S01", "08004", "28000", "08003", "08007"}, CategoriaError::Conexion},
    // truncated, overflow, conversions, out-of-range date, Null into a column; their SQLSTATEs.
    {{"8152", "2628", "220", "232", "8115", "245", "241", "242", "515", "22001", "22003", "22007", "22008", "22018",
      "22025"},
     CategoriaError::ValorRechazado},
    // primary key or unique constraint, unique index.
    {{"2627", "2601"}, CategoriaError::ClaveRepetida},
    {{"547"}, CategoriaError::FilaRechazada},
    // filegroup full, log full, tempdb full.
    {{"1105", "9002", "1101"}, CategoriaError::EspacioAgotado},
    {{"3906", "3908", "25006"}, CategoriaError::SoloLectura},
    {{"229", "230", "262", "300"}, CategoriaError::SinPermiso},
    {{"1205", "40001"}, CategoriaError::Bloqueo},
};

// SQLite's primary result codes (the extended ones carry them in their low byte).
CategoriaError categoriaSQLite(int codigo, const QString& t) {
  // The low byte groups extended codes under their primary one: 1555 is 6 × 256 + 19 and 2067 is 8
  // × 256 + 19, so both reach case 19. `t` must already be in lower case, as the searches below
  // are case-sensitive.
  switch (codigo & 0xFF) {
    case 13: return CategoriaError::EspacioAgotado;   // SQLITE_FULL
    case 8: return CategoriaError::SoloLectura;       // SQLITE_READONLY
    case 3: return CategoriaError::SinPermiso;        // SQLITE_PERM
    case 23: return CategoriaError::SinPermiso;       // SQLITE_AUTH
    case 5: return CategoriaError::TiempoAgotado;     // SQLITE_BUSY
    case 6: return CategoriaError::Bloqueo;           // SQLITE_LOCKED
    case 9: return CategoriaError::TiempoAgotado;     // SQLITE_INTERRUPT
    // Otra is not final for the caller, which goes on to try the message texts.
    case 10: case 11: case 26: return CategoriaError::Otra;  // IOERR, CORRUPT, NOTADB: a failure
    case 14: return CategoriaError::Conexion;         // SQLITE_CANTOPEN
    case 20: return CategoriaError::ValorRechazado;   // SQLITE_MISMATCH
    case 18: return CategoriaError::ValorRechazado;   // SQLITE_TOOBIG
    case 19:                                          // SQLITE_CONSTRAINT: which one, by its text
      // Null and type refusals are separated first because they concern one column, which lets the
      // row be written without it.
      if (t.contains(QLatin1String("not null")) || t.contains(QLatin1String("cannot store")) ||
          t.contains(QLatin1String("datatype")))
        return CategoriaError::ValorRechazado;
      // SQLITE_CONSTRAINT_PRIMARYKEY, SQLITE_CONSTRAINT_UNIQUE.
      if (codigo == 1555 || codigo == 2067 || t.contains(QLatin1String("unique constraint failed")))
        return CategoriaError::ClaveRepetida;
      // What remains, such as a failed check or foreign key, concerns the row as a whole.
      return CategoriaError::FilaRechazada;
    default: return CategoriaError::Otra;
  }
}
}  // namespace

// Tries the engine's own evidence first and the generic time-out wording last. An unrecognised
// failure ends as Otra, which desde may still refine.
CategoriaError ErrorBD::categorizar(Motor motor, const QString& codigoNativo, const QString& texto) {
  const QString t = texto.toLower();
  // ODBC may report several codes separated by ';', SQLSTATEs among them.
  const QStringList codigos = codigoNativo.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // Compares whole trimmed codes, never prefixes, so a short code such as "3" does not match
  // "3024".
  auto hay = [&](std::initializer_list<const char*> lista) {
    for (const QString& c : codigos)
      for (const char* x : lista)
        if (c.trimmed().compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // Table order outranks the order in which the codes were reported: "08001;HYT00" on SQL Server
  // gives TiempoAgotado, because the HYT00 row comes before the connection row.
  auto porTabla = [&](const auto& tabla) {
    for (const Codigos& c : tabla)
      if (hay(c.codigos)) return c.categoria;
    return CategoriaError::Otra;
  };
  switch (motor) {
    case Motor::SQLite: {
      // Text goes before the code here: SQLite reports a missing table or an existing one under
      // its general error code 1, which categoriaSQLite cannot tell apart.
      if (t.contains(QLatin1String("no such table")) || t.contains(QLatin1String("no such view")))
        return CategoriaError::TablaNoExiste;
      if (t.contains(QLatin1String("already exists")) || t.contains(QLatin1String("duplicate column")))
        return CategoriaError::YaExiste;
      bool ok = false;
      const int n = codigos.isEmpty() ? 0 : codigos.first().trimmed().toInt(&ok);
      // A missing, non-numeric or zero code skips this step and leaves the decision to the texts
      // below.
      if (ok && n != 0) {
        const CategoriaError c = categoriaSQLite(n, t);
        if (c != CategoriaError::Otra) return c;
      }
      // Drivers that give no code: the texts of the same results.
      if (t.contains(QLatin1String("database or disk is full"))) return CategoriaError::EspacioAgotado;
      if (t.contains(QLatin1String("readonly database"))) return CategoriaError::SoloLectura;
      // "database table is locked" does not contain "database is locked", so it passes this test
      // and becomes Bloqueo below, in line with codes 5 and 6.
      if (t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("interrupted")))
        return CategoriaError::TiempoAgotado;
      if (t.contains(QLatin1String("table is locked"))) return CategoriaError::Bloqueo;
      if (t.contains(QLatin1String("not null constraint failed"))) return CategoriaError::ValorRechazado;
      if (t.contains(QLatin1String("unique constraint failed"))) return CategoriaError::ClaveRepetida;
      if (t.contains(QLatin1String("unable to open"))) return CategoriaError::Conexion;
      break;
    }
    case Motor::MySQL: {
      const CategoriaError c = porTabla(codigosMySQL);
      if (c != CategoriaError::Otra) return c;
      break;
    }
    case Motor::SQLServer: {
      const CategoriaError c = porTabla(codigosSQLServer);
      if (c != CategoriaError::Otra) return c;
      break;
    }
  }
  // Reached by every engine when nothing more specific matched, for instance when the driver gives
  // a time-out text with an unlisted code.
  if (t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("timed out"))) return CategoriaError::TiempoAgotado;
  return CategoriaError::Otra;
}

QString ErrorBD::columnaNombrada(const QString& texto) {
  // MariaDB: "… for column 'x' …", "… for column `db`.`t`.`x` …", "Column 'x' cannot be null",
  // "Field 'x' doesn't have a default value"; SQL Server: "… column 'x' …".
  static const QRegularExpression citada(
      QStringLiteral(R"((?:column|field)\s+((?:[`'"\[][^`'"\]]*[`'"\]]\.?)+))"),
      QRegularExpression::CaseInsensitiveOption);
  // The quoted form is tried first. The SQLite pattern accepts bare names, so it is held to the
  // end of the text to avoid picking up an ordinary word after "column".
  QRegularExpressionMatch m = citada.match(texto);
  if (m.hasMatch()) {
    static const QRegularExpression partes(QStringLiteral(R"([`'"\[]([^`'"\]]*)[`'"\]])"));
    QString ultima;
    // Each quoted part overwrites the one before, so `db`.`t`.`x` ends as x, without database or
    // table.
    for (auto it = partes.globalMatch(m.captured(1)); it.hasNext();) ultima = it.next().captured(1);
    return ultima;
  }
  // SQLite: "NOT NULL constraint failed: t.x", "cannot store TEXT value in INTEGER column t.x".
  static const QRegularExpression sqlite(
      QStringLiteral(R"((?:NOT NULL constraint failed:|column)\s+(?:[\w]+\.)?(\w+)\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  // Trimming lets the end anchor hold despite trailing blanks or line breaks. "NOT NULL constraint
  // failed: clientes.nif" gives nif.
  m = sqlite.match(texto.trimmed());
  if (m.hasMatch()) return m.captured(1);
  return {};
}

// "Incorrect integer value: 'abc' for column 'edad' at row 7" becomes "Incorrect integer value:
// '…' for column 'edad'". The column name survives because only quotes after a value label or
// "Duplicate entry" are replaced. A doubled apostrophe counts as part of the value and does not
// end it.
QString textoSinValores(const QString& texto) {
  static const QRegularExpression fila(QStringLiteral(R"(\s+at row \d+)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression valor(QStringLiteral(R"(((?:value|valor|Truncated value)\s*:\s*)'(?:[^']|'')*')"),
                                        QRegularExpression::CaseInsensitiveOption);
  // A key that is already there: "Duplicate entry '1234' for key 'PRIMARY'".
  static const QRegularExpression duplicada(QStringLiteral(R"((Duplicate entry\s*)'(?:[^']|'')*')"),
                                            QRegularExpression::CaseInsensitiveOption);
  QString t = texto;
  t.remove(fila);
  t.replace(valor, QStringLiteral("\\1'…'"));
  t.replace(duplicada, QStringLiteral("\\1'…'"));
  return t;
}

QString ocultarValores(QString texto, const QStringList& valores) {
  // Empty values are skipped because an empty search string matches at every position and would
  // scatter asterisks through the whole text. Matching is case-sensitive and works on the
  // function's own copy.
  for (const QString& v : valores)
    if (!v.isEmpty()) texto.replace(v, QStringLiteral("****"));
  return texto;
}

bool esColumnaSecreta(const QString& columna) {
  const QString c = columna.toLower();
  // A substring test on the lower-cased name, so PasswordWeb counts too. The spelling with ñ uses
  // QStringLiteral because QLatin1String would read a UTF-8 ñ as two characters and never match.
  return c.contains(QLatin1String("password")) || c.contains(QStringLiteral("contraseña")) ||
         c.contains(QLatin1String("contrasena"));
}
