#pragma once
// The preview window of a report: its pages as they print, one at a time, laid out and painted by
// the same pages the PDF and the printer take. A page is laid out only when it is asked for, so a
// long list shows its first page at once; the total is known once the last page has been reached.
// Its buttons print, save a PDF or an ODT of the whole report.
#include "common/informes/paginas_informe.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class Dialogos;
class QComboBox;
class QLabel;
class QPushButton;
class QResizeEvent;
class QScrollArea;

namespace informes {

class HojaVistaPrevia;

class VistaPreviaInforme : public QDialog {
 public:
  // What the buttons do; the window lets go of its own reading of the rows while they run.
  struct Acciones {
    std::function<void(QWidget* padre)> imprimir;
    std::function<void(const QString& fichero)> pdf, odt;
  };

  // Lays out and shows the first page; throws what laying it out throws.
  VistaPreviaInforme(FabricaPaginas fabrica, const QString& titulo, Acciones acciones, Dialogos& dialogos,
                     QWidget* padre = nullptr);
  ~VistaPreviaInforme() override;

  // The page shown, from 1; the number of pages, 0 while the last one has not been reached.
  int pagina() const { return pagina_; }
  int total() const { return total_; }
  // Shows page `n` (the last one when there are fewer); failures are reported, never thrown.
  void irA(int n);
  void ultima();

  // Paints the page shown, in layout units.
  void pintarPagina(QPainter& pintor) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Lays out pages up to `n` (fewer when the report ends first). Throws what the pages throw.
  void avanzarHasta(int n);
  void soltar();
  void actualizar();
  void accion(const std::function<void()>& hacer);

  FabricaPaginas fabrica_;
  Acciones acciones_;
  Dialogos& dialogos_;
  QSizeF area_;
  std::unique_ptr<PaginasInforme> lector_;
  int leidas_ = 0;  // pages the reader has laid out; the last of them is the one it paints
  int pagina_ = 0, total_ = 0;
  HojaVistaPrevia* hoja_ = nullptr;
  QScrollArea* desplazamiento_ = nullptr;
  QLabel* etiqueta_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QPushButton *primera_ = nullptr, *anterior_ = nullptr, *siguiente_ = nullptr, *ultima_ = nullptr;
};

}  // namespace informes
