#pragma once
// A read-only grid model over a forward-only query: rows are read a chunk at a time as the view asks
// for them and held compactly (FilasCompactas), so a list of a hundred thousand customers costs a few
// megabytes and the query's statement is released once its last row is read.
#include "common/db/conexion.h"
#include "common/db/filas_compactas.h"

#include <QAbstractTableModel>
#include <optional>

class Dialogos;

class ModeloFilas : public QAbstractTableModel {
  Q_OBJECT
 public:
  ModeloFilas(Dialogos& dialogos, QObject* padre = nullptr);

  void vaciar();
  // Takes a query that has run and reads its first chunk. Throws ErrorBD when that read fails.
  void leer(Consulta consulta);

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& padre) const override;
  // A read that fails part way shows its message and ends the list where it stands.
  void fetchMore(const QModelIndex& padre) override;

  static constexpr int kTrozo = 256;

 private:
  // Reads up to kTrozo rows into `filas_`; the query is let go at its end. Throws ErrorBD.
  void leerTrozo();

  Dialogos& dialogos_;
  std::optional<Consulta> consulta_;
  FilasCompactas filas_;
  int columnas_ = 0;
  int visibles_ = 0;  // rows the view has been told of
};
