#include "common/db/conexion.h"
#include "common/varios.h"

#include "common/db/fechas_sqlite.h"
#include "common/db/hilo_conexion.h"
#include "common/db/lectura_mysql.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>

#ifdef CONSOLAWEB_CON_MARIADB
#include <mysql.h>
#endif
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>
#include <poll.h>
#include <sys/socket.h>

// What the connections of every thread to one server share: the count of calls it left without an
// answer in time, whichever of its databases (Conexion::tiemposAgotadosDelServidor), and the
// sessions this program left there for it to end (Conexion::sesionDejada).
struct ServidorConexion {
  std::atomic<quint64> agotados = 0;
  mutable std::mutex m;
  // The latest ones: each session's id, and when the server it was on had started.
  std::vector<std::pair<qint64, ArranqueServidor>> dejadas;
  static constexpr size_t maxDejadas = 256;
};

// The counts of every server as a run of a task began (EjecucionTarea); a server not met before
// had left nothing unanswered. Read by the run's connections on any thread.
struct MarcaEjecucion {
  std::atomic<bool> terminada = false;  // parameters read in it may outlive it
  quint64 agotados(const ServidorConexion* s) const {
    std::lock_guard l(m);
    for (const Cuenta& c : cuentas)
      if (c.servidor == s) return c.agotados;
    return 0;
  }
  // Whether the clerk has read of the server's silence in this run: shared by its errors.
  std::shared_ptr<std::atomic<bool>> dicho(const ServidorConexion* s) const {
    std::lock_guard l(m);
    Cuenta& c = cuenta(s);
    if (!c.dicho) c.dicho = std::make_shared<std::atomic<bool>>(false);
    return c.dicho;
  }
  // The run takes `s`'s count as it is now: what an action of its own met meanwhile is not its.
  void tomar(const ServidorConexion* s, quint64 n) {
    std::lock_guard l(m);
    cuenta(s).agotados = n;
  }

  struct Cuenta {
    const ServidorConexion* servidor;
    quint64 agotados = 0;
    std::shared_ptr<std::atomic<bool>> dicho;
  };
  mutable std::mutex m;
  mutable std::vector<Cuenta> cuentas;

 private:
  Cuenta& cuenta(const ServidorConexion* s) const {
    for (Cuenta& c : cuentas)
      if (c.servidor == s) return c;
    return cuentas.emplace_back(Cuenta{s, 0, {}});
  }
};

namespace {
QAtomicInt contador;

std::mutex mServidores;
std::map<QString, ServidorConexion>& servidores() {
  static std::map<QString, ServidorConexion> s;
  return s;
}

// The server `p` reaches, found once by each connection. A process reaches a handful of servers:
// they stay.
ServidorConexion& servidorDe(const ParametrosConexion& p) {
  const QString clave = QStringLiteral("%1|%2|%3|%4").arg(int(p.motor)).arg(p.servidor.trimmed().toLower(), p.puerto.trimmed(), p.socket);
  std::lock_guard l(mServidores);
  return servidores()[clave];
}

thread_local std::shared_ptr<MarcaEjecucion> ejecucionDelHilo;

// SQLite keeps allocation statistics under one process-wide lock by default, so connections read
// on several threads wait on each other at every allocation. Nothing here reads the statistics.
// Settings of the whole library can only be made before SQLite's first use, which is the first
// SQLite connection opened.
void prepararSQLite() {
  static std::once_flag hecho;
  std::call_once(hecho, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // A savepoint, or a statement of several rows inside a transaction, keeps the pages it changes
    // as they were, to undo it. Past 64 KiB SQLite writes them to a temporary file, page by page: a
    // batch of rows under its savepoint passes that, and the writes took a third of the thread
    // writing the batches. Up to 4 MiB now stay in memory, freed when the savepoint or statement ends.
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 * 1024 * 1024);
  });
}

QString nombreDriver(Motor m) {
  switch (m) {
    case Motor::SQLite: return QStringLiteral("QSQLITE");
    case Motor::MySQL: return QStringLiteral("QMYSQL");
    case Motor::SQLServer: return QStringLiteral("QODBC");
  }
  return {};
}

// The database as messages name it: the file on SQLite, else the database and its server.
QString nombreBase(const ParametrosConexion& p) {
  if (p.motor == Motor::SQLite) return QStringLiteral("«%1»").arg(p.baseDatos);
  QString servidor = p.servidor;
  if (!p.puerto.trimmed().isEmpty()) servidor += QLatin1Char(':') + p.puerto.trimmed();
  return QStringLiteral("«%1» del servidor «%2»").arg(p.baseDatos, servidor);
}

// The QMYSQL driver always asks for several statements per call, and the client library may accept
// the server's requests for local files: the program sends one statement at a time and reads no
// file through the server, so both go before the connection is used.
// `sesion`: the session's id on the server, and `manejador` the client library's handle, when it
// tells them.
bool cerrarSesionMySQL(const QSqlDatabase& db, qint64& sesion, st_mysql*& manejador) {
  manejador = nullptr;
#ifdef CONSOLAWEB_CON_MARIADB
  const QVariant h = db.driver()->handle();
  if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) return false;
  MYSQL* m = *static_cast<MYSQL* const*>(h.constData());
  if (!m) return false;
  sesion = qint64(mysql_thread_id(m));
  manejador = m;
  unsigned int no = 0;
  return mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &no) == 0 &&
         mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0;
#else
  (void)db;  // built without the client library: the driver's own settings stay
  sesion = 0;
  return true;
#endif
}

