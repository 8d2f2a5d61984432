#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Which MariaDB server, and when it started, as one of its sessions read it: the server's clock
// less its uptime, both in whole seconds, and what names the server itself. A session's id names
// one session only on one server and within one start of it: another server (behind a balancer,
// or a name with several addresses) has sessions with the same ids, and after a restart the server
// gives its ids again, from the first, to anyone. So a session another session of the program tells
// apart by its id (to end it, or to know who holds a lock) is the one it means only on the same
// server and the same start.
struct ArranqueServidor {
  qint64 inicio = 0;  // seconds since 1970 by the server's clock; 0 when not known
  qint64 activo = 0;  // how long the server had been up when it was read, in seconds
  QString servidor;   // its host name, port, data folder and server id; empty when not known
  // When it was read by this process's clock (msReloj): asked and answered. The server's uptime
  // must have grown by as much between two readings of one start.
  qint64 msDesde = 0, msHasta = 0;
  bool conocido() const { return inicio > 0 && !servidor.isEmpty() && msHasta >= msDesde && msHasta > 0; }
};

// Milliseconds by a clock of this machine that no one sets and that goes on while it sleeps.
qint64 msReloj();

// The statement that reads it on a session, with the process list's row of the session `sesion`
// (an SQL expression: its own by default), in seven columns: the start, the uptime, the server's
// name, and the session's user, host (with its port over TCP), seconds in its command and
// statement (USER, HOST, TIME, INFO; Null when there is no such session). A server without
// MariaDB's status table refuses it, which costs the session nothing.
QString consultaArranque(const QString& sesion = QStringLiteral("CONNECTION_ID()"));
// The start from that statement's first three values (not known when they are not numbers or the
// name is empty), read between `msDesde` and `msHasta` (msReloj).
ArranqueServidor arranqueLeido(const QVariant& inicio, const QVariant& activo, const QVariant& servidor, qint64 msDesde,
                               qint64 msHasta);

enum class MismoArranque { Si, No, NoSeSabe };
// Whether two readings were of the same server and the same start of it. Another server's name, or
// starts more than a second apart (each is whole seconds), is another (No); so is an uptime that did
// not grow by the time that passed between the readings, give or take the rounding and a thousandth
// of it: the server started again in between, whatever its clock says (a clock set back by its
// uptime and a restart read as the same start). A restart within a few seconds of the start it
// replaces reads alike, though: the same start is only told (Si) when the server had been up at
// least `suelo` seconds at both readings. Else, or when either is not known, NoSeSabe.
MismoArranque compararArranques(const ArranqueServidor& a, const ArranqueServidor& b, qint64 suelo);
constexpr qint64 segundosSeguros = 3;
inline MismoArranque compararArranques(const ArranqueServidor& a, const ArranqueServidor& b) {
  return compararArranques(a, b, segundosSeguros);
}

// A session of the program as the server's process list showed it to itself as it opened.
struct SesionServidor {
  qint64 id = 0;
  ArranqueServidor arranque;
  QString usuario, equipo;  // USER, and HOST: "address:port" over TCP, the very connection
};
// The process list's row of a session id, read by another session.
struct FilaProceso {
  bool hallada = false;
  QString usuario, equipo;
  qint64 segundos = 0;  // TIME: in its command (or idle) so far
  QVariant sentencia;   // INFO: Null when idle
};
// Whether the statement a process list shows (`info`) is `sql` as sent: the same text, a bound value
// (MariaDB shows it in place of "?") standing for each "?", or its beginning when the server cut a
// long one.
bool mismaSentencia(const QString& info, const QString& sql);
// Whether `fila`, read on a server whose start is `ahora`, is the program's own session `propia`
// running `sql`, sent `msEnviada` ago and opened `msAbierta` ago: only then may it be ended. The
// server and its start must be the same (compararArranques), the user and host (with its port)
// those it had, and its time in its command no longer than since `sql` was sent, when it runs it,
// or else since it opened. The host's port names the very TCP connection, and `sql` running names
// the session too, from the server's first second; otherwise (idle, or showing what a trigger or
// procedure the statement fired runs) a session over a local socket ("localhost") is told only on a
// start known for sure (segundosSeguros).
bool esSesionPropia(const SesionServidor& propia, const ArranqueServidor& ahora, const FilaProceso& fila, const QString& sql,
                    qint64 msEnviada, qint64 msAbierta);
