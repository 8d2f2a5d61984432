/*
 * Hands out a query's rows one at a time in fila_, read either directly or ahead of the caller on
 * a second thread. In read-ahead a Lector opens its own connection, runs a direct FuenteEmpresa
 * there and queues blocks of rows, which siguiente() takes and gives back for reuse. If that
 * connection cannot be opened, the query runs directly on the caller's one. With Claves the same
 * statement is run again for each group of keys, and the groups' rows follow one another as a
 * single result. A failure on the reader's thread is carried over and thrown on the caller's.
 */
#include "export/comun/fuente_empresa.h"

#include "common/db/lectura_sqlite.h"

#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The names come back in lower case, so a lookup must lower its own name first.
QSet<QString> columnasTabla(Conexion& conexion, const QString& tabla) {
  QSet<QString> r;
  for (const QString& c : conexion.columnas(tabla)) r.insert(c.toLower());
  return r;
}

// Columns the table lacks are left out of the text and added to `faltan`, which is not cleared
// first. Positions in the SELECT can therefore differ from those in `columnas`; abrir() finds them
// again by name. If no column exists the text is empty.
QString listaSeleccion(const Conexion& conexion, const QString& alias, const QStringList& columnas,
                       const QSet<QString>& existentes, QStringList* faltan) {
  QStringList r;
  const QString prefijo = alias.isEmpty() ? QString() : conexion.citar(alias) + QLatin1Char('.');
  for (const QString& c : columnas) {
    if (existentes.contains(c.toLower())) r << prefijo + conexion.citar(c);
    else if (faltan) *faltan << c;
  }
  return r.join(QStringLiteral(", "));
}

// For 3 it gives "?, ?, ?", for 0 an empty text. A query read by keys needs as many of these as
// its porConsulta, since siguienteGrupo() binds that many values each time.
QString marcasClaves(int n) {
  QString r;
  r.reserve(n * 3);
  for (int i = 0; i < n; ++i) r += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  return r;
}

// The read-ahead thread: opens its own connection, runs the query there and hands the rows over in
// blocks.
class FuenteEmpresa::Lector {
 public:
  // With the default of 4 blocks up to 256 rows wait in the queue, besides the block being filled
  // and the one being read.
  static constexpr size_t filasPorBloque = 64;
  static constexpr size_t bloquesPorDefecto = 4;
  using Bloque = FuenteEmpresa::Bloque;

  // `bloques`: how many blocks of rows it may be ahead of the caller.
  // `compactas`: the rows go held compactly, not as the reader's own values.
  Lector(const ParametrosConexion& parametros, const QString& sql, const QVariantList& valores,
         const QStringList& columnas, const std::optional<Claves>& claves, const Preparar& preparar,
         bool compactas, size_t bloques = bloquesPorDefecto)
      : bloquesEnEspera(std::max<size_t>(1, bloques)), compactas_(compactas) {
    // The lambda copies the arguments, as the caller's objects may be gone while the thread still
    // runs. The thread starts in the body, once the mutex, the queue and the flags it uses have
    // been constructed.
    hilo_ = std::thread([=, this] { leer(parametros, sql, valores, columnas, claves, preparar); });
  }
  // Until the query has run (or failed), or the connection could not be opened.
  void esperarApertura() {
    std::unique_lock l(m_);
    // fin_ has to end the wait too: a reader that fails before its query runs never sets abierto_.
    cambio_.wait(l, [&] { return abierto_ || fin_; });
  }
  ~Lector() {
    {
      std::lock_guard g(m_);
      // Wakes a reader waiting for room in entregar(). One that is busy reading notices when it
      // next hands over a block or reaches the end, and the join waits until then.
      parar_ = true;
    }
    cambio_.notify_all();
    hilo_.join();
  }
  // The second connection could not be opened: read directly instead.
  bool sinConexion() const { return sinConexion_; }
  // The query's own failure, if it did not run.
  std::exception_ptr falloAlAbrir() {
    std::lock_guard g(m_);
    return abierto_ ? nullptr : fallo_;
  }
  // The next block; empty at the end (the reader's failure, if any, is thrown).
  Bloque siguiente() {
    std::unique_lock l(m_);
    cambio_.wait(l, [&] { return !bloques_.empty() || fin_; });
    // Queued blocks go out before a failure is looked at, so the caller gets the complete blocks
    // read ahead of it.
    if (!bloques_.empty()) {
      Bloque b = std::move(bloques_.front());
      bloques_.pop_front();
      l.unlock();
      cambio_.notify_all();
      return b;
    }
    // The failure is taken out as it is thrown; a further call finds none and returns the empty
    // block that means the end.
    if (fallo_) std::rethrow_exception(std::exchange(fallo_, nullptr));
    return Bloque();
  }
  // A block the caller is done with: its values are released, and its rows reused, on the reader's
  // thread (where they were allocated).
  void devolver(Bloque&& b) {
    if (b.n == 0) return;
    std::lock_guard g(m_);
    // At most bloquesEnEspera blocks are kept for reuse. One beyond that stays with the caller,
    // whose next assignment to it releases the values on the caller's own thread.
    if (devueltos_.size() < bloquesEnEspera) devueltos_.push_back(std::move(b));
  }

