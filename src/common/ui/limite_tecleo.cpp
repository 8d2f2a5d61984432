#include "common/ui/limite_tecleo.h"
#include "common/varios.h"

#include "common/ui/accesible/foco_accesible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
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
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

#include <algorithm>

namespace {
const char* const kNombreVigia = "LimiteTecleo";
std::function<void(const QString&)> oyenteRechazos;
const char* const kPropiedadUi = "longitudMaxima";
// QLineEdit's own default: no cut at all.
constexpr int kSinCorte = 32767;

// A box of one line or of several, as the watch sees it.
class Caja {
 public:
  explicit Caja(const QWidget* w)
      : linea_(qobject_cast<QLineEdit*>(const_cast<QWidget*>(w))),
        varias_(qobject_cast<QPlainTextEdit*>(const_cast<QWidget*>(w))) {}
  bool valida() const { return linea_ || varias_; }
  QWidget* widget() const { return linea_ ? static_cast<QWidget*>(linea_) : varias_; }
  // Characters held (a line break counts one).
  qsizetype largo() const { return linea_ ? linea_->text().size() : varias_->document()->characterCount() - 1; }
  qsizetype seleccion() const {
    return linea_ ? linea_->selectedText().size() : varias_->textCursor().selectedText().size();
  }
  bool soloLectura() const { return linea_ ? linea_->isReadOnly() : varias_->isReadOnly(); }
  void insertar(const QString& t) const {
    if (linea_) linea_->insert(t);
    else varias_->insertPlainText(t);
  }
  // The caret to a point of the box (a several-line box's viewport), nothing selected.
  void llevarA(const QPoint& p) const {
    if (linea_) {
      linea_->deselect();
      linea_->setCursorPosition(linea_->cursorPositionAt(p));
    } else {
      varias_->setTextCursor(varias_->cursorForPosition(p));
    }
  }
  // The box itself or its viewport (where a several-line box starts its drags).
  bool propio(const QObject* o) const { return o && (o == widget() || (varias_ && o == varias_->viewport())); }
  QMenu* menuEstandar(const QPoint& p) const {
    return linea_ ? linea_->createStandardContextMenu() : varias_->createStandardContextMenu(p);
  }
  // Enter types a line break into a several-line box, and Tab a tab unless it moves the focus.
  bool teclaQueEscribe(const QKeyEvent* k) const {
    if (!varias_ || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
    return k->key() == Qt::Key_Tab && !varias_->tabChangesFocus();
  }

 private:
  QLineEdit* linea_;
  QPlainTextEdit* varias_;
};

// Watches the roads by which a person puts text into one box. A several-line box takes its mouse,
// drop and menu events on its viewport, so the watch is installed there too.
class VigiaLimite : public QObject {
 public:
  explicit VigiaLimite(QWidget* caja) : QObject(caja), caja_(caja) {
    setObjectName(QLatin1String(kNombreVigia));
    caja->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(caja)) area->viewport()->installEventFilter(this);
  }

  int limite = 0;

  // Only the events that put text in reach the box itself: the others may come while the box is
  // being destroyed (its viewport goes first).
  bool eventFilter(QObject* o, QEvent* ev) override {
    const bool propia = o == caja_.widget();
    switch (ev->type()) {
      case QEvent::KeyPress:
      case QEvent::InputMethod:
        if (!propia) return false;
        break;
      case QEvent::Drop:
      case QEvent::ContextMenu:
      case QEvent::MouseButtonRelease: break;
      default: return false;
    }
    if (limite <= 0 || caja_.soloLectura()) return false;
    switch (ev->type()) {
      case QEvent::KeyPress: return tecla(static_cast<QKeyEvent*>(ev));
      case QEvent::InputMethod: return compuesto(static_cast<QInputMethodEvent*>(ev));
      case QEvent::Drop: return soltado(static_cast<QDropEvent*>(ev));
      case QEvent::ContextMenu: return menu(static_cast<QContextMenuEvent*>(ev));
      default: return seleccionX(static_cast<QMouseEvent*>(ev));
    }
  }

 private:
  // What did not fit is refused aloud.
  void rechazar(bool repetida = false) const {
    RechazarTecla(caja_.widget(), Admite{Admite::Que::Caracteres, limite}, {}, repetida);
  }

