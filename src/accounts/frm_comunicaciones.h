#pragma once
#include "accounts/comunicaciones.h"

#include <QWidget>
#include <memory>
#include <vector>

class Contexto;
class QStandardItemModel;
namespace Ui {
class FrmComunicaciones;
}

// "Comunicaciones a Clientes": the flagged customers by channel; Aceptar tells the selected ones.
class FrmComunicaciones : public QWidget {
  Q_OBJECT
 public:
  explicit FrmComunicaciones(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmComunicaciones() override;

  CanalComunicacion canal() const;
  const std::vector<ClienteComunicar>& lista() const { return lista_; }
  // The selected customers in the grid's selection order.
  std::vector<ClienteComunicar> seleccion() const;
  void CargarClientesComunicar();
  void CmdGrabar_Click();

 private:
  void elegirCanal();
  void mover(int destino);
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmComunicaciones> ui_;
  QStandardItemModel* modelo_;
  std::vector<ClienteComunicar> lista_;
};