 private:
  const size_t bloquesEnEspera;
  const bool compactas_;

  Bloque reutilizado() {
    std::lock_guard g(m_);
    if (devueltos_.empty()) return Bloque();
    Bloque b = std::move(devueltos_.back());
    devueltos_.pop_back();
    return b;
  }

  void leer(const ParametrosConexion& parametros, const QString& sql, const QVariantList& valores,
            const QStringList& columnas, const std::optional<Claves>& claves, const Preparar& preparar) {
    try {
      std::optional<Conexion> c;
      try {
        ParametrosConexion p = parametros;
        p.crearSiFalta = false;  // the same database or none
        c.emplace(p);
        c->abrir();
      } catch (const ErrorBD&) {
        // Set before terminar() wakes the caller, which reads it as soon as it sees fin_.
        sinConexion_ = true;
        terminar({});
        return;
      }
      std::optional<FuenteEmpresa> fuente;
      // The constructor runs the query, so abierto_ is set only if that succeeded; a failure goes
      // to the outer catch with abierto_ still false, which is how falloAlAbrir() knows it. The
      // source must be direct here, or it would start another reader. `preparar` runs on this
      // thread, so it must not use the caller's data without a lock.
      if (claves) fuente.emplace(*c, sql, valores, columnas, *claves, Lectura::Directa, preparar);
      else fuente.emplace(*c, sql, valores, columnas, Lectura::Directa, preparar);
      FuenteEmpresa& f = *fuente;
      {
        std::lock_guard g(m_);
        abierto_ = true;
      }
      cambio_.notify_all();
      const int ancho = int(columnas.size());
      auto nuevo = [&] {
        Bloque b = reutilizado();
        // When rows are kept as values, a reused block keeps its old rows in `filas`, and `n`
        // alone tells how many belong to the new block: 10 rows in a reused block leave
        // filas.size() at 64.
        b.n = 0;
        if (!compactas_) return b;
        if (b.compactas.columnas() == ancho) b.compactas.vaciar();
        else b.compactas.reiniciar(ancho, FilasCompactas::Textos::Seguidos);
        return b;
      };
      Bloque b = nuevo();
      while (f.siguiente()) {
        if (compactas_) {
          for (const QVariant& v : f.fila_) b.compactas.anadir(v);
        } else {
          // The new row has the full width because the swap gives it to the source, whose leer()
          // writes into it by index.
          if (b.n == b.filas.size()) b.filas.emplace_back(columnas.size());
          b.filas[b.n].swap(f.fila_);  // the source reads the next row over a used one
        }
        if (++b.n < filasPorBloque) continue;
        if (!entregar(std::move(b))) return terminar({});
        b = nuevo();
      }
      // The last, shorter block: 150 rows give two blocks of 64 and this one of 22.
      if (b.n > 0 && !entregar(std::move(b))) return terminar({});
      terminar({});
    } catch (...) {
      terminar(std::current_exception());
    }
  }
  bool entregar(Bloque&& b) {
    std::unique_lock l(m_);
    // Waiting for room is what bounds the memory used when the caller is slower than the reader. A
    // stop request wins even if there is room, and the block is then dropped.
    cambio_.wait(l, [&] { return bloques_.size() < bloquesEnEspera || parar_; });
    if (parar_) return false;
    bloques_.push_back(std::move(b));
    l.unlock();
    cambio_.notify_all();
    return true;
  }
  void terminar(std::exception_ptr e) {
    {
      std::lock_guard g(m_);
      // The failure and the end are set under one lock, so a caller that sees the end also sees
      // its failure.
      fallo_ = e;
      fin_ = true;
    }
    cambio_.notify_all();
  }

