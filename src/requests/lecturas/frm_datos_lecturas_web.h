#pragma once
// The meter readings waiting in the web inbox (FrmDatosLecturasWeb), read only, beside the
// customer's data as the web office publishes it.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioLecturasWeb;
}

class FrmDatosLecturasWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmDatosLecturasWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmDatosLecturasWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  std::unique_ptr<Ui::FormularioLecturasWeb> ui_;
};
