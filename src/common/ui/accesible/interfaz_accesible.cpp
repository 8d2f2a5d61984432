#include "common/ui/accesible/interfaz_accesible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>

namespace {
// A one-line box as a screen reader meets it: Qt's own answers, but for the attributes' run and
// for a box that hides what is typed.
class LineaAccesible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit LineaAccesible(QLineEdit* caja) : QAccessibleWidget(caja, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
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
  QString textBeforeOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const override {
    return QAccessibleTextInterface::textBeforeOffset(enCursor(posicion), tipo, inicio, fin);
  }
  QString textAfterOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const override {
    return QAccessibleTextInterface::textAfterOffset(enCursor(posicion), tipo, inicio, fin);
  }
  QString textAtOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const override {
    return QAccessibleTextInterface::textAtOffset(enCursor(posicion), tipo, inicio, fin);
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
  // AT-SPI asks at -2 for the cursor's place.
  int enCursor(int posicion) const { return posicion == -2 ? cursorPosition() : posicion; }
};

// A caption as it is said: without its access-key marks ("&&" is one '&').
QString sinMarcas(const QString& texto) {
  static const QRegularExpression marca(QStringLiteral("&(.)"));
  return QString(texto).replace(marca, QStringLiteral("\\1"));
}

// An option as Qt tells it, but not labelled by the titled frame around it: Orca says an option's
// label as its group, after the frame it enters, so the frame's title was said twice ("Orden panel.
// Orden. Cliente").
class OpcionAccesible : public QAccessibleWidget {
 public:
  explicit OpcionAccesible(QRadioButton* opcion) : QAccessibleWidget(opcion, QAccessible::RadioButton) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = opcion()->isChecked();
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
  QRadioButton* opcion() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* fabrica(const QString& clase, QObject* o) {
  if (auto* opcion = qobject_cast<QRadioButton*>(o)) return new OpcionAccesible(opcion);
  if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String(kAvisoLector))
    return new QAccessibleWidget(w, QAccessible::Notification);
  if (auto* caja = qobject_cast<QLineEdit*>(o)) {
    // A spin box's own line is told through the spin box, as Qt does.
    if (caja->objectName() == QLatin1String("qt_spinbox_lineedit")) return nullptr;
    return new LineaAccesible(caja);
  }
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
