/*
 * Runs closures one at a time on a private thread, with one mutex guarding the queue, the busy
 * flag and the kept failure. encolar() adds at the back and bucle() takes from the front, running
 * each closure with the mutex released. An exception stays in fallo_ until relanzar() throws it to
 * a caller.
 */
#include "common/db/hilo_conexion.h"

#include <utility>

HiloConexion::HiloConexion(int maximoEnCola) : maximo_(size_t(maximoEnCola > 0 ? maximoEnCola : 1)) {
  // Started last, once the mutex, the queue and the conditions exist.
  hilo_ = std::thread([this] { bucle(); });
}

HiloConexion::~HiloConexion() {
  {
    std::unique_lock l(m_);
    fin_ = true;
  }
  hayTrabajo_.notify_one();
  hilo_.join();
}

void HiloConexion::relanzar(std::unique_lock<std::mutex>& l) {
  if (!fallo_) return;
  std::exception_ptr e = std::exchange(fallo_, nullptr);
  // What is still queued came after the failure: it never runs, and what it holds goes back.
  std::deque<std::function<void()>> saltados;
  saltados.swap(cola_);
  l.unlock();
  hayHueco_.notify_all();
  // Destroyed with the mutex released, as whatever the closures hold may run code of its own.
  saltados.clear();
  std::rethrow_exception(e);
}

void HiloConexion::encolar(std::function<void()> trabajo) {
  std::unique_lock l(m_);
  relanzar(l);
  hayHueco_.wait(l, [&] { return cola_.size() < maximo_; });
  cola_.push_back(std::move(trabajo));
  l.unlock();
  hayTrabajo_.notify_one();
}

void HiloConexion::esperar() {
  // On the worker itself ocupado_ is true until the closure returns, so waiting here would never
  // end.
  if (std::this_thread::get_id() == hilo_.get_id()) return;
  std::unique_lock l(m_);
  libre_.wait(l, [&] { return cola_.empty() && !ocupado_; });
  relanzar(l);
}

bool HiloConexion::libre() {
  std::lock_guard l(m_);
  return cola_.empty() && !ocupado_;
}

void HiloConexion::bucle() {
  std::unique_lock l(m_);
  for (;;) {
    hayTrabajo_.wait(l, [&] { return fin_ || !cola_.empty(); });
    if (cola_.empty()) return;  // fin_ and nothing left
    std::function<void()> trabajo = std::move(cola_.front());
    cola_.pop_front();
    ocupado_ = true;
    const bool saltar = bool(fallo_);
    l.unlock();
    hayHueco_.notify_one();
    std::exception_ptr e;
    if (!saltar) {
      try {
        trabajo();
      } catch (...) {
        e = std::current_exception();
      }
    }
    trabajo = nullptr;  // what it holds goes back now, run or skipped
    l.lock();
    if (e && !fallo_) fallo_ = e;
    ocupado_ = false;
    if (cola_.empty()) libre_.notify_all();
  }
}