  // Guards the queue, the returned blocks, the three flags and the failure; both threads wait on
  // the one condition variable, hence notify_all.
  std::mutex m_;
  std::condition_variable cambio_;
  std::deque<Bloque> bloques_;
  std::vector<Bloque> devueltos_;
  bool abierto_ = false, fin_ = false, parar_ = false;
  // Atomic because sinConexion() reads it without the lock.
  std::atomic<bool> sinConexion_ = false;
  std::exception_ptr fallo_;
  std::thread hilo_;
};

FuenteEmpresa::FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores,
                             const QStringList& columnas, Lectura lectura, Preparar preparar)
    : conexion_(&conexion), fila_(size_t(columnas.size())), preparar_(std::move(preparar)) {
  iniciar(sql, valores, columnas, lectura);
}

FuenteEmpresa::FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores,
                             const QStringList& columnas, Claves claves, Lectura lectura, Preparar preparar)
    : conexion_(&conexion), fila_(size_t(columnas.size())), preparar_(std::move(preparar)) {
  // With 0 keys a query, siguienteGrupo() would not advance and leer() would loop without end.
  // claves_ has to be set before iniciar(), which passes it to the reader.
  claves.porConsulta = std::max(1, claves.porConsulta);
  claves_ = std::move(claves);
  iniciar(sql, valores, columnas, lectura);
}

// Reads ahead on a connection of its own when asked and one opens; otherwise reads directly.
void FuenteEmpresa::iniciar(const QString& sql, const QVariantList& valores, const QStringList& columnas,
                            Lectura lectura) {
  if (lectura != Lectura::Directa) {
    lector_ = std::make_unique<Lector>(conexion_->parametros(), sql, valores, columnas, claves_, preparar_,
                                       lectura == Lectura::Adelantada);
    abrirAdelantada(sql, valores, columnas);
    return;
  }
  abrir(sql, valores, columnas);
}

void FuenteEmpresa::abrirAdelantada(const QString& sql, const QVariantList& valores, const QStringList& columnas) {
  lector_->esperarApertura();
  if (!lector_->sinConexion()) {
    // A query that failed on the second connection is not tried again on the first; its error is
    // thrown here, on the caller's thread.
    if (std::exception_ptr e = lector_->falloAlAbrir()) {
      lector_.reset();
      std::rethrow_exception(e);
    }
    return;
  }
  // siguiente() chooses between the two ways of reading by whether lector_ is set, so it must go
  // before the direct opening.
  lector_.reset();
  abrir(sql, valores, columnas);
}

// Opens nothing, so empezar() can start one reader after another without waiting for each query.
FuenteEmpresa::FuenteEmpresa(Conexion& conexion, const QStringList& columnas, Preparar preparar)
    : conexion_(&conexion), fila_(size_t(columnas.size())), preparar_(std::move(preparar)) {}

std::vector<std::unique_ptr<FuenteEmpresa>> FuenteEmpresa::adelantadas(Conexion& conexion, const std::vector<Pedido>& pedidos,
                                                                      const QStringList& columnas, const Preparar& preparar,
                                                                      const std::optional<Claves>& claves, int filasDelante,
                                                                      Lectura lectura) {
  // Every reader starts before any is waited for.
  std::vector<std::unique_ptr<FuenteEmpresa>> r = empezar(conexion, pedidos, columnas, preparar, claves, filasDelante, lectura);
  for (const std::unique_ptr<FuenteEmpresa>& f : r) f->esperarApertura();
  return r;
}

std::vector<std::unique_ptr<FuenteEmpresa>> FuenteEmpresa::empezar(Conexion& conexion, const std::vector<Pedido>& pedidos,
                                                                  const QStringList& columnas, const Preparar& preparar,
                                                                  const std::optional<Claves>& claves, int filasDelante,
                                                                  Lectura lectura) {
  std::vector<std::unique_ptr<FuenteEmpresa>> r;
  for (const Pedido& p : pedidos) {
    r.emplace_back(new FuenteEmpresa(conexion, columnas, preparar));
    if (claves) {
      r.back()->claves_ = *claves;
      r.back()->claves_->porConsulta = std::max(1, claves->porConsulta);
    }
    // Rounded up to whole blocks: 100 rows ahead give (100 + 63) / 64 = 2 blocks, that is 128
    // rows; 0 or less gives the default.
    const size_t bloques = filasDelante > 0 ? (size_t(filasDelante) + Lector::filasPorBloque - 1) / Lector::filasPorBloque
                                            : Lector::bloquesPorDefecto;
    r.back()->lector_ =
        std::make_unique<Lector>(conexion.parametros(), p.sql, p.valores, columnas, r.back()->claves_, preparar,
                                 lectura != Lectura::AdelantadaEnFilas, bloques);
    // The request is kept because a reader without a connection makes abrir() run it on the
    // caller's one.
    r.back()->pendiente_ = Apertura{p, columnas};
  }
  return r;
}

