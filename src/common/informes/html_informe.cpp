#include "common/informes/html_informe.h"

#include "common/db/conexion.h"
#include "common/fichas/fechas_ficha.h"
#include "common/varios.h"

namespace informes {

namespace {
QString valorCampo(const QVariant& v, const QString& formato) {
  if (v.isNull()) return {};
  if (formato == QLatin1String("fecha")) return fichas::TextoFechaColumna(v);
  if (formato == QLatin1String("hora")) return fichas::TextoHoraColumna(v);
  if (formato == QLatin1String("numero")) return TextoNumero(v.toDouble());
  return v.toString();
}

QString sustituir(QString texto, const QHash<QString, QString>& formulas) {
  for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
    texto.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
  return texto;
}

QString textoCampo(const CampoInforme& f, const Consulta& q, const QHash<QString, QString>& formulas) {
  const QString v = f.columna.isEmpty() ? formulas.value(f.formula) : valorCampo(q.valor(f.columna), f.formato);
  return v.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}
}  // namespace

QString tituloInforme(const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  if (const auto it = p.titulos.find(formulas.value(QStringLiteral("Titulo"))); it != p.titulos.end()) return it.value();
  return p.titulo;
}

QString htmlEncabezado(const PlantillaInforme& p, const QHash<QString, QString>& formulas) {
  QString html;
  for (const QString& linea : p.cabecera)
    html += QStringLiteral("<p>") + sustituir(linea, formulas).toHtmlEscaped() + QStringLiteral("</p>");
  return html + QStringLiteral("<h2>") + tituloInforme(p, formulas).toHtmlEscaped() + QStringLiteral("</h2>");
}

QString htmlAbrirTabla(const PlantillaInforme& p) {
  int total = 0;
  for (const CampoInforme& f : p.campos) total += f.ancho;
  QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"><thead><tr>");
  for (const CampoInforme& f : p.campos)
    h += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(f.ancho * 100 / std::max(1, total)).arg(f.cabecera.toHtmlEscaped());
  return h + QStringLiteral("</tr></thead>");
}

QString htmlGrupo(const PlantillaInforme& p, const Consulta& q, QString& grupo, bool& primero) {
  QString html;
  if (!p.agrupar.isEmpty()) {
    const QString g = q.valor(p.agrupar).toString();
    if (primero || g != grupo) {
      if (p.disposicion != QLatin1String("ficha"))
        html = QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(p.campos.size()).arg(g.toHtmlEscaped());
      grupo = g;
    }
  }
  primero = false;
  return html;
}

QString htmlFilaLista(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas) {
  QString html = QStringLiteral("<tr>");
  for (const CampoInforme& f : p.campos) {
    // Dates, hours and numbers never wrap inside their cell.
    html += (f.formato == QLatin1String("texto") ? QStringLiteral("<td>") : QStringLiteral("<td nowrap>")) +
            textoCampo(f, q, formulas) + QStringLiteral("</td>");
  }
  return html + QStringLiteral("</tr>");
}

QString htmlBloqueFicha(const PlantillaInforme& p, const Consulta& q, const QHash<QString, QString>& formulas) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
  for (const CampoInforme& f : p.campos)
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(f.cabecera.toHtmlEscaped(), textoCampo(f, q, formulas));
  return html + QStringLiteral("</table><hr/>");
}

}  // namespace informes
