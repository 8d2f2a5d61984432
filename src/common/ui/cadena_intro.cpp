#include "common/ui/cadena_intro.h"

#include "common/varios.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
// True when the key press must not reach a numeric field.
bool rechazaNumerico(const QKeyEvent* k) {
  if (k->key() == Qt::Key_Backspace) return false;
  const QString t = k->text();
  if (t.isEmpty()) return false;  // navigation keys, modifiers
  return SoloNumeros(t.at(0).unicode()) == 0;
}

class FiltroCadena : public QObject {
 public:
  FiltroCadena(QWidget* ventana, EslabonIntro e) : QObject(ventana), ventana_(ventana), e_(std::move(e)) {}
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(o, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (!e_.siguiente.isEmpty())
        if (auto* w = ventana_->findChild<QWidget*>(e_.siguiente)) w->setFocus(Qt::TabFocusReason);
      if (e_.accion) e_.accion();
      return e_.consumir;
    }
    if (e_.numerico && rechazaNumerico(k)) return true;
    return QObject::eventFilter(o, ev);
  }

 private:
  QWidget* ventana_;
  EslabonIntro e_;
};

class FiltroNumerico : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress && rechazaNumerico(static_cast<QKeyEvent*>(ev))) return true;
    return QObject::eventFilter(o, ev);
  }
};
}  // namespace

void CadenaIntro(QWidget* ventana, const QList<EslabonIntro>& cadena) {
  for (const EslabonIntro& e : cadena)
    if (auto* w = ventana->findChild<QWidget*>(e.control)) w->installEventFilter(new FiltroCadena(ventana, e));
}

void FiltroSoloNumeros(QWidget* campo) { campo->installEventFilter(new FiltroNumerico(campo)); }
