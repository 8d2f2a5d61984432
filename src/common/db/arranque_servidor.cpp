#include "common/db/arranque_servidor.h"

#include <algorithm>
#include <cstdlib>

QString consultaArranque() {
  // Both values from one statement, so both are of one instant.
  return QStringLiteral("SELECT UNIX_TIMESTAMP() - CAST(VARIABLE_VALUE AS SIGNED), CAST(VARIABLE_VALUE AS SIGNED) FROM "
                        "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'");
}

ArranqueServidor arranqueLeido(const QVariant& inicio, const QVariant& activo) {
  bool ok1 = false, ok2 = false;
  const qint64 i = inicio.toLongLong(&ok1), a = activo.toLongLong(&ok2);
  if (!ok1 || !ok2 || i <= 0 || a < 0) return {};
  return {i, a};
}

MismoArranque compararArranques(const ArranqueServidor& a, const ArranqueServidor& b) {
  if (!a.conocido() || !b.conocido()) return MismoArranque::NoSeSabe;
  if (std::abs(a.inicio - b.inicio) > 1) return MismoArranque::No;
  // A restart between the two readings starts the server after the earlier one, which saw it up
  // for the lesser of the two times: at least that much later, less a second of rounding.
  if (std::min(a.activo, b.activo) < segundosSeguros) return MismoArranque::NoSeSabe;
  return MismoArranque::Si;
}
