#pragma once
// The incident notices waiting in the web inbox (FrmIncidenciasWeb), read only.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioIncidenciasWeb;
}

class FrmIncidenciasWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmIncidenciasWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmIncidenciasWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  void BuscarSuministro();  // street and town of the customer's supply, as the web publishes them

  std::unique_ptr<Ui::FormularioIncidenciasWeb> ui_;
};
