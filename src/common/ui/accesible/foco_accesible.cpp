#include "common/ui/accesible/foco_accesible.h"

#include "common/ui/accesible/interfaz_accesible.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QWindow>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace {
QAccessible::UpdateHandler siguiente = nullptr;

// A focus a reader would be told of that is not there: of a control not shown or without the
// keyboard focus. Menus tell their items' focus themselves, without the keyboard focus (as Qt knows).
bool focoFalso(const QAccessibleEvent* e) {
  if (e->type() != QAccessible::Focus) return false;
  auto* w = qobject_cast<QWidget*>(e->object());
  if (!w || w->inherits("QMenu") || w->inherits("QMenuBar")) return false;
  return !w->isVisible() || !w->hasFocus();
}

// The same change of text, told as a reader may know it; null when nothing in it is hidden.
std::unique_ptr<QAccessibleEvent> sinTextoOculto(QAccessibleEvent* e) {
  QObject* caja = e->object();
  if (!caja || !OcultaLoTecleado(caja)) return nullptr;
  switch (e->type()) {
    case QAccessible::TextInserted: {
      const auto* c = static_cast<const QAccessibleTextInsertEvent*>(e);
      return std::make_unique<QAccessibleTextInsertEvent>(caja, c->changePosition(), TextoDicho(caja, c->textInserted()));
    }
    case QAccessible::TextRemoved: {
      const auto* c = static_cast<const QAccessibleTextRemoveEvent*>(e);
      return std::make_unique<QAccessibleTextRemoveEvent>(caja, c->changePosition(), TextoDicho(caja, c->textRemoved()));
    }
    case QAccessible::TextUpdated: {
      const auto* c = static_cast<const QAccessibleTextUpdateEvent*>(e);
      return std::make_unique<QAccessibleTextUpdateEvent>(caja, c->changePosition(), TextoDicho(caja, c->textRemoved()),
                                                          TextoDicho(caja, c->textInserted()));
    }
    default:
      return nullptr;
  }
}

// A move of the cursor (or of the selection) in a box that does not hold the keyboard focus: the
// program writing or clearing a box. Orca takes a box whose cursor moves, once it holds the focus,
// as the focus, silently; the focus event that follows then says nothing ("Cabecera" after Ctrl+N).
bool cursorAjeno(const QAccessibleEvent* e) {
  if (e->type() != QAccessible::TextCaretMoved && e->type() != QAccessible::TextSelectionChanged) return false;
  auto* w = qobject_cast<QWidget*>(e->object());
  return w && !w->hasFocus();
}

// The focus event of a grid's or list's current cell, for a focus event of the view itself: Qt
// tells a cell's focus only as the cell changes, so a view entered by Tab (or given the focus back
// by a cell's editor as it closes) was said as a table, without the cell the cursor stands on.
// The current cell's index among the view's accessible children; -1 for none. A pop-up's list (a
// list box's) tells its own; a calendar's day grid, in its pop-up, does not.
int celdaActual(QAbstractItemView* v) {
  if (!v || (!qobject_cast<QTableView*>(v) && !qobject_cast<QListView*>(v)) ||
      (v->window()->windowType() == Qt::Popup && v->objectName() != QLatin1String("qt_calendar_calendarview")))
    return -1;
  const QModelIndex i = v->currentIndex();
  QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(v);
  QAccessibleTableInterface* tabla = vista ? vista->tableInterface() : nullptr;
  QAccessibleInterface* celda = i.isValid() && tabla ? tabla->cellAt(i.row(), i.column()) : nullptr;
  return celda ? vista->indexOfChild(celda) : -1;
}

int focoCelda(const QAccessibleEvent* e) {
  if (e->type() != QAccessible::Focus || e->child() >= 0) return -1;
  return celdaActual(qobject_cast<QAbstractItemView*>(e->object()));
}

// The grid whose cell a reader was told of as the focus came into the grid (from another control,
// not from one of its cells' editors), and that cell's index; until the focus moves on.
QPointer<QAbstractItemView> vistaEntrada;
int celdaEntrada = -1;
QPointer<QObject> focoAnterior;

// The item view a control is a cell's editor of (or a part of one: a list box's line): the view on
// whose viewport it stands.
QAbstractItemView* vistaDeEditor(const QObject* o) {
  for (auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow(); w = w->parentWidget()) {
    const QWidget* p = w->parentWidget();
    if (auto* v = p ? qobject_cast<QAbstractItemView*>(p->parentWidget()) : nullptr; v && p == v->viewport()) return v;
  }
  return nullptr;
}

