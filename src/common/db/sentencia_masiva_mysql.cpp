#include "common/db/sentencia_masiva_mysql.h"

#include "common/db/conexion.h"
#include "common/db/hilo_conexion.h"

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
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
  std::vector<std::uint64_t> numeros;  // values that go as numbers: a long long or a double each
  std::vector<char> formas;            // per parameter in this batch: 0 not yet known, 1 numbers, 2 text
  int filas = 0;
};

enum : char { Indefinida = 0, Numeros = 1, Textos = 2 };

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
  char* p = w.reservar(32);
  const auto r = std::to_chars(p, p + 32, n);
  w.avanzar(size_t(r.ptr - p));
}

void anadirCifras(Escritor& w, int n, int cifras) {
  char* p = w.reservar(size_t(cifras));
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

// The value as a number for a numeric parameter; false when it must go as text.
bool comoNumero(const QVariant& v, SentenciaMasivaMySQL::Tipo tipo, std::uint64_t& bits) {
  using Tipo = SentenciaMasivaMySQL::Tipo;
  long long entero = 0;
  double real = 0;
  switch (v.typeId()) {
    case QMetaType::Int: entero = *static_cast<const int*>(v.constData()); break;
    case QMetaType::UInt: entero = *static_cast<const uint*>(v.constData()); break;
    case QMetaType::LongLong: entero = *static_cast<const qlonglong*>(v.constData()); break;
    case QMetaType::Bool: entero = v.toBool() ? 1 : 0; break;
    case QMetaType::Double:
    case QMetaType::Float:
      if (tipo != Tipo::Real) return false;  // an integer column converts a fraction its own way
      real = v.toDouble();
      if (!std::isfinite(real)) return false;
      std::memcpy(&bits, &real, sizeof bits);
      return true;
    default: return false;
  }
  if (tipo == Tipo::Real) {
    real = double(entero);
    std::memcpy(&bits, &real, sizeof bits);
  } else {
    std::memcpy(&bits, &entero, sizeof bits);
  }
  return true;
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

struct SentenciaMasivaMySQL::Estado {
  MYSQL* mysql = nullptr;
  MYSQL_STMT* stmt = nullptr;
  QString sql;
  int columnas = 0;
  int capacidad = 1;
  SiFalla siFalla = SiFalla::Lanzar;
  std::vector<Tipo> tipos;            // per parameter
  std::unique_ptr<Lote> actual;       // the batch being built (caller's thread only)
  std::vector<MYSQL_BIND> enlaces;    // the connection's thread only

  std::mutex m;                       // guards what follows
  std::condition_variable devuelto;
  std::vector<std::unique_ptr<Lote>> libres;
  Balance balance;

  ~Estado() {
    if (stmt) mysql_stmt_close(stmt);
  }

  ErrorBD error() const {
    const QString codigo = QString::number(mysql_stmt_errno(stmt));
    const QString texto = QString::fromUtf8(mysql_stmt_error(stmt));
    return ErrorBD(ErrorBD::categorizar(Motor::MySQL, codigo, texto), texto, codigo, sql);
  }

  void orden(const char* texto) const {
    if (mysql_real_query(mysql, texto, (unsigned long)std::strlen(texto)) == 0) return;
    const QString codigo = QString::number(mysql_errno(mysql));
    const QString t = QString::fromUtf8(mysql_error(mysql));
    throw ErrorBD(ErrorBD::categorizar(Motor::MySQL, codigo, t), t, codigo, QString::fromLatin1(texto));
  }

  // The column's first `filas` rows of the batch, numbers so far, go as text like the rest of it.
  void numerosATexto(Lote& l, int c, int filas) const {
    Escritor w(l);
    for (int r = 0; r < filas; ++r) {
      const size_t k = size_t(c) * size_t(capacidad) + size_t(r);
      if (l.indicadores[k] != char(STMT_INDICATOR_NONE)) continue;
      l.inicios[k] = qsizetype(l.usados);
      if (tipos[size_t(c)] == Tipo::Real) {
        double d;
        std::memcpy(&d, &l.numeros[k], sizeof d);
        anadirNumero(w, d);
      } else {
        long long n;
        std::memcpy(&n, &l.numeros[k], sizeof n);
        anadirNumero(w, n);
      }
      l.longitudes[k] = (unsigned long)(l.usados - size_t(l.inicios[k]));
    }
  }

  // Binds `filas` rows of the batch starting at row `desde`.
  void enlazar(Lote& l, int desde, int filas) {
    char* base = l.bytes.data();
    for (int c = 0; c < columnas; ++c) {
      const size_t k = size_t(c) * size_t(capacidad) + size_t(desde);
      MYSQL_BIND& b = enlaces[size_t(c)];
      std::memset(&b, 0, sizeof b);
      b.u.indicator = &l.indicadores[k];
      if (l.formas[size_t(c)] == Numeros) {
        b.buffer_type = tipos[size_t(c)] == Tipo::Real ? MYSQL_TYPE_DOUBLE : MYSQL_TYPE_LONGLONG;
        b.buffer = &l.numeros[k];
        continue;
      }
      b.buffer_type = MYSQL_TYPE_STRING;
      for (int r = 0; r < filas; ++r) l.punteros[k + size_t(r)] = base + l.inicios[k + size_t(r)];
      b.buffer = &l.punteros[k];
      b.length = &l.longitudes[k];
    }
    unsigned int tamano = unsigned(filas);
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &tamano)) throw error();
    if (mysql_stmt_bind_param(stmt, enlaces.data())) throw error();
  }

  // On the connection's thread.
  void ejecutar(Lote& l, bool enTransaccion) {
    const bool savepoints = enTransaccion && siFalla == SiFalla::FilaAFila;
    if (savepoints) orden("SAVEPOINT lote_web");
    enlazar(l, 0, l.filas);
    Balance b;
    if (mysql_stmt_execute(stmt) == 0) {
      if (savepoints) orden("RELEASE SAVEPOINT lote_web");
      b.escritas = l.filas;
    } else {
      if (siFalla == SiFalla::Lanzar) throw error();
      // A refused batch leaves nothing behind; its rows go again one by one.
      if (savepoints) {
        orden("ROLLBACK TO SAVEPOINT lote_web");
        orden("RELEASE SAVEPOINT lote_web");
      }
      for (int f = 0; f < l.filas; ++f) {
        if (savepoints) orden("SAVEPOINT fila_web");
        enlazar(l, f, 1);
        if (mysql_stmt_execute(stmt) == 0) {
          if (savepoints) orden("RELEASE SAVEPOINT fila_web");
          ++b.escritas;
        } else {
          b.errores.push_back(error());
          ++b.fallidas;
          if (savepoints) {
            orden("ROLLBACK TO SAVEPOINT fila_web");
            orden("RELEASE SAVEPOINT fila_web");
          }
        }
      }
    }
    std::lock_guard g(m);
    balance.escritas += b.escritas;
    balance.fallidas += b.fallidas;
    for (ErrorBD& e : b.errores) balance.errores.push_back(std::move(e));
  }
};

