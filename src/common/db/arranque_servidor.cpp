#include "common/db/arranque_servidor.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

qint64 msReloj() {
#ifdef CLOCK_BOOTTIME
  // The server's uptime goes on while this machine sleeps: so does this clock.
  timespec t{};
  if (clock_gettime(CLOCK_BOOTTIME, &t) == 0) return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString consultaArranque(const QString& sesion) {
  // All from one statement, so all are of one instant.
  return QStringLiteral("SELECT UNIX_TIMESTAMP() - CAST(s.VARIABLE_VALUE AS SIGNED), CAST(s.VARIABLE_VALUE AS SIGNED), "
                        "CONCAT_WS('|', @@hostname, @@port, @@datadir, @@server_id), p.USER, p.HOST, p.TIME, p.INFO "
                        "FROM information_schema.GLOBAL_STATUS s LEFT JOIN information_schema.PROCESSLIST p ON p.ID = %1 "
                        "WHERE s.VARIABLE_NAME = 'UPTIME'")
      .arg(sesion);
}

ArranqueServidor arranqueLeido(const QVariant& inicio, const QVariant& activo, const QVariant& servidor, qint64 msDesde,
                               qint64 msHasta) {
  bool ok1 = false, ok2 = false;
  const qint64 i = inicio.toLongLong(&ok1), a = activo.toLongLong(&ok2);
  const QString nombre = servidor.toString();
  if (!ok1 || !ok2 || i <= 0 || a < 0 || nombre.isEmpty()) return {};
  return {i, a, nombre, msDesde, msHasta};
}

MismoArranque compararArranques(const ArranqueServidor& a, const ArranqueServidor& b, qint64 suelo) {
  if (!a.conocido() || !b.conocido()) return MismoArranque::NoSeSabe;
  if (a.servidor != b.servidor) return MismoArranque::No;
  if (std::abs(a.inicio - b.inicio) > 1) return MismoArranque::No;
  // The uptime grows as this machine's clock does, whatever either clock of time of day does; each
  // reading is whole seconds, taken somewhere between its asking and its answer.
  const ArranqueServidor& x = a.msDesde <= b.msDesde ? a : b;
  const ArranqueServidor& y = &x == &a ? b : a;
  const qint64 minimo = (y.msDesde - x.msHasta) / 1000 - 1, maximo = (y.msHasta - x.msDesde) / 1000 + 1;
  const qint64 holgura = 2 + std::max<qint64>(maximo, 0) / 1000;
  const qint64 crecido = y.activo - x.activo;
  if (crecido < minimo - holgura || crecido > maximo + holgura) return MismoArranque::No;
  // A restart between the two readings starts the server after the earlier one, which saw it up
  // for the lesser of the two times: at least that much later, less a second of rounding.
  if (std::min(a.activo, b.activo) < suelo) return MismoArranque::NoSeSabe;
  return MismoArranque::Si;
}

bool mismaSentencia(const QString& info, const QString& sql) {
  if (sql.isEmpty()) return false;
  const QStringList trozos = sql.split(QLatin1Char('?'));
  // MariaDB shows at most this much of a statement in its process list: a longer one, its start.
  constexpr qsizetype anchoLista = 65535;
  if (info.size() >= anchoLista) {
    const QString& primero = trozos.first();
    return primero.size() >= info.size() ? primero.startsWith(info) : info.startsWith(primero);
  }
  if (trozos.size() == 1) return info == sql;
  if (!info.startsWith(trozos.first())) return false;
  qsizetype en = trozos.first().size();
  // Each piece at its first place after the one before it; the last one ends the text.
  for (qsizetype i = 1; i + 1 < trozos.size(); ++i) {
    const qsizetype k = info.indexOf(trozos.at(i), en);
    if (k < 0) return false;
    en = k + trozos.at(i).size();
  }
  return info.size() - en >= trozos.last().size() && info.endsWith(trozos.last());
}

bool esSesionPropia(const SesionServidor& propia, const ArranqueServidor& ahora, const FilaProceso& fila, const QString& sql,
                    qint64 msEnviada, qint64 msAbierta) {
  if (propia.id <= 0 || !fila.hallada || propia.usuario.isEmpty() || propia.equipo.isEmpty()) return false;
  if (fila.usuario != propia.usuario || fila.equipo != propia.equipo) return false;
  // Running the statement sent, its command began after it was sent; else (idle, or inside a
  // trigger or procedure it fired, which the list shows instead) after the session opened.
  const bool enviada = !fila.sentencia.isNull() && mismaSentencia(fila.sentencia.toString(), sql);
  if (fila.segundos > (enviada ? msEnviada : msAbierta) / 1000 + 2) return false;
  static const QRegularExpression conPuerto(QStringLiteral(":[0-9]+$"));
  const bool laMisma = enviada || conPuerto.match(propia.equipo).hasMatch();
  return compararArranques(propia.arranque, ahora, laMisma ? 0 : segundosSeguros) == MismoArranque::Si;
}
