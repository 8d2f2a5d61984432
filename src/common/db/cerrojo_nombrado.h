#pragma once
#include <QString>
#include <memory>

class Conexion;
class QLockFile;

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
  // Not taken because a session this program left on the server (given up after a time-out, or
  // lost: Conexion::sesionDejada) still holds it: the server has not ended that session yet, and no
  // other workstation is at the task.
  bool tenidoPorSesionDejada() const { return dejada_; }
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
  int espera_ = 0;  // seconds, as bounded by the answer time
  quint64 agotados_ = 0;  // the server's time-outs when it was taken
  bool tomado_ = false;
  bool dejada_ = false;
  std::unique_ptr<QLockFile> fichero_;
  // GET_LOCK with the wait; when refused, notes whether the holder is a session this program left.
  bool tomar();
};
