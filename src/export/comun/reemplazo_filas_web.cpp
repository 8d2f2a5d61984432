/*
 * Keys are noted as their rows are queued in the copy, and those the copy reports as failed are
 * struck out once it has finished.
 */
#include "export/comun/reemplazo_filas_web.h"

#include <algorithm>
#include <unordered_set>

ReemplazoFilasWeb::ReemplazoFilasWeb(Conexion& web, const QString& tabla, const QString& columnaClave,
                                     const QStringList& columnas, ControlErrores& errores,
                                     const QString& condicionFija)
    : copia_(web, tabla, columnas, errores) {
  copia_.reemplazarPorClave({columnaClave}, condicionFija);
}

void ReemplazoFilasWeb::reemplazar(qint64 clave, const FilaWeb& fila) {
  copia_.clave({clave});
  copia_.anadir(fila);
  reemplazadas_.push_back(clave);
}

void ReemplazoFilasWeb::terminar() {
  copia_.terminar();
  const std::vector<qint64>& f = copia_.clavesFallidas();
  if (f.empty()) return;
  // A set, so that each noted key is looked up directly instead of searching the failed list
  // again.
  const std::unordered_set<qint64> fallidas(f.begin(), f.end());
  std::erase_if(reemplazadas_, [&](qint64 c) { return fallidas.count(c) > 0; });
}
