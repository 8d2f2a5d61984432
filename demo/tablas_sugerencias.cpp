// The web office's suggestions inbox: filled by the web site, read by the web suggestions viewer.
#include "common/tablas/tablas_web.h"
#include "demo/tablas.h"

namespace demo {

std::vector<DefTabla> tablasSugerenciasWeb() { return {tablas::defSugerencias()}; }

}  // namespace demo
