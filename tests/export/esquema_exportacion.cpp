#include "esquema_exportacion.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/facturas_imprimir.h"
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

void prepararWeb(Conexion& w) {
  demo::crearTablas(w, demo::tablasWeb());
  // Every process but those of the print table: its hundreds of statements are the schema tests'
  // business; here it is made at its final layout in one create.
  comprobar(esquema::ejecutarTodos(nullptr, &w, [](const QString& tabla) {
    return tabla.compare(nombres::FacturasImprimir, Qt::CaseInsensitive) != 0;
  }));
  for (const QString& sql : w.dialecto().crearTabla(tablas::facturas_imprimir::definicion())) w.ejecutar(sql);
}

}  // namespace esquema_exportacion
