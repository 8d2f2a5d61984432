// The billing suite's system log (company database), and the web office's retailer logins and the
// password changes its customers made (web database).
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }
}  // namespace

std::vector<DefTabla> tablasCuentasEmpresa() {
  return {{nombres::logsistema,
           {entero(n("empresa")), entero(n("gestor")), texto(n("fecha"), 10), entero(n("hora")), texto(n("proceso"), 10),
            texto(n("tratamiento"), 10)},
           {}}};
}

std::vector<DefTabla> tablasCuentasWeb() {
  return {{nombres::PasswordComercializadoras, {texto(n("NombreEmpresa"), 60), texto(n("Usuario"), 15), texto(n("Password"), 20)}, {}},
          {nombres::CambioContrasenaWeb,
           {entero(n("Cliente")), texto(n("Usuario"), 15), texto(n("ContraseñaAntigua"), 20), texto(n("ContraseñaActual"), 20)},
           {}}};
}

}  // namespace demo
