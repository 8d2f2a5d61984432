#pragma once
// The editor of the web office's change requests (FrmDatosRegistradosWeb): a viewer as designed,
// with its edit commands on buttons that stay hidden.
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/seguir_foco.h"

#include <memory>

namespace Ui {
class FormularioDatosModificadosWeb;
}

class FrmDatosRegistradosWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmDatosRegistradosWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmDatosRegistradosWeb() override;

  // The customer data sheet of the shown request, read from the web row itself.
  void ImprimirFicha();

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alLimpiar() override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool comprobarValores(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void mostrarPaginaDe(QWidget* w);

  std::unique_ptr<Ui::FormularioDatosModificadosWeb> ui_;
  SeguirFoco foco_;  // last: the first member to go
};
