#pragma once
#include "common/db/cerrojo_nombrado.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class Consulta;
class Conexion;
class Contexto;
class ErrorBD;
class Progreso;
class TandaImportacion;

// Values of the inbox row being copied, by column name without regard to case.
class FilaBuzon {
 public:
  FilaBuzon(const QVariantList& valores, const QStringList& columnas) : valores_(&valores), columnas_(&columnas) {}
  const QStringList& columnas() const { return *columnas_; }
  const QVariantList& valores() const { return *valores_; }
  bool tiene(const QString& columna) const;
  // Null when the inbox has no such column.
  QVariant valor(const QString& columna) const;
  QVariant valor(int i) const;

 private:
  const QVariantList* valores_;
  const QStringList* columnas_;
};

// What became of one inbox row that leaves the web. A row the company cannot take whole has none:
// it is not copied and waits on the web, whole.
enum class DestinoFila {
  Copiada,     // written whole to the company
  Descartada,  // not for the company (an unstamped reading, a registration it holds already)
};

// How one import went; the run's closing message is made of these.
struct ResultadoImportacion {
  // Rows left waiting on the web for one cause: how many, the first few in words.
  struct Espera {
    QString motivo;  // "por …", what keeps them there
    qint64 filas = 0;
    QStringList nombradas;
  };
  QString nombre;
  qint64 leidas = 0;
  qint64 copiadas = 0;
  qint64 descartadas = 0;     // left the web uncopied: not for the company, or held by it already
  qint64 rechazadas = 0;      // not copied, the company could not take them whole: they wait on the web
  qint64 borradasWeb = 0;
  bool interrumpida = false;  // a time-out or server failure: nothing of it was committed
  bool tiempoAgotado = false; // a server that did not answer in time: the run stops
  bool sinBorrarWeb = false;  // committed, but the web delete failed: the rows are still on the web
  // The company commit (with interrumpida) or the web delete (with sinBorrarWeb) was sent and its
  // answer lost or late: it may have been done, and must be checked.
  bool copiaIncierta = false;
  bool borradoIncierto = false;
  bool otraEnCurso = false;   // not run: another "Recibir Web" holds the web office
  TenedorCerrojo tenedor;     // with otraEnCurso: who holds the web office, as far as is known (CerrojoNombrado)
  std::vector<Espera> enEspera;  // the rechazadas, by cause, in the order first met
  // An import of several inboxes each committed and taken off the web by itself: each one's own
  // result, told by itself (the fields above are their sums).
  std::vector<ResultadoImportacion> partes;
  bool limpia() const { return !interrumpida && !sinBorrarWeb && !otraEnCurso && rechazadas == 0; }
  // Adds one inbox's result to the sums (and keeps it as a part).
  void sumar(const ResultadoImportacion& parte);
};

// What the company and the web hold after an import, in the clerk's words: the rows copied and
// whether they left the web, the rows waiting there and why (or that none wait), an outcome that is
// unknown said as such. One line an inbox, each beginning with its name.
QString estadoImportacion(const ResultadoImportacion& r);

// Errors of one import, each distinct description counted with the rows it names; shown once each
// at the end of the import: the description as a sentence of its own, the rows it befell (the
// first few), then what the company and the web now hold (estadoImportacion).
class ErroresImportacion {
 public:
  explicit ErroresImportacion(Contexto& ctx) : ctx_(ctx) {}
  // `fila`: which inbox row, in words (describirFila); empty when the error is not a row's.
  // `remedio`: for rows left waiting on the web, what brings them; they are counted as rows ("2
  // filas") rather than times, and it follows the description.
  void anotar(const QString& descripcion, const QString& fila = {}, const QString& remedio = {});
  // Once the import's outcome is known, its web deletes included.
  void mostrar(const ResultadoImportacion& r);
  bool vacio() const { return errores_.empty(); }
  // The message of one description as mostrar() shows it, `estado` last.
  static QString mensaje(const QString& descripcion, int veces, const QStringList& filas, const QString& estado,
                         const QString& remedio = {});

 private:
  struct Error {
    QString descripcion;
    int veces = 0;
    QStringList filas;
    QString remedio;
  };
  Contexto& ctx_;
  std::vector<Error> errores_;
};

// An inbox row in the clerk's words, from the columns that tell it apart: the customer (or tax
// number) and the registration date and hour, when the inbox has them; else its place in the read.
QString describirFila(const FilaBuzon& fila, qint64 ordinal);
// Why the company refused a row, in Spanish, naming the company table and the column (when the
// server names one); the server's own text follows, without values or row numbers, passwords blanked.
QString textoRechazo(const ErrorBD& e, const QString& tablaEmpresa, const QStringList& secretos = {});

// A server failure (time-out, lost connection, full disk) fails the whole import; anything else the
// database refuses costs only its row.
bool esFalloServidor(const ErrorBD& e);
// A failure of the company database's own (its statement, its opening), not the web's: a time-out
// there is told naming the company's database, never as the web connection's.
bool esDeLaEmpresa(Contexto& ctx, const ErrorBD& e);
// Such a failure as the clerk reads it: the company's, its database named.
QString mensajeDeLaEmpresa(const ErrorBD& e);

