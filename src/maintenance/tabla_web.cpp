/*
 * Copies a query's whole result into memory, so browsing, searching and editing work on that copy
 * and send nothing to the database. abrir fills the copy and keeps the query, which releer runs
 * again, dropping whatever poner, anadirFila or quitarFila changed. The position is a plain index
 * that may stand one step outside the rows until Navegar brings it back.
 */
#include "maintenance/tabla_web.h"

#include "common/db/conexion.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

void TablaWeb::abrir(Conexion& conexion, const QString& sql, const QVariantList& valores) {
  cerrar();
  conexion_ = &conexion;
  sql_ = sql;
  valores_ = valores;
  Consulta c = conexion.consulta(sql, valores);
  QStringList columnas;
  std::vector<bool> enteras;
  const QSqlRecord registro = c.qt().record();
  for (int i = 0; i < c.columnas(); ++i) {
    columnas << c.nombreColumna(i);
    switch (registro.field(i).metaType().id()) {
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::LongLong:
      case QMetaType::ULongLong: enteras.push_back(true); break;
      default: enteras.push_back(false);
    }
  }
  // Rows gather in a local list and reach the members only after the last one is read, so a throw
  // halfway leaves the table closed and empty.
  std::vector<QVariantList> filas;
  while (c.siguiente()) {
    QVariantList f;
    f.reserve(columnas.size());
    for (int i = 0; i < columnas.size(); ++i) f << c.valor(i);
    filas.push_back(std::move(f));
  }
  columnas_ = columnas;
  enteras_ = std::move(enteras);
  filas_ = std::move(filas);
  abierta_ = true;
  primero();
}

// The query, its values and the connection stay: releer passes sql_ and valores_ to abrir by
// reference, and abrir calls this first, so clearing them here would leave it an empty query to
// run.
void TablaWeb::cerrar() {
  filas_.clear();
  abierta_ = false;
  pos_ = -1;
}

void TablaWeb::releer() {
  if (!conexion_) return;
  abrir(*conexion_, sql_, valores_);
}

int TablaWeb::columna(const QString& nombre) const {
  for (int i = 0; i < columnas_.size(); ++i)
    if (columnas_.at(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TablaWeb::valor(const QString& nombre) const { return valor(pos_, nombre); }

QVariant TablaWeb::valor(int fila, int columna) const {
  if (fila < 0 || fila >= cuenta() || columna < 0 || columna >= columnas_.size()) return {};
  return filas_[std::size_t(fila)].at(columna);
}

QVariant TablaWeb::valor(int fila, const QString& nombre) const { return valor(fila, columna(nombre)); }

void TablaWeb::poner(int fila, int columna, const QVariant& v) {
  if (fila < 0 || fila >= cuenta() || columna < 0 || columna >= columnas_.size()) return;
  filas_[std::size_t(fila)][columna] = v;
}

int TablaWeb::anadirFila() {
  QVariantList f;
  for (int i = 0; i < columnas_.size(); ++i) f << QVariant();
  filas_.push_back(f);
  return cuenta() - 1;
}

void TablaWeb::quitarFila(int fila) {
  if (fila < 0 || fila >= cuenta()) return;
  filas_.erase(filas_.begin() + fila);
  // With three rows and the position on 2, removing row 2 moves it to 1; removing the only row
  // gives -1, no current row.
  if (pos_ >= cuenta()) pos_ = cuenta() - 1;
}

int TablaWeb::buscar(const QString& nombre, const QVariant& buscado) const {
  const int c = columna(nombre);
  if (c < 0) return -1;
  bool okB = false;
  const double nb = buscado.toDouble(&okB);
  for (int i = 0; i < cuenta(); ++i) {
    const QVariant v = filas_[std::size_t(i)].at(c);
    bool ok = false;
    const double nv = v.toDouble(&ok);
    // Two values that both read as numbers compare as numbers, so a stored 7 matches the text
    // "07"; otherwise the texts must be equal, case included.
    if (ok && okB ? nv == nb : v.toString() == buscado.toString()) return i;
  }
  return -1;
}

bool Navegar(TablaWeb& t, Navegacion como, bool* fin) {
  if (fin) *fin = false;
  if (t.cuenta() == 0) return false;
  switch (como) {
    case Navegacion::Primero: t.primero(); return true;
    case Navegacion::Ultimo: t.ultimo(); return true;
    case Navegacion::Anterior:
      t.anterior();
      if (t.bof()) {
        t.primero();
        if (fin) *fin = true;
        return false;
      }
      return true;
    case Navegacion::Siguiente:
      t.siguiente();
      if (t.eof()) {
        t.ultimo();
        if (fin) *fin = true;
        return false;
      }
      return true;
  }
  return false;
}
