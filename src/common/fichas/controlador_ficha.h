#pragma once
// The rows of a record window without widgets: where the current row stands in the company's list,
// the current row read on demand, and the delete, duplicate probe and save of a row.
//
// The list is never read whole. Its rows are counted, and the keys of the rows around the current
// one are read a page at a time: from the start, from the end, from a position, or from the row a
// save or a delete leaves. The list order is the declared order, then the key's other columns, so
// every row has one place and a page can start after any row ("the rows after this one" is a
// condition on the order columns). Rows with equal keys (inboxes without a key) are told apart by
// their place among the rows that share the key.
#include "common/db/filas_compactas.h"
#include "common/fichas/declaracion_ficha.h"
#include "common/fichas/fila_cambiada.h"
#include "common/grabacion_incierta.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

class Conexion;
class Contexto;

// One row as read; columns by name without regard to case.
class FilaFicha {
 public:
  QVariant valor(const QString& columna) const { return valores_.value(columna.toLower()); }
  void poner(const QString& columna, const QVariant& v) { valores_.insert(columna.toLower(), v); }
  bool vacia() const { return valores_.isEmpty(); }
  bool contiene(const QString& columna) const { return valores_.contains(columna.toLower()); }
  // The columns held (in lower case).
  QStringList columnas() const { return valores_.keys(); }

 private:
  QHash<QString, QVariant> valores_;
};

namespace fichas {
// Optimistic check of a write about to be made in the caller's transaction: reads the row of
// `tabla` that `condicion` selects (the `saltar`+1-th of them), locked until the transaction ends
// where the engine can, and throws FilaCambiada when it is gone or any column `leida` holds differs
// (MismoValorLeido, common/db/fila_leida.h).
void ComprobarSinCambios(Conexion& c, const QString& tabla, const QString& condicion, const QVariantList& valores,
                         const FilaFicha& leida, quint32 saltar = 0);
// The rows of `tabla` that `condicion` selects, each read whole (no lock).
std::vector<FilaFicha> FilasGuardadas(Conexion& c, const QString& tabla, const QString& condicion,
                                      const QVariantList& valores);
// A stored row still holds every column `leida` holds (MismoValorLeido).
bool ComoLeida(const FilaFicha& guardada, const FilaFicha& leida);
// A stored row holds what a write wrote (`escritas`, by column): each value as read back, or a
// number with decimals as near as its column holds it.
bool TieneLoEscrito(const FilaFicha& guardada, const QVariantMap& escritas);
}  // namespace fichas

class ControladorFicha {
 public:
  ControladorFicha(Contexto& ctx, const DeclaracionFicha& declaracion);

  // Rows of the first page read around a place, and the most a page grows to (each further page in
  // the same direction is four times the last). For every controller made afterwards; tests use small
  // pages to work on a list that is still being read. Returns the sizes it replaces.
  struct Paginas {
    int primera;
    int maxima;
  };
  static Paginas fijarPaginas(Paginas p);

  Conexion& conexion() const;
  const DeclaracionFicha& declaracion() const { return d_; }

  // Reads the list again (opening, and after a save, a delete or a transfer elsewhere): its first
  // page; the position goes to the first row. Throws ErrorBD. Until the next re-read (this, a save or
  // a delete) every page, count and search stays within the list as then read, from its first row to
  // its last: rows stored by others meanwhile before or after them are not listed.
  void cargar();
  bool cargada() const { return cargada_; }
  // The number of rows and the place of the current one are counted when asked (and then kept), so
  // they may read (and throw ErrorBD).
  int cuenta();
  int posicion();  // 1-based; 0 with no rows
  bool vacia() const { return tramo_.empty(); }  // no rows, without counting them
  // Keys held now (the rows around the current one read so far).
  int clavesLeidas() const;

  // Moves may read a page of keys (and throw ErrorBD; the position stays where it was).
  enum class Movimiento { Hecho, Vacia, FinLista };
  Movimiento primero();
  Movimiento ultimo();
  Movimiento siguiente();  // FinLista: stays on the last row
  Movimiento anterior();   // FinLista: stays on the first row
  bool irA(int posicion);
  // Key column `indice` of the row at `posicion` in list order; null out of range.
  QVariant claveDe(int posicion, int indice);

  // The current row, read now; empty with no rows. Throws ErrorBD.
  FilaFicha actual();

  // Deletes the current row, reads the list again and stands on the row that followed it (or the
  // new last row). The read and the repositioning run also when the delete fails, which rethrows.
  // With `leida`, the row is deleted only while it still holds what was read (else FilaCambiada).
  void borrarActual(const FilaFicha& leida = {});
  // After the list was read again: the row that took the place of the one at `recordada` (1-based),
  // or the new last row.
  void reposicionar(int recordada);

