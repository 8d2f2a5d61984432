#pragma once
#include <QStringList>

#include <functional>

class Conexion;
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
// The thread's context has the caller's configuration, session values and dialog interface (through
// the caller's thread) and a connection for each of the caller's that is open. Returns false, having
// run nothing, when one of them could not be opened (but for a server that did not answer in time:
// that is told, and true returned, rather than met again); what the work throws is thrown here.
using TrabajoLargo = std::function<void(Contexto&, Progreso&)>;
bool TrabajarEnHilo(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo);

// On a thread when it can be; else on the caller's thread and connections, as long work always ran
// (the same failure then meets the work and is told as the work tells it).
void TrabajarAparte(Contexto& ctx, Progreso& progreso, const TrabajoLargo& trabajo);

// How long a MariaDB session waits for a lock (a setting may have changed it), as statements that set
// the same on another session; empty on other engines. Throws ErrorBD when reading them met a
// time-out.
QStringList EsperasDeSesion(Conexion& c);
