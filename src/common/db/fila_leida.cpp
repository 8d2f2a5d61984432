#include "common/db/fila_leida.h"

#include "common/db/conexion.h"
#include "common/db/lectura_sqlite.h"
#include "common/db/punto_guardado.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
// A value that binds as Null: Qt's drivers bind a null text, byte array, date or time as one.
bool esNulo(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    default: return false;
  }
}

bool conDecimales(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }
bool esEntero(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return true;
    default: return false;
  }
}

QString asignaciones(Conexion& c, const QStringList& columnas) {
  QStringList a;
  for (const QString& col : columnas) a << c.citar(col) + QStringLiteral("=?");
  return a.join(QStringLiteral(", "));
}

QStringList citar(Conexion& c, const QStringList& columnas) {
  QStringList r;
  for (const QString& col : columnas) r << c.citar(col);
  return r;
}

QString lista(Conexion& c, const QStringList& columnas) { return citar(c, columnas).join(QStringLiteral(", ")); }

// The condition that finds the row as read over the columns `citadas` (quoted), its values
// appended to `valores`. The server finds by it every row that holds those values and perhaps
// others: its "=" may ignore letter case and trailing blanks, and a number with decimals is found
// within a hundred-thousandth of itself (the server compares a single-precision column as the
// double of its float, which is not the value read back from it). Which of them are the row as
// read, MismoValorLeido decides.
QString condicionAproximada(const QStringList& citadas, const QVariantList& leidos, QVariantList& valores) {
  QString cond;
  for (qsizetype i = 0; i < citadas.size(); ++i) {
    if (i) cond += QStringLiteral(" AND ");
    const QString& col = citadas.at(i);
    const QVariant& v = leidos.at(i);
    if (esNulo(v)) {
      cond += col + QStringLiteral(" IS NULL");
    } else if (conDecimales(v)) {
      cond += QStringLiteral("ABS(") + col + QStringLiteral(" - ?) <= ?");
      valores << v << std::abs(v.toDouble()) * 1e-5;
    } else {
      cond += col + QStringLiteral(" = ?");
      valores << v;
    }
  }
  return cond;
}

// A hash of values for finding them again among others: whole numbers (of any type, a double
// too) and texts by their digits and characters, dates by their instant, anything else by its text.
// Values MismoValorLeido takes for the same give the same hash, but for a text against a number
// with decimals or a date (then it is not found, and not written). Nothing is allocated for whole
// numbers and texts.
size_t hashValor(const QVariant& v, size_t semilla) {
  if (esNulo(v)) return qHash(QStringView(u"\x01"), semilla);
  const auto entero = [&](qint64 n) {
    char16_t cifras[24];
    char16_t* p = std::end(cifras);
    const bool negativo = n < 0;
    quint64 m = negativo ? 0 - quint64(n) : quint64(n);
    do {
      *--p = char16_t(u'0' + m % 10);
      m /= 10;
    } while (m);
    if (negativo) *--p = u'-';
    return qHash(QStringView(p, std::end(cifras)), semilla);
  };
  if (esEntero(v)) return entero(v.toLongLong());
  switch (v.typeId()) {
    case QMetaType::QString: return qHash(*static_cast<const QString*>(v.constData()), semilla);
    case QMetaType::QDate:
    case QMetaType::QDateTime: return qHash(aFechaHora(v).toMSecsSinceEpoch(), semilla);
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      if (d == std::trunc(d) && std::abs(d) < 9e15) return entero(qint64(d));
      return qHash(d, semilla);
    }
    default: return qHash(v.toString(), semilla);
  }
}
constexpr size_t kSemilla = 0x9e3779b9;
size_t hashValores(const QVariantList& v, qsizetype desde = 0, qsizetype n = -1) {
  size_t h = kSemilla;
  const qsizetype hasta = n < 0 ? v.size() : desde + n;
  for (qsizetype i = desde; i < hasta; ++i) h = hashValor(v.at(i), h);
  return h;
}

