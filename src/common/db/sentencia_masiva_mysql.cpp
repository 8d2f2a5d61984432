#include "common/db/sentencia_masiva_mysql.h"

#include "common/db/conexion.h"
#include "common/db/hilo_conexion.h"
#include "common/db/juego_caracteres.h"
#include "common/db/lectura_mysql.h"

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <utility>
#include <QSqlDriver>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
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
  std::vector<qint64> claves;          // replace by key: each group's key, one after another
  std::vector<int> inicios_grupo;      // the first row of each group
  // Whether the batch's texts may travel in latin1 (see Estado::EnLatin1): every text is ASCII, or
  // goes to a latin1 column that holds each of its characters. `textos` counts them, `noAscii`
  // holds the places of those that are not ASCII.
  bool latin1 = true;
  int textos = 0;
  std::vector<size_t> noAscii;
};

// A UTF-8 text whose every character latin1 holds (checked as the batch was filled), rewritten
// in place in latin1; its new length. No byte is written ahead of the one read.
size_t utf8ALatin1(char* p, size_t largo) {
  size_t n = 0;
  for (size_t i = 0; i < largo;) {
    const auto b = static_cast<unsigned char>(p[i]);
    const int bytes = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t u = bytes == 1 ? b : b & (0x7F >> bytes);
    for (int j = 1; j < bytes && i + size_t(j) < largo; ++j) u = (u << 6) | (static_cast<unsigned char>(p[i + size_t(j)]) & 0x3F);
    p[n++] = char(byteLatin1(u));
    i += size_t(bytes);
  }
  return n;
}

