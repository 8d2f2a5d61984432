#include "common/informes/paginado_informe.h"

#include "common/db/conexion.h"
#include "common/informes/html_informe.h"
#include "common/informes/letra_informe.h"

#include <QPainter>
#include <QSqlRecord>
#include <cmath>
#include <deque>
#include <vector>

namespace informes {

namespace {
// The measures of the page, in layout units; they reproduce the look lists have always had.
constexpr qreal kMargen = 4;         // around the page's content
constexpr qreal kRelleno = 2;        // inside a cell, on each side
constexpr qreal kEntreLineas = 12;   // between header lines
constexpr qreal kSobreTitulo = 16;   // above the title, after header lines
constexpr int kLetra = 12;           // pixels of the text
constexpr int kLetraTitulo = 18;     // pixels of the title

// A font and its line height rounded up to whole units, as the lists were always spaced.
struct Letra {
  LetraInforme letra;
  qreal alto, base;
  Letra(int pixeles, bool negrita)
      : letra(pixeles, negrita),
        alto(std::ceil(letra.ascenso()) + std::ceil(letra.alto() - letra.ascenso())),
        base(std::ceil(letra.ascenso())) {}
};

// A text broken into the lines of its width.
struct Bloque {
  QString texto;
  std::vector<LetraInforme::Tramo> lineas;
  void pintar(QPainter& p, const Letra& l, qreal x, qreal y, std::size_t desde, std::size_t hasta) const {
    for (std::size_t i = desde; i < hasta && i < lineas.size(); ++i)
      l.letra.pintar(p, x, y + (i - desde) * l.alto + l.base, QStringView(texto).mid(lineas[i].inicio, lineas[i].largo));
  }
};

// Line breaks, carriage returns and tabs of stored values print as line breaks and blanks.
QString normalizar(QString t) {
  for (QChar c : std::as_const(t))
    if (c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
      t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      t.replace(QLatin1Char('\t'), QLatin1Char(' '));
      break;
    }
  return t;
}

// One printed line of the list: a row (one text per column) or a group heading (one text across).
struct Elemento {
  bool grupo = false;
  std::vector<Bloque> celdas;
  std::size_t lineas = 1;  // the tallest cell's
  std::size_t hechas = 0;  // lines already printed, when the row goes on from the page before
};

class PaginasLista : public PaginasInforme {
 public:
  PaginasLista(Consulta q, const PlantillaInforme& p, const QHash<QString, QString>& formulas, const QSizeF& area)
      : q_(std::move(q)), plantilla_(p), formulas_(formulas), ancho_(area.width()), alto_(area.height()),
        normal_(kLetra, false), negrita_(kLetra, true), titulo_(kLetraTitulo, true) {
    const qreal util = ancho_ - 2 * kMargen;
    // Header lines, then the title.
    qreal y = kMargen;
    const QStringList lineas = lineasCabecera(p, formulas);
    for (int i = 0; i < lineas.size(); ++i) {
      if (i > 0) y += kEntreLineas;
      y = anadirEncabezado(normalizar(lineas[i]), normal_, y, util);
    }
    if (!lineas.isEmpty()) y += kSobreTitulo;
    y = anadirEncabezado(normalizar(tituloInforme(p, formulas)), titulo_, y, util) + kMargen;
    // The columns: their shares of the width in whole hundredths, as lists have always had them; a
    // date or an hour never narrower than its text.
    int total = 0, centesimas = 0;
    for (const CampoInforme& f : p.campos) total += std::max(0, f.ancho);
    std::vector<int> partes;
    for (const CampoInforme& f : p.campos) {
      partes.push_back(std::max(0, f.ancho) * 100 / std::max(1, total));
      centesimas += partes.back();
    }
    for (int parte : partes) anchos_.push_back(util * parte / std::max(1, centesimas));
    ensancharFijas();
    qreal x = kMargen;
    for (qreal a : anchos_) {
      x_.push_back(x);
      x += a;
    }
    // The column headings, a row of their own.
    columnas_.grupo = false;
    for (std::size_t i = 0; i < p.campos.size(); ++i) columnas_.celdas.push_back(partir(p.campos[i].cabecera, negrita_, i));
    medir(columnas_);
    yColumnas_ = y + kMargen;
    arribaFilas_ = yColumnas_ + altoDe(columnas_.lineas, negrita_) + kMargen;
    yPie_ = alto_ - (kMargen + normal_.alto + kMargen);
    // Header lines taller than the page still leave room to go on.
    abajoFilas_ = arribaFilas_ + std::max(yPie_ - arribaFilas_, alto_ / 4);
  }