// The rows a condition found and how many of them hold exactly the values read.
struct Halladas {
  int filas = 0;
  int iguales = 0;
  // What the write reports (FilasComoLeida).
  int alcanzadas() const { return iguales == 0 ? 0 : filas; }
  // The condition reaches the row as read and nothing else.
  bool escribible() const { return iguales > 0 && iguales == filas; }
};

Halladas comparar(Consulta q, const QVariantList& leidos) {
  Halladas h;
  while (q.siguiente()) {
    ++h.filas;
    bool igual = true;
    for (qsizetype i = 0; i < leidos.size() && igual; ++i) igual = MismoValorLeido(q.valor(int(i)), leidos.at(i));
    if (igual) ++h.iguales;
  }
  return h;
}

// The rows of `fila`'s condition, read locked; `cond` and `valores` receive that condition.
Halladas leer(Conexion& c, const QString& tabla, const FilaLeida& fila, QString& cond, QVariantList& valores) {
  cond = condicionAproximada(citar(c, fila.columnas), fila.valores, valores);
  return comparar(c.consulta(c.dialecto().seleccionParaCambiar(lista(c, fila.columnas), c.citar(tabla), cond), valores),
                  fila.valores);
}
}  // namespace

bool MismoValorLeido(const QVariant& a, const QVariant& b) {
  const bool na = esNulo(a), nb = esNulo(b);
  if (na || nb) return na && nb;
  // A text is its characters, even one that reads as a date.
  if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
    return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
  // Two whole numbers are never dates: compared without looking for one.
  if (esEntero(a) && esEntero(b)) return a.toLongLong() == b.toLongLong();
  const QDateTime fa = aFechaHora(a), fb = aFechaHora(b);
  if (fa.isValid() && fb.isValid()) return fa == fb;
  if (conDecimales(a) && conDecimales(b)) return a.toDouble() == b.toDouble();
  if (a.typeId() == b.typeId()) return a == b;
  // One number as two types (a whole double and an integer): the same digits.
  return a.toString() == b.toString();
}

QString CondicionIgualNula(Conexion& c, const QStringList& columnas) {
  QStringList cond;
  for (const QString& col : columnas) cond << QStringLiteral("(%1=? OR (%1 IS NULL AND ? IS NULL))").arg(c.citar(col));
  return cond.join(QStringLiteral(" AND "));
}

QVariantList ValoresIgualNula(const QVariantList& valores) {
  QVariantList r;
  r.reserve(valores.size() * 2);
  for (const QVariant& v : valores) r << v << v;
  return r;
}

int FilasComoLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  QString cond;
  QVariantList valores;
  return leer(c, tabla, fila, cond, valores).alcanzadas();
}

int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila) {
  // The look and the write in one unit: the rows looked at stay as they were until written.
  Transaccion t(c);
  QString cond;
  QVariantList deCondicion;
  const Halladas h = leer(c, tabla, fila, cond, deCondicion);
  int n = h.alcanzadas();
  if (h.escribible())
    n = c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(c.citar(tabla), asignaciones(c, columnas), cond),
                   valores + deCondicion);
  t.confirmar();
  return n;
}

int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila) {
  Transaccion t(c);
  QString cond;
  QVariantList valores;
  const Halladas h = leer(c, tabla, fila, cond, valores);
  int n = h.alcanzadas();
  if (h.escribible()) n = c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.citar(tabla), cond), valores);
  t.confirmar();
  return n;
}