bool esAscii(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

// A session character set as the server names it: letters, digits and "_" only, so it can be
// written into a SET statement.
bool esNombreJuego(const QByteArray& n) {
  if (n.isEmpty()) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

enum : char { Indefinida = 0, Numeros = 1, Textos = 2 };

// Appends to a batch's text area without reallocating per character.
class Escritor {
 public:
  Escritor(Lote& l, QStringEncoder& utf8) : l_(l), utf8_(utf8) {}
  QStringEncoder& utf8() { return utf8_; }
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
  QStringEncoder& utf8_;
};

// Qt's encoder writes straight into the batch's text area.
void anadirUtf8(Escritor& w, QStringView s) {
  QStringEncoder& utf8 = w.utf8();
  char* p = w.reservar(size_t(utf8.requiredSpace(s.size())));
  w.avanzar(size_t(utf8.appendToBuffer(p, s) - p));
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
  const Conexion* conexion = nullptr;
  MYSQL* mysql = nullptr;
  quint64 sesion = 0;  // the connection's session the statements were prepared on
  MYSQL_STMT* stmt = nullptr;
  QString sql;
  int columnas = 0;
  int capacidad = 1;
  SiFalla siFalla = SiFalla::Lanzar;
  std::vector<Tipo> tipos;            // per parameter
  QStringList nombres;                // per parameter, when named
  std::vector<int> secretas;          // parameters whose values a message must not show
  std::vector<int> columnasFila;      // the parameters that name a row in the balance
  std::function<QString(const QStringList&)> nombreDeFila;  // and the name they make
  std::vector<JuegoCaracteres> juegos;  // per parameter, when known
  // The session's own set and collation for texts ("SET character_set_client = …, collation_connection
  // = …"), to go back to after a batch sent in latin1; empty when they could not be read.
  QByteArray sqlJuegoSesion;
  std::unique_ptr<Lote> actual;       // the batch being built (caller's thread only)
  QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};  // caller's thread only
  std::vector<MYSQL_BIND> enlaces;    // the connection's thread only

  // Replace by key.
  int columnasClave = 0;
  int clavesPorSentencia = 0;
  MYSQL_STMT* borrarVarias = nullptr;
  MYSQL_STMT* borrarUna = nullptr;
  QString sqlBorrar;
  std::vector<qint64> valoresBorrado;
  std::vector<MYSQL_BIND> enlacesBorrado;

  std::mutex m;                       // guards what follows
  std::condition_variable devuelto;
  std::vector<std::unique_ptr<Lote>> libres;
  Balance balance;

  ~Estado() {
    if (stmt) mysql_stmt_close(stmt);
    if (borrarVarias) mysql_stmt_close(borrarVarias);
    if (borrarUna) mysql_stmt_close(borrarUna);
  }

  // Started before each call to the server: a lost session after the connection's answer time is
  // its time-out (Conexion::comoTiempoAgotado).
  mutable QElapsedTimer reloj;
  int ejecutar(MYSQL_STMT* s) const {
    reloj.start();
    return mysql_stmt_execute(s);
  }

  // `enviada`: false for a failed prepare (nothing of it ran).
  ErrorBD errorDe(MYSQL_STMT* s, const QString& texto_sql, bool enviada = true) const {
    const QString codigo = QString::number(mysql_stmt_errno(s));
    const QString texto = QString::fromUtf8(mysql_stmt_error(s));
    ErrorBD e = ErrorBD::delServidor(ErrorBD::categorizar(Motor::MySQL, codigo, texto), texto, codigo, texto_sql);
    conexion->ponerOrigen(e);
    return conexion->comoTiempoAgotado(e, reloj.isValid() ? reloj.elapsed() : -1, enviada);
  }
  // Prepares `s`: a server that does not answer in time is a time-out, not a session to open again.
  bool preparar(MYSQL_STMT* s, const QByteArray& texto) const {
    conexion->anotarSentencia(QString::fromUtf8(texto));
    reloj.start();
    return mysql_stmt_prepare(s, texto.constData(), (unsigned long)texto.size()) == 0;
  }
  ErrorBD error() const { return errorDe(stmt, sql); }

  void orden(const char* texto) const {
    reloj.start();
    if (mysql_real_query(mysql, texto, (unsigned long)std::strlen(texto)) == 0) return;
    const QString codigo = QString::number(mysql_errno(mysql));
    const QString t = QString::fromUtf8(mysql_error(mysql));
    ErrorBD e = ErrorBD::delServidor(ErrorBD::categorizar(Motor::MySQL, codigo, t), t, codigo, QString::fromLatin1(texto));
    conexion->ponerOrigen(e);
    throw conexion->comoTiempoAgotado(e, reloj.elapsed());
  }

  // The column's first `filas` rows of the batch, numbers so far, go as text like the rest of it.
  void numerosATexto(Lote& l, int c, int filas) {
    Escritor w(l, utf8);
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

  int grupos(const Lote& l) const { return int(l.inicios_grupo.size()); }
  // Rows [desde, hasta) of group g.
  std::pair<int, int> filasGrupo(const Lote& l, int g) const {
    return {l.inicios_grupo[size_t(g)], g + 1 < grupos(l) ? l.inicios_grupo[size_t(g) + 1] : l.filas};
  }

  // Deletes the keys of groups [desde, hasta), `porSentencia` keys to a statement.
  void borrar(MYSQL_STMT* s, int porSentencia, const Lote& l, int desde, int hasta) {
    for (int g = desde; g < hasta; g += porSentencia) {
      size_t v = 0;
      for (int j = g; j < g + porSentencia; ++j) {
        const int clave = std::min(j, hasta - 1);
        for (int c = 0; c < columnasClave; ++c)
          valoresBorrado[v++] = l.claves[size_t(clave) * size_t(columnasClave) + size_t(c)];
      }
      for (size_t i = 0; i < v; ++i) {
        MYSQL_BIND& b = enlacesBorrado[i];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &valoresBorrado[i];
      }
      if (mysql_stmt_bind_param(s, enlacesBorrado.data()) || ejecutar(s)) throw errorDe(s, sqlBorrar);
    }
  }

  // What a message about row r may not show: its values of password columns.
  QStringList secretosDe(const Lote& l, int r) const {
    QStringList v;
    for (int c : secretas) {
      const size_t k = size_t(c) * size_t(capacidad) + size_t(r);
      if (l.indicadores[k] == char(STMT_INDICATOR_NONE) && l.formas[size_t(c)] != Numeros)
        v << QString::fromUtf8(l.bytes.data() + l.inicios[k], qsizetype(l.longitudes[k]));
    }
    return v;
  }

  // The name of row r (nombrarFilas); empty without one.
  QString nombreFila(const Lote& l, int r) const {
    if (!nombreDeFila) return {};
    QStringList valores;
    for (int c : columnasFila) valores << valorTexto(l, c, r);
    return nombreDeFila(valores);
  }
  // The value of parameter c of row r as text; empty for a Null or a default.
  QString valorTexto(const Lote& l, int c, int r) const {
    if (c < 0 || c >= columnas) return {};
    const size_t k = size_t(c) * size_t(capacidad) + size_t(r);
    if (l.indicadores[k] != char(STMT_INDICATOR_NONE)) return {};
    if (l.formas[size_t(c)] != Numeros)
      return QString::fromUtf8(l.bytes.data() + l.inicios[k], qsizetype(l.longitudes[k]));
    if (tipos[size_t(c)] == Tipo::Real) {
      double d;
      std::memcpy(&d, &l.numeros[k], sizeof d);
      return QString::number(d, 'g', 17);
    }
    long long n;
    std::memcpy(&n, &l.numeros[k], sizeof n);
    return QString::number(n);
  }

  // Row r alone; a refused value whose column the server names goes as the column's default and
  // the row again. False when the row cannot be written; a failure that is not the row's is thrown.
  bool escribirFila(Lote& l, int r, Balance& b) {
    QList<int> convertidas;
    for (;;) {
      enlazar(l, r, 1);
      if (ejecutar(stmt) == 0) return true;
      const ErrorBD e = error();
      if (!esErrorDeFila(e.categoria())) throw e;
      const QStringList secretos = secretosDe(l, r);
      int c = -1;
      if (e.categoria() == CategoriaError::ValorRechazado && !e.columna().isEmpty())
        for (int i = 0; i < nombres.size() && c < 0; ++i)
          if (nombres.at(i).compare(e.columna(), Qt::CaseInsensitive) == 0) c = i;
      const size_t k = size_t(c) * size_t(capacidad) + size_t(r);
      // A text with characters its column's set lacks goes as the server itself would store it
      // ("?" for each), once; refused again, the column is left out as any refused value.
      if (c >= 0 && esCaracterNoAdmitido(e) && size_t(c) < juegos.size() && juegos[size_t(c)] != JuegoCaracteres::Otro &&
          l.formas[size_t(c)] != Numeros && l.indicadores[k] == char(STMT_INDICATOR_NONE) && !convertidas.contains(c)) {
        char* p = l.bytes.data() + l.inicios[k];
        bool cambiado = false;
        const QByteArray nuevo =
            comoGuardaElServidor(QString::fromUtf8(p, qsizetype(l.longitudes[k])), juegos[size_t(c)], &cambiado).toUtf8();
        convertidas << c;
        // Each character replaced took two bytes or more, so the text fits where it was.
        if (cambiado && size_t(nuevo.size()) <= size_t(l.longitudes[k])) {
          std::memcpy(p, nuevo.constData(), size_t(nuevo.size()));
          l.longitudes[k] = (unsigned long)nuevo.size();
          b.convertidas << nombres.at(c);
          b.filasConvertidas << nombreFila(l, r);
          continue;
        }
      }
      if (c >= 0 && l.indicadores[k] != char(STMT_INDICATOR_DEFAULT)) {
        b.columnas.push_back(ErrorBD::delServidor(e.categoria(), ocultarValores(textoSinValores(e.descripcion()), secretos),
                                                  e.codigoNativo(), sql));
        b.filasColumnas << nombreFila(l, r);
        l.indicadores[k] = char(STMT_INDICATOR_DEFAULT);
        continue;
      }
      b.errores.push_back(ErrorBD::delServidor(e.categoria(), ocultarValores(e.descripcion(), secretos), e.codigoNativo(), sql));
      b.filasErrores << nombreFila(l, r);
      return false;
    }
  }

  // A batch of many texts goes with the session's texts in latin1 when every one of them allows it
  // (Lote::latin1): the server then stores latin1 columns without converting each value from the
  // session's set, which cost it about a tenth of its work on wide tables, and reads anything else
  // exactly as before (ASCII is the same in both). The batch's texts are rewritten in latin1 for the
  // statement and given back as they were, and the session's sets restored, before anything else:
  // a batch replayed row by row goes as it always did.
  static constexpr int textosParaLatin1 = 1000;
  class EnLatin1 {
   public:
    EnLatin1(const Estado& e, Lote& l) : e_(e), l_(l) {
      if (!l.latin1 || l.textos < textosParaLatin1 || e.sqlJuegoSesion.isEmpty()) return;
      aLatin1();
      activo_ = true;
      try {
        e.orden("SET character_set_client = latin1, character_set_connection = latin1");
      } catch (...) {
        devolver();
        throw;
      }
    }
    // The texts and the session's sets as they were; throws when the session cannot be given its
    // sets back, as nothing more may be sent on it.
    void terminar() {
      if (!activo_) return;
      activo_ = false;
      devolver();
      e_.orden(e_.sqlJuegoSesion.constData());
    }
    ~EnLatin1() {
      try {
        terminar();
      } catch (...) {
        // A failure is on its way already; the connection's next use finds it lost.
      }
    }
    EnLatin1(const EnLatin1&) = delete;
    EnLatin1& operator=(const EnLatin1&) = delete;

   private:
    // Every text that is not ASCII, in place: a latin1 byte takes no more room than the character
    // took in UTF-8. Only those texts are kept to be given back; the rest read the same in both.
    void aLatin1() {
      for (const size_t k : l_.noAscii) {
        char* p = l_.bytes.data() + l_.inicios[k];
        const size_t largo = l_.longitudes[k];
        antes_.insert(antes_.end(), p, p + largo);
        largos_.push_back((unsigned long)largo);
        l_.longitudes[k] = (unsigned long)utf8ALatin1(p, largo);
      }
      convertidos_ = true;
    }
    void devolver() {
      if (!convertidos_) return;
      convertidos_ = false;
      const char* q = antes_.data();
      for (size_t i = 0; i < l_.noAscii.size(); ++i) {
        const size_t k = l_.noAscii[i];
        std::memcpy(l_.bytes.data() + l_.inicios[k], q, largos_[i]);
        l_.longitudes[k] = largos_[i];
        q += largos_[i];
      }
      antes_.clear();
      largos_.clear();
    }
    const Estado& e_;
    Lote& l_;
    bool activo_ = false;
    bool convertidos_ = false;
    std::vector<char> antes_;            // the converted texts as they were, one after another
    std::vector<unsigned long> largos_;  // and their lengths
  };

  // On the connection's thread.
  void ejecutar(Lote& l, bool enTransaccion) {
    const bool savepoints = enTransaccion && siFalla == SiFalla::FilaAFila;
    Balance b;
    if (savepoints) orden("SAVEPOINT lote_web");
    if (borrarVarias) borrar(borrarVarias, clavesPorSentencia, l, 0, grupos(l));
    bool hecho = l.filas == 0;
    std::optional<ErrorBD> fallo;
    if (!hecho) {
      EnLatin1 latin1(*this, l);
      enlazar(l, 0, l.filas);
      hecho = ejecutar(stmt) == 0;
      if (!hecho) fallo = error();  // before anything else runs on the connection
      try {
        latin1.terminar();
      } catch (const ErrorBD&) {
        if (fallo) throw *fallo;  // the batch's own failure says more (a time-out, say)
        throw;
      }
    }
    if (hecho) {
      if (savepoints) orden("RELEASE SAVEPOINT lote_web");
      b.escritas = l.filas;
    } else {
      const ErrorBD e = *fallo;
      // Only a row's own values make a batch go again row by row; any other failure ends the step.
      if (siFalla == SiFalla::Lanzar || !esErrorDeFila(e.categoria())) throw e;
      if (savepoints) {
        orden("ROLLBACK TO SAVEPOINT lote_web");
        orden("RELEASE SAVEPOINT lote_web");
      }
      // Units: each key group with its delete; a row outside any group alone.
      std::vector<std::array<int, 3>> unidades;  // first row, end, group (-1: none)
      const int primera = grupos(l) > 0 ? l.inicios_grupo.front() : l.filas;
      for (int r = 0; r < primera; ++r) unidades.push_back({r, r + 1, -1});
      for (int g = 0; g < grupos(l); ++g) {
        const auto [desde, hasta] = filasGrupo(l, g);
        unidades.push_back({desde, hasta, g});
      }
      for (const auto& [desde, hasta, g] : unidades) {
        if (savepoints) orden("SAVEPOINT fila_web");
        if (g >= 0 && borrarUna) borrar(borrarUna, 1, l, g, g + 1);
        bool escrita = true;
        for (int r = desde; r < hasta && escrita; ++r) escrita = escribirFila(l, r, b);
        if (escrita) {
          if (savepoints) orden("RELEASE SAVEPOINT fila_web");
          b.escritas += hasta - desde;
        } else {
          // The unit's delete goes too: what it was to replace stays published.
          if (savepoints) {
            orden("ROLLBACK TO SAVEPOINT fila_web");
            orden("RELEASE SAVEPOINT fila_web");
          }
          b.fallidas += hasta - desde;
          if (g >= 0) {
            const auto clave = l.claves.begin() + ptrdiff_t(g) * columnasClave;
            b.clavesFallidas.insert(b.clavesFallidas.end(), clave, clave + columnasClave);
          }
        }
      }
    }
    std::lock_guard g(m);
    balance.escritas += b.escritas;
    balance.fallidas += b.fallidas;
    for (ErrorBD& e : b.errores) balance.errores.push_back(std::move(e));
    for (ErrorBD& e : b.columnas) balance.columnas.push_back(std::move(e));
    balance.convertidas += b.convertidas;
    balance.filasErrores += b.filasErrores;
    balance.filasColumnas += b.filasColumnas;
    balance.filasConvertidas += b.filasConvertidas;
    balance.clavesFallidas.insert(balance.clavesFallidas.end(), b.clavesFallidas.begin(), b.clavesFallidas.end());
  }
};

namespace {
constexpr int lotesPorSentencia = 3;  // one being built, two on their way

// The statement that gives the session back its own set and collation for texts (the collation
// names the connection's set); empty when they cannot be read (the batches then keep them). A session
// lost, or a server that does not answer in time, fails it as any statement (Conexion::
// comoTiempoAgotado): counted, so that nothing after it waits on that server again.
QByteArray juegoSesion(const Conexion& c, MYSQL* mysql) {
  const char* consulta = "SELECT @@character_set_client, @@collation_connection";
  QElapsedTimer reloj;
  reloj.start();
  if (mysql_real_query(mysql, consulta, (unsigned long)std::strlen(consulta)) != 0) {
    const QString codigo = QString::number(mysql_errno(mysql));
    const QString t = QString::fromUtf8(mysql_error(mysql));
    ErrorBD e = ErrorBD::delServidor(ErrorBD::categorizar(Motor::MySQL, codigo, t), t, codigo, QString::fromLatin1(consulta));
    if (!esSesionPerdida(e)) return {};
    c.ponerOrigen(e);
    throw c.comoTiempoAgotado(e, reloj.elapsed());
  }
  MYSQL_RES* r = mysql_store_result(mysql);
  if (!r) return {};
  QByteArray cliente, conexion;
  if (MYSQL_ROW f = mysql_fetch_row(r); f && f[0] && f[1]) {
    cliente = f[0];
    conexion = f[1];
  }
  mysql_free_result(r);
  if (!esNombreJuego(cliente) || !esNombreJuego(conexion)) return {};
  return "SET character_set_client = " + cliente + ", collation_connection = " + conexion;
}
}  // namespace

bool SentenciaMasivaMySQL::disponible(const Conexion& c) { return c.motor() == Motor::MySQL && manejadorMysql(c); }

SentenciaMasivaMySQL::SentenciaMasivaMySQL(Conexion& c, const QString& sql, int parametros, int filasPorLote,
                                           SiFalla siFalla, std::vector<Tipo> tipos)
    : conexion_(c), e_(std::make_shared<Estado>()) {
  c.completarPendiente();
  Estado& e = *e_;
  e.conexion = &c;
  e.sql = sql;
  e.columnas = parametros;
  e.capacidad = std::max(1, filasPorLote);
  e.siFalla = siFalla;
  e.tipos = std::move(tipos);
  e.tipos.resize(size_t(parametros), Tipo::Texto);
  const bool numeros = std::any_of(e.tipos.begin(), e.tipos.end(), [](Tipo t) { return t != Tipo::Texto; });
  // Preparing is retried on a new session when the server closed this one.
  c.conReapertura(sql, [&](Conexion::Envio&) {
    c.comprobarAbierta(sql);
    if (e.stmt) mysql_stmt_close(std::exchange(e.stmt, nullptr));
    e.mysql = manejadorMysql(c);
    if (!e.mysql) throw ErrorBD(CategoriaError::Conexion, QStringLiteral("La conexión no es de MariaDB/MySQL"));
    e.sesion = c.sesion();
    e.stmt = mysql_stmt_init(e.mysql);
    if (!e.stmt) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Sin memoria para la sentencia"), {}, sql);
    if (!e.preparar(e.stmt, sql.toUtf8())) throw e.errorDe(e.stmt, sql, false);
  });
  e.enlaces.resize(size_t(e.columnas));
  e.sqlJuegoSesion = juegoSesion(c, e.mysql);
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
  Escritor w(l, d.utf8);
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
      ++l.textos;
      if (l.latin1 && !esAscii(l.bytes.data() + l.inicios[k], l.longitudes[k])) {
        l.noAscii.push_back(k);
        const bool columnaLatin1 = size_t(c) < d.juegos.size() && d.juegos[size_t(c)] == JuegoCaracteres::Latin1;
        bool cabe = columnaLatin1 && v->typeId() == QMetaType::QString;
        if (cabe) {
          // A character beyond the first plane is a pair of halves, neither of them latin1.
          for (const QChar u : *static_cast<const QString*>(v->constData()))
            if (byteLatin1(u.unicode()) < 0) {
              cabe = false;
              break;
            }
        }
        l.latin1 = cabe;
      }
    }
  }
}

