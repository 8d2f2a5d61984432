#pragma once
#include "import/autorizaciones_web.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Contexto;
class ListaBusqueda;
namespace Ui {
class FrmActuAutoWeb;
}

// "Autorizaciones Visualizar Datos Web": sets a customer's consent to see his data on the web, or
// every customer's, and prints the lists of customers with and without it.
class FrmActuAutoWeb : public QWidget {
  Q_OBJECT
 public:
  explicit FrmActuAutoWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmActuAutoWeb() override;

  // The lost focus of the code box: the active customer with that code, or an empty box.
  void buscarCliente();

  // The consent list's print (the report layer's "ActuAutoWeb" by default).
  std::function<void(bool autorizados)> imprimirLista;

  // The look-up list of button CmdBuscar(indice): active customers by code, by name containing the
  // typed name, or from it on; the same button closes its own list.
  void Buscar(int indice);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void grabar();
  void aceptarTodos();
  void abrirImpresion();

  Contexto& ctx_;
  std::unique_ptr<Ui::FrmActuAutoWeb> ui_;
  ListaBusqueda* lista_ = nullptr;
  std::optional<ClienteAutorizacion> mostrado_;  // the customer on screen, as read
};
