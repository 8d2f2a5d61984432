#include "common/ui/accesible/nombres_formulario.h"

#include "common/ui/limite_tecleo.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/lista_accesible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QStackedWidget>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QMap>
#include <QStringList>
#include <QGroupBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QButtonGroup>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>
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
constexpr const char* kNombrada = "cajaNombrada";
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
    // A frame beside it holds controls of its own.
    if (qobject_cast<const QGroupBox*>(x) || x->metaObject() == &QFrame::staticMetaObject ||
        x->metaObject() == &QWidget::staticMetaObject)
      continue;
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

// The caption of a control's row: the label that heads it, else, with no label on its row, the
// title of the frame it stands in; `desde` is where the caption ends (the frame's left edge).
struct FilaRotulada {
  QString rotulo;
  int desde = 0;
  bool primera = true;  // nothing stands left of the caption on its row
};
FilaRotulada filaDe(const QWidget* control) {
  if (const QLabel* l = EtiquetaDeFila(control)) {
    const QRect e = l->geometry();
    bool primera = true;
    for (const QWidget* x : vecinos(control)) primera = primera && !(enFila(x->geometry(), e) && x->geometry().right() < e.left());
    for (const QLabel* x : etiquetasVecinas(control))
      primera = primera && !(x != l && enFila(x->geometry(), e) && x->geometry().right() < e.left());
    return {TextoEtiqueta(l), e.right(), primera};
  }
  const QRect c = control->geometry();
  auto* marco = qobject_cast<const QGroupBox*>(control->parentWidget());
  if (!marco || marco->title().trimmed().isEmpty()) return {};
  for (const QLabel* x : etiquetasVecinas(control))
    if (enFila(x->geometry(), c)) return {};
  return {marco->title().simplified(), -1};
}

