#include "common/informes/informe.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/fichas/fechas_ficha.h"
#include "common/varios.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QVBoxLayout>
#include <stdexcept>

static void iniciarRecursosInformes() { Q_INIT_RESOURCE(informes); }

namespace informes {

namespace {
Destino destinoForzado = Destino::Vista;
QString carpetaForzada;

QString leerFichero(const QString& carpeta, const QString& nombre) {
  iniciarRecursosInformes();
  const QString fichero = nombre + QStringLiteral(".informe");
  for (const QString& ruta : {QDir(carpeta).filePath(fichero), QStringLiteral(":/informes/") + fichero}) {
    if (carpeta.isEmpty() && !ruta.startsWith(QLatin1Char(':'))) continue;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
  }
  throw std::runtime_error(QStringLiteral("No se encuentra el informe %1").arg(fichero).toStdString());
}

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
}  // namespace

PlantillaInforme cargarPlantilla(const QString& carpeta, const QString& nombre) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(leerFichero(carpeta, nombre).toUtf8(), &error);
  if (!doc.isObject())
    throw std::runtime_error(
        QStringLiteral("El informe %1 no se puede leer: %2").arg(nombre, error.errorString()).toStdString());
  const QJsonObject o = doc.object();
  PlantillaInforme p;
  p.nombre = nombre;
  p.titulo = o.value(QStringLiteral("titulo")).toString();
  const QJsonObject titulos = o.value(QStringLiteral("titulos")).toObject();
  for (auto it = titulos.begin(); it != titulos.end(); ++it) p.titulos.insert(it.key(), it.value().toString());
  p.disposicion = o.value(QStringLiteral("disposicion")).toString(QStringLiteral("lista"));
  for (const QJsonValue& v : o.value(QStringLiteral("campos")).toArray()) {
    const QJsonObject c = v.toObject();
    CampoInforme campo;
    campo.columna = c.value(QStringLiteral("columna")).toString();
    campo.formula = c.value(QStringLiteral("formula")).toString();
    campo.cabecera = c.value(QStringLiteral("cabecera")).toString();
    campo.formato = c.value(QStringLiteral("formato")).toString(QStringLiteral("texto"));
    campo.ancho = c.value(QStringLiteral("ancho")).toInt(10);
    p.campos.push_back(campo);
  }
  for (const QJsonValue& v : o.value(QStringLiteral("orden")).toArray()) p.orden << v.toString();
  p.agrupar = o.value(QStringLiteral("agrupar")).toString();
  for (const QJsonValue& v : o.value(QStringLiteral("cabecera")).toArray()) p.cabecera << v.toString();
  return p;
}

QString nombreVista(const QString& base, int empresa, int usuario) {
  return QStringLiteral("%1_%2_%3").arg(base).arg(empresa).arg(usuario);
}

void componer(QTextDocument& doc, Conexion& c, const QString& sql, const PlantillaInforme& p,
              const QHash<QString, QString>& formulas) {
  QString titulo = p.titulo;
  if (const auto it = p.titulos.find(formulas.value(QStringLiteral("Titulo"))); it != p.titulos.end()) titulo = it.value();
  QString html = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 9pt;\">");
  for (const QString& linea : p.cabecera)
    html += QStringLiteral("<p>") + sustituir(linea, formulas).toHtmlEscaped() + QStringLiteral("</p>");
  html += QStringLiteral("<h2>") + titulo.toHtmlEscaped() + QStringLiteral("</h2>");
  int total = 0;
  for (const CampoInforme& f : p.campos) total += f.ancho;
  auto cabecera = [&] {
    QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"><tr>");
    for (const CampoInforme& f : p.campos)
      h += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(f.ancho * 100 / std::max(1, total)).arg(f.cabecera.toHtmlEscaped());
    return h + QStringLiteral("</tr>");
  };
  const bool lista = p.disposicion != QLatin1String("ficha");
  if (lista) html += cabecera();
  Consulta q = c.consulta(sql);
  QString grupo;
  bool primero = true;
  while (q.siguiente()) {
    if (!p.agrupar.isEmpty()) {
      const QString g = q.valor(p.agrupar).toString();
      if (primero || g != grupo) {
        if (lista) html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(p.campos.size()).arg(g.toHtmlEscaped());
        grupo = g;
      }
    }
    primero = false;
    if (lista) {
      html += QStringLiteral("<tr>");
      for (const CampoInforme& f : p.campos) {
        const QString v = f.columna.isEmpty() ? formulas.value(f.formula) : valorCampo(q.valor(f.columna), f.formato);
        // Dates, hours and numbers never wrap inside their cell.
        html += (f.formato == QLatin1String("texto") ? QStringLiteral("<td>") : QStringLiteral("<td nowrap>")) +
                v.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")) + QStringLiteral("</td>");
      }
      html += QStringLiteral("</tr>");
    } else {
      html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
      for (const CampoInforme& f : p.campos) {
        const QString v = f.columna.isEmpty() ? formulas.value(f.formula) : valorCampo(q.valor(f.columna), f.formato);
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(f.cabecera.toHtmlEscaped(), v.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")));
      }
      html += QStringLiteral("</table><hr/>");
    }
  }
  if (lista) html += QStringLiteral("</table>");
  html += QStringLiteral("</body></html>");
  doc.setHtml(html);
}

