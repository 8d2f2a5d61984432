/*
 * Reads a query's rows through the client library's prepared statements, giving each column the
 * type Qt's driver would. abrir() prepares, binds and executes, then registers the read with the
 * connection; siguiente() fetches into the column buffers and valor() converts from them on
 * demand. If another statement needs the connection, the registered callback moves the remaining
 * rows to memory and both methods go on from there. leerConSimples() puts this reader behind a
 * QSqlQuery when a result has single-precision columns. Built without libmariadb, no read opens
 * and callers are told so by a null or false.
 */
#include "common/db/lectura_mysql.h"

#include <charconv>

double dobleDeSimple(float f) {
  // The shortest text that gives this float back, read as a double: 10913.54f is 10913.54, not
  // 10913.5400390625.
  char t[40];
  const auto r = std::to_chars(t, t + sizeof t, f);
  // The plain widening is what remains if the text cannot be parsed, as from_chars then leaves `d`
  // alone.
  double d = f;
  std::from_chars(t, r.ptr, d);
  return d;
}

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

// Null for another engine or a handle of an unknown type; abrir() and leerConSimples() take that
// as "not readable here". The type name must match before the cast, which reads the QVariant's
// storage as a pointer.
st_mysql* manejadorMysql(const Conexion& c) {
  if (c.motor() != Motor::MySQL) return nullptr;
  const QVariant h = c.bd().driver()->handle();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) return nullptr;
  return *static_cast<MYSQL* const*>(h.constData());
}

namespace {
// How a column travels and which value the driver makes of it.
enum class Forma { Entero, Instante, Simple, Doble, Texto };

// One column's description and the buffers each fetch writes into. The statement is bound to the
// addresses of these members, so the vector of columns must not be resized once enlazar() has run.
struct Columna {
  Forma forma = Forma::Texto;
  // The server's own type; a date or a date-time is bound with it unchanged.
  enum_field_types campo = MYSQL_TYPE_NULL;
  int tipo = QMetaType::QString;  // the driver's type for the column
  long long entero = 0;
  float simple = 0;
  double doble = 0;
  MYSQL_TIME instante{};
  std::vector<char> texto;
  // The full length in bytes of the value on the server, even when the buffer held only part of
  // it.
  unsigned long largo = 0;
  my_bool nulo = 0;
  QVariant vacio;  // the column's null, made once: looking its type up cost more than copying it
  QString nombre;
};

// The driver's type for a column of the result, as Qt's MySQL driver decodes it; unknown (0) for
// one this read does not take.
int tipoQt(const MYSQL_FIELD& f, Forma& forma) {
  // Chooses both how the value travels (`forma`) and the type reported for the column; the two
  // differ where the driver's type would lose something on the way.
  const bool sinSigno = (f.flags & UNSIGNED_FLAG) != 0;
  switch (f.type) {
    case MYSQL_TYPE_TINY: forma = Forma::Entero; return sinSigno ? QMetaType::UChar : QMetaType::Char;
    case MYSQL_TYPE_SHORT: forma = Forma::Entero; return sinSigno ? QMetaType::UShort : QMetaType::Short;
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
      forma = Forma::Entero;
      return sinSigno ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_YEAR: forma = Forma::Entero; return QMetaType::Int;
    case MYSQL_TYPE_LONGLONG: forma = Forma::Entero; return sinSigno ? QMetaType::ULongLong : QMetaType::LongLong;
    // Floating values travel as numbers: the client library's text of a float keeps 6 digits.
    case MYSQL_TYPE_FLOAT: forma = Forma::Simple; return QMetaType::Double;
    case MYSQL_TYPE_DOUBLE: forma = Forma::Doble; return QMetaType::Double;
    // A decimal is reported as a double but fetched as text, so that under HighPrecision its
    // digits can be handed over exactly as the server wrote them.
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: forma = Forma::Texto; return QMetaType::Double;
    case MYSQL_TYPE_DATE: forma = Forma::Instante; return QMetaType::QDate;
    // A time may pass a day ('838:59:59'): the driver gives its text.
    case MYSQL_TYPE_TIME: forma = Forma::Texto; return QMetaType::QString;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: forma = Forma::Instante; return QMetaType::QDateTime;
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_JSON:
      forma = Forma::Texto;
      // The flag separates bytes from text, since the server gives both the same field types.
      return (f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString;
    case MYSQL_TYPE_ENUM: case MYSQL_TYPE_SET: case MYSQL_TYPE_NULL: forma = Forma::Texto; return QMetaType::QString;
    // One such column makes abrir() give up the whole query and return null.
    default: return QMetaType::UnknownType;
  }
}

// Room for a text before its first row: most fit, a longer one grows its column.
constexpr unsigned long textoInicial = 256;

// Called with the column's own type: 0.1f gives "0.1", while the same float widened to double
// first would give 0.10000000149011612.
template <typename N>
QString textoMasCorto(N n) {
  char t[40];
  const auto r = std::to_chars(t, t + sizeof t, n);
  return QString::fromLatin1(t, qsizetype(r.ptr - t));
}
}  // namespace

// The state of one open read, in one of two modes: from the server, with the current row in the
// column buffers, or `enMemoria`, with the current row in `actual` and the later ones in `resto`.
// The connection holds a plain pointer to this object while the read is under way, so it must not
// move.
struct LecturaMysql::Estado {
  Conexion* conexion = nullptr;
  QString sql;
  MYSQL_STMT* st = nullptr;
  std::vector<Columna> columnas;
  std::vector<MYSQL_BIND> enlaces;
  QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble;
  bool instantesUtc = false;
  // Set at the end of the rows or when a fetch fails; from then on leer() returns false without
  // asking the server.
  bool fin = false;
  // True while the buffers hold a row read whole; tells tomarResto() whether there is a current
  // row to keep.
  bool enFila = false;
  // Started before each call to the server: a lost session after the connection's answer time is
  // its time-out (Conexion::comoTiempoAgotado).
  QElapsedTimer reloj;
  // Once another statement needed the connection, the rest of the rows wait here, read, and the
  // failure that ended their read after them.
  bool enMemoria = false;
  std::deque<std::vector<QVariant>> resto;
  std::vector<QVariant> actual;
  std::optional<ErrorBD> falloResto;

