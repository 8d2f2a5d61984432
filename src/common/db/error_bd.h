#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

class QSqlError;
enum class Motor;

// What kind of failure a database error is; the error idioms skip by category, and the copies tell
// a row the web refuses (a row error) from a server that fails every statement alike.
enum class CategoriaError {
  Otra,
  TablaNoExiste,    // table or view missing
  YaExiste,         // what a statement creates or adds already exists
  TiempoAgotado,    // query, lock wait or connection time-out
  RecordsetCerrado, // operation on a closed result or connection
  Conexion,         // connection could not be opened or was lost
  IdentificadorNoValido,
  ValorRechazado,   // a value of the row does not fit its column: too long, out of range, wrong type,
                    // bad character, Null where none is allowed (columna() names it when the server does)
  FilaRechazada,    // the row as a whole: a reference or check it breaks, a trigger's refusal
  ClaveRepetida,    // the row's key (or another unique index's values) is already stored
  EspacioAgotado,   // the table, the disk or the log is full
  SoloLectura,      // the server or the database takes no writes
  SinPermiso,       // the user lacks the right
  Bloqueo,          // a lock refused the statement (table locked, deadlock)
};

// True for the errors about one row's own values: the row is written without the refused column or
// skipped, and the copy goes on. Every other error fails the whole step.
bool esErrorDeFila(CategoriaError categoria);
// True for a refusal of the row as a whole (FilaRechazada, ClaveRepetida), not of one of its values.
bool esFilaRechazada(CategoriaError categoria);

// The one database error type: category, native code and text, and the statement.
// Two kinds of text: the program's own (Spanish, said as it is) and the server's or driver's
// (English as a rule), which the clerk only ever reads after a Spanish sentence saying what failed:
// mensaje() and what() give that whole text.
class ErrorBD : public std::runtime_error {
 public:
  // An error of the program's own, its description in Spanish.
  ErrorBD(CategoriaError categoria, QString descripcion, QString codigoNativo = {}, QString sql = {});

  // Builds the error of a failed Qt SQL call, categorised for the engine.
  static ErrorBD desde(Motor motor, const QSqlError& error, const QString& sql = {});
  // An error whose description is the server's or the driver's own text.
  static ErrorBD delServidor(CategoriaError categoria, QString texto, QString codigoNativo = {}, QString sql = {});
  static CategoriaError categorizar(Motor motor, const QString& codigoNativo, const QString& texto);
  // The column a refused value belongs to, as the server's text names it; empty when it names none.
  static QString columnaNombrada(const QString& texto);

  CategoriaError categoria() const { return categoria_; }
  // The bare text: the program's own, or the server's (to read its kind, never to show alone).
  const QString& descripcion() const { return descripcion_; }
  bool esDelServidor() const { return delServidor_; }
  // What failed, as the Spanish lead of a server's error names it: "leer la tabla «X»", from the
  // statement's kind and table, or what was set with ponerAccion().
  QString accion() const;
  void ponerAccion(const QString& accion);
  // What the clerk reads. The program's own text as it is; a server's after the sentence
  // "No se ha podido <acción> en <base>." (`base` names the database, with its article; by default
  // the one the error came from), as "… Detalle del servidor: <texto>".
  QString mensaje() const;
  QString mensajeEn(const QString& base) const;
  const char* what() const noexcept override { return texto_.c_str(); }
  const QString& codigoNativo() const { return codigoNativo_; }
  const QString& sql() const { return sql_; }
  // For ValorRechazado: the column the server named (may be empty).
  const QString& columna() const { return columna_; }
  // The server gave no answer in the time allowed, or held the statement on another session's
  // locks past it: a time-out of any kind, whatever the category (an opening, a read, a write whose
  // outcome is unknown, a lock wait). What was under way stops there.
  bool tiempoAgotado() const { return categoria_ == CategoriaError::TiempoAgotado || agotado_; }
  void marcarTiempoAgotado() { agotado_ = true; }
  // A write the server may have done though the call failed (its answer lost, or not come in
  // time): its outcome must be checked before it is repeated.
  bool resultadoIncierto() const { return incierto_; }
  void marcarResultadoIncierto() { incierto_ = true; }
  // Which database the failed statement went to, when known (Conexion::identidad()).
  const QString& origen() const { return origen_; }
  // Notes the database the error came from, unless one is noted already: its identity and how
  // messages name it, with its article (the connection fills them: Conexion::ponerOrigen).
  void ponerOrigen(const QString& identidad, const QString& base);
  // A server's silence in a task's run (EjecucionTarea): its time-out, or a call refused for it
  // (marcarRechazo, sesion_perdida::servidorCallado). They share the run's flag of whether the
  // clerk has read of it, set as the text of any of them is read for the clerk (mensaje()), so
  // the first that is told tells it and a refusal after it needs no box of its own.
  void ponerSilencio(std::shared_ptr<std::atomic<bool>> dicho);
  void marcarRechazo() { rechazo_ = true; }
  bool silencioYaDicho() const { return rechazo_ && dicho_ && dicho_->load(); }
  // The database as messages name it, with its article (empty when not known).
  const QString& baseNombrada() const { return base_; }

 private:
  void actualizarTexto();
  CategoriaError categoria_;
  QString descripcion_;
  QString codigoNativo_;
  QString sql_;
  QString columna_;
  QString origen_;
  QString base_;    // the database as messages name it, with its article
  QString accion_;
  bool delServidor_ = false;
  bool agotado_ = false;
  bool incierto_ = false;
  bool rechazo_ = false;
  std::shared_ptr<std::atomic<bool>> dicho_;
  std::string texto_;
};

// The server's text of a refused row without the values it quotes and without the row number of a
// batch, so that the same refusal reads the same for every row (and can be counted once).
QString textoSinValores(const QString& texto);
// The text with every occurrence of the given values (of password columns) blanked out.
QString ocultarValores(QString texto, const QStringList& valores);
// True for a column whose values must never show in a message (passwords).
bool esColumnaSecreta(const QString& columna);
