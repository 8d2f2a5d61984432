#include "common/ui/accesible/interfaz_accesible.h"

#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/texto_accesible.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>
#include <memory>

namespace {
// A box whose text a reader reads (through TextoAccesible) and edits; a cell's editor stands in its
// cell (LugarDeEditor).
class CajaConTexto : public QAccessibleWidget, public TextoAccesible, public QAccessibleEditableTextInterface {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessibleInterface* parent() const override {
    if (QAccessibleInterface* lugar = LugarDeEditor(widget())) return lugar;
    return QAccessibleWidget::parent();
  }
};

// A one-line box as a screen reader meets it: Qt's own answers, but for the attributes' run, for a
// box that hides what is typed and for the pieces of its text (TextoAccesible).
class LineaAccesible : public CajaConTexto {
 public:
  explicit LineaAccesible(QLineEdit* caja) : CajaConTexto(caja, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.readOnly = caja()->isReadOnly();
    s.passwordEdit = caja()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    QString r = t == QAccessible::Value ? dicho() : QString();
    if (r.isEmpty()) r = QAccessibleWidget::text(t);
    if (r.isEmpty() && t == QAccessible::Description) r = caja()->placeholderText();
    return r;
  }
  void setText(QAccessible::Text t, const QString& texto) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, texto);
      return;
    }
    if (caja()->isReadOnly()) return;
    QString nuevo = texto;
    int posicion = 0;
    if (caja()->validator() && caja()->validator()->validate(nuevo, posicion) != QValidator::Acceptable) return;
    caja()->setText(nuevo);
  }

  // The text, as the reader may know it.
  QString text(int inicio, int fin) const override {
    const QString t = dicho();
    inicio = qBound(0, inicio, int(t.size()));
    fin = fin < 0 ? int(t.size()) : qBound(inicio, fin, int(t.size()));
    return t.mid(inicio, fin - inicio);
  }
  int characterCount() const override { return int(dicho().size()); }
  // One run, the whole text: the box has no attributes of its own.
  QString attributes(int, int* inicio, int* fin) const override {
    *inicio = 0;
    *fin = characterCount();
    return {};
  }

  int cursorPosition() const override { return qMin(caja()->cursorPosition(), characterCount()); }
  void setCursorPosition(int posicion) override { caja()->setCursorPosition(posicion); }
  int selectionCount() const override { return caja()->hasSelectedText() ? 1 : 0; }
  void selection(int n, int* inicio, int* fin) const override {
    *inicio = *fin = 0;
    if (n != 0 || !caja()->hasSelectedText()) return;
    *inicio = caja()->selectionStart();
    *fin = *inicio + caja()->selectionLength();
  }
  void addSelection(int inicio, int fin) override { setSelection(0, inicio, fin); }
  void removeSelection(int n) override {
    if (n == 0) caja()->deselect();
  }
  void setSelection(int n, int inicio, int fin) override {
    if (n == 0) caja()->setSelection(inicio, fin - inicio);
  }

  // Where a character is drawn: measured from the cursor, the one place of the text Qt tells.
  QRect characterRect(int posicion) const override {
    const QString mostrado = caja()->displayText();
    if (posicion < 0 || posicion >= characterCount() || posicion >= mostrado.size()) return {};
    const QFontMetrics medida = caja()->fontMetrics();
    const QRect cursor = caja()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = cursor.left() + medida.horizontalAdvance(mostrado.left(posicion)) -
                  medida.horizontalAdvance(mostrado.left(caja()->cursorPosition()));
    const QRect r(x, cursor.top(), medida.horizontalAdvance(mostrado.mid(posicion, 1)), cursor.height());
    return QRect(caja()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& punto) const override {
    return qMin(caja()->cursorPositionAt(caja()->mapFromGlobal(punto)), characterCount());
  }
  void scrollToSubstring(int inicio, int fin) override {
    caja()->setCursorPosition(fin);
    caja()->setCursorPosition(inicio);
  }

  void deleteText(int inicio, int fin) override {
    if (!caja()->isReadOnly()) caja()->setText(caja()->text().remove(inicio, fin - inicio));
  }
  void insertText(int posicion, const QString& texto) override {
    if (!caja()->isReadOnly()) caja()->setText(caja()->text().insert(posicion, texto));
  }
  void replaceText(int inicio, int fin, const QString& texto) override {
    if (!caja()->isReadOnly()) caja()->setText(caja()->text().replace(inicio, fin - inicio, texto));
  }

 private:
  QLineEdit* caja() const { return static_cast<QLineEdit*>(widget()); }
  QString dicho() const { return TextoDicho(caja(), caja()->text()); }
};

