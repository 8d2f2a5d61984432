#pragma once
// The two windows on the registration sheet: the company's received registrations
// (FrmWIDatosRegistrados, with its printed sheet) and the web inbox (FrmDatosRegistradosAMWeb).
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

namespace Ui {
class FormularioHojaAlta;
}

class FrmHojaAlta : public VentanaFicha {
  Q_OBJECT
 public:
  FrmHojaAlta(Contexto& ctx, bool web, QWidget* padre = nullptr);
  ~FrmHojaAlta() override;

  // The printed sheet of the shown registration ("FichaAltaWebI").
  void ImprimirFicha();

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  std::unique_ptr<Ui::FormularioHojaAlta> ui_;
};
