#pragma once
#include "common/db/conexion.h"
#include "common/db/filas_compactas.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Column names of a table as the engine reports them, lower-cased (names match without case).
QSet<QString> columnasTabla(Conexion& conexion, const QString& tabla);

// "a.`X`, a.`Y`" for the columns of `columnas` that the table has; `faltan` receives the others.
QString listaSeleccion(const Conexion& conexion, const QString& alias, const QStringList& columnas,
                       const QSet<QString>& existentes, QStringList* faltan = nullptr);

// "?, ?, …": `n` markers, for the IN list of a read by keys.
QString marcasClaves(int n);

// A forward-only source over the company database. The wanted columns are resolved once by name;
// a column the query does not return reads as an invalid QVariant (a read that failed), which the
// field forms treat as "not set".
//
// Read ahead, the rows are fetched and converted (`preparar`, on every row) on a thread of the
// source's own, over a connection of its own to the same database, while the caller writes the
// last ones; a few hundred rows wait at most. `Adelantada` hands them over held compactly
// (FilasCompactas) and the caller makes its own values from them, so a caller that copies values
// shares no text, and no count of one, with the reader; `AdelantadaEnFilas` hands over the reader's
// own rows, for a caller that only reads each value where it is (wide rows copied as they come).
// The query runs (and fails) in the constructor either way. When the second connection cannot be
// opened the source reads directly.
//
// Read by keys, the query ends in an IN list of `porConsulta` markers that takes the keys a group
// at a time after `valores` (a short group repeats its last key), so it walks exactly those rows
// through the table's index instead of reading the whole table; with the keys ascending and the
// query ordered by them, the rows come in key order.
class LecturaSqlite;

class FuenteEmpresa {
 public:
  enum class Lectura { Directa, Adelantada, AdelantadaEnFilas };
  using Preparar = std::function<void(std::vector<QVariant>&)>;
  struct Claves {
    std::vector<qint64> valores;  // ascending
    int porConsulta = 0;
  };
  FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores, const QStringList& columnas,
                Lectura lectura = Lectura::Directa, Preparar preparar = {});
  FuenteEmpresa(Conexion& conexion, const QString& sql, const QVariantList& valores, const QStringList& columnas,
                Claves claves, Lectura lectura = Lectura::Directa, Preparar preparar = {});
  // Several read-ahead sources over one database whose queries run side by side, each on a
  // connection of its own (a source whose connection cannot be opened reads directly, as above).
  // With `claves`, every query is read by those keys, as above; `filasDelante`, when given, is how
  // many rows each may read ahead of the caller (a few hundred otherwise); `lectura`, how the rows
  // are handed over (either form of read-ahead). Throws the first query's failure.
  struct Pedido {
    QString sql;
    QVariantList valores;
  };
  static std::vector<std::unique_ptr<FuenteEmpresa>> adelantadas(Conexion& conexion, const std::vector<Pedido>& pedidos,
                                                                 const QStringList& columnas, const Preparar& preparar = {},
                                                                 const std::optional<Claves>& claves = {},
                                                                 int filasDelante = 0,
                                                                 Lectura lectura = Lectura::Adelantada);
  // The same, but nothing is waited for: the queries run beside whatever the caller does meanwhile,
  // and each source's is waited for by esperarApertura() (which throws its failure), at the place
  // where the caller would have opened it. A source needed only later thus reads ahead meanwhile.
  static std::vector<std::unique_ptr<FuenteEmpresa>> empezar(Conexion& conexion, const std::vector<Pedido>& pedidos,
                                                             const QStringList& columnas, const Preparar& preparar = {},
                                                             const std::optional<Claves>& claves = {},
                                                             int filasDelante = 0, Lectura lectura = Lectura::Adelantada);
  void esperarApertura();
  ~FuenteEmpresa();
  FuenteEmpresa(const FuenteEmpresa&) = delete;
  FuenteEmpresa& operator=(const FuenteEmpresa&) = delete;
  // Throws ErrorBD when the read fails part way.
  bool siguiente();
  const QVariant& operator[](int i) const { return fila_[size_t(i)]; }
  // The row's values, in the order of the wanted columns.
  const QVariant* fila() const { return fila_.data(); }

 private:
  class Lector;
  FuenteEmpresa(Conexion& conexion, const QStringList& columnas, Preparar preparar);
  void iniciar(const QString& sql, const QVariantList& valores, const QStringList& columnas, Lectura lectura);
  // Waits for the reader's query; reads directly when it has no connection of its own.
  void abrirAdelantada(const QString& sql, const QVariantList& valores, const QStringList& columnas);
  void abrir(const QString& sql, const QVariantList& valores, const QStringList& columnas);
  // By keys: runs the query for the next group; false when none is left.
  bool siguienteGrupo();
  bool leer();

  Conexion* conexion_;
  std::unique_ptr<LecturaSqlite> nativa_;  // SQLite
  std::optional<Consulta> consulta_;
  std::optional<Claves> claves_;
  std::unique_ptr<Sentencia> sentencia_;
  QVariantList valores_;  // by keys: the fixed values, then the group's keys
  size_t grupo_ = 0;      // by keys: the first key of the next group
  std::vector<int> indices_;
  std::vector<QVariant> fila_;
  Preparar preparar_;
  std::unique_ptr<Lector> lector_;
  struct Apertura {
    Pedido pedido;
    QStringList columnas;
  };
  std::optional<Apertura> pendiente_;  // started, not waited for yet
  struct Bloque {
    FilasCompactas compactas;
    std::vector<std::vector<QVariant>> filas;  // AdelantadaEnFilas
    size_t n = 0;                              // rows
  };
  Bloque bloque_;  // rows handed over by the reader
  size_t pos_ = 0;
};
