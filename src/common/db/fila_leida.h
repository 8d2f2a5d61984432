#pragma once
// A save or a delete acts only on the row the clerk saw. What "the row as read" means is decided
// here, once, for record windows and list saves alike: MismoValorLeido compares, in the program,
// each value as read with the value stored now; the server's own comparison never decides it (its
// collation may ignore letter case and trailing blanks, and it compares a single-precision column
// as a double, with digits the value as read never had).
//
// A save of one row reads the rows of its condition, locked until its transaction ends where the
// engine locks rows, compares them here and writes only when every row the condition reaches is
// the row as read. The condition holds the row's key and every value shown, as read: the server
// finds by it every row equal to those values and perhaps some more (a text that differs only in
// letter case, a number within a hundred-thousandth of it), never fewer.
//
// A list saves its rows in batches, so that it costs what its rows cost: a table with a key finds
// them by the key (ActualizacionFilasLeidas), one without reads itself once (ListaSinClave).
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Conexion;
class ErrorBD;
class Sentencia;

// Two reads of one value are the same value: a Null only equals a Null (a null text is a Null, as it
// binds); two texts the same text, letter case and blanks included; numbers the same number to the
// last digit (a single-precision column reads as the float it holds, so two reads of it are equal
// exactly when the floats are); a date and a date-time by the instant, whatever type the engine
// gives them. Nothing looser: a value another connection changed since it was read is never equal.
bool MismoValorLeido(const QVariant& a, const QVariant& b);

// The columns that find a row (its key first) and their values as read.
struct FilaLeida {
  QStringList columnas;
  QVariantList valores;
  void poner(const QString& columna, const QVariant& valor) {
    columnas << columna;
    valores << valor;
  }
};

// "(c=? OR (c IS NULL AND ? IS NULL)) AND ..." over `columnas`, and its bound values in that order
// (each value twice): the rows the server's own comparison takes for those values. Not a check that
// a row is as read (that is FilasComoLeida and the writes below).
QString CondicionIgualNula(Conexion& c, const QStringList& columnas);
QVariantList ValoresIgualNula(const QVariantList& valores);

// What a write of the row as read would reach, read now and locked until the caller's transaction
// ends: 0 when no row holds exactly the values read (it changed or went since it was read), else the
// rows its condition finds, one when the row is unique. More than one that are not all as read
// (rows the server cannot tell apart from it) count as that many, and nothing is written to them.
int FilasComoLeida(Conexion& c, const QString& tabla, const FilaLeida& fila);

// UPDATE `tabla` SET each of `columnas` to its value where the row is still as read; returns the
// rows found as FilasComoLeida counts them, written only when every one of them is as read.
int ActualizarFilaLeida(Conexion& c, const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                        const FilaLeida& fila);
// DELETE the row as read; returns the rows found, as above.
int BorrarFilaLeida(Conexion& c, const QString& tabla, const FilaLeida& fila);

// A list written back to a table by its key (unique: the table's primary key), each row only while
// it is still as read. The rows wait here until a batch is full (a few hundred), then the batch's
// rows are found by their keys in one statement (the key's index finds each), read (locked until
// the transaction ends where the engine locks rows) and compared here, key and values, with
// MismoValorLeido; those still as read are written one by one by their key (on SQLite by the
// rowid read with it) through one prepared statement. All of it in the caller's transaction (else
// in one of each batch's own). A row whose key is given again waits for the batch before it to be
// written, and then finds what that wrote.
class ActualizacionFilasLeidas {
 public:
  // What became of one row, told once its batch is written, in the order the rows were given.
  struct Desenlace {
    QVariant etiqueta;       // what the caller gave with the row
    bool insercion = false;  // given to insertar()
    bool escrita = false;
    // The server refused the row (esErrorDeFila: a value, or a key another writer stored first):
    // nothing of it was written. Neither written nor refused: it changed or went since it was read
    // (an insert: its key is stored now).
    const ErrorBD* error = nullptr;
  };
  using Aviso = std::function<void(const Desenlace&)>;