// A number or date box (a date box's picker, the calendar's year) as Qt tells it, but for its text:
// Qt answers it through a line-edit interface of its own that hands the pieces of the text to the
// default that never ends; here through a LineaAccesible of its line (the line itself has no
// interface of its text, as in Qt).
class NumeroAccesible : public CajaConTexto, public QAccessibleValueInterface {
 public:
  explicit NumeroAccesible(QAbstractSpinBox* caja) : CajaConTexto(caja, QAccessible::SpinBox) {
    if (qobject_cast<QSpinBox*>(caja)) addControllingSignal(QStringLiteral("valueChanged(int)"));
    else if (qobject_cast<QDoubleSpinBox*>(caja)) addControllingSignal(QStringLiteral("valueChanged(double)"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return CajaConTexto::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? caja()->text() : QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return caja()->property("value"); }
  void setCurrentValue(const QVariant& valor) override {
    caja()->setProperty("value", valor);
  }
  QVariant maximumValue() const override { return caja()->property("maximum"); }
  QVariant minimumValue() const override { return caja()->property("minimum"); }
  QVariant minimumStepSize() const override { return caja()->property("singleStep"); }

  QString text(int inicio, int fin) const override { return linea()->text(inicio, fin); }
  int characterCount() const override { return linea()->characterCount(); }
  int cursorPosition() const override { return linea()->cursorPosition(); }
  void setCursorPosition(int posicion) override { linea()->setCursorPosition(posicion); }
  int selectionCount() const override { return linea()->selectionCount(); }
  void selection(int n, int* inicio, int* fin) const override { linea()->selection(n, inicio, fin); }
  void addSelection(int inicio, int fin) override { linea()->addSelection(inicio, fin); }
  void removeSelection(int n) override { linea()->removeSelection(n); }
  void setSelection(int n, int inicio, int fin) override { linea()->setSelection(n, inicio, fin); }
  QString attributes(int posicion, int* inicio, int* fin) const override { return linea()->attributes(posicion, inicio, fin); }
  QRect characterRect(int posicion) const override { return linea()->characterRect(posicion); }
  int offsetAtPoint(const QPoint& punto) const override { return linea()->offsetAtPoint(punto); }
  void scrollToSubstring(int inicio, int fin) override { linea()->scrollToSubstring(inicio, fin); }
  void deleteText(int inicio, int fin) override { linea()->deleteText(inicio, fin); }
  void insertText(int posicion, const QString& texto) override { linea()->insertText(posicion, texto); }
  void replaceText(int inicio, int fin, const QString& texto) override { linea()->replaceText(inicio, fin, texto); }

 private:
  QAbstractSpinBox* caja() const { return static_cast<QAbstractSpinBox*>(widget()); }
  LineaAccesible* linea() const {
    QLineEdit* suya = caja()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!linea_ || linea_->object() != suya) linea_ = std::make_unique<LineaAccesible>(suya);
    return linea_.get();
  }

  mutable std::unique_ptr<LineaAccesible> linea_;  // not registered: it only answers for the box
};

// A box of several lines as a screen reader meets it: its text whole, the pieces of it through
// TextoAccesible, its lines as the box wraps them, one run of attributes (the program writes no
// formatted text). `Caja` is QPlainTextEdit or QTextEdit, which share the calls used here.
template <class Caja>
class TextoLargoAccesible : public CajaConTexto {
 public:
  TextoLargoAccesible(Caja* caja, QAccessible::Role rol) : CajaConTexto(caja, rol) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectableText = true;
    s.multiLine = true;
    if (caja()->isReadOnly()) s.readOnly = true;
    else s.editable = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? caja()->toPlainText() : QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& texto) override {
    if (t != QAccessible::Value) QAccessibleWidget::setText(t, texto);
    else if (!caja()->isReadOnly()) caja()->setPlainText(texto);
  }

