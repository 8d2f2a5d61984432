#pragma once
// The older registration window over the web inbox (FrmAltaNuevaWeb, "Datos Alta Web"). It is
// registered, but no menu or chooser opens it.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioAltaNuevaWeb;
}

class FrmAltaNuevaWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmAltaNuevaWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmAltaNuevaWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  std::unique_ptr<Ui::FormularioAltaNuevaWeb> ui_;
};