  // Inserts what fits of `texto`; true when the event is dealt with here (it would not fit).
  bool insertar(const QString& texto, bool repetida = false) {
    const QString cabe = CabeEnCaja(caja_.widget(), texto);
    if (cabe.size() == texto.size()) return false;
    if (!cabe.isEmpty()) caja_.insertar(cabe);
    rechazar(repetida);
    return true;
  }

  bool tecla(QKeyEvent* k) {
    if (k->matches(QKeySequence::Paste)) return insertar(QGuiApplication::clipboard()->text());
    if (caja_.teclaQueEscribe(k)) return insertar(QStringLiteral("\n"), k->isAutoRepeat());
    if (TeclaDeEdicion(k)) return false;
    return insertar(k->text(), k->isAutoRepeat());
  }

  bool compuesto(QInputMethodEvent* im) {
    const QString t = im->commitString();
    if (t.isEmpty()) return false;
    const qsizetype quedan = caja_.largo() - caja_.seleccion() - im->replacementLength();
    const QString cabe = t.left(std::max<qsizetype>(0, limite - quedan));
    if (cabe.size() == t.size()) return false;
    QInputMethodEvent recortado(im->preeditString(), im->attributes());
    recortado.setCommitString(cabe, im->replacementStart(), im->replacementLength());
    QCoreApplication::sendEvent(caja_.widget(), &recortado);
    rechazar();
    return true;
  }

  // A move inside the box never lengthens it; text from elsewhere goes in at the drop point.
  bool soltado(QDropEvent* d) {
    if (caja_.propio(d->source()) || !d->mimeData()->hasText()) return false;
    const QString t = d->mimeData()->text();
    const QString cabe = CabeEnCaja(caja_.widget(), t, false);
    if (cabe.size() == t.size()) return false;
    caja_.llevarA(d->position().toPoint());
    if (!cabe.isEmpty()) caja_.insertar(cabe);
    d->acceptProposedAction();
    rechazar();
    return true;
  }

  // The standard menu's paste: named "edit-paste" by newer Qt, captioned as the boxes do.
  static QAction* accionPegar(QMenu* m) {
    const QString titulos[] = {QLineEdit::tr("&Paste"), QCoreApplication::translate("QWidgetTextControl", "&Paste")};
    for (QAction* a : m->actions()) {
      if (a->objectName() == QLatin1String("edit-paste")) return a;
      for (const QString& titulo : titulos)
        if (a->text() == titulo || a->text().startsWith(titulo + QLatin1Char('\t'))) return a;
    }
    return nullptr;
  }

