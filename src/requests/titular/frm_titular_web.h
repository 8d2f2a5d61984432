#pragma once
// "Cambios Titular Web" (FrmDatosRegistradosTitularWeb): the holder changes still waiting in the web
// inbox, read only.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioTitularWeb;
}

class FrmTitularWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmTitularWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmTitularWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  std::unique_ptr<Ui::FormularioTitularWeb> ui_;
  QStringList ilegiblesInformadas_;
};
