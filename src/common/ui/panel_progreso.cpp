#include "common/ui/panel_progreso.h"

#include "common/ui/accesible/foco_accesible.h"
#include "ui_panel_progreso.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QProgressBar>
#include <algorithm>
#include <climits>
#include <utility>

namespace {
// Repainting every row of a 100,000-row copy would cost more than the copy itself.
constexpr qint64 msEntreRepintados = 40;
}

PanelProgreso::PanelProgreso(QWidget* padre) : QFrame(padre), ui_(std::make_unique<Ui::PanelProgreso>()) {
  ui_->setupUi(this);
  // Changed at every row: a reader hears the phases and their percentages instead (AvisosProgreso).
  CallarCambios(ui_->pBR);
  CallarCambios(ui_->LblInfor);
  hide();
  reloj_.start();
}

PanelProgreso::~PanelProgreso() = default;

QLabel* PanelProgreso::etiquetaFase() const { return ui_->Label8; }
QLabel* PanelProgreso::etiquetaLinea() const { return ui_->LblInfor; }
QProgressBar* PanelProgreso::barra() const { return ui_->pBR; }

void PanelProgreso::usarReloj(AvisosProgreso::Reloj reloj) { avisos_.usarReloj(std::move(reloj)); }

void PanelProgreso::colocarEnFases(QPoint lugar, const QStringList& fases) {
  lugarTrabajo_ = lugar;
  fasesQueColocan_ = fases;
}

void PanelProgreso::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // The captions and the bar span the panel, whatever its width.
  const int ancho = width() - 16;
  ui_->Label8->setGeometry(8, ui_->Label8->y(), ancho, ui_->Label8->height());
  ui_->MarcoBarra->setGeometry(8, ui_->MarcoBarra->y(), ancho, ui_->MarcoBarra->height());
  ui_->Label7->setGeometry(4, ui_->Label7->y(), ancho - 8, ui_->Label7->height());
  ui_->pBR->setGeometry(4, ui_->pBR->y(), ancho - 8, ui_->pBR->height());
  ui_->LblInfor->setGeometry(8, ui_->LblInfor->y(), ancho, ui_->LblInfor->height());
  ui_->LblInfor->setText(ui_->LblInfor->fontMetrics().elidedText(linea_, Qt::ElideMiddle, ancho));
}

void PanelProgreso::ajustarAncho(const QString& titulo) {
  const int necesario = ui_->Label8->fontMetrics().horizontalAdvance(titulo) + 24;
  QWidget* p = parentWidget();
  if (necesario <= width() || !p) return;
  QRect r = geometry();
  r.setWidth(std::min(necesario, p->width() - 8));
  if (r.right() > p->width() - 4) r.moveRight(p->width() - 4);
  setGeometry(r);
}

// The panel covers the work's window while it runs, but never the captions of its options nor its
// buttons: it stays where it is placed unless one lies under it, and then moves to the nearest
// place, beside or below them, where it covers none and still fits in the window.
void PanelProgreso::apartarDeOpciones() {
  QWidget* p = parentWidget();
  if (!p) return;
  QList<QRect> leyendas;
  for (QAbstractButton* b : p->findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || isAncestorOf(b)) continue;
    const bool opcion = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    leyendas << QRect(b->mapTo(p, QPoint(0, 0)),
                      QSize(opcion ? std::min(b->width(), b->sizeHint().width()) : b->width(), b->height()));
  }
  const QRect r = geometry();
  auto libre = [&](const QRect& x) {
    if (!p->rect().adjusted(4, 4, -4, -4).contains(x)) return false;
    for (const QRect& l : leyendas)
      if (x.intersects(l)) return false;
    return true;
  };
  if (libre(r)) return;
  QList<int> xs{r.x(), p->width() - 4 - r.width()}, ys{r.y(), p->height() - 4 - r.height()};
  for (const QRect& l : leyendas) {
    xs << l.right() + 9 << l.left() - 9 - r.width();
    ys << l.bottom() + 9 << l.top() - 9 - r.height();
  }
  QRect mejor = r;
  qint64 distancia = -1;
  for (int x : xs)
    for (int y : ys) {
      const QRect c(QPoint(x, y), r.size());
      const qint64 d = qint64(x - r.x()) * (x - r.x()) + qint64(y - r.y()) * (y - r.y());
      if (libre(c) && (distancia < 0 || d < distancia)) {
        mejor = c;
        distancia = d;
      }
    }
  if (mejor != r) setGeometry(mejor);
}

void PanelProgreso::mostrar() {
  apartarDeOpciones();
  show();
  raise();
  repaint();
  reloj_.restart();
  DejarPintar(true);
}

void PanelProgreso::fase(const QString& titulo, qint64 total) {
  ui_->Label8->setText(titulo);
  ajustarAncho(titulo);
  ui_->pBR->setValue(0);
  // An empty source keeps the previous maximum and the panel where it was.
  if (total > 0) {
    ui_->pBR->setMaximum(int(std::min<qint64>(total, INT_MAX)));
    if (fasesQueColocan_.contains(titulo)) move(lugarTrabajo_);
  }
  mostrar();
  conPorcentaje_ = total > 0;
  avisos_.fase(titulo, conPorcentaje_);
}

void PanelProgreso::avance(qint64 actual, const QString& lineaActual) {
  ui_->pBR->setValue(int(std::min<qint64>(actual, ui_->pBR->maximum())));
  if (!lineaActual.isEmpty()) ponerLinea(lineaActual);
  if (conPorcentaje_) avisos_.avance(int(qint64(ui_->pBR->value()) * 100 / std::max(1, ui_->pBR->maximum())));
  if (reloj_.elapsed() >= msEntreRepintados || actual >= ui_->pBR->maximum()) {
    repaint();
    reloj_.restart();
  }
  DejarPintar();
}

void PanelProgreso::linea(const QString& texto) {
  ponerLinea(texto);
  ui_->LblInfor->repaint();
  DejarPintar();
}

void PanelProgreso::ponerLinea(const QString& texto) {
  linea_ = texto;
  ui_->LblInfor->setText(ui_->LblInfor->fontMetrics().elidedText(texto, Qt::ElideMiddle, ui_->LblInfor->width()));
}

void PanelProgreso::terminar() {
  avisos_.fin();
  hide();
}
