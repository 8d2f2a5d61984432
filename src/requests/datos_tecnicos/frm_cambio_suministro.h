#pragma once
// "Tipos de Suministro": the received technical-data changes of the session's company beside the
// customer's contracted data; edit, save, delete, print the review sheet and transfer into the
// contract (FrmWIDatosRegistradosSuministro).
#include "requests/comun/ventana_cambio.h"

#include <memory>

class ListaBusqueda;
class QLineEdit;
namespace Ui {
class FormularioCambioSuministro;
}

class FrmCambioSuministro : public VentanaCambio {
  Q_OBJECT
 public:
  explicit FrmCambioSuministro(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCambioSuministro() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): the tariff, voltage or rental-type list, opened or closed.
  void Buscar(int indice);
  void Traspasar();
  void Grabar() override;
  void Borrar() override;
  void Imprimir() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void MostrarContrato(const QVariant& cliente);
  void LimpiarContrato();

  std::unique_ptr<Ui::FormularioCambioSuministro> ui_;
  ListaBusqueda* lista_ = nullptr;
};
