#pragma once
// "Cambios Tipo de Suministro Web": the technical-data changes still in the web inbox beside the
// customer's published contract data; read-only (FrmDatosRegistradosSuministroWeb).
#include "common/ui/fichas/ventana_ficha.h"
#include "requests/comun/cambios_comun.h"

#include <memory>

namespace Ui {
class FormularioCambioSuministroWeb;
}

class FrmCambioSuministroWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmCambioSuministroWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCambioSuministroWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void MostrarPublicado(const QVariant& cliente);
  void LimpiarPublicado();

  std::unique_ptr<Ui::FormularioCambioSuministroWeb> ui_;
  cambios::DireccionPublicada direccion_{};
};
