#include "common/ui/seguir_foco.h"

#include <QApplication>
#include <QWidget>

SeguirFoco::~SeguirFoco() { QObject::disconnect(conexion_); }

void SeguirFoco::conectar(QWidget* ventana, std::function<void(QWidget*, QWidget*)> alCambiar) {
  QObject::disconnect(conexion_);
  conexion_ = QObject::connect(qApp, &QApplication::focusChanged, ventana, std::move(alCambiar));
}
