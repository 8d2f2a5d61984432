#pragma once
#include <QWidget>

// The logo window shown while the configuration is read; any key closes it.
class frmInicio : public QWidget {
  Q_OBJECT
 public:
  explicit frmInicio(QWidget* padre = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
