#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>

class Conexion;
class QLockFile;

// Who holds a lock that could not be taken (CerrojoNombrado), as far as the server tells and this
// workstation knows.
struct TenedorCerrojo {
  enum class Quien {
    Nadie,         // taken
    SesionDejada,  // a session that a run of this workstation left on the server (after a time-out,
                   // lost, or its program closed), which the server has not ended yet
    EstePuesto,    // a run of this workstation under way now, in another window of the program
    OtroPuesto,    // a session that is no run of this workstation's
    Desconocido,   // refused, and found free when asked who held it, twice in a row
  };
  Quien quien = Quien::Nadie;
  qint64 sesion = 0;                    // the holder's session on the server (MariaDB); 0 when not known
  bool visto = false;                   // the server showed that session (its process list)
  QString usuario, equipo;              // its account and the host it came from, as the server shows them
  QString usuarioPropio, equipoPropio;  // this workstation's session, the same way
  // What the server (`servidor`, "el servidor web") tells of the holder's session beside this
  // workstation's, for a message: "según el servidor web, es su sesión 12, del usuario «…» desde
  // «…»; este puesto entra como «…» desde «…»". Empty when nothing is known of it.
  QString segunServidor(const QString& servidor) const;
};

// A lock named after a database and a task, held as long as this object lives, so one task runs at
// a time on that database whoever starts it: on MariaDB a named lock of the session (GET_LOCK, which
// the server also releases when the session ends), on SQLite a lock file beside the database, which
// the system releases when the process ends. Taking it waits at most `segundos` (0: not at all),
// never so long that the statement that waits outlasts the connection's answer time: a holder that
// is going away (the session of a run that has just ended, which the server has not closed yet)
// lets it go within that wait, and only a holder that keeps it is taken for another run.
//
// On MariaDB the connection knows it holds the lock (Conexion::tenerCerrojo): once its session is
// lost, and the lock with it, the connection is not opened again (every use fails in Spanish) until
// comprobar() takes the lock again on a new session, between the task's steps, so that what was
// under way when it was lost never goes on without it; the task's connections opened from its
// parameters tell the same before they commit (Conexion::comprobarSesion).
//
// Refused on MariaDB, it asks the server who holds the lock (IS_USED_LOCK) and what it shows of
// that session (its process list: account and host, beside this workstation's own), and tells
// the holder apart (tenedor()): a session from another address than this workstation's session,
// as the server shows both, is another workstation's, whatever else it shares with this one; else
// a session this process left on the server, on the server's same start (Conexion::sesionDejada); a session that holds this workstation's mark, which every run
// takes beside the lock (a second named lock, named after the lock, the host and the system user):
// a run under way in another window of the program when a lock file of the workstation's (in its
// temporary folder, released with the process) is held, else a session an earlier run of the
// workstation left there, its program maybe closed since; any other session is another
// workstation's. The mark is what the server holds now: an id a restarted server gave again to
// someone else never passes for this workstation's. A lock found free when asked who held it is
// asked for once more, without waiting.
//
// Let go (the object destroyed), the lock is released at once when its server has answered every
// call since it was taken, so that the next run finds it free; the release waits a second at most
// (Conexion::liberarCerrojo). When a call to that server got no answer in time meanwhile (any
// database on it, any connection: Conexion::tiemposAgotadosDelServidor), its session may not
// answer either, and the lock goes with the session instead (abandonar()).
class CerrojoNombrado {
 public:
  // Tries to take the lock; a server failure is thrown.
  CerrojoNombrado(Conexion& conexion, const QString& tarea, int segundos = 0);
  ~CerrojoNombrado();
  CerrojoNombrado(const CerrojoNombrado&) = delete;
  CerrojoNombrado& operator=(const CerrojoNombrado&) = delete;
  // False when someone else holds it.
  bool tomado() const { return tomado_; }
  // Not taken: who holds it, as far as is known (Nadie when taken).
  const TenedorCerrojo& tenedor() const { return tenedor_; }
  // Between the steps of a task: when the lock was lost with its session, takes it again on a new
  // session, waiting as long as the constructor did (the lost session may not be gone from the
  // server yet); when another run holds it still, throws ErrorBD in Spanish and the task stops there.
  void comprobar();
  // The task gives the lock up with its session, without asking the server to release it: the
  // server lets the lock go with the session; the connection opens a new one at its next use.
  void abandonar();

 private:
  Conexion& conexion_;
  QString nombre_;
  QString marca_;  // MariaDB: the lock that marks the holder's session as this workstation's
  int espera_ = 0;  // seconds, as bounded by the answer time
  quint64 agotados_ = 0;  // the server's time-outs when it was taken
  bool marcado_ = false;
  bool tomado_ = false;
  TenedorCerrojo tenedor_;
  std::unique_ptr<QLockFile> fichero_;
  std::unique_ptr<QLockFile> enCurso_;  // MariaDB: this workstation's run under way, while taken
  // GET_LOCK with the wait (once more without waiting when the lock is found free); when refused,
  // notes who holds it.
  bool tomar();
  // Taken: the mark beside it, the server's start, the workstation's lock file.
  void marcar();
  // Refused: fills tenedor_ from what the server tells; false when the lock is free now.
  bool quienLoTiene();
  // The SQLite lock file held by another: this workstation's or another's, by its host.
  void quienTieneElFichero();
};