namespace {
// Runs a read (`sqlite` on SQLite, else `sentencia`) with `valores` and hands each row's first
// `columnas` values to `fila`, which may keep them (move them away).
void leerFilas(LecturaSqlite* sqlite, Sentencia* sentencia, const QVariantList& valores, int columnas,
               const std::function<void(QVariantList&)>& fila) {
  QVariantList v;
  const auto una = [&](const auto& valor) {
    v.clear();
    v.reserve(columnas);
    for (int i = 0; i < columnas; ++i) v << valor(i);
    fila(v);
  };
  if (sqlite) {
    sqlite->ejecutar(valores);
    while (sqlite->siguiente()) una([&](int i) { return sqlite->valor(i); });
    return;
  }
  Consulta q = sentencia->consultar(valores);
  while (q.siguiente()) una([&](int i) { return q.valor(i); });
}

// Rows whose keys one read finds: a few hundred keys, far below any engine's limit of bound values
// (999 on SQLite before 3.32, 2100 on SQL Server).
constexpr int kFilasPorLectura = 300;
constexpr int kValoresPorLectura = 900;

// The values one statement may bind: SQLite takes 32766 (since 3.32), MariaDB 65535, SQL Server 2100.
int valoresPorSentencia(Motor m) { return m == Motor::SQLServer ? 2000 : 30000; }
// DELETE of at most n of the rows `condicion` finds (`tabla` quoted): SQLite takes LIMIT in a
// DELETE only when built for it, so there by the rowids of the first n.
QString borrarPrimeras(Motor m, int n, const QString& tabla, const QString& condicion) {
  switch (m) {
    case Motor::SQLServer: return QStringLiteral("DELETE TOP (%1) FROM %2 WHERE %3").arg(QString::number(n), tabla, condicion);
    case Motor::MySQL: return QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT %3").arg(tabla, condicion, QString::number(n));
    default:
      return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2 LIMIT %3)")
          .arg(tabla, condicion, QString::number(n));
  }
}

// Rows of a table without a key deleted by one statement: each statement reads the whole table, and
// tries the conditions of its rows on the rows of their numbers.
constexpr std::size_t kFilasPorBorrado = 1000;

// The keys of `filas` rows: "(k1=? AND k2=?) OR …", or, when they all share the key's first columns
// (`enLista`), "k1=? AND k2 IN (?,…)"; a key of one column is always "k IN (?,…)". Each key is
// found through the key's index on every engine; the list is the cheaper to run.
QString condicionClaves(Conexion& c, const QStringList& clave, int filas, bool enLista) {
  QStringList partes;
  if (enLista || clave.size() == 1) {
    for (qsizetype k = 0; k + 1 < clave.size(); ++k) partes << c.citar(clave.at(k)) + QStringLiteral("=?");
    QStringList marcas;
    for (int i = 0; i < filas; ++i) marcas << QStringLiteral("?");
    partes << QStringLiteral("%1 IN (%2)").arg(c.citar(clave.back()), marcas.join(QLatin1Char(',')));
    return partes.join(QStringLiteral(" AND "));
  }
  QStringList una;
  for (const QString& k : clave) una << c.citar(k) + QStringLiteral("=?");
  const QString fila = QLatin1Char('(') + una.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  for (int i = 0; i < filas; ++i) partes << fila;
  return partes.join(QStringLiteral(" OR "));
}
}  // namespace

struct ActualizacionFilasLeidas::Fila {
  bool insertar = false;
  QVariantList clave, leidos, valores;
  QVariant etiqueta;
  size_t hash = 0;  // of the key
  bool guardada = false;  // an insert's key was stored before the save
};

// What became of a row, kept until its batch is committed.
struct ActualizacionFilasLeidas::Hecho {
  QVariant etiqueta;
  bool insercion = false, escrita = false;
  std::optional<ErrorBD> error;
};

// A read of a batch's keys: on SQLite through its own interface (LecturaSqlite, without the
// driver's copy of every row), elsewhere a prepared statement.
struct ActualizacionFilasLeidas::Lectura {
  std::unique_ptr<Sentencia> sentencia;
  std::unique_ptr<LecturaSqlite> sqlite;
  quint64 sesion = 0;  // the connection's session the SQLite statement was prepared on
};

ActualizacionFilasLeidas::ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& clave,
                                                   const QStringList& leidas, const QStringList& columnas, Aviso aviso)
    : conexion_(&c), tabla_(tabla), clave_(clave), leidas_(leidas), columnas_(columnas), aviso_(std::move(aviso)),
      filasPorLote_(std::clamp(kValoresPorLectura / int(std::max<qsizetype>(clave.size(), 1)), 1, kFilasPorLectura)) {}

ActualizacionFilasLeidas::~ActualizacionFilasLeidas() = default;

void ActualizacionFilasLeidas::actualizar(const QVariantList& clave, const QVariantList& leidos, const QVariantList& valores,
                                          const QVariant& etiqueta) {
  encolar({false, clave, leidos, valores, etiqueta, hashValores(clave)});
}

