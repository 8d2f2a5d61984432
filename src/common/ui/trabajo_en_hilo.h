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
// interface (through the caller's thread), and for each database the caller has open a session of
// its own, opened on the thread the first time the work uses that database: what the work opens is
// what it reads, and a database it never uses is never asked. Nothing is read from any server on
// the caller's thread: the windows keep painting and answering while those sessions open, each
// within its own opening time. Whatever the caller's side meets while the work runs (a box, a window a pass
// repaints) never leaves the thread running: it is thrown here once the work has ended.
using TrabajoLargo = std::function<void(Contexto&, Progreso&)>;
// The work's first session, opened before it had reached any server, decides: a session that could
// not be opened leaves the work not run. One that fails to open later, after work was done, is a
// server failure of the step under way, told by that step's own rule.
enum class EnHilo {
  Hecho,     // it ran on the thread; what it threw is thrown here
  EnLinea,   // its first session could not be opened, a server refusing (not silent): nothing was done
  SinHacer,  // a server did not answer in time: nothing was done, and the clerk was told (AvisarSinHacer)
};
EnHilo TrabajarEnHilo(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo);

// On a thread when it can be; else (EnLinea) on the caller's thread and connections, as long work
// always ran (the same failure then meets the work and is told as the work tells it). True when the
// work ran; false when it did not and the clerk has been told so, once: the caller says nothing
// more of it (no closing message of a run that never began).
bool TrabajarAparte(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo);
