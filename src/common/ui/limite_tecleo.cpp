#include "common/ui/limite_tecleo.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVariant>

#include <algorithm>

namespace {
const char* const kNombreVigia = "LimiteTecleo";
const char* const kPropiedadUi = "longitudMaxima";
// QLineEdit's own default: no cut at all.
constexpr int kSinCorte = 32767;

// Watches the roads by which a person puts text into one box.
class VigiaLimite : public QObject {
 public:
  explicit VigiaLimite(QLineEdit* caja) : QObject(caja), caja_(caja) {
    setObjectName(QLatin1String(kNombreVigia));
    caja->installEventFilter(this);
  }

  int limite = 0;

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (o != caja_ || limite <= 0 || caja_->isReadOnly()) return false;
    switch (ev->type()) {
      case QEvent::KeyPress: return tecla(static_cast<QKeyEvent*>(ev));
      case QEvent::InputMethod: return compuesto(static_cast<QInputMethodEvent*>(ev));
      case QEvent::Drop: return soltado(static_cast<QDropEvent*>(ev));
      case QEvent::ContextMenu: return menu(static_cast<QContextMenuEvent*>(ev));
      case QEvent::MouseButtonRelease: return seleccionX(static_cast<QMouseEvent*>(ev));
      default: return false;
    }
  }

 private:
  // Inserts what fits of `texto`; true when the event is dealt with here (it would not fit).
  bool insertar(const QString& texto) {
    const QString cabe = CabeEnCaja(caja_, texto);
    if (cabe.size() == texto.size()) return false;
    if (!cabe.isEmpty()) caja_->insert(cabe);
    return true;
  }

  bool tecla(QKeyEvent* k) {
    if (k->matches(QKeySequence::Paste)) return insertar(QGuiApplication::clipboard()->text());
    if (TeclaDeEdicion(k)) return false;
    return insertar(k->text());
  }

  bool compuesto(QInputMethodEvent* im) {
    const QString t = im->commitString();
    if (t.isEmpty()) return false;
    const qsizetype quedan = caja_->text().size() - caja_->selectedText().size() - im->replacementLength();
    const QString cabe = t.left(std::max<qsizetype>(0, limite - quedan));
    if (cabe.size() == t.size()) return false;
    QInputMethodEvent recortado(im->preeditString(), im->attributes());
    recortado.setCommitString(cabe, im->replacementStart(), im->replacementLength());
    QCoreApplication::sendEvent(caja_, &recortado);
    return true;
  }

  // A move inside the box never lengthens it; text from elsewhere goes in at the drop point.
  bool soltado(QDropEvent* d) {
    if (d->source() == caja_ || !d->mimeData()->hasText()) return false;
    const QString t = d->mimeData()->text();
    const QString cabe = CabeEnCaja(caja_, t, false);
    if (cabe.size() == t.size()) return false;
    caja_->deselect();
    caja_->setCursorPosition(caja_->cursorPositionAt(d->position().toPoint()));
    if (!cabe.isEmpty()) caja_->insert(cabe);
    d->acceptProposedAction();
    return true;
  }

  // The standard menu's paste: named "edit-paste" by newer Qt, captioned as QLineEdit does.
  static QAction* accionPegar(QMenu* m) {
    const QString titulo = QLineEdit::tr("&Paste");
    for (QAction* a : m->actions())
      if (a->objectName() == QLatin1String("edit-paste") || a->text() == titulo ||
          a->text().startsWith(titulo + QLatin1Char('\t')))
        return a;
    return nullptr;
  }

  // The box's own menu, whose paste keeps to the limit.
  bool menu(QContextMenuEvent* c) {
    if (caja_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
    QMenu* m = caja_->createStandardContextMenu();
    if (!m) return false;
    if (QAction* pegar = accionPegar(m)) {
      QObject::disconnect(pegar, &QAction::triggered, caja_, nullptr);
      QObject::connect(pegar, &QAction::triggered, caja_, [caja = caja_] {
        const QString cabe = CabeEnCaja(caja, QGuiApplication::clipboard()->text());
        if (!cabe.isEmpty() || caja->hasSelectedText()) caja->insert(cabe);
      });
    }
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(c->globalPos());
    return true;
  }

  // The middle button pastes the X11 selection.
  bool seleccionX(QMouseEvent* m) {
    if (m->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
    const QString t = QGuiApplication::clipboard()->text(QClipboard::Selection);
    const QString cabe = CabeEnCaja(caja_, t, false);
    if (cabe.size() == t.size()) return false;
    caja_->deselect();
    caja_->setCursorPosition(caja_->cursorPositionAt(m->position().toPoint()));
    if (!cabe.isEmpty()) caja_->insert(cabe);
    return true;
  }

  QLineEdit* caja_;
};

VigiaLimite* vigia(const QLineEdit* caja) {
  return caja ? caja->findChild<VigiaLimite*>(QLatin1String(kNombreVigia), Qt::FindDirectChildrenOnly) : nullptr;
}
}  // namespace

bool TeclaDeEdicion(const QKeyEvent* k) {
  const QString t = k->text();
  if (t.isEmpty()) return true;
  if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return true;
  for (QChar c : t)
    if (c.category() == QChar::Other_Control) return true;  // Backspace, Delete, Tab, Enter, Escape
  return false;
}

void LimitarTecleo(QLineEdit* caja, int limite) {
  if (!caja) return;
  VigiaLimite* v = vigia(caja);
  if (!v) v = new VigiaLimite(caja);
  v->limite = std::max(0, limite);
  // The widget's own cut would also cut what the program writes.
  caja->setMaxLength(kSinCorte);
}

int LimiteTecleo(const QLineEdit* caja) {
  const VigiaLimite* v = vigia(caja);
  return v ? v->limite : 0;
}

QString CabeEnCaja(const QLineEdit* caja, const QString& texto, bool sobreSeleccion) {
  const int limite = LimiteTecleo(caja);
  if (limite <= 0) return texto;
  const qsizetype queda = caja->text().size() - (sobreSeleccion ? caja->selectedText().size() : 0);
  return texto.left(std::max<qsizetype>(0, limite - queda));
}

void AplicarLimitesTecleo(QWidget* formulario) {
  for (QLineEdit* caja : formulario->findChildren<QLineEdit*>()) {
    int limite = LimiteTecleo(caja);
    if (const QVariant v = caja->property(kPropiedadUi); v.isValid()) limite = v.toInt();
    else if (caja->maxLength() != kSinCorte) limite = caja->maxLength();
    LimitarTecleo(caja, limite);
  }
}
