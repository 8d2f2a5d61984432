#include "esquema_exportacion.h"

#include "common/db/conexion.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <stdexcept>

namespace esquema_exportacion {

namespace {
void comprobar(const QStringList& fallos) {
  if (!fallos.isEmpty()) throw std::runtime_error(fallos.join(QLatin1Char('\n')).toStdString());
}
}  // namespace

void prepararEmpresa(Conexion& e) {
  demo::crearTablas(e, demo::tablasEmpresa());
  comprobar(esquema::ejecutarTodos(&e, nullptr));
}

void prepararWeb(Conexion& w, const QStringList& tablasCreadas) {
  const std::vector<DefTabla> base = demo::tablasWeb();
  demo::crearTablas(w, base);
  QStringList tablas = tablasCreadas;
  for (const DefTabla& t : base) tablas << t.nombre;
  comprobar(esquema::ejecutarTodos(nullptr, &w, tablas));
}

}  // namespace esquema_exportacion
