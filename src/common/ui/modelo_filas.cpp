/*
 * Feeds a view from a forward-only query, storing rows in chunks and keeping the query only while
 * it may have more. leer loads the first chunk inside a model reset, and later ones arrive through
 * canFetchMore and fetchMore as row insertions. The stored row count can run ahead of visibles_,
 * which is the count the view relies on.
 */
#include "common/ui/modelo_filas.h"

#include "common/control_errores.h"

#include <exception>

ModeloFilas::ModeloFilas(Dialogos& dialogos, QObject* padre) : QAbstractTableModel(padre), dialogos_(dialogos) {}

void ModeloFilas::vaciar() {
  beginResetModel();
  consulta_.reset();
  filas_.reiniciar(1, FilasCompactas::Textos::Seguidos);
  columnas_ = 0;
  visibles_ = 0;
  endResetModel();
}

void ModeloFilas::leer(Consulta consulta) {
  beginResetModel();
  consulta_.reset();
  // Taken before the query is moved into the member.
  columnas_ = consulta.columnas();
  filas_.reiniciar(columnas_, FilasCompactas::Textos::Seguidos);
  consulta_.emplace(std::move(consulta));
  try {
    leerTrozo();
  } catch (...) {
    consulta_.reset();
    filas_.reiniciar(1, FilasCompactas::Textos::Seguidos);
    columnas_ = 0;
    visibles_ = 0;
    // The reset is closed before rethrowing, or the view would be left waiting inside it.
    endResetModel();
    throw;
  }
  visibles_ = int(filas_.filas());
  endResetModel();
}

void ModeloFilas::leerTrozo() {
  for (int n = 0; n < kTrozo; ++n) {
    // The end shows only when a read finds no row: with exactly 512 rows, a third call is needed,
    // which adds nothing and drops the query.
    if (!consulta_->siguiente()) {
      consulta_.reset();
      filas_.terminar();
      return;
    }
    for (int c = 0; c < columnas_; ++c) filas_.anadir(consulta_->valor(c));
  }
}

int ModeloFilas::rowCount(const QModelIndex& padre) const {
  return padre.isValid() ? 0 : visibles_;
}

int ModeloFilas::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas_; }

QVariant ModeloFilas::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || i.row() >= visibles_ || (rol != Qt::DisplayRole && rol != Qt::EditRole)) return {};
  return filas_.valor(std::size_t(i.row()), i.column());
}

bool ModeloFilas::canFetchMore(const QModelIndex& padre) const { return !padre.isValid() && consulta_.has_value(); }

void ModeloFilas::fetchMore(const QModelIndex& padre) {
  if (padre.isValid() || !consulta_) return;
  // The rows of a chunk are known only once read; the view sees them from the insertion on.
  std::exception_ptr fallo;
  try {
    leerTrozo();
  } catch (...) {
    // Without its query canFetchMore turns false, so the view does not retry the failed read.
    consulta_.reset();
    fallo = std::current_exception();
  }
  const int ahora = int(filas_.filas());
  // The range is inclusive: going from 256 to 512 rows inserts 256 to 511. An empty last chunk
  // announces nothing.
  if (ahora > visibles_) {
    beginInsertRows({}, visibles_, ahora - 1);
    visibles_ = ahora;
    endInsertRows();
  }
  if (fallo) {
    try {
      std::rethrow_exception(fallo);
    } catch (const std::exception& e) {
      ControlErrores(dialogos_).informar(e);
    }
  }
}
