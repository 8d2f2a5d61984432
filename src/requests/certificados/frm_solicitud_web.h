#pragma once
// The read-only viewers of the web inboxes of requests: one design in three variants
// (FrmSolConsumoWeb, FrmSolFactuWeb, FrmSolEcoWeb).
#include "common/ui/fichas/ventana_ficha.h"
#include "requests/certificados/fichas_solicitudes.h"

#include <memory>

namespace Ui {
class FormularioSolicitudWeb;
}

class FrmSolicitudWeb : public VentanaFicha {
  Q_OBJECT
 public:
  FrmSolicitudWeb(Contexto& ctx, VarianteSolicitud variante, QWidget* padre = nullptr);
  ~FrmSolicitudWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  void BuscarSuministro();  // town and street of the customer's supply, as the web publishes them

  std::unique_ptr<Ui::FormularioSolicitudWeb> ui_;
};