// Ends the program's session `propia` on the server from a session of its own, after its
// statement `sql` timed out `msEnviada` after it was sent, when that session is sure to be the one
// this program opened (esSesionPropia): the side session reads, in one statement, the server's
// name and start and the process list's row of that id, and the session must be on the server and
// the start it was opened on, with the user and host (its port over TCP) it had, in its command for
// no longer than it could have been. Another server reached by the same name (a
// balancer, several addresses) or a restarted one gives the id to someone else, whose session is
// left alone, and so is any session when that is not sure. The side session is no Conexion: its
// own time-out ends nothing further (a server that answers neither would otherwise get one side
// session after another), and it makes only the round trips a KILL needs. It gets a second to open
// and read, and a second for the KILL's answer, and sends no KILL once the first took its second,
// so the call that timed out waits its answer time and two seconds at most. A server that does not
// answer ends the session itself when it sees the socket closed.
void terminarEnServidor(const ParametrosConexion& p, const SesionServidor& propia, const QString& sql, qint64 msEnviada) {
#ifdef CONSOLAWEB_CON_MARIADB
  if (!propia.arranque.conocido()) return;
  MYSQL* m = mysql_init(nullptr);
  if (!m) return;
  const unsigned int segundo = 1;
  mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &segundo);
  mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &segundo);
  mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &segundo);
  mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");  // the statement's text as it was sent
  const auto texto = [](const QString& t) { return t.isEmpty() ? QByteArray() : t.toUtf8(); };
  const QByteArray servidor = texto(p.servidor), usuario = texto(p.usuario), clave = texto(p.clave), socket = texto(p.socket);
  const auto c = [](const QByteArray& t) { return t.isNull() ? nullptr : t.constData(); };
  const int puerto = numeroConfigurado(p.puerto);  // the session that timed out opened with it
  QElapsedTimer reloj;
  reloj.start();
  if (mysql_real_connect(m, c(servidor), c(usuario), c(clave), nullptr, unsigned(std::max(0, puerto)), c(socket), 0) &&
      reloj.elapsed() < 1000) {
    ArranqueServidor ahora;
    FilaProceso fila;
    const qint64 msDesde = msReloj();
    const QByteArray consulta = consultaArranque(QString::number(propia.id)).toUtf8();
    if (mysql_real_query(m, consulta.constData(), (unsigned long)consulta.size()) == 0) {
      if (MYSQL_RES* r = mysql_store_result(m)) {
        const MYSQL_ROW f = mysql_fetch_row(r);
        const unsigned long* largos = f ? mysql_fetch_lengths(r) : nullptr;
        if (f && largos && mysql_num_fields(r) == 7) {
          const auto valor = [&](int i) { return f[i] ? QVariant(QString::fromUtf8(f[i], qsizetype(largos[i]))) : QVariant(); };
          ahora = arranqueLeido(valor(0), valor(1), valor(2), msDesde, msReloj());
          fila.hallada = f[3] != nullptr;
          fila.usuario = valor(3).toString();
          fila.equipo = valor(4).toString();
          fila.segundos = valor(5).toLongLong();
          fila.sentencia = valor(6);
        }
        mysql_free_result(r);
      }
    }
    const qint64 msAbierta = msReloj() - propia.arranque.msDesde;
    if (esSesionPropia(propia, ahora, fila, sql, msEnviada + reloj.elapsed(), msAbierta) && reloj.elapsed() < 1000) {
      const QByteArray kill = "KILL CONNECTION " + QByteArray::number(propia.id);
      mysql_real_query(m, kill.constData(), (unsigned long)kill.size());
    }
  }
  mysql_close(m);
#else
  (void)p;
  (void)propia;
  (void)sql;
  (void)msEnviada;
#endif
}

#ifdef CONSOLAWEB_CON_MARIADB
// Sends RELEASE_LOCK on the session `m` and waits `ms` at most for its answer, through the client
// library's own calls (the driver's would wait the whole answer time): false when it did not come,
// or the session was found closed or failed, and the session is to be given up.
bool liberarEnSesion(MYSQL* m, const QStringList& nombres, int ms) {
  const auto fd = mysql_get_socket(m);
  if (fd < 0) return false;
  pollfd p{int(fd), POLLIN, 0};
  // Between statements anything to read is the server's end of the session, and of its lock.
  if (poll(&p, 1, 0) != 0) return false;
  QByteArray sql = "SELECT ";
  for (const QString& nombre : nombres) {
    const QByteArray n = nombre.toUtf8();
    QByteArray citado(n.size() * 2 + 1, '\0');
    citado.resize(qsizetype(mysql_real_escape_string(m, citado.data(), n.constData(), (unsigned long)n.size())));
    if (sql.size() > 7) sql += ", ";
    sql += "RELEASE_LOCK('" + citado + "')";
  }
  if (mysql_send_query(m, sql.constData(), (unsigned long)sql.size()) != 0) return false;
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    const qint64 resta = ms - reloj.elapsed();
    if (resta <= 0) return false;
    p.revents = 0;
    const int listo = poll(&p, 1, int(resta));
    if (listo > 0) break;
    if (listo == 0 || errno != EINTR) return false;
  }
  if (mysql_read_query_result(m) != 0) return false;
  if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
  return true;
}
#endif
}  // namespace

