#pragma once
#include <QWidget>
#include <memory>

#include "common/generar_contrasena.h"

class Contexto;
class PanelProgreso;
namespace Ui {
class FrmPasCli;
class FrmContraMulti;
}

// "Password de Clientes": the web logins of the company's active customers.
class FrmPasCli : public QWidget {
  Q_OBJECT
 public:
  explicit FrmPasCli(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmPasCli() override;
  PanelProgreso* panel() const;
  // The random source of the passwords (tests script it).
  contrasenas::Azar azar;

 private:
  void aceptar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmPasCli> ui_;
};

// "Cálculo de Contraseñas Multipuntos": one password per multi-point tax number.
class FrmContraMulti : public QWidget {
  Q_OBJECT
 public:
  explicit FrmContraMulti(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmContraMulti() override;
  PanelProgreso* panel() const;
  contrasenas::Azar azar;

 private:
  void grabar();
  Contexto& ctx_;
  std::unique_ptr<Ui::FrmContraMulti> ui_;
};
