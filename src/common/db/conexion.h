#pragma once
#include "common/db/arranque_servidor.h"
#include "common/db/dialecto.h"
#include "common/db/error_bd.h"
#include "common/db/motor.h"
#include "common/db/sesion_perdida.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// The most seconds a statement may be given to answer (SegundosRespuesta): a day. MariaDB's client
// keeps its time-outs in milliseconds in 32 bits, which a value past 2147483 seconds overflows (no
// limit at all, or a far shorter one).
constexpr int segundosRespuestaMaximo = 86400;

struct MarcaEjecucion;

// Where and how to reach one database.
struct ParametrosConexion {
  Motor motor = Motor::SQLite;
  QString servidor;       // host (MySQL/SQL Server)
  QString baseDatos;      // catalog, schema, or the file path on SQLite
  QString usuario;
  QString clave;
  QString puerto;         // empty: the engine's default
  QString socket;         // MySQL on a local socket
  QString driverOdbc;     // SQL Server through ODBC
  bool seguridadIntegrada = true;
  bool crearSiFalta = false;  // SQLite: create the file when it does not exist
  // How long opening waits for the server (SQLite: for a lock) before it gives up; never longer than
  // segundosRespuesta.
  int segundosEspera = 15;
  // How long a statement waits for the server's answer, or for sending to it, before it fails as a
  // time-out (MariaDB's read and write time-outs, SQL Server's query time-out): a server that hangs
  // without closing never holds the program longer. Long enough for the biggest statement of an
  // export. At most segundosRespuestaMaximo.
  int segundosRespuesta = 600;
  // The connection text as the open connection reports it (no password); handed on
  // to the billing program.
  QString cadenaInformada;
  // The named lock of the task these parameters work for, and the session (its id on the server,
  // and the server's start it is on) that holds it: CerrojoNombrado notes them on its connection's
  // parameters, so that every connection the task opens from them for its side work (threads,
  // second connections) can tell, before it commits, that the lock is still held
  // (Conexion::comprobarSesion).
  QString cerrojoTarea;
  qint64 sesionCerrojoTarea = 0;
  ArranqueServidor arranqueCerrojoTarea;
  // Told the text of each statement prepared (Conexion::observarSentencias); none when empty.
  std::function<void(const QString& sql)> observador;
  // The run of a task (EjecucionTarea) under way where these parameters were read from a
  // connection: a connection opened from them (a reader, a thread's) belongs to that run while it
  // lasts, then to its own thread's. Conexion::parametros() fills it.
  mutable std::shared_ptr<const MarcaEjecucion> ejecucion;
};

// A value of an ODBC connection string in braces, "}" doubled: a ";" inside cannot add a keyword.
QString valorOdbc(const QString& valor);
// The ODBC connection string of a SQL Server connection, every value braced.
QString cadenaOdbcSqlServer(const ParametrosConexion& p);
// A configured number: the text (blanks around it aside) made of digits only and fitting an int;
// -1 for anything else.
int numeroConfigurado(const QString& texto);
// A configured port: empty gives 0 (the engine's default); anything but a number from 1 to 65535
// throws ErrorBD (category Conexion) with a Spanish message, never a silent default.
int puertoConfigurado(const QString& texto);

class Consulta;
class HiloConexion;
struct st_mysql;
struct ServidorConexion;

// One run of a task (a long task, to its closing message; each action of a window, on the windows'
// thread: Aplicacion::notify) on the thread that declares it, for as long as it lives; runs nest,
// and the outermost counts. Once a server has left a call unanswered in time during the run
// (Conexion::tiemposAgotadosDelServidor grew), nothing more waits on that server in it: no
// session is opened or opened again there, no statement or commit is sent, on any connection of
// the thread or opened from their parameters meanwhile (a reader's, a thread's of its own); each
// fails at once as a time-out (sesion_perdida::servidorCallado), having sent nothing. A later run
// (the next task, click or key) asks the server again. Without a run, a call is made as ever.
// The run also knows whether the clerk has read of each server's silence in it: the time-out and
// every refusal after it share one flag (ErrorBD::ponerSilencio), so a box tells it once.
class EjecucionTarea {
 public:
  enum class Alcance {
    Compartida,  // nested in the run under way, if any: part of it
    Propia,      // a run of its own even inside another (the clerk's click in a modal window's loop)
  };
  explicit EjecucionTarea(Alcance alcance = Alcance::Compartida);
  ~EjecucionTarea();
  EjecucionTarea(const EjecucionTarea&) = delete;
  EjecucionTarea& operator=(const EjecucionTarea&) = delete;
  // The run under way on this thread; none outside one.
  static std::shared_ptr<const MarcaEjecucion> actual();

