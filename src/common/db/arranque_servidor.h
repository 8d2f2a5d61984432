#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

// When a MariaDB server started, as one of its sessions read it: the server's clock less its
// uptime, both in whole seconds. A session's id names one session only within one start of the
// server: after a restart the server gives its ids again, from the first, to anyone. So a session
// another session of the program tells apart by its id (to end it, or to know who holds a lock) is
// the one it means only on the same start.
struct ArranqueServidor {
  qint64 inicio = 0;  // seconds since 1970 by the server's clock; 0 when not known
  qint64 activo = 0;  // how long the server had been up when it was read, in seconds
  bool conocido() const { return inicio > 0; }
};

// The statement that reads it on a session: two columns, the start and the uptime. A server without
// MariaDB's status table refuses it, which costs the session nothing.
QString consultaArranque();
// The start from that statement's two values (not known when they are not numbers).
ArranqueServidor arranqueLeido(const QVariant& inicio, const QVariant& activo);

enum class MismoArranque { Si, No, NoSeSabe };
// Whether two readings, on sessions of one server, were of the same start. Each is whole seconds,
// and two readings of one start may be a second apart: further apart, another start (No). A
// restart within a few seconds of the start it replaces reads alike, though: the same start is
// only told (Si) when the server had been up long enough at both readings that a restart in
// between would read further apart (segundosSeguros). Else, or when either is not known, NoSeSabe.
MismoArranque compararArranques(const ArranqueServidor& a, const ArranqueServidor& b);
constexpr qint64 segundosSeguros = 3;
