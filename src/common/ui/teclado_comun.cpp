#include "common/ui/teclado_comun.h"

#include "common/ui/edicion_rejilla.h"
#include "common/ui/foco_ventana.h"
#include "common/ui/limite_tecleo.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>

namespace {
// A button that acts when pressed (not a tick box nor an option).
bool esPulsador(const QObject* o) {
  return qobject_cast<const QAbstractButton*>(o) && !qobject_cast<const QCheckBox*>(o) &&
         !qobject_cast<const QRadioButton*>(o);
}

bool sinModificadores(const QKeyEvent* k) { return !(k->modifiers() & ~Qt::KeypadModifier); }

// The grid or list that holds `w` (itself, or the editor of one of its cells); none for the list
// of a pop-up (a combo's, a date picker's), which has keys of its own.
QAbstractItemView* rejillaDe(QWidget* w) {
  for (QWidget* x = w; x; x = x->parentWidget()) {
    if (auto* v = qobject_cast<QAbstractItemView*>(x))
      return qobject_cast<QHeaderView*>(v) || v->window()->windowType() == Qt::Popup ? nullptr : v;
    if (x->isWindow()) break;
  }
  return nullptr;
}

// The cells of a table in the order Tab walks them: row by row, left to right, hidden ones left out.
QModelIndex celdaVecina(const QTableView* t, const QModelIndex& desde, bool adelante) {
  const QAbstractItemModel* m = t->model();
  if (!m) return {};
  QList<int> filas, columnas;
  for (int v = 0; v < m->rowCount(t->rootIndex()); ++v)
    if (const int f = t->verticalHeader()->logicalIndex(v); !t->isRowHidden(f)) filas << f;
  for (int v = 0; v < m->columnCount(t->rootIndex()); ++v)
    if (const int c = t->horizontalHeader()->logicalIndex(v); !t->isColumnHidden(c)) columnas << c;
  if (filas.isEmpty() || columnas.isEmpty()) return {};
  const qsizetype total = filas.size() * columnas.size();
  qsizetype i = -1;
  if (desde.isValid()) {
    const qsizetype f = filas.indexOf(desde.row()), c = columnas.indexOf(desde.column());
    if (f >= 0 && c >= 0) i = f * columnas.size() + c;
  }
  // Into a grid without a current cell: its first cell (last, going back).
  const qsizetype j = i < 0 ? (adelante ? 0 : total - 1) : i + (adelante ? 1 : -1);
  if (j < 0 || j >= total) return {};
  return m->index(filas[j / columnas.size()], columnas[j % columnas.size()], t->rootIndex());
}

// A grid whose cells are typed in (the maintenance grids); Tab walks its cells.
bool editable(const QAbstractItemView* v) {
  const auto* t = qobject_cast<const QTableView*>(v);
  if (!t || v->editTriggers() == QAbstractItemView::NoEditTriggers || !v->model()) return false;
  const QAbstractItemModel* m = v->model();
  const int fila = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
  for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
    if (!t->isColumnHidden(c) && (m->flags(m->index(fila, c, v->rootIndex())) & Qt::ItemIsEditable)) return true;
  return false;
}

// Closes the editor of the current cell of `v`, its text committed to the model.
void cerrarEditor(QAbstractItemView* v) {
  const QModelIndex i = v->currentIndex();
  QWidget* editor = v->indexWidget(i);
  QAbstractItemDelegate* delegado = v->itemDelegateForIndex(i);
  if (!editor || !delegado) return;
  emit delegado->commitData(editor);
  emit delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The button Enter on an option of `opcion`'s window presses, as a Windows dialog's default button
// ("Ok" of a chooser, marked `default` in its form): the nearest one shown and enabled.
QPushButton* botonPorDefecto(QWidget* opcion) {
  for (QWidget* x = opcion->parentWidget(); x; x = x->parentWidget()) {
    for (QPushButton* b : x->findChildren<QPushButton*>())
      if (b->isDefault() && b->isVisible() && b->isEnabled()) return b;
    if (x->isWindow() || x->windowType() == Qt::SubWindow) break;
  }
  return nullptr;
}

// Moves the focus along the Tab order from `w`, as Tab in it does (Qt keeps the move protected).
void siguienteControl(QWidget* w, bool adelante) {
  struct Acceso : QWidget {
    static void mover(QWidget* w, bool adelante) { (w->*&Acceso::focusNextPrevChild)(adelante); }
  };
  Acceso::mover(w, adelante);
}

// The menu bar's keys: Alt alone navigates it (as on Windows), and the menu the keyboard stands on
// is highlighted (Fusion draws a menu bar item highlighted only while its menu is open).
class EstiloTeclado : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    if (h == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(h, o, w, r);
  }
  void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    if (e == CE_MenuBarItem && (o->state & State_Selected)) {
      if (const auto* m = qstyleoption_cast<const QStyleOptionMenuItem*>(o)) {
        QStyleOptionMenuItem marcado = *m;
        marcado.state |= State_Sunken;
        QProxyStyle::drawControl(e, &marcado, p, w);
        return;
      }
    }
    QProxyStyle::drawControl(e, o, p, w);
  }
};

