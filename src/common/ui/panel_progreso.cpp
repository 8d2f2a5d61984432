#include "common/ui/panel_progreso.h"

#include "ui_panel_progreso.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <climits>

namespace {
// Repainting every row of a 100,000-row copy would cost more than the copy itself.
constexpr qint64 msEntreRepintados = 40;
}

PanelProgreso::PanelProgreso(QWidget* padre) : QFrame(padre), ui_(std::make_unique<Ui::PanelProgreso>()) {
  ui_->setupUi(this);
  hide();
  reloj_.start();
}

PanelProgreso::~PanelProgreso() = default;

QLabel* PanelProgreso::etiquetaFase() const { return ui_->Label8; }
QLabel* PanelProgreso::etiquetaLinea() const { return ui_->LblInfor; }
QProgressBar* PanelProgreso::barra() const { return ui_->pBR; }

void PanelProgreso::colocarEnFases(QPoint lugar, const QStringList& fases) {
  lugarTrabajo_ = lugar;
  fasesQueColocan_ = fases;
}

void PanelProgreso::mostrar() {
  show();
  raise();
  repaint();
  reloj_.restart();
  DejarPintar(true);
}

void PanelProgreso::fase(const QString& titulo, qint64 total) {
  ui_->Label8->setText(titulo);
  ui_->pBR->setValue(0);
  // An empty source keeps the previous maximum and the panel where it was.
  if (total > 0) {
    ui_->pBR->setMaximum(int(std::min<qint64>(total, INT_MAX)));
    if (fasesQueColocan_.contains(titulo)) move(lugarTrabajo_);
  }
  mostrar();
}

void PanelProgreso::avance(qint64 actual, const QString& lineaActual) {
  ui_->pBR->setValue(int(std::min<qint64>(actual, ui_->pBR->maximum())));
  if (!lineaActual.isEmpty()) ui_->LblInfor->setText(lineaActual);
  if (reloj_.elapsed() >= msEntreRepintados || actual >= ui_->pBR->maximum()) {
    repaint();
    reloj_.restart();
  }
  DejarPintar();
}

void PanelProgreso::linea(const QString& texto) {
  ui_->LblInfor->setText(texto);
  ui_->LblInfor->repaint();
  DejarPintar();
}

void PanelProgreso::terminar() { hide(); }
