/*
 * Alinear puts an event filter on the control's parent, which sets the control's geometry once at
 * the call and again at each resize of that parent.
 */
#include "common/ui/alinear.h"

#include <QEvent>
#include <QWidget>

namespace {
class FiltroAlinear : public QObject {
 public:
  // Owned by the control, so the filter goes when the control does.
  FiltroAlinear(QWidget* control, Alineacion como) : QObject(control), control_(control), como_(como) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) ajustar();
    return QObject::eventFilter(o, e);
  }
  void ajustar() {
    const QWidget* c = control_->parentWidget();
    // The control's own height is kept: 50 high in an 800 x 600 container, it becomes 800 x 50 at
    // the top left.
    if (como_ == Alineacion::Arriba) control_->setGeometry(0, 0, c->width(), control_->height());
    else control_->setGeometry(c->rect());
  }

 private:
  QWidget* control_;
  Alineacion como_;
};
}  // namespace

void Alinear(QWidget* control, Alineacion como) {
  if (!control || !control->parentWidget()) return;
  auto* f = new FiltroAlinear(control, como);
  control->parentWidget()->installEventFilter(f);
  // The filter acts only on a later resize, so the first placement is made here.
  f->ajustar();
}
