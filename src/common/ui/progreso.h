#pragma once
#include <QString>

class QObject;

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
// window system. What would have acted with no work running (a click on a button or a menu entry, a
// button's or a menu's key, Return or Space on a focused button, Escape in a dialog, a close) is
// told once as it is refused (RechazadoPorElTrabajo). A screen reader's actions on them are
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

// Whether `o` (a widget or a window) belongs to a window that was shown when the long work under way
// began (or, without work, when the pass under way began): such a window takes no key, click, close
// or reader's action until the work ends. A window shown since, such as a box, is not under it; a
// pop-up (a list box's list, a menu) is under it when the control it opens from is.
bool BajoElTrabajo(const QObject* o);

// What a window under the work was asked and refused: to close (by the window system, the program's
// own "Salir", or a click, key or reader's press on what closes), or any other action on one of its
// controls (a click, a key, a reader's press).
enum class Rechazo { Cierre, AccionLector };
// What the clerk is told of it: nothing happened, and nothing will once the work ends.
QString TextoRechazo(Rechazo r);
// `o` (a menu entry, a button) closes the program or its window: a click, key or reader's action on
// it refused during long work is told as a close.
void MarcarCierre(QObject* o);
bool MarcadoCierre(const QObject* o);
// Tells the clerk, on the status line of the main window (until the work ends) and through a
// screen reader, that what was asked is refused while the work lasts.
void RechazadoPorElTrabajo(Rechazo r);

// Reports nothing.
class ProgresoNulo : public Progreso {
 public:
  void fase(const QString&, qint64) override {}
  void avance(qint64, const QString&) override {}
  void terminar() override {}
};
