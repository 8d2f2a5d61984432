#pragma once
// The customer suggestions: the review window over the company's suggestions (FrmWISugerencias)
// and the read-only viewer of the web office's inbox (FrmSugerenciasWeb).
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class ListaBusqueda;
namespace Ui {
class FormularioSugerencias;
class FormularioSugerenciasWeb;
}  // namespace Ui

class FrmWISugerencias : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmWISugerencias(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmWISugerencias() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): opens, reloads or closes the customer list of that button.
  void Buscar(int indice);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alLimpiar() override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void BuscarCliente();  // street (zone 1) and town of the customer number

  std::unique_ptr<Ui::FormularioSugerencias> ui_;
  ListaBusqueda* lista_ = nullptr;
};

class FrmSugerenciasWeb : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmSugerenciasWeb(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmSugerenciasWeb() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;

 private:
  void BuscarSuministro();  // town and street of the customer's supply, as the web publishes them

  std::unique_ptr<Ui::FormularioSugerenciasWeb> ui_;
};

// Street (the zone-1 street) and town of a customer of the session's company in the boxes; both
// emptied for an empty text, a text that is no number or an unknown customer.
class Contexto;
class QLineEdit;
void MostrarDomicilioAbonado(Contexto& ctx, const QString& codigo, QLineEdit* calle, QLineEdit* poblacion);
