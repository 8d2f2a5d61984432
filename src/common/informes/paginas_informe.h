#pragma once
// A report as a run of pages, the one way every report reaches paper, a PDF or the preview: pages
// are laid out in layout units (150 to the inch, whatever the device) and painted one after the
// other onto a painter scaled to the device, so the preview shows exactly what prints.
#include <QPageLayout>
#include <QSizeF>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace informes {

// Layout units to the inch.
constexpr qreal kUnidadesPulgada = 150;

// The page every report is laid out for: A4 landscape with narrow margins. The PDF takes it, the
// print dialog offers it and the preview shows it.
QPageLayout paginaInforme();
// The printable area of a page layout in layout units.
QSizeF areaEnUnidades(const QPageLayout& pagina);

class PaginasInforme {
 public:
  virtual ~PaginasInforme() = default;
  // Lays out the next page; `numero` counts from 1. The first call always gives a page, even to a
  // report without rows.
  virtual void siguiente(int numero) = 0;
  // Paints the page laid out last, as often as asked (the preview repaints it).
  virtual void pintar(QPainter& pintor) const = 0;
  // Whether another page follows the last one laid out.
  virtual bool quedan() = 0;
};

// Makes the pages of one report for a printable area in layout units; each call starts over
// (a list runs its query again).
using FabricaPaginas = std::function<std::unique_ptr<PaginasInforme>(const QSizeF& area)>;

// Paints every page onto a device that is not painted on yet; throws std::runtime_error when it
// cannot be painted on, and what the pages throw.
void imprimirPaginas(QPagedPaintDevice& dispositivo, const FabricaPaginas& fabrica);

// The pages of a rich-text document (a sheet), cut at the page's height as the document lays itself out.
std::unique_ptr<PaginasInforme> paginasDocumento(std::shared_ptr<QTextDocument> documento, const QSizeF& area);

}  // namespace informes
