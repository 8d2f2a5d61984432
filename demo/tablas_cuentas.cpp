// The billing suite's system log (company database), and the web office's retailer logins and the
// password changes its customers made (web database).
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_web.h"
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
  return {tablas::defPasswordComercializadoras(), tablas::defCambioContrasenaWeb()};
}

}  // namespace demo
