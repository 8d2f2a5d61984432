#pragma once
#include "common/contexto_hilo.h"

#include <functional>

class Contexto;
class Progreso;

// Long work on a thread of its own, with connections of its own opened from the caller's (a Qt
// connection belongs to the thread that opened it), while the caller's thread only keeps the windows
// painted, a screen reader answered and the person's input away from the windows under the work
// (TrabajoEnCurso), shows the work's phases and progress on `progreso` in order, and asks the work's
// questions through the caller's dialog interface, the work waiting for each answer. Nothing queued
// on the caller's thread runs inside the work, and no statement, however long, keeps a pass from
// coming. The caller's connections are left alone meanwhile.
//
// The thread's context is made by OrigenHilo: the caller's configuration, session values and dialog
// interface (through the caller's thread), and a session of its own for each database in `bases`
// that the caller has open, and for no other. Nothing is read from any server on the caller's
// thread: the windows keep painting and answering while those sessions open, each within its own
// opening time. Whatever the caller's side meets while the work runs (a box, a window a pass
// repaints) never leaves the thread running: it is thrown here once the work has ended.
using TrabajoLargo = std::function<void(Contexto&, Progreso&)>;
enum class EnHilo {
  Hecho,     // it ran on the thread; what it threw is thrown here
  EnLinea,   // the thread's sessions could not be opened, a server refusing (not silent): nothing ran
  SinHacer,  // a server did not answer in time: nothing ran, and the clerk was told (AvisarSinHacer)
};
EnHilo TrabajarEnHilo(Contexto& ctx, Progreso& progreso, BasesUsadas bases, const TrabajoLargo& trabajo);

// On a thread when it can be; else (EnLinea) on the caller's thread and connections, as long work
// always ran (the same failure then meets the work and is told as the work tells it). True when the
// work ran; false when it did not and the clerk has been told so, once: the caller says nothing
// more of it (no closing message of a run that never began).
bool TrabajarAparte(Contexto& ctx, Progreso& progreso, BasesUsadas bases, const TrabajoLargo& trabajo);