class FiltroTecladoComun : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (altAjena(e)) return true;
    const bool pulsada = e->type() == QEvent::KeyPress;
    if ((!pulsada && e->type() != QEvent::KeyRelease) || reenviando_ || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key();
    const bool intro = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && sinModificadores(k);
    if (w == QApplication::focusWidget()) {
      // A key reaches the focused control first: a new press, or the release of the last one.
      origen_ = nullptr;
      evento_ = nullptr;
      if (pulsada && intro && (esPulsador(w) || qobject_cast<QRadioButton*>(w))) {
        origen_ = w;
        evento_ = k;
        return false;
      }
    }
    if (!pulsada) return false;
    if (intro) return introEnPadre(w, k);
    // A key acts once, where it is typed: on the focused control, or on the window itself when
    // nothing has the focus (the main window right after the login, no window open).
    const QWidget* enfocado = QApplication::focusWidget();
    if (w != enfocado && (enfocado || !w->isWindow())) return false;
    if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
      MarcarParadasOpciones(w);
      return tabulador(w, k);
    }
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right)
      return flecha(w, k);
    if (tecla == Qt::Key_F10 && sinModificadores(k)) return menu(w);
    if (tecla == Qt::Key_Escape && sinModificadores(k))
      if (auto* barra = qobject_cast<QMenuBar*>(w)) return dejarMenu(barra, k);
    return false;
  }

 private:
  // Enter reaches the focused button or option first, so an Enter handler of its own keeps it; one
  // that leaves it unused (a push button outside a dialog, a tool button, an option) passes it on
  // to its parent, and there it presses the button, or for an option its window's default button.
  bool introEnPadre(QWidget* w, QKeyEvent* k) {
    if (evento_ != k || !origen_ || !w->isAncestorOf(origen_)) return false;
    QPointer<QAbstractButton> b =
        esPulsador(origen_) ? static_cast<QAbstractButton*>(origen_.data()) : botonPorDefecto(origen_);
    evento_ = nullptr;
    origen_ = nullptr;
    if (!b) return false;
    if (b->isEnabled() && b->isVisible()) b->click();
    k->accept();
    return true;
  }

  // Tab in a grid: an editable one walks its cells, then leaves; Ctrl+Tab and a read-only list
  // leave at once.
  bool tabulador(QWidget* w, QKeyEvent* k) {
    QAbstractItemView* v = rejillaDe(w);
    if (!v) return variasLineas(w, k);
    if (k->modifiers() & Qt::AltModifier) return false;
    const bool adelante = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    // A cell being edited keeps its text first, as a datasheet's Tab does: the first cell typed on
    // the new-row line makes it a row of its own with a new line after it, so Tab goes on to that
    // line (and the grid writes the row it leaves) instead of leaving the grid. A value the grid
    // refused keeps the cursor in its cell: the key goes nowhere.
    if (w != v) cerrarEditor(v);
    if (CeldaRechazada(v).isValid()) {
      k->accept();
      return true;
    }
    if (!(k->modifiers() & Qt::ControlModifier) && editable(v)) {
      const QModelIndex siguiente = celdaVecina(static_cast<QTableView*>(v), v->currentIndex(), adelante);
      if (siguiente.isValid()) {
        v->setCurrentIndex(siguiente);
        k->accept();
        return true;
      }
    }
    // Out of the grid: the focus goes to the control after (or before) the grid, as a Tab of
    // the window would.
    if (w != v) v->setFocus(Qt::OtherFocusReason);
    const bool celdas = v->tabKeyNavigation();
    v->setTabKeyNavigation(false);
    QKeyEvent tab(QEvent::KeyPress, adelante ? Qt::Key_Tab : Qt::Key_Backtab,
                  adelante ? Qt::NoModifier : Qt::ShiftModifier);
    reenviando_ = true;
    QCoreApplication::sendEvent(v, &tab);
    reenviando_ = false;
    v->setTabKeyNavigation(celdas);
    k->accept();
    return true;
  }

  // Tab and Shift+Tab leave a box of several lines as they leave any other box, whatever the box's
  // own setting (a text box must not keep the keyboard); Ctrl+Tab types the tab into an editable
  // one, within its typing limit.
  bool variasLineas(QWidget* w, QKeyEvent* k) {
    auto* p = qobject_cast<QPlainTextEdit*>(w);
    auto* t = qobject_cast<QTextEdit*>(w);
    if ((!p && !t) || (k->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) return false;
    if (k->modifiers() & Qt::ControlModifier) {
      const bool soloLectura = p ? p->isReadOnly() : t->isReadOnly();
      if (k->key() != Qt::Key_Tab || (k->modifiers() & Qt::ShiftModifier) || soloLectura) return false;
      const QString tab = CabeEnCaja(w, QStringLiteral("\t"));
      if (p) p->insertPlainText(tab);
      else t->insertPlainText(tab);
      k->accept();
      return true;
    }
    const auto tabMueveFoco = [&](bool si) {
      if (p) p->setTabChangesFocus(si);
      else t->setTabChangesFocus(si);
    };
    const bool antes = p ? p->tabChangesFocus() : t->tabChangesFocus();
    tabMueveFoco(true);
    QPointer<QWidget> caja(w);
    // Moved here, not passed on: a box that is the window's only stop would type the tab.
    siguienteControl(w, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
    if (caja) tabMueveFoco(antes);  // a check run as the focus left may have closed its window
    k->accept();
    return true;
  }

  // An arrow on an option moves along its group in the group's own order, as Windows does: Down
  // and Right to the next option, Up and Left to the previous, round at the ends. Qt would follow
  // the screen instead (skipping a column's options, stopping at an edge). The option reached is
  // chosen, as a click would.
  bool flecha(QWidget* w, QKeyEvent* k) {
    auto* desde = qobject_cast<QRadioButton*>(w);
    if (!desde || !sinModificadores(k)) return false;
    const QList<QRadioButton*> grupo = opcionesTras(desde);
    if (grupo.size() < 2) return false;
    const bool adelante = k->key() == Qt::Key_Down || k->key() == Qt::Key_Right;
    QRadioButton* hasta = adelante ? grupo.first() : grupo.at(grupo.size() - 2);
    hasta->setFocus(adelante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!hasta->isChecked()) hasta->click();
    k->accept();
    return true;
  }

  // The options of `o`'s group that can be chosen, in the window's Tab order from the one after `o`
  // round to `o` itself.
  static QList<QRadioButton*> opcionesTras(QRadioButton* o) {
    const QList<QRadioButton*> grupo = OpcionesDelGrupo(o);
    const qsizetype n = grupo.size(), desde = grupo.indexOf(o);
    QList<QRadioButton*> r;
    for (qsizetype i = 1; i < n; ++i) {
      QRadioButton* otra = grupo.at((desde + i) % n);
      if (otra->isVisible() && otra->isEnabled()) r << otra;
    }
    r << o;
    return r;
  }

  // F10 does what Alt pressed and released alone does: the menu bar's keyboard navigation.
  bool menu(QWidget* w) {
    QWidget* ventana = w->window();
    auto* barra = ventana->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!barra || !barra->isVisible()) return false;
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    reenviando_ = true;
    QCoreApplication::sendEvent(ventana, &alt);
    QCoreApplication::sendEvent(ventana, &suelta);
    reenviando_ = false;
    return true;
  }

  // Escape leaves the menu bar for the control that had the focus before it; when none had it
  // (no window open), the bar does not keep it either.
  bool dejarMenu(QMenuBar* barra, QKeyEvent* k) {
    reenviando_ = true;
    QCoreApplication::sendEvent(barra, k);
    reenviando_ = false;
    if (barra->hasFocus() && !barra->activeAction()) barra->clearFocus();
    return true;
  }

  // Alt pressed for a shortcut (Alt+E, a tab's access key) is not Alt pressed alone. With a screen
  // reader, Qt's AT-SPI bridge holds each key the window system sends until the reader has seen it,
  // then sends it again, not as the window system's: the shortcut has acted at once, and the Alt
  // sent again arms the menu bar anew, whose release, when it came before the letter's (a quick
  // Alt+E), opened the menu ("Mantenimiento") and the next keys went there. Once a shortcut with Alt
  // has acted, the Alt sent again arms nothing, until it is released again or pressed anew.
  bool altAjena(QEvent* e) {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (k->key() != Qt::Key_Alt) return false;
        if (e->spontaneous()) {
          if (e->type() != QEvent::KeyRelease) altConAtajo_ = false;  // pressed anew
          return false;
        }
        if (e->type() == QEvent::KeyRelease) {
          altConAtajo_ = false;
          return false;
        }
        return e->type() == QEvent::ShortcutOverride && altConAtajo_ && !reenviando_;
      }
      case QEvent::Shortcut:
        if (static_cast<const QShortcutEvent*>(e)->key()[0].keyboardModifiers() & Qt::AltModifier) altConAtajo_ = true;
        return false;
      default: return false;
    }
  }

  bool reenviando_ = false;
  bool altConAtajo_ = false;
  QPointer<QWidget> origen_;
  const QKeyEvent* evento_ = nullptr;
};
}  // namespace

