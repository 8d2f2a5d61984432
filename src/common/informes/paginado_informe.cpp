#include "common/informes/paginado_informe.h"

#include "common/db/conexion.h"
#include "common/informes/html_informe.h"
#include "common/ui/progreso.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <stdexcept>
#include <vector>

namespace informes {

namespace {
// Pages are laid out at this resolution whatever the device's, so a list looks the same on paper
// and in the PDF.
constexpr qreal kResolucion = 150;
// Rows laid out at once, a few pages' worth.
constexpr std::size_t kFilasPorLote = 300;

QString cuerpoHtml(const QString& contenido) {
  return QStringLiteral("<html><body style=\"font-family: Arial; font-size: 9pt;\">") + contenido +
         QStringLiteral("</body></html>");
}

QTextTable* primeraTabla(QTextDocument& doc) {
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) return t;
  return nullptr;
}

// Rows are laid out a lot at a time in one unpaginated document; pages are cut between rows, so no
// row is split or painted twice (only a row taller than a whole page is cut, at the page's end). A
// page may take rows from two lots: the next lot goes on where the last one stopped.
class Paginador {
 public:
  Paginador(QPagedPaintDevice& dispositivo, const PlantillaInforme& p, const QHash<QString, QString>& formulas)
      : dispositivo_(dispositivo), abrirTabla_(htmlAbrirTabla(p)) {
    if (!pintor_.begin(&dispositivo_))
      throw std::runtime_error("No se puede escribir el informe en el destino elegido");
    ancho_ = dispositivo_.width() * kResolucion / dispositivo_.logicalDpiX();
    const qreal alto = dispositivo_.height() * kResolucion / dispositivo_.logicalDpiY();
    escala_ = dispositivo_.width() / ancho_;
    for (QTextDocument* d : {&encabezado_, &columnas_, &pie_}) d->setTextWidth(ancho_);
    encabezado_.setHtml(cuerpoHtml(htmlEncabezado(p, formulas)));
    columnas_.setHtml(cuerpoHtml(abrirTabla_ + htmlCerrarTabla()));
    pie_.setHtml(cuerpoHtml(QStringLiteral("<p align=\"right\">Página 0</p>")));
    arribaFilas_ = encabezado_.size().height() + columnas_.size().height();
    yPie_ = alto - pie_.size().height();
    // Header lines taller than the page still leave room to go on.
    altoFilas_ = std::max(yPie_ - arribaFilas_, alto / 4);
  }

  void anadir(QString fila) {
    filas_.push_back(std::move(fila));
    if (filas_.size() >= kFilasPorLote) volcar();
  }

  void terminar() {
    volcar();
    if (pagina_ == 0) nuevaPagina();
    pintarPie();
    pintor_.end();
  }

 private:
  void volcar() {
    if (filas_.empty()) return;
    if (pagina_ == 0) nuevaPagina();
    // A last empty row marks where the last real one ends.
    QString html = abrirTabla_;
    for (const QString& f : filas_) html += f;
    html += QStringLiteral("<tr><td></td></tr>") + htmlCerrarTabla();
    const int filas = int(filas_.size());
    filas_.clear();
    QTextDocument lote;
    lote.setTextWidth(ancho_);
    lote.setHtml(cuerpoHtml(html));
    std::vector<qreal> arriba;
    if (QTextTable* tabla = primeraTabla(lote); tabla && tabla->rows() == filas + 2) {
      const qreal margen = tabla->format().cellPadding();
      for (int r = 1; r <= filas + 1; ++r) {
        const QTextBlock b = tabla->cellAt(r, 0).firstCursorPosition().block();
        arriba.push_back(lote.documentLayout()->blockBoundingRect(b).top() - margen);
      }
    } else {
      // Not the table that was built (it cannot happen with escaped values): the lot as one piece.
      arriba = {0, lote.size().height()};
    }
    qreal desde = arriba.front();
    qreal yTramo = yPagina_;
    for (std::size_t i = 0; i + 1 < arriba.size(); ++i) {
      qreal inicio = arriba[i];
      const qreal fin = arriba[i + 1];
      if (yPagina_ > 0 && yPagina_ + (fin - inicio) > altoFilas_) {
        pintarTramo(lote, desde, inicio, yTramo);
        nuevaPagina();
        desde = inicio;
        yTramo = 0;
      }
      while (fin - inicio > altoFilas_ - yPagina_) {
        const qreal corte = inicio + (altoFilas_ - yPagina_);
        pintarTramo(lote, desde, corte, yTramo);
        nuevaPagina();
        desde = inicio = corte;
        yTramo = 0;
      }
      yPagina_ += fin - inicio;
    }
    pintarTramo(lote, desde, arriba.back(), yTramo);
    DejarPintar();
  }

  QAbstractTextDocumentLayout::PaintContext contexto(const QRectF& recorte = {}) const {
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Black on paper whatever the system palette says.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = recorte;
    return ctx;
  }

  void pintar(QTextDocument& doc, qreal y, const QRectF& recorte = {}) {
    pintor_.save();
    pintor_.scale(escala_, escala_);
    pintor_.translate(0, y);
    if (!recorte.isNull()) pintor_.setClipRect(recorte);
    doc.documentLayout()->draw(&pintor_, contexto(recorte));
    pintor_.restore();
  }

  // The lot's rows between `desde` and `hasta` at `y` of the page's rows.
  void pintarTramo(QTextDocument& lote, qreal desde, qreal hasta, qreal y) {
    if (hasta <= desde) return;
    pintar(lote, arribaFilas_ + y - desde, QRectF(0, desde, ancho_, hasta - desde));
  }

  void pintarPie() {
    pie_.setHtml(cuerpoHtml(QStringLiteral("<p align=\"right\">Página %1</p>").arg(pagina_)));
    pintar(pie_, yPie_);
  }

  void nuevaPagina() {
    if (pagina_ > 0) {
      pintarPie();
      if (!dispositivo_.newPage()) throw std::runtime_error("No se puede escribir el informe en el destino elegido");
    }
    ++pagina_;
    yPagina_ = 0;
    pintar(encabezado_, 0);
    pintar(columnas_, encabezado_.size().height());
  }

  QPagedPaintDevice& dispositivo_;
  QPainter pintor_;
  const QString abrirTabla_;
  QTextDocument encabezado_, columnas_, pie_;
  qreal ancho_ = 0, escala_ = 1, arribaFilas_ = 0, yPie_ = 0, altoFilas_ = 0;
  std::vector<QString> filas_;
  int pagina_ = 0;
  qreal yPagina_ = 0;  // height of the current page's rows painted so far
};
}  // namespace

void paginarLista(QPagedPaintDevice& dispositivo, Conexion& c, const QString& sql, const QVariantList& valores,
                  const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  Consulta q = c.consulta(sql, valores);
  Paginador paginador(dispositivo, p, formulas);
  QString grupo;
  bool primero = true;
  while (q.siguiente()) {
    QString fila = htmlGrupo(p, q, grupo, primero);
    if (!fila.isEmpty()) paginador.anadir(std::move(fila));
    paginador.anadir(htmlFilaLista(p, q, formulas));
  }
  paginador.terminar();
}

}  // namespace informes
