#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class frmInicio;
}

// The logo window shown while the configuration is read; any key closes it.
class frmInicio : public QWidget {
  Q_OBJECT
 public:
  explicit frmInicio(QWidget* padre = nullptr);
  ~frmInicio() override;

  // Shows the logo and returns once it is on screen and painted: the connections are opened next,
  // on this thread, and nothing paints until they are.
  void mostrarPintado(int msMaximo = 2000);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::unique_ptr<Ui::frmInicio> ui_;
};