void ActualizacionFilasLeidas::insertar(const QVariantList& clave, const QVariantList& valores, const QVariant& etiqueta,
                                        const QVariantList& comoLeida) {
  const size_t hash = hashValores(clave);
  leerGuardadas(clave);
  const bool guardada = guardadaAntes(clave, hash);
  if (guardada && !comoLeida.isEmpty()) {
    encolar({false, clave, comoLeida, valores, etiqueta, hash});
    return;
  }
  if (!cola_.empty()) {
    encolar({true, clave, {}, valores, etiqueta, hash, guardada});
    return;
  }
  // Nothing waits before it, and an insert reads nothing but the stored keys (read once): written
  // now, without the batch's copies.
  Transaccion t(*conexion_);
  const Hecho h = insertarFila(clave, valores, etiqueta, guardada);
  t.confirmar();
  avisar(h);
}

ActualizacionFilasLeidas::Hecho ActualizacionFilasLeidas::insertarFila(const QVariantList& clave, const QVariantList& valores,
                                                                     const QVariant& etiqueta, bool guardada) {
  Hecho h{etiqueta, true, false, std::nullopt};
  if (guardada) return h;  // stored since the list was read
  try {
    escritura(true).ejecutar(clave + valores);
    h.escrita = true;
  } catch (const ErrorBD& e) {
    if (!esErrorDeFila(e.categoria())) throw;
    h.error = e;
  }
  return h;
}

bool ActualizacionFilasLeidas::guardadaAntes(const QVariantList& clave, size_t hash) const {
  for (auto it = guardadas_.constFind(hash); it != guardadas_.cend() && it.key() == hash; ++it) {
    const QVariantList& v = it.value();
    bool misma = true;
    for (qsizetype i = 0; i < clave.size() && misma; ++i) misma = MismoValorLeido(v.at(i), clave.at(i));
    if (misma) return true;
  }
  return false;
}

void ActualizacionFilasLeidas::avisar(const Hecho& h) {
  Desenlace d;
  d.etiqueta = h.etiqueta;
  d.insercion = h.insercion;
  d.escrita = h.escrita;
  d.error = h.error ? &*h.error : nullptr;
  aviso_(d);
}

void ActualizacionFilasLeidas::encolar(Fila f) {
  // A key given again is looked for once the batch that has it is written.
  if (enLote_.contains(f.hash) || int(cola_.size()) >= filasPorLote_) escribirLote();
  enLote_.insert(f.hash);
  cola_.push_back(std::move(f));
}

void ActualizacionFilasLeidas::terminar() { escribirLote(); }

ActualizacionFilasLeidas::Lectura& ActualizacionFilasLeidas::lectura(int filas, bool enLista) {
  std::unique_ptr<Lectura>& l = lecturas_[enLista ? -filas : filas];
  // A statement of SQLite's own belongs to the session it was prepared on (Sentencia prepares
  // itself again on a new one).
  if (l && l->sqlite && l->sesion != conexion_->sesion()) l.reset();
  if (!l) {
    Conexion& c = *conexion_;
    // What is stored is read locked: it is written as it is now.
    // SQLite gives each row's rowid too, which finds it for the write without the key's index.
    const QString sql = c.dialecto().seleccionParaCambiar(
        lista(c, clave_ + leidas_) + (c.motor() == Motor::SQLite ? QStringLiteral(", rowid") : QString()), c.citar(tabla_),
        condicionClaves(c, clave_, filas, enLista));
    l = std::make_unique<Lectura>();
    if (c.motor() == Motor::SQLite) l->sqlite = std::make_unique<LecturaSqlite>(c, sql);
    else l->sentencia = std::make_unique<Sentencia>(c, sql);
    l->sesion = c.sesion();
  }
  return *l;
}

