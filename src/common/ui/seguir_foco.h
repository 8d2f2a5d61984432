#pragma once
// A window's handler of the application's focus changes. Connected to qApp with the window as its
// context, a handler stays connected until QObject's destructor: QWidget's destructor, which runs
// before it, moves the focus out of the children it deletes and closes the window, and would call
// the handler on a window whose own part is already gone. This connection ends as the window's own
// destructor runs instead: make it the window's last member, so it is the first to go, and connect
// it once the controls its handler uses exist.
#include <QMetaObject>
#include <functional>

class QWidget;

class SeguirFoco {
 public:
  SeguirFoco() = default;
  ~SeguirFoco();
  SeguirFoco(const SeguirFoco&) = delete;
  SeguirFoco& operator=(const SeguirFoco&) = delete;

  void conectar(QWidget* ventana, std::function<void(QWidget* anterior, QWidget* nuevo)> alCambiar);

 private:
  QMetaObject::Connection conexion_;
};
