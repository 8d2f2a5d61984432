#pragma once
#include "accounts/contrasenas_multipuntos.h"

#include <QDate>
#include <QWidget>
#include <memory>

class Contexto;
class FiltrosContrasenas;
class QAbstractItemModel;
class QSortFilterProxyModel;
class QStandardItemModel;
namespace Ui {
class FrmVisuContraMulti;
}

// "Visualizar Contraseñas Multipuntos". The minimum of points stays in force across a rebuild by
// ChkNifFactu, so the grid and the print always show the same rows.
class FrmVisuContraMulti : public QWidget {
  Q_OBJECT
 public:
  explicit FrmVisuContraMulti(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmVisuContraMulti() override;

  void CargarMultipuntos();
  void AplicarMinimo();
  void Imprimir();
  int minimoPuntos() const { return minimo_; }
  // The rows shown, in the grid's order: customer codes.
  QList<int> clientesVisibles() const;
  // The list behind the grid: every column it carries.
  QAbstractItemModel* lista() const;
  FiltrosContrasenas* filtros() const { return filtros_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ordenar();
  void mover(int fila);
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmVisuContraMulti> ui_;
  QDate limite_;
  int minimo_ = 0;
  QStandardItemModel* modelo_;
  QSortFilterProxyModel* vista_;
  int colCliente_ = -1;
  FiltrosContrasenas* filtros_;
};
