#include "common/ui/accesible/lista_accesible.h"

#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/texto_accesible.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>

namespace {
// The item a list box shows: its current one, or in an editable box the item its line edit's text
// is (a program may write the text of another item, or one of none, without changing the current).
int itemMostrado(const QComboBox* lista) {
  if (!lista->isEditable()) return lista->currentIndex();
  const QString texto = lista->lineEdit()->text();
  if (lista->currentIndex() >= 0 && lista->itemText(lista->currentIndex()) == texto) return lista->currentIndex();
  return lista->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Keeps a closed list box's shown item selected in its pop-up list, as the list itself does once
// it opens, so a screen reader that looks for the selected item finds the value: when the value
// changes, when the list closes on an item it only passed over, and when the list is asked for (the
// program may have set the value without signals).
class MarcaActual : public QObject {
 public:
  explicit MarcaActual(QComboBox* lista) : QObject(lista), lista_(lista) {
    connect(lista, &QComboBox::currentIndexChanged, this, [this] { marcar(); });
    connect(lista, &QComboBox::editTextChanged, this, [this] { marcar(); });
    marcar();
  }

  void marcar() {
    QAbstractItemView* vista = lista_->view();
    QWidget* desplegable = vista->window();
    if (desplegable != vigilada_) {
      if (vigilada_) vigilada_->removeEventFilter(this);
      vigilada_ = desplegable;
      vigilada_->installEventFilter(this);
    }
    // While the list is open the highlighted item is the person's, not ours.
    if (desplegable->isVisible() || !vista->selectionModel()) return;
    const QModelIndex actual =
        lista_->model()->index(itemMostrado(lista_), lista_->modelColumn(), lista_->rootModelIndex());
    if (actual.isValid()) vista->selectionModel()->select(actual, QItemSelectionModel::ClearAndSelect);
    else vista->selectionModel()->clearSelection();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && o == vigilada_) marcar();
    return false;
  }

 private:
  QComboBox* lista_;
  QWidget* vigilada_ = nullptr;
};

// Tells a reader the value a key gave a pick-only list box while its list is closed (Down, Up, a
// letter): the box keeps the focus and changes no name a reader follows, and Qt 6.4's AT-SPI bridge
// passes on no selection of it, so Orca said nothing (a plain Qt window alike).
class DiceValor : public QObject {
 public:
  static constexpr const char* kNombre = "diceValor";
  explicit DiceValor(QComboBox* lista) : QObject(lista), lista_(lista) {
    setObjectName(QLatin1String(kNombre));
    lista->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || lista_->isEditable() || lista_->view()->isVisible()) return false;
    // Looked at once the key has acted.
    const int antes = lista_->currentIndex();
    QTimer::singleShot(0, this, [this, antes] {
      if (lista_->currentIndex() != antes && lista_->hasFocus() && !lista_->view()->isVisible())
        DecirAlLector(lista_->currentText().isEmpty() ? QStringLiteral("en blanco") : lista_->currentText());
    });
    return false;
  }

 private:
  QComboBox* lista_;
};

// A list box as a screen reader meets it. Qt names a combo box after its current value on Linux (its
// label only as a relation) and puts the value nowhere else the AT-SPI bridge passes on (it drops the
// Value text), so the box captioned "Discriminador" was said "S". Here the name is its own and the
// value is its text (an editable box's line edit's, delegated); the pop-up list is its first child,
// the line edit of an editable box its second, and the action opens and closes the list. The pieces
// of its text are answered by TextoAccesible, over the value (Qt's default never ended on a word
// asked at its end: the login's "Código Empresa" froze the program).
class ListaAccesible : public QAccessibleWidget, public TextoAccesible {
 public:
  explicit ListaAccesible(QComboBox* lista) : QAccessibleWidget(lista, QAccessible::ComboBox) {
    if (!lista->findChild<QObject*>(QLatin1String(DiceValor::kNombre), Qt::FindDirectChildrenOnly)) new DiceValor(lista);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return valor();
    return QAccessibleWidget::text(t);
  }
  // A cell's editor stands in its cell (LugarDeEditor).
  QAccessibleInterface* parent() const override {
    if (QAccessibleInterface* lugar = LugarDeEditor(widget())) return lugar;
    return QAccessibleWidget::parent();
  }