void ActualizacionFilasLeidas::leerGuardadas(const QVariantList& clave) {
  const qsizetype primeras = clave_.size() - 1;
  const size_t prefijo = hashValores(clave, 0, primeras);
  if (prefijosLeidos_.contains(prefijo)) return;
  prefijosLeidos_.insert(prefijo);
  Conexion& c = *conexion_;
  QStringList donde{QStringLiteral("1=1")};
  for (qsizetype k = 0; k < primeras; ++k) donde << c.citar(clave_.at(k)) + QStringLiteral("=?");
  const QString sql =
      QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(lista(c, clave_), c.citar(tabla_), donde.join(QStringLiteral(" AND ")));
  const QVariantList valores = clave.mid(0, primeras);
  const auto guardar = [&](QVariantList& v) {
    const size_t h = hashValores(v);
    // The server's "=" on the first columns may find keys of other first columns (a letter's case):
    // they are kept all the same, and found by their own.
    guardadas_.insert(h, std::exchange(v, {}));
  };
  if (c.motor() == Motor::SQLite) {
    LecturaSqlite l(c, sql);
    leerFilas(&l, nullptr, valores, int(clave_.size()), guardar);
  } else {
    Sentencia s(c, sql);
    leerFilas(nullptr, &s, valores, int(clave_.size()), guardar);
  }
}

Sentencia& ActualizacionFilasLeidas::escritura(bool insertar, bool porRowid) {
  std::unique_ptr<Sentencia>& s = insertar ? insercion_ : porRowid ? actualizacionRowid_ : actualizacion_;
  if (!s) {
    Conexion& c = *conexion_;
    if (insertar) {
      QStringList marcas;
      for (qsizetype i = 0; i < clave_.size() + columnas_.size(); ++i) marcas << QStringLiteral("?");
      s = std::make_unique<Sentencia>(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(c.citar(tabla_), lista(c, clave_ + columnas_), marcas.join(QLatin1Char(','))));
    } else {
      // By the key alone (or the rowid read with it): the row read locked is the row the key finds
      // until the transaction ends.
      QStringList donde;
      if (porRowid) donde << QStringLiteral("rowid=?");
      else
        for (const QString& k : clave_) donde << c.citar(k) + QStringLiteral("=?");
      s = std::make_unique<Sentencia>(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                             .arg(c.citar(tabla_), asignaciones(c, columnas_), donde.join(QStringLiteral(" AND "))));
    }
  }
  return *s;
}