// Follows the focus told (`hijo` a view's cell, -1 the control itself): a grid's cell told while the
// focus was last on neither the grid nor one of its editors is an entry into the grid, until the
// focus moves on. A view told before its cell (entered by Tab) is not the focus the cell comes from.
void seguirFoco(QObject* o, int hijo) {
  auto* v = qobject_cast<QAbstractItemView*>(o);
  if (v && hijo < 0) return;
  if (!v) {
    vistaEntrada = nullptr;
  } else if (focoAnterior != v && vistaDeEditor(focoAnterior) != v) {
    vistaEntrada = v;
    celdaEntrada = hijo;
  } else if (hijo != celdaEntrada) {
    vistaEntrada = nullptr;
  }
  focoAnterior = o;
}

// The window a reader was last told has become active.
QPointer<QWidget> ventanaActiva;

// A window told active again that was never told inactive: Qt tells the activation of a window at
// the opening of each of its menus and again as the menu closes (and the menu's own), and Orca says
// the window's title each time, as if another window had come forward. A window's activation is
// told once, until it loses it to another window or program; the pop-ups' are not told.
bool activacionRepetida(const QAccessibleEvent* e) {
  if (e->type() != QAccessible::StateChanged || !static_cast<const QAccessibleStateChangeEvent*>(e)->changedStates().active)
    return false;
  auto* w = qobject_cast<QWidget*>(e->object());
  if (!w || !w->isWindow()) return false;
  if (w->windowType() == Qt::Popup) return true;
  if (!w->isActiveWindow()) {
    if (w == ventanaActiva) ventanaActiva = nullptr;
    return false;
  }
  // Told as one of its pop-ups opens, or again: the same window, still active.
  const bool repetida = w == ventanaActiva || QApplication::activePopupWidget();
  ventanaActiva = w;
  return repetida;
}

constexpr const char* kCallado = "cambiosCallados";

// A change of what a control holds: its value, name, description or text.
bool cambioDeContenido(QAccessible::Event tipo) {
  switch (tipo) {
    case QAccessible::ValueChanged:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
      return true;
    default:
      return false;
  }
}

// A change of a control whose changes are not told (CallarCambios).
bool cambioCallado(const QAccessibleEvent* e) {
  return cambioDeContenido(e->type()) && e->object() && e->object()->property(kCallado).toBool();
}

// The controls a SilencioLector keeps quiet, each as many times as it is kept.
QHash<const QObject*, int> silenciados;

// A change of a control kept quiet, or of what it holds (its line, its pop-up's list), by a
// SilencioLector: its focus and whether it shows are told.
bool cambioSilenciado(const QAccessibleEvent* e) {
  if (silenciados.isEmpty()) return false;
  switch (e->type()) {
    case QAccessible::TextSelectionChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
    case QAccessible::TableModelChanged:
      break;
    default:
      if (!cambioDeContenido(e->type())) return false;
  }
  // Up through windows too: a list box's pop-up is a window of its own.
  for (const QObject* o = e->object(); o; o = o->parent())
    if (silenciados.contains(o)) return true;
  return false;
}

// What a control shows as its value, as SilencioLector compares it.
QString valorDe(const QWidget* w) {
  if (auto* l = qobject_cast<const QComboBox*>(w)) return l->currentText();
  if (auto* c = qobject_cast<const QLineEdit*>(w)) return c->text();
  return {};
}

// The windows being built (VentanaEnObra), and the last focus Qt told in them meanwhile.
QList<QPointer<QWidget>> enObra;
QPointer<QObject> focoEnObra;
int hijoFocoEnObra = -1;

// The widget an event is about: its object's, else that of the nearest ancestor of its interface
// that has one (a cell's view).
QWidget* widgetDe(QAccessibleEvent* e) {
  QObject* o = e->object();
  for (QAccessibleInterface* i = o ? nullptr : e->accessibleInterface(); i && !o; i = i->parent()) o = i->object();
  while (o && !o->isWidgetType()) o = o->parent();
  return static_cast<QWidget*>(o);
}

// An event of a window no reader has met: one never shown on its own, or one being built. A focus
// told there is kept for when the window is whole.
bool enConstruccion(QAccessibleEvent* e) {
  QWidget* w = widgetDe(e);
  if (!w) return false;
  const QWidget* arriba = w->window();
  if (!arriba->isVisible() && !arriba->testAttribute(Qt::WA_WState_Created)) return true;
  for (const QPointer<QWidget>& r : std::as_const(enObra)) {
    if (!r || (r != w && !r->isAncestorOf(w))) continue;
    if (e->type() == QAccessible::Focus) {
      focoEnObra = e->object();
      hijoFocoEnObra = e->child();
    }
    return true;
  }
  return false;
}

