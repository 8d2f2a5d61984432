#pragma once
#include "common/db/conexion.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace prueba {

// A MariaDB server of a test's own: a data folder made by scripts/mariadb, started by the test as
// each case says (with settings of its own), without networking (as scripts/test starts its server)
// or listening on a TCP port of 127.0.0.1. Stopped with the object.
class ServidorPropio {
 public:
  ServidorPropio();
  ~ServidorPropio();
  ServidorPropio(const ServidorPropio&) = delete;
  ServidorPropio& operator=(const ServidorPropio&) = delete;

  const QString& error() const { return error_; }

  // Starts the server on its data folder: without networking when `puerto` is 0, `argumentos`
  // added to its command line. False (error() says why) when it does not answer within a minute.
  bool arrancar(int puerto, const QStringList& argumentos = {});
  // The same in two halves, so that two servers start together: the process is started, then
  // waited for until it answers.
  bool lanzar(int puerto, const QStringList& argumentos = {});
  bool esperarArranque();
  void parar();
  // The server stops answering, as a hung one: its process is stopped (SIGSTOP), its sockets left
  // open; it returns once every thread of it has stopped. reanudar() lets it go on. Either may be
  // called from any thread.
  void detener();
  void reanudar();
  // The server's process (0 when not running): a relay may stop it at a chosen statement.
  qint64 pid() const { return pid_; }

  QString socket() const;
  ParametrosConexion porSocket(const QString& base) const;
  ParametrosConexion porTcp(const QString& base, int puerto) const;

 private:
  QTemporaryDir dir_;
  QProcess proceso_;
  qint64 pid_ = 0;
  QString error_;
};

}  // namespace prueba
