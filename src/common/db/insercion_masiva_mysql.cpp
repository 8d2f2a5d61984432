/*
 * Inserts rows in bulk through a prepared single-row INSERT executed with arrays of values.
 * anadirFila() writes the values as text into the batch being built; enviar() waits for the batch
 * in flight, swaps the two batches, binds the full one and starts it. While the server works, the
 * caller fills the other batch and may call avanzar(); esperar() carries the execution to its end.
 * The last batch sent keeps its rows until the next enviar(), which is what lets reenviarFila()
 * repeat one of them. Built without libmariadb, the class cannot be constructed.
 */
#include "common/db/insercion_masiva_mysql.h"

#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>
#include <poll.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {
// One batch: the texts back to back, and per value its place, length and indicator, column-wise
// with room for `capacidad` rows per column.
struct Lote {
  std::vector<char> bytes;  // grown by doubling; `usados` bytes hold data
  size_t usados = 0;
  std::vector<qsizetype> inicios;
  std::vector<unsigned long> longitudes;
  std::vector<char> indicadores;
  std::vector<char*> punteros;
  int filas = 0;
};

// The type name is checked before the cast, which reads the QVariant's storage as a pointer. Both
// spellings of the type are accepted; with any other handle the result is null.
MYSQL* manejador(const Conexion& c) {
  const QVariant h = c.bd().driver()->handle();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) return nullptr;
  return *static_cast<MYSQL* const*>(h.constData());
}

// Appends to a batch's text area without reallocating per character.
class Escritor {
 public:
  explicit Escritor(Lote& l) : l_(l) {}
  char* reservar(size_t n) {
    // The 4096 spare bytes give an empty area a useful first size: a first request of 10 bytes
    // makes it 4106, and later growth at least doubles it. Growing moves the data, so a pointer
    // from reservar() holds only until the next call.
    if (l_.usados + n > l_.bytes.size()) l_.bytes.resize(std::max(l_.bytes.size() * 2, l_.usados + n + 4096));
    return l_.bytes.data() + l_.usados;
  }
  void avanzar(size_t n) { l_.usados += n; }
  void caracter(char c) {
    *reservar(1) = c;
    ++l_.usados;
  }

 private:
  Lote& l_;
};

void anadirUtf8(Escritor& w, QStringView s) {
  // Three bytes per UTF-16 unit is the worst case: a surrogate pair takes four bytes for its two
  // units. Only the bytes really written are then counted by avanzar().
  char* p = w.reservar(size_t(s.size()) * 3);
  char* const inicio = p;
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t u = s[i].unicode();
    if (u < 0x80) {
      *p++ = char(u);
      continue;
    }
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      u = QChar::surrogateToUcs4(char16_t(u), s[++i].unicode());
    // The lead byte carries the top bits and each later byte six more: U+20AC becomes E2 82 AC,
    // the last byte being written by the line all three branches share.
    if (u < 0x800) {
      *p++ = char(0xC0 | (u >> 6));
    } else if (u < 0x10000) {
      *p++ = char(0xE0 | (u >> 12));
      *p++ = char(0x80 | ((u >> 6) & 0x3F));
    } else {
      *p++ = char(0xF0 | (u >> 18));
      *p++ = char(0x80 | ((u >> 12) & 0x3F));
      *p++ = char(0x80 | ((u >> 6) & 0x3F));
    }
    *p++ = char(0x80 | (u & 0x3F));
  }
  w.avanzar(size_t(p - inicio));
}

template <typename N>
void anadirNumero(Escritor& w, N n) {
  // to_chars ignores the locale and gives a double its shortest text that reads back the same, at
  // most 24 characters, so 32 are enough for every type passed here.
  char* p = w.reservar(32);
  const auto r = std::to_chars(p, p + 32, n);
  w.avanzar(size_t(r.ptr - p));
}

