#pragma once
// "Cambios Domiciliación Bancaria Web": the bank-detail changes still in the web inbox beside the
// customer's published contract data; read-only (FrmDatosRegistradosDomiciliacionWeb). A web
// time-out while loading leaves it open and empty.
#include "common/ui/fichas/ventana_ficha.h"
#include "requests/comun/cambios_comun.h"

#include <memory>

class QLineEdit;
namespace Ui {
class FormularioCambioDomiciliacionWeb;
}

class FrmCambioDomiciliacionWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmCambioDomiciliacionWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCambioDomiciliacionWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void MostrarPublicado(const QVariant& cliente);
  void LimpiarPublicado();

  std::unique_ptr<Ui::FormularioCambioDomiciliacionWeb> ui_;
  cambios::DireccionPublicada direccion_{};
  QList<QLineEdit*> cuenta_;  // NumCuenta(0..7)
  QList<QLineEdit*> iban_;    // TxtIban(0..17)
};