namespace {
void guardarPdf(QTextDocument& doc, const QString& fichero) {
  QPdfWriter pdf(fichero);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(150);
  doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
  doc.print(&pdf);
}

void guardarOdt(QTextDocument& doc, const QString& fichero) {
  QTextDocumentWriter w(fichero, "odf");
  if (!w.write(&doc))
    throw std::runtime_error(QStringLiteral("No se puede escribir %1").arg(fichero).toStdString());
}

void entregar(QTextDocument& doc, Destino destino, const QString& fichero, const QString& titulo, QWidget* padre) {
  switch (destino) {
    case Destino::Pdf: guardarPdf(doc, fichero); return;
    case Destino::Odt: guardarOdt(doc, fichero); return;
    case Destino::Impresora: {
      QPrinter impresora;
      QPrintDialog dialogo(&impresora, padre);
      if (dialogo.exec() == QDialog::Accepted) doc.print(&impresora);
      return;
    }
    case Destino::Vista: {
      // The preview prints or saves a PDF or an ODT.
      QDialog vista(padre);
      vista.setObjectName(QStringLiteral("VistaInforme"));
      vista.setWindowTitle(titulo);
      vista.resize(900, 700);
      auto* capa = new QVBoxLayout(&vista);
      auto* texto = new QTextBrowser(&vista);
      texto->setDocument(&doc);
      capa->addWidget(texto);
      auto* botones = new QHBoxLayout;
      auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), &vista);
      auto* pdf = new QPushButton(QStringLiteral("Guardar PDF"), &vista);
      auto* odt = new QPushButton(QStringLiteral("Guardar ODT"), &vista);
      auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), &vista);
      for (QPushButton* b : {imprimir, pdf, odt, cerrar}) botones->addWidget(b);
      capa->addLayout(botones);
      QObject::connect(imprimir, &QPushButton::clicked, &vista, [&] { entregar(doc, Destino::Impresora, {}, titulo, &vista); });
      QObject::connect(pdf, &QPushButton::clicked, &vista, [&] {
        const QString f = QFileDialog::getSaveFileName(&vista, QStringLiteral("Guardar PDF"), {}, QStringLiteral("PDF (*.pdf)"));
        if (!f.isEmpty()) guardarPdf(doc, f);
      });
      QObject::connect(odt, &QPushButton::clicked, &vista, [&] {
        const QString f = QFileDialog::getSaveFileName(&vista, QStringLiteral("Guardar ODT"), {}, QStringLiteral("ODT (*.odt)"));
        if (!f.isEmpty()) guardarOdt(doc, f);
      });
      QObject::connect(cerrar, &QPushButton::clicked, &vista, &QDialog::accept);
      vista.exec();
      texto->setDocument(nullptr);
      return;
    }
  }
}
}  // namespace

void forzarDestino(Destino destino, const QString& carpeta) {
  destinoForzado = destino;
  carpetaForzada = carpeta;
}

void imprimir(Contexto& ctx, const PeticionInforme& p, QWidget* padre) {
  const PlantillaInforme plantilla = cargarPlantilla(ctx.config.CarpetaInformes, p.informe);
  Conexion& c = ctx.empresa();
  const QString vista = nombreVista(p.vista, ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
  const QString citada = c.citar(vista);
  c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
  // A failed create stops the print here: nothing else to drop.
  c.ejecutar(QStringLiteral("CREATE VIEW %1 AS %2").arg(citada, p.seleccion));
  try {
    QStringList orden;
    for (const QString& o : p.orden.isEmpty() ? plantilla.orden : p.orden) orden << c.citar(o);
    QString sql = QStringLiteral("SELECT * FROM ") + citada;
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QLatin1Char(','));
    QTextDocument doc;
    componer(doc, c, sql, plantilla, p.formulas);
    Destino destino = p.destino;
    QString fichero = p.fichero;
    if (destino == Destino::Vista && destinoForzado != Destino::Vista) {
      destino = destinoForzado;
      fichero = QDir(carpetaForzada).filePath(p.informe + (destino == Destino::Odt ? QStringLiteral(".odt") : QStringLiteral(".pdf")));
    }
    entregar(doc, destino, fichero, plantilla.titulo, padre);
  } catch (...) {
    try {
      c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
    } catch (...) {
    }
    throw;
  }
  c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
}

}  // namespace informes