void filtrar(QAccessibleEvent* e) {
  if (focoFalso(e) || cursorAjeno(e) || activacionRepetida(e) || cambioCallado(e) || cambioSilenciado(e) ||
      enConstruccion(e) || (!siguiente && !QAccessible::isActive()))
    return;
  // Passed on through Qt's own way in, with this handler out of it for the while. Qt has already
  // brought a table's cache of cells up to date with a change of its model before it called here:
  // passed on as it is the change would be applied twice; as a change of data it leaves the cache
  // alone (Qt's AT-SPI bridge passes none of them on).
  std::optional<QAccessibleTableModelChangeEvent> datos;
  if (e->type() == QAccessible::TableModelChanged) {
    const auto* cambio = static_cast<const QAccessibleTableModelChangeEvent*>(e);
    if (e->object()) datos.emplace(e->object(), QAccessibleTableModelChangeEvent::DataChanged);
    else datos.emplace(e->accessibleInterface(), QAccessibleTableModelChangeEvent::DataChanged);
    datos->setFirstRow(cambio->firstRow());
    datos->setLastRow(cambio->lastRow());
    datos->setFirstColumn(cambio->firstColumn());
    datos->setLastColumn(cambio->lastColumn());
  }
  // A box that hides what is typed: its change of text without the clear text (Qt puts it there).
  const std::unique_ptr<QAccessibleEvent> oculto = sinTextoOculto(e);
  QAccessibleEvent* pasado = datos ? &*datos : oculto ? oculto.get() : e;
  const int celda = focoCelda(e);
  if (e->type() == QAccessible::Focus) seguirFoco(e->object(), celda >= 0 ? celda : e->child());
  QAccessible::installUpdateHandler(siguiente);
  QAccessible::updateAccessibility(pasado);
  if (celda >= 0) {
    QAccessibleEvent foco(e->object(), QAccessible::Focus);
    foco.setChild(celda);
    QAccessible::updateAccessibility(&foco);
  }
  QAccessible::installUpdateHandler(filtrar);
}
}  // namespace

void InstalarFocoAccesible() {
  static const bool instalado = (siguiente = QAccessible::installUpdateHandler(filtrar), true);
  Q_UNUSED(instalado);
}

void DecirCeldaActual(QAbstractItemView* vista) {
  if (!QAccessible::isActive()) return;
  const int celda = celdaActual(vista);
  if (celda < 0) return;
  seguirFoco(vista, celda);
  QAccessibleEvent foco(vista, QAccessible::Focus);
  foco.setChild(celda);
  QAccessible::updateAccessibility(&foco);
}

bool DecirAlLector(const QString& aviso) {
  QWidget* ventana = QApplication::activeWindow();
  if (aviso.isEmpty() || !ventana || !QAccessible::isActive()) return false;
  // A notice of its own each time, named before it shows: a reader asks its name after the event,
  // maybe once the next notice is out. The last few stay for the late question.
  QList<QWidget*> anteriores = ventana->findChildren<QWidget*>(QLatin1String(kAvisoLector), Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i + 3 < anteriores.size(); ++i) anteriores[i]->deleteLater();
  // A point of the window that draws nothing and takes no focus, click or place in the Tab order.
  auto* nuevo = new QWidget(ventana);
  nuevo->setObjectName(QLatin1String(kAvisoLector));
  nuevo->setAccessibleName(aviso);
  nuevo->setFocusPolicy(Qt::NoFocus);
  nuevo->setAttribute(Qt::WA_TransparentForMouseEvents);
  nuevo->setGeometry(0, 0, 1, 1);
  // An interface Qt made as it was built is a plain one: it goes, and the next is a notification.
  if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(nuevo); i && i->role() != QAccessible::Notification)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
  nuevo->show();
  return true;
}

VentanaEnObra::VentanaEnObra(QWidget* ventana) : raiz_(ventana) {
  if (ventana) enObra << ventana;
}

void VentanaEnObra::Acoger(QWidget* marco) {
  if (!marco) return;
  enObra << marco;
  raiz_ = marco;
}

