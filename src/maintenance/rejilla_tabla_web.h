#pragma once
// How a grid panel edits a web table in place, written once: the columns and their display, the
// keys each column takes, the key rule of a new row, Enter and its end-of-row move, the write of
// a row when the grid leaves it, and what a refused row says. Each panel's differences are data.
#include "maintenance/tabla_web.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class Conexion;
class Contexto;
class ErrorBD;
class QTableView;
struct Admite;
struct FilaLeida;

struct ColumnaRejilla {
  QString titulo;
  QString campo;  // bound column of the result; empty: an unbound column
  enum class Formato { Tal, Precio, Potencia, Fecha, IdiomaNoticia, IdiomaRD, NombreTarifa, SaltosBr };
  Formato formato = Formato::Tal;
  enum class Teclas { Libre, Digitos, Decimal, Ninguna };
  Teclas teclas = Teclas::Libre;
  int tope = 0;        // a typed key is refused while the cell holds exactly this many characters
  int topeEn = -1;     // the column whose cell that limit reads; -1: the column's own
  QString tabla;       // table the column is written to; empty: the grid's own
  bool numerica = false;  // written as a number
  // A value list: the stored codes and the names shown, chosen from a list (the first one when the
  // cell holds none of them); typed keys are refused.
  std::vector<std::pair<QString, QString>> lista;
};

// A table a grid writes, with the columns that find its row.
struct DestinoRejilla {
  QString tabla;
  QStringList claves;
};

struct DefRejilla {
  QString vista;  // objectName of the QTableView
  std::vector<ColumnaRejilla> columnas;
  bool editable = false;
  bool altas = false;   // new-row line at the bottom
  bool bajas = false;   // Delete on a selected row removes it, once asked
  std::vector<DestinoRejilla> destinos;  // first: the grid's own table

  // Key rule before a row is written: the key cell (empty or "0") gets the highest key + 1.
  enum class Regla { Ninguna, ClaveVacia, ClaveODescripcionVacia };
  Regla regla = Regla::Ninguna;
  int columnaClave = -1;
  int columnaDescripcion = -1;
  QString tablaNumeracion;  // where the highest key is read (default: the grid's own table)
  QString campoNumeracion;
  bool numeracionTexto = false;  // the key column holds text that reads as a number

  // Enter.
  int ultimaColumna = -1;             // Enter here finishes the row
  int columnaTrasFila = 0;            // where the cursor ends after a finished row
  bool nuevaFilaTrasUltima = false;   // past the last row: onto the new-row line
  std::vector<int> columnasNumericas; // Enter in one of these checks the cell is a number
  bool vacioEsCero = false;           // an empty numeric cell becomes 0 without a message
  int comprobadaAlFinal = -1;         // Enter in the last column checks this column first
  int columnaSaltoLinea = -1;         // Enter here breaks the line in the text
};

class RejillaTablaWeb : public QAbstractTableModel {
  Q_OBJECT
 public:
  RejillaTablaWeb(Contexto& ctx, const DefRejilla& d, TablaWeb& tabla, QTableView* vista);

  const DefRejilla& definicion() const { return d_; }
  QTableView* vista() const { return vista_; }
  TablaWeb& tabla() { return tabla_; }