  ~Estado() {
    // Unregistered before anything else goes, as the connection's callback would otherwise call
    // into a destroyed object.
    if (conexion) conexion->quitarLecturaEnCurso(this);
    if (st) mysql_stmt_close(st);
  }

  // A row that cannot be read leaves its failure on the connection, not on the statement.
  [[noreturn]] void fallo(const char* texto) const {
    const bool deSentencia = mysql_stmt_errno(st) != 0;
    MYSQL* mysql = manejadorMysql(*conexion);
    // Both the code and the text come from the same place, statement or connection, so they always
    // describe one failure. Without a handle the code is 0 and the text empty.
    const unsigned codigo = deSentencia ? mysql_stmt_errno(st) : mysql ? mysql_errno(mysql) : 0;
    const char* servidor = deSentencia ? mysql_stmt_error(st) : mysql ? mysql_error(mysql) : "";
    conexion->lanzar(QSqlError(QString::fromLatin1(texto), QString::fromUtf8(servidor), QSqlError::StatementError,
                               QString::number(codigo)),
                     sql, reloj.isValid() ? reloj.elapsed() : -1);
  }

  void enlazar(size_t i) {
    Columna& c = columnas[i];
    MYSQL_BIND& b = enlaces[i];
    // Rebuilt whole each time, because leer() calls this again after a text buffer has grown and
    // changed address and size.
    b = MYSQL_BIND{};
    b.is_null = &c.nulo;
    b.length = &c.largo;
    switch (c.forma) {
      case Forma::Entero:
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &c.entero;
        b.buffer_length = sizeof c.entero;
        // Every integer travels in 64 bits, and this flag says how to read them. An unsigned
        // 18446744073709551615 lands in `entero` as -1, and the cast in valor() turns it back.
        b.is_unsigned = c.tipo == QMetaType::UChar || c.tipo == QMetaType::UShort || c.tipo == QMetaType::UInt ||
                        c.tipo == QMetaType::ULongLong;
        break;
      case Forma::Instante:
        b.buffer_type = c.campo;
        b.buffer = &c.instante;
        b.buffer_length = sizeof c.instante;
        break;
      case Forma::Simple:
        b.buffer_type = MYSQL_TYPE_FLOAT;
        b.buffer = &c.simple;
        b.buffer_length = sizeof c.simple;
        break;
      case Forma::Doble:
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &c.doble;
        b.buffer_length = sizeof c.doble;
        break;
      case Forma::Texto:
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = c.texto.data();
        b.buffer_length = c.texto.size();
        break;
    }
  }

