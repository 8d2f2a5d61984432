#pragma once
#include "common/db/error_bd.h"
#include "common/db/juego_caracteres.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Conexion;

// MariaDB's bulk path: one statement (a single-row INSERT, a DELETE by key) prepared once and
// executed with arrays of values (column-wise array binding), so a batch of rows costs one round
// trip and no SQL parsing. Values travel as text and the server converts them under its own rules
// (strict mode refuses what does not fit, as a plain statement would); numbers bound for a numeric
// column travel as numbers, which the server stores without parsing them, unless the batch gives
// that column something else, when the whole batch column goes as text.
//
// A batch is sent on the connection's own thread (Conexion::hilo()) and the caller goes on filling
// the next one while the server stores it; at most a few batches are on their way, so memory stays
// flat. Whatever uses the connection next waits for them first.
class SentenciaMasivaMySQL {
 public:
  // How a parameter's values travel.
  enum class Tipo {
    Texto,
    Entero,  // an integer column: whole numbers go as such
    Real,    // a float or double column: numbers go as doubles
  };
  // What a refused batch does.
  enum class SiFalla {
    Lanzar,     // the failure is the caller's, at the next use of the connection
    // A batch refused for a row's values (esErrorDeFila) is undone to its savepoint and its rows
    // go again one by one: a refused value whose column the server names goes as the column's
    // default and the row again; a row that cannot be written at all stays out. Any other failure
    // (a full disk, a lost connection, a lock) is the caller's, as with Lanzar.
    FilaAFila,
  };
  // What the batches sent so far came to, since the last recoger().
  struct Balance {
    qint64 escritas = 0;
    qint64 fallidas = 0;
    std::vector<ErrorBD> errores;   // one per row left out
    std::vector<ErrorBD> columnas;  // one per value left out of a row that was written
    QStringList convertidas;        // one per value written with "?" for characters its column lacks
    std::vector<qint64> clavesFallidas;  // replace by key: the keys of the groups left out, back to back
    // The name (nombrarFilas) of the row of each of errores, columnas and convertidas, in their
    // order; empty texts without one.
    QStringList filasErrores, filasColumnas, filasConvertidas;
  };

  // True on a MySQL/MariaDB connection when the program was built with libmariadb.
  static bool disponible(const Conexion& conexion);

  // `tipos`: one per parameter (missing ones are Texto).
  SentenciaMasivaMySQL(Conexion& conexion, const QString& sql, int parametros, int filasPorLote, SiFalla siFalla,
                       std::vector<Tipo> tipos = {});
  ~SentenciaMasivaMySQL();
  SentenciaMasivaMySQL(const SentenciaMasivaMySQL&) = delete;
  SentenciaMasivaMySQL& operator=(const SentenciaMasivaMySQL&) = delete;

  // Adds a row to the batch being built: one value per parameter (read now, not kept); a null
  // pointer or an invalid QVariant stands for the column's default, a null QVariant for NULL. At
  // most filasPorLote rows per batch.
  void anadirFila(const QVariant* const* valores);
  int filas() const;
  // The parameters' column names: a refused value's column is found by the name the server gives,
  // and the values of password columns never show in a message.
  void nombrarColumnas(const QStringList& nombres);
  // The parameters whose values name a row in the balance (the customer, the invoice) and the name
  // they make (`nombre`, given their values as texts, empty for a Null); none by default.
  void nombrarFilas(std::vector<int> parametros, std::function<QString(const QStringList&)> nombre);
  // The character set of each parameter's column: a text the server refuses for characters its set
  // lacks goes again as the server itself would store it (comoGuardaElServidor).
  void juegosColumnas(std::vector<JuegoCaracteres> juegos);
  // Replace by key: each group begun by nuevoGrupo() replaces the rows whose key columns equal its
  // key (whole numbers). A batch first deletes its groups' keys with `sqlVarias` (a DELETE of
  // `porSentencia` keys; a short group repeats its last key) and then inserts its rows; when it is
  // retried, each group's delete (`sqlUna`, one key) and its rows are one unit under a savepoint,
  // so a group with a row that cannot be written keeps the rows it was to replace.
  void reemplazarPorClave(const QString& sqlVarias, int porSentencia, const QString& sqlUna, int columnasClave);
  void nuevoGrupo(const qint64* clave);
  int grupos() const;
  // Sends the batch being built (under savepoints when `enTransaccion` and FilaAFila) and starts
  // another; waits while too many are on their way. Throws a failure already known.
  void enviar(bool enTransaccion);
  Balance recoger();

 private:
  // Throws a lost connection when the connection is no longer on the session the statements were
  // prepared on.
  void comprobarSesion() const;
  struct Estado;
  Conexion& conexion_;
  std::shared_ptr<Estado> e_;
};