void SentenciaMasivaMySQL::nombrarColumnas(const QStringList& nombres) {
  e_->nombres = nombres;
  e_->secretas.clear();
  for (int i = 0; i < nombres.size(); ++i)
    if (esColumnaSecreta(nombres.at(i))) e_->secretas.push_back(i);
}

void SentenciaMasivaMySQL::juegosColumnas(std::vector<JuegoCaracteres> juegos) { e_->juegos = std::move(juegos); }

void SentenciaMasivaMySQL::nombrarFilas(std::vector<int> parametros, std::function<QString(const QStringList&)> nombre) {
  e_->columnasFila = std::move(parametros);
  e_->nombreDeFila = std::move(nombre);
}

void SentenciaMasivaMySQL::reemplazarPorClave(const QString& sqlVarias, int porSentencia, const QString& sqlUna,
                                              int columnasClave) {
  conexion_.completarPendiente();
  comprobarSesion();
  Estado& e = *e_;
  e.columnasClave = columnasClave;
  e.clavesPorSentencia = std::max(1, porSentencia);
  e.sqlBorrar = sqlVarias;
  auto preparar = [&](const QString& sql) {
    MYSQL_STMT* s = mysql_stmt_init(e.mysql);
    if (!s) throw ErrorBD(CategoriaError::Otra, QStringLiteral("Sin memoria para la sentencia"), {}, sql);
    if (!e.preparar(s, sql.toUtf8())) {
      const ErrorBD x = e.errorDe(s, sql, false);
      mysql_stmt_close(s);
      throw x;
    }
    return s;
  };
  e.borrarVarias = preparar(sqlVarias);
  e.borrarUna = preparar(sqlUna);
  const size_t parametros = size_t(e.clavesPorSentencia) * size_t(columnasClave);
  e.valoresBorrado.assign(parametros, 0);
  e.enlacesBorrado.resize(parametros);
}