void InstalarTecladoComun() {
  static QPointer<FiltroTecladoComun> filtro;
  if (!qApp) return;
  if (filtro) {
    // Again: ahead of the filters installed since (the last installed filter sees events first).
    qApp->removeEventFilter(filtro);
    qApp->installEventFilter(filtro);
    return;
  }
  filtro = new FiltroTecladoComun(qApp);
  qApp->installEventFilter(filtro);
  // Over the style the application has (the platform's, or the one asked for with -style).
  QApplication::setStyle(new EstiloTeclado(QStyleFactory::create(QApplication::style()->name())));
}

void PonerTeclaBoton(QAbstractButton* boton, const QKeySequence& tecla) {
  if (!boton || tecla.isEmpty()) return;
  // Once: a second shortcut with the same key would make both ambiguous, and neither would act.
  for (const QShortcut* s : boton->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
    if (s->key() == tecla) return;
  // A shortcut of the button's own: it acts only while the button is shown and enabled, and in a
  // window of the main window's area only while that window has the focus.
  auto* atajo = new QShortcut(tecla, boton);
  QObject::connect(atajo, &QShortcut::activated, boton, &QAbstractButton::click);
  QString ayuda = boton->toolTip();
  while (ayuda.endsWith(QLatin1Char(' '))) ayuda.chop(1);
  const QString texto = tecla.toString(QKeySequence::NativeText);
  boton->setToolTip(ayuda + QStringLiteral(" (") + texto + QLatin1Char(')'));
  // A reader says the description after the name, and without one it reads the tool tip, which
  // holds the name again: the key alone is what it adds.
  boton->setAccessibleDescription(texto);
}
