#include "common/db/conexion_en_hilo.h"

#include <optional>

ConexionEnHilo::ConexionEnHilo(ParametrosConexion parametros) {
  parametros.crearSiFalta = false;  // the same database or none
  hilo_ = std::thread([this, parametros] { bucle(parametros); });
  std::unique_lock l(m_);
  cambio_.wait(l, [&] { return iniciado_; });
}

ConexionEnHilo::~ConexionEnHilo() {
  {
    std::lock_guard g(m_);
    fin_ = true;
  }
  cambio_.notify_all();
  hilo_.join();
}

bool ConexionEnHilo::disponible() {
  std::lock_guard g(m_);
  return abierta_ && !fallida_;
}

void ConexionEnHilo::encolar(std::shared_ptr<Paso> paso) {
  {
    std::lock_guard g(m_);
    cola_.push_back(std::move(paso));
  }
  cambio_.notify_all();
}

void ConexionEnHilo::esperar(const Paso& paso) {
  std::unique_lock l(m_);
  cambio_.wait(l, [&] { return paso.terminado; });
}

void ConexionEnHilo::bucle(const ParametrosConexion& parametros) {
  std::optional<Conexion> c;
  std::optional<ErrorBD> fallo;
  try {
    c.emplace(parametros);
    c->abrir();
  } catch (const ErrorBD& e) {
    fallo = e;
    c.reset();
  } catch (const std::exception&) {
    c.reset();
  }
  {
    std::lock_guard g(m_);
    abierta_ = c.has_value();
    falloApertura_ = std::move(fallo);
    iniciado_ = true;
  }
  cambio_.notify_all();
  for (;;) {
    std::shared_ptr<Paso> paso;
    bool correr = false;
    {
      std::unique_lock l(m_);
      cambio_.wait(l, [&] { return fin_ || !cola_.empty(); });
      if (cola_.empty()) break;
      paso = std::move(cola_.front());
      cola_.pop_front();
      correr = abierta_ && !fallida_;
    }
    std::exception_ptr fallo;
    if (correr) {
      try {
        paso->trabajo(*c);
      } catch (...) {
        fallo = std::current_exception();
      }
    }
    paso->trabajo = nullptr;  // what it holds goes back now
    {
      std::lock_guard g(m_);
      paso->hecho = correr;
      paso->fallo = fallo;
      paso->terminado = true;
      if (fallo) fallida_ = true;
    }
    cambio_.notify_all();
  }
  c.reset();
}