  void siguiente(int numero) override {
    numero_ = numero;
    pagina_.clear();
    qreal y = arribaFilas_;
    while (!cola_.empty() || leer()) {
      Elemento& e = cola_.front();
      const Letra& l = e.grupo ? negrita_ : normal_;
      const std::size_t resto = e.lineas - e.hechas;
      const qreal alto = altoDe(resto, l);
      if (y + alto <= abajoFilas_) {
        const std::size_t desde = e.hechas;
        pagina_.push_back({std::move(e), desde, y});
        cola_.pop_front();
        y += alto;
        continue;
      }
      // A row that does not fit goes whole to the next page, unless it is taller than a page:
      // then it starts on a page of its own and goes on over the next ones, cut between lines.
      if (y > arribaFilas_ && e.hechas == 0) break;
      std::size_t caben = std::size_t(std::max(0.0, std::floor((abajoFilas_ - y - 2 * kRelleno) / l.alto)));
      if (caben == 0 && y > arribaFilas_) break;
      caben = std::clamp<std::size_t>(caben, 1, resto);
      Colocado c{e, e.hechas, y};
      c.elemento.lineas = e.hechas + caben;
      pagina_.push_back(std::move(c));
      e.hechas += caben;
      if (e.hechas == e.lineas) cola_.pop_front();
      break;
    }
  }

  void pintar(QPainter& p) const override {
    p.setPen(Qt::black);
    for (const Linea& l : encabezado_) l.bloque.pintar(p, *l.letra, kMargen, l.y, 0, l.bloque.lineas.size());
    pintarElemento(p, columnas_, 0, yColumnas_, &negrita_);
    const QString pie = QStringLiteral("Página %1").arg(numero_);
    normal_.letra.pintar(p, ancho_ - kMargen - normal_.letra.ancho(pie), yPie_ + kMargen + normal_.base, pie);
    for (const Colocado& c : pagina_) pintarElemento(p, c.elemento, c.desde, c.y);
    for (const Letra* l : {&normal_, &negrita_, &titulo_}) l->letra.vaciar(p);
  }

  bool quedan() override { return !cola_.empty() || leer(); }

 private:
  qreal anadirEncabezado(const QString& texto, const Letra& l, qreal y, qreal util) {
    Bloque b;
    b.texto = texto;
    l.letra.partir(b.texto, util, b.lineas);
    encabezado_.push_back({std::move(b), &l, y});
    return y + encabezado_.back().bloque.lineas.size() * l.alto;
  }

  // Dates and hours keep their whole text on one line: their columns take the width they need
  // from the widest text column.
  void ensancharFijas() {
    for (std::size_t i = 0; i < plantilla_.campos.size(); ++i) {
      const QString& formato = plantilla_.campos[i].formato;
      QString muestra;
      if (formato == QLatin1String("fecha")) muestra = QStringLiteral("00/00/0000");
      else if (formato == QLatin1String("hora")) muestra = QStringLiteral("00:00");
      else continue;
      const qreal falta = normal_.letra.ancho(muestra) + 2 * kRelleno - anchos_[i];
      if (falta <= 0) continue;
      std::size_t mayor = i;
      for (std::size_t j = 0; j < anchos_.size(); ++j)
        if (plantilla_.campos[j].formato == QLatin1String("texto") && (mayor == i || anchos_[j] > anchos_[mayor])) mayor = j;
      if (mayor == i || anchos_[mayor] - falta < 2 * kRelleno) continue;
      anchos_[mayor] -= falta;
      anchos_[i] += falta;
    }
  }

  qreal altoDe(std::size_t lineas, const Letra& l) const { return qreal(lineas) * l.alto + 2 * kRelleno; }

  Bloque partir(const QString& texto, const Letra& l, std::size_t columna) const {
    Bloque b;
    b.texto = texto;
    l.letra.partir(b.texto, std::max<qreal>(1, anchos_[columna] - 2 * kRelleno), b.lineas);
    return b;
  }