// The controls shown between a row's caption and a box on its row, left to right (the box's date
// picker aside).
QList<const QWidget*> entreFilaYCaja(int desde, const QWidget* caja) {
  const QRect c = caja->geometry();
  QList<const QWidget*> r;
  for (const QWidget* x : vecinos(caja))
    if (!cajaSobre(x) && enFila(x->geometry(), c) && x->geometry().left() > desde && x->geometry().right() < c.left() + 2)
      r << x;
  std::sort(r.begin(), r.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  return r;
}

// Whether a box stands to the right of `caja` in its row.
bool cajaDespues(const QWidget* caja) {
  const QRect c = caja->geometry();
  for (const QWidget* x : vecinos(caja))
    if (esCaja(x) && !cajaSobre(x) && enFila(x->geometry(), c) && x->geometry().left() > c.right()) return true;
  return false;
}

// A look-up button (CmdBuscar(n)).
bool esBuscar(const QWidget* w) { return w->objectName().startsWith(QLatin1String("CmdBuscar")); }

// A box of a grid of boxes under column headings and beside row labels (the readings' periods and
// kinds): the heading over its column, a label of a row of labels alone, with only boxes between
// them; null for a box that stands in no such grid.
QLabel* cabeceraColumna(const QWidget* caja) {
  const QRect c = caja->geometry();
  QLabel* l = masCercana(caja, [&](const QLabel* x) -> std::optional<int> {
    const QRect g = x->geometry();
    if (g.bottom() > c.top() + 2 || g.left() > c.center().x() || g.right() < c.center().x()) return std::nullopt;
    return c.top() - g.bottom();
  });
  if (!l) return nullptr;
  const QRect e = l->geometry();
  // Only boxes between the heading and the box.
  for (const QWidget* x : vecinos(caja)) {
    const QRect g = x->geometry();
    if (g.top() > e.bottom() - 2 && g.bottom() < c.top() + 2 && g.left() < c.right() && g.right() > c.left() && !esCaja(x))
      return nullptr;
  }
  // The headings' row holds labels only, more than one.
  int etiquetas = 0;
  for (const QLabel* x : etiquetasVecinas(caja))
    if (x != l && enFila(x->geometry(), e)) ++etiquetas;
  for (const QWidget* x : vecinos(caja))
    if (enFila(x->geometry(), e)) return nullptr;
  return etiquetas > 0 ? l : nullptr;
}

// "<column> <row>" for a box of a grid of boxes (more than one box on its row, nothing but boxes
// between it and its row's label); empty otherwise.
QString nombreCelda(const QWidget* caja) {
  QLabel* fila = EtiquetaDeFila(caja);
  if (!fila) return {};
  QLabel* columna = cabeceraColumna(caja);
  if (!columna || columna == fila) return {};
  const QRect e = fila->geometry(), c = caja->geometry();
  int enSuFila = 0;
  for (const QWidget* x : vecinos(caja)) {
    const QRect g = x->geometry();
    if (!enFila(g, c) || g.left() < e.right()) continue;
    if (!esCaja(x) && g.right() < c.left()) return {};
    if (esCaja(x)) ++enSuFila;
  }
  if (enSuFila == 0) return {};
  for (const QLabel* x : etiquetasVecinas(caja))
    if (x != fila && enFila(x->geometry(), c) && x->geometry().left() > e.right() && x->geometry().right() < c.left()) return {};
  return TextoEtiqueta(columna) + QLatin1Char(' ') + TextoEtiqueta(fila);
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

namespace {
// The window's own parts: not the pop-ups of its list boxes and date pickers.
bool propia(const QWidget* w, const QWidget* formulario) { return w->window() == formulario->window(); }

// The title of the panel a control stands in, nearest panel first (the window itself aside, its
// title is said already): the heading the panel shows above it, a label of the panel set in a larger
// letter than the panel's own, else the panel's frame title. A label just above a panel's grid may
// be a note or a heading of some of its columns, not the grid's caption. Empty when none.
QString tituloDePanel(const QWidget* control, const QWidget* formulario) {
  for (const QWidget* p = control->parentWidget(); p && p != formulario && !p->isWindow(); p = p->parentWidget()) {
    const int arriba = control->mapTo(p, QPoint(0, 0)).y();
    const QLabel* titulo = nullptr;
    for (const QObject* o : p->children()) {
      auto* l = qobject_cast<const QLabel*>(o);
      if (!l || l->isHidden() || TextoEtiqueta(l).isEmpty() || l->font().pointSizeF() <= p->font().pointSizeF() ||
          l->geometry().bottom() > arriba + 2)
        continue;
      if (!titulo || l->geometry().bottom() > titulo->geometry().bottom()) titulo = l;
    }
    if (titulo) return TextoEtiqueta(titulo);
    if (auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().trimmed().isEmpty())
      return QString(g->title()).remove(QLatin1Char('&')).simplified();
  }
  return {};
}

// A grid named by its panel's title follows the title: a window that fills one panel for another
// purpose ("Tarifas Precios", "Ofertas Precios") retitles it before the grid is shown again.
class NombreDePanel : public QObject {
 public:
  NombreDePanel(QAbstractItemView* rejilla, const QWidget* formulario, QString sufijo)
      : QObject(rejilla), formulario_(formulario), sufijo_(std::move(sufijo)) {
    rejilla->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::ShowToParent) {
      auto* rejilla = static_cast<QWidget*>(o);
      // Only a new title is a change: a reader hears every name change of the control it is on.
      if (const QString titulo = tituloDePanel(rejilla, formulario_);
          !titulo.isEmpty() && rejilla->accessibleName() != titulo + sufijo_)
        rejilla->setAccessibleName(titulo + sufijo_);
    }
    return false;
  }

 private:
  const QWidget* formulario_;
  QString sufijo_;
};

// The editor a grid opens on a cell (a line edit, a list box, a number box) is named as it shows,
// before it takes the focus, after the grid and the cell's column: "Tarifas Precios: Precio".
// Without it a screen reader says "text" and nothing else.
class NombreDeEditor : public QObject {
 public:
  static constexpr const char* kNombre = "NombreDeEditor";

  explicit NombreDeEditor(QAbstractItemView* vista) : QObject(vista), vista_(vista), viewport_(vista->viewport()) {
    setObjectName(QLatin1String(kNombre));
    viewport_->installEventFilter(this);
  }

 protected:
  // The viewport is known from the start: the view is asked nothing here while it is being destroyed,
  // when its viewport still sends events.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == viewport_) {
      // The view makes its editors on its viewport.
      if (e->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
    } else if (e->type() == QEvent::Show) {
      nombrar(static_cast<QWidget*>(o));
    }
    return false;
  }

 private:
  void nombrar(QWidget* editor) const {
    QModelIndex celda = vista_->indexAt(editor->geometry().center());
    if (vista_->indexWidget(celda) != editor) celda = vista_->currentIndex();
    if (!celda.isValid() || vista_->indexWidget(celda) != editor) return;  // not a cell's editor
    QString nombre = vista_->accessibleName();
    const QString columna = vista_->model()->headerData(celda.column(), Qt::Horizontal).toString().simplified();
    if (!columna.isEmpty()) nombre = nombre.isEmpty() ? columna : ConRotulo(nombre, columna);
    if (nombre.isEmpty()) return;
    // The part that takes the focus says it: a number box's or an editable list box's line edit.
    QList<QWidget*> partes;
    for (QWidget* x = editor; x && !partes.contains(x); x = x->focusProxy()) partes << x;
    if (auto* lista = qobject_cast<QComboBox*>(editor); lista && lista->lineEdit()) partes << lista->lineEdit();
    for (QWidget* x : std::as_const(partes))
      if (x->accessibleName() != nombre) x->setAccessibleName(nombre);
  }

  QAbstractItemView* vista_;
  QWidget* const viewport_;
};

// A tab control's page, a panel to a reader, and the layered pane that holds the pages, which a
// reader passes over.
const char* const kPaginaPestana = "paginaPestana";
const char* const kPilaPestanas = "pilaPestanas";

QAccessibleInterface* fabricaPestanas(const QString&, QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return nullptr;
  if (w->property(kPaginaPestana).toBool()) return new QAccessibleWidget(w, QAccessible::Pane);
  if (w->property(kPilaPestanas).toBool()) return new QAccessibleWidget(w, QAccessible::Client);
  return nullptr;
}

// Marks `w` with `marca`, for fabricaPestanas: an interface Qt made before of another role goes, and
// the next reader gets the program's.
void hacerPropia(QWidget* w, const char* marca, QAccessible::Role rol) {
  static const bool fabrica = (QAccessible::installFactory(fabricaPestanas), true);
  Q_UNUSED(fabrica);
  w->setProperty(marca, true);
  if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && i->role() != rol)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

// A page brought forward by its tab's access key (Alt+E) while the focus stays outside it (on a
// button of the bar): a reader is told the page, which no focus then says.
class PaginaPorTecla : public QObject {
 public:
  explicit PaginaPorTecla(QTabWidget* pestanas) : QObject(pestanas), pestanas_(pestanas) {
    pestanas->tabBar()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Shortcut) return false;
    QTimer::singleShot(0, this, [this] {
      QWidget* pagina = pestanas_->currentWidget();
      QWidget* foco = QApplication::focusWidget();
      if (pagina && foco && !pagina->isAncestorOf(foco) && foco != pestanas_->tabBar())
        DecirAlLector(pagina->accessibleName());
    });
    return false;
  }

 private:
  QTabWidget* pestanas_;
};