// The import idiom shared by every inbox. In one company transaction the inbox is read in the order
// given (registration date and hour), and the rows are copied in batches under a savepoint; a batch
// the company refuses is undone and copied again row by row by `copiar`, each row under its own
// savepoint, so an item's delete and insert are one unit and a refused row leaves nothing behind.
// A row the company cannot take whole is not copied at all and waits on the web, whole: a value it
// refuses, a value (not Null, not the empty text) in a column it has nowhere to keep, every row when
// the inbox lacks a column the import reads, and a later row of an item (`claveLote`) whose earlier
// row waits, so the items keep their order. Each cause is named once, with its rows and what mends
// it. After the commit the rows copied (or discarded) leave the web, whatever became of the others:
// matched on every value read, NULL-safe, and never more rows of one set of values than were read,
// so what the web office added meanwhile stays. No run copies a row that an earlier run copied.
class ImportacionBuzon {
 public:
  struct Definicion {
    QString buzon;             // web inbox table
    QString destino;           // the company table its rows go to (named in the messages)
    QString titulo;            // phase caption
    QStringList orden;         // ORDER BY columns (those the inbox has)
    bool borrarWeb = true;
    // Once, inside the company transaction, before the inbox is read (numbering, statements). The
    // callbacks after it must not use the web connection: on MariaDB it is busy with the read.
    std::function<void(const QStringList& columnasBuzon)> preparar;
    std::function<DestinoFila(const FilaBuzon&)> copiar;
    // Only these columns are read (a source that is never emptied); empty: every column.
    QStringList soloColumnas;
    // The columns the import reads by name (a fixed map; soloColumnas count too): while the inbox
    // lacks one, every row waits on the web.
    QStringList leidas;
    // Once `preparar` has run: the inbox columns whose values have no company column to go to. A
    // row with a value in one waits on the web.
    std::function<QStringList()> sinDestino;
    // Optional: a row that is not for the company (an unstamped reading). It leaves the web
    // uncopied, whatever it holds.
    std::function<bool(const FilaBuzon&)> descartada;
    // After rows already copied were undone (a batch replayed row by row): how many rows of this run
    // are copied now, so state kept by `copiar` (a numbering) can follow.
    std::function<void(qint64 copiadas)> restaurar;
    // Writing by batches (optional; `copiar` still writes a row alone when a batch is replayed).
    // `anotar` keeps the row for the batch without writing it and says what becomes of it; it may
    // throw for a row the company cannot take (nothing is kept then). `escribir` writes the batch
    // (grouped deletes, multi-row inserts) and `descartar` forgets it. Two rows with the same
    // `claveLote` (empty: none) never share a batch: the later one waits for a later batch, so it
    // replaces the earlier as it would row by row.
    std::function<QByteArray(const FilaBuzon&)> claveLote;
    std::function<DestinoFila(const FilaBuzon&)> anotar;
    std::function<void()> escribir;
    std::function<void()> descartar;
    // Optional: `escribir` may leave the batch's last writes on their way, and this waits for them
    // and throws their failure. The next batch is read meanwhile; the batch stays under its
    // savepoint until then, and is replayed row by row if refused.
    std::function<void()> comprobar;
  };

  struct Leida {
    qint64 fila = 0;     // SQLite rowid
    QByteArray clave;    // MD5 of the row's values as the server writes them
  };
  // The rows one inbox copied (or discarded), for its web delete.
  struct Copiadas {
    QString buzon;
    QStringList columnas;
    std::vector<Leida> filas;
  };

  // In a run (`tanda`), the web delete may go on after ejecutar() returns: `errores` and the result
  // must then live in the run (TandaImportacion::Importacion).
  ImportacionBuzon(Contexto& ctx, Progreso& progreso, ErroresImportacion& errores, TandaImportacion* tanda = nullptr);
  // Never throws: failures are reported and end up in the result. With `aplazar`, the rows copied
  // are left there for a later borrar() (an import whose result outlives this one's).
  void ejecutar(const Definicion& def, ResultadoImportacion& r, std::vector<Copiadas>* aplazar = nullptr);
  // Takes the rows copied off the web; the outcome goes into `r` (in a run, once its delete is done).
  void borrar(Copiadas&& c, ResultadoImportacion& r);
  // Waits for the web deletes still running and takes their outcomes into their results.
  void esperarBorrados();
  // The SQL of a row's identity over `columnas` (named after `prefijo`): what a row read and the
  // row deleted must both give.
  static QString expresionIdentidad(Conexion& web, const QStringList& columnas, const QString& prefijo);

 private:
  struct Pendiente {
    QVariantList valores;
    Leida leida;
    QByteArray clave;    // its item (Definicion::claveLote); empty: none
    qint64 ordinal = 0;  // its place in the read, from 1
  };
  // A failed step: a read's time-out stops the import with the lost-connection notice, any other
  // failure (a write whose outcome is unknown, rows another station holds) is noted for the
  // import's closing message. Any time-out stops the run after the import.
  void anotarFallo(const std::exception& e, ResultadoImportacion& r);
  static void anotarFallo(Contexto& ctx, ErroresImportacion& errores, const std::exception& e, ResultadoImportacion& r);
  // Takes the rows copied off the web over `web`; returns how many went. Throws on failure.
  static qint64 borrarCopiadas(Conexion& web, const QString& buzon, const QStringList& columnas,
                               const std::vector<Leida>& copiadas);

  Contexto& ctx_;
  Progreso& progreso_;
  ErroresImportacion& errores_;
  TandaImportacion* tanda_;
};

// The name in `columnas` equal to `nombre` without regard to case; empty when none.
QString buscarColumna(const QStringList& columnas, const QString& nombre);

// Date-time values as the web gives them (QDateTime, or text on SQLite; a time alone counts from
// 1900-01-01); invalid when null, zero or not a date. The fields are kept as they are, in a fixed
// zone (see fechaHoraFija).
QDateTime leerFechaHora(const QVariant& v);
// A day and hour as fields, without the local zone's rules: every engine is given the fields, and a
// local date-time costs the C library's zone lookup under a lock the whole process shares, which
// the imports working side by side would wait on.
QDateTime fechaHoraFija(const QDate& d, const QTime& t);
// A web value as the company column must receive it: dates and hours as date-times.
QVariant valorFecha(const QVariant& v);
