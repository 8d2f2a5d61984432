#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class ErrorBD;
class ControlErrores;
class SentenciaMasivaMySQL;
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
// MariaDB its array-bound bulk insert, sent on the connection's own thread while the next batch is
// filled; elsewhere a multi-row INSERT), in the caller's transaction. A batch that fails is rolled
// back to its savepoint and retried row by row, so a bad row is reported (through the error idiom,
// grouped) and skipped and the rest of its batch is kept. Columns the web table lacks are reported
// once and left out of every row. Counts and refused rows are final once terminar() has returned.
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
  // The same for a row with a value for every column of the copy, in its order.
  void anadir(const QVariant* valores);
  // Writes what is queued and waits until it is stored.
  void terminar();
  // Runs before each batch goes to the table (and once more in terminar()): what must reach the
  // connection ahead of the batch, such as the delete of the rows it replaces.
  void alEnviar(std::function<void()> antes) { antes_ = std::move(antes); }

  const QString& tabla() const { return tabla_; }
  qint64 escritas() const { return escritas_; }
  qint64 fallidas() const { return fallidas_; }

 private:
  template <typename ValorDe>
  void anadirValores(ValorDe valorDe);
  void escribirLote();
  void escribirFilaAFila(int filas);
  void ejecutarLote(const QVariantList& valores, int filas);
  void escribirFila(const QVariantList& valores);
  void savepoint(const char* orden);
  void enviarLoteMasivo();
  void recoger();
  void informarRechazo(const ErrorBD& e);

  Conexion& web_;
  QString tabla_;
  QStringList columnas_;
  ControlErrores& errores_;
  std::vector<int> presentes_;        // positions of the columns the web table has
  std::vector<QVariant> defectos_;    // default of each present column
  int lote_ = 1;
  QVariantList pendientes_;
  int filasPendientes_ = 0;
  std::unique_ptr<SentenciaMasivaMySQL> masiva_;
  std::vector<const QVariant*> filaMasiva_;
  std::function<void()> antes_;
  std::unique_ptr<Sentencia> sentenciaLote_;
  std::unique_ptr<Sentencia> sentenciaFila_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
};

// Defaults of a table's columns, lower-cased name → value (Null when none or not a plain literal).
QHash<QString, QVariant> valoresPorDefecto(Conexion& conexion, const QString& tabla);
