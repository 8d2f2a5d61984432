#pragma once
// The older reading windows: one class over the company's received readings and over the web
// office's inbox of readings, told apart by their descriptor.
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class ListaBusqueda;
struct DescriptorLecturas;
namespace Ui {
class FormularioLecturasClientes;
}

class FrmLecturasClientes : public VentanaFicha {
  Q_OBJECT
 public:
  FrmLecturasClientes(Contexto& ctx, const DescriptorLecturas& descriptor, QWidget* padre = nullptr);
  ~FrmLecturasClientes() override;

  ListaBusqueda& lista() { return *lista_; }
  void Buscar(int indice);
  // Every reading with its holder's name (the web window's list, read from the web itself).
  void ImprimirWeb();

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alCambiarModo(bool edicion) override;
  bool comprobarValores(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  void mostrarNombre();

  const DescriptorLecturas& desc_;
  std::unique_ptr<Ui::FormularioLecturasClientes> ui_;
  ListaBusqueda* lista_ = nullptr;
};
