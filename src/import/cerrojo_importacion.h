#pragma once
#include <memory>

class Conexion;
class QLockFile;

// One "Recibir Web" at a time on a web office: a second run would read rows the first is copying
// and could report them as refused. The lock is named after the web database and held as long as
// this object lives: on MariaDB a named lock of the session (GET_LOCK, which the server also
// releases when the session ends), on SQLite a lock file beside the database, which the system
// releases when the process ends. Taking it never waits.
class CerrojoImportacion {
 public:
  // Tries to take the lock; a server failure is thrown.
  explicit CerrojoImportacion(Conexion& web);
  ~CerrojoImportacion();
  CerrojoImportacion(const CerrojoImportacion&) = delete;
  CerrojoImportacion& operator=(const CerrojoImportacion&) = delete;
  // False when another run holds it.
  bool tomado() const { return tomado_; }

 private:
  Conexion& web_;
  bool tomado_ = false;
  std::unique_ptr<QLockFile> fichero_;
};
