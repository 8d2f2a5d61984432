#include "common/ui/accesible/texto_accesible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {
// Where the pieces of kind `tipo` of `texto` begin, 0 and the end included, in order. Each step of a
// boundary finder moves on or ends, and there are no more steps than characters.
QList<int> cortes(const QString& texto, QAccessible::TextBoundaryType tipo, const QList<int>& lineas) {
  const int n = int(texto.size());
  QList<int> r{0};
  const auto conFinder = [&](QTextBoundaryFinder::BoundaryType clase, bool soloPalabras) {
    QTextBoundaryFinder buscador(clase, texto);
    int pasos = 0;
    for (int p = int(buscador.toNextBoundary()); p > 0 && p < n && pasos <= n; p = int(buscador.toNextBoundary()), ++pasos)
      if (!soloPalabras ||
          (buscador.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
        r << p;
  };
  const auto trasSaltos = [&] {
    for (int i = 0; i < n - 1; ++i)
      if (texto.at(i) == QLatin1Char('\n')) r << i + 1;
  };
  switch (tipo) {
    case QAccessible::CharBoundary: conFinder(QTextBoundaryFinder::Grapheme, false); break;
    case QAccessible::WordBoundary: conFinder(QTextBoundaryFinder::Word, true); break;
    case QAccessible::SentenceBoundary: conFinder(QTextBoundaryFinder::Sentence, false); break;
    case QAccessible::ParagraphBoundary: trasSaltos(); break;
    case QAccessible::LineBoundary:
      trasSaltos();
      for (int p : lineas)
        if (p > 0 && p < n) r << p;
      break;
    case QAccessible::NoBoundary: break;
  }
  // A text that ends in a line break has an empty last line, where its end stands.
  const bool lineaFinal = (tipo == QAccessible::LineBoundary || tipo == QAccessible::ParagraphBoundary) && n > 0 &&
                          texto.at(n - 1) == QLatin1Char('\n');
  if (lineaFinal) r << n;
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  if (r.last() != n || lineaFinal) r << n;
  return r;
}
}  // namespace

TrozoTexto TrozoDeTexto(const QString& texto, int cursor, LadoTrozo lado, int posicion, QAccessible::TextBoundaryType tipo,
                        const QList<int>& lineas) {
  const int n = int(texto.size());
  if (n == 0) return {};
  if (posicion == -2) posicion = cursor;
  else if (posicion == -1) posicion = n;
  posicion = std::clamp(posicion, 0, n);
  // The pieces are [c[i], c[i+1]); the last of a text ending in a line break is the empty line [n, n].
  const QList<int> c = cortes(texto, tipo, lineas);
  const int piezas = int(c.size()) - 1;
  // The piece `posicion` stands in. At the end: a line or the whole text is the last one (a reader
  // asks for the line where the cursor stands after what was typed); a character, a word or a
  // sentence there is none, one past the last.
  int i = int(std::upper_bound(c.cbegin(), c.cend(), posicion) - c.cbegin()) - 1;
  if (posicion == n) {
    const bool porLineas = tipo == QAccessible::LineBoundary || tipo == QAccessible::ParagraphBoundary ||
                           tipo == QAccessible::NoBoundary;
    i = porLineas ? piezas - 1 : piezas;
  }
  if (lado == LadoTrozo::Antes) --i;
  else if (lado == LadoTrozo::Despues) ++i;
  if (i < 0) return {QString(), 0, 0};
  if (i >= piezas) return {QString(), n, n};
  return {texto.mid(c[i], c[i + 1] - c[i]), c[i], c[i + 1]};
}

QString TextoAccesible::responder(LadoTrozo lado, int posicion, QAccessible::TextBoundaryType tipo, int* inicio,
                                  int* fin) const {
  const TrozoTexto t = TrozoDeTexto(text(0, characterCount()), cursorPosition(), lado, posicion, tipo, iniciosDeLinea());
  *inicio = t.inicio;
  *fin = t.fin;
  return t.texto;
}

QString TextoAccesible::textBeforeOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const {
  return responder(LadoTrozo::Antes, posicion, tipo, inicio, fin);
}

QString TextoAccesible::textAtOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const {
  return responder(LadoTrozo::En, posicion, tipo, inicio, fin);
}

QString TextoAccesible::textAfterOffset(int posicion, QAccessible::TextBoundaryType tipo, int* inicio, int* fin) const {
  return responder(LadoTrozo::Despues, posicion, tipo, inicio, fin);
}