void anadirCifras(Escritor& w, int n, int cifras) {
  char* p = w.reservar(size_t(cifras));
  // Filled from the right, so short numbers get leading zeros: 7 in two digits is "07".
  for (int i = cifras - 1; i >= 0; --i, n /= 10) p[i] = char('0' + n % 10);
  w.avanzar(size_t(cifras));
}

void anadirFecha(Escritor& w, const QDate& d) {
  anadirCifras(w, d.year(), 4);
  w.caracter('-');
  anadirCifras(w, d.month(), 2);
  w.caracter('-');
  anadirCifras(w, d.day(), 2);
}

// The value as the text the server reads back into the column's type.
void anadirTexto(Escritor& w, const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QString: anadirUtf8(w, *static_cast<const QString*>(v.constData())); break;
    case QMetaType::Int: anadirNumero(w, *static_cast<const int*>(v.constData())); break;
    case QMetaType::LongLong: anadirNumero(w, *static_cast<const qlonglong*>(v.constData())); break;
    case QMetaType::Double: anadirNumero(w, *static_cast<const double*>(v.constData())); break;
    case QMetaType::Bool: w.caracter(v.toBool() ? '1' : '0'); break;
    case QMetaType::QDate: anadirFecha(w, v.toDate()); break;
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      const QTime t = dt.time();
      anadirFecha(w, dt.date());
      w.caracter(' ');
      anadirCifras(w, t.hour(), 2);
      w.caracter(':');
      anadirCifras(w, t.minute(), 2);
      w.caracter(':');
      anadirCifras(w, t.second(), 2);
      break;
    }
    default: anadirUtf8(w, v.toString()); break;
  }
}
}  // namespace

struct InsercionMasivaMySQL::Datos {
  Conexion* conexion = nullptr;
  MYSQL* mysql = nullptr;
  MYSQL_STMT* stmt = nullptr;
  QString sql;
  int columnas = 0;
  int capacidad = 1;
  Lote lotes[2];
  int actual = 0;          // the batch being built; the other one is the last sent
  bool asincrono = false;  // the client library's non-blocking calls are on
  int espera = 0;          // what the batch in flight waits for; 0: nothing in flight
  int resultado = 0;       // outcome of the last execution
  std::vector<MYSQL_BIND> enlaces;

  [[noreturn]] void fallo() const {
    const QString codigo = QString::number(mysql_stmt_errno(stmt));
    const QString texto = QString::fromUtf8(mysql_stmt_error(stmt));
    throw ErrorBD(ErrorBD::categorizar(Motor::MySQL, codigo, texto), texto, codigo, sql);
  }

  // Valid until the next enviar(), which empties this batch to build the following one in it.
  Lote& enviado() { return lotes[1 - actual]; }

  // Binds `filas` rows of the batch starting at row `desde`.
  void enlazar(Lote& l, int desde, int filas) {
    // Pointers are worked out only here, since the text area may have moved while the batch grew.
    // The arrays go column by column with a stride of `capacidad`, not of `filas`: with room for
    // 100 rows, row 5 of column 2 is at 205.
    char* base = l.bytes.data();
    for (int c = 0; c < columnas; ++c) {
      const size_t k = size_t(c) * size_t(capacidad) + size_t(desde);
      MYSQL_BIND& b = enlaces[size_t(c)];
      std::memset(&b, 0, sizeof b);
      b.buffer_type = MYSQL_TYPE_STRING;
      for (int r = 0; r < filas; ++r) l.punteros[k + size_t(r)] = base + l.inicios[k + size_t(r)];
      b.buffer = &l.punteros[k];
      b.length = &l.longitudes[k];
      b.u.indicator = &l.indicadores[k];
    }
    unsigned int tamano = unsigned(filas);
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &tamano)) fallo();
    if (mysql_stmt_bind_param(stmt, enlaces.data())) fallo();
  }

  // One wait on the socket for what the statement asked, then one step more.
  void paso(int tiempo) {
    pollfd p{};
    p.fd = mysql_get_socket(mysql);
    if (espera & MYSQL_WAIT_READ) p.events |= POLLIN;
    if (espera & MYSQL_WAIT_WRITE) p.events |= POLLOUT;
    if (espera & MYSQL_WAIT_EXCEPT) p.events |= POLLPRI;
    const int r = poll(&p, 1, tiempo);
    // With no wait allowed and nothing ready, the batch simply stays in flight.
    if (r == 0 && tiempo == 0) return;
    int listo = 0;
    if (p.revents & POLLIN) listo |= MYSQL_WAIT_READ;
    if (p.revents & POLLOUT) listo |= MYSQL_WAIT_WRITE;
    if (p.revents & POLLPRI) listo |= MYSQL_WAIT_EXCEPT;
    // An error or hang-up counts as everything awaited being ready, so the client library goes on,
    // meets the failure itself and reports it in `resultado`.
    if (p.revents & (POLLERR | POLLHUP)) listo |= espera;
    if (r == 0) listo |= MYSQL_WAIT_TIMEOUT;
    espera = mysql_stmt_execute_cont(&resultado, stmt, listo);
  }
};

