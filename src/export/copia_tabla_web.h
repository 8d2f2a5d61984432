#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class ControlErrores;
class InsercionMasivaMySQL;
class Sentencia;

// The values of one new web row, by the position of each column in the copy's column list. A
// column left "not set" takes the web column's default (else Null); every row starts empty, so
// nothing of the previous row is carried over.
class FilaWeb {
 public:
  explicit FilaWeb(int columnas = 0) : valores_(size_t(columnas)), puestos_(size_t(columnas), 0) {}
  void poner(int columna, const QVariant& valor) {
    valores_[size_t(columna)] = valor;
    puestos_[size_t(columna)] = 1;
  }
  void quitar(int columna) { puestos_[size_t(columna)] = 0; }
  bool puesto(int columna) const { return puestos_[size_t(columna)] != 0; }
  const QVariant& valor(int columna) const { return valores_[size_t(columna)]; }
  void vaciar() { std::fill(puestos_.begin(), puestos_.end(), char(0)); }

 private:
  std::vector<QVariant> valores_;
  std::vector<char> puestos_;
};

// The web copy idiom: new rows go to one web table in batches through one prepared statement (on
// MariaDB its array-bound bulk insert, elsewhere a multi-row INSERT), in the caller's transaction. A batch that fails is rolled back to its savepoint and retried row by row,
// so a bad row is reported (through the error idiom, grouped) and skipped and the rest of its
// batch is kept. Columns the web table lacks are reported once and left out of every row.
// On MariaDB a batch is still being stored while the next one is prepared: use the web
// connection for nothing else until terminar() has returned.
class CopiaTablaWeb {
 public:
  CopiaTablaWeb(Conexion& web, const QString& tabla, const QStringList& columnas, ControlErrores& errores,
                int filasPorLote = 0);
  ~CopiaTablaWeb();
  CopiaTablaWeb(const CopiaTablaWeb&) = delete;
  CopiaTablaWeb& operator=(const CopiaTablaWeb&) = delete;

  FilaWeb nuevaFila() const { return FilaWeb(int(columnas_.size())); }
  // Queues the row; writes a batch when one is full.
  void anadir(const FilaWeb& fila);
  // Writes what is queued.
  void terminar();

  const QString& tabla() const { return tabla_; }
  qint64 escritas() const { return escritas_; }
  qint64 fallidas() const { return fallidas_; }

 private:
  void escribirLote();
  void escribirFilaAFila(int filas);
  void escribirFila(const std::function<void()>& escribir);
  void ejecutarLote(const QVariantList& valores, int filas);
  void enviarLoteMasivo();
  void recogerLoteMasivo();
  void recuperarLoteMasivo();
  void savepoint(const char* orden);

  Conexion& web_;
  QString tabla_;
  QStringList columnas_;
  ControlErrores& errores_;
  std::vector<int> presentes_;        // positions of the columns the web table has
  std::vector<QVariant> defectos_;    // default of each present column
  int lote_ = 1;
  QVariantList pendientes_;
  int filasPendientes_ = 0;
  std::unique_ptr<InsercionMasivaMySQL> masiva_;
  std::vector<const QVariant*> filaMasiva_;
  bool loteEnVuelo_ = false;
  qint64 anadidas_ = 0;
  std::unique_ptr<Sentencia> sentenciaLote_;
  std::unique_ptr<Sentencia> sentenciaFila_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
};

// Defaults of a table's columns, lower-cased name → value (Null when none or not a plain literal).
QHash<QString, QVariant> valoresPorDefecto(Conexion& conexion, const QString& tabla);