  // The next row from the server; false at the end. Throws the read's failure.
  bool leer() {
    enFila = false;
    if (fin) return false;
    reloj.start();
    const int r = mysql_stmt_fetch(st);
    if (r == MYSQL_NO_DATA) {
      // The server has no more rows to send, so the connection is released here instead of waiting
      // for this object to be destroyed.
      fin = true;
      conexion->quitarLecturaEnCurso(this);
      return false;
    }
    // A truncated row is not a failure: some text was longer than its buffer, and the loop below
    // reads it again.
    if (r != 0 && r != MYSQL_DATA_TRUNCATED) {
      fin = true;
      // Unregistered before the throw, so the connection is not left pointing at a read that has
      // ended.
      conexion->quitarLecturaEnCurso(this);
      fallo("Unable to fetch data");
    }
    // A text longer than its column's room is read again whole, and the room stays grown.
    bool crecida = false;
    for (size_t i = 0; i < columnas.size(); ++i) {
      Columna& c = columnas[i];
      // For a 1000-byte text in a 256-byte buffer, `largo` is 1000: the buffer grows to 1000, the
      // column is read again from its start, and later texts up to that length need no second
      // read.
      if (c.forma != Forma::Texto || c.nulo || c.largo <= c.texto.size()) continue;
      c.texto.resize(c.largo);
      enlazar(i);
      if (mysql_stmt_fetch_column(st, &enlaces[i], unsigned(i), 0) != 0) fallo("Unable to fetch data");
      crecida = true;
    }
    // The statement still has the old addresses, which resize() may have freed; without a new bind
    // the next fetch would write there.
    if (crecida && mysql_stmt_bind_result(st, enlaces.data()) != 0) fallo("Unable to bind outvalues");
    // Set only now, so a row whose long text failed to load never counts as the current one.
    enFila = true;
    return true;
  }

  std::vector<QVariant> fila() const {
    std::vector<QVariant> v;
    v.reserve(columnas.size());
    for (size_t i = 0; i < columnas.size(); ++i) v.push_back(valor(i));
    return v;
  }

  // Another statement needs the connection: the row being read and the rest are kept here.
  void tomarResto() {
    // Copied first, because the fetches below overwrite the buffers it lives in. The caller goes
    // on seeing the same current row.
    if (enFila) actual = fila();
    enMemoria = true;
    try {
      while (leer()) resto.push_back(fila());
    } catch (const ErrorBD& e) {
      // Kept and not thrown: this runs on behalf of another statement, and the failure belongs to
      // this read, whose siguiente() throws it after the rows that did arrive.
      falloResto = e;
    }
  }