QString valorOdbc(const QString& valor) {
  return QLatin1Char('{') + QString(valor).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString cadenaOdbcSqlServer(const ParametrosConexion& p) {
  QString c = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;")
                  .arg(valorOdbc(p.driverOdbc.isEmpty() ? QStringLiteral("FreeTDS") : p.driverOdbc), valorOdbc(p.servidor),
                       valorOdbc(p.baseDatos));
  if (const int puerto = puertoConfigurado(p.puerto)) c += QStringLiteral("PORT=%1;").arg(puerto);
  if (p.seguridadIntegrada) c += QStringLiteral("Trusted_Connection=yes;");
  else c += QStringLiteral("UID=%1;PWD=%2;").arg(valorOdbc(p.usuario), valorOdbc(p.clave));
  return c;
}

int numeroConfigurado(const QString& texto) {
  const QString t = texto.trimmed();
  bool ok = false;
  const int n = t.toInt(&ok);
  const bool soloDigitos = std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
  return ok && soloDigitos ? n : -1;
}

int puertoConfigurado(const QString& texto) {
  if (texto.trimmed().isEmpty()) return 0;
  const int puerto = numeroConfigurado(texto);
  if (puerto < 1 || puerto > 65535)
    throw ErrorBD(CategoriaError::Conexion,
                  QStringLiteral("El puerto «%1» no es válido: debe ser un número del 1 al 65535.").arg(texto));
  return puerto;
}

Conexion::Conexion(ParametrosConexion parametros)
    : parametros_(std::move(parametros)), dialecto_(parametros_.motor),
      nombreQt_(QStringLiteral("consolaweb-%1").arg(contador.fetchAndAddRelaxed(1))),
      servidor_(&servidorDe(parametros_)) {
  ejecucionHeredada_ = parametros_.ejecucion && !parametros_.ejecucion->terminada;
  if (!ejecucionHeredada_) parametros_.ejecucion.reset();
  QSqlDatabase::addDatabase(nombreDriver(parametros_.motor), nombreQt_);
}

EjecucionTarea::EjecucionTarea(Alcance alcance) {
  if (ejecucionDelHilo && alcance == Alcance::Compartida) return;
  anterior_ = ejecucionDelHilo;
  marca_ = std::make_shared<MarcaEjecucion>();
  {
    std::lock_guard l(mServidores);
    for (const auto& [clave, servidor] : servidores())
      marca_->cuentas.push_back(MarcaEjecucion::Cuenta{&servidor, servidor.agotados.load(), {}});
  }
  ejecucionDelHilo = marca_;
}

EjecucionTarea::~EjecucionTarea() {
  if (!marca_) return;
  marca_->terminada = true;
  ejecucionDelHilo = anterior_;
  if (!anterior_) return;
  // The interrupted run goes on as it was: a server it had found silent stays so, and one that
  // answered it is asked again, whatever the run of its own met meanwhile (told there).
  std::lock_guard l(mServidores);
  for (const auto& [clave, servidor] : servidores()) {
    const quint64 alEmpezar = marca_->agotados(&servidor);
    if (anterior_->agotados(&servidor) == alEmpezar) anterior_->tomar(&servidor, servidor.agotados.load());
  }
}

std::shared_ptr<const MarcaEjecucion> EjecucionTarea::actual() { return ejecucionDelHilo; }

std::shared_ptr<const MarcaEjecucion> Conexion::ejecucion() const {
  // Once the run it was made in has ended, the connection works in whatever run its thread is in
  // (the windows' thread is in one for each action).
  if (ejecucionHeredada_ && !parametros_.ejecucion->terminada) return parametros_.ejecucion;
  return ejecucionDelHilo;
}

const ParametrosConexion& Conexion::parametros() const {
  if (!ejecucionHeredada_) parametros_.ejecucion = ejecucionDelHilo;
  return parametros_;
}

bool Conexion::calladoEnEjecucion() const {
  if (parametros_.motor == Motor::SQLite) return false;  // a local file's busy wait is no server's silence
  const std::shared_ptr<const MarcaEjecucion> m = ejecucion();
  return m && servidor_->agotados.load() != m->agotados(servidor_);
}

void Conexion::rechazarSiCallado(const QString& sql) const {
  if (!calladoEnEjecucion()) return;
  ErrorBD e = sesion_perdida::servidorCallado(nombreBase(parametros_), parametros_.segundosRespuesta, sql);
  ponerOrigen(e);
  throw e;
}

void Conexion::ponerOrigen(ErrorBD& e) const {
  e.ponerOrigen(identidad(), baseEnMensajes());
  // Only a silence of this run: a time-out just counted, or a call refused for one.
  if (!e.tiempoAgotado() || !calladoEnEjecucion()) return;
  if (const std::shared_ptr<const MarcaEjecucion> m = ejecucion())
    e.ponerSilencio(m->dicho(servidor_));
}

void Conexion::dejarSesion() const {
  if (parametros_.motor != Motor::MySQL || idServidor_ <= 0) return;
  std::lock_guard l(servidor_->m);
  std::vector<std::pair<qint64, ArranqueServidor>>& d = servidor_->dejadas;
  for (const auto& [id, arranque] : d)
    if (id == idServidor_ && arranque.inicio == arranqueServidor_.inicio && arranque.servidor == arranqueServidor_.servidor) return;
  if (d.size() >= ServidorConexion::maxDejadas) d.erase(d.begin());
  d.emplace_back(idServidor_, arranqueServidor_);
}

bool Conexion::sesionDejada(qint64 id) const {
  std::lock_guard l(servidor_->m);
  for (const auto& [sesion, arranque] : servidor_->dejadas)
    if (sesion == id && compararArranques(arranque, arranqueServidor_) == MismoArranque::Si) return true;
  return false;
}

Conexion::~Conexion() {
  hilo_.reset();  // queued work ends before the connection closes
  {
    QSqlDatabase db = QSqlDatabase::database(nombreQt_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(nombreQt_);
}

QSqlDatabase Conexion::bd() const { return QSqlDatabase::database(nombreQt_, false); }

void Conexion::abrir() { abrirSesion(false); }

void Conexion::abrirSesion(bool reapertura) {
  QSqlDatabase db = bd();
  if (db.isOpen()) return;
  rechazarSiCallado();
  const auto& p = parametros_;
  // Opening never waits longer than a statement may wait for its answer: a server that hangs holds
  // the program no longer when it opens a session than when it runs a statement.
  const int espera = std::max(1, std::min(p.segundosEspera, p.segundosRespuesta));
  switch (p.motor) {
    case Motor::SQLite:
      prepararSQLite();
      if (!p.crearSiFalta && !QFileInfo::exists(p.baseDatos))
        throw ErrorBD(CategoriaError::Conexion,
                      QStringLiteral("No existe el fichero de base de datos «%1»").arg(p.baseDatos));
      db.setDatabaseName(p.baseDatos);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(espera * 1000));
      break;
    case Motor::MySQL: {
      db.setHostName(p.servidor);
      db.setDatabaseName(p.baseDatos);
      db.setUserName(p.usuario);
      db.setPassword(p.clave);
      if (const int puerto = puertoConfigurado(p.puerto)) db.setPort(puerto);
      // Found rows rather than changed rows, as the legacy driver reported them. Every wait bounded.
      const int respuesta = std::clamp(p.segundosRespuesta, 1, segundosRespuestaMaximo);
      QString opciones = QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(espera)
                             .arg(respuesta);
      // The driver's options are split at ";" with no way to quote one: a socket path holding it
      // would add options of its own.
      if (p.socket.contains(QLatin1Char(';')))
        throw ErrorBD(CategoriaError::Conexion,
                      QStringLiteral("La ruta del socket «%1» contiene «;», que no se admite.").arg(p.socket));
      if (!p.socket.isEmpty()) opciones += QStringLiteral(";UNIX_SOCKET=") + p.socket;
      db.setConnectOptions(opciones);
      break;
    }
    case Motor::SQLServer:
      db.setDatabaseName(cadenaOdbcSqlServer(p));
      // The connection's time-out bounds every request on it, as a query time-out does.
      db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                               .arg(espera)
                               .arg(std::clamp(p.segundosRespuesta, 1, segundosRespuestaMaximo)));
      break;
  }
  QElapsedTimer reloj;
  reloj.start();
  const QString texto = reapertura ? QStringLiteral("Se ha perdido la conexión con la base de datos %1 y no se ha podido "
                                                    "abrir de nuevo%2. %3")
                                   : QStringLiteral("No se pudo abrir la base de datos %1%2. %3");
  // Every round trip of an opening waits at most its limit, and the first one that fails ends it: a
  // server that stops answering halfway is waited for once, not once more for each step after it.
  auto fallar = [&](const QString& detalle, const QString& nativo) {
    if (db.isOpen()) db.close();
    mysql_ = nullptr;
    const QString motivo = reloj.elapsed() >= qint64(espera) * 1000 - 500
                               ? QStringLiteral(": no hubo respuesta en ") +
                                     Contar(espera, QStringLiteral("%n segundo"), QStringLiteral("%n segundos"))
                               : QString();
    ErrorBD error(CategoriaError::Conexion, texto.arg(nombreBase(p), motivo, detalle), nativo);
    if (!motivo.isEmpty()) {
      error.marcarTiempoAgotado();
      anotarTiempoAgotado();
    }
    ponerOrigen(error);
    throw error;
  };
  if (!db.open()) {
    const ErrorBD e = ErrorBD::desde(p.motor, db.lastError());
    fallar(e.descripcion(), e.codigoNativo());
  }
  if (p.motor == Motor::MySQL && !cerrarSesionMySQL(db, idServidor_, mysql_))
    fallar(QStringLiteral("No se pudo preparar la sesión."), {});
  // A setting the session refuses leaves the server's own; one that finds the session gone ends the
  // opening.
  auto ajustar = [&](const QString& sql) {
    QSqlQuery q(db);
    if (q.exec(sql)) return;
    const ErrorBD e = ErrorBD::desde(p.motor, q.lastError(), sql);
    if (sesion_perdida::esSesionPerdida(e)) fallar(e.descripcion(), e.codigoNativo());
  };
  if (p.motor == Motor::SQLite) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();  // a statement still open would keep the next commit from ending
    try {
      unaFormaPorFechaSQLite(db, dialecto_);
    } catch (const ErrorBD&) {
      // A name that cannot be quoted: the file stays as it is.
    }
  }
  if (p.motor == Motor::MySQL) {
    // Rows another session holds are waited for a second less than an answer, so the server gives
    // the statement up itself (1205: nothing of it done) before the program stops waiting with its
    // outcome unknown; a table another session locks (LOCK TABLES, DDL), no longer than a row.
    const int bloqueo = std::max(1, std::min(p.segundosRespuesta, segundosRespuestaMaximo) - 1);
    ajustar(QStringLiteral("SET SESSION innodb_lock_wait_timeout = LEAST(@@SESSION.innodb_lock_wait_timeout, %1), "
                           "lock_wait_timeout = LEAST(@@SESSION.innodb_lock_wait_timeout, %1)")
                .arg(bloqueo));
    // What the program reasons cannot come between two statements of one transaction (the import's
    // locked count and its delete, a save's locked look and its write) holds at repeatable read, where
    // a locking read also holds the gaps between the rows it scans: never left to the server's
    // default, and a session that cannot have it is not used.
    const QString aislamiento = QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    QSqlQuery q(db);
    if (!q.exec(aislamiento)) {
      const ErrorBD e = ErrorBD::desde(p.motor, q.lastError(), aislamiento);
      fallar(e.descripcion(), e.codigoNativo());
    }
    // The session's id names it only on this start of the server: the start goes with the id,
    // for what is later done to the session by its id (terminarEnServidor, sesionDejada).
    // With it, the server's name, and the session's user and host as the server shows them: what
    // tells it apart from another with its id.
    arranqueServidor_ = {};
    usuarioSesion_.clear();
    equipoSesion_.clear();
    QSqlQuery a(db);
    const qint64 msDesde = msReloj();
    if (a.exec(consultaArranque())) {
      if (a.next()) {
        arranqueServidor_ = arranqueLeido(a.value(0), a.value(1), a.value(2), msDesde, msReloj());
        usuarioSesion_ = a.value(3).toString();
        equipoSesion_ = a.value(4).toString();
      }
    } else {
      const ErrorBD e = ErrorBD::desde(p.motor, a.lastError(), consultaArranque());
      if (sesion_perdida::esSesionPerdida(e)) fallar(e.descripcion(), e.codigoNativo());
    }
  }
  for (const QString& sql : ajustes_) ajustar(sql);
  ++sesion_;
  usada_.start();
}