  int childCount() const override { return lista()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int i) const override {
    if (i == 0) {
      // A reader finds the items through here: the mark is set, and kept from then on.
      if (!marca_) marca_ = new MarcaActual(lista());
      else marca_->marcar();
      return QAccessible::queryAccessibleInterface(lista()->view());
    }
    if (i == 1 && lista()->isEditable()) return QAccessible::queryAccessibleInterface(lista()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* hijo) const override {
    if (!hijo) return -1;
    if (hijo->object() == lista()->view()) return 0;
    if (lista()->isEditable() && hijo->object() == lista()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (lista()->isEditable() && lista()->lineEdit()->rect().contains(lista()->lineEdit()->mapFromGlobal(QPoint(x, y))))
      return child(1);
    return nullptr;
  }
  // The box is its line edit's focus proxy: what has the focus is the line edit.
  QAccessibleInterface* focusChild() const override {
    if (lista()->isEditable() && lista()->hasFocus()) return child(1);
    return QAccessibleWidget::focusChild();
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& accion) override {
    if (accion != showMenuAction() && accion != pressAction()) return;
    if (lista()->view()->isVisible()) lista()->hidePopup();
    else lista()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The text: the value shown, read-only in a pick-only box.
  QString text(int inicio, int fin) const override {
    if (QAccessibleTextInterface* t = linea()) return t->text(inicio, fin);
    const QString v = valor();
    inicio = qBound(0, inicio, int(v.size()));
    fin = fin < 0 ? int(v.size()) : qBound(inicio, fin, int(v.size()));
    return v.mid(inicio, fin - inicio);
  }
  int characterCount() const override {
    if (QAccessibleTextInterface* t = linea()) return t->characterCount();
    return int(valor().size());
  }
  int cursorPosition() const override {
    if (QAccessibleTextInterface* t = linea()) return t->cursorPosition();
    return 0;
  }
  void setCursorPosition(int posicion) override {
    if (QAccessibleTextInterface* t = linea()) t->setCursorPosition(posicion);
  }
  void selection(int n, int* inicio, int* fin) const override {
    *inicio = *fin = 0;
    if (QAccessibleTextInterface* t = linea()) t->selection(n, inicio, fin);
  }
  int selectionCount() const override {
    if (QAccessibleTextInterface* t = linea()) return t->selectionCount();
    return 0;
  }
  void addSelection(int inicio, int fin) override {
    if (QAccessibleTextInterface* t = linea()) t->addSelection(inicio, fin);
  }
  void removeSelection(int n) override {
    if (QAccessibleTextInterface* t = linea()) t->removeSelection(n);
  }
  void setSelection(int n, int inicio, int fin) override {
    if (QAccessibleTextInterface* t = linea()) t->setSelection(n, inicio, fin);
  }
  QRect characterRect(int posicion) const override {
    if (QAccessibleTextInterface* t = linea()) return t->characterRect(posicion);
    return {};
  }
  int offsetAtPoint(const QPoint& punto) const override {
    if (QAccessibleTextInterface* t = linea()) return t->offsetAtPoint(punto);
    return -1;
  }
  void scrollToSubstring(int inicio, int fin) override {
    if (QAccessibleTextInterface* t = linea()) t->scrollToSubstring(inicio, fin);
  }
  QString attributes(int posicion, int* inicio, int* fin) const override {
    if (QAccessibleTextInterface* t = linea()) return t->attributes(posicion, inicio, fin);
    *inicio = 0;
    *fin = characterCount();
    return {};
  }

 private:
  QComboBox* lista() const { return static_cast<QComboBox*>(widget()); }
  QString valor() const { return lista()->isEditable() ? lista()->lineEdit()->text() : lista()->currentText(); }
  QAccessibleTextInterface* linea() const {
    if (!lista()->isEditable()) return nullptr;
    QAccessibleInterface* l = QAccessible::queryAccessibleInterface(lista()->lineEdit());
    return l ? l->textInterface() : nullptr;
  }

  mutable MarcaActual* marca_ = nullptr;  // the box's child
};

QAccessibleInterface* fabricaListas(const QString&, QObject* o) {
  auto* lista = qobject_cast<QComboBox*>(o);
  return lista ? new ListaAccesible(lista) : nullptr;
}
}  // namespace

void InstalarListasAccesibles() {
  static const bool instaladas = (QAccessible::installFactory(fabricaListas), true);
  Q_UNUSED(instaladas);
}

void AsegurarListaAccesible(QComboBox* lista) {
  InstalarListasAccesibles();
  // An interface made before the factory was installed (a window built before the first one was
  // named) is Qt's own, kept for the box's life: it goes, and the next reader gets ours.
  if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(lista); i && !dynamic_cast<ListaAccesible*>(i))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}
