#include "common/cuenta_cierre.h"

#include "common/control_errores.h"
#include "common/varios.h"

CuentaCierre LeerCuentaCierre(const std::function<qint64()>& leer, ControlErrores* errores) {
  CuentaCierre n;
  auto leerla = [&] { n = leer(); };
  if (errores) {
    // A failure of an omitted category passes as a step that ended well: the count stays unknown.
    errores->paso(leerla);
    return n;
  }
  try {
    leerla();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return n;
}

QString FraseCuenta(const CuentaCierre& n, const QString& uno, const QString& varios, const QString& desconocida) {
  return n ? Contar(*n, uno, varios) : desconocida;
}