void Conexion::ajustarSesion(const QString& sql) {
  ejecutar(sql);
  if (!ajustes_.contains(sql)) ajustes_ << sql;
}

void Conexion::reabrir() {
  // What was sent on the old session ends first, and its failure is the step's (a write lost with
  // the session says its outcome must be checked); the next use opens the new session.
  completarPendiente();
  dejarSesion();  // lost or given up: the server ends it when it sees so, maybe later
  reabrir_ = false;
  hilo_.reset();
  {
    QSqlDatabase db = bd();
    if (db.isOpen()) db.close();
  }
  mysql_ = nullptr;
  nivelTransaccion_ = 0;
  if (!cerrojos_.isEmpty() || !temporales_.isEmpty()) {
    // A new session would lack them: the task is told instead. The lock keeps the connection closed
    // until it is let go; temporary tables are said once.
    QStringList tenido = cerrojosEnPalabras_;
    for (const QString& t : std::as_const(temporales_)) tenido << QStringLiteral("la tabla temporal «%1»").arg(t);
    temporales_.clear();
    reabrir_ = true;
    ErrorBD e = sesion_perdida::tenenciaPerdida(tenido, baseEnMensajes());
    ponerOrigen(e);
    throw e;
  }
  try {
    abrirSesion(true);
  } catch (...) {
    reabrir_ = true;  // the next use tries again
    throw;
  }
}

bool Conexion::sesionAbierta() const { return bd().isOpen(); }

bool Conexion::abierta() const { return porAbrir_ || sesionAbierta(); }

void Conexion::abrirAlUsar(QStringList ajustes, std::shared_ptr<AperturasAlUsar> aperturas) {
  ajustes_ = std::move(ajustes);
  aperturas_ = std::move(aperturas);
  porAbrir_ = !sesionAbierta();
}

void Conexion::abrirPendiente() {
  AperturasAlUsar* a = aperturas_.get();
  if (a && a->sinHacer_) throw TrabajoSinAbrir{*a->sinHacer_};
  try {
    abrirSesion(false);  // the settings given at abrirAlUsar() with it
  } catch (const ErrorBD& e) {
    if (!a || a->alguna_) throw;  // the work has reached a server: the step's failure
    a->sinHacer_ = e;
    throw TrabajoSinAbrir{e};
  }
  porAbrir_ = false;
  if (a) a->alguna_ = true;
}

QString Conexion::identidad() const {
  return QStringLiteral("%1|%2|%3|%4").arg(int(parametros_.motor)).arg(parametros_.servidor, parametros_.socket,
                                                                       parametros_.baseDatos);
}

QString Conexion::baseEnMensajes() const { return QStringLiteral("la base de datos ") + nombreBase(parametros_); }

HiloConexion& Conexion::hilo() {
  // Work for the connection's thread uses the connection too.
  soltarLectura();
  if (!hilo_) hilo_ = std::make_unique<HiloConexion>();
  return *hilo_;
}

void Conexion::ponerLecturaEnCurso(const void* lectura, std::function<void()> tomarResto) {
  lectura_ = lectura;
  tomarResto_ = std::move(tomarResto);
}

void Conexion::quitarLecturaEnCurso(const void* lectura) {
  if (lectura_ != lectura) return;
  lectura_ = nullptr;
  tomarResto_ = nullptr;
}

void Conexion::soltarLectura() {
  if (!lectura_) return;
  lectura_ = nullptr;
  const std::function<void()> tomar = std::exchange(tomarResto_, nullptr);
  tomar();
}

void Conexion::completarPendiente() {
  soltarLectura();
  if (!hilo_) return;
  try {
    hilo_->esperar();
  } catch (const ErrorBD& e) {
    throw comoEnviada(e);
  } catch (const FalloEnHilo& f) {
    try {
      lanzar(f.error, f.sql, f.ms);
    } catch (const ErrorBD& e) {
      throw comoEnviada(e);
    }
  }
}

ErrorBD Conexion::comoEnviada(const ErrorBD& e) const {
  if (sesion_perdida::decidir(e, nivelTransaccion_ > 0, true, false) == sesion_perdida::Decision::EscrituraPerdida)
    return escrituraPerdida(e);
  ErrorBD r = e;
  ponerOrigen(r);
  return r;
}

void Conexion::cerrar() {
  // Work still queued ends before the connection does; its outcome no longer matters.
  try {
    completarPendiente();
  } catch (...) {
  }
  QSqlDatabase db = bd();
  if (db.isOpen()) db.close();
  mysql_ = nullptr;
  nivelTransaccion_ = 0;
  reabrir_ = false;  // closed on purpose: it stays closed
  porAbrir_ = false;
}