  // The rows of the table changed (a load); the tariff names are read here, once per load.
  void recargado();
  // Clears the grid until it is bound again; the designed columns stay.
  void vaciar();

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& v, int rol) override;

  // Display text of a value in a column.
  QString textoMostrado(int columna, const QVariant& valor) const;
  // What a typed character becomes in a column; `texto` is the text of the cell its limit reads
  // (`columnaTope`). A null QChar refuses it, and `admite` then says what the column takes.
  QChar filtrarTecla(int columna, QChar c, const QString& texto, Admite* admite = nullptr) const;
  int columnaTope(int columna) const;
  // The cell's text as the checks read it (an open editor's text committed first).
  QString textoCelda(int fila, int columna) const;
  void ponerCelda(int fila, int columna, const QVariant& v);

  // Enter in the current cell.
  void intro();
  // Writes the row when it holds changes; false (and reported) when the database refused it, when
  // a new row lacks its key, or when the stored row is no longer the one loaded (changed or gone:
  // then nothing is written and the grid shows what is stored).
  bool escribirFila(int fila);
  // Deletes the row from the web table, only as it was loaded (the same rule).
  bool borrarFila(int fila);
  // Selects a whole row, as a click on its header or Shift+Space on one of its cells does.
  void seleccionarFila(int fila);
  // Delete: the row selected is deleted once the clerk says so. False when no whole row is
  // selected (a cell is not a row).
  bool borrarSeleccionada();
  bool pendiente(int fila) const { return originales_.count(fila) > 0 || nuevas_.contains(fila); }
  bool hayPendientes() const { return !originales_.empty() || !nuevas_.isEmpty(); }
  // Writes every row typed into and not written yet, as leaving them would; false when one was refused.
  bool escribirPendientes();
  // Closes the open editor, its text committed; true when a value refused in a cell waits there
  // (said once). Whatever would leave the grid asks this first.
  bool valorRechazadoPendiente();
  // The window is closing: what is being typed is committed and every row typed into is written,
  // as leaving it would; false when that was refused (said), the window brought to the front first.
  // A refused value already said and left as it was goes only when the clerk answers Sí to
  // "¿Salir sin grabarla?" (its row unwritten); No keeps it in the cell's editor, selected.
  bool escribirAlCerrar();

  // The table moved (navigation, a load): the grid's current row follows and the panel hears of it.
  void seguirTabla();
  // Called when the grid's current row changed to `fila` (the panels refill their editor), by the
  // clerk or by the program.
  std::function<void(int fila)> alCambiarFila;

  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void filaCambiada(const QModelIndex& actual, const QModelIndex& anterior);
  // Closes the open editor, its text committed; true when a refused value waits in a cell (a
  // refusal just made is said).
  bool cerrarEditor();
  // Closes the open editor, its text committed or not.
  void soltarEditor(bool confirmar);
  // Says a value the grid refused as it was committed, once; while the grid is off the screen, once
  // it is shown again.
  void avisarRechazo();
  // After a refused write: the row's cell to stand on (the missing key's, else `columna`).
  int columnaTrasRechazo(int columna) const;
  void irA(int fila, int columna);
  // What a reader hears after the cell the cursor stands on now: a row written or discarded. Said
  // once: the next move of the cursor drops it.
  void avisar(const QString& aviso);
  // What a cell's value is written as; `entera`: a whole-number column of the table.
  QVariant valorEscrito(const ColumnaRejilla& c, const QVariant& v, bool entera = false) const;
  QVariant siguienteClave();
  const ColumnaRejilla& columnaDe(const QString& campo) const;
  // The columns of a destination table the grid reads: its key, then every column it shows.
  QStringList columnasDestino(std::size_t destino) const;
  // The row of a destination table as the grid loaded it: key and every value it shows.
  FilaLeida filaMostrada(int fila, std::size_t destino) const;
  // The row of a destination table as stored after a write (`escritos`: columns of the grid's row
  // and the values written), found by its key; none when no single row has that key.
  std::optional<std::vector<std::pair<int, QVariant>>> filaGuardada(
      Conexion& web, int fila, std::size_t destino, const std::vector<std::pair<int, QVariant>>& escritos) const;
  // Every row read again; the grid's cell and the table's row stay where they were.
  void releerTodo();
  // Says that the stored row is not the one shown (`filas` found instead of one) and shows what is stored.
  void noEsLaMostrada(int filas, const QString& accion);
  // A write or delete whose answer was lost or late: said as unknown, and what is stored read again
  // (nothing pending is written again).
  void resultadoDesconocido(const ErrorBD& e);

  Contexto& ctx_;
  const DefRejilla& d_;
  TablaWeb& tabla_;
  QTableView* vista_;
  bool vacia_ = true;
  bool moviendo_ = false;
  std::map<int, QVariantList> originales_;  // changed rows: their values as read
  QSet<int> nuevas_;                         // rows added on the new-row line
  QHash<QString, QString> nombresTarifa_;
  QString rechazo_;      // a committed value refused, not said yet
  QString textoRechazado_;  // the text last refused
  QPersistentModelIndex celdaDicha_;  // the cell and text of the refusal last said
  QString textoDicho_;
  int columnaFalta_ = -1;  // the column a new row last refused lacked
  QString aviso_;
  QPersistentModelIndex celdaAviso_;
  QString valorPorDecir_;  // "Tarifa: Hogar Estable": a typed value as its cell shows it, said after the move
  QPersistentModelIndex celdaValor_;
};

// "###,##0.000000"-style number: thousands grouped, `decimales` fixed, the locale's separators.
QString FormatoNumero(double v, int decimales);
// A cell's text as a number ("," or "." as the decimal point); false when it is not one.
bool LeerNumero(const QString& texto, double* v);