  QVariant valor(size_t i) const {
    const Columna& c = columnas.at(i);
    // The null has the column's declared type, so a caller can still tell a null date from a null
    // number.
    if (c.nulo) return c.vacio;
    switch (c.forma) {
      case Forma::Entero:
        switch (c.tipo) {
          // The driver gives a small integer as an int (its null keeps the small type).
          case QMetaType::UChar: return QVariant(uint(uchar(c.entero)));
          case QMetaType::Short: return QVariant::fromValue(short(c.entero));
          case QMetaType::UShort: return QVariant::fromValue(ushort(c.entero));
          case QMetaType::UInt: return QVariant(uint(c.entero));
          case QMetaType::LongLong: return QVariant(qlonglong(c.entero));
          case QMetaType::ULongLong: return QVariant(qulonglong(c.entero));
          // Covers the signed one-byte integers, declared as Char, as well as the years and the
          // ordinary int columns.
          default: return QVariant(int(c.entero));
        }
      case Forma::Instante: {
        const MYSQL_TIME& t = c.instante;
        const QDate dia(int(t.year), int(t.month), int(t.day));
        if (c.tipo == QMetaType::QDate) return dia;
        // The server counts microseconds and QTime milliseconds: 123456 becomes 123.
        const QTime hora(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
        // The same fields are either taken as UTC or passed through fechaHoraLeida(), as asked
        // when the read was opened.
        return instantesUtc ? QDateTime(dia, hora, Qt::UTC) : fechaHoraLeida(QDateTime(dia, hora));
      }
      // HighPrecision: the shortest text that reads back as the value held.
      case Forma::Simple:
        return precision == QSql::HighPrecision ? QVariant(textoMasCorto(c.simple)) : numero(dobleDeSimple(c.simple));
      case Forma::Doble: return precision == QSql::HighPrecision ? QVariant(textoMasCorto(c.doble)) : numero(c.doble);
      case Forma::Texto: break;
    }
    // `largo` sets the end, here and for the text below: the buffer is never shrunk and may still
    // hold the tail of a longer value from an earlier row.
    if (c.tipo == QMetaType::QByteArray) return QByteArray(c.texto.data(), qsizetype(c.largo));
    const QString texto = QString::fromUtf8(c.texto.data(), qsizetype(c.largo));
    if (c.tipo != QMetaType::Double) return texto;
    // Only decimals get this far, and under HighPrecision they leave as text: 0.10 stays "0.10".
    if (precision == QSql::HighPrecision) return texto;
    bool bien = false;
    const double n = texto.toDouble(&bien);
    return bien ? numero(n) : QVariant();
  }

  // A number as the precision policy other than HighPrecision gives it (the driver's rule).
  QVariant numero(double n) const {
    switch (precision) {
      case QSql::LowPrecisionInt32: return QVariant(n).toInt();
      case QSql::LowPrecisionInt64: return QVariant(n).toLongLong();
      default: return n;
    }
  }
};

namespace {
// One bound value as libmariadb takes it, alive until the statement runs; as Qt's driver binds it.
struct Parametro {
  // The bind stores addresses of these members, so the object must stay in place, and keep its
  // value, until the statement has been executed.
  long long entero = 0;
  double real = 0;
  MYSQL_TIME instante{};
  QByteArray bytes;

