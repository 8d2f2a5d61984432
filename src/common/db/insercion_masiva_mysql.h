#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Conexion;

// MariaDB's bulk path for inserts: one single-row INSERT prepared once and executed with arrays
// of values (column-wise array binding), so a batch of rows costs one round trip and no SQL
// parsing. Values travel as text and the server converts them under its own rules (strict mode
// refuses what does not fit, as a plain INSERT would).
//
// A batch is sent without waiting for the answer: the caller goes on preparing the next one while
// the server stores this one, and collects the outcome with esperar() before it uses the
// connection for anything else. Single-threaded: the overlap uses the client library's
// non-blocking calls.
class InsercionMasivaMySQL {
 public:
  // True on a MySQL/MariaDB connection when the program was built with libmariadb.
  static bool disponible(const Conexion& conexion);

  InsercionMasivaMySQL(Conexion& conexion, const QString& tabla, const QStringList& columnas, int filasPorLote);
  // Waits for a batch still in flight (its outcome is dropped).
  ~InsercionMasivaMySQL();
  InsercionMasivaMySQL(const InsercionMasivaMySQL&) = delete;
  InsercionMasivaMySQL& operator=(const InsercionMasivaMySQL&) = delete;

  // Adds a row to the batch being built: one value per column (read now, not kept); a null pointer
  // or an invalid QVariant stands for the column's default, a null QVariant for NULL. At most
  // filasPorLote rows per batch.
  void anadirFila(const QVariant* const* valores);
  int filas() const;
  // Sends the batch being built; the previous one must have been collected.
  void enviar();
  bool enVuelo() const;
  // Lets the batch in flight progress without blocking.
  void avanzar();
  // Waits for the batch in flight; throws ErrorBD when the server refused it (none of it stays).
  void esperar();
  // Rows of the last batch sent, and sending one of them again on its own (after a refusal).
  int filasEnviadas() const;
  void reenviarFila(int fila);

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};
