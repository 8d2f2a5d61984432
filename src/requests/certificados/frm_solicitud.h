#pragma once
// The review windows of received certificate and invoice-copy requests: one design in three
// variants (FrmWISolConsumo, FrmWISolFactu, FrmWISolEco).
#include "common/ui/fichas/ventana_ficha.h"
#include "requests/certificados/fichas_solicitudes.h"

#include <memory>

class ListaBusqueda;
namespace Ui {
class FormularioSolicitud;
}

class FrmSolicitud : public VentanaFicha {
  Q_OBJECT
 public:
  FrmSolicitud(Contexto& ctx, VarianteSolicitud variante, QWidget* padre = nullptr);
  ~FrmSolicitud() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): opens, reloads or closes the customer list of that button.
  void Buscar(int indice);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void BuscarCliente();          // street and town of the customer number
  void BuscarNombreTitular();    // holder name of the customer number
  void BuscarCiudadCliente(qint64 ciudad);
  void BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio);

  std::unique_ptr<Ui::FormularioSolicitud> ui_;
  ListaBusqueda* lista_ = nullptr;
};
