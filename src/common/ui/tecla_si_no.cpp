#include "common/ui/tecla_si_no.h"

#include "common/ui/limite_tecleo.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace {
class FiltroTeclaSiNo : public QObject {
 public:
  FiltroTeclaSiNo(QComboBox* combo, ReglaTeclaSiNo regla) : QObject(combo), combo_(combo), regla_(std::move(regla)) {}

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(o, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (!regla_.destinoIntro.isEmpty())
        if (auto* w = combo_->window()->findChild<QWidget*>(regla_.destinoIntro)) w->setFocus(Qt::TabFocusReason);
      return true;
    }
    const QString t = k->text();
    if (t.isEmpty() || !t.at(0).isPrint()) return QObject::eventFilter(o, ev);  // navigation keys
    if (regla_.respetaBloqueo && combo_->property("Locked").toBool()) return true;
    for (const LetraFiltro& l : regla_.letras)
      if (t.at(0).toLower() == l.letra.toLower()) {
        combo_->setCurrentIndex(l.indice);
        return true;
      }
    // Any other character is refused aloud (a key with Ctrl or Alt is no typing): its letters, or
    // with none the list.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    QString letras;
    for (const LetraFiltro& l : regla_.letras) letras += l.letra;
    RechazarTecla(combo_, letras.isEmpty() ? Admite{Admite::Que::Lista} : Admite{Admite::Que::Letras, 0, letras}, {},
                  k->isAutoRepeat());
    return true;
  }

 private:
  QComboBox* combo_;
  ReglaTeclaSiNo regla_;
};
}  // namespace

void TeclaSiNo(QComboBox* combo, const ReglaTeclaSiNo& regla) { combo->installEventFilter(new FiltroTeclaSiNo(combo, regla)); }