bool Conexion::enUso() const { return lectura_ || (hilo_ && !hilo_->libre()); }

void Conexion::sondear() {
  if (enUso()) return;  // its answers are on their way
  if (calladoEnEjecucion()) return;  // nothing is asked of it: the call itself fails at once
  const bool inactiva = usada_.isValid() && usada_.elapsed() >= msSinSondeo;
  usada_.start();
  QElapsedTimer reloj;
  // A server that did not answer the check in time is not waited for once more, by a new session or
  // by the statement: the call fails now as a time-out, having sent nothing.
  auto sinRespuesta = [&](const ErrorBD& e) {
    if (!e.tiempoAgotado() && !sesion_perdida::esEsperaAgotada(e, reloj.elapsed(), parametros_.segundosRespuesta)) return;
    anotarTiempoAgotado();
    ErrorBD r = sesion_perdida::tiempoAgotado(e, nombreBase(parametros_), parametros_.segundosRespuesta);
    ponerOrigen(r);
    throw r;
  };
#ifdef CONSOLAWEB_CON_MARIADB
  if (mysql_) {
    // Between statements the server sends nothing: something to read is its closing message or the
    // end of the stream. No socket at all: the client library closed it on a failure already.
    pollfd p{int(mysql_get_socket(mysql_)), POLLIN, 0};
    if (p.fd < 0 || poll(&p, 1, 0) > 0) {
      reabrir_ = true;
    } else if (inactiva) {
      reloj.start();
      if (mysql_ping(mysql_) != 0) {
        reabrir_ = true;
        sinRespuesta(ErrorBD::delServidor(CategoriaError::Conexion, QString::fromUtf8(mysql_error(mysql_)),
                                          QString::number(mysql_errno(mysql_))));
      }
    }
    return;
  }
#endif
  if (inactiva && parametros_.motor == Motor::SQLServer && sesionAbierta()) {
    QSqlQuery q(bd());
    reloj.start();
    if (!q.exec(QStringLiteral("SELECT 1"))) {
      const ErrorBD e = ErrorBD::desde(parametros_.motor, q.lastError());
      if (esSesionPerdida(e)) reabrir_ = true;
      sinRespuesta(e);
    }
  }
}

void Conexion::reabrirSiHaceFalta(const QString& sql) {
  if (porAbrir_) return comprobarAbierta(sql);
  rechazarSiCallado(sql);
  if (nivelTransaccion_ > 0) return;
  sondear();
  if (reabrir_) comprobarAbierta(sql);
}

ErrorBD Conexion::escrituraPerdida(const ErrorBD& e) const {
  reabrir_ = true;
  ErrorBD r = sesion_perdida::escrituraPerdida(e, baseEnMensajes());
  ponerOrigen(r);
  return r;
}

void Conexion::comprobarAbierta(const QString& sql) {
  if (porAbrir_) abrirPendiente();
  rechazarSiCallado(sql);
  // The session that timed out or was lost is gone; a new one for the next statement (a failure to
  // open is reported as a lost connection).
  if (nivelTransaccion_ == 0) {
    sondear();
    if (reabrir_) reabrir();
  }
  if (!sesionAbierta()) {
    ErrorBD e(CategoriaError::RecordsetCerrado, QStringLiteral("La conexión con la base de datos no está abierta"), {}, sql);
    ponerOrigen(e);
    throw e;
  }
}

void Conexion::comprobarSesion() {
  completarPendiente();
  comprobarAbierta();
  comprobarCerrojoTarea();
}

void Conexion::comprobarCerrojoTarea() {
  const ParametrosConexion& p = parametros_;
  if (p.cerrojoTarea.isEmpty() || p.motor != Motor::MySQL || enUso()) return;
  const MismoArranque arranque = compararArranques(p.arranqueCerrojoTarea, arranqueServidor_);
  if (p.sesionCerrojoTarea == idServidor_ && arranque == MismoArranque::Si) return;
  const QString consulta = QStringLiteral("SELECT IS_USED_LOCK(?)");
  QSqlQuery q(bd());
  QElapsedTimer reloj;
  reloj.start();
  if (!q.prepare(consulta)) lanzar(q, consulta, reloj.elapsed());
  q.addBindValue(p.cerrojoTarea);
  if (!q.exec()) lanzar(q, consulta, reloj.elapsed());
  // The holder's id names the task's session only on the start it took the lock on: on another,
  // the lock went with a restart and that id is someone else's now. Only a start known to be another
  // fails the check; a start known to the second alone (a restart within seconds of the one before
  // it) does not, since the holder's own connection, which refuses to go on without its lost
  // session, stops the task between its steps.
  if (q.next() && !q.value(0).isNull() && q.value(0).toLongLong() == p.sesionCerrojoTarea && arranque != MismoArranque::No)
    return;
  ErrorBD e = sesion_perdida::cerrojoAjenoPerdido(baseEnMensajes());
  ponerOrigen(e);
  throw e;
}

void Conexion::tenerCerrojo(const QString& nombre, const QString& descripcion) {
  cerrojos_ << nombre;
  cerrojosEnPalabras_ << descripcion;
  parametros_.cerrojoTarea = nombre;
  parametros_.sesionCerrojoTarea = idServidor_;
  parametros_.arranqueCerrojoTarea = arranqueServidor_;
}

void Conexion::soltarCerrojo(const QString& nombre) {
  const qsizetype i = cerrojos_.indexOf(nombre);
  if (i < 0) return;
  cerrojos_.removeAt(i);
  cerrojosEnPalabras_.removeAt(i);
  if (parametros_.cerrojoTarea == nombre) {
    parametros_.cerrojoTarea.clear();
    parametros_.sesionCerrojoTarea = 0;
    parametros_.arranqueCerrojoTarea = {};
  }
}

bool Conexion::sesionPerdida() {
  if (nivelTransaccion_ == 0) sondear();
  return reabrir_ || !abierta();  // a session still to open is not lost
}

void Conexion::liberarCerrojo(const QString& nombre, const QString& marca) {
  soltarCerrojo(nombre);
  try {
    completarPendiente();
  } catch (const std::exception&) {
    descartarSesion();  // a session whose last work failed is not asked to answer again
    return;
  }
  // A lost session took the lock with it.
  if (reabrir_ || !sesionAbierta()) return;
  // The lock first: a run that takes it next waits a moment for the mark, not the other way round
  // (a holder found without its mark would not be known as this workstation's).
  QStringList nombres{nombre};
  if (!marca.isEmpty()) nombres << marca;
  const QString sql = marca.isEmpty() ? QStringLiteral("SELECT RELEASE_LOCK(?)") : QStringLiteral("SELECT RELEASE_LOCK(?), RELEASE_LOCK(?)");
  anotarSentencia(sql);
#ifdef CONSOLAWEB_CON_MARIADB
  if (mysql_) {
    usada_.start();
    if (!liberarEnSesion(mysql_, nombres, msLiberacion)) descartarSesion();
    return;
  }
#endif
  try {
    QVariantList valores;
    for (const QString& n : std::as_const(nombres)) valores << n;
    valor(sql, valores);
  } catch (const std::exception&) {
  }
}

