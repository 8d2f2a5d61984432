/*
 * Shows a frameless window centred on its screen and pumps events until it is painted, because the
 * caller then keeps the thread busy.
 */
#include "app/frm_inicio.h"

#include "ui_frm_inicio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

frmInicio::frmInicio(QWidget* padre)
    : QWidget(padre, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::frmInicio>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

frmInicio::~frmInicio() = default;

void frmInicio::mostrarPintado(int msMaximo) {
  show();
  raise();
  // The window system maps the window asynchronously: wait for it to be exposed, then paint.
  QElapsedTimer reloj;
  reloj.start();
  // Ends after about msMaximo even if the window is never exposed, so start-up cannot hang here.
  // User input is left queued meanwhile.
  while (!(windowHandle() && windowHandle()->isExposed()) && reloj.elapsed() < msMaximo)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmInicio::keyPressEvent(QKeyEvent* e) {
  e->accept();
  close();
}
