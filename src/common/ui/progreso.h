#pragma once
#include <QString>

// Where long processes report progress: the progress panel in the program, a recorder in tests.
class Progreso {
 public:
  virtual ~Progreso() = default;
  virtual void fase(const QString& titulo, qint64 total) = 0;
  virtual void avance(qint64 actual, const QString& lineaActual = {}) = 0;
  virtual void terminar() = 0;
  // Replaces only the current-row line (an empty text clears it); the bar stays.
  virtual void linea(const QString& /*texto*/) {}
};

// Long work runs on the GUI thread (the connections belong to it): this lets the pending paint and
// window events and the accessibility bus's calls through, never the person's keys or clicks, so the
// windows stay painted and a screen reader answered (a pass that delivers a call answers those that
// follow it for a short while). Throttled to a few passes a second unless `ahora`.
void DejarPintar(bool ahora = false);

// Marks long work under way for as long as it lives: the windows keep painting meanwhile, but the
// main window does not close under the work (a close asked of the window system is refused).
class TrabajoEnCurso {
 public:
  TrabajoEnCurso();
  ~TrabajoEnCurso();
  TrabajoEnCurso(const TrabajoEnCurso&) = delete;
  TrabajoEnCurso& operator=(const TrabajoEnCurso&) = delete;
  static bool activo();
};

// Reports nothing.
class ProgresoNulo : public Progreso {
 public:
  void fase(const QString&, qint64) override {}
  void avance(qint64, const QString&) override {}
  void terminar() override {}
};