bool InsercionMasivaMySQL::disponible(const Conexion& c) { return c.motor() == Motor::MySQL && manejador(c); }

InsercionMasivaMySQL::InsercionMasivaMySQL(Conexion& c, const QString& tabla, const QStringList& columnas,
                                           int filasPorLote)
    : d_(std::make_unique<Datos>()) {
  c.comprobarAbierta();
  d_->mysql = manejador(c);
  if (!d_->mysql) throw ErrorBD(CategoriaError::Conexion, QStringLiteral("La conexión no es de MariaDB/MySQL"));
  d_->conexion = &c;
  d_->columnas = int(columnas.size());
  d_->capacidad = std::max(1, filasPorLote);
  // One row of markers whatever the batch size: the number of rows is given at each execution
  // through STMT_ATTR_ARRAY_SIZE.
  d_->sql = sqlInsercionMultiple(c.dialecto(), tabla, columnas, 1);
  d_->stmt = mysql_stmt_init(d_->mysql);
  if (!d_->stmt) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Sin memoria para la sentencia"), {}, d_->sql);
  const QByteArray sql = d_->sql.toUtf8();
  if (mysql_stmt_prepare(d_->stmt, sql.constData(), sql.size())) d_->fallo();
  d_->enlaces.resize(size_t(d_->columnas));
  // Every array gets its full size once: 10 columns and 200 rows make 2000 places per batch. The
  // binds point into these arrays, so they must not be resized while a batch is in flight.
  const size_t total = size_t(d_->columnas) * size_t(d_->capacidad);
  for (Lote& l : d_->lotes) {
    l.inicios.assign(total, 0);
    l.longitudes.assign(total, 0);
    l.indicadores.assign(total, char(STMT_INDICATOR_NONE));
    l.punteros.assign(total, nullptr);
  }
  // Without the non-blocking calls the batches still go in bulk, one after the other.
  d_->asincrono = mysql_optionsv(d_->mysql, MYSQL_OPT_NONBLOCK, 0) == 0;
}

InsercionMasivaMySQL::~InsercionMasivaMySQL() {
  // A destructor must not throw. When esperar() does, nothing is in flight any more, so the
  // statement can be closed after it.
  try {
    esperar();
  } catch (...) {
  }
  if (d_->stmt) mysql_stmt_close(d_->stmt);
}

int InsercionMasivaMySQL::filas() const { return d_->lotes[d_->actual].filas; }
bool InsercionMasivaMySQL::enVuelo() const { return d_->espera != 0; }
int InsercionMasivaMySQL::filasEnviadas() const { return d_->lotes[1 - d_->actual].filas; }

