#pragma once
#include "common/db/error_bd.h"
#include "common/db/juego_caracteres.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/web/fila_web.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class ControlErrores;
class Sentencia;

// One row written alone by a single-row INSERT. A text the web refuses for characters its column's
// set lacks goes again as the web itself would store it ("?" for each), reported. A value the web refuses (esErrorDeFila) whose
// column the server names is left out, so the column takes its default, and the row goes again
// while the server names further columns; each value left out is reported (grouped: the text
// carries no value and no row number). A row that cannot be written at all is reported and false
// returned; any other failure (a server failure) is thrown. Values of password columns never show
// in a message, which names the published table, the column and the row's customer (its
// customer column, columnaCliente). No savepoint of its own: the caller holds the unit.
class EscrituraFilaWeb {
 public:
  EscrituraFilaWeb(Conexion& web, const QString& tabla, const QStringList& nombres, ControlErrores& errores);
  ~EscrituraFilaWeb();
  EscrituraFilaWeb(const EscrituraFilaWeb&) = delete;
  EscrituraFilaWeb& operator=(const EscrituraFilaWeb&) = delete;
  // One value per name, in that order.
  bool escribir(const QVariantList& valores);
  // The table the messages name when `tabla` is a work table of it.
  void nombrarComo(const QString& publicada) { tablaMensajes_ = publicada; }
  // The column (of `nombres`) whose invoice number names a row beside its customer; -1 for none.
  void nombrarFactura(int columna) { factura_ = columna; }

 private:
  Sentencia& sentencia(const std::vector<char>& fuera);

  Conexion& web_;
  QString tabla_;
  QString tablaMensajes_;
  int cliente_ = -1;  // the customer column, -1 when the table has none
  int factura_ = -1;  // the invoice column that names a row too, -1 for none
  QStringList nombres_;
  ControlErrores& errores_;
  std::vector<int> secretas_;
  std::vector<JuegoCaracteres> juegos_;  // of each column
  QHash<QByteArray, std::shared_ptr<Sentencia>> sentencias_;  // by the columns left out
};

// The report of a value the web refused, left out of a row that was written; and of a row that
// could not be written. One wording for every copy, so a repeated refusal is counted once.
// `escrita`: the table written when it is a work table of `tabla`; the server's text names it,
// and the message says `tabla` instead.
ErrorBD valorOmitido(const QString& tabla, const ErrorBD& e, const QString& escrita = {});
// A text written with "?" for the characters its web column's set lacks, as the web itself would.
ErrorBD valorConvertido(const QString& tabla, const QString& columna);
ErrorBD filaOmitida(const QString& tabla, const ErrorBD& e, const QString& escrita = {});
// The column among `nombres` that holds the row's customer (CodigoCliente, NumeroCliente, Cliente,
// CodAbonado, CodCliente), -1 when none does; and a row in the clerk's words by that value
// ("cliente 1234"; empty without one), or by its invoice and customer ("factura 10 del cliente 5").
// The messages above go with it (ControlErrores::informar), so a refusal repeated over many
// customers stays one message that lists them.
int columnaCliente(const QStringList& nombres);
QString filaCliente(const QVariant& valor);
QString filaCliente(const QVariant& cliente, const QVariant& factura);
// The same from the values as texts (empty for a Null): the customer, then the invoice if named.
QString filaDeValores(const QStringList& valores);
// What a bulk statement left out or converted, reported with each row's customer.
void informarBalance(const SentenciaMasivaMySQL::Balance& b, const QString& tabla, ControlErrores& errores,
                     const QString& escrita = {});

// The web copy idiom: new rows go to one web table in batches through one prepared statement (on
// MariaDB its array-bound bulk insert, sent on the connection's own thread while the next batch is
// filled; elsewhere a multi-row INSERT), in the caller's transaction. A batch refused for a row's
// values is rolled back to its savepoint and its rows go again one by one: a refused value costs
// its column, never the row (EscrituraFilaWeb), and only a row that cannot be written at all is
// skipped; each is reported through the error idiom, grouped. Any other failure (disk or table
// full, lost connection, lock time-out, read-only server, permission) is thrown: the step fails
// and its transaction rolls back. Columns the web table lacks are reported once and left out of
// every row. Counts are final once terminar() has returned.
//
// Replace by key (reemplazarPorClave): each group of rows begun by clave() replaces the web rows of
// its key; the delete goes with the group's batch, and when a batch is retried the delete and the
// group's rows are one unit, so a group with a row that cannot be written keeps what it was to
// replace; its key is then listed in clavesFallidas().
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
  // connection ahead of the batch.
  void alEnviar(std::function<void()> antes) { antes_ = std::move(antes); }

  // The web table's key columns (whole numbers) for replace by key; before the first row.
  // `condicionFija`: a further condition (no markers) every replaced row also meets, such as a flag.
  void reemplazarPorClave(const QStringList& columnasClave, const QString& condicionFija = {});
  // Begins the group of rows that replaces the web rows of this key (one value per key column); a
  // group may hold no row, and then the key's rows are only deleted.
  void clave(const std::vector<qint64>& valores);

  const QString& tabla() const { return tabla_; }
  // The published table the messages name when the copy writes a work table of it.
  void nombrarComo(const QString& publicada);
  // A refused row or value is named by this column's invoice number beside its customer.
  void nombrarFactura(const QString& columna);
  qint64 escritas() const { return escritas_; }
  qint64 fallidas() const { return fallidas_; }
  // Replace by key: the keys of the groups that kept their published rows, each key's values one
  // after another.
  const std::vector<qint64>& clavesFallidas() const { return clavesFallidas_; }

 private:
  template <typename ValorDe>
  void anadirValores(ValorDe valorDe);
  void escribirLote();
  void porUnidades(int filas);
  void borrarClaves(Sentencia& s, int porSentencia, size_t desde, size_t hasta);
  void enviarLoteMasivo();
  void recoger();
  void vaciarPendientes();
  // The multi-row INSERT of `filas` rows, prepared when first needed.
  Sentencia& insercion(int filas);

  Conexion& web_;
  QString tabla_;
  QString tablaMensajes_;
  QStringList columnas_;
  QStringList nombres_;               // the present columns' names
  ControlErrores& errores_;
  std::vector<int> presentes_;        // positions of the columns the web table has
  int factura_ = -1;                  // the invoice column that names a row (in nombres_)
  std::vector<QVariant> defectos_;    // default of each present column
  int lote_ = 1;
  QVariantList pendientes_;
  int filasPendientes_ = 0;
  std::vector<qint64> clavesPendientes_;
  std::vector<int> iniciosGrupo_;
  int columnasClave_ = 0;
  int clavesPorSentencia_ = 0;
  std::unique_ptr<Sentencia> borrarVarias_, borrarUna_;
  std::unique_ptr<SentenciaMasivaMySQL> masiva_;
  std::vector<const QVariant*> filaMasiva_;
  std::function<void()> antes_;
  std::unique_ptr<Sentencia> sentenciaLote_;   // a full batch's
  std::unique_ptr<Sentencia> sentenciaResto_;  // the last shorter batch's, of filasResto_ rows
  int filasResto_ = 0;
  std::unique_ptr<EscrituraFilaWeb> fila_;     // for a batch that goes again row by row
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
  std::vector<qint64> clavesFallidas_;
};

// Defaults of a table's columns, lower-cased name → value (Null when none or not a plain literal).
QHash<QString, QVariant> valoresPorDefecto(Conexion& conexion, const QString& tabla);
