#pragma once
// The received meter readings of the session's company (FrmWiDatosLecturas): browse, add, correct
// and delete them beside the customer's supply address and web login.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class ListaBusqueda;
namespace Ui {
class FormularioLecturas;
}

class FrmWiDatosLecturas : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmWiDatosLecturas(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmWiDatosLecturas() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(0): opens, reloads or closes the list of the company's customers.
  void Buscar();

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  bool comprobarValores(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void BuscarCliente();  // the customer's data and web login for the code in COD
  void LimpiarCliente();
  void BuscarCiudadCliente(qint64 ciudad);
  void BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio);

  std::unique_ptr<Ui::FormularioLecturas> ui_;
  ListaBusqueda* lista_ = nullptr;
};
