#include "common/ui/panel_progreso.h"

#include <QLabel>
#include <algorithm>
#include <climits>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Repainting every row of a 100,000-row copy would cost more than the copy itself.
constexpr qint64 msEntreRepintados = 40;
}

PanelProgreso::PanelProgreso(QWidget* padre) : QFrame(padre) {
  setObjectName(QStringLiteral("Panelcreando"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* capa = new QVBoxLayout(this);
  espera_ = new QLabel(QStringLiteral("Espere un momento, por favor ..."), this);
  espera_->setObjectName(QStringLiteral("Label7"));
  fase_ = new QLabel(QStringLiteral("Actualizando Datos Generales"), this);
  fase_->setObjectName(QStringLiteral("Label8"));
  barra_ = new QProgressBar(this);
  barra_->setObjectName(QStringLiteral("pBR"));
  barra_->setRange(0, 100);
  barra_->setValue(0);
  barra_->setTextVisible(false);
  linea_ = new QLabel(this);
  linea_->setObjectName(QStringLiteral("LblInfor"));
  for (QLabel* l : {espera_, fase_, linea_}) l->setAlignment(Qt::AlignCenter);
  capa->addWidget(espera_);
  capa->addWidget(fase_);
  capa->addWidget(barra_);
  capa->addWidget(linea_);
  resize(280, 113);
  hide();
  reloj_.start();
}

void PanelProgreso::mostrar() {
  show();
  raise();
  repaint();
  reloj_.restart();
}

void PanelProgreso::fase(const QString& titulo, qint64 total) {
  fase_->setText(titulo);
  barra_->setValue(0);
  // An empty source keeps the previous maximum, as the bar did before.
  if (total > 0) barra_->setMaximum(int(std::min<qint64>(total, INT_MAX)));
  mostrar();
}

void PanelProgreso::avance(qint64 actual, const QString& lineaActual) {
  barra_->setValue(int(std::min<qint64>(actual, barra_->maximum())));
  if (!lineaActual.isEmpty()) linea_->setText(lineaActual);
  if (reloj_.elapsed() >= msEntreRepintados || actual >= barra_->maximum()) {
    repaint();
    reloj_.restart();
  }
}

void PanelProgreso::linea(const QString& texto) {
  linea_->setText(texto);
  linea_->repaint();
}

void PanelProgreso::terminar() { hide(); }