// Grids and lists go by the title of the panel they stand in, else by their own label, else by the
// part of the window they stand in (a frame's name, a tab's caption), else by the window's title;
// several so named are told apart by their place in the window. Without them a screen reader says
// nothing but "table" or "tab list". Their cells' editors go by them.
void nombrarRejillas(QWidget* formulario) {
  QMap<QString, QList<QAbstractItemView*>> porNombre;
  QSet<QAbstractItemView*> porTitulo;
  for (QAbstractItemView* v : formulario->findChildren<QAbstractItemView*>()) {
    if (!propia(v, formulario) || qobject_cast<QHeaderView*>(v)) continue;
    if (!v->findChild<QObject*>(QLatin1String(NombreDeEditor::kNombre), Qt::FindDirectChildrenOnly))
      new NombreDeEditor(v);
    if (!v->accessibleName().isEmpty()) continue;
    QString nombre = tituloDePanel(v, formulario);
    if (!nombre.isEmpty()) porTitulo.insert(v);
    if (QLabel* l = EtiquetaPropia(v); nombre.isEmpty() && l) nombre = TextoEtiqueta(l);
    if (const QStringList partes = partesDe(v, formulario); nombre.isEmpty() && !partes.isEmpty()) nombre = partes.first();
    if (nombre.isEmpty()) nombre = formulario->windowTitle().trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Lista");
    porNombre[nombre] << v;
  }
  for (auto it = porNombre.cbegin(); it != porNombre.cend(); ++it)
    for (qsizetype i = 0; i < it.value().size(); ++i) {
      QAbstractItemView* v = it.value()[i];
      const QString sufijo = i == 0 ? QString() : QStringLiteral(" %1").arg(i + 1);
      v->setAccessibleName(it.key() + sufijo);
      if (porTitulo.contains(v)) new NombreDePanel(v, formulario, sufijo);
    }
  // A tab bar is said by its current tab: a tab captioned blank goes by the window's title when it
  // is the only one, else by its place.
  for (QTabBar* b : formulario->findChildren<QTabBar*>()) {
    if (!propia(b, formulario)) continue;
    for (int i = 0; i < b->count(); ++i) {
      if (!b->accessibleTabName(i).isEmpty() || !b->tabText(i).remove(QLatin1Char('&')).trimmed().isEmpty()) continue;
      const QString titulo = formulario->windowTitle().trimmed();
      b->setAccessibleTabName(i, b->count() == 1 && !titulo.isEmpty() ? titulo : QStringLiteral("Pestaña %1").arg(i + 1));
    }
  }
  // Each page of a tab control is a panel named by its tab, which a reader says as the focus enters
  // the page, from another page too (Alt+E, Ctrl+PageDown: the focus goes on to the new page); the
  // layered pane that holds them says nothing (Orca said "panel superpuesto", and the page it named
  // after the tab in front was no new part of the window once the focus was in it).
  for (QTabWidget* t : formulario->findChildren<QTabWidget*>()) {
    auto* pila = t->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!propia(t, formulario) || !pila || pila->property(kPilaPestanas).toBool()) continue;
    const auto nombrarPaginas = [t] {
      for (int i = 0; i < t->count(); ++i) {
        QString nombre = t->tabBar()->accessibleTabName(i);
        if (nombre.isEmpty()) nombre = t->tabText(i).remove(QLatin1Char('&')).simplified();
        QWidget* pagina = t->widget(i);
        if (!pagina->property(kPaginaPestana).toBool()) hacerPropia(pagina, kPaginaPestana, QAccessible::Pane);
        if (pagina->accessibleName() != nombre) pagina->setAccessibleName(nombre);
      }
    };
    hacerPropia(pila, kPilaPestanas, QAccessible::Client);
    if (!pila->accessibleName().isEmpty()) pila->setAccessibleName(QString());
    nombrarPaginas();
    QObject::connect(t, &QTabWidget::currentChanged, pila, nombrarPaginas);
    new PaginaPorTecla(t);
  }
}
}  // namespace