quint64 Conexion::tiemposAgotadosDelServidor() const { return servidor_->agotados.load(); }

void Conexion::anotarTiempoAgotado() const {
  if (parametros_.motor == Motor::SQLite) return;  // a local file's busy wait is no server's silence
  ++servidor_->agotados;
}

void Conexion::descartarSesion() {
  if (porAbrir_) return;  // no session yet
  dejarSesion();
  reabrir_ = true;
#ifdef CONSOLAWEB_CON_MARIADB
  // The link is shut, not closed: the client library keeps its handle, and anything sent on it
  // fails at once (without a signal) until the connection opens a new session.
  if (mysql_) {
    const auto fd = mysql_get_socket(mysql_);
    if (fd >= 0) ::shutdown(int(fd), SHUT_RDWR);
  }
#endif
}

void Conexion::anotarTemporales(const QString& sql) {
  const sesion_perdida::Temporales t = sesion_perdida::temporalesDe(sql);
  for (const QString& x : t.borradas) temporales_.removeAll(x);
  for (const QString& x : t.creadas)
    if (!temporales_.contains(x)) temporales_ << x;
}

void Conexion::lanzar(const QSqlQuery& q, const QString& sql, qint64 ms, bool enviada) const {
  lanzar(q.lastError(), sql, ms, enviada);
}

void Conexion::lanzar(const QSqlError& error, const QString& sql, qint64 ms, bool enviada) const {
  ErrorBD e = ErrorBD::desde(parametros_.motor, error, sql);
  if (e.categoria() == CategoriaError::Otra && !sesionAbierta())
    e = ErrorBD::delServidor(CategoriaError::RecordsetCerrado, e.descripcion(), e.codigoNativo(), sql);
  e = comoTiempoAgotado(e, ms, enviada);
  ponerOrigen(e);
  throw e;
}

ErrorBD Conexion::comoTiempoAgotado(ErrorBD e, qint64 ms, bool enviada, const QString& sentencia) const {
  if (esSesionPerdida(e)) reabrir_ = true;
  if (parametros_.motor != Motor::MySQL) {
    if (parametros_.motor == Motor::SQLServer && sesion_perdida::sinRespuesta(e)) anotarTiempoAgotado();
    return e;
  }
  if (e.esDelServidor() && e.codigoNativo().trimmed() == QLatin1String("1205")) {
    // The server gave the statement up after waiting for another session's locks (see abrirSesion).
    ErrorBD r = sesion_perdida::filasBloqueadas(e, baseEnMensajes());
    ponerOrigen(r);
    return r;
  }
  if (!sesion_perdida::esEsperaAgotada(e, ms, parametros_.segundosRespuesta)) return e;
  reabrir_ = true;
  dejarSesion();
  // A server already silent in the task's run is not asked again, not even to end the statement.
  const bool callado = calladoEnEjecucion();
  anotarTiempoAgotado();
  // The statement may still be running on the server: it is ended there now, from a session of its
  // own (terminarEnServidor), so it does not go on holding rows. The server may have done it before
  // it was ended, though, or do it when it answers again: a write sent outside a transaction has an
  // unknown outcome, as when its answer is lost. A read, or anything inside a transaction (undone
  // with its session), has done nothing.
  if (idServidor_ > 0 && !callado)
    terminarEnServidor(parametros_, {idServidor_, arranqueServidor_, usuarioSesion_, equipoSesion_},
                       e.sql().isEmpty() ? sentencia : e.sql(), ms);
  const bool escritura = enviada && nivelTransaccion_ == 0 && !sesion_perdida::esLectura(e.sql());
  ErrorBD r = escritura ? sesion_perdida::escrituraSinRespuesta(e, nombreBase(parametros_), parametros_.segundosRespuesta)
                        : sesion_perdida::tiempoAgotado(e, nombreBase(parametros_), parametros_.segundosRespuesta);
  ponerOrigen(r);
  return r;
}

namespace {
// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" as QDate/QDateTime::toString write them for the years of
// four digits, without the locale's formatter, which costs more than SQLite's insert of the row.
QString textoFecha(const QDate& d, const QTime* t) {
  const auto digitos = [](char16_t* p, int valor, int ancho) {
    for (int i = ancho - 1; i >= 0; --i, valor /= 10) p[i] = char16_t(u'0' + valor % 10);
  };
  char16_t b[19] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0, u' ', 0, 0, u':', 0, 0, u':', 0, 0};
  digitos(b, d.year(), 4);
  digitos(b + 5, d.month(), 2);
  digitos(b + 8, d.day(), 2);
  if (!t) return QString(reinterpret_cast<const QChar*>(b), 10);
  digitos(b + 11, t->hour(), 2);
  digitos(b + 14, t->minute(), 2);
  digitos(b + 17, t->second(), 2);
  return QString(reinterpret_cast<const QChar*>(b), 19);
}

bool anioDeCuatroCifras(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }
}  // namespace

QVariant Conexion::adaptar(const QVariant& v) const {
  if (parametros_.motor != Motor::SQLite || v.isNull()) return v;
  switch (v.typeId()) {
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return anioDeCuatroCifras(d) ? textoFecha(d, nullptr) : d.toString(Qt::ISODate);
    }
    case QMetaType::QDateTime: {
      // SQLite compares the text: a day is stored "yyyy-MM-dd", an instant "yyyy-MM-dd HH:mm:ss".
      // A midnight goes as the bare day, the least text of that instant, so a bound of a range
      // (>= from, < to) meets a day stored either way on the right side.
      const QDateTime f = v.toDateTime();
      const QTime t = f.time();
      const bool rapido = f.isValid() && anioDeCuatroCifras(f.date());
      if (t == QTime(0, 0)) return rapido ? textoFecha(f.date(), nullptr) : f.date().toString(Qt::ISODate);
      if (rapido && t.msec() == 0) return textoFecha(f.date(), &t);
      return f.toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: return v;
  }
}

namespace {
// The values a statement's driver reads when it runs. Qt's positional bind formats a placeholder
// name and looks it up in a hash for every value; a statement run again with as many values as
// before has its names already, and its values are written in place.
struct ValoresEnlazados : QSqlResult {
  static QVariantList& de(const QSqlQuery& q) { return (q.result()->*(&ValoresEnlazados::boundValues))(); }
};

void enlazar(const Conexion& c, QSqlQuery& q, std::span<const QVariant> valores) {
  QVariantList& enlazados = ValoresEnlazados::de(q);
  const qsizetype n = qsizetype(valores.size());
  if (n > 0 && enlazados.size() == n) {
    for (qsizetype i = 0; i < n; ++i) enlazados[i] = c.adaptar(valores[size_t(i)]);
    return;
  }
  for (qsizetype i = 0; i < n; ++i) q.bindValue(int(i), c.adaptar(valores[size_t(i)]));
}
void enlazar(const Conexion& c, QSqlQuery& q, const QVariantList& valores) {
  enlazar(c, q, std::span<const QVariant>(valores.constData(), size_t(valores.size())));
}
}  // namespace

