#pragma once
// The rows of a record window without widgets: the keys of the company's rows in list order, the
// position, the current row read on demand, and the delete, duplicate probe and save of a row.
// It never holds a copy of the table: only the key columns of each row, held compactly.
#include "common/db/filas_compactas.h"
#include "common/fichas/declaracion_ficha.h"

#include <QHash>
#include <QVariant>
#include <QVariantMap>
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

 private:
  QHash<QString, QVariant> valores_;
};

class ControladorFicha {
 public:
  ControladorFicha(Contexto& ctx, const DeclaracionFicha& declaracion);

  Conexion& conexion() const;
  const DeclaracionFicha& declaracion() const { return d_; }

  // Reads the keys of the list (again); the position goes to the first row. Throws ErrorBD.
  void cargar();
  bool cargada() const { return cargada_; }
  int cuenta() const { return nClave_ == 0 ? 0 : int(claves_.filas()); }
  int posicion() const { return posicion_; }  // 1-based; 0 with no rows

  enum class Movimiento { Hecho, Vacia, FinLista };
  Movimiento primero();
  Movimiento ultimo();
  Movimiento siguiente();  // FinLista: stays on the last row
  Movimiento anterior();   // FinLista: stays on the first row
  bool irA(int posicion);
  // Key column `indice` of the row at `posicion` as the list holds it; null out of range.
  QVariant claveDe(int posicion, int indice) const;

  // The current row, read now; empty with no rows. Throws ErrorBD.
  FilaFicha actual();

  // Deletes the current row, reads the list again and stands on the row that followed it (or the
  // new last row). The read and the repositioning run also when the delete fails, which rethrows.
  void borrarActual();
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
  // again and stands on the saved row. A refused row throws and changes nothing.
  void grabar(const QVariantMap& valores, bool alta);

 private:
  QString condicionClave(const QVariantList& clave, QVariantList& valores) const;
  QString filtroEmpresa(QVariantList& valores) const;
  QVariantList claveEn(int posicion) const;
  bool coincide(const QVariant& guardado, const QVariant& buscado, ComparacionSondeo c) const;
  int buscar(const QVariantMap& valores) const;
  void contarRepeticiones();

  Contexto& ctx_;
  const DeclaracionFicha& d_;
  std::size_t nClave_;
  FilasCompactas claves_;           // nClave_ values per row, in list order
  std::vector<quint32> repeticion_; // how many earlier rows share the key (tables without a unique key)
  int posicion_ = 0;
  bool cargada_ = false;
};
