/*
 * Adapts the combos and the power box of the supply windows once the form is built, and applies
 * display rules to a shown row. Locking works in two parts: PrepararCombosBloqueables installs
 * event filters, and BloquearCombos sets the "Locked" property, which those filters read at each
 * event. A full lock therefore needs both calls, while the combo itself stays enabled.
 */
#include "requests/comun/cajas_suministro.h"

#include "common/dialogos.h"
#include "common/fichas/controlador_ficha.h"
#include "common/ui/tecla_decimal.h"
#include "common/ui/tecla_si_no.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Swallows the keys and mouse events that could change a combo while its "Locked" property is
// true. A combo on which the property was never set counts as unlocked, since an invalid QVariant
// converts to false.
class FiltroComboBloqueado : public QObject {
 public:
  explicit FiltroComboBloqueado(QComboBox* c) : QObject(c), combo_(c) {}
  bool eventFilter(QObject*, QEvent* ev) override {
    if (!combo_->property("Locked").toBool()) return false;
    switch (ev->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(ev);
        switch (k->key()) {
          // These keys pass even when locked, so that the focus can still move on and the window
          // can still react to Enter and Escape.
          case Qt::Key_Return:
          case Qt::Key_Enter:
          case Qt::Key_Tab:
          case Qt::Key_Backtab:
          case Qt::Key_Escape: return false;
          default: return true;  // typing, arrows, F4: the locked text stays
        }
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: return true;
      default: return false;
    }
  }

 private:
  QComboBox* combo_;
};

const QStringList kCombos{QStringLiteral("Combosino(0)"), QStringLiteral("Combosino(2)")};
}  // namespace

void PrepararCajasSuministro(QWidget* v) {
  TeclaDecimal(v->findChild<QLineEdit*>(QStringLiteral("TxtPotencia")));
  const LetraFiltro si{QLatin1Char('s'), QLatin1Char('s'), 0}, no{QLatin1Char('n'), QLatin1Char('n'), 1},
      libreta{QLatin1Char('l'), QLatin1Char('l'), 2};
  if (auto* c = v->findChild<QComboBox*>(QStringLiteral("Combosino(0)")))
    TeclaSiNo(c, {QStringLiteral("TxtPropiedad"), {si, no}, true});
  if (auto* c = v->findChild<QComboBox*>(QStringLiteral("Combosino(2)")))
    TeclaSiNo(c, {QStringLiteral("TxtModo"), {si, no, libreta}, true});
  PrepararCombosBloqueables(v);
}

void PrepararListas(QWidget* v) {
  // The discriminator's first item is one blank, which the form's text cannot keep.
  if (auto* c = v->findChild<QComboBox*>(QStringLiteral("Combo1")); c && c->count() > 0 && c->itemText(0).isEmpty())
    c->setItemText(0, QStringLiteral(" "));
  for (QComboBox* c : v->findChildren<QComboBox*>()) {
    c->setCurrentIndex(-1);
    // Has an effect on editable combos only; the others are emptied by the index of -1.
    c->setEditText({});
  }
}

void PrepararCombosBloqueables(QWidget* v) {
  for (QComboBox* c : v->findChildren<QComboBox*>()) {
    c->setEnabled(true);
    c->installEventFilter(new FiltroComboBloqueado(c));
    // In an editable combo the line edit receives the keys and clicks, so it needs a filter of its
    // own; both filters are children of the combo and are destroyed with it.
    if (c->lineEdit()) c->lineEdit()->installEventFilter(new FiltroComboBloqueado(c));
  }
}

void BloquearCombos(QWidget* v, const QStringList& combos, bool bloqueado) {
  for (const QString& n : combos)
    if (auto* c = v->findChild<QComboBox*>(n)) {
      c->setEnabled(true);
      c->setProperty("Locked", bloqueado);
      if (c->lineEdit()) c->lineEdit()->setReadOnly(bloqueado);
    }
}

void MostrarReglasSuministro(QWidget* v, const DeclaracionFicha& d, const FilaFicha& fila, Dialogos& dialogos) {
  if (fila.vacia()) return;
  QStringList faltan;
  for (const CampoFicha& c : d.campos)
    if (!c.columna.isEmpty() && !fila.contiene(c.columna)) faltan << c.columna;
  // A row without the column is left alone here: only a value that was read and is null becomes
  // "No".
  if (auto* m = v->findChild<QComboBox*>(QStringLiteral("Combosino(2)")); m && fila.contiene(QStringLiteral("DTMaximetro")))
    if (fila.valor(QStringLiteral("DTMaximetro")).isNull()) m->setCurrentText(QStringLiteral("No"));
  if (!faltan.isEmpty())
    dialogos.mensaje(QStringLiteral("No se han podido leer las columnas %1 del registro.").arg(faltan.join(QStringLiteral(", "))));
}