int Conexion::ejecutar(const QString& sql, const QVariantList& valores) {
  // Work queued before is waited for first: its failure is its own, never retried here.
  completarPendiente();
  return conReapertura(sql, [&](Envio& envio) {
    comprobarAbierta(sql);
    QSqlQuery q(bd());
    QElapsedTimer reloj;
    reloj.start();
    bool ok;
    anotarSentencia(sql);
    if (valores.isEmpty()) {
      envio.enviada = true;
      ok = q.exec(sql);
    } else {
      if (!q.prepare(sql)) lanzar(q, sql, reloj.elapsed(), false);
      enlazar(*this, q, valores);
      envio.enviada = true;
      ok = q.exec();
    }
    if (!ok) lanzar(q, sql, reloj.elapsed());
    anotarTemporales(sql);
    return q.numRowsAffected();
  });
}

Consulta Conexion::consulta(const QString& sql, const QVariantList& valores) {
  completarPendiente();
  return conReapertura(sql, [&](Envio& envio) {
    comprobarAbierta(sql);
    auto q = std::make_shared<QSqlQuery>(bd());
    q->setForwardOnly(true);
    anotarSentencia(sql);
    QElapsedTimer reloj;
    reloj.start();
    if (!q->prepare(sql)) lanzar(*q, sql, reloj.elapsed(), false);
    envio.enviada = true;
    if (leerConSimples(*this, q, sql, valores)) return Consulta(*this, std::move(q));
    enlazar(*this, *q, valores);
    reloj.restart();
    if (!q->exec()) lanzar(*q, sql, reloj.elapsed());
    return Consulta(*this, std::move(q));
  });
}

// The rows of a prepared statement are in the client once it ran: a read that fails here is not
// a wait on the server.
void Consulta::comprobarFin() const {
  if (q_->lastError().isValid()) conexion_->lanzar(*q_, q_->lastQuery());
}

QVariant Conexion::valor(const QString& sql, const QVariantList& valores) {
  Consulta c = consulta(sql, valores);
  if (!c.siguiente()) return {};
  return c.valor(0);
}