  // `clave`: the key's columns; `leidas`: the other columns read, compared; `columnas`: those written.
  ActualizacionFilasLeidas(Conexion& c, const QString& tabla, const QStringList& clave, const QStringList& leidas,
                           const QStringList& columnas, Aviso aviso);
  ~ActualizacionFilasLeidas();
  // A row stored when it was read: its key, its `leidas` as read, the new values of `columnas`.
  void actualizar(const QVariantList& clave, const QVariantList& leidos, const QVariantList& valores,
                  const QVariant& etiqueta = {});
  // A row there was none of when it was read: inserted (key and `columnas`) while there is still none.
  // The keys stored with the same first columns are read once, without a lock (a lock on a missing
  // key holds the gap around it, and two saves would each wait for the other's): a key another save
  // stores meanwhile is refused as ClaveRepetida, as is one the server takes for a key stored (a
  // letter's case) and one this save inserted already. With no row waiting before it, it is written
  // at once. `comoLeida` (the `leidas` the list holds for the row): a key stored by the time of the
  // save is written where it holds those values, as by actualizar(), else left as changed.
  void insertar(const QVariantList& clave, const QVariantList& valores, const QVariant& etiqueta = {},
                const QVariantList& comoLeida = {});
  // Writes the rows still waiting. A server failure is thrown (by any of these), never told.
  void terminar();

 private:
  struct Fila;
  struct Lectura;
  struct Hecho;
  Hecho insertarFila(const QVariantList& clave, const QVariantList& valores, const QVariant& etiqueta, bool guardada);
  void avisar(const Hecho& h);
  bool guardadaAntes(const QVariantList& clave, size_t hash) const;
  void escribirLote();
  void encolar(Fila f);
  void leerGuardadas(const QVariantList& clave);
  Lectura& lectura(int filas, bool enLista);
  Sentencia& escritura(bool insertar, bool porRowid = false);
  Conexion* conexion_;
  QString tabla_;
  QStringList clave_, leidas_, columnas_;
  Aviso aviso_;
  int filasPorLote_;
  std::vector<Fila> cola_;
  QSet<size_t> enLote_;  // the keys of cola_ (Fila::hash)
  std::map<int, std::unique_ptr<Lectura>> lecturas_;  // by rows (negative: a list)
  // The keys stored before the inserts, by their hash, and the hashes of the first columns read.
  QMultiHash<size_t, QVariantList> guardadas_;
  QSet<size_t> prefijosLeidos_;
  std::unique_ptr<Sentencia> actualizacion_, actualizacionRowid_, insercion_;
};

// A list read whole from a table without a key, written back. Nothing but its values finds a row,
// so the table is read once (locked, all of it), and each row of the list looked for here: each
// takes one row of the table that holds exactly its values, so a list that read a row twice takes
// two copies of it, and a copy that came since the list was read is no row of the list. The first
// column is a number, compared exactly by the server too: rows that differ in it are never the same.
// leer() and borrar() go in the caller's transaction, which holds what leer() read.
class ListaSinClave {
 public:
  // Column `k` (of `columnas`) of row `i` of the list, as read.
  using Valor = std::function<QVariant(std::size_t i, int k)>;
  ListaSinClave(Conexion& c, const QString& tabla, const QStringList& columnas, std::size_t filas, Valor valor);
  ~ListaSinClave();
  // Reads the table, locked until the transaction ends where the engine locks rows.
  void leer();
  // Whether the table holds row `i` of the list exactly as read (a row of its own: copies count).
  bool comoLeida(std::size_t i) const { return hallada_.at(i); }
  // Deletes the table's rows that leer() took for the rows of the list `indices`, one for each and
  // no other: on SQLite by their rowids; elsewhere a number all of whose rows go is deleted in
  // batches (and checked by the rows they deleted), any other by its values, as many copies as the
  // list has, and only where every row those values reach is one of them as read.
  void borrar(const std::vector<std::size_t>& indices);

 private:
  QVariantList fila(std::size_t i) const;
  bool mismosValores(std::size_t i, std::size_t j) const;
  void borrarPorValores(const std::vector<std::size_t>& indices);
  Conexion* conexion_;
  QString tabla_;
  QStringList columnas_;
  Valor valor_;
  std::vector<bool> hallada_;
  std::vector<size_t> hashes_;  // of each row of the list
  // Each row of the table as leer() found it, in the order of its number: the hash of its number
  // (first column), its rowid (SQLite), the row of the list it is (kNinguna: none).
  static constexpr std::size_t kNinguna = std::size_t(-1);
  struct FilaTabla {
    size_t numero = 0;
    qint64 rowid = 0;
    std::size_t deLista = kNinguna;
  };
  std::vector<FilaTabla> filasTabla_;
};

// The keys of rows left unwritten, as a message lists them: the first `maximo`, then how many more.
QString ListaAbreviada(const QStringList& claves, int maximo = 20);
// What a list's save says of the rows it left as they were: `uno` ("No se ha grabado el cliente
// %1") or `varios` ("No se han grabado los clientes %1") with the keys, then why.
QString AvisoFilasCambiadas(const QString& uno, const QString& varios, const QStringList& claves);
