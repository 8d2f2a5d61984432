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
// window events and the accessibility bus's calls through, so the windows stay painted and a screen
// reader answered (a pass that delivers a call answers those that follow it for a short while).
// The person's keys and clicks on the windows under the work (BajoElTrabajo) act on nothing, then
// or later: each key goes to the screen reader's bridge alone (Orca echoes it, or takes it as a
// command of its own) and is dropped there, and so are the clicks and a window's close asked of the
// window system, and the text an input method composes. What would have acted with no work running
// (a click on a button or a menu entry, a button's key, Return or Space on a focused button, an
// arrow on an option, F10 or a lone Alt before a menu bar, Escape in a dialog, a close) is told
// once as it is refused, a held key once (entrada_trabajo). A screen reader's actions on them are
// refused at the door all its calls pass (GuardarAccionesLector). A window shown meanwhile (a box a
// pass delivers) takes them as any window does.
// Throttled to a few passes a second unless `ahora`.
void DejarPintar(bool ahora = false);

// Long work that waits `ms` milliseconds: the windows paint and a reader is answered meanwhile, as
// in DejarPintar.
void EsperarTrabajando(int ms);

// A box is about to show. During long work (TrabajoEnCurso), a screen reader is told the work's
// state now and given the time to say it (the box's window cuts its speech), and the keys and
// clicks made meanwhile are dropped: none is taken by the box.
void AntesDeCaja();

// A box has closed: what it covered is repainted before the work, if any, goes on. Keys and
// clicks wait: with the box gone the work may be over, and they are the clerk's next.
void TrasCaja();

// Marks long work under way for as long as it lives: the windows keep painting meanwhile, but the
// windows shown when it began take nothing from the person or a reader until it ends (a close asked
// of the window system is refused and told, a reader's action too). When the last ends, the keys and
// clicks made since the work's last pass are dropped too.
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