namespace {
const char* const kGrupoOpciones = "grupoOpciones";

// A container of a group of options is a grouping to a screen reader, which says the name of the
// grouping around the option it enters (Qt makes a plain frame a window frame, which it does not).
QAccessibleInterface* fabricaGrupos(const QString&, QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w || qobject_cast<QGroupBox*>(w) || !w->property(kGrupoOpciones).toBool()) return nullptr;
  return new QAccessibleWidget(w, QAccessible::Grouping);
}

// The label a box of options is headed by inside it: the one label above its options (a box drawn
// with its caption at its top); null when there is none, or one over each column.
QLabel* encabezadoDentro(const QWidget* caja) {
  int arriba = INT_MAX;
  for (const QObject* o : caja->children())
    if (auto* opcion = qobject_cast<const QRadioButton*>(o); opcion && !opcion->isHidden())
      arriba = std::min(arriba, opcion->y());
  QLabel* encabezado = nullptr;
  for (QObject* o : caja->children())
    if (auto* l = qobject_cast<QLabel*>(o);
        l && !l->isHidden() && !TextoEtiqueta(l).isEmpty() && l->geometry().bottom() <= arriba + 2) {
      if (encabezado) return nullptr;
      encabezado = l;
    }
  return encabezado;
}

// A label whose text runs over more than one line: a note, not a caption.
bool esParrafo(const QLabel* l) {
  return l->wordWrap() && l->heightForWidth(l->width()) > l->fontMetrics().height() * 3 / 2;
}

// The label heading a box of options inside it, else its own label.
QLabel* rotuloDeGrupo(const QWidget* caja) {
  QLabel* l = encabezadoDentro(caja);
  return l && !esParrafo(l) ? l : EtiquetaPropia(caja);
}

