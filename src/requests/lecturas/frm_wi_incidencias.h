#pragma once
// The received incident notices of the session's company (FrmWIIncidencias): browse, add, correct,
// delete and print them.
#include "common/ui/fichas/ventana_ficha.h"

#include <QDateTime>
#include <memory>

class ListaBusqueda;
namespace Ui {
class FormularioIncidencias;
}

class FrmWIIncidencias : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmWIIncidencias(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmWIIncidencias() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): opens, reloads or closes the customer list of that button.
  void Buscar(int indice);

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alLimpiar() override;
  void alCambiarModo(bool edicion) override;
  bool comprobarValores(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void BuscarCliente();        // street and town of the customer number
  void BuscarNombreTitular();  // holder name of the customer number
  void BuscarCiudadCliente(qint64 ciudad);
  void BuscarDomicilioCliente(qint64 ciudad, qint64 domicilio);

  std::unique_ptr<Ui::FormularioIncidencias> ui_;
  ListaBusqueda* lista_ = nullptr;
  QDateTime propuesta_;  // the moment a new notice was begun (its proposed hours, seconds included)
};
