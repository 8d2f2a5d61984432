#pragma once
// The handlers under way on the windows' thread, each with the event loop level its event came at:
// Aplicacion::notify notes every event it delivers there for as long as its handler runs. A handler
// that began below the loop now running (a box's, a dialog's, a menu's, run from inside it) is an
// action still under way, and its window is busy with it: the person's input to that window is
// refused as during long work (entrada_trabajo), and the window, or anything holding the handler's
// object, is neither closed nor deleted until the handler has returned. Qt runs such a loop's
// events whatever is below it: a key the window system queued before a box was active still
// reaches the window's shortcuts, and a deletion asked from there is done there.
#include <QtGlobal>

class QObject;
class QEvent;

class ManejadorEnCurso {
 public:
  ManejadorEnCurso(QObject* receptor, int nivel);
  ~ManejadorEnCurso();
  ManejadorEnCurso(const ManejadorEnCurso&) = delete;
  ManejadorEnCurso& operator=(const ManejadorEnCurso&) = delete;
  // Whether an event at loop level `nivel` comes straight from that loop (a posted or queued one,
  // or the window system's), not sent by a handler of that loop.
  static bool desdeBucle(int nivel);
};

// `o` (a widget, a window of the window system, an object of one) shows in a window whose action
// is under way below the loop now running.
bool VentanaConAccionDebajo(const QObject* o);

// A close or a deletion of an object that is, or holds, the receiver of a handler under way, asked
// from a loop inside it: refused or put off (true), or let through (false). A close the window
// system asks (the frame's, Alt+F4) is refused and told; one the program asks is done, and a
// deletion too, once the handlers inside the object have returned.
bool AplazadoPorAccion(QObject* receptor, QEvent* evento);