void SentenciaMasivaMySQL::nuevoGrupo(const qint64* clave) {
  Lote& l = *e_->actual;
  l.inicios_grupo.push_back(l.filas);
  l.claves.insert(l.claves.end(), clave, clave + e_->columnasClave);
}

int SentenciaMasivaMySQL::grupos() const { return int(e_->actual->inicios_grupo.size()); }

void SentenciaMasivaMySQL::enviar(bool enTransaccion) {
  Estado& e = *e_;
  if (e.actual->filas == 0 && e.actual->inicios_grupo.empty()) return;
  conexion_.comprobarAbierta(e.sql);
  comprobarSesion();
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
    e.actual->claves.clear();
    e.actual->inicios_grupo.clear();
    e.actual->latin1 = true;
    e.actual->textos = 0;
    e.actual->noAscii.clear();
    std::fill(e.actual->formas.begin(), e.actual->formas.end(), Indefinida);
  };
  try {
    conexion_.hilo().encolar([e = e_, lote = std::move(lote), enTransaccion] { e->ejecutar(*lote, enTransaccion); });
  } catch (const ErrorBD& x) {
    // A batch sent before failed.
    siguiente();
    throw conexion_.comoEnviada(x);
  } catch (...) {
    siguiente();
    throw;
  }
  siguiente();
}