  static void medir(Elemento& e) {
    e.lineas = 1;
    for (const Bloque& b : e.celdas) e.lineas = std::max(e.lineas, b.lineas.size());
  }

  // Reads the next row into the queue, with its group heading when it starts a group.
  bool leer() {
    if (fin_) return false;
    if (!q_.siguiente()) {
      fin_ = true;
      return false;
    }
    if (indices_.empty()) enlazar();
    if (grupo_ >= 0) {
      const QString g = q_.valor(grupo_).toString();
      if (primero_ || g != valorGrupo_) {
        Elemento e;
        e.grupo = true;
        Bloque b;
        b.texto = normalizar(g);
        negrita_.letra.partir(b.texto, ancho_ - 2 * kMargen - 2 * kRelleno, b.lineas);
        e.celdas.push_back(std::move(b));
        medir(e);
        cola_.push_back(std::move(e));
        valorGrupo_ = g;
      }
    }
    primero_ = false;
    Elemento e;
    e.celdas.reserve(plantilla_.campos.size());
    for (std::size_t i = 0; i < plantilla_.campos.size(); ++i) {
      const CampoInforme& f = plantilla_.campos[i];
      QString texto = normalizar(textoCampo(f, indices_[i] >= 0 ? q_.valor(indices_[i]) : QVariant(), formulas_));
      // Dates, hours and numbers never wrap inside their cell.
      if (f.formato != QLatin1String("texto") && !texto.contains(QLatin1Char('\n'))) {
        Bloque b;
        b.lineas.push_back({0, texto.size()});
        b.texto = std::move(texto);
        e.celdas.push_back(std::move(b));
      } else {
        e.celdas.push_back(partir(texto, normal_, i));
      }
    }
    medir(e);
    cola_.push_back(std::move(e));
    return true;
  }

  // The view's columns by position, found once; a column the view lacks fails as a read by name.
  void enlazar() {
    const QSqlRecord r = q_.qt().record();
    for (const CampoInforme& f : plantilla_.campos) {
      int i = -1;
      if (!f.columna.isEmpty()) {
        i = r.indexOf(f.columna);
        if (i < 0) q_.valor(f.columna);
      }
      indices_.push_back(i);
    }
    if (!plantilla_.agrupar.isEmpty()) {
      grupo_ = r.indexOf(plantilla_.agrupar);
      if (grupo_ < 0) q_.valor(plantilla_.agrupar);
    }
  }

  // The element's lines from `desde` on, with its top at `y`.
  void pintarElemento(QPainter& p, const Elemento& e, std::size_t desde, qreal y, const Letra* letra = nullptr) const {
    const Letra& l = letra ? *letra : e.grupo ? negrita_ : normal_;
    if (e.grupo) {
      e.celdas.front().pintar(p, l, kMargen + kRelleno, y + kRelleno, desde, e.lineas);
      return;
    }
    for (std::size_t i = 0; i < e.celdas.size(); ++i) e.celdas[i].pintar(p, l, x_[i] + kRelleno, y + kRelleno, desde, e.lineas);
  }

  struct Linea {
    Bloque bloque;
    const Letra* letra;
    qreal y;
  };
  // An element on the page: its lines from `desde` to its `lineas`, its top at `y`.
  struct Colocado {
    Elemento elemento;
    std::size_t desde;
    qreal y;
  };

  Consulta q_;
  const PlantillaInforme& plantilla_;
  const QHash<QString, QString>& formulas_;
  const qreal ancho_, alto_;
  const Letra normal_, negrita_, titulo_;
  std::vector<Linea> encabezado_;
  std::vector<qreal> anchos_, x_;
  Elemento columnas_;
  qreal yColumnas_ = 0, arribaFilas_ = 0, yPie_ = 0, abajoFilas_ = 0;
  std::vector<int> indices_;
  int grupo_ = -1;
  QString valorGrupo_;
  bool primero_ = true, fin_ = false;
  std::deque<Elemento> cola_;
  std::vector<Colocado> pagina_;
  int numero_ = 0;
};
}  // namespace

std::unique_ptr<PaginasInforme> paginasLista(Conexion& c, const QString& sql, const QVariantList& valores,
                                             const PlantillaInforme& p, const QHash<QString, QString>& formulas,
                                             const QSizeF& area) {
  return std::make_unique<PaginasLista>(c.consulta(sql, valores), p, formulas, area);
}

}  // namespace informes