  // Whether a save must look for a duplicate: always for a new row, otherwise when a probed value
  // differs from the current row.
  bool necesitaSondeo(const QVariantMap& valores, bool alta);
  // True when another row of the company has the probed values (the current row of an edit never
  // counts as its own duplicate).
  bool hayDuplicado(const QVariantMap& valores, bool alta);
  // Adds or changes the row (values by column, the company column added here), reads the list
  // again and stands on the saved row; false when the saved row left the list (the position is then
  // where a delete would leave it). A refused row throws and changes nothing. A change with `leida`
  // (the row as read and shown) is written only while the stored row still holds it: otherwise
  // FilaCambiada is thrown and nothing is written.
  bool grabar(const QVariantMap& valores, bool alta, const FilaFicha& leida = {});
  // A save whose outcome is unknown (ErrorBD::resultadoIncierto: its commit's answer lost or late):
  // what it wrote, so that the next save reads what is stored before it writes again.
  struct EscrituraIncierta {
    bool alta = false;
    QVariantList clave;   // an edit: the row's key before the write
    FilaFicha leida;      // an edit: the row as read and shown
    QVariantMap escritas;  // what the save wrote, by column (the company column aside)
  };
  // The save of `valores` (as grabar takes them) about to be made on the current row, noted as unknown.
  EscrituraIncierta incierta(const QVariantMap& valores, bool alta, const FilaFicha& leida) const;
  // What a save of `valores` writes, by column (the company column aside), as EscrituraIncierta holds it.
  QVariantMap aEscribir(const QVariantMap& valores) const;
  // Reads the stored row an unknown save went to: Hecha when it holds what that save wrote (it was
  // done: nothing is to be written again), NoHecha when an edit's row is still as read or a new row
  // is not there (it was not done: the save may go on). Otherwise another clerk or the import wrote
  // it since: FilaCambiada. `clave` receives the key of the row as now stored (Hecha).
  GrabacionIncierta::Desenlace comprobarIncierta(const EscrituraIncierta& e, QVariantList& clave);
  // In the caller's transaction: throws FilaCambiada unless the current row still holds `leida`.
  void comprobarSinCambios(const FilaFicha& leida);
  // The key of the current row as the list holds it (empty with no rows).
  QVariantList claveActual() const;
  // Stands on the row with key `clave`, reading the page from it; false (the position unchanged) when
  // it is not in the list. Throws ErrorBD.
  bool irAClave(const QVariantList& clave);

 private:
  using Tupla = QVariantList;  // the order columns of one row
  // Consecutive rows of the list.
  struct Pagina {
    int primera = 0;  // position of its first row
    FilasCompactas tuplas;
    std::vector<quint32> repeticion;  // how many earlier rows of the list have the same order values
    int filas() const { return int(repeticion.size()); }
  };
  enum class Lado { Antes, DesdeAqui, Igual, HastaAqui };

  QString filtroEmpresa(QVariantList& valores) const;
  QString condicionLimites(QVariantList& valores) const;
  void fijarLimites();
  QString condicionClave(const QVariantList& clave, QVariantList& valores) const;
  QString condicionOrden(const Tupla& t, Lado lado, QVariantList& valores) const;
  QString desde(const QString& condicion, const QVariantList& valoresCondicion, QVariantList& valores) const;
  std::vector<Tupla> leer(const QString& condicion, const QVariantList& valoresCondicion, bool atras, int filas,
                          int saltar = 0);
  int contar(const QString& condicion = {}, const QVariantList& valoresCondicion = {});

  const Pagina* pagina(int posicion, std::size_t& fila) const;
  Tupla tuplaEn(int posicion) const;
  quint32 repeticionEn(int posicion) const;
  QVariantList claveEn(int posicion) const;
  int inicioTramo() const { return tramo_.empty() ? 0 : tramo_.front().primera; }
  int finTramo() const { return tramo_.empty() ? -1 : tramo_.back().primera + tramo_.back().filas() - 1; }
  bool enTramo(int posicion) const { return posicion >= inicioTramo() && posicion <= finTramo(); }

  Pagina hacerPagina(int primera, const std::vector<Tupla>& filas, std::size_t desdeFila, quint32 repeticion) const;
  void hacerTramo(int primera, const std::vector<Tupla>& filas, quint32 repeticion, bool lugares, bool alPrincipio,
                  bool alFinal);
  void recortar(int desde);
  void desplazar(int cambio);
  void conocerLugares();
  quint32 repeticionAlPrincipio(const std::vector<Tupla>& filas);
  int lugarDe(const Tupla& t, quint32 repeticion);
  void primeraPagina();
  void ultimaPagina();
  void paginaEn(int posicion);
  bool leerAdelante();
  bool leerAtras();
  void reponer(const Tupla& t, quint32 repeticion, int recordada);
  bool pararEn(const Tupla& t);

  // The columns a save writes (the company column aside) and their values, in the order written.
  std::vector<std::pair<QString, QVariant>> escritas(const QVariantMap& valores) const;
  // The company's rows with key `clave`, each read whole.
  std::vector<FilaFicha> filasConClave(const QVariantList& clave);
  bool coincide(const QVariant& guardado, const QVariant& buscado, ComparacionSondeo c) const;
  QString condicionSondeo(const ColumnaSondeo& s, const QVariant& v, QVariantList& valores) const;
  std::optional<Tupla> buscar(const QVariantMap& valores, bool porClave = false);

  Contexto& ctx_;
  const DeclaracionFicha& d_;
  QStringList orden_;             // list order: the declared order, then the key's other columns
  std::vector<int> indiceClave_;  // where each key column is in orden_
  // The rows read, the current one among them. Their numbering is the list's once known (the first
  // row 1); a page read from a row found by its values is numbered apart until its place is counted.
  std::deque<Pagina> tramo_;
  int posicion_ = 0;
  bool lugares_ = false;     // tramo_ is numbered as the list
  bool alPrincipio_ = false; // tramo_ starts the list
  bool alFinal_ = false;     // tramo_ ends the list
  std::optional<int> total_;
  // The first and last rows of the list as read at its last re-read; none before the first read.
  struct Limites {
    bool vacia = true;
    Tupla primera, ultima;
  };
  std::optional<Limites> limites_;
  int primeraPagina_, maximaPagina_;
  int paginaAdelante_ = 0, paginaAtras_ = 0;  // rows of the next page read in each direction
  bool cargada_ = false;
};
