#pragma once
// The read-only viewer of the web inbox of supply requests (FrmDatosSolicitudSuministroWeb).
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioSolicitudSuministroWeb;
}

class FrmSolicitudSuministroWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmSolicitudSuministroWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmSolicitudSuministroWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  std::unique_ptr<Ui::FormularioSolicitudSuministroWeb> ui_;
};
