#include "common/ui/edicion_rejilla.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

namespace {

// A character typed into a cell: one printable character, no command key, and not Shift+Space,
// which selects the row.
bool tecleado(const QKeyEvent* k) {
  const QString t = k->text();
  if (t.size() != 1 || !t.at(0).isPrint()) return false;
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return !(k->key() == Qt::Key_Space && (k->modifiers() & Qt::ShiftModifier));
}

// The widget of an editor that takes its keys.
QWidget* destinoTeclas(QWidget* editor) { return editor->focusProxy() ? editor->focusProxy() : editor; }

class HojaDatos : public QObject {
 public:
  HojaDatos(QAbstractItemView* vista, ReglaTeclaCelda regla) : QObject(vista), vista_(vista), regla_(std::move(regla)) {
    setObjectName(QStringLiteral("hojaDatos"));
    // Qt's own triggers would open an editor with its text selected; the openings are made here.
    // They stay set, so that the grid reads as editable (the shared keyboard walks its cells).
    vista_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    vista_->installEventFilter(this);
    vista_->viewport()->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        // Back on the screen (its window in front again): a refused cell is in edit again.
        if (o == vista_ && rechazada_.isValid()) pedirVuelta();
        return false;
      case QEvent::Hide:
        // The box said to be open over the grid has gone.
        if (o == caja_) {
          caja_->removeEventFilter(this);
          caja_ = nullptr;
          pedirVuelta();
        }
        return false;
      case QEvent::FocusOut:
        // Another window in front (a box, another program) takes the focus from the editor with its
        // activation: no way out of the cell, so the delegate neither commits nor closes it.
        if (QWidget* ed = editor(); ed && o == ed && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason)
          return true;
        return false;
      case QEvent::ChildAdded:
        // The cells' editors are made on the viewport: their keys pass the rule.
        if (o == vista_->viewport()) static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
        return false;
      case QEvent::KeyPress:
        if (reenviando_) return false;
        if (o == vista_) return teclaEnRejilla(static_cast<QKeyEvent*>(e));
        if (QWidget* ed = editor(); ed && (o == ed || o == destinoTeclas(ed)))
          return teclaEnEditor(ed, static_cast<QKeyEvent*>(e));
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (o == vista_->viewport()) return raton(static_cast<QMouseEvent*>(e));
        return false;
      default: return false;
    }
  }

