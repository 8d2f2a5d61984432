#pragma once
#include "export/copia_tabla_web.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Conexion;
class ControlErrores;
class InsercionWebFila;
class Sentencia;

// The export of changes' replacement of web rows: each key's new row replaces every row the web
// table holds under that key, and the delete and the insert are one unit inside the caller's web
// transaction, so a key whose new row cannot be written keeps its old rows.
//
// Keys go in groups: one savepoint, one delete of the whole group (many keys to a statement) and
// the group's rows through the copy idiom. When a row of the group is refused, the group is rolled
// back to its savepoint and done again key by key (savepoint, delete, insert), so only the refused
// keys keep their old rows. A refusal is reported once, by the copy.
class ReemplazoFilasWeb {
 public:
  ReemplazoFilasWeb(Conexion& web, const QString& tabla, const QString& columnaClave, const QStringList& columnas,
                    ControlErrores& errores, int clavesPorGrupo = 500);
  ~ReemplazoFilasWeb();
  ReemplazoFilasWeb(const ReemplazoFilasWeb&) = delete;
  ReemplazoFilasWeb& operator=(const ReemplazoFilasWeb&) = delete;

  FilaWeb nuevaFila() const { return copia_.nuevaFila(); }
  // Queues the key's new row (keys given once each).
  void reemplazar(qint64 clave, const FilaWeb& fila);
  // Writes what is queued.
  void terminar();

  // Keys whose new row is written, in the order given.
  const std::vector<qint64>& reemplazadas() const { return reemplazadas_; }
  qint64 escritas() const { return qint64(reemplazadas_.size()); }
  qint64 fallidas() const { return fallidas_; }

 private:
  void escribirGrupo();
  void borrar(const std::vector<qint64>& claves);
  void claveAClave();

  Conexion& web_;
  QString tabla_;
  int porGrupo_;
  CopiaTablaWeb copia_;
  std::unique_ptr<ControlErrores> mudo_;
  std::unique_ptr<InsercionWebFila> fila_;
  std::vector<QVariant> defectos_;
  std::unique_ptr<Sentencia> borrarGrupo_;
  std::unique_ptr<Sentencia> borrarClave_;
  std::vector<qint64> claves_;
  std::vector<FilaWeb> filas_;
  std::vector<qint64> reemplazadas_;
  qint64 fallidas_ = 0;
};
