#include "vigia.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace prueba {

Vigia::Vigia(int segundos, const QString& que) {
  const QByteArray mensaje = que.toUtf8();
  hilo_ = std::thread([this, segundos, mensaje] {
    std::unique_lock<std::mutex> cierre(m_);
    if (cv_.wait_for(cierre, std::chrono::seconds(segundos), [this] { return hecho_; })) return;
    // The thread the test runs on never came back: nothing it holds can be trusted, so no clean-up.
    std::fprintf(stderr, "FAIL!  : no acaba en %d s: %s\n", segundos, mensaje.constData());
    std::fflush(stderr);
    std::_Exit(1);
  });
}

Vigia::~Vigia() {
  {
    const std::lock_guard<std::mutex> cierre(m_);
    hecho_ = true;
  }
  cv_.notify_one();
  hilo_.join();
}

}  // namespace prueba