// Each group of options (two or more options of one container, or of one exclusive button group)
// goes by its caption, in each container it has options in: the name its form gives the container,
// else its frame's title, else the label heading it inside, else its own label, else (a note above
// it) the window's title; options the window
// repeats ("Todas" of two groups) are then told apart by it (nombrarBotonesRepetidos).
void nombrarGruposOpciones(QWidget* formulario) {
  static const bool fabrica = (QAccessible::installFactory(fabricaGrupos), true);
  Q_UNUSED(fabrica);
  QHash<const QObject*, QList<QRadioButton*>> grupos;
  for (QRadioButton* o : formulario->findChildren<QRadioButton*>()) {
    if (!propia(o, formulario) || o->parentWidget() == formulario) continue;
    if (o->group() && o->group()->exclusive()) grupos[o->group()] << o;
    else if (o->autoExclusive()) grupos[o->parentWidget()] << o;
  }
  QSet<QWidget*> cajas;
  for (const QList<QRadioButton*>& g : std::as_const(grupos))
    if (g.size() > 1)
      for (QRadioButton* o : g) cajas.insert(o->parentWidget());
  for (QWidget* caja : std::as_const(cajas)) {
    if (!caja->property(kGrupoOpciones).toBool()) {
      caja->setProperty(kGrupoOpciones, true);
      // An interface Qt made before is its own: it goes, and the next reader gets the grouping.
      QAccessibleInterface* i = QAccessible::queryAccessibleInterface(caja);
      if (i && i->role() != QAccessible::Grouping) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    }
    if (!caja->accessibleName().isEmpty()) continue;
    if (auto* marco = qobject_cast<QGroupBox*>(caja); marco && !marco->title().trimmed().isEmpty())
      caja->setAccessibleName(QString(marco->title()).remove(QLatin1Char('&')).simplified());
    else if (QLabel* l = rotuloDeGrupo(caja); l && !esParrafo(l))
      caja->setAccessibleName(TextoEtiqueta(l));
    else if (!formulario->windowTitle().trimmed().isEmpty()) {
      // A note above the options is no caption: a reader would say all of it at each entry. It
      // stays the group's description, read on demand.
      caja->setAccessibleName(formulario->windowTitle().trimmed());
      if (l && caja->accessibleDescription().isEmpty()) caja->setAccessibleDescription(TextoEtiqueta(l));
    }
  }
}

// What a button is said: its accessible name, else its caption.
QString dichoBoton(const QAbstractButton* b) {
  if (!b->accessibleName().isEmpty()) return b->accessibleName();
  return QString(b->text()).remove(QLatin1Char('&')).trimmed();
}

// The name a reader says of a container: its own, else its frame's title.
QString nombreDeGrupo(const QWidget* p) {
  if (!p || !p->accessibleName().isEmpty()) return p ? p->accessibleName() : QString();
  const auto* g = qobject_cast<const QGroupBox*>(p);
  return g ? g->title() : QString();
}

// Buttons a window repeats ("Buscar Coincidencias" beside several boxes, a look-up's "Buscar por
// código", an "Ok" per frame) are said with their row's caption, and when that repeats too, with
// the part of the window they stand in, so that each is told apart from the others.
void nombrarBotonesRepetidos(QWidget* formulario) {
  const auto repetidos = [formulario] {
    QMap<QString, QList<QAbstractButton*>> r;
    for (QAbstractButton* b : formulario->findChildren<QAbstractButton*>())
      if (propia(b, formulario) && !dichoBoton(b).isEmpty()) r[dichoBoton(b)] << b;
    return r;
  };
  for (const QList<QAbstractButton*>& iguales : repetidos())
    for (QAbstractButton* b : iguales)
      if (const QString fila = RotuloDeFila(b); iguales.size() > 1 && !fila.isEmpty())
        b->setAccessibleName(ConRotulo(fila, dichoBoton(b)));
  for (const QList<QAbstractButton*>& iguales : repetidos()) {
    if (iguales.size() < 2) continue;
    QHash<QAbstractButton*, QString> nombres;
    for (QAbstractButton* b : iguales) {
      QStringList otras;
      for (QAbstractButton* x : iguales)
        if (x != b) otras << partesDe(x, formulario);
      for (const QString& parte : partesDe(b, formulario))
        if (!otras.contains(parte) && !DiceYa(dichoBoton(b), parte)) {
          // An option's own group is said as the reader enters it: the option keeps its caption.
          if (!qobject_cast<QRadioButton*>(b) || parte != nombreDeGrupo(b->parentWidget()))
            nombres.insert(b, QStringLiteral("%1 (%2)").arg(dichoBoton(b), parte));
          break;
        }
    }
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) it.key()->setAccessibleName(it.value());
  }
}
}  // namespace

