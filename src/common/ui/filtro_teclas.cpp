#include "common/ui/filtro_teclas.h"

#include "common/ui/limite_tecleo.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <optional>

namespace {
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

const LetraFiltro* buscarLetra(const FiltroTeclas& f, QChar c) {
  for (const LetraFiltro& l : f.letras)
    if (l.letra.toCaseFolded() == c.toCaseFolded()) return &l;
  return nullptr;
}

// What the filter admits, as a refused character `c` typed over `resto` tells it.
Admite admite(const FiltroTeclas& f, QChar c, const QString& resto) {
  using Q = Admite::Que;
  switch (f.tipo) {
    case TipoFiltro::Digitos: return {Q::Cifras};
    case TipoFiltro::DigitosYSeparador:
      if ((c == f.separador || f.separadores.contains(c)) && f.unSoloSeparador && resto.contains(f.separador))
        return {Q::UnaVez, 0, QString(f.separador)};
      return f.separador == QLatin1Char(',') ? Admite{Q::Numero} : Admite{Q::CifrasY, 0, QString(f.separador)};
    case TipoFiltro::Letras: {
      QString letras;
      for (const LetraFiltro& l : f.letras) letras += l.letra;
      return {Q::Letras, 0, letras};
    }
    case TipoFiltro::Libre: break;
  }
  return {Q::Nada};
}

// What the filter refuses first of `texto` typed or pasted over `resto`; none when it takes it all.
std::optional<Admite> primerRechazo(const FiltroTeclas& f, const QString& texto, const QString& resto) {
  QString r;
  for (QChar c : texto) {
    const QChar x = filtrarCaracter(f, c, resto + r);
    if (x.isNull()) return admite(f, c, resto + r);
    r += x;
  }
  return std::nullopt;
}

// The box's text as it will be once the selection is replaced by what is typed.
QString restoSinSeleccion(const QLineEdit* e) {
  QString t = e->text();
  if (e->hasSelectedText()) t.remove(e->selectionStart(), e->selectedText().size());
  return t;
}

class FiltroCaja : public QObject {
 public:
  FiltroCaja(QObject* padre, FiltroTeclas f) : QObject(padre), f_(std::move(f)) {}

  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(o, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (auto* e = qobject_cast<QLineEdit*>(o)) return enCaja(e, k);
    if (auto* c = qobject_cast<QComboBox*>(o)) return enLista(c, k);
    return false;
  }

  // Text that reached the box by another road (context-menu paste, a drop) is filtered whole.
  void normalizar(QLineEdit* e) {
    const QString t = e->text();
    const QString n = filtrarTexto(f_, t);
    if (n == t) return;
    const std::optional<Admite> rechazo = primerRechazo(f_, t, {});
    const int cursor = int(filtrarTexto(f_, t.left(e->cursorPosition())).size());
    e->setText(n);
    e->setCursorPosition(cursor);
    if (rechazo) RechazarTecla(e, *rechazo);
  }

 private:
  // Inserts what the filter made of typed or pasted `texto` (`filtrado`), to what fits; what the
  // filter or the typing limit refused is said.
  void insertar(QLineEdit* e, const QString& texto, const QString& filtrado, const QString& resto, bool repetida) {
    const QString cabe = CabeEnCaja(e, filtrado);
    if (!cabe.isEmpty()) e->insert(cabe);
    if (const std::optional<Admite> rechazo = primerRechazo(f_, texto, resto))
      RechazarTecla(e, *rechazo, {}, repetida);
    else if (cabe.size() != filtrado.size())
      RechazarTecla(e, Admite{Admite::Que::Caracteres, LimiteTecleo(e)}, {}, repetida);
  }

  bool enCaja(QLineEdit* e, QKeyEvent* k) {
    // The digit filters drop every control key but the editing ones, the clipboard's among them:
    // a paste refused aloud, as a character would be.
    if (f_.tipo == TipoFiltro::Digitos || f_.tipo == TipoFiltro::DigitosYSeparador)
      if (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste)) {
        if (k->matches(QKeySequence::Paste) && !e->isReadOnly()) RechazarTecla(e, admite(f_, QChar(), {}), {}, k->isAutoRepeat());
        return true;
      }
    if (e->isReadOnly()) return false;
    const QString resto = restoSinSeleccion(e);
    if (k->matches(QKeySequence::Paste)) {
      const QString pegado = QGuiApplication::clipboard()->text();
      insertar(e, pegado, filtrarTexto(f_, pegado, resto), resto, k->isAutoRepeat());
      return true;
    }
    if (TeclaDeEdicion(k)) return false;
    const QString t = k->text();
    const QString r = filtrarTexto(f_, t, resto);
    if (r == t) return false;  // the box types it itself (its typing limit still applies)
    if (k->modifiers() & Qt::AltModifier) return true;  // no typing: dropped without a word
    insertar(e, t, r, resto, k->isAutoRepeat());
    return true;
  }

  // A list that cannot be edited: a known letter selects its item; no character edits or searches,
  // and one it does not know is refused aloud.
  bool enLista(QComboBox* c, QKeyEvent* k) {
    if (TeclaDeEdicion(k)) return false;
    const LetraFiltro* l = buscarLetra(f_, k->text().at(0));
    if (l && l->indice >= 0 && c->isEnabled()) c->setCurrentIndex(l->indice);
    else if (!l && c->isEnabled() && !(k->modifiers() & Qt::AltModifier)) RechazarTecla(c, admite(f_, k->text().at(0), {}), {}, k->isAutoRepeat());
    return true;
  }

  FiltroTeclas f_;
};
}  // namespace

QChar filtrarCaracter(const FiltroTeclas& f, QChar c, const QString& resto) {
  switch (f.tipo) {
    case TipoFiltro::Libre: return c;
    case TipoFiltro::Digitos: return esDigito(c) ? c : QChar();
    case TipoFiltro::DigitosYSeparador:
      if (esDigito(c)) return c;
      if (c == f.separador || f.separadores.contains(c)) {
        if (f.unSoloSeparador && resto.contains(f.separador)) return {};
        return f.separador;
      }
      return {};
    case TipoFiltro::Letras:
      if (const LetraFiltro* l = buscarLetra(f, c)) return l->valor.isNull() ? l->letra : l->valor;
      return {};
  }
  return {};
}

QString filtrarTexto(const FiltroTeclas& f, const QString& texto, const QString& resto) {
  QString r;
  for (QChar c : texto) {
    const QChar x = filtrarCaracter(f, c, resto + r);
    if (!x.isNull()) r += x;
  }
  return r;
}

void AplicarFiltroTeclas(QWidget* caja, const FiltroTeclas& f) {
  if (!caja) return;
  auto* lista = qobject_cast<QComboBox*>(caja);
  if (lista && !lista->isEditable()) {
    lista->installEventFilter(new FiltroCaja(lista, f));
    return;
  }
  QLineEdit* e = lista ? lista->lineEdit() : qobject_cast<QLineEdit*>(caja);
  if (!e) return;
  // The limit's watch goes first, so it sees the keys this filter lets through.
  LimitarTecleo(e, f.longitudMaxima > 0 ? f.longitudMaxima : LimiteTecleo(e));
  auto* filtro = new FiltroCaja(e, f);
  e->installEventFilter(filtro);
  QObject::connect(e, &QLineEdit::textEdited, filtro, [filtro, e] { filtro->normalizar(e); });
}

void AplicarFiltrosTeclas(QWidget* ventana, const QList<FiltroTeclas>& filtros) {
  for (const FiltroTeclas& f : filtros) AplicarFiltroTeclas(ventana->findChild<QWidget*>(f.control), f);
}
