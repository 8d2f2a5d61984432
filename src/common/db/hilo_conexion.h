#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A thread of one connection's own that runs, in the order given, the work handed to it on the
// connection's native handle (bulk batches, key deletes), so the program prepares the next batch
// while the server stores the last one. Owned by the Conexion; while work is queued nothing else
// may touch the connection, which is why every statement of the Conexion first calls esperar().
//
// The first failure skips the work queued after it (its resources are still released) and is
// rethrown, once, by the next encolar() or esperar() on the caller's thread.
class HiloConexion {
 public:
  explicit HiloConexion(int maximoEnCola = 6);
  // Lets the queued work end (a failure is dropped) and ends the thread.
  ~HiloConexion();
  HiloConexion(const HiloConexion&) = delete;
  HiloConexion& operator=(const HiloConexion&) = delete;

  // Queues the work; waits while the queue is full.
  void encolar(std::function<void()> trabajo);
  // Waits until every queued work has run. Called from the work itself, returns at once.
  void esperar();
  // No work queued or running now.
  bool libre();

 private:
  void bucle();
  void relanzar(std::unique_lock<std::mutex>& l);

  const size_t maximo_;
  std::mutex m_;
  std::condition_variable hayTrabajo_, hayHueco_, libre_;
  std::deque<std::function<void()>> cola_;
  bool ocupado_ = false;
  bool fin_ = false;
  std::exception_ptr fallo_;
  std::thread hilo_;
};
