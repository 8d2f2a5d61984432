#include "common/ui/foco_ventana.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QList>
#include <QRadioButton>
#include <QWidget>

namespace {
// The part of a window that Tab goes round: the window itself, or its sub-window in an MDI area.
QWidget* ambito(QWidget* w) {
  for (QWidget* x = w; x; x = x->parentWidget())
    if (x->isWindow() || x->windowType() == Qt::SubWindow) return x;
  return w;
}

// An option that could take the focus now. Qt takes the Tab focus off a group's other options
// when one is focused, so the click focus tells an option meant to be reached.
bool opcionUtil(const QRadioButton* o) {
  return o->isVisible() && o->isEnabled() && (o->focusPolicy() & (Qt::TabFocus | Qt::ClickFocus));
}

QRadioButton* paradaEntre(const QList<QRadioButton*>& grupo) {
  QRadioButton* primera = nullptr;
  for (QRadioButton* o : grupo) {
    if (!opcionUtil(o)) continue;
    if (o->isChecked()) return o;
    if (!primera) primera = o;
  }
  return primera;
}

// A control Tab stops at: of a group of options, only its stop.
bool paradaTab(QWidget* w, const QWidget* ventana) {
  auto* o = qobject_cast<QRadioButton*>(w);
  if (!o) return PuedeTenerFoco(w, ventana);
  return ventana->isAncestorOf(o) && opcionUtil(o) && ParadaDeGrupo(o) == o;
}
}  // namespace

bool PuedeTenerFoco(const QWidget* control, const QWidget* ventana) {
  return control && ventana && ventana->isAncestorOf(control) && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus);
}

QWidget* ControlSiguiente(QWidget* ventana, QWidget* desde) {
  if (!ventana) return nullptr;
  QWidget* inicio = desde && ventana->isAncestorOf(desde) ? desde : ventana;
  for (QWidget* w = inicio->nextInFocusChain(); w && w != inicio; w = w->nextInFocusChain())
    if (paradaTab(w, ventana)) return w;
  return nullptr;
}

void EnfocarVentana(QWidget* ventana) {
  if (!ventana || PuedeTenerFoco(QApplication::focusWidget(), ventana)) return;
  QWidget* elegido = ventana->focusWidget();
  if (!PuedeTenerFoco(elegido, ventana)) elegido = ControlSiguiente(ventana);
  // In a window that is not active yet, the control is remembered and focused when it is.
  if (elegido) elegido->setFocus(Qt::OtherFocusReason);
}

bool MismoGrupo(const QRadioButton* a, const QRadioButton* b) {
  if (a->group() || b->group()) return a->group() == b->group() && a->group()->exclusive();
  return a->autoExclusive() && b->autoExclusive() && a->parentWidget() == b->parentWidget();
}

QList<QRadioButton*> OpcionesDelGrupo(QRadioButton* opcion) {
  QWidget* raiz = ambito(opcion);
  QList<QRadioButton*> r;
  for (QWidget* x = raiz->nextInFocusChain(); x && x != raiz; x = x->nextInFocusChain()) {
    auto* otra = qobject_cast<QRadioButton*>(x);
    if (otra && raiz->isAncestorOf(otra) && (otra == opcion || MismoGrupo(opcion, otra))) r << otra;
  }
  if (!r.contains(opcion)) r.prepend(opcion);
  return r;
}

QRadioButton* ParadaDeGrupo(QRadioButton* opcion) { return opcion ? paradaEntre(OpcionesDelGrupo(opcion)) : nullptr; }

void MarcarParadasOpciones(QWidget* control) {
  if (!control) return;
  QWidget* raiz = ambito(control);
  // One walk of the Tab order: the window's options by group.
  QList<QList<QRadioButton*>> grupos;
  for (QWidget* x = raiz->nextInFocusChain(); x && x != raiz; x = x->nextInFocusChain()) {
    auto* o = qobject_cast<QRadioButton*>(x);
    if (!o || !raiz->isAncestorOf(o) || !opcionUtil(o)) continue;
    auto g = std::find_if(grupos.begin(), grupos.end(), [o](const QList<QRadioButton*>& g) { return MismoGrupo(g.first(), o); });
    if (g == grupos.end()) grupos.append({o});
    else g->append(o);
  }
  for (const QList<QRadioButton*>& g : std::as_const(grupos)) {
    const QRadioButton* parada = paradaEntre(g);
    for (QRadioButton* o : g)
      o->setFocusPolicy(Qt::FocusPolicy(o == parada ? o->focusPolicy() | Qt::TabFocus : o->focusPolicy() & ~Qt::TabFocus));
  }
}

bool EnfocarOpcionElegida(QWidget* contenedor) {
  if (!contenedor) return false;
  for (QWidget* x = contenedor->nextInFocusChain(); x && x != contenedor; x = x->nextInFocusChain()) {
    auto* o = qobject_cast<QRadioButton*>(x);
    if (!o || !contenedor->isAncestorOf(o) || !opcionUtil(o)) continue;
    if (QRadioButton* parada = ParadaDeGrupo(o)) {
      parada->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return false;
}

ConservarFoco::ConservarFoco(QWidget* ventana) : ventana_(ventana) {
  QWidget* f = QApplication::focusWidget();
  if (ventana && f && ventana->isAncestorOf(f)) antes_ = f;
}

ConservarFoco::~ConservarFoco() {
  if (!ventana_ || !antes_) return;
  QWidget* f = QApplication::focusWidget();
  if (PuedeTenerFoco(f, ventana_)) return;
  // The focus is in another window (a message box, say): it stays there.
  if (f && f != ventana_ && !ventana_->isAncestorOf(f) && !f->isAncestorOf(ventana_)) return;
  if (QWidget* siguiente = ControlSiguiente(ventana_, antes_)) siguiente->setFocus(Qt::TabFocusReason);
}