  void enlazar(const QVariant& v, MYSQL_BIND& b) {
    b = MYSQL_BIND{};
    // Tested before the type, so a typed null also goes as NULL.
    if (v.isNull()) {
      b.buffer_type = MYSQL_TYPE_NULL;
      return;
    }
    switch (v.typeId()) {
      case QMetaType::Bool: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Short:
      case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::LongLong:
        entero = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &entero;
        return;
      case QMetaType::ULong: case QMetaType::ULongLong:
        // The same 64 bits are kept in a signed variable; is_unsigned makes the server read them
        // as the original value.
        entero = (long long)v.toULongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &entero;
        b.is_unsigned = 1;
        return;
      case QMetaType::Double: case QMetaType::Float:
        real = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &real;
        return;
      case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: {
        // Two questions cover the three types: a date has only the day, a time only the hour, a
        // date-time both. They choose the fields filled, the time_type and the buffer_type, which
        // must agree.
        const bool conDia = v.typeId() != QMetaType::QTime, conHora = v.typeId() != QMetaType::QDate;
        const QDateTime f = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : f.date();
        const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : f.time();
        if (conDia) {
          instante.year = unsigned(d.year());
          instante.month = unsigned(d.month());
          instante.day = unsigned(d.day());
        }
        if (conHora) {
          instante.hour = unsigned(t.hour());
          instante.minute = unsigned(t.minute());
          instante.second = unsigned(t.second());
          // From milliseconds to the microseconds the structure holds: 250 becomes 250000.
          instante.second_part = (unsigned long)(t.msec()) * 1000;
        }
        instante.time_type = conDia ? (conHora ? MYSQL_TIMESTAMP_DATETIME : MYSQL_TIMESTAMP_DATE) : MYSQL_TIMESTAMP_TIME;
        b.buffer_type = conDia ? (conHora ? MYSQL_TYPE_DATETIME : MYSQL_TYPE_DATE) : MYSQL_TYPE_TIME;
        b.buffer = &instante;
        b.buffer_length = sizeof instante;
        return;
      }
      case QMetaType::QByteArray:
        // Held in the member, not in a local, because the bind keeps a pointer to these bytes
        // after this method returns.
        bytes = v.toByteArray();
        b.buffer_type = MYSQL_TYPE_BLOB;
        break;
      default:
        bytes = v.toString().toUtf8();
        b.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    b.buffer = bytes.data();
    b.buffer_length = (unsigned long)bytes.size();
  }
};
}  // namespace

std::unique_ptr<LecturaMysql> LecturaMysql::abrir(Conexion& conexion, const QString& sql, bool instantesUtc) {
  return abrir(conexion, sql, {}, instantesUtc);
}

// A null result means this reader does not take the query: no native handle, a statement without
// rows, a column type tipoQt() does not know, or a number of values other than that of the
// markers. Failures of the server are thrown instead.
std::unique_ptr<LecturaMysql> LecturaMysql::abrir(Conexion& conexion, const QString& sql, const QVariantList& valores,
                                                  bool instantesUtc) {
  if (!manejadorMysql(conexion)) return nullptr;
  conexion.completarPendiente();
  // Opening the read is retried on a new session when the server closed this one; its rows never are.
  return conexion.conReapertura(sql, [&](Conexion::Envio& envio) -> std::unique_ptr<LecturaMysql> {
    conexion.comprobarAbierta(sql);
    MYSQL* mysql = manejadorMysql(conexion);  // the handle of the session of now
    if (!mysql) return nullptr;
    auto d = std::make_unique<Estado>();
    // Set before anything can fail, as both fallo() and the destructor work through it.
    d->conexion = &conexion;
    d->sql = sql;
    d->precision = conexion.bd().numericalPrecisionPolicy();
    d->instantesUtc = instantesUtc;
    d->st = mysql_stmt_init(mysql);
    if (!d->st)
      conexion.lanzar(QSqlError(QStringLiteral("Unable to prepare statement"), QString::fromUtf8(mysql_error(mysql)),
                                QSqlError::StatementError, QString::number(mysql_errno(mysql))),
                      sql);
    conexion.anotarSentencia(sql);
    const QByteArray texto = sql.toUtf8();
    d->reloj.start();
    if (mysql_stmt_prepare(d->st, texto.constData(), (unsigned long)texto.size()) != 0) d->fallo("Unable to prepare statement");
    MYSQL_RES* meta = mysql_stmt_result_metadata(d->st);
    // Leaving by any return or throw destroys `d`, which closes the statement and leaves the
    // connection free.
    if (!meta) return nullptr;  // not a query of rows
    const unsigned n = mysql_num_fields(meta);
    const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
    d->columnas.resize(n);
    d->enlaces.resize(n);
    bool admitida = true;
    for (unsigned i = 0; i < n && admitida; ++i) {
      Columna& c = d->columnas[i];
      c.campo = campos[i].type;
      c.tipo = tipoQt(campos[i], c.forma);
      admitida = c.tipo != QMetaType::UnknownType;
      if (admitida) c.vacio = QVariant(QMetaType(c.tipo));
      c.nombre = QString::fromUtf8(campos[i].name);
      // The declared length plus one, held between 2 and 256: a column of up to 40 bytes gets 41,
      // a LONGTEXT 256 and a length of 0 gets 2. Starting small avoids reserving gigabytes for a
      // type's maximum.
      if (c.forma == Forma::Texto) c.texto.resize(std::clamp<unsigned long>(campos[i].length + 1, 2, textoInicial));
    }
    mysql_free_result(meta);
    // Compared before binding, because mysql_stmt_bind_param() reads one bind per marker from the
    // array, whatever its real size.
    if (!admitida || mysql_stmt_param_count(d->st) != (unsigned long)valores.size()) return nullptr;
    // Given its final size before the loop: growing it later would move the values the binds
    // already point to.
    std::vector<Parametro> parametros(size_t(valores.size()));
    std::vector<MYSQL_BIND> enlacesParametros(parametros.size());
    for (size_t i = 0; i < parametros.size(); ++i)
      parametros[i].enlazar(conexion.adaptar(valores.at(qsizetype(i))), enlacesParametros[i]);
    if (!parametros.empty() && mysql_stmt_bind_param(d->st, enlacesParametros.data()) != 0) d->fallo("Unable to bind value");
    for (unsigned i = 0; i < n; ++i) d->enlazar(i);
    // Restarted so that the time measured for a failure is that of the execution alone, without
    // the preparation.
    d->reloj.start();
    // Set before the call and not after it, so it is already true if the execution fails partway.
    envio.enviada = true;
    if (mysql_stmt_execute(d->st) != 0) d->fallo("Unable to execute statement");
    if (mysql_stmt_bind_result(d->st, d->enlaces.data()) != 0) d->fallo("Unable to bind outvalues");
    // The plain pointer stays right when the unique_ptr moves into the reader, since the object
    // itself does not move. It is registered only after the buffers are bound, as tomarResto()
    // fetches into them.
    Estado* e = d.get();
    conexion.ponerLecturaEnCurso(e, [e] { e->tomarResto(); });
    return std::unique_ptr<LecturaMysql>(new LecturaMysql(std::move(d)));
  });
}

LecturaMysql::LecturaMysql(std::unique_ptr<Estado> d) : d_(std::move(d)) {}

LecturaMysql::~LecturaMysql() = default;

bool LecturaMysql::siguiente() {
  Estado& d = *d_;
  if (!d.enMemoria) return d.leer();
  if (d.resto.empty()) {
    d.actual.clear();
    // Emptied as it is thrown, so the failure comes out once, after the last row kept, and later
    // calls return false.
    if (d.falloResto) throw *std::exchange(d.falloResto, std::nullopt);
    return false;
  }
  // The row is moved out, not copied, so memory is given back as the caller advances.
  d.actual = std::move(d.resto.front());
  d.resto.pop_front();
  return true;
}

int LecturaMysql::columnas() const { return int(d_->columnas.size()); }

// Built from the description made at opening, so it can be asked before the first row.
QSqlRecord LecturaMysql::registro() const {
  QSqlRecord r;
  for (const Columna& c : d_->columnas) r.append(QSqlField(c.nombre, QMetaType(c.tipo)));
  return r;
}

namespace {
// Qt's driver reads a single-precision column through the client library's text of it, 6 digits:
// a query with one is read by LecturaMysql, behind the QSqlQuery its callers know.
class ResultadoNativo : public QSqlResult {
 public:
  ResultadoNativo(const QSqlDriver* driver, std::unique_ptr<LecturaMysql> lectura, const QString& sql)
      : QSqlResult(driver), lectura_(std::move(lectura)), registro_(lectura_->registro()) {
    setQuery(sql);
    // QSqlQuery moves only through an active result, and next() begins from this position. Forward
    // only, because each row replaces the one before it in the buffers.
    setForwardOnly(true);
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
  }

