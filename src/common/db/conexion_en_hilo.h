#pragma once
#include "common/db/conexion.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// A second connection to the same database on a thread of its own: opened, used and closed on that
// thread (a Qt connection belongs to the thread that made it), so work on it overlaps the caller's.
// The work runs in the order queued; after a failure the work still queued is not run, and is
// reported as not done.
class ConexionEnHilo {
 public:
  struct Paso {
    std::function<void(Conexion&)> trabajo;
    // Set on the thread, under its lock; read after esperar().
    bool terminado = false;
    bool hecho = false;
    std::exception_ptr fallo;
  };
  // Waits until the connection is open, or could not be opened.
  explicit ConexionEnHilo(ParametrosConexion parametros);
  // Lets the queued work end.
  ~ConexionEnHilo();
  ConexionEnHilo(const ConexionEnHilo&) = delete;
  ConexionEnHilo& operator=(const ConexionEnHilo&) = delete;

  // Open, and no work on it has failed.
  bool disponible();
  // Why the connection could not be opened; none when it was (or failed with no ErrorBD).
  const std::optional<ErrorBD>& falloApertura() const { return falloApertura_; }
  void encolar(std::shared_ptr<Paso> paso);
  void esperar(const Paso& paso);

 private:
  void bucle(const ParametrosConexion& parametros);

  std::mutex m_;
  std::condition_variable cambio_;
  std::deque<std::shared_ptr<Paso>> cola_;
  bool iniciado_ = false, abierta_ = false, fallida_ = false, fin_ = false;
  std::optional<ErrorBD> falloApertura_;  // set before iniciado_
  std::thread hilo_;
};
