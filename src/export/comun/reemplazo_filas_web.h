#pragma once
#include "export/comun/copia_tabla_web.h"

#include <QString>
#include <QStringList>
#include <vector>

class Conexion;
class ControlErrores;

// The export of changes' replacement of web rows: each key's new row replaces every row the web
// table holds under that key, through the copy's replace by key (CopiaTablaWeb::reemplazarPorClave),
// so the delete and the insert of a key are one unit inside the caller's web transaction and a key
// whose new row cannot be written keeps its old rows. A refusal is reported once, by the copy.
class ReemplazoFilasWeb {
 public:
  ReemplazoFilasWeb(Conexion& web, const QString& tabla, const QString& columnaClave, const QStringList& columnas,
                    ControlErrores& errores, const QString& condicionFija = {});

  FilaWeb nuevaFila() const { return copia_.nuevaFila(); }
  // Queues the key's new row (keys given once each).
  void reemplazar(qint64 clave, const FilaWeb& fila);
  // Writes what is queued.
  void terminar();

  // Keys whose new row is written, in the order given; final once terminar() has returned.
  const std::vector<qint64>& reemplazadas() const { return reemplazadas_; }
  qint64 escritas() const { return qint64(reemplazadas_.size()); }
  qint64 fallidas() const { return copia_.fallidas(); }

 private:
  CopiaTablaWeb copia_;
  std::vector<qint64> reemplazadas_;
};
