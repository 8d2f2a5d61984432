#pragma once
#include "accounts/usuarios_pas_cli.h"

#include <QDate>
#include <QWidget>
#include <memory>

class Contexto;
class FiltrosContrasenas;
class QSqlTableModel;
namespace Ui {
class FrmCreaUsuarioPasCli;
}

// "Visualización de Usuarios y Contraseñas en Clientes": lists, completes, saves, deletes and
// prints the customers' web logins, and merges the password letters. Its work table goes with the
// window, however the window closes.
class FrmCreaUsuarioPasCli : public QWidget {
  Q_OBJECT
 public:
  explicit FrmCreaUsuarioPasCli(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCreaUsuarioPasCli() override;

  void Visualizar();
  void Grabar();
  void BorrarTodas();
  void Imprimir();
  OrdenUsuarios orden() const;
  QSqlTableModel* modelo() const { return modelo_; }
  FiltrosContrasenas* filtros() const { return filtros_; }
  QDate fechaLimite() const { return limite_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void OrdenarLista();
  bool hayLista() const;
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmCreaUsuarioPasCli> ui_;
  QDate limite_;
  QString tabla_;
  QSqlTableModel* modelo_;
  FiltrosContrasenas* filtros_;
};