void FuenteEmpresa::esperarApertura() {
  if (!pendiente_) return;
  const Apertura a = std::move(*pendiente_);
  pendiente_.reset();
  abrirAdelantada(a.pedido.sql, a.pedido.valores, a.columnas);
}

// Defined here, where Lector is a complete type, as the unique_ptr that holds it needs.
FuenteEmpresa::~FuenteEmpresa() = default;

void FuenteEmpresa::abrir(const QString& sql, const QVariantList& valores, const QStringList& columnas) {
  // SQLite's rows are read through its own interface: most of a wide row's cost through Qt's
  // driver is the driver's own copy of it.
  if (conexion_->motor() == Motor::SQLite) nativa_ = std::make_unique<LecturaSqlite>(*conexion_, sql);
  if (claves_) {
    // Prepared once (and so checked even when no key is given), run once a group.
    if (!nativa_) sentencia_ = std::make_unique<Sentencia>(*conexion_, sql);
    valores_ = valores;
    // The key places follow the fixed values, so the key markers must be the last ones in the SQL.
    for (int i = 0; i < claves_->porConsulta; ++i) valores_ << QVariant();
    // Without keys nothing is run and indices_ stays empty; leer() then returns false before using
    // it.
    if (!siguienteGrupo()) return;
  } else if (nativa_) {
    nativa_->ejecutar(valores);
  } else {
    consulta_.emplace(conexion_->consulta(sql, valores));
  }
  indices_.reserve(size_t(columnas.size()));
  if (nativa_) {
    for (const QString& c : columnas) indices_.push_back(nativa_->indice(c));
    return;
  }
  const QSqlRecord registro = consulta_->qt().record();
  for (const QString& c : columnas) indices_.push_back(registro.indexOf(c));
}

bool FuenteEmpresa::siguienteGrupo() {
  const std::vector<qint64>& k = claves_->valores;
  if (grupo_ >= k.size()) return false;
  const qsizetype fijos = valores_.size() - claves_->porConsulta;
  // A short last group repeats the last key, so the statement keeps its number of markers. Keys 7,
  // 8, 9, 10, 11 at three a query run as 7, 8, 9 and then 10, 11, 11; inside an IN list the repeat
  // adds no rows.
  for (int i = 0; i < claves_->porConsulta; ++i) valores_[fijos + i] = k[std::min(grupo_ + size_t(i), k.size() - 1)];
  grupo_ += size_t(claves_->porConsulta);
  if (nativa_) {
    nativa_->ejecutar(valores_);
    return true;
  }
  // The result of the group before is released before the same statement is run again.
  consulta_.reset();
  consulta_.emplace(sentencia_->consultar(valores_));
  return true;
}

bool FuenteEmpresa::siguiente() {
  // Completes a source begun by empezar() whose opening nobody has waited for, so an opening error
  // can be thrown here.
  esperarApertura();
  if (!lector_) return leer();
  if (pos_ >= bloque_.n) {
    lector_->devolver(std::move(bloque_));
    bloque_ = lector_->siguiente();
    pos_ = 0;
    if (bloque_.n == 0) return false;
  }
  // A compact block has no `filas`, which tells the two forms apart. Otherwise the row is swapped
  // in without copying, and the block takes the caller's used row back to the reader. Either way
  // the values in fila_ last until the next call.
  if (bloque_.filas.empty()) {
    for (size_t i = 0; i < fila_.size(); ++i) fila_[i] = bloque_.compactas.valor(pos_, int(i));
  } else {
    fila_.swap(bloque_.filas[pos_]);
  }
  ++pos_;
  return true;
}

bool FuenteEmpresa::leer() {
  for (;;) {
    if (nativa_) {
      if (nativa_->siguiente()) break;  // by keys with none given, nothing has run: no row
    } else {
      if (!consulta_) return false;  // by keys, none given
      if (consulta_->siguiente()) break;
      // A read that fails part way must not pass for the end of the rows.
      consulta_->comprobarFin();
    }
    // Loops on because a group of keys may find no rows; the source ends when no group is left.
    if (!claves_ || !siguienteGrupo()) return false;
  }
  for (size_t i = 0; i < indices_.size(); ++i) {
    const int k = indices_[i];
    // A column the query does not return has a negative position and reads as Null.
    fila_[i] = k < 0 ? QVariant() : nativa_ ? nativa_->valor(k) : consulta_->valor(k);
  }
  if (preparar_) preparar_(fila_);
  return true;
}
