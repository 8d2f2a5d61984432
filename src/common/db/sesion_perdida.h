#pragma once
#include "common/db/error_bd.h"

#include <QString>
#include <QStringList>

// What a connection does when the server's session is gone, in one place: which failures mean it
// is gone, which statements may go again on a new session, when a lost session was a time-out, and
// the Spanish errors the clerk then reads. Conexion applies it; nothing here knows a connection.
//
// The rule: only what the server cannot have received is sent again.
// - A session found closed before a statement is sent (the connection checks an idle session
//   first) is opened again, and the statement goes on the new one.
// - A read whose opening failed because the session was lost is opened again once on a new one
//   (rows a read already gave are never read again).
// - Anything else once sent (INSERT, UPDATE, DELETE, REPLACE, RENAME, DDL, a commit, a SET, a
//   call) is never sent again: the step fails with escrituraPerdida(), which says its outcome must
//   be checked, and the connection opens a new session at its next use. One whose answer did not
//   come in time is the same (escrituraSinRespuesta()): ending it on the server from another session
//   may come after the server did it.
// - Inside a transaction nothing is retried: the unit fails whole (the server undid it with the
//   session) and the next use outside it reopens.
// - A session that held a named lock or a temporary table is not replaced silently: see
//   tenenciaPerdida().
namespace sesion_perdida {

// The native codes that mean the server closed the session the statement went to: MariaDB/MySQL's
// server gone, connection lost (during a query, or with a system error), session killed, shutdown
// in progress, closed for inactivity (MySQL 8); ODBC's link failure and no connection. Each is a
// connection error (CategoriaError::Conexion) for ErrorBD::categorizar.
const QStringList& codigos();
// The server closed the session the statement went to (wait_timeout, a server restarted, a session
// killed; ODBC's link failure): nothing of it runs there any more, and a new session may.
bool esSesionPerdida(const ErrorBD& e);

// A statement that only reads, by its text: it begins (after blanks, comments and parentheses)
// with SELECT, WITH, SHOW, DESCRIBE, DESC, EXPLAIN or a PRAGMA that sets nothing, and names none of
// INTO, INSERT, UPDATE, DELETE, MERGE or REPLACE anywhere (so SELECT … INTO and SELECT … FOR
// UPDATE count as writes). Only a read is sent again once the server may have received it; when in
// doubt a statement is a write, which costs only the retry.
bool esLectura(const QString& sql);

// What to do with a failed opening of a statement.
enum class Decision {
  Fallar,            // the failure stands as it is
  Reintentar,        // reopen the session and open the statement again (once)
  EscrituraPerdida,  // it may have been done: fail with escrituraPerdida(), reopen at the next use
};
// `enviada`: the statement was sent to run (not only prepared) when it failed.
Decision decidir(const ErrorBD& e, bool enTransaccion, bool enviada, bool lectura);

// A lost session after waiting the whole answer time (`segundosRespuesta`): MariaDB's client reports
// a read or write that timed out as a lost connection, and how long the call waited tells it apart.
bool esEsperaAgotada(const ErrorBD& e, qint64 ms, int segundosRespuesta);
// The time-out of a read (or of anything inside a transaction, undone with its session) in Spanish,
// naming the database (`base`: "«…» del servidor «…»"), the server's text after it.
ErrorBD tiempoAgotado(const ErrorBD& e, const QString& base, int segundosRespuesta);
// A write (or commit) sent on a session that was lost before its answer came: it may or may not
// have been done. `base`: the database as messages name it, with its article.
ErrorBD escrituraPerdida(const ErrorBD& e, const QString& base);
// A write (or commit, or DDL) outside a transaction whose answer did not come in time: as
// escrituraPerdida(), its outcome unknown. `base` as for tiempoAgotado().
ErrorBD escrituraSinRespuesta(const ErrorBD& e, const QString& base, int segundosRespuesta);
// The server gave a statement up after waiting for rows (or a table) another session holds (a
// time-out, MariaDB's 1205): nothing of it was done. `base` with its article.
ErrorBD filasBloqueadas(const ErrorBD& e, const QString& base);
// A call not made because the server has left another call of the task's run unanswered in time
// (EjecucionTarea): nothing was sent, and the server is asked nothing more in that run. A time-out,
// as tiempoAgotado(), and said as one (`segundosRespuesta`: the answer time), since the call that
// waited may not have been told; once the silence is told, a box of it would only repeat it
// (ErrorBD::silencioYaDicho). `base` as for tiempoAgotado().
ErrorBD servidorCallado(const QString& base, int segundosRespuesta, const QString& sql = {});
// A time-out in which the server gave no answer, or none in time (a statement, an opening, a check
// of an idle session): not one it answered by giving the statement up itself (filasBloqueadas).
// After it the server may not answer the next statement in time either.
bool sinRespuesta(const ErrorBD& e);
// The session was lost with what it held (`tenido`: "el cerrojo …", "la tabla temporal «…»"): what
// was under way stops rather than go on without it.
ErrorBD tenenciaPerdida(const QStringList& tenido, const QString& base);
// A connection working for a task whose named lock another session held, once that session no
// longer holds it: what it was doing stops.
ErrorBD cerrojoAjenoPerdido(const QString& base);

// The temporary tables a statement creates or drops (as the server names them, unquoted), for the
// connection's account of what its session holds. A plain DROP TABLE drops a temporary table of
// that name too.
struct Temporales {
  QStringList creadas, borradas;
};
Temporales temporalesDe(const QString& sql);

}  // namespace sesion_perdida
