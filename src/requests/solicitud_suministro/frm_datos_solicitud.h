#pragma once
// The review window of received supply requests (FrmWIDatosSolicitud, "Datos Solicitud").
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioDatosSolicitud;
}

class FrmDatosSolicitud : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmDatosSolicitud(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmDatosSolicitud() override;

  // The printed sheet of the shown request ("FichaSolicitudWebI").
  void ImprimirFicha();
  // The number a new request proposes: the company's highest plus 1, or 1. Throws ErrorBD.
  static qint64 SiguienteNumero(Contexto& ctx);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alLimpiar() override;
  void alAlta() override;
  void alCambiarModo(bool edicion) override;
  bool comprobarValores(QVariantMap& valores) override;

 private:
  std::unique_ptr<Ui::FormularioDatosSolicitud> ui_;
};