void ActualizacionFilasLeidas::escribirLote() {
  if (cola_.empty()) return;
  Conexion& c = *conexion_;
  Transaccion t(c);
  // The rows the keys of the updates find now (key, then `leidas`), by the key's hash.
  std::vector<QVariantList> halladas;
  QMultiHash<size_t, std::size_t> porClave;
  const qsizetype nClave = clave_.size();
  std::vector<const Fila*> filas;
  for (const Fila& f : cola_)
    if (!f.insertar) filas.push_back(&f);
  // With nothing read but a key of whole numbers, which the server compares exactly as this does,
  // the row is as read when its key finds it: the update's own count of rows tells, without a read.
  const bool porRowid = c.motor() == Motor::SQLite;
  const bool porCuenta = leidas_.isEmpty() && std::all_of(filas.cbegin(), filas.cend(), [](const Fila* f) {
    return std::all_of(f->clave.cbegin(), f->clave.cend(), [](const QVariant& v) { return esEntero(v); });
  });
  if (!filas.empty() && !porCuenta) {
    // Keys that differ only in their last column go as a list of it.
    const QVariantList& primera = filas.front()->clave;
    const bool enLista = std::all_of(filas.cbegin(), filas.cend(), [&](const Fila* f) {
      for (qsizetype k = 0; k + 1 < nClave; ++k)
        if (!MismoValorLeido(f->clave.at(k), primera.at(k))) return false;
      return true;
    });
    QVariantList claves;
    if (enLista) {
      claves = primera.mid(0, nClave - 1);
      for (const Fila* f : filas) claves << f->clave.back();
    } else {
      for (const Fila* f : filas) claves << f->clave;
    }
    Lectura& l = lectura(int(filas.size()), enLista);
    leerFilas(l.sqlite.get(), l.sentencia.get(), claves, int(nClave + leidas_.size()) + (porRowid ? 1 : 0), [&](QVariantList& v) {
      porClave.insert(hashValores(v, 0, nClave), halladas.size());
      halladas.push_back(std::exchange(v, {}));
    });
  }
  std::vector<Hecho> hechos;
  hechos.reserve(cola_.size());
  QVariantList valores;
  for (const Fila& f : cola_) {
    if (f.insertar) {
      hechos.push_back(insertarFila(f.clave, f.valores, f.etiqueta, f.guardada));
      continue;
    }
    // The stored rows of this key exactly, and whether the one there is holds the values read.
    int deLaClave = 0;
    bool comoLeida = false;
    QVariant rowid;
    const auto mismaClave = [&](const QVariantList& v) {
      for (qsizetype i = 0; i < nClave; ++i)
        if (!MismoValorLeido(v.at(i), f.clave.at(i))) return false;
      return true;
    };
    for (auto it = porClave.constFind(f.hash); it != porClave.cend() && it.key() == f.hash; ++it) {
      const QVariantList& v = halladas[it.value()];
      if (!mismaClave(v)) continue;
      ++deLaClave;
      comoLeida = true;
      for (qsizetype i = 0; i < f.leidos.size() && comoLeida; ++i) comoLeida = MismoValorLeido(v.at(nClave + i), f.leidos.at(i));
      if (porRowid) rowid = v.back();
    }
    Hecho h{f.etiqueta, false, false, std::nullopt};
    if (porCuenta) {
      valores.clear();
      valores << f.valores << f.clave;
      try {
        h.escrita = escritura(false).ejecutar(valores) > 0;
      } catch (const ErrorBD& e) {
        if (!esErrorDeFila(e.categoria())) throw;
        h.error = e;
      }
    } else if (deLaClave == 1 && comoLeida) {
      valores.clear();
      if (porRowid) valores << f.valores << rowid;
      else valores << f.valores << f.clave;
      try {
        escritura(false, porRowid).ejecutar(valores);
        h.escrita = true;
      } catch (const ErrorBD& e) {
        if (!esErrorDeFila(e.categoria())) throw;
        h.error = e;
      }
    }
    hechos.push_back(std::move(h));
  }
  t.confirmar();
  cola_.clear();
  enLote_.clear();
  for (const Hecho& h : hechos) avisar(h);
}

ListaSinClave::ListaSinClave(Conexion& c, const QString& tabla, const QStringList& columnas, std::size_t filas, Valor valor)
    : conexion_(&c), tabla_(tabla), columnas_(columnas), valor_(std::move(valor)), hallada_(filas, false) {}

QVariantList ListaSinClave::fila(std::size_t i) const {
  QVariantList v;
  v.reserve(columnas_.size());
  for (int k = 0; k < columnas_.size(); ++k) v << valor_(i, k);
  return v;
}

bool ListaSinClave::mismosValores(std::size_t i, std::size_t j) const {
  if (hashes_[i] != hashes_[j]) return false;
  for (int k = 0; k < columnas_.size(); ++k)
    if (!MismoValorLeido(valor_(i, k), valor_(j, k))) return false;
  return true;
}

ListaSinClave::~ListaSinClave() = default;

