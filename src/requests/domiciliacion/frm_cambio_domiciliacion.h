#pragma once
// "Domiciliación Bancaria": the received bank-detail changes of the session's company beside the
// customer's current payment method, bank, account and IBAN; edit, save, delete, print the review
// sheet and transfer into the contract (FrmWIDatosRegistradosDomiciliacion).
#include "common/cuenta_bancaria.h"
#include "requests/comun/ventana_cambio.h"

#include <memory>

class ListaBusqueda;
class QLineEdit;
namespace Ui {
class FormularioCambioDomiciliacion;
}

class FrmCambioDomiciliacion : public VentanaCambio {
  Q_OBJECT
 public:
  explicit FrmCambioDomiciliacion(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCambioDomiciliacion() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(0..2): payment methods; (3..5): banks (all, name containing, from the name on).
  void Buscar(int indice);
  void Traspasar();
  void Grabar() override;
  void Borrar() override;
  void Imprimir() override;
  // CmdAFPago, CmdABanco: the billing program's payment-method or bank window.
  void AltaTarvinoC(bool banco);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void MostrarContrato(const QVariant& cliente);
  void LimpiarContrato();
  // The name of the code typed or picked in the look-up frame.
  void NombreDesdeCodigo(bool banco);
  // The requested account and IBAN boxes.
  cuenta_bancaria::PartesCuenta cuentaSolicitada() const;
  cuenta_bancaria::GruposIban ibanSolicitado() const;
  void ponerIbanSolicitado(const cuenta_bancaria::GruposIban& iban);
  void CalcularIban();

  std::unique_ptr<Ui::FormularioCambioDomiciliacion> ui_;
  ListaBusqueda* lista_ = nullptr;
  QList<QLineEdit*> cuenta_;  // NumCuenta(0..7)
  QList<QLineEdit*> iban_;    // TxtIban(0..17)
  bool vueltaTarvinoC_ = false;
};