  // The mark holds until the cell takes a value (the model says so with dataChanged) or Escape
  // gives it back; nothing else clears it, so that whatever runs while the refusal is said (a
  // message box runs the event loop) still finds it.
  void rechazar(const QModelIndex& i, const QString& texto) {
    rechazada_ = i;
    textoRechazado_ = texto;
    QObject::disconnect(tomada_);
    tomada_ = connect(vista_->model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
      const QModelIndex r = rechazada_;
      if (r.isValid() && a.row() <= r.row() && r.row() <= b.row() && a.column() <= r.column() && r.column() <= b.column())
        rechazada_ = QPersistentModelIndex();
    });
    // Escape in the refused cell's editor: the delegate reverts it, and the cell is given back.
    QObject::disconnect(devuelta_);
    devuelta_ = connect(vista_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                        [this](QWidget*, QAbstractItemDelegate::EndEditHint h) {
                          if (h == QAbstractItemDelegate::RevertModelCache && rechazada_.isValid() &&
                              vista_->currentIndex() == rechazada_)
                            rechazada_ = QPersistentModelIndex();
                        });
    // The view's own selection, made after a move the model undid (a click selects the cell clicked
    // once the cursor has moved back), is the refused cell alone again.
    QObject::disconnect(seleccion_);
    seleccion_ = connect(vista_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { soloRechazada(); });
    soloRechazada();
    // The editor is still closing, and the move that closed it may still be under way.
    pedirVuelta();
  }
  QModelIndex rechazada() const { return rechazada_; }

 private:
  void pedirVuelta() {
    if (volviendo_) return;
    volviendo_ = true;
    QMetaObject::invokeMethod(this, [this] { volver(); }, Qt::QueuedConnection);
  }

  // While a cell is refused it is the only one selected.
  void soloRechazada() {
    QItemSelectionModel* s = vista_->selectionModel();
    const QModelIndex r = rechazada_;
    if (seleccionando_ || !s || !r.isValid()) return;
    const QModelIndexList marcadas = s->selectedIndexes();
    if (marcadas.size() == 1 && marcadas.front() == r) return;
    seleccionando_ = true;
    s->select(r, QItemSelectionModel::ClearAndSelect);
    seleccionando_ = false;
  }

  // The refused cell takes the cursor and the focus back, its editor open on what was typed.
  void volver() {
    volviendo_ = false;
    const QModelIndex i = rechazada_;
    if (!i.isValid()) return;  // its row went (Escape on a new row)
    // Off the screen (its window behind another, or closing): once it is shown again.
    if (!vista_->isVisible()) return;
    // A box is open over the grid (the refusal being said): once it has gone. An editor opened
    // now would lose the focus to the box's activation.
    if (QWidget* caja = QApplication::activeModalWidget(); caja && caja != vista_->window()) {
      if (caja_ != caja) {
        if (caja_) caja_->removeEventFilter(this);
        caja_ = caja;
        caja->installEventFilter(this);
      }
      return;
    }
    if (vista_->currentIndex() != i) vista_->setCurrentIndex(i);
    if (vista_->currentIndex() != i || !editable(i)) return;
    soloRechazada();
    if (QWidget* ed = editor()) {
      // Already back, with what the clerk types now; taking the focus for the grid would commit it.
      if (!destinoTeclas(ed)->hasFocus()) destinoTeclas(ed)->setFocus(Qt::OtherFocusReason);
      return;
    }
    vista_->setFocus(Qt::OtherFocusReason);
    QWidget* ed = abrir(i);
    if (auto* le = qobject_cast<QLineEdit*>(ed)) {
      le->setText(textoRechazado_);
      le->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(ed)) {
      p->setPlainText(textoRechazado_);
      p->selectAll();
    }
  }

  // The open editor of the current cell.
  QWidget* editor() const { return vista_->indexWidget(vista_->currentIndex()); }

  bool editable(const QModelIndex& i) const { return i.isValid() && (i.flags() & Qt::ItemIsEditable); }

  // Opens the cell's editor; null when it opens none.
  QWidget* abrir(const QModelIndex& i) {
    if (!editor()) {
      vista_->edit(i);
      // Its keys and its focus are seen here before the delegate sees them (it installed itself
      // on the editor as it made it).
      if (QWidget* ed = editor()) ed->installEventFilter(this);
    }
    return vista_->currentIndex() == i ? editor() : nullptr;
  }

  // F2, a click into the cell: its text to edit in place, the caret after its last character.
  void enSitio(const QModelIndex& i) {
    QWidget* ed = abrir(i);
    if (auto* le = qobject_cast<QLineEdit*>(ed)) {
      le->deselect();
      le->end(false);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(ed)) {
      p->moveCursor(QTextCursor::End);
    }
  }

  // What the cell makes of the key; a key it refuses is refused aloud.
  QChar regla(const QModelIndex& i, const QKeyEvent* k, QChar c, const QString& texto) const {
    if (!regla_) return c;
    Admite admite;
    const QChar r = regla_(i, c, texto, admite);
    if (r.isNull()) rechazar(i, admite, k);
    return r;
  }
  void rechazar(const QModelIndex& i, const Admite& admite, const QKeyEvent* k) const {
    RechazarTecla(vista_, admite, vista_->model()->headerData(i.column(), Qt::Horizontal).toString(), k->isAutoRepeat());
  }

  bool teclaEnRejilla(QKeyEvent* k) {
    const QModelIndex i = vista_->currentIndex();
    if (QWidget* ed = editor()) {
      // A key that reaches the grid while its cell's editor is open belongs to the editor.
      if (!tecleado(k)) return false;
      QCoreApplication::sendEvent(destinoTeclas(ed), k);
      return true;
    }
    if (k->key() == Qt::Key_F2 && !(k->modifiers() & ~Qt::KeypadModifier)) {
      if (!editable(i)) return false;
      enSitio(i);
      return true;
    }
    if (!tecleado(k)) return false;
    // A cell that takes no text takes no key either (the view would search its rows instead).
    if (!editable(i)) {
      if (i.isValid()) rechazar(i, Admite{Admite::Que::Nada}, k);
      return true;
    }
    const QChar c = regla(i, k, k->text().at(0), QString());
    if (c.isNull()) return true;
    QWidget* ed = abrir(i);
    if (!ed) return true;
    // The key becomes the cell's whole text.
    if (auto* le = qobject_cast<QLineEdit*>(ed)) le->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(ed)) p->selectAll();
    QKeyEvent tecla(QEvent::KeyPress, k->key(), k->modifiers(), QString(c), k->isAutoRepeat(), k->count());
    reenviando_ = true;
    QCoreApplication::sendEvent(destinoTeclas(ed), &tecla);
    reenviando_ = false;
    return true;
  }

  bool teclaEnEditor(QWidget* ed, QKeyEvent* k) {
    if (!regla_ || !tecleado(k)) return false;
    const QChar tecla = k->text().at(0);
    // What the key joins: the editor's text without the selection it replaces.
    QString texto;
    if (auto* le = qobject_cast<QLineEdit*>(ed)) {
      texto = le->text();
      if (le->hasSelectedText()) texto.remove(le->selectionStart(), le->selectedText().size());
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(ed)) {
      const QTextCursor cur = p->textCursor();
      texto = p->toPlainText();
      texto.remove(cur.selectionStart(), cur.selectionEnd() - cur.selectionStart());
    }
    const QChar c = regla(vista_->currentIndex(), k, tecla, texto);
    if (c.isNull()) return true;
    if (c == tecla) return false;
    if (auto* le = qobject_cast<QLineEdit*>(ed)) {
      le->insert(QString(c));
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(ed)) {
      p->insertPlainText(QString(c));
    } else {
      QKeyEvent otra(QEvent::KeyPress, k->key(), k->modifiers(), QString(c));
      reenviando_ = true;
      QCoreApplication::sendEvent(destinoTeclas(ed), &otra);
      reenviando_ = false;
    }
    return true;
  }

  // A click into a cell edits it in place once the click has made it current (the row left is
  // written first, and a refused row keeps the grid where it was); a double click too.
  bool raton(QMouseEvent* m) {
    const bool simple = m->button() == Qt::LeftButton && !(m->modifiers() & ~Qt::KeypadModifier);
    const QModelIndex i = vista_->indexAt(m->position().toPoint());
    switch (m->type()) {
      case QEvent::MouseButtonPress: pulsada_ = simple ? QPersistentModelIndex(i) : QPersistentModelIndex(); return false;
      case QEvent::MouseButtonRelease: {
        const bool enCelda = simple && pulsada_.isValid() && i == pulsada_;
        pulsada_ = QPersistentModelIndex();
        if (enCelda && i == vista_->currentIndex() && editable(i) && !editor()) enSitio(i);
        return false;
      }
      default:
        if (!simple || i != vista_->currentIndex() || !editable(i) || editor()) return false;
        enSitio(i);
        return true;
    }
  }

  QAbstractItemView* vista_;
  ReglaTeclaCelda regla_;
  QPersistentModelIndex pulsada_;
  bool reenviando_ = false;
  QPersistentModelIndex rechazada_;
  QString textoRechazado_;
  bool volviendo_ = false;
  QPointer<QWidget> caja_;  // the box the refused cell waits behind
  bool seleccionando_ = false;
  QMetaObject::Connection tomada_;
  QMetaObject::Connection devuelta_;
  QMetaObject::Connection seleccion_;
};

HojaDatos* hojaDe(const QAbstractItemView* v) {
  if (!v) return nullptr;
  for (QObject* o : v->children())
    if (o->objectName() == QLatin1String("hojaDatos"))
      if (auto* h = dynamic_cast<HojaDatos*>(o)) return h;
  return nullptr;
}

}  // namespace

void EditarComoHojaDatos(QAbstractItemView* rejilla, ReglaTeclaCelda regla) {
  if (rejilla) new HojaDatos(rejilla, std::move(regla));
}

void RechazarCelda(QAbstractItemView* rejilla, const QModelIndex& celda, const QString& texto) {
  if (HojaDatos* h = hojaDe(rejilla)) h->rechazar(celda, texto);
}

QModelIndex CeldaRechazada(const QAbstractItemView* rejilla) {
  const HojaDatos* h = hojaDe(rejilla);
  return h ? h->rechazada() : QModelIndex();
}
