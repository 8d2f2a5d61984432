#pragma once
// The news windows, one form in two variants: the company's news editor (FrmWINoticias) and the
// browse-only viewer of the web office's news (FrmNoticiasWeb).
#include "common/ui/fichas/ventana_ficha.h"

#include <memory>

class ListaBusqueda;
namespace Ui {
class FormularioNoticias;
}

class FrmNoticias : public VentanaFicha {
  Q_OBJECT
 public:
  FrmNoticias(Contexto& ctx, bool web, QWidget* padre = nullptr);
  ~FrmNoticias() override;

  ListaBusqueda& lista() { return *lista_; }
  // CmdBuscar(i): opens, reloads or closes the news list of that button.
  void Buscar(int indice);
  // Leaving the code box in browse mode: shows the news of the typed code, or puts the shown
  // code back when there is none (or the text is no number).
  void SaltarACodigo();

 protected:
  void alMostrar(const FilaFicha& fila) override;
  void alLimpiar() override;
  void alCambiarModo(bool edicion) override;
  void valoresGrabar(QVariantMap& valores) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  QVariant codigoActual();

  bool web_;
  std::unique_ptr<Ui::FormularioNoticias> ui_;
  ListaBusqueda* lista_ = nullptr;
};