 private:
  std::shared_ptr<MarcaEjecucion> marca_;     // null when nested in another run
  std::shared_ptr<MarcaEjecucion> anterior_;  // the run an own one interrupts, back when it ends
};

using sesion_perdida::esSesionPerdida;

// The connections of one piece of work that open their sessions at their first use
// (Conexion::abrirAlUsar), shared by them and used on the work's thread: until one of them has
// opened, the work has reached no server.
class AperturasAlUsar {
 public:
  // Why the work was not run: the first of its openings failed before any had opened. Every later
  // opening of the group then fails at once the same way, asking no server.
  const std::optional<ErrorBD>& sinHacer() const { return sinHacer_; }

 private:
  friend class Conexion;
  bool alguna_ = false;
  std::optional<ErrorBD> sinHacer_;
};

// Thrown by an opening at first use that leaves the work not run (AperturasAlUsar::sinHacer).
// Deliberately not an std::exception: the work's own handlers, which tell a failure as the step's,
// let it through to what runs the work (TrabajarEnHilo, ImportacionEnHilo), which tells the work as
// not run; a step that only cleans up and goes on meets it again at its next opening.
struct TrabajoSinAbrir {
  ErrorBD error;
};

// One connection to one database; knows its engine and dialect. Not copyable; lives in the Contexto.
// Every statement takes its values as bound parameters.
class Conexion {
 public:
  explicit Conexion(ParametrosConexion parametros);
  ~Conexion();
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  // Opens the connection; throws ErrorBD (category Conexion) naming the database when it cannot,
  // at the latest after `segundosEspera` seconds without an answer (or `segundosRespuesta`, when
  // shorter: a reopen too).
  void abrir();
  // Opens the session at the first use that needs one (a statement, a transaction, a check; not
  // identidad(), parametros() and the like), with the same waits as abrir() and then `ajustes` as
  // ajustarSesion() gives them, each within the answer time; the task's run (EjecucionTarea) holds
  // for it as for any call. Until then nothing is asked of the server. The first of `aperturas`'s
  // openings that fails before any has opened throws TrabajoSinAbrir instead of the ErrorBD.
  void abrirAlUsar(QStringList ajustes, std::shared_ptr<AperturasAlUsar> aperturas);
  // Open, or to be opened at its first use (abrirAlUsar): statements may be sent.
  bool abierta() const;
  void cerrar();

  Motor motor() const { return parametros_.motor; }
  const Dialecto& dialecto() const { return dialecto_; }
  // With the run of a task the connection works in (ParametrosConexion::ejecucion).
  const ParametrosConexion& parametros() const;
  QString cadenaConexion() const { return parametros_.cadenaInformada; }
  // Engine, server and database: the same for every connection to one database.
  QString identidad() const;
  // The database as messages name it, with its article: "la base de datos «…»".
  QString baseEnMensajes() const;
  QString citar(const QString& identificador) const { return dialecto_.citar(identificador); }

  // Runs a statement; returns the rows affected (-1 when the engine does not say).
  int ejecutar(const QString& sql, const QVariantList& valores = {});
  // First column of the first row, or an invalid QVariant when there is no row.
  QVariant valor(const QString& sql, const QVariantList& valores = {});
  // Forward-only reader.
  Consulta consulta(const QString& sql, const QVariantList& valores = {});

  bool existeTabla(const QString& tabla);
  qint64 contarFilas(const QString& tabla);
  // The table's columns as the database names them, in its order.
  QStringList columnas(const QString& tabla);
  // How many characters a text column holds, as the database declares it; 0 when it does not say
  // (SQLite's TEXT, a long text, a column or table that is not there).
  int anchoColumna(const QString& tabla, const QString& columna);

