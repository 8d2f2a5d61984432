#include "common/ui/cadena_intro.h"

#include "common/ui/filtro_teclas.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {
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
    return QObject::eventFilter(o, ev);
  }

 private:
  QWidget* ventana_;
  EslabonIntro e_;
};

}  // namespace

void CadenaIntro(QWidget* ventana, const QList<EslabonIntro>& cadena) {
  for (const EslabonIntro& e : cadena)
    if (auto* w = ventana->findChild<QWidget*>(e.control)) {
      w->installEventFilter(new FiltroCadena(ventana, e));
      if (e.numerico) FiltroSoloNumeros(w);
    }
}

void FiltroSoloNumeros(QWidget* campo) { AplicarFiltroTeclas(campo, FiltroTeclas{}); }

void OrdenTabulacion(QWidget* ventana, const QStringList& controles) {
  QWidget* anterior = nullptr;
  for (const QString& n : controles) {
    QWidget* w = ventana->findChild<QWidget*>(n);
    if (!w) continue;
    if (anterior) QWidget::setTabOrder(anterior, w);
    anterior = w;
  }
}

void MostrarPestanaDe(QWidget* w) {
  for (QWidget* hijo = w, *padre = w->parentWidget(); padre; hijo = padre, padre = padre->parentWidget())
    if (auto* pila = qobject_cast<QStackedWidget*>(padre))
      if (auto* t = qobject_cast<QTabWidget*>(pila->parentWidget())) t->setCurrentWidget(hijo);
}
