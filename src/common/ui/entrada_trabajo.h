#pragma once
// The person's input to the windows under long work (or a lone pass of it): what is stopped, what
// would have acted with no work running and is refused aloud, and the filters that do it.
#include <QString>

class QEvent;
class QObject;

// Whether `o` (a widget or a window) belongs to a window that was shown when the long work under way
// began (or, without work, when the pass under way began): such a window takes no key, click, close
// or reader's action until the work ends. A window shown since, such as a box, is not under it; a
// pop-up (a list box's list, a menu) is under it when the control it opens from is. So is, while its
// own action is under way below the loop now running, the window of that action (a box's loop).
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

// The person's input to a window whose own action is under way below the loop now running (its
// box's, its dialog's: VentanaConAccionDebajo), as Aplicacion::notify meets it: judged and refused
// as under long work (true), or let through. `desdeBucle`: the event comes straight from the event
// loop (a key Qt's AT-SPI bridge posts back, a reader's press), not sent by a handler, which still
// reaches its control.
bool RechazadaEnAccion(QObject* o, QEvent* e, bool desdeBucle);
// The windows' thread has no handler under way any more: what was refused in it is forgotten.
void AccionTerminada();
// Hears the window system's messages from now on (a close, a press asked of a window a box covers).
void EscucharEntrada();

// For as long as the outermost lives, the person's input to the windows shown when it began is
// stopped (a filter in front of the application's others, and on X11 one of the window system's
// messages); the rest of the program's own events pass.
class EntradaTapada {
 public:
  EntradaTapada();
  ~EntradaTapada();
  EntradaTapada(const EntradaTapada&) = delete;
  EntradaTapada& operator=(const EntradaTapada&) = delete;
  static bool puesta();
  // In front of the application's filters again: Qt's AT-SPI bridge puts its own in front whenever
  // a reader starts listening to something new.
  static void delante();
};