  // Nested calls only begin/commit at the outermost level; prefer the Transaccion guard. A rollback
  // is not waited for once the server has left a call unanswered since the transaction began
  // (descartarSiCallado).
  void iniciarTransaccion();
  void confirmar();
  void deshacer();
  bool enTransaccion() const { return nivelTransaccion_ > 0; }
  // Undoing inside a transaction on MariaDB when a call to this connection's server got no answer
  // in time since its count was `agotados` (tiemposAgotadosDelServidor()): the session may not
  // answer either, so it is given up (descartarSesion) instead of asked, and the server undoes the
  // whole transaction as it ends it; the transaction can no longer commit. True when so given up.
  bool descartarSiCallado(quint64 agotados);

  // A session setting (SET SESSION …): made now, and again on every session the connection opens
  // after this one. Temporary tables and the like are not kept: a new session starts without them.
  void ajustarSesion(const QString& sql);
  // The settings given so far (ajustarSesion), in order: a session opened elsewhere from the same
  // parameters with them is set as this one is, without asking this one's server.
  const QStringList& ajustes() const { return ajustes_; }
  // Which session the connection is on: another number once it was opened again. A statement
  // prepared on one session is prepared again on the next.
  quint64 sesion() const { return sesion_; }

  // Whether the statement being opened was sent to run: the opening sets it just before the call
  // that runs it (preparing sends nothing that runs, and neither does beginning a transaction).
  struct Envio {
    bool enviada = false;
  };
  // Opens the statement `sql` through `abrir(Envio&)`, which checks the connection
  // (comprobarAbierta), prepares and runs it, throwing ErrorBD when it fails. A session the server
  // closed is handled by the rule of sesion_perdida.h: outside a transaction, an opening that failed
  // before the statement was sent, or a read (sesion_perdida::esLectura), is opened again once on a
  // new session; a statement that writes and was sent is never sent again, and fails as
  // escrituraPerdida() (the next use reopens). Inside a transaction the failure stands: the unit
  // rolls back whole, and the connection reopens at its next use outside it. Only the opening of a
  // statement goes through here: rows a read already gave are never read again.
  template <class F>
  decltype(auto) conReapertura(const QString& sql, F&& abrir) {
    for (bool primera = true;; primera = false) {
      Envio envio;
      try {
        return abrir(envio);
      } catch (const ErrorBD& e) {
        const bool lectura = envio.enviada && sesion_perdida::esLectura(sql);
        switch (sesion_perdida::decidir(e, nivelTransaccion_ > 0, envio.enviada, lectura)) {
          case sesion_perdida::Decision::EscrituraPerdida: throw escrituraPerdida(e);
          case sesion_perdida::Decision::Fallar: throw;
          case sesion_perdida::Decision::Reintentar:
            if (!primera) throw;
            break;
        }
      }
      reabrir();
    }
  }
  // Before a statement prepared earlier runs again: outside a transaction, a session found closed
  // (sondear) or lost is opened again first. Cheap, for statements run many times.
  void reabrirSiHaceFalta(const QString& sql = {});
  // The failure of a write the server may have received, in the program's words; see
  // sesion_perdida::escrituraPerdida.
  ErrorBD escrituraPerdida(const ErrorBD& e) const;
  // The failure of a write already sent (work of the connection's thread, a bulk batch) as the
  // step reports it: outside a transaction a lost session leaves its outcome unknown
  // (escrituraPerdida); anything else as it is, with its origin.
  ErrorBD comoEnviada(const ErrorBD& e) const;

