#include "common/contexto.h"

#include "common/varios.h"

#include <cmath>
#include <limits>

namespace {
Conexion& exigir(const std::unique_ptr<Conexion>& c, const char* nombre) {
  if (!c)
    throw ErrorBD(CategoriaError::RecordsetCerrado,
                  QStringLiteral("La conexión %1 no está configurada").arg(QLatin1String(nombre)));
  return *c;
}
}  // namespace

Conexion& Contexto::empresa() const { return exigir(ConexionEmpresa, "de la empresa"); }
Conexion& Contexto::web() const { return exigir(ConexionWeb, "web"); }
Conexion& Contexto::tm() const { return exigir(ConexionTM, "de curvas"); }
Conexion& Contexto::distribuidora() const { return exigir(ConexionDistribuidora, "de la distribuidora"); }

int Contexto::codigoEmpresa() const {
  // Three characters cannot overflow, but the text is not ours to trust ("inf" reads as infinity).
  const double n = std::trunc(LeerNumero(CodigoEmpresaActual));
  return int(EnteroEnRango(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(0));
}

QString NombreBaseDatos(const Contexto& ctx, const ErrorBD& e) {
  if (e.origen().isEmpty()) return {};
  const std::pair<const std::unique_ptr<Conexion>*, const char*> bases[] = {
      {&ctx.ConexionWeb, "la base de datos web"},
      {&ctx.ConexionEmpresa, "la base de datos de la empresa"},
      {&ctx.ConexionTM, "la base de datos de curvas de carga"},
      {&ctx.ConexionDistribuidora, "la base de datos de la distribuidora"},
  };
  for (const auto& [c, nombre] : bases)
    if (*c && (*c)->identidad() == e.origen()) return QString::fromUtf8(nombre);
  return QStringLiteral("una base de datos");
}
