#pragma once
// Text of printed reports, measured and painted without shaping each string: a character's glyph
// and advance are looked up once and a string is painted as one glyph run, which is what lets a
// long list reach the PDF or the printer at the speed of the paint engine itself. Strings holding a
// character the font lacks (or outside the basic plane) take the ordinary text path, with the
// system's font fallback. Sizes are in the caller's units: the font's pixel size is one of them.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QStringView>
#include <vector>

class QPainter;

namespace informes {

class LetraInforme {
 public:
  // A sans-serif font of `pixeles` units, bold or not.
  LetraInforme(qreal pixeles, bool negrita);

  qreal ascenso() const { return ascenso_; }
  // The height of one line.
  qreal alto() const { return alto_; }
  qreal ancho(QStringView texto) const;
  // Paints `texto` with its baseline starting at (x, base). The glyphs are gathered and painted by
  // `vaciar` as one run, which a PDF takes far faster than a run per string; a string the font
  // cannot print is painted at once.
  void pintar(QPainter& pintor, qreal x, qreal base, QStringView texto) const;
  void vaciar(QPainter& pintor) const;

  // A line of a text broken to a width: its start and length in the text.
  struct Tramo {
    qsizetype inicio = 0, largo = 0;
  };
  // Breaks `texto` into lines no wider than `ancho` at blanks (a word longer than a line is cut
  // where it must); a line break in the text always starts a line. Blanks at a break are dropped.
  void partir(QStringView texto, qreal ancho, std::vector<Tramo>& lineas) const;

 private:
  struct Glifo {
    quint32 indice = 0;
    qreal avance = 0;
    bool visto = false;
  };
  // The glyph of `c`, or null when the font lacks it.
  const Glifo* glifo(QChar c) const;
  bool rapido(QStringView texto) const;

  QFont fuente_;
  QRawFont cruda_;
  QFontMetricsF metricas_;
  qreal ascenso_ = 0, alto_ = 0;
  // Latin characters in an array, the rest in a table; both filled as characters turn up.
  mutable std::vector<Glifo> latinos_;
  mutable QHash<char16_t, Glifo> otros_;
  // Glyphs painted and not yet handed to the painter.
  mutable std::vector<quint32> indices_;
  mutable std::vector<QPointF> posiciones_;
};

}  // namespace informes