void SentenciaMasivaMySQL::comprobarSesion() const {
  // Its statements belong to the session they were prepared on; once the connection opened another
  // they cannot run, and the rows already sent on the old one are not there.
  if (e_->sesion == conexion_.sesion()) return;
  ErrorBD x(CategoriaError::Conexion,
            QStringLiteral("Se ha perdido la conexión con %1 durante la escritura por lotes.")
                .arg(conexion_.baseEnMensajes()),
            {}, e_->sql);
  conexion_.ponerOrigen(x);
  throw x;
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
void SentenciaMasivaMySQL::nombrarColumnas(const QStringList&) {}
void SentenciaMasivaMySQL::juegosColumnas(std::vector<JuegoCaracteres>) {}
void SentenciaMasivaMySQL::nombrarFilas(std::vector<int>, std::function<QString(const QStringList&)>) {}
void SentenciaMasivaMySQL::reemplazarPorClave(const QString&, int, const QString&, int) {}
void SentenciaMasivaMySQL::nuevoGrupo(const qint64*) {}
int SentenciaMasivaMySQL::grupos() const { return 0; }
void SentenciaMasivaMySQL::enviar(bool) {}
void SentenciaMasivaMySQL::comprobarSesion() const {}
SentenciaMasivaMySQL::Balance SentenciaMasivaMySQL::recoger() { return {}; }

#endif