bool Conexion::existeTabla(const QString& tabla) {
  if (motor() == Motor::MySQL) {
    // The driver's list as a statement of the program's own: the driver answers an empty list, with
    // no error, whether the session was closed or the server did not answer in time, and a check and
    // a new session after that would wait once more.
    Consulta c = consulta(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_TYPE = 'BASE TABLE'"));
    while (c.siguiente())
      if (c.valor(0).toString().compare(tabla, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  auto buscar = [&] {
    comprobarAbierta();
    completarPendiente();
    const QStringList tablas = bd().tables(QSql::Tables);
    for (const QString& t : tablas)
      if (t.compare(tabla, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  if (buscar()) return true;
  if (motor() == Motor::SQLite) return false;
  // The ODBC driver answers an empty list, with no error, on a session the server closed: a
  // statement tells (and reopens it outside a transaction) before the answer counts.
  valor(QStringLiteral("SELECT 1"));
  return buscar();
}

QStringList Conexion::columnas(const QString& tabla) {
  // A plain statement: preparing one sets up every column of the result, which for a wide table
  // costs more than the query.
  const QString sql = QStringLiteral("SELECT * FROM ") + citar(tabla) + QStringLiteral(" WHERE 1=0");
  // Work queued before is waited for first: its failure is its own, never retried here.
  completarPendiente();
  return conReapertura(sql, [&](Envio& envio) {
    comprobarAbierta(sql);
    QSqlQuery q(bd());
    QElapsedTimer reloj;
    reloj.start();
    envio.enviada = true;
    if (!q.exec(sql)) lanzar(q, sql, reloj.elapsed());
    const QSqlRecord r = q.record();
    QStringList nombres;
    for (int i = 0; i < r.count(); ++i) nombres << r.fieldName(i);
    return nombres;
  });
}

int Conexion::anchoColumna(const QString& tabla, const QString& columna) {
  QVariant v;
  switch (motor()) {
    case Motor::MySQL:
      v = valor(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                {tabla, columna});
      break;
    case Motor::SQLServer:
      v = valor(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? "
                               "AND COLUMN_NAME = ?"),
                {tabla, columna});
      break;
    case Motor::SQLite: {
      // The declared type, when it gives a length: "varchar(20)".
      Consulta c = consulta(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabla});
      while (c.siguiente())
        if (c.valor(0).toString().compare(columna, Qt::CaseInsensitive) == 0) {
          const QString t = c.valor(1).toString();
          const qsizetype a = t.indexOf(QLatin1Char('(')), b = t.indexOf(QLatin1Char(')'));
          if (a >= 0 && b > a) v = t.mid(a + 1, b - a - 1).trimmed().toInt();
        }
      break;
    }
  }
  const qint64 n = v.toLongLong();
  return n > 0 && n < (1 << 30) ? int(n) : 0;
}

qint64 Conexion::contarFilas(const QString& tabla) {
  return valor(QStringLiteral("SELECT COUNT(*) FROM ") + citar(tabla)).toLongLong();
}

void Conexion::iniciarTransaccion() {
  if (nivelTransaccion_ > 0) {
    completarPendiente();
    ++nivelTransaccion_;
    return;
  }
  // Beginning is outside the transaction: a session the server closed is opened again first.
  completarPendiente();
  // Beginning changes nothing on the server: it is never counted as sent.
  conReapertura(QString(), [&](Envio&) {
    comprobarAbierta();
    fallidaTransaccion_ = false;
    agotadosAlIniciar_ = tiemposAgotadosDelServidor();
    QSqlDatabase db = bd();
    QElapsedTimer reloj;
    reloj.start();
    if (!db.transaction()) {
      ErrorBD e = ErrorBD::desde(parametros_.motor, db.lastError());
      e.ponerAccion(QStringLiteral("iniciar una transacción"));
      e = comoTiempoAgotado(e, reloj.elapsed(), false);
      ponerOrigen(e);
      throw e;
    }
    nivelTransaccion_ = 1;
  });
}

void Conexion::confirmar() {
  if (nivelTransaccion_ <= 0) return;
  try {
    completarPendiente();
  } catch (...) {
    deshacer();  // what was queued failed: this unit cannot commit
    throw;
  }
  if (--nivelTransaccion_ > 0) return;
  QSqlDatabase db = bd();
  if (fallidaTransaccion_) {
    db.rollback();
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("La transacción se deshizo por un error anterior"));
  }
  if (calladoEnEjecucion()) {
    // The commit is not sent: the session is given up, and the server undoes the transaction as it
    // ends it. Nothing of it is done.
    descartarSesion();
    rechazarSiCallado();
  }
  QElapsedTimer reloj;
  reloj.start();
  if (!db.commit()) {
    ErrorBD e = ErrorBD::desde(parametros_.motor, db.lastError());
    e.ponerAccion(QStringLiteral("confirmar la transacción"));
    // A commit whose answer did not come in time may have been done (comoTiempoAgotado says so).
    e = comoTiempoAgotado(e, reloj.elapsed(), true, QStringLiteral("COMMIT"));
    db.rollback();
    // The commit may have been done before its answer was lost.
    if (e.esDelServidor() && esSesionPerdida(e)) throw escrituraPerdida(e);
    ponerOrigen(e);
    throw e;
  }
}

void Conexion::deshacer() {
  if (nivelTransaccion_ <= 0) return;
  // A batch still on its way must end before the rollback is sent; its outcome no longer matters.
  try {
    completarPendiente();
  } catch (...) {
  }
  if (--nivelTransaccion_ > 0) {
    fallidaTransaccion_ = true;  // an inner unit failed: the outer one cannot commit
    return;
  }
  if (calladoDesde(agotadosAlIniciar_)) {
    descartarSesion();  // the server undoes the transaction as it ends the session
    return;
  }
  QSqlDatabase db = bd();
  QElapsedTimer reloj;
  reloj.start();
  // A rollback the server leaves unanswered in time is a call like any other: counted, so nothing
  // more waits on that server in the task's run, and its session given up.
  if (!db.rollback())
    (void)comoTiempoAgotado(ErrorBD::desde(parametros_.motor, db.lastError()), reloj.elapsed(), false, QStringLiteral("ROLLBACK"));
}

bool Conexion::calladoDesde(quint64 agotados) const {
  return parametros_.motor == Motor::MySQL && tiemposAgotadosDelServidor() != agotados;
}

bool Conexion::descartarSiCallado(quint64 agotados) {
  if (nivelTransaccion_ == 0 || !calladoDesde(agotados)) return false;
  fallidaTransaccion_ = true;
  descartarSesion();
  return true;
}

QVariant Consulta::valor(const QString& columna) const {
  const int i = q_->record().indexOf(columna);
  if (i < 0)
    throw ErrorBD(CategoriaError::Otra,
                  QStringLiteral("No se encontró el elemento «%1» en la colección").arg(columna), {}, q_->lastQuery());
  return valorLeido(q_->value(i));
}

bool Consulta::tieneColumna(const QString& columna) const { return q_->record().indexOf(columna) >= 0; }
int Consulta::columnas() const { return q_->record().count(); }
QString Consulta::nombreColumna(int i) const { return q_->record().fieldName(i); }

Sentencia::Sentencia(Conexion& conexion, const QString& sql) : conexion_(&conexion), sql_(sql) {
  conexion.completarPendiente();
  conexion.conReapertura(sql, [&](Conexion::Envio&) {
    conexion.comprobarAbierta(sql);
    preparar();
  });
}

void Sentencia::preparar() {
  // A Consulta still reading the old statement keeps it; this one gets a new one.
  q_ = std::make_shared<QSqlQuery>(conexion_->bd());
  q_->setForwardOnly(true);
  sesion_ = conexion_->sesion();
  conexion_->anotarSentencia(sql_);
  QElapsedTimer reloj;
  reloj.start();
  if (!q_->prepare(sql_)) conexion_->lanzar(*q_, sql_, reloj.elapsed(), false);
}

int Sentencia::ejecutar(const QVariantList& valores) {
  return ejecutar(std::span<const QVariant>(valores.constData(), size_t(valores.size())));
}

int Sentencia::ejecutar(std::span<const QVariant> valores) {
  conexion_->completarPendiente();
  return conexion_->conReapertura(sql_, [&](Conexion::Envio& envio) {
    conexion_->reabrirSiHaceFalta(sql_);
    if (sesion_ != conexion_->sesion()) preparar();
    enlazar(*conexion_, *q_, valores);
    QElapsedTimer reloj;
    reloj.start();
    envio.enviada = true;
    if (!q_->exec()) conexion_->lanzar(*q_, sql_, reloj.elapsed());
    return q_->numRowsAffected();
  });
}

int Sentencia::ejecutarEnHilo(std::span<const QVariant> valores) {
  // Prepared on a session closed since: the thread cannot prepare it again (Qt's connection belongs
  // to its owner), so it fails as the closed session would.
  if (sesion_ != conexion_->sesion())
    throw FalloEnHilo{QSqlError(QStringLiteral("Lost connection"), QStringLiteral("Server has gone away"),
                                QSqlError::ConnectionError, QStringLiteral("2006")),
                      sql_, -1};
  enlazar(*conexion_, *q_, valores);
  QElapsedTimer reloj;
  reloj.start();
  if (!q_->exec()) throw FalloEnHilo{q_->lastError(), sql_, reloj.elapsed()};
  return q_->numRowsAffected();
}

Consulta Sentencia::consultar(const QVariantList& valores) {
  // Single-precision columns are read whole only apart from the driver's statement.
  if (conColumnasSimples(*q_)) return conexion_->consulta(sql_, valores);
  ejecutar(valores);  // on the statement of the session of now, prepared again on a new one
  return Consulta(*conexion_, q_);
}

Transaccion::Transaccion(Conexion& conexion) : conexion_(&conexion) { conexion.iniciarTransaccion(); }

Transaccion::~Transaccion() {
  if (!cerrada_) conexion_->deshacer();
}

void Transaccion::confirmar() {
  cerrada_ = true;
  conexion_->confirmar();
}

QDate aFecha(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QDateTime fechaHoraLeida(const QDateTime& f) {
  if (f.isValid() || !f.date().isValid() || !f.time().isValid() || f.timeSpec() != Qt::LocalTime) return f;
  const QDateTime antes(f.date().addDays(-1), f.time());
  if (!antes.isValid()) return f;
  return QDateTime(f.date(), f.time(), Qt::OffsetFromUTC, antes.offsetFromUtc());
}

QDateTime aFechaHora(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return fechaHoraLeida(v.toDateTime());
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  QString s = v.toString();
  if (s.size() == 10) return QDate::fromString(s, Qt::ISODate).startOfDay();
  s.replace(QLatin1Char('T'), QLatin1Char(' '));
  return fechaHoraLeida(QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

std::unique_ptr<Conexion> abrirSqlite(const QString& ruta, bool crearSiFalta) {
  ParametrosConexion p;
  p.motor = Motor::SQLite;
  p.baseDatos = ruta;
  p.crearSiFalta = crearSiFalta;
  auto c = std::make_unique<Conexion>(p);
  c->abrir();
  return c;
}

QVariant textoVacio() { return QVariant(QStringLiteral("")); }

QVariant textoOVacio(const QString& texto) { return texto.isNull() ? textoVacio() : QVariant(texto); }

QVariant vacioSiNulo(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return textoVacio();
  if (valor.typeId() == QMetaType::QString) return textoOVacio(valor.toString());
  return valor;
}
