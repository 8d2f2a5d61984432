#pragma once
// "Tipos de Suministro": the received technical-data changes of the session's company beside the
// customer's contracted data; edit, save, delete, print the review sheet and transfer into the
// contract (FrmWIDatosRegistradosSuministro).
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class ListaBusqueda;
class QLineEdit;
namespace Ui {
class FormularioCambioSuministro;
}

class FrmCambioSuministro : public VentanaFicha {
  Q_OBJECT
 public:
  explicit FrmCambioSuministro(Contexto& ctx, QWidget* padre = nullptr);
  ~FrmCambioSuministro() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): the tariff, voltage or rental-type list, opened or closed.
  void Buscar(int indice);
  void Traspasar();
  void Grabar() override;
  void Borrar() override;
  void Imprimir() override;

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void MostrarContrato(const QVariant& cliente);
  void LimpiarContrato();
  // Red while the name is no row of the company's table (or cannot be looked up).
  void ComprobarNombre(QLineEdit* caja, const QString& tabla, const QString& columna);
  // Reads the list again and stands on `posicion` (or the new last row).
  void Recolocar(int posicion);

  std::unique_ptr<Ui::FormularioCambioSuministro> ui_;
  ListaBusqueda* lista_ = nullptr;
};
