#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class ControlErrores;
class CopiaTablaWeb;
class Sentencia;
class Transaccion;
struct EjecucionExportacion;

// One phase that rebuilds web tables. The phase opens (or at least counts) its sources first, then
// calls empezar(): from there its deletes and copies run in one web transaction, so the web office
// never shows a half-rebuilt table and a phase that fails leaves its tables as they were.
class FaseWeb {
 public:
  FaseWeb(EjecucionExportacion& x, QString nombre);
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
  std::unique_ptr<Transaccion> transaccion_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
  bool confirmada_ = false;
};

// Runs a phase body; an error anywhere is reported through the run's error idiom (whatever its
// category: a closed source must not pass in silence), the phase is listed as not completed and
// its web tables are rolled back. A body that returns without confirming is confirmed here.
void ejecutarFase(EjecucionExportacion& x, const QString& nombre, const std::function<void(FaseWeb&)>& cuerpo);

// "SELECT COUNT(*) FROM tabla WHERE Empresa = ?" on the company of the session.
qint64 contarDeEmpresa(Conexion& origen, const QString& tabla, int empresa);

// The generic copy: every row of "SELECT * FROM tabla WHERE Empresa = ?" goes into the web table of
// the same name (or `tablaWeb`), each column into the web column of the same name, as it is, except
// the `excluidas` (compared letter for letter, case included). No row text.
void copiarGenerica(FaseWeb& fase, Conexion& origen, const QString& tabla, const QString& tablaWeb,
                    const QStringList& excluidas, const QString& titulo);

// Rows written to a web table one statement at a time, for a copy that reads the web between its
// rows (a batched copy may keep a batch pending on the connection). A row the web refuses is
// rolled back to its savepoint, reported and skipped; columns the web table lacks are reported
// once and left out.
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
  QString tabla_;
  ControlErrores& errores_;
  std::vector<int> presentes_;
  std::unique_ptr<Sentencia> sentencia_;
  qint64 escritas_ = 0;
  qint64 fallidas_ = 0;
};
