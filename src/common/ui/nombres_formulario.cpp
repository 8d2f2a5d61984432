#include "common/ui/nombres_formulario.h"

#include "common/ui/limite_tecleo.h"
#include "common/ui/lista_accesible.h"

#include <QAbstractSpinBox>
#include <QTabWidget>
#include <QStackedWidget>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <climits>
#include <functional>
#include <optional>

void NombresFormulario(QWidget* formulario) {
  static const QRegularExpression elemento(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)_(\\d+)_?$"));
  for (QWidget* w : formulario->findChildren<QWidget*>()) {
    if (const QVariant nombre = w->property("nombre"); nombre.isValid())
      w->setObjectName(nombre.toString());
    else if (const auto m = elemento.match(w->objectName()); m.hasMatch())
      w->setObjectName(QStringLiteral("%1(%2)").arg(m.captured(1), m.captured(2)));
  }
  AplicarLimitesTecleo(formulario);
}

namespace {
// Labels further from their box than this are not its caption.
constexpr int kHuecoIzquierda = 40;
constexpr int kHuecoArriba = 24;

bool esCaja(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  // The line edit inside a list or number box is that box's own part.
  if (qobject_cast<const QLineEdit*>(w))
    return !qobject_cast<const QComboBox*>(p) && !qobject_cast<const QAbstractSpinBox*>(p);
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool enFila(const QRect& a, const QRect& b) {
  return (a.center().y() >= b.top() && a.center().y() <= b.bottom()) ||
         (b.center().y() >= a.top() && b.center().y() <= a.bottom());
}

// The controls of the same container as `w` that its window shows, labels aside.
QList<const QWidget*> vecinos(const QWidget* w) {
  QList<const QWidget*> r;
  if (!w->parentWidget()) return r;
  for (const QObject* o : w->parentWidget()->children())
    if (auto* x = qobject_cast<const QWidget*>(o);
        x && x != w && !x->isWindow() && !x->isHidden() && !qobject_cast<const QLabel*>(x))
      r << x;
  return r;
}

QList<QLabel*> etiquetasVecinas(const QWidget* w) {
  QList<QLabel*> r;
  if (!w->parentWidget()) return r;
  for (QObject* o : w->parentWidget()->children())
    if (auto* l = qobject_cast<QLabel*>(o); l && !l->isWindow() && !l->isHidden() && !TextoEtiqueta(l).isEmpty()) r << l;
  return r;
}

// Something stands between the label and the control, on their row or their column.
bool algoEntre(const QLabel* l, const QWidget* control, bool enSuFila) {
  const QRect e = l->geometry(), c = control->geometry();
  for (const QWidget* x : vecinos(control)) {
    const QRect g = x->geometry();
    if (enSuFila && g.left() > e.right() - 2 && g.right() < c.left() + 2 && enFila(g, c)) return true;
    if (!enSuFila && g.top() > e.bottom() - 2 && g.bottom() < c.top() + 2 && g.left() < c.right() && g.right() > c.left())
      return true;
  }
  return false;
}

// The label of the control's container nearest to it by `distancia` (nothing: not a candidate).
QLabel* masCercana(const QWidget* control, const std::function<std::optional<int>(const QLabel*)>& distancia) {
  QLabel* mejor = nullptr;
  int menor = 0;
  for (QLabel* l : etiquetasVecinas(control)) {
    const std::optional<int> d = distancia(l);
    if (!d || (mejor && *d >= menor)) continue;
    mejor = l;
    menor = *d;
  }
  return mejor;
}

QLabel* aLaIzquierda(const QWidget* control, int hueco) {
  const QRect c = control->geometry();
  return masCercana(control, [&](const QLabel* l) -> std::optional<int> {
    const QRect g = l->geometry();
    const int d = c.left() - g.right() - 1;
    if (g.left() >= c.left() || d < -2 || d > hueco || !enFila(g, c)) return std::nullopt;
    return d;
  });
}

// A label with a control right beside it on its row is that control's caption, not the one of a
// box below it.
bool rotulaSuFila(const QLabel* l) {
  const QRect e = l->geometry();
  for (const QWidget* x : vecinos(l)) {
    const QRect g = x->geometry();
    const int d = g.left() - e.right() - 1;
    if (d >= -2 && d <= kHuecoIzquierda && enFila(g, e)) return true;
  }
  return false;
}

QLabel* encima(const QWidget* caja) {
  const QRect c = caja->geometry();
  QLabel* l = masCercana(caja, [&](const QLabel* x) -> std::optional<int> {
    const QRect g = x->geometry();
    const int d = c.top() - g.bottom() - 1;
    if (d < -2 || d > kHuecoArriba || g.left() < c.left() - 12 || g.left() > c.right() || g.right() < c.left() ||
        rotulaSuFila(x))
      return std::nullopt;
    return d;
  });
  return l && !algoEntre(l, caja, false) ? l : nullptr;
}

// The date picker a box lies over (only its button shows): one control with the box.
const QWidget* cajaSobre(const QWidget* selector) {
  if (!qobject_cast<const QAbstractSpinBox*>(selector)) return nullptr;
  for (const QWidget* x : vecinos(selector))
    if (qobject_cast<const QLineEdit*>(x) && selector->geometry().contains(x->geometry()) &&
        selector->geometry().left() == x->geometry().left())
      return x;
  return nullptr;
}

// The boxes shown beside `caja` on its row, between `etiqueta` and it.
int cajasEntre(const QLabel* etiqueta, const QWidget* caja) {
  const QRect e = etiqueta->geometry(), c = caja->geometry();
  int n = 0;
  for (const QWidget* x : vecinos(caja))
    if (esCaja(x) && !cajaSobre(x) && enFila(x->geometry(), c) && x->geometry().left() > e.right() &&
        x->geometry().right() < c.left() + 2)
      ++n;
  return n;
}

// The parts of the window a box stands in, nearest first: its containers with a name of their own,
// a frame's title or a tab's caption.
QStringList partesDe(const QWidget* caja, const QWidget* formulario) {
  QStringList r;
  for (const QWidget* p = caja->parentWidget(); p && p != formulario; p = p->parentWidget()) {
    if (!p->accessibleName().isEmpty()) r << p->accessibleName();
    else if (auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().isEmpty()) r << g->title();
    else if (auto* pila = qobject_cast<const QStackedWidget*>(p->parentWidget()))
      if (auto* t = qobject_cast<const QTabWidget*>(pila->parentWidget()))
        if (const int i = t->indexOf(const_cast<QWidget*>(p)); i >= 0) r << t->tabText(i).remove(QLatin1Char('&'));
  }
  return r;
}
}  // namespace

QString TextoEtiqueta(const QLabel* etiqueta) {
  QString t = etiqueta->text();
  t.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  t = t.simplified();
  while (t.endsWith(QLatin1Char(':'))) t.chop(1);
  return t.trimmed();
}

QLabel* EtiquetaPropia(const QWidget* caja) {
  if (caja->isHidden() || cajaSobre(caja)) return nullptr;
  if (QLabel* l = aLaIzquierda(caja, kHuecoIzquierda)) return algoEntre(l, caja, true) ? nullptr : l;
  return encima(caja);
}

QLabel* EtiquetaDeFila(const QWidget* control) { return aLaIzquierda(control, INT_MAX / 2); }

void NombrarCajas(QWidget* formulario) {
  InstalarListasAccesibles();
  QList<QWidget*> cajas;
  QMap<QString, int> veces;
  for (QWidget* w : formulario->findChildren<QWidget*>()) {
    if (!esCaja(w) || !w->accessibleName().isEmpty() || w->isHidden() || cajaSobre(w)) continue;
    if (QLabel* l = EtiquetaPropia(w)) {
      // The label's relation, which a screen reader reads beside the name.
      if (!l->buddy()) l->setBuddy(w);
      w->setAccessibleName(TextoEtiqueta(l));
    } else if (QLabel* fila = EtiquetaDeFila(w)) {
      // A box that follows another on a captioned row ("Dirección": the street, then its
      // extension) goes by the row's caption and its place on the row, not by its frame's title.
      const int antes = cajasEntre(fila, w);
      w->setAccessibleName(antes == 0 ? TextoEtiqueta(fila) : QStringLiteral("%1 %2").arg(TextoEtiqueta(fila)).arg(antes + 1));
    } else {
      continue;
    }
    cajas << w;
    ++veces[w->accessibleName()];
  }
  // A caption that several parts of the window repeat ("Nombre" of the holder and of the payer) goes
  // with the name of the nearest part the other boxes so named are not in.
  QHash<QWidget*, QString> nombres;
  for (QWidget* w : std::as_const(cajas)) {
    if (veces.value(w->accessibleName()) < 2) continue;
    QStringList otras;
    for (QWidget* x : std::as_const(cajas))
      if (x != w && x->accessibleName() == w->accessibleName()) otras << partesDe(x, formulario);
    for (const QString& parte : partesDe(w, formulario))
      if (!otras.contains(parte)) {
        nombres.insert(w, QStringLiteral("%1 (%2)").arg(w->accessibleName(), parte));
        break;
      }
  }
  for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) it.key()->setAccessibleName(it.value());
  for (QWidget* w : formulario->findChildren<QWidget*>())
    if (const QWidget* caja = cajaSobre(w); caja && w->accessibleName().isEmpty() && !caja->accessibleName().isEmpty())
      w->setAccessibleName(caja->accessibleName() + QStringLiteral(": calendario"));
}
