#pragma once
#include <QVariant>
#include <algorithm>
#include <vector>

// The values of one new web row, by the position of each column in the copy's column list. A
// column left "not set" takes the web column's default (else Null); every row starts empty, so
// nothing of the previous row is carried over.
class FilaWeb {
 public:
  explicit FilaWeb(int columnas = 0) : valores_(size_t(columnas)), puestos_(size_t(columnas), 0) {}
  void poner(int columna, const QVariant& valor) {
    valores_[size_t(columna)] = valor;
    puestos_[size_t(columna)] = 1;
  }
  void quitar(int columna) { puestos_[size_t(columna)] = 0; }
  bool puesto(int columna) const { return puestos_[size_t(columna)] != 0; }
  const QVariant& valor(int columna) const { return valores_[size_t(columna)]; }
  void vaciar() { std::fill(puestos_.begin(), puestos_.end(), char(0)); }

 private:
  std::vector<QVariant> valores_;
  std::vector<char> puestos_;
};