void ListaSinClave::leer() {
  Conexion& c = *conexion_;
  // The rows of the list by the hash of their values; a row found takes the first of its copies
  // still free (kNinguna marks one taken).
  QHash<size_t, std::vector<std::size_t>> deLista;
  deLista.reserve(qsizetype(hallada_.size()));
  hashes_.resize(hallada_.size());
  for (std::size_t i = 0; i < hallada_.size(); ++i) {
    size_t h = kSemilla;
    for (int k = 0; k < columnas_.size(); ++k) h = hashValor(valor_(i, k), h);
    deLista[hashes_[i] = h].push_back(i);
  }
  std::fill(hallada_.begin(), hallada_.end(), false);
  filasTabla_.clear();
  // SQLite gives each row its rowid too: what borrar() deletes them by.
  const bool conRowid = c.motor() == Motor::SQLite;
  const QString sql = c.dialecto().seleccionParaCambiar((conRowid ? QStringLiteral("rowid, ") : QString()) + lista(c, columnas_),
                                                        c.citar(tabla_), QStringLiteral("1=1"));
  const qsizetype primera = conRowid ? 1 : 0, n = columnas_.size();
  const auto deTabla = [&](const QVariantList& v) {
    std::size_t suya = kNinguna;
    const auto it = deLista.find(hashValores(v, primera, n));
    if (it != deLista.end()) {
      for (std::size_t& i : *it) {
        if (i == kNinguna) continue;
        bool igual = true;
        for (qsizetype k = 0; k < n && igual; ++k) igual = MismoValorLeido(v.at(primera + k), valor_(i, int(k)));
        if (!igual) continue;
        hallada_[suya = i] = true;
        i = kNinguna;
        break;
      }
    }
    filasTabla_.push_back({hashValor(v.at(primera), 0), conRowid ? v.front().toLongLong() : 0, suya});
  };
  if (conRowid) {
    LecturaSqlite l(c, sql);
    leerFilas(&l, nullptr, {}, int(primera + n), deTabla);
  } else {
    Sentencia s(c, sql);
    leerFilas(nullptr, &s, {}, int(primera + n), deTabla);
  }
  // By number, for borrar().
  std::sort(filasTabla_.begin(), filasTabla_.end(), [](const FilaTabla& a, const FilaTabla& b) { return a.numero < b.numero; });
}

void ListaSinClave::borrar(const std::vector<std::size_t>& indices) {
  Conexion& c = *conexion_;
  std::vector<bool> aBorrar(hallada_.size(), false);
  for (std::size_t i : indices)
    if (hallada_.at(i)) aBorrar[i] = true;
  std::map<QString, std::unique_ptr<Sentencia>> sentencias;
  const auto ejecutar = [&](const QString& sql, const QVariantList& valores) {
    std::unique_ptr<Sentencia>& s = sentencias[sql];
    if (!s) s = std::make_unique<Sentencia>(c, sql);
    return s->ejecutar(valores);
  };
  if (c.motor() == Motor::SQLite) {
    // SQLite lets one writer at a time, and a transaction that read before another one's commit
    // cannot write after it: the rows leer() took are there as read, each found by its rowid.
    QVariantList rowids;
    for (const FilaTabla& f : filasTabla_)
      if (f.deLista != kNinguna && aBorrar[f.deLista]) rowids << f.rowid;
    for (qsizetype desde = 0; desde < rowids.size(); desde += kFilasPorLectura) {
      const QVariantList lote = rowids.mid(desde, kFilasPorLectura);
      QStringList marcas;
      for (qsizetype k = 0; k < lote.size(); ++k) marcas << QStringLiteral("?");
      ejecutar(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(c.citar(tabla_), marcas.join(QLatin1Char(','))), lote);
    }
    return;
  }
  // A number each of whose rows goes takes its deletes in batches; any other row of its number
  // (one that came since the list was read, or that the server cannot tell from one of them)
  // sends its values one by one (borrarPorValores).
  const auto delNumero = [&](size_t numero) {
    return std::equal_range(filasTabla_.cbegin(), filasTabla_.cend(), FilaTabla{numero, 0, kNinguna},
                            [](const FilaTabla& a, const FilaTabla& b) { return a.numero < b.numero; });
  };
  std::vector<std::size_t> juntos, sueltos;
  QHash<size_t, bool> limpios;  // by the hash of the number
  int esperadas = 0;
  for (std::size_t i = 0; i < aBorrar.size(); ++i) {
    if (!aBorrar[i]) continue;
    const QVariant numero = valor_(i, 0);
    const size_t h = hashValor(numero, 0);
    auto l = limpios.find(h);
    if (l == limpios.end()) {
      const auto [desde, hasta] = delNumero(h);
      const bool limpio = !esNulo(numero) && std::all_of(desde, hasta, [&](const FilaTabla& f) {
        return f.deLista != kNinguna && aBorrar[f.deLista];
      });
      if (limpio) esperadas += int(hasta - desde);
      l = limpios.insert(h, limpio);
    }
    (*l ? juntos : sueltos).push_back(i);
  }
  // One condition for each set of values: a delete by them takes its copies alike.
  std::vector<std::size_t> unicos;
  {
    QHash<size_t, std::vector<std::size_t>> vistos;
    for (std::size_t i : juntos) {
      std::vector<std::size_t>& mismos = vistos[hashes_[i]];
      if (std::none_of(mismos.cbegin(), mismos.cend(), [&](std::size_t j) { return mismosValores(i, j); })) {
        mismos.push_back(i);
        unicos.push_back(i);
      }
    }
  }
  // "DELETE … WHERE n IN (…) AND ((condition of a row) OR …)": the table has no index, so each
  // statement reads it through once; the number picks the rows its conditions are tried on. A row
  // that came since leer() (where a locked read does not lock the gaps between rows) would be
  // reached too: the rows deleted are counted, and if they are not those leer() took, the batches
  // are undone and their rows deleted by their values.
  if (!unicos.empty()) {
    PuntoGuardado punto(c, QStringLiteral("lista_sin_clave"));
    const QStringList citadas = citar(c, columnas_);
    const int maximo = valoresPorSentencia(c.motor());
    int borradas = 0;
    std::size_t desde = 0;
    while (desde < unicos.size()) {
      QStringList numeros, condiciones;
      QVariantList deNumeros, deCondiciones;
      std::size_t hasta = desde;
      for (; hasta < unicos.size() && hasta - desde < kFilasPorBorrado; ++hasta) {
        const QVariantList leida = fila(unicos[hasta]);
        QVariantList v;
        const QString cond = condicionAproximada(citadas, leida, v);
        if (hasta > desde && deNumeros.size() + deCondiciones.size() + v.size() + 1 > maximo) break;
        numeros << QStringLiteral("?");
        deNumeros << leida.front();
        condiciones << QLatin1Char('(') + cond + QLatin1Char(')');
        deCondiciones << v;
      }
      borradas += ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3) AND (%4)")
                               .arg(c.citar(tabla_), citadas.front(), numeros.join(QLatin1Char(',')),
                                    condiciones.join(QStringLiteral(" OR "))),
                           deNumeros + deCondiciones);
      desde = hasta;
    }
    if (borradas == esperadas) {
      punto.liberar();
    } else {
      punto.deshacer();
      sueltos.insert(sueltos.end(), juntos.begin(), juntos.end());
    }
  }
  borrarPorValores(sueltos);
}