namespace {
constexpr int lotesPorSentencia = 3;  // one being built, two on their way
}  // namespace

bool SentenciaMasivaMySQL::disponible(const Conexion& c) { return c.motor() == Motor::MySQL && manejador(c); }

SentenciaMasivaMySQL::SentenciaMasivaMySQL(Conexion& c, const QString& sql, int parametros, int filasPorLote,
                                           SiFalla siFalla, std::vector<Tipo> tipos)
    : conexion_(c), e_(std::make_shared<Estado>()) {
  c.comprobarAbierta(sql);
  c.completarPendiente();
  Estado& e = *e_;
  e.mysql = manejador(c);
  if (!e.mysql) throw ErrorBD(CategoriaError::Conexion, QStringLiteral("La conexión no es de MariaDB/MySQL"));
  e.sql = sql;
  e.columnas = parametros;
  e.capacidad = std::max(1, filasPorLote);
  e.siFalla = siFalla;
  e.tipos = std::move(tipos);
  e.tipos.resize(size_t(parametros), Tipo::Texto);
  const bool numeros = std::any_of(e.tipos.begin(), e.tipos.end(), [](Tipo t) { return t != Tipo::Texto; });
  e.stmt = mysql_stmt_init(e.mysql);
  if (!e.stmt) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Sin memoria para la sentencia"), {}, sql);
  const QByteArray texto = sql.toUtf8();
  if (mysql_stmt_prepare(e.stmt, texto.constData(), texto.size())) throw e.error();
  e.enlaces.resize(size_t(e.columnas));
  const size_t total = size_t(e.columnas) * size_t(e.capacidad);
  for (int i = 0; i < lotesPorSentencia; ++i) {
    auto l = std::make_unique<Lote>();
    l->inicios.assign(total, 0);
    l->longitudes.assign(total, 0);
    l->indicadores.assign(total, char(STMT_INDICATOR_NONE));
    l->punteros.assign(total, nullptr);
    if (numeros) l->numeros.assign(total, 0);
    l->formas.assign(size_t(e.columnas), Indefinida);
    if (i == 0) e.actual = std::move(l);
    else e.libres.push_back(std::move(l));
  }
}