  QString text(int inicio, int fin) const override {
    const QString t = caja()->toPlainText();
    inicio = qBound(0, inicio, int(t.size()));
    fin = fin < 0 ? int(t.size()) : qBound(inicio, fin, int(t.size()));
    return t.mid(inicio, fin - inicio);
  }
  int characterCount() const override { return int(caja()->toPlainText().size()); }
  int cursorPosition() const override { return caja()->textCursor().position(); }
  void setCursorPosition(int posicion) override {
    QTextCursor c = caja()->textCursor();
    c.setPosition(qBound(0, posicion, characterCount()));
    caja()->setTextCursor(c);
  }
  int selectionCount() const override { return caja()->textCursor().hasSelection() ? 1 : 0; }
  void selection(int n, int* inicio, int* fin) const override {
    *inicio = *fin = 0;
    const QTextCursor c = caja()->textCursor();
    if (n != 0 || !c.hasSelection()) return;
    *inicio = c.selectionStart();
    *fin = c.selectionEnd();
  }
  void addSelection(int inicio, int fin) override { setSelection(0, inicio, fin); }
  void removeSelection(int n) override {
    if (n != 0) return;
    QTextCursor c = caja()->textCursor();
    c.clearSelection();
    caja()->setTextCursor(c);
  }
  void setSelection(int n, int inicio, int fin) override {
    if (n == 0) caja()->setTextCursor(tramo(inicio, fin));
  }
  QString attributes(int, int* inicio, int* fin) const override {
    *inicio = 0;
    *fin = characterCount();
    return {};
  }
  QRect characterRect(int posicion) const override {
    const QString t = caja()->toPlainText();
    if (posicion < 0 || posicion >= t.size()) return {};
    QTextCursor c(caja()->document());
    c.setPosition(posicion);
    QRect r = caja()->cursorRect(c);
    r.setWidth(caja()->fontMetrics().horizontalAdvance(t.at(posicion)));
    return QRect(caja()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& punto) const override {
    return caja()->cursorForPosition(caja()->viewport()->mapFromGlobal(punto)).position();
  }
  void scrollToSubstring(int inicio, int) override {
    setCursorPosition(inicio);
    caja()->ensureCursorVisible();
  }

  void deleteText(int inicio, int fin) override {
    if (!caja()->isReadOnly()) tramo(inicio, fin).removeSelectedText();
  }
  void insertText(int posicion, const QString& texto) override {
    if (!caja()->isReadOnly()) tramo(posicion, posicion).insertText(texto);
  }
  void replaceText(int inicio, int fin, const QString& texto) override {
    if (!caja()->isReadOnly()) tramo(inicio, fin).insertText(texto);
  }

 protected:
  // Where each line the box wraps begins, and each paragraph after the first; a paragraph not laid
  // out yet is one line.
  QList<int> iniciosDeLinea() const override {
    QList<int> r;
    for (QTextBlock b = caja()->document()->begin(); b.isValid(); b = b.next()) {
      if (b != caja()->document()->begin()) r << b.position();
      if (const QTextLayout* l = b.layout())
        for (int i = 1; i < l->lineCount(); ++i) r << b.position() + l->lineAt(i).textStart();
    }
    return r;
  }

 private:
  Caja* caja() const { return static_cast<Caja*>(widget()); }
  QTextCursor tramo(int inicio, int fin) const {
    const int n = characterCount();
    QTextCursor c(caja()->document());
    c.setPosition(qBound(0, inicio, n));
    c.setPosition(qBound(0, fin, n), QTextCursor::KeepAnchor);
    return c;
  }
};

// A caption as it is said: without its access-key marks ("&&" is one '&').
QString sinMarcas(const QString& texto) {
  static const QRegularExpression marca(QStringLiteral("&(.)"));
  return QString(texto).replace(marca, QStringLiteral("\\1"));
}

// An option or a check box as Qt tells it, but not labelled by the titled frame around it: Orca says
// an option's label as its group, after the frame it enters, so the frame's title was said twice
// ("Orden panel. Orden. Cliente").
class OpcionAccesible : public QAccessibleWidget {
 public:
  explicit OpcionAccesible(QAbstractButton* opcion)
      : QAccessibleWidget(opcion, qobject_cast<QRadioButton*>(opcion) ? QAccessible::RadioButton : QAccessible::CheckBox) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = opcion()->isChecked();
    if (auto* marca = qobject_cast<QCheckBox*>(opcion()); marca && marca->checkState() == Qt::PartiallyChecked) {
      s.checked = false;
      s.checkStateMixed = true;
    }
    s.pressed = opcion()->isDown();
    return s;
  }
  // Its own name, else its caption: never the frame's title, Qt's last resort.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString nombre = opcion()->accessibleName();
      return nombre.isEmpty() ? sinMarcas(opcion()->text()) : nombre;
    }
    if (t == QAccessible::Accelerator) {
      const QKeySequence tecla = QKeySequence::mnemonic(opcion()->text());
      if (!tecla.isEmpty()) return tecla.toString(QKeySequence::NativeText);
    }
    return QAccessibleWidget::text(t);
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation tipo) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> r = QAccessibleWidget::relations(tipo);
    r.removeIf([this](const QPair<QAccessibleInterface*, QAccessible::Relation>& x) {
      return (x.second & QAccessible::Label) && x.first && x.first->object() &&
             x.first->object()->isWidgetType() && static_cast<QWidget*>(x.first->object())->isAncestorOf(opcion());
    });
    return r;
  }

  QStringList actionNames() const override {
    QStringList r;
    if (opcion()->isEnabled()) r << toggleAction();
    return r + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& accion) override {
    if (!opcion()->isEnabled()) return;
    if (accion == toggleAction() || accion == pressAction()) opcion()->animateClick();
    else QAccessibleWidget::doAction(accion);
  }
  QStringList keyBindingsForAction(const QString& accion) const override {
    if (accion == toggleAction() && !opcion()->shortcut().isEmpty())
      return {opcion()->shortcut().toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(accion);
  }

 private:
  QAbstractButton* opcion() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* fabrica(const QString& clase, QObject* o) {
  if (auto* opcion = qobject_cast<QRadioButton*>(o)) return new OpcionAccesible(opcion);
  if (auto* marca = qobject_cast<QCheckBox*>(o)) return new OpcionAccesible(marca);
  if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String(kAvisoLector))
    return new QAccessibleWidget(w, QAccessible::Notification);
  if (auto* caja = qobject_cast<QLineEdit*>(o)) {
    // A spin box's own line is told through the spin box, as Qt does.
    if (caja->objectName() == QLatin1String("qt_spinbox_lineedit")) return nullptr;
    return new LineaAccesible(caja);
  }
  if (auto* numero = qobject_cast<QAbstractSpinBox*>(o)) return new NumeroAccesible(numero);
  if (auto* texto = qobject_cast<QPlainTextEdit*>(o)) return new TextoLargoAccesible<QPlainTextEdit>(texto, QAccessible::EditableText);
  if (auto* texto = qobject_cast<QTextEdit*>(o))
    return new TextoLargoAccesible<QTextEdit>(texto, qobject_cast<QTextBrowser*>(o) ? QAccessible::StaticText
                                                                                  : QAccessible::EditableText);
  // Asked at the class QFrame only when no class of the widget's own has an interface (a label, a
  // list, a box of several lines do). A frame that holds a group of options is a grouping, given by
  // its own factory (nombres_formulario.cpp).
  auto* marco = qobject_cast<QFrame*>(o);
  if (clase != QLatin1String("QFrame") || !marco || marco->isWindow() || marco->property("grupoOpciones").toBool())
    return nullptr;
  return new QAccessibleWidget(marco, QAccessible::Pane);
}
}  // namespace

void InstalarInterfacesAccesibles() {
  static const bool instaladas = (QAccessible::installFactory(fabrica), true);
  Q_UNUSED(instaladas);
}

bool OcultaLoTecleado(const QObject* caja) {
  const auto* linea = qobject_cast<const QLineEdit*>(caja);
  return linea && linea->echoMode() != QLineEdit::Normal;
}

QString TextoDicho(const QObject* caja, const QString& texto) {
  if (!OcultaLoTecleado(caja)) return texto;
  const auto* linea = static_cast<const QLineEdit*>(caja);
  if (linea->echoMode() == QLineEdit::NoEcho) return {};
  return QString(texto.size(), QLatin1Char('*'));
}
