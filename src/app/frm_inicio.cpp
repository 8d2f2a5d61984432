#include "app/frm_inicio.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmInicio::frmInicio(QWidget* padre)
    : QWidget(padre, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmInicio"));
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  auto* imgLogo = new QLabel(QStringLiteral("TARVINO WEB"), this);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  imgLogo->setAlignment(Qt::AlignCenter);
  imgLogo->setStyleSheet(QStringLiteral(
      "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0b3d6e, stop:1 #1f7ac2);"
      " color: white; font-size: 36pt; font-weight: bold; }"));
  capa->addWidget(imgLogo);
  resize(520, 300);
  if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

void frmInicio::keyPressEvent(QKeyEvent* e) {
  e->accept();
  close();
}
