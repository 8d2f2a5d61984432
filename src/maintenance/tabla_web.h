#pragma once
// A panel's rows of a web table: the result of its query held with a current row, as the panels
// browse it. The reference tables are small; each reload reads them again.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Conexion;

class TablaWeb {
 public:
  // Runs the query and stands on the first row. On failure the table stays closed and it throws.
  void abrir(Conexion& conexion, const QString& sql, const QVariantList& valores = {});
  void cerrar();
  // Runs the same query again; the position goes to the first row.
  void releer();
  bool abierta() const { return abierta_; }

  int cuenta() const { return int(filas_.size()); }
  int posicion() const { return pos_; }  // 0-based; -1 before the first row, cuenta() past the last
  bool bof() const { return pos_ < 0 || filas_.empty(); }
  bool eof() const { return pos_ >= cuenta() || filas_.empty(); }
  bool hayActual() const { return pos_ >= 0 && pos_ < cuenta(); }

  void primero() { pos_ = filas_.empty() ? -1 : 0; }
  void ultimo() { pos_ = cuenta() - 1; }
  void siguiente() { if (pos_ < cuenta()) ++pos_; }
  void anterior() { if (pos_ >= 0) --pos_; }
  void irA(int fila) { pos_ = fila; }
  // First row (from the top) whose column equals the value as a number or text; -1 when none.
  int buscar(const QString& columna, const QVariant& valor) const;

  const QStringList& columnas() const { return columnas_; }
  int columna(const QString& nombre) const;  // without regard to case; -1 when missing
  // A column the database declares as holding whole numbers (its engine's integer types).
  bool entera(int columna) const { return columna >= 0 && columna < int(enteras_.size()) && enteras_[std::size_t(columna)]; }
  QVariant valor(const QString& nombre) const;  // of the current row; Null when none
  QVariant valor(int fila, int columna) const;
  QVariant valor(int fila, const QString& nombre) const;
  void poner(int fila, int columna, const QVariant& v);
  // A row at the end, all Null; returns its index.
  int anadirFila();
  void quitarFila(int fila);

 private:
  Conexion* conexion_ = nullptr;
  QString sql_;
  QVariantList valores_;
  QStringList columnas_;
  std::vector<bool> enteras_;
  std::vector<QVariantList> filas_;
  int pos_ = -1;
  bool abierta_ = false;
};

// The navigation buttons, one rule for every panel: `mensajeFin` empty for the silent panels.
enum class Navegacion { Primero, Anterior, Siguiente, Ultimo };
// Moves the table; returns true when the panel must show the new current row, false when nothing
// moved (no rows) or an end was reached (then `finAlcanzado`).
bool Navegar(TablaWeb& tabla, Navegacion como, bool* finAlcanzado = nullptr);
