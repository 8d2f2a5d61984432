#include "esquema_exportacion.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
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

void prepararWeb(Conexion& w, bool conFacturasImprimir) {
  demo::crearTablas(w, demo::tablasWeb());
  comprobar(esquema::ejecutarTodos(nullptr, &w, [conFacturasImprimir](const QString& tabla) {
    return conFacturasImprimir || tabla.compare(nombres::FacturasImprimir, Qt::CaseInsensitive) != 0;
  }));
}

}  // namespace esquema_exportacion