SentenciaMasivaMySQL::~SentenciaMasivaMySQL() {
  // The statement closes when none of its batches is on its way and the connection is idle.
  try {
    conexion_.completarPendiente();
  } catch (...) {
  }
}

int SentenciaMasivaMySQL::filas() const { return e_->actual->filas; }

void SentenciaMasivaMySQL::anadirFila(const QVariant* const* valores) {
  Estado& d = *e_;
  Lote& l = *d.actual;
  if (l.filas >= d.capacidad) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Lote lleno"), {}, d.sql);
  const int r = l.filas++;
  Escritor w(l);
  for (int c = 0; c < d.columnas; ++c) {
    const QVariant* v = valores[c];
    const size_t k = size_t(c) * size_t(d.capacidad) + size_t(r);
    if (!v || !v->isValid()) {
      l.indicadores[k] = char(STMT_INDICATOR_DEFAULT);
    } else if (v->isNull()) {
      l.indicadores[k] = char(STMT_INDICATOR_NULL);
    } else {
      l.indicadores[k] = char(STMT_INDICATOR_NONE);
      char& forma = l.formas[size_t(c)];
      const Tipo tipo = d.tipos[size_t(c)];
      if (forma != Textos && tipo != Tipo::Texto && comoNumero(*v, tipo, l.numeros[k])) {
        forma = Numeros;
        continue;
      }
      if (forma == Numeros) d.numerosATexto(l, c, r);
      forma = Textos;
      l.inicios[k] = qsizetype(l.usados);
      anadirTexto(w, *v);
      l.longitudes[k] = (unsigned long)(l.usados - size_t(l.inicios[k]));
    }
  }
}

void SentenciaMasivaMySQL::enviar(bool enTransaccion) {
  Estado& e = *e_;
  if (e.actual->filas == 0) return;
  conexion_.comprobarAbierta(e.sql);
  // Run or skipped after a failure, the batch goes back to the free ones.
  std::shared_ptr<Lote> lote(e.actual.release(), [e = e_](Lote* l) {
    {
      std::lock_guard g(e->m);
      e->libres.emplace_back(l);
    }
    e->devuelto.notify_one();
  });
  auto siguiente = [&] {
    std::unique_lock l(e.m);
    e.devuelto.wait(l, [&] { return !e.libres.empty(); });
    e.actual = std::move(e.libres.back());
    e.libres.pop_back();
    e.actual->filas = 0;
    e.actual->usados = 0;
    std::fill(e.actual->formas.begin(), e.actual->formas.end(), Indefinida);
  };
  try {
    conexion_.hilo().encolar([e = e_, lote = std::move(lote), enTransaccion] { e->ejecutar(*lote, enTransaccion); });
  } catch (...) {
    siguiente();
    throw;
  }
  siguiente();
}

SentenciaMasivaMySQL::Balance SentenciaMasivaMySQL::recoger() {
  std::lock_guard g(e_->m);
  return std::exchange(e_->balance, Balance{});
}

#else

struct SentenciaMasivaMySQL::Estado {};
bool SentenciaMasivaMySQL::disponible(const Conexion&) { return false; }
SentenciaMasivaMySQL::SentenciaMasivaMySQL(Conexion& c, const QString&, int, int, SiFalla, std::vector<Tipo>)
    : conexion_(c) {
  throw ErrorBD(CategoriaError::Otra, QStringLiteral("Programa compilado sin libmariadb"));
}
SentenciaMasivaMySQL::~SentenciaMasivaMySQL() = default;
void SentenciaMasivaMySQL::anadirFila(const QVariant* const*) {}
int SentenciaMasivaMySQL::filas() const { return 0; }
void SentenciaMasivaMySQL::enviar(bool) {}
SentenciaMasivaMySQL::Balance SentenciaMasivaMySQL::recoger() { return {}; }

#endif
