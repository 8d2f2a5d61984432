/*
 * Moves the focus through a window by keyboard: Enter along a chain of fields, Tab in a given
 * order, Ctrl+Page keys across tab pages. Fields are found by objectName under the window, and a
 * name that finds none is skipped. CadenaIntro gives each field found its own event filter, which
 * acts as Enter arrives, while OrdenTabulacion sets its order once, when called.
 */
#include "common/ui/cadena_intro.h"

#include "common/ui/filtro_teclas.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {
// The window owns the filter, so ventana_ stays valid while the filter lives.
class FiltroCadena : public QObject {
 public:
  FiltroCadena(QWidget* ventana, EslabonIntro e) : QObject(ventana), ventana_(ventana), e_(std::move(e)) {}
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(o, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Looked up at each Enter, so the next field may be created after the chain is installed.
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
    // With B missing from A, B, C, A is still the previous one and links straight to C.
    anterior = w;
  }
}

void MostrarPestanaDe(QWidget* w) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so when padre is that stack, hijo is
  // the page to show.
  for (QWidget* hijo = w, *padre = w->parentWidget(); padre; hijo = padre, padre = padre->parentWidget())
    if (auto* pila = qobject_cast<QStackedWidget*>(padre))
      if (auto* t = qobject_cast<QTabWidget*>(pila->parentWidget())) t->setCurrentWidget(hijo);
}

void PasarPaginasConTeclas(QTabWidget* pestanas) {
  // A second pair of the same shortcuts would be ambiguous, and Qt would then emit activated for
  // neither.
  if (!pestanas || pestanas->property("paginasConTeclas").toBool()) return;
  pestanas->setProperty("paginasConTeclas", true);
  const auto pasar = [pestanas](int paso) {
    const int n = pestanas->count();
    for (int i = 1; i < n; ++i) {
      // Adding n keeps the remainder from going negative: from page 0 of 4 backwards, -1 becomes
      // 3.
      const int otra = ((pestanas->currentIndex() + paso * i) % n + n) % n;
      if (pestanas->isTabEnabled(otra) && pestanas->isTabVisible(otra)) {
        pestanas->setCurrentIndex(otra);
        return;
      }
    }
  };
  for (const auto& [tecla, paso] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | tecla), pestanas, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(atajo, &QShortcut::activated, pestanas, [pasar, paso = paso] { pasar(paso); });
  }
}
