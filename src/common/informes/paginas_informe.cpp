/*
 * Prints a report by asking its pages to lay out, paint and say whether more follow, in that
 * order, on one painter scaled from layout units to the device. It also adapts a rich-text
 * document to that interface: the document is laid out once as a tall strip, and each page is a
 * window onto it.
 */
#include "common/informes/paginas_informe.h"

#include "common/ui/progreso.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <stdexcept>

namespace informes {

QPageLayout paginaInforme() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

QSizeF areaEnUnidades(const QPageLayout& pagina) {
  return pagina.paintRect(QPageLayout::Inch).size() * kUnidadesPulgada;
}

void imprimirPaginas(QPagedPaintDevice& dispositivo, const FabricaPaginas& fabrica) {
  // At 1200 dpi the scale is 8, so a device 9600 dots wide offers the pages 1200 units.
  const qreal escalaX = dispositivo.logicalDpiX() / kUnidadesPulgada;
  const qreal escalaY = dispositivo.logicalDpiY() / kUnidadesPulgada;
  // The rows are asked for before the device is opened: a query that fails leaves no document.
  const std::unique_ptr<PaginasInforme> paginas =
      fabrica(QSizeF(dispositivo.width() / escalaX, dispositivo.height() / escalaY));
  QPainter pintor;
  if (!pintor.begin(&dispositivo)) throw std::runtime_error("No se puede escribir el informe en el destino elegido");
  int numero = 0;
  do {
    // Opening the painter already starts the first page; asking for one there would leave a blank
    // sheet.
    if (numero > 0 && !dispositivo.newPage())
      throw std::runtime_error("No se puede escribir el informe en el destino elegido");
    ++numero;
    paginas->siguiente(numero);
    // Without the save and restore, the scale would multiply from page to page.
    pintor.save();
    pintor.scale(escalaX, escalaY);
    paginas->pintar(pintor);
    pintor.restore();
    DejarPintar();
  } while (paginas->quedan());
  pintor.end();
}

namespace {
class PaginasDocumento : public PaginasInforme {
 public:
  PaginasDocumento(std::shared_ptr<QTextDocument> documento, const QSizeF& area)
      : documento_(std::move(documento)), area_(area) {
    // The page size drives the layout, so it must be set before the pages are counted; the count
    // is not refreshed if the document changes later.
    documento_->setPageSize(area_);
    total_ = documento_->pageCount();
  }
  void siguiente(int numero) override { pagina_ = numero - 1; }
  void pintar(QPainter& pintor) const override {
    const QRectF vista(0, pagina_ * area_.height(), area_.width(), area_.height());
    pintor.save();
    pintor.translate(0, -vista.top());
    // Set after the translation, so the clip is in document coordinates. With a height of 1000,
    // page 3 shows the strip from 2000 to 3000, and neighbouring pages do not spill into the
    // margins.
    pintor.setClipRect(vista, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = vista;
    // Black on paper whatever the system palette says.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    documento_->documentLayout()->draw(&pintor, ctx);
    pintor.restore();
  }
  bool quedan() override { return pagina_ + 1 < total_; }

 private:
  std::shared_ptr<QTextDocument> documento_;
  QSizeF area_;
  int total_ = 1, pagina_ = 0;
};
}  // namespace

std::unique_ptr<PaginasInforme> paginasDocumento(std::shared_ptr<QTextDocument> documento, const QSizeF& area) {
  return std::make_unique<PaginasDocumento>(std::move(documento), area);
}

}  // namespace informes