  // The box's own menu, whose paste keeps to the limit.
  bool menu(QContextMenuEvent* c) {
    if (caja_.widget()->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
    QMenu* m = caja_.menuEstandar(c->pos());
    if (!m) return false;
    if (QAction* pegar = accionPegar(m)) {
      QObject::disconnect(pegar, &QAction::triggered, nullptr, nullptr);
      QObject::connect(pegar, &QAction::triggered, caja_.widget(), [this] {
        const QString pegado = QGuiApplication::clipboard()->text();
        const QString cabe = CabeEnCaja(caja_.widget(), pegado);
        if (!cabe.isEmpty() || caja_.seleccion() > 0) caja_.insertar(cabe);
        if (cabe.size() != pegado.size()) rechazar();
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
    const QString cabe = CabeEnCaja(caja_.widget(), t, false);
    if (cabe.size() == t.size()) return false;
    caja_.llevarA(m->position().toPoint());
    if (!cabe.isEmpty()) caja_.insertar(cabe);
    rechazar();
    return true;
  }

  Caja caja_;
};

// The name a reader says a box by: the form's (NombresFormulario), an editable list's for its line,
// else the toolkit's (a buddy label's) but for a list, which Qt names by its value.
QString nombreDe(const QWidget* caja) {
  if (!caja->accessibleName().isEmpty()) return caja->accessibleName();
  if (auto* lista = qobject_cast<const QComboBox*>(caja->parentWidget()); lista && lista->lineEdit() == caja)
    return lista->accessibleName();
  if (qobject_cast<const QComboBox*>(caja)) return {};
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(caja));
  return i ? i->text(QAccessible::Name) : QString();
}

VigiaLimite* vigia(const QWidget* caja) {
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

void LimitarTecleo(QWidget* caja, int limite) {
  const Caja c(caja);
  if (!c.valida()) return;
  VigiaLimite* v = vigia(caja);
  if (!v) v = new VigiaLimite(caja);
  v->limite = std::max(0, limite);
  // The widget's own cut would also cut what the program writes: back to Qt's default, which cuts
  // nothing; the watch above limits only what the person puts in.
  if (auto* l = qobject_cast<QLineEdit*>(caja)) l->setMaxLength(kSinCorte);
}

int LimiteTecleo(const QWidget* caja) {
  const VigiaLimite* v = vigia(caja);
  return v ? v->limite : 0;
}

QString CabeEnCaja(const QWidget* caja, const QString& texto, bool sobreSeleccion) {
  const int limite = LimiteTecleo(caja);
  if (limite <= 0) return texto;
  const Caja c(caja);
  const qsizetype queda = c.largo() - (sobreSeleccion ? c.seleccion() : 0);
  return texto.left(std::max<qsizetype>(0, limite - queda));
}

void AplicarLimitesTecleo(QWidget* formulario) {
  for (QLineEdit* caja : formulario->findChildren<QLineEdit*>()) {
    int limite = LimiteTecleo(caja);
    if (const QVariant v = caja->property(kPropiedadUi); v.isValid()) limite = v.toInt();
    else if (caja->maxLength() != kSinCorte) limite = caja->maxLength();
    LimitarTecleo(caja, limite);
  }
  for (QPlainTextEdit* caja : formulario->findChildren<QPlainTextEdit*>())
    if (const QVariant v = caja->property(kPropiedadUi); v.isValid()) LimitarTecleo(caja, v.toInt());
}

QString AvisoTeclaRechazada(const QString& nombre, const Admite& a) {
  const QString& suyo = a.de.isEmpty() ? nombre : a.de;
  const QString quien = suyo.trimmed().isEmpty() ? QStringLiteral("La casilla") : QStringLiteral("«%1»").arg(suyo.trimmed());
  using Q = Admite::Que;
  switch (a.que) {
    case Q::Caracteres:
      return QStringLiteral("%1 admite como mucho ").arg(quien) +
             Contar(a.cuantos, QStringLiteral("%n carácter"), QStringLiteral("%n caracteres"));
    case Q::Cifras: return QStringLiteral("%1 solo admite cifras").arg(quien);
    case Q::Enteros: return QStringLiteral("%1 solo admite números enteros").arg(quien);
    case Q::Numero: return QStringLiteral("%1 solo admite cifras y la coma decimal").arg(quien);
    case Q::CifrasY: return QStringLiteral("%1 solo admite cifras y «%2»").arg(quien, a.cuales);
    case Q::UnaVez:
      return a.cuales == QLatin1String(",") ? QStringLiteral("%1 solo admite una coma decimal").arg(quien)
                                             : QStringLiteral("%1 solo admite una vez «%2»").arg(quien, a.cuales);
    case Q::Letras: {
      // Each letter once, as it reads on the keyboard: "S, N y L".
      QStringList letras;
      for (const QChar c : a.cuales)
        if (const QString l = QString(c).toUpper(); !letras.contains(l)) letras << l;
      QString lista = letras.join(QStringLiteral(", "));
      if (letras.size() > 1) lista = letras.mid(0, letras.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + letras.last();
      return letras.size() == 1 ? QStringLiteral("%1 solo admite la letra %2").arg(quien, lista)
                                : QStringLiteral("%1 solo admite las letras %2").arg(quien, lista);
    }
    case Q::Lista: return QStringLiteral("%1 se elige de su lista, no se escribe").arg(quien);
    case Q::Nada: break;
  }
  return QStringLiteral("%1 no admite texto").arg(quien);
}

void RechazarTecla(const QWidget* caja, const Admite& admite, const QString& nombre, bool repetida) {
  QApplication::beep();
  if (repetida) return;
  const QString suyo = nombre.isEmpty() && caja ? nombreDe(caja) : nombre;
  const QString aviso = AvisoTeclaRechazada(suyo, admite);
  DecirAlLector(aviso);
  if (oyenteRechazos) oyenteRechazos(aviso);
}

void OirTeclasRechazadas(std::function<void(const QString&)> oyente) { oyenteRechazos = std::move(oyente); }