VentanaEnObra::~VentanaEnObra() {
  // Its scroll areas set their scroll bars to its size by a call they queue (Qt's): made now, as
  // the next turn of the event loop would, the bars they hide are not told hidden, never told shown.
  if (raiz_ && raiz_->isVisible())
    for (QAbstractScrollArea* a : raiz_->findChildren<QAbstractScrollArea*>())
      QCoreApplication::sendPostedEvents(a, QEvent::MetaCall);
  enObra.removeIf([this](const QPointer<QWidget>& r) { return !r || r == raiz_ || (raiz_ && raiz_->isAncestorOf(r)); });
  const QPointer<QObject> foco = focoEnObra;
  const int hijo = hijoFocoEnObra;
  focoEnObra = nullptr;
  if (!raiz_ || !raiz_->isVisible() || !QAccessible::isActive()) return;
  // Whole now: it shows, and where the focus stands in it (a focus no longer there is dropped as
  // ever, by focoFalso).
  QAccessibleEvent mostrada(raiz_, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&mostrada);
  if (auto* w = qobject_cast<QWidget*>(foco.data()); w && (w == raiz_ || raiz_->isAncestorOf(w))) {
    QAccessibleEvent enfocado(w, QAccessible::Focus);
    enfocado.setChild(hijo);
    QAccessible::updateAccessibility(&enfocado);
  }
}

void CallarCambios(QWidget* w) { w->setProperty(kCallado, true); }

SilencioLector::SilencioLector(const QList<QWidget*>& controles) {
  for (QWidget* w : controles) {
    if (!w) continue;
    controles_ << w;
    valores_ << valorDe(w);
    ++silenciados[w];
  }
}

SilencioLector::~SilencioLector() {
  for (qsizetype i = 0; i < controles_.size(); ++i) {
    QWidget* w = controles_[i];
    if (!w) continue;
    if (--silenciados[w] <= 0) silenciados.remove(w);
    const QString valor = valorDe(w);
    if (valor == valores_[i]) continue;
    // After the move of the focus that may be under way, which a reader wants first.
    QTimer::singleShot(0, w, [w, valor] {
      if (silenciados.contains(w) || valorDe(w) != valor) return;
      QAccessibleValueChangeEvent cambio(w, valor);
      QAccessible::updateAccessibility(&cambio);
    });
  }
}

bool CeldaRecienEntrada(const QAbstractItemView* vista, const QModelIndex& celda) {
  if (!vista || vista != vistaEntrada || !celda.isValid() || vista->currentIndex() != celda) return false;
  return celdaActual(const_cast<QAbstractItemView*>(vista)) == celdaEntrada;
}

namespace {
// Where an editor stands in its cell (LugarDeEditor): the cell's one child, the editor's parent.
class LugarAccesible : public QAccessibleInterface {
 public:
  explicit LugarAccesible(QWidget* editor) : editor_(editor) {}
  bool isValid() const override { return editor_ && CeldaDeEditor(editor_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return editor_ ? editor_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return editor_ ? CeldaDeEditor(editor_) : nullptr; }
  QAccessibleInterface* child(int i) const override {
    return i == 0 && editor_ ? QAccessible::queryAccessibleInterface(editor_.data()) : nullptr;
  }
  int childCount() const override { return editor_ ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* hijo) const override {
    return editor_ && hijo && hijo->object() == editor_ ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override { return rect().contains(x, y) ? child(0) : nullptr; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    return editor_ ? QRect(editor_->mapToGlobal(QPoint(0, 0)), editor_->size()) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::Pane; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !editor_ || !editor_->isVisible();
    return s;
  }

 private:
  QPointer<QWidget> editor_;
};

const char* const kLugar = "lugarAccesible";
}  // namespace

QAccessibleInterface* LugarDeEditor(QWidget* editor) {
  if (!CeldaDeEditor(editor)) return nullptr;
  // One per editor, for as long as it lives: its id names it to the reader.
  if (const QVariant v = editor->property(kLugar); v.isValid())
    if (QAccessibleInterface* i = QAccessible::accessibleInterface(v.value<QAccessible::Id>())) return i;
  auto* lugar = new LugarAccesible(editor);
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(lugar);
  editor->setProperty(kLugar, QVariant::fromValue(id));
  QObject::connect(editor, &QObject::destroyed, [id] { QAccessible::deleteAccessibleInterface(id); });
  return lugar;
}

QAccessibleInterface* CeldaDeEditor(const QWidget* editor) {
  QAbstractItemView* v = editor ? vistaDeEditor(editor) : nullptr;
  if (!v || editor->parentWidget() != v->viewport()) return nullptr;
  QModelIndex i = v->indexAt(editor->geometry().center());
  if (v->indexWidget(i) != editor) i = v->currentIndex();
  if (!i.isValid() || v->indexWidget(i) != editor) return nullptr;
  QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(v);
  QAccessibleTableInterface* tabla = vista ? vista->tableInterface() : nullptr;
  return tabla ? tabla->cellAt(i.row(), i.column()) : nullptr;
}
