#pragma once
// The rows of a record window without widgets: the keys of the company's rows in list order, the
// position, the current row read on demand, and the delete, duplicate probe and save of a row.
// It never holds a copy of the table: only the key columns of each row, held compactly.
#include "common/db/filas_compactas.h"
#include "common/fichas/declaracion_ficha.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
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

// The stored row is no longer the one that was read and shown: another clerk or the import changed
// or removed it since. Nothing was written.
class FilaCambiada : public std::runtime_error {
 public:
  explicit FilaCambiada(bool borrada)
      : std::runtime_error(borrada ? "El registro ya no existe" : "El registro ha cambiado"), borrada_(borrada) {}
  bool borrada() const { return borrada_; }

 private:
  bool borrada_;
};

namespace fichas {
// Two reads of one value are the same value (null only equals null; dates by value).
bool MismoValorLeido(const QVariant& a, const QVariant& b);
// Optimistic check of a write about to be made in the caller's transaction: reads the row of
// `tabla` that `condicion` selects (the `saltar`+1-th of them), locked until the transaction ends
// where the engine can, and throws FilaCambiada when it is gone or any column `leida` holds differs.
void ComprobarSinCambios(Conexion& c, const QString& tabla, const QString& condicion, const QVariantList& valores,
                         const FilaFicha& leida, quint32 saltar = 0);
}  // namespace fichas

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
  // In the caller's transaction: throws FilaCambiada unless the current row still holds `leida`.
  void comprobarSinCambios(const FilaFicha& leida);
  // The key of the current row as the list holds it (empty with no rows), and the position of a key
  // in the list (0 when it is not there).
  QVariantList claveActual() const;
  int posicionDe(const QVariantList& clave) const;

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
