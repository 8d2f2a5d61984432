/*
 * Measures, breaks and paints text from per-character glyphs and advances that are looked up once
 * and cached. Widths and line breaks add up those advances; painting only queues glyphs and
 * positions, and `vaciar` draws the queue. Queued text therefore takes the painter's transform and
 * pen at the time of `vaciar`, which must run before the page is left. A string with one character
 * lacking a glyph goes whole through Qt's own text layout. The const methods change the cache and
 * the queue, so an object must not be used from two threads at once.
 */
#include "common/informes/letra_informe.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace informes {

namespace {
// Characters below this live in the array: Latin-1 and Latin Extended, what Spanish names use.
constexpr char16_t kLatinos = 0x250;
}  // namespace

LetraInforme::LetraInforme(qreal pixeles, bool negrita) : fuente_(QStringLiteral("Arial")), metricas_(fuente_) {
  fuente_.setStyleHint(QFont::SansSerif);
  fuente_.setPixelSize(qMax(1, qRound(pixeles)));
  fuente_.setBold(negrita);
  // Widths add up character by character, at any scale: no kerning, no hinting.
  fuente_.setKerning(false);
  fuente_.setHintingPreference(QFont::PreferNoHinting);
  // Built again because the metrics made in the initializer list hold the font as it was before
  // its size, weight and kerning were set.
  metricas_ = QFontMetricsF(fuente_);
  cruda_ = QRawFont::fromFont(fuente_);
  if (cruda_.isValid()) {
    ascenso_ = cruda_.ascent();
    alto_ = cruda_.ascent() + cruda_.descent();
  } else {
    ascenso_ = metricas_.ascent();
    alto_ = metricas_.ascent() + metricas_.descent();
  }
  // Sized once and never grown, so pointers into it stay good; one into `otros_` may not outlive
  // the next `glifo` call, since an insertion can move its entries.
  latinos_.resize(kLatinos);
}

const LetraInforme::Glifo* LetraInforme::glifo(QChar c) const {
  const char16_t u = c.unicode();
  if (c.isSurrogate() || !cruda_.isValid()) return nullptr;
  Glifo& g = u < kLatinos ? latinos_[u] : otros_[u];
  if (!g.visto) {
    // Set even when the lookup fails, so a missing character is not searched for again; index 0,
    // the font's missing glyph, marks the failure.
    g.visto = true;
    int n = 1;
    if (!cruda_.glyphIndexesForChars(&c, 1, &g.indice, &n) || n != 1) g.indice = 0;
    if (g.indice != 0) {
      QPointF avance;
      cruda_.advancesForGlyphIndexes(&g.indice, &avance, 1, QRawFont::UseDesignMetrics);
      g.avance = avance.x();
    }
  }
  return g.indice != 0 ? &g : nullptr;
}

bool LetraInforme::rapido(QStringView texto) const {
  for (QChar c : texto)
    if (!glifo(c)) return false;
  return true;
}

qreal LetraInforme::ancho(QStringView texto) const {
  qreal w = 0;
  for (QChar c : texto) {
    const Glifo* g = glifo(c);
    if (!g) return metricas_.horizontalAdvance(texto.toString());
    w += g->avance;
  }
  return w;
}

void LetraInforme::pintar(QPainter& pintor, qreal x, qreal base, QStringView texto) const {
  if (texto.isEmpty()) return;
  // The whole string is checked before anything is queued, so the loop below can use each glyph
  // without a null test.
  if (!rapido(texto)) {
    pintor.setFont(fuente_);
    pintor.drawText(QPointF(x, base), texto.toString());
    return;
  }
  for (QChar c : texto) {
    const Glifo* g = glifo(c);
    indices_.push_back(g->indice);
    posiciones_.emplace_back(x, base);
    x += g->avance;
  }
}

void LetraInforme::vaciar(QPainter& pintor) const {
  if (indices_.empty()) return;
  QGlyphRun run;
  run.setRawFont(cruda_);
  // setRawData does not copy: both vectors must stay untouched until the run is drawn.
  run.setRawData(indices_.data(), posiciones_.data(), int(indices_.size()));
  pintor.drawGlyphRun(QPointF(0, 0), run);
  indices_.clear();
  posiciones_.clear();
}

void LetraInforme::partir(QStringView texto, qreal ancho, std::vector<Tramo>& lineas) const {
  lineas.clear();
  if (!rapido(texto)) {
    // The ordinary path: the system's line breaking over the fallback fonts.
    QString copia = texto.toString();
    // One character replaces one, so the offsets found in the copy also hold in `texto`.
    copia.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(copia, fuente_);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
      l.setLineWidth(ancho);
      qsizetype largo = l.textLength();
      // The separator that ended the line is not part of it.
      while (largo > 0 && (copia.at(l.textStart() + largo - 1) == QChar::LineSeparator ||
                           copia.at(l.textStart() + largo - 1) == QLatin1Char(' ')))
        --largo;
      lineas.push_back({l.textStart(), largo});
    }
    capa.endLayout();
    if (lineas.empty()) lineas.push_back({0, 0});
    return;
  }
  const qsizetype n = texto.size();
  qsizetype i = 0;
  while (true) {
    qsizetype fin = texto.indexOf(QLatin1Char('\n'), i);
    if (fin < 0) fin = n;
    // One paragraph, greedily: each line takes the words that fit.
    qsizetype inicio = i;
    // Lets an empty paragraph give a line too: "a\n\nb" gives {0,1}, {2,0}, {3,1}.
    bool primera = true;
    while (primera || inicio < fin) {
      if (!primera)
        while (inicio < fin && texto[inicio] == QLatin1Char(' ')) ++inicio;
      if (!primera && inicio == fin) break;
      primera = false;
      qreal w = 0;
      qsizetype blanco = -1;  // the last blank of the line
      qsizetype j = inicio;
      qsizetype corte = fin, siguiente = fin;
      for (; j < fin; ++j) {
        const QChar c = texto[j];
        const qreal a = glifo(c)->avance;
        if (c == QLatin1Char(' ')) {
          blanco = j;
        } else if (w + a > ancho) {
          // With 10 units a character and a width of 50, "hola mundo" overflows at the "m" and is
          // cut at blank 4, giving {0,4} and {5,5}.
          if (blanco > inicio) {
            corte = blanco;
            siguiente = blanco + 1;
          } else {
            // Takes at least one character, or a width below one glyph would loop forever.
            corte = siguiente = std::max(j, inicio + 1);
          }
          break;
        }
        w += a;
      }
      // Blanks that end a line are not printed.
      qsizetype hasta = corte;
      while (hasta > inicio && texto[hasta - 1] == QLatin1Char(' ')) --hasta;
      lineas.push_back({inicio, hasta - inicio});
      inicio = siguiente;
    }
    if (fin == n) break;
    i = fin + 1;
  }
}

}  // namespace informes