 protected:
  QVariant data(int i) override { return lectura_->valor(i); }
  bool isNull(int i) override { return lectura_->valor(i).isNull(); }
  // Running another text through this result is refused; the query it reads was already executed
  // by abrir().
  bool reset(const QString&) override { return false; }
  // Only the row right after the current one can be reached.
  bool fetch(int i) override { return i == at() + 1 && fetchNext(); }
  bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetchNext(); }
  bool fetchLast() override {
    bool alguna = false;
    while (fetchNext()) alguna = true;
    return alguna;
  }
  bool fetchNext() override {
    try {
      if (lectura_->siguiente()) {
        // Before the first row the position is negative, so the first row read becomes 0.
        setAt(at() < 0 ? 0 : at() + 1);
        return true;
      }
    } catch (const ErrorBD& e) {
      // Thrown again by Consulta from the error the query keeps, as any failed read.
      setLastError(QSqlError(QStringLiteral("Unable to fetch data"), e.descripcion(), QSqlError::StatementError, e.codigoNativo()));
    }
    // The end of the rows and a failure both return false; the error set above is what tells them
    // apart.
    return false;
  }
  // Unknown, as the rows are read one by one and not counted beforehand.
  int size() override { return -1; }
  int numRowsAffected() override { return -1; }
  QSqlRecord record() const override { return registro_; }