  // What the session holds that a new session would not have. While it holds a named lock (noted
  // by CerrojoNombrado, in words for the message) a lost session is not opened again at all: every
  // use fails, saying so (sesion_perdida::tenenciaPerdida), until the lock is let go or taken
  // again (CerrojoNombrado::comprobar), so the work begun under it stops rather than go on without
  // it. A temporary table (noted when a statement of this connection creates one, forgotten when
  // one drops it) makes the first use after the loss fail, saying so; the next use opens a new
  // session, without it.
  void tenerCerrojo(const QString& nombre, const QString& descripcion);
  void soltarCerrojo(const QString& nombre);
  // Checks the session now, as before a statement (comprobarAbierta), and the task's lock held by
  // another connection (ParametrosConexion::cerrojoTarea): throws when the session was lost with
  // what it held, or when that lock is no longer held by the session that took it. For a step about
  // to commit what it did under the task's lock.
  void comprobarSesion();
  // The session is known lost or, checked now, found closed by the server (outside a transaction).
  // A server that does not answer the check within the answer time is a time-out, thrown.
  bool sesionPerdida();
  // Ends the session from this side without waiting for the server (which may not be answering):
  // the server ends it, and what it held, once it sees the link closed; the next use opens a new one.
  void descartarSesion();
  // Lets the named lock `nombre` go (soltarCerrojo) and asks the server to release it (and the lock
  // `marca` beside it, when given, in the same statement after it), waiting for
  // the answer a second at most (msLiberacion), whatever the answer time: a server that does not
  // answer by then gets the session discarded instead (descartarSesion), and frees the lock with
  // it. Nothing is asked of a session already lost, which took the lock with it. Never throws.
  void liberarCerrojo(const QString& nombre, const QString& marca = {});
  static constexpr int msLiberacion = 1000;
  // How many times, in this process, a call got no answer in time from the server this connection
  // reaches (a statement, an opening, a check of an idle session), on any of its databases and by
  // any connection: once it grows, a session on that server may not answer the next call either.
  quint64 tiemposAgotadosDelServidor() const;
  // The server has left a call unanswered during the run of the task this connection works in
  // (EjecucionTarea): it is asked nothing more in that run.
  bool calladoEnEjecucion() const;
  // Whether the session `id` of this connection's server is one this process left there without
  // ending it itself (given up, lost, timed out) on the start of the server this connection's
  // session is on now, told for sure (compararArranques): the server may not have ended it yet, and
  // until it does, what it held (a named lock) is still held. After a restart the server gives its
  // ids again, to anyone: a session not known to be on the same start is never matched.
  bool sesionDejada(qint64 id) const;
  // MariaDB: when the server of the session open now started, read as it opened (not known on
  // another engine, or when the server does not say).
  const ArranqueServidor& arranqueServidor() const { return arranqueServidor_; }

  // The connection's own thread for work sent without waiting (bulk batches on MariaDB): whatever
  // uses the connection next waits for that work first and gets its failure, so several writers can
  // share one connection and one transaction and still overlap the server's work with their own. A
  // read in progress (see below) takes the rest of its rows before any work is queued.
  HiloConexion& hilo();
  // Waits for the work queued on the connection's thread; rethrows its first failure. A read
  // whose rows are still on their way (LecturaMysql) takes the rest of them first.
  void completarPendiente();
  // The read (`lectura`) whose rows hold the connection until the last one comes, and how it
  // takes the rest of them so that another statement may run.
  void ponerLecturaEnCurso(const void* lectura, std::function<void()> tomarResto);
  void quitarLecturaEnCurso(const void* lectura);

  // Reports the text of each statement prepared on this connection from now on, and on every
  // connection opened from its parameters (threads, second connections): the key-plan test reads
  // their plans. It may be called on any of those connections' threads. An empty function stops it.
  void observarSentencias(std::function<void(const QString& sql)> observador) {
    parametros_.observador = std::move(observador);
  }
  // What prepares a statement of its own on the connection's handle tells the observer here.
  void anotarSentencia(const QString& sql) const {
    if (parametros_.observador) parametros_.observador(sql);
  }

  QSqlDatabase bd() const;
  // Values as this engine must receive them; every bound value goes through it. The one way a date is bound: SQLite
  // compares dates as ISO text, so a day (a QDate, or a date-time at midnight) binds as "yyyy-MM-dd" and any other
  // instant as "yyyy-MM-dd HH:mm:ss"; other engines take the typed value. That is the one form of every date and
  // date-time column on SQLite, and its text order is time order (files of earlier versions are brought to it when
  // first opened). A date filter states its bounds as a half-open range, `col >= from AND col < to` (never <=, > or =
  // with a day), which also finds a day stored as "yyyy-MM-dd 00:00:00".
  QVariant adaptar(const QVariant& v) const;
  // `ms`: how long the failed call waited for the server, when known. `enviada`: false when the
  // call only prepared the statement (nothing of it ran).
  [[noreturn]] void lanzar(const QSqlQuery& q, const QString& sql, qint64 ms = -1, bool enviada = true) const;
  [[noreturn]] void lanzar(const QSqlError& error, const QString& sql, qint64 ms = -1, bool enviada = true) const;
  // A lost session after waiting `segundosRespuesta` is a time-out, ended on the server, and the
  // error becomes one in Spanish: for a write sent outside a transaction (a commit included; not
  // `enviada`: a call that changes nothing, as beginning a transaction) its outcome is unknown
  // (sesion_perdida::escrituraSinRespuesta), for anything else a time-out. MariaDB's own lock wait
  // time-out (1205) says another session holds the rows. After a time-out, or any session the
  // server closed, the connection is opened again at its next use outside a transaction.
  // `sentencia`: the text sent, when `e` carries none (a commit).
  ErrorBD comoTiempoAgotado(ErrorBD e, qint64 ms, bool enviada = true, const QString& sentencia = {}) const;
  // Throws when the connection is not open; outside a transaction, checks the session first
  // (sondear) and reopens it after a time-out or a lost session (see above).
  void comprobarAbierta(const QString& sql = {});
  // Notes on `e` the database it came from (identidad(), baseEnMensajes()), unless noted already.
  // A time-out of a server silent in the run (or a call refused for it)
  // also gets the run's flag of whether that silence has been told (ErrorBD::ponerSilencio).
  void ponerOrigen(ErrorBD& e) const;

