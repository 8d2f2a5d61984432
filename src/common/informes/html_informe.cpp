/*
 * Builds the texts and HTML of a report from its template, the current query row and the formula
 * values. A list is htmlEncabezado, htmlAbrirTabla, then htmlGrupo and htmlFilaLista for each row,
 * and htmlCerrarTabla; a sheet has htmlBloqueFicha for each row and no outer table. Field texts
 * stay plain until they are put into markup and are escaped there, so they must not arrive
 * escaped. The functions read the row the query stands on; advancing it is the caller's job.
 */
#include "common/informes/html_informe.h"

#include "common/db/conexion.h"
#include "common/fichas/fechas_ficha.h"
#include "common/fichas/mascaras_ficha.h"
#include "common/varios.h"

namespace informes {

namespace {
QString valorCampo(const QVariant& v, const CampoInforme& f) {
  if (v.isNull()) return {};
  if (f.formato == QLatin1String("fecha")) return fichas::TextoFechaColumna(v);
  if (f.formato == QLatin1String("hora")) return fichas::TextoHoraColumna(v);
  // As the window's box shows it; a text column that holds no number prints as stored.
  if (f.formato == QLatin1String("numero")) return fichas::TextoNumeroColumna(v, f.mascara, f.ceroVacio);
  // "texto" and any format not named above end here.
  return v.toString();
}

QString sustituir(QString texto, const QHash<QString, QString>& formulas) {
  // With hora = "09:30", "Hora: {hora}" becomes "Hora: 09:30". A name without a formula stays in
  // the line, braces included.
  for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
    texto.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
  return texto;
}

// Escaping comes first; the other way round, the inserted <br/> would itself be escaped and
// printed as text.
QString html(const QString& texto) { return texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")); }

QString htmlCampo(const CampoInforme& f, const Consulta& q, const QHash<QString, QString>& formulas) {
  // A field without a column takes its text from a formula, so the query is not asked for an empty
  // column name.
  return html(textoCampo(f, f.columna.isEmpty() ? QVariant() : q.valor(f.columna), formulas));
}

// A sheet's cell: its fields' texts one after the other, the empty ones left out.
QString htmlCelda(const CeldaFicha& celda, const Consulta& q, const QHash<QString, QString>& formulas) {
  QStringList partes;
  for (const CampoInforme& f : celda)
    if (QString t = textoCampo(f, f.columna.isEmpty() ? QVariant() : q.valor(f.columna), formulas); !t.isEmpty())
      partes << t;
  return html(partes.join(QLatin1Char(' ')));
}

QString htmlTablaFicha(const BloqueFicha& b, const Consulta& q, const QHash<QString, QString>& formulas) {
  QString h;
  if (!b.titulo.isEmpty())
    h += QStringLiteral("<p style=\"margin-top: 16px; margin-bottom: 4px;\"><b>%1</b></p>").arg(b.titulo.toHtmlEscaped());
  // The captions take a fifth of the width, the columns share the rest.
  std::size_t columnas = b.columnas.size();
  // A row may hold more cells than there are headings; the longest row sets the column count.
  for (const FilaFicha& f : b.filas) columnas = std::max(columnas, f.celdas.size());
  // Whole percentages: 4 columns get 20 each, 3 get 26. Without columns the division by zero is
  // avoided.
  const int ancho = columnas ? 80 / int(columnas) : 80;
  h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">");
  if (!b.columnas.isEmpty()) {
    h += QStringLiteral("<tr><th width=\"20%\"></th>");
    for (const QString& c : b.columnas)
      h += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(ancho).arg(c.toHtmlEscaped());
    h += QStringLiteral("</tr>");
  }
  for (const FilaFicha& f : b.filas) {
    h += QStringLiteral("<tr><td width=\"20%\"><b>%1</b></td>").arg(f.cabecera.toHtmlEscaped());
    // Short rows are filled up with empty cells, so that each row has the same number of columns.
    for (std::size_t i = 0; i < columnas; ++i)
      h += QStringLiteral("<td width=\"%1%\">%2</td>").arg(ancho).arg(i < f.celdas.size() ? htmlCelda(f.celdas[i], q, formulas) : QString());
    h += QStringLiteral("</tr>");
  }
  return h + QStringLiteral("</table>");
}
}  // namespace

QString textoCampo(const CampoInforme& f, const QVariant& valor, const QHash<QString, QString>& formulas) {
  return f.columna.isEmpty() ? formulas.value(f.formula) : valorCampo(valor, f);
}

QString tituloInforme(const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  // Without a "Titulo" formula the key looked up is empty, which normally leads to the fixed
  // title.
  if (const auto it = p.titulos.find(formulas.value(QStringLiteral("Titulo"))); it != p.titulos.end()) return it.value();
  return p.titulo;
}

QStringList lineasCabecera(const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  QStringList lineas;
  for (const QString& linea : p.cabecera) lineas << sustituir(linea, formulas);
  return lineas;
}

QString htmlEncabezado(const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  QString h;
  for (const QString& linea : lineasCabecera(p, formulas)) h += QStringLiteral("<p>") + linea.toHtmlEscaped() + QStringLiteral("</p>");
  return h + QStringLiteral("<h2>") + tituloInforme(p, formulas).toHtmlEscaped() + QStringLiteral("</h2>");
}

QString htmlAbrirTabla(const PlantillaInforme& p) {
  // Widths are shares of their sum, not percentages: 10, 30 and 10 become 20%, 60% and 20%. The
  // max(1, total) below avoids a division by zero when the widths add up to 0.
  int total = 0;
  for (const CampoInforme& f : p.campos) total += f.ancho;
  QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"><thead><tr>");
  for (const CampoInforme& f : p.campos)
    h += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(f.ancho * 100 / std::max(1, total)).arg(f.cabecera.toHtmlEscaped());
  return h + QStringLiteral("</tr></thead>");
}

QString htmlGrupo(const PlantillaInforme& p, const Consulta& q, QString& grupo, bool& primero) {
  QString h;
  if (!p.agrupar.isEmpty()) {
    const QString g = q.valor(p.agrupar).toString();
    // `primero` is needed because the first group's value may be empty, just like the initial
    // `grupo`, and would get no heading. A heading appears at each change of value, so the rows
    // must come ordered by the grouping column or a group is headed more than once.
    if (primero || g != grupo) {
      // The heading is a table row, and a sheet has no open table at this point; for a sheet just
      // the state moves on.
      if (p.disposicion != QLatin1String("ficha"))
        h = QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(p.campos.size()).arg(g.toHtmlEscaped());
      grupo = g;
    }
  }
  primero = false;
  return h;
}

QString htmlFilaLista(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas) {
  QString h = QStringLiteral("<tr>");
  for (const CampoInforme& f : p.campos) {
    // Dates, hours and numbers never wrap inside their cell.
    h += (f.formato == QLatin1String("texto") ? QStringLiteral("<td>") : QStringLiteral("<td nowrap>")) +
         htmlCampo(f, q, formulas) + QStringLiteral("</td>");
  }
  return h + QStringLiteral("</tr>");
}

QString htmlBloqueFicha(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas) {
  QString h;
  if (!p.campos.empty()) {
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const CampoInforme& f : p.campos)
      h += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(f.cabecera.toHtmlEscaped(), htmlCampo(f, q, formulas));
    h += QStringLiteral("</table>");
  }
  for (const BloqueFicha& b : p.bloques) h += htmlTablaFicha(b, q, formulas);
  // The rule separates this record's sheet from the next one.
  return h + QStringLiteral("<hr/>");
}

}  // namespace informes
