#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class Contexto;
class ControlErrores;
class ErrorBD;
class FilaWeb;
class CopiaTablaWeb;
class EscrituraFilaWeb;
class Sentencia;
class Transaccion;
struct EjecucionExportacion;

// One phase that rebuilds web tables. The phase opens (or at least counts) its sources first, then
// calls empezar(): from there its deletes and copies run in one web transaction, so the web office
// never shows a half-rebuilt table and a phase that fails leaves its tables as they were.
class FaseWeb {
 public:
  // `web`: the web connection the phase writes on, when not the session's own.
  FaseWeb(EjecucionExportacion& x, QString nombre, Conexion* web = nullptr);
  ~FaseWeb();
  FaseWeb(const FaseWeb&) = delete;
  FaseWeb& operator=(const FaseWeb&) = delete;

  EjecucionExportacion& ejecucion() { return x_; }
  Conexion& web();
  const QString& nombre() const { return nombre_; }

  void empezar();
  // "DELETE FROM tabla [WHERE donde]" inside the transaction.
  void vaciar(const QString& tabla, const QString& donde = {}, const QVariantList& valores = {});
  // Adds a finished copy's rows to the run's counts (taken when the phase commits).
  void contar(const CopiaTablaWeb& copia);
  void contar(qint64 escritas, qint64 fallidas);
  // Commits and records the phase as done.
  void confirmar();
  bool confirmada() const { return confirmada_; }

 private:
  EjecucionExportacion& x_;
  QString nombre_;
  Conexion* web_;
  std::unique_ptr<Transaccion> transaccion_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
  bool confirmada_ = false;
};

// Runs a phase body; an error anywhere is reported through the run's error idiom (whatever its
// category: a closed source must not pass in silence), the phase is listed as not completed and
// its web tables are rolled back; but a phase whose commit's outcome is unknown (its answer lost or
// late) is told and listed as such, its web tables holding either the new rows or the old ones. A database's error is told with a line naming the database and
// the phase before the server's own text. A body that returns without confirming is confirmed here.
void ejecutarFase(EjecucionExportacion& x, const QString& nombre, const std::function<void(FaseWeb&)>& cuerpo);
// Reports a phase's failure as ejecutarFase does, and lists the phase as not completed (or as not
// known to be, for a write whose outcome is unknown).
void informarFalloFase(EjecucionExportacion& x, const QString& nombre, std::exception_ptr fallo);

// The copy loop of every phase: per source row (while `siguiente` gives one) its row text when
// `texto` is given, the mapping (false: the row is not published) and the new web row; then the
// copy is finished and counted in the phase.
void copiarFilas(FaseWeb& fase, CopiaTablaWeb& copia, const std::function<bool()>& siguiente,
                 const std::function<QString()>& texto, const std::function<bool(FilaWeb&)>& mapear);

// "SELECT COUNT(*) FROM tabla WHERE Empresa = ?" on the company of the session.
qint64 contarDeEmpresa(Conexion& origen, const QString& tabla, int empresa);

// The generic copy: every row of "SELECT * FROM tabla WHERE Empresa = ?" goes into the web table of
// the same name (or `tablaWeb`), each column into the web column of the same name, as it is, except
// the `excluidas` (compared letter for letter, case included). No row text.
void copiarGenerica(FaseWeb& fase, Conexion& origen, const QString& tabla, const QString& tablaWeb,
                    const QStringList& excluidas, const QString& titulo);

// Rows written to a web table one statement at a time, for a copy that reads the web between its
// rows (a batched copy may keep a batch pending on the connection). A refused value costs its
// column and a row that cannot be written is skipped, as in CopiaTablaWeb (EscrituraFilaWeb); any
// other failure is thrown. Columns the web table lacks are reported once and left out.
class InsercionWebFila {
 public:
  InsercionWebFila(Conexion& web, const QString& tabla, const QStringList& columnas, ControlErrores& errores);
  ~InsercionWebFila();
  InsercionWebFila(const InsercionWebFila&) = delete;
  InsercionWebFila& operator=(const InsercionWebFila&) = delete;

  // One value per column of `columnas`, in that order; false when the web refused the row.
  bool escribir(const QVariantList& valores);
  qint64 escritas() const { return escritas_; }
  qint64 fallidas() const { return fallidas_; }

 private:
  Conexion& web_;
  std::vector<int> presentes_;
  std::unique_ptr<EscrituraFilaWeb> fila_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
};

// One web row replacing, a statement at a time, every row that a key condition finds: the delete and
// the insert are one unit under a savepoint, so a row that cannot be written keeps the rows it was to
// replace. For keys that are not whole numbers (a day) or rows that come a few at a time. Values and
// failures as in InsercionWebFila; a column the row leaves not set takes the web column's default.
class ReemplazoFilaWeb {
 public:
  // `condicion`: the WHERE text of the key, with a marker per key value.
  ReemplazoFilaWeb(Conexion& web, const QString& tabla, const QStringList& columnas, const QString& condicion,
                   ControlErrores& errores);
  ~ReemplazoFilaWeb();
  ReemplazoFilaWeb(const ReemplazoFilaWeb&) = delete;
  ReemplazoFilaWeb& operator=(const ReemplazoFilaWeb&) = delete;

  FilaWeb nuevaFila() const;
  // false when the row could not be written (its key keeps its rows).
  bool reemplazar(const QVariantList& clave, const FilaWeb& fila);
  // Adds the row beside what its key holds (a further row of a key already replaced in this run).
  bool anadir(const FilaWeb& fila);
  qint64 escritas() const;
  qint64 fallidas() const;

 private:
  QVariantList valores(const FilaWeb& fila) const;

  Conexion& web_;
  int columnas_ = 0;
  std::vector<QVariant> defectos_;
  std::unique_ptr<Sentencia> borrar_;
  std::unique_ptr<InsercionWebFila> insercion_;
};