void InsercionMasivaMySQL::anadirFila(const QVariant* const* valores) {
  Datos& d = *d_;
  Lote& l = d.lotes[d.actual];
  // Checked before anything changes: one row more would write into the next column's places.
  if (l.filas >= d.capacidad) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Lote lleno"), {}, d.sql);
  const int r = l.filas++;
  Escritor w(l);
  for (int c = 0; c < d.columnas; ++c) {
    const QVariant* v = valores[c];
    const size_t k = size_t(c) * size_t(d.capacidad) + size_t(r);
    // Invalid is tested first because an invalid QVariant is also null, and would otherwise be
    // sent as NULL instead of the column's default. In both cases the old start and length stay,
    // and the indicator tells the server not to use them.
    if (!v || !v->isValid()) {
      l.indicadores[k] = char(STMT_INDICATOR_DEFAULT);
    } else if (v->isNull()) {
      l.indicadores[k] = char(STMT_INDICATOR_NULL);
    } else {
      l.indicadores[k] = char(STMT_INDICATOR_NONE);
      // Kept as an offset, as the area may move. With 120 bytes used, a date starts at 120, leaves
      // 130 used and so gets length 10.
      l.inicios[k] = qsizetype(l.usados);
      anadirTexto(w, *v);
      l.longitudes[k] = (unsigned long)(l.usados - size_t(l.inicios[k]));
    }
  }
}

void InsercionMasivaMySQL::enviar() {
  Datos& d = *d_;
  // The connection carries one command at a time. If this throws, the batches have not been
  // swapped yet: the refused one can still be resent row by row, and the one being built keeps its
  // rows.
  esperar();
  d.conexion->comprobarAbierta(d.sql);
  Lote& l = d.lotes[d.actual];
  d.actual = 1 - d.actual;
  Lote& siguiente = d.lotes[d.actual];
  siguiente.filas = 0;
  siguiente.usados = 0;
  // The swap has already happened, so after an empty send filasEnviadas() gives 0.
  if (l.filas == 0) return;
  d.enlazar(l, 0, l.filas);
  if (d.asincrono) {
    // A return of 0 means the execution ended within this call and `resultado` is final; otherwise
    // `espera` says what paso() must wait for.
    d.espera = mysql_stmt_execute_start(&d.resultado, d.stmt);
    if (d.espera == 0 && d.resultado) d.fallo();
  } else if (mysql_stmt_execute(d.stmt)) {
    d.fallo();
  }
}

void InsercionMasivaMySQL::avanzar() {
  if (d_->espera) d_->paso(0);
}

void InsercionMasivaMySQL::esperar() {
  Datos& d = *d_;
  if (!d.espera) return;
  while (d.espera) d.paso(-1);
  if (d.resultado) d.fallo();
}

void InsercionMasivaMySQL::reenviarFila(int fila) {
  Datos& d = *d_;
  esperar();
  // Binds one row only, which sets the array size to 1; the next enviar() binds everything anew,
  // so nothing has to be restored. `fila` must be below filasEnviadas(), as it is not checked
  // here.
  d.enlazar(d.enviado(), fila, 1);
  if (mysql_stmt_execute(d.stmt)) d.fallo();
}

#else

// The constructor throws, so the empty members below only satisfy the linker.
struct InsercionMasivaMySQL::Datos {};
bool InsercionMasivaMySQL::disponible(const Conexion&) { return false; }
InsercionMasivaMySQL::InsercionMasivaMySQL(Conexion&, const QString&, const QStringList&, int) {
  throw ErrorBD(CategoriaError::Otra, QStringLiteral("Programa compilado sin libmariadb"));
}
InsercionMasivaMySQL::~InsercionMasivaMySQL() = default;
void InsercionMasivaMySQL::anadirFila(const QVariant* const*) {}
int InsercionMasivaMySQL::filas() const { return 0; }
void InsercionMasivaMySQL::enviar() {}
bool InsercionMasivaMySQL::enVuelo() const { return false; }
void InsercionMasivaMySQL::avanzar() {}
void InsercionMasivaMySQL::esperar() {}
int InsercionMasivaMySQL::filasEnviadas() const { return 0; }
void InsercionMasivaMySQL::reenviarFila(int) {}

#endif