 private:
  std::unique_ptr<LecturaMysql> lectura_;
  QSqlRecord registro_;
};

}  // namespace

bool conColumnasSimples(const QSqlQuery& q) {
  // Qt's driver gives a result's description as this handle once a statement has one; without it
  // there are no columns to look at and the answer is false.
  const QVariant h = q.result() ? q.result()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL_RES*") != 0 && qstrcmp(h.typeName(), "st_mysql_res*") != 0)) return false;
  MYSQL_RES* meta = *static_cast<MYSQL_RES* const*>(h.constData());
  if (!meta) return false;
  const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
  for (unsigned i = 0; i < mysql_num_fields(meta); ++i)
    if (campos[i].type == MYSQL_TYPE_FLOAT) return true;
  return false;
}

bool leerConSimples(Conexion& conexion, std::shared_ptr<QSqlQuery>& q, const QString& sql, const QVariantList& valores) {
  // On this return `q` is untouched, and the caller goes on with it as before.
  if (!manejadorMysql(conexion) || !conColumnasSimples(*q)) return false;
  // The driver's statement goes before this one runs: closing it later would take this one's rows.
  q.reset();
  auto lectura = LecturaMysql::abrir(conexion, sql, valores);
  q = std::make_shared<QSqlQuery>(conexion.bd());
  q->setForwardOnly(true);
  if (!lectura) {
    // The first query is gone, so a new one is prepared on the same text. False then leaves `q`
    // prepared but neither bound nor executed, which is still the caller's part.
    if (!q->prepare(sql)) conexion.lanzar(*q, sql);
    return false;
  }
  // The QSqlQuery takes ownership of the result, and with it of the reader and its statement.
  q = std::make_shared<QSqlQuery>(new ResultadoNativo(conexion.bd().driver(), std::move(lectura), sql));
  return true;
}

QVariant LecturaMysql::valor(int i) const {
  // Once the rows are in memory the column buffers no longer hold the current one.
  if (d_->enMemoria) return d_->actual.at(size_t(i));
  return d_->valor(size_t(i));
}

#else

// Without the library abrir() gives null, so callers take their other path and the remaining
// members only have to link.
struct LecturaMysql::Estado {};
st_mysql* manejadorMysql(const Conexion&) { return nullptr; }
std::unique_ptr<LecturaMysql> LecturaMysql::abrir(Conexion&, const QString&, bool) { return nullptr; }
std::unique_ptr<LecturaMysql> LecturaMysql::abrir(Conexion&, const QString&, const QVariantList&, bool) { return nullptr; }
QSqlRecord LecturaMysql::registro() const { return {}; }
bool leerConSimples(Conexion&, std::shared_ptr<QSqlQuery>&, const QString&, const QVariantList&) { return false; }
bool conColumnasSimples(const QSqlQuery&) { return false; }
LecturaMysql::LecturaMysql(std::unique_ptr<Estado> d) : d_(std::move(d)) {}
LecturaMysql::~LecturaMysql() = default;
bool LecturaMysql::siguiente() { return false; }
int LecturaMysql::columnas() const { return 0; }
QVariant LecturaMysql::valor(int) const { return {}; }

#endif