QString ConRotulo(const QString& rotulo, const QString& nombre) {
  if (rotulo.isEmpty() || DiceYa(nombre, rotulo)) return nombre;
  return rotulo + QStringLiteral(": ") + nombre;
}

bool DiceYa(const QString& nombre, const QString& rotulo) {
  return !rotulo.isEmpty() && PartesNombre(nombre).contains(rotulo);
}

QStringList PartesNombre(const QString& nombre) {
  static const QRegularExpression separador(QStringLiteral(": |\\s*\\(|\\)\\s*"));
  QStringList r = nombre.split(separador, Qt::SkipEmptyParts);
  for (QString& x : r) x = x.trimmed();
  r.removeAll(QString());
  return r;
}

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

QString RotuloDeFila(const QWidget* control) { return filaDe(control).rotulo; }

void NombrarCajas(QWidget* formulario) {
  InstalarListasAccesibles();
  for (QComboBox* lista : formulario->findChildren<QComboBox*>()) AsegurarListaAccesible(lista);
  QList<QWidget*> cajas;
  QMap<QString, int> veces;
  for (QWidget* w : formulario->findChildren<QWidget*>()) {
    if (!esCaja(w) || w->isHidden() || cajaSobre(w)) continue;
    // Named before the program named any box: by its form.
    if (!w->property(kNombrada).isValid()) w->setProperty(kNombreDeFormulario, !w->accessibleName().isEmpty());
    w->setProperty(kNombrada, true);
    if (!w->accessibleName().isEmpty()) {
      // Named by its form: kept, and told apart like the others when its name repeats.
    } else if (const QString celda = nombreCelda(w); !celda.isEmpty()) {
      if (QLabel* l = EtiquetaPropia(w); l && !l->buddy()) l->setBuddy(w);
      w->setAccessibleName(celda);
    } else if (QLabel* l = EtiquetaPropia(w)) {
      // The label's relation, which a screen reader reads beside the name.
      if (!l->buddy()) l->setBuddy(w);
      w->setAccessibleName(TextoEtiqueta(l));
    } else if (const FilaRotulada fila = filaDe(w); !fila.rotulo.isEmpty()) {
      const QList<const QWidget*> antes = entreFilaYCaja(fila.desde, w);
      if (antes.isEmpty()) {
        w->setAccessibleName(fila.rotulo);
      } else if (antes.size() > 1 && esCaja(antes.first()) &&
                 std::all_of(antes.cbegin() + 1, antes.cend(), [](const QWidget* x) { return esBuscar(x); })) {
        // The box the row's look-up buttons search by name, after its code: "Cliente: nombre".
        w->setAccessibleName(fila.rotulo + QStringLiteral(": nombre"));
      } else if (antes.size() == 1 && esCaja(antes.first()) && antes.first()->width() * 2 < w->width() &&
                 !cajaDespues(w) && fila.primera) {
        // A narrow code and the wide box of the name it stands for, alone in their row: "Usuario: nombre".
        w->setAccessibleName(fila.rotulo + QStringLiteral(": nombre"));
      } else if (std::all_of(antes.cbegin(), antes.cend(), [](const QWidget* x) { return esCaja(x); })) {
        // A value typed in parts (an account, an IBAN): the row's caption and the part's place.
        w->setAccessibleName(QStringLiteral("%1 %2").arg(fila.rotulo).arg(antes.size() + 1));
      } else {
        continue;
      }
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
      if (!otras.contains(parte) && !DiceYa(w->accessibleName(), parte)) {
        nombres.insert(w, QStringLiteral("%1 (%2)").arg(w->accessibleName(), parte));
        break;
      }
  }
  for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) it.key()->setAccessibleName(it.value());
  for (QWidget* w : formulario->findChildren<QWidget*>())
    if (const QWidget* caja = cajaSobre(w); caja && w->accessibleName().isEmpty() && !caja->accessibleName().isEmpty())
      w->setAccessibleName(caja->accessibleName() + QStringLiteral(": calendario"));
  nombrarRejillas(formulario);
  nombrarGruposOpciones(formulario);
  nombrarBotonesRepetidos(formulario);
  // What has the focus in an editable list box is its line edit: a screen reader says its name, the box's.
  for (QComboBox* lista : formulario->findChildren<QComboBox*>())
    if (QLineEdit* linea = lista->lineEdit(); linea && linea->accessibleName().isEmpty() && !lista->accessibleName().isEmpty())
      linea->setAccessibleName(lista->accessibleName());
}
