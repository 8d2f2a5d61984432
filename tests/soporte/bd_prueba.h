#pragma once
#include "common/db/conexion.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

// Real databases for tests: SQLite files in a temporary folder, and fresh databases on the
// private MariaDB server that scripts/test starts (CONSOLAWEB_MYSQL_SOCKET and friends).
namespace prueba {

// A new SQLite file (created) in dir; opened.
std::unique_ptr<Conexion> sqlite(const QTemporaryDir& dir, const QString& nombre);

// Whether the MariaDB server of the test run is there.
bool hayMariaDB();
// Parameters of a fresh, empty database (default charset latin1) on the test server; the
// database is created now. Use QSKIP when hayMariaDB() is false.
ParametrosConexion mariadbNueva(const QString& prefijo);
// The same on the server `servidor` reaches (its database not used).
ParametrosConexion mariadbNueva(const QString& prefijo, ParametrosConexion servidor);
// Opened connection to such a database.
std::unique_ptr<Conexion> mariadb(const QString& prefijo);
void borrarMariaDB(const QString& baseDatos);
void borrarMariaDB(const QString& baseDatos, ParametrosConexion servidor);
// Puts in `c`'s place an opened connection to the same database whose statements wait at most
// `segundos` for the server (a hung or locked server shows within that time).
void conEsperaMaxima(std::unique_ptr<Conexion>& c, int segundos);

// How the server ends a session in the tests: its own idle time-out (wait_timeout), or a KILL from
// another session, which stands in for a restart of the server.
enum class FinSesion { Inactividad, Kill };
// Ends the MariaDB session `c` is on, as `como` says, and waits until the server has closed it.
void terminarSesion(Conexion& c, FinSesion como);

// Every column of every row of a table as comparable text (the driver's type and the value), rows
// sorted: two reads differ exactly when some value of some row changed.
QStringList contenido(Conexion& c, const QString& tabla);

// A MariaDB account of its own on `p`'s database with the rights given (as GRANT writes them) and,
// when `conexiones` > 0, that many connections at most. Created now, dropped with the object.
class CuentaPropia {
 public:
  CuentaPropia(const ParametrosConexion& p, const QString& derechos, int conexiones);
  ~CuentaPropia();
  CuentaPropia(const CuentaPropia&) = delete;
  CuentaPropia& operator=(const CuentaPropia&) = delete;
  // `p` with the account.
  const ParametrosConexion& parametros() const { return cuenta_; }

 private:
  ParametrosConexion base_, cuenta_;
};

// An account that may hold one connection only, as on a host that limits them: a second connection
// of it cannot open.
class CuentaDeUnaConexion : public CuentaPropia {
 public:
  explicit CuentaDeUnaConexion(const ParametrosConexion& p) : CuentaPropia(p, QStringLiteral("ALL PRIVILEGES"), 1) {}
};

// The process's local zone set to `zona` (an IANA name) while the object lives, then given back.
// disponible() is false when the system lacks the zone (use QSKIP).
class ZonaLocal {
 public:
  explicit ZonaLocal(const char* zona);
  ~ZonaLocal();
  ZonaLocal(const ZonaLocal&) = delete;
  ZonaLocal& operator=(const ZonaLocal&) = delete;
  bool disponible() const { return disponible_; }

 private:
  QByteArray antes_;
  bool disponible_ = false;
};

// A real relay process between the program and the test server (tests/soporte/intermediario_mysql.py)
// on a Unix socket of its own: it passes every statement on, and on command drops a connection after
// the server took a statement and before its answer reaches the client, holds that answer, holds a
// statement before the server gets it, or stops answering at all.
class Intermediario {
 public:
  // To the server listening on `socketServidor`; none: the test run's server. With `otroServidor`,
  // each new connection goes to the next of the two in turn, the first to `socketServidor`.
  explicit Intermediario(const QString& socketServidor = {}, const QString& otroServidor = {});
  // Stops the process.
  ~Intermediario();
  Intermediario(const Intermediario&) = delete;
  Intermediario& operator=(const Intermediario&) = delete;
  bool listo() const { return listo_; }
  // `p` reaching its server through the relay.
  ParametrosConexion por(ParametrosConexion p) const;
  // The next statement whose text matches `patron` (a regular expression, any case) is taken by the
  // server, and then its connection is dropped before the answer comes back.
  void cortar(const QString& patron, int vez = 1);
  // The next statement whose text matches `patron` is taken by the server, and its answer is then
  // held: the client hears nothing more on that connection (a server that did the work and stopped
  // answering).
  void retener(const QString& patron);
  // The same for every statement whose text matches from now on, on every connection, new ones too
  // (a server that stops answering a kind of statement, the one that would end another among them).
  void retenerTodas(const QString& patron);
  // The next statement whose text matches `patron` never reaches the server, and its connection
  // hears nothing more (a request lost on the way); the others go on.
  void tragar(const QString& patron, int vez = 1);
  // The next statement whose text matches `patron` is held before it reaches the server, its
  // connection waiting for the answer, until soltar() passes it on (whatever another session does
  // meanwhile comes between that connection's statements). pausadas() tells when it is held.
  void pausar(const QString& patron);
  void soltar();
  // From now on nothing passes, either way, and new connections get no answer (a hung server). With
  // a pattern: from the next statement whose text matches, which the server never gets.
  void colgar(const QString& patron = {});
  // The `vez`-th statement whose text matches `patron` from now on stops the process `pid` (SIGSTOP,
  // a server that hangs with its sockets open) and is then passed on: the server finds it when it
  // goes on. detenidas() tells the statement.
  void detener(qint64 pid, const QString& patron, int vez = 1);
  // From now on the server end of a connection that ends (the client closed it, or the relay
  // dropped it) is closed `segundos` later: the server ends that session, and lets go of its named
  // locks, late (a loaded server).
  void demorarCierres(double segundos);
  // Every connection open now goes silent both ways, as over a link that stopped carrying anything:
  // its client hears nothing more on it, not even the server's end of it (a restart), until it
  // gives up; nothing it sends reaches the server. Connections opened later pass as usual.
  void aislar();
  // The statements dropped so far, those whose answer was held, those swallowed, those held before
  // the server got them, those that stopped a process, and every statement relayed, in order.
  QStringList cortadas();
  QStringList retenidas();
  QStringList tragadas();
  QStringList pausadas();
  QStringList detenidas();
  QStringList sentencias();
  // How many connections clients have opened through the relay so far.
  int conexiones();

 private:
  void leer();
  bool esperarLinea(const QString& linea);
  QTemporaryDir dir_;
  QProcess proceso_;
  QStringList lineas_;
  QByteArray resto_;
  bool listo_ = false;
};

// The ErrorBD `f` throws; none when it returns.
std::optional<ErrorBD> fallo(const std::function<void()>& f);

}  // namespace prueba

Q_DECLARE_METATYPE(prueba::FinSesion)

// Skips the current test when the test server is not there (only outside scripts/test).
#define REQUIERE_MARIADB()                                                          \
  do {                                                                              \
    if (!prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)"); \
  } while (0)
