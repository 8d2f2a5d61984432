#pragma once
#include <QString>

class Conexion;

// A savepoint inside the connection's open transaction: what runs after it can be undone alone,
// leaving the rest of the transaction as it was. Rolls back to it when it goes out of scope
// unreleased (an exception unwinding). Outside a transaction it does nothing. After its server left
// a call unanswered, undoing gives the session up instead, and the whole transaction with it
// (Conexion::descartarSiCallado).
class PuntoGuardado {
 public:
  PuntoGuardado(Conexion& conexion, const QString& nombre);
  ~PuntoGuardado();
  void liberar();
  void deshacer();
  PuntoGuardado(const PuntoGuardado&) = delete;
  PuntoGuardado& operator=(const PuntoGuardado&) = delete;

 private:
  Conexion* conexion_;
  QString nombre_;
  bool activo_ = false;
  quint64 agotados_ = 0;  // the server's time-outs when it was taken
};