 private:
  // How long a session may stay unused before the next statement pings it first: a network that
  // dropped the link without a word shows then, before anything is sent.
  static constexpr qint64 msSinSondeo = 30000;

  ParametrosConexion parametros_;
  Dialecto dialecto_;
  QString nombreQt_;
  ServidorConexion* servidor_;  // what every connection to the server shares (tiemposAgotadosDelServidor())
  bool porAbrir_ = false;       // abrirAlUsar(): no session yet
  std::shared_ptr<AperturasAlUsar> aperturas_;
  bool ejecucionHeredada_ = false;  // the run came with the parameters it was made from
  int nivelTransaccion_ = 0;
  bool fallidaTransaccion_ = false;
  quint64 agotadosAlIniciar_ = 0;  // the server's time-outs as the transaction began
  mutable std::atomic<bool> reabrir_ = false;  // the session timed out or was lost: reopen at the next use
  qint64 idServidor_ = 0;                      // MariaDB: the session's id on the server
  ArranqueServidor arranqueServidor_;          // MariaDB: which server and when it started, read as it opened
  QString usuarioSesion_, equipoSesion_;       // MariaDB: the session's USER and HOST in the process list
  quint64 sesion_ = 0;                         // how many times it was opened
  QStringList ajustes_;                        // ajustarSesion(), for every new session
  st_mysql* mysql_ = nullptr;                  // libmariadb's handle of the session, when there is one
  QElapsedTimer usada_;                        // since the last statement began
  QStringList cerrojos_, cerrojosEnPalabras_;  // named locks the session holds, and how messages name them
  QStringList temporales_;                     // temporary tables the session holds
  // Outside a transaction and with nothing else on the session: a session the server closed is
  // noted for reopening before anything is sent. MariaDB: anything to read on the idle socket is the
  // server's end of it; after msSinSondeo unused, a ping. ODBC: a ping after msSinSondeo. A ping
  // not answered within the answer time throws that time-out, with nothing sent: the call has
  // waited its time, and does not wait again to open a new session.
  void sondear();
  // A read or the connection's thread has the session now: nothing else may be sent on it.
  bool enUso() const;
  // A call got no answer from the server in time: counted for tiemposAgotadosDelServidor().
  void anotarTiempoAgotado() const;
  // The run of a task this connection works in: the one it was made in, else its thread's.
  std::shared_ptr<const MarcaEjecucion> ejecucion() const;
  // Throws the time-out of a call not made when calladoEnEjecucion().
  void rechazarSiCallado(const QString& sql = {}) const;
  // The session is left to the server to end (sesionDejada()).
  void dejarSesion() const;
  // On MariaDB, the server has left a call unanswered since its count was `agotados`: a session
  // that can be given up without a word is not asked to answer.
  bool calladoDesde(quint64 agotados) const;
  // The temporary tables a statement that ran created or dropped.
  void anotarTemporales(const QString& sql);
  // A task's lock held by another session (ParametrosConexion::cerrojoTarea) is still held by it.
  void comprobarCerrojoTarea();
  // `reapertura`: the session was lost; a failure says so.
  void abrirSesion(bool reapertura);
  // The first use of a connection opened at its first use (abrirAlUsar).
  void abrirPendiente();
  // The Qt connection is open (abierta(), without a session still to open).
  bool sesionAbierta() const;
  // Closes what is left of the session and opens a new one; throws a lost connection in Spanish.
  void reabrir();
  // The read in progress takes the rest of its rows.
  void soltarLectura();