void ListaSinClave::borrarPorValores(const std::vector<std::size_t>& indices) {
  Conexion& c = *conexion_;
  // Each set of values once, with the number of its copies to delete.
  std::vector<std::pair<std::size_t, int>> grupos;
  QHash<size_t, std::vector<std::size_t>> porHash;  // into grupos
  for (std::size_t i : indices) {
    std::vector<std::size_t>& mismos = porHash[hashes_[i]];
    const auto g = std::find_if(mismos.cbegin(), mismos.cend(), [&](std::size_t k) { return mismosValores(i, grupos[k].first); });
    if (g != mismos.cend()) {
      ++grupos[*g].second;
    } else {
      mismos.push_back(grupos.size());
      grupos.push_back({i, 1});
    }
  }
  for (const auto& [i, copias] : grupos) {
    FilaLeida f;
    f.columnas = columnas_;
    f.valores = fila(i);
    QString cond;
    QVariantList valores;
    // Read locked: the rows these values reach stay as they are until the delete. Where one of them
    // is not these values exactly, the server cannot be told which to delete: none goes.
    const Halladas h = ::leer(c, tabla_, f, cond, valores);
    if (!h.escribible()) continue;
    c.ejecutar(borrarPrimeras(c.motor(), std::min(copias, h.iguales), c.citar(tabla_), cond), valores);
  }
}

QString ListaAbreviada(const QStringList& claves, int maximo) {
  if (claves.size() <= maximo) return claves.join(QStringLiteral(", "));
  return QStringLiteral("%1 y %2 más").arg(claves.mid(0, maximo).join(QStringLiteral(", "))).arg(claves.size() - maximo);
}

QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves) {
  if (claves.size() == 1) return uno.arg(claves.front()) + QStringLiteral(": ha cambiado desde que se mostró la lista.");
  return varios.arg(ListaAbreviada(claves)) + QStringLiteral(": cada uno ha cambiado desde que se mostró la lista.");
}
