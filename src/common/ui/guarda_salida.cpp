#include "common/ui/guarda_salida.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <list>
#include <memory>

namespace {
int activas = 0;
// How many times a leave check has held the guard: each time, it said a refusal.
int tomadas = 0;
}

GuardaSalida::GuardaSalida() {
  ++activas;
  ++tomadas;
}
GuardaSalida::~GuardaSalida() { --activas; }
bool GuardaSalida::activa() { return activas > 0; }

bool SalidaDeCaja(const QEvent* ev) {
  if (ev->type() != QEvent::FocusOut || GuardaSalida::activa()) return false;
  const auto razon = static_cast<const QFocusEvent*>(ev)->reason();
  return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

namespace {
const char* const kAbandona = "abandonaEdicion";
}

namespace {
struct Pendiente {
  QPointer<QObject> contexto;
  std::function<void()> comprobacion;
  bool hecha = false;
};
std::list<std::shared_ptr<Pendiente>> pendientes;

// By value: the list may hold the last reference, and it is taken off the list here.
void ejecutar(std::shared_ptr<Pendiente> p) {
  if (p->hecha) return;
  p->hecha = true;
  pendientes.remove(p);
  if (!p->contexto || GuardaSalida::activa()) return;
  if (QWidget* f = QApplication::focusWidget(); f && f->property(kAbandona).toBool()) return;
  p->comprobacion();
}

// A click's release, a double click or a key comes after the leave checks its focus change queued:
// a click whose press and release come together (a tap, a click while the program is busy) would
// otherwise start a button's work before the box it left is checked. A check that refuses keeps
// the input from acting (the button it pressed comes up again).
class EntradaTrasComprobar : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
        break;
      default:
        return false;
    }
    // The person's input only (what the program sends its own controls is part of what it is doing);
    // a control that abandons what is typed acts first: the checks then find it has the focus.
    if (pendientes.empty() || !e->spontaneous() || !o->isWidgetType() || GuardaSalida::activa() ||
        o->property(kAbandona).toBool())
      return false;
    if (ComprobarPendientes()) return false;
    if (auto* boton = qobject_cast<QAbstractButton*>(o)) boton->setDown(false);
    return true;
  }
};

void vigilarEntrada() {
  static const bool puesta = [] {
    if (!QCoreApplication::instance()) return false;
    auto* f = new EntradaTrasComprobar;
    f->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(f);
    return true;
  }();
  Q_UNUSED(puesta);
}
}  // namespace

void ComprobarTrasSalir(QObject* contexto, std::function<void()> comprobacion) {
  vigilarEntrada();
  auto p = std::make_shared<Pendiente>(Pendiente{contexto, std::move(comprobacion)});
  pendientes.push_back(p);
  QTimer::singleShot(0, contexto, [p] { ejecutar(p); });
}

bool ComprobarPendientes() {
  const int antes = tomadas;
  while (!pendientes.empty()) ejecutar(pendientes.front());
  return tomadas == antes;
}

void AbandonaEdicion(QWidget* control) {
  if (control) control->setProperty(kAbandona, true);
}