  std::unique_ptr<HiloConexion> hilo_;
  const void* lectura_ = nullptr;
  std::function<void()> tomarResto_;
};

// A local date-time in the hour the clocks skip in spring does not exist: Qt's drivers (and its
// parser) make it invalid, which binds as Null, while keeping its fields. The database stored those
// fields, so what is read keeps them, at the offset of the day before (the instant the clocks call
// an hour later): shown and written again as stored. Any other value is returned as it is.
QDateTime fechaHoraLeida(const QDateTime& f);
inline QVariant valorLeido(QVariant v) {
  if (v.typeId() == QMetaType::QDateTime && !v.isNull()) {
    const QDateTime& f = *static_cast<const QDateTime*>(v.constData());
    if (!f.isValid() && f.date().isValid()) return fechaHoraLeida(f);
  }
  return v;
}

// Forward-only result of a query; column names match without regard to case.
class Consulta {
 public:
  Consulta(Conexion& conexion, std::shared_ptr<QSqlQuery> q) : conexion_(&conexion), q_(std::move(q)) {}
  // False at the end of the rows; a read that fails part way throws instead of looking like the end.
  bool siguiente() {
    if (q_->next()) return true;
    comprobarFin();
    return false;
  }
  QVariant valor(int columna) const { return valorLeido(q_->value(columna)); }
  // Throws ErrorBD when the column does not exist.
  QVariant valor(const QString& columna) const;
  bool tieneColumna(const QString& columna) const;
  int columnas() const;
  QString nombreColumna(int i) const;
  QSqlQuery& qt() { return *q_; }
  // Throws the error of a read done through qt() that failed part way.
  void comprobarFin() const;

 private:
  Conexion* conexion_;
  std::shared_ptr<QSqlQuery> q_;
};

// A statement prepared once and run many times with new values.
class Sentencia {
 public:
  Sentencia(Conexion& conexion, const QString& sql);
  int ejecutar(const QVariantList& valores);
  // The values in place, a slice of a longer list (no copy of them).
  int ejecutar(std::span<const QVariant> valores);
  // The same as work on the connection's own thread (Conexion::hilo()), while the thread that owns
  // the connection leaves it alone: a failure is thrown as FalloEnHilo, which that thread's next
  // wait (Conexion::completarPendiente) throws as the ErrorBD ejecutar() would have thrown.
  int ejecutarEnHilo(std::span<const QVariant> valores);
  Consulta consultar(const QVariantList& valores);
  const QString& sql() const { return sql_; }

 private:
  // On the connection's session of now.
  void preparar();
  Conexion* conexion_;
  QString sql_;
  std::shared_ptr<QSqlQuery> q_;
  quint64 sesion_ = 0;
};

// A statement's failure on the connection's own thread. Only the thread that owns a connection may
// ask Qt about it, as making the ErrorBD does: that thread makes it when it next waits.
struct FalloEnHilo {
  QSqlError error;
  QString sql;
  qint64 ms = -1;
};

// Commits on confirmar(); rolls back when it goes out of scope unconfirmed (an exception unwinding).
class Transaccion {
 public:
  explicit Transaccion(Conexion& conexion);
  ~Transaccion();
  void confirmar();
  Transaccion(const Transaccion&) = delete;
  Transaccion& operator=(const Transaccion&) = delete;

 private:
  Conexion* conexion_;
  bool cerrada_ = false;
};

// An open connection to the SQLite file at `ruta` (created when `crearSiFalta`). Throws ErrorBD.
std::unique_ptr<Conexion> abrirSqlite(const QString& ruta, bool crearSiFalta = false);

// Dates read back from any engine (SQLite gives ISO text).
QDate aFecha(const QVariant& v);
QDateTime aFechaHora(const QVariant& v);

// The empty text '' on every engine. A null QString binds as Null, so wherever a column must get the
// empty text the code says so with these, never with QString() or a value that may be null.
QVariant textoVacio();
// The text itself, or the empty text when it is null.
QVariant textoOVacio(const QString& texto);
// A value read or shown: Null and null texts become the empty text, anything else stays as it is.
QVariant vacioSiNulo(const QVariant& valor);
