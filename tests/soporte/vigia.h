#pragma once
// A watchdog for a test that may hang: a step that never returns (a loop that never ends on the
// thread the test runs on) fails the test with a message instead of blocking it until CTest's time
// limit. Armed while it lives; when `segundos` pass first, it writes "FAIL!" and `que` on stderr and
// ends the process.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace prueba {

class Vigia {
 public:
  Vigia(int segundos, const QString& que);
  ~Vigia();
  Vigia(const Vigia&) = delete;
  Vigia& operator=(const Vigia&) = delete;

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool hecho_ = false;
  std::thread hilo_;
};

}  // namespace prueba
