#include "common/informes/informe.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/informes/html_informe.h"
#include "common/informes/paginado_informe.h"
#include "common/ui/idioma.h"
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
#include <functional>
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

namespace {
// Rows of a list the preview shows at most; its print and PDF buttons take them all.
constexpr int kFilasVistaPrevia = 5000;

// The whole report as one document; a list stops after `limite` rows (none when negative) with a
// closing line that says so. Returns whether it stopped.
bool componerHasta(QTextDocument& doc, Conexion& c, const QString& sql, const PlantillaInforme& p,
                   const QHash<QString, QString>& formulas, const QVariantList& valores, int limite) {
  QString html = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 9pt;\">");
  html += htmlEncabezado(p, formulas);
  const bool lista = p.disposicion != QLatin1String("ficha");
  if (lista) html += htmlAbrirTabla(p);
  Consulta q = c.consulta(sql, valores);
  QString grupo;
  bool primero = true;
  int filas = 0;
  bool cortado = false;
  while (q.siguiente()) {
    if (lista && limite >= 0 && filas == limite) {
      cortado = true;
      break;
    }
    ++filas;
    html += htmlGrupo(p, q, grupo, primero);
    html += lista ? htmlFilaLista(p, q, formulas) : htmlBloqueFicha(p, q, formulas);
  }
  if (lista) html += htmlCerrarTabla();
  if (cortado)
    html += QStringLiteral("<p><i>Vista previa de las primeras %1 filas. «Imprimir» y «Guardar PDF» incluyen todas.</i></p>")
                .arg(TextoNumero(limite));
  html += QStringLiteral("</body></html>");
  doc.setHtml(html);
  return cortado;
}
}  // namespace

void componer(QTextDocument& doc, Conexion& c, const QString& sql, const PlantillaInforme& p,
              const QHash<QString, QString>& formulas, const QVariantList& valores) {
  componerHasta(doc, c, sql, p, formulas, valores, -1);
}

namespace {
// Paints a list page by page onto a paged device (the PDF writer, the printer); empty when the
// report is rendered as one document.
using PorPaginas = std::function<void(QPagedPaintDevice&)>;

void prepararPdf(QPdfWriter& pdf) {
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(150);
}

void guardarPdf(QTextDocument& doc, const QString& fichero, const PorPaginas& porPaginas) {
  QPdfWriter pdf(fichero);
  prepararPdf(pdf);
  if (porPaginas) {
    porPaginas(pdf);
    return;
  }
  doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
  doc.print(&pdf);
}

void guardarOdt(QTextDocument& doc, const QString& fichero) {
  QTextDocumentWriter w(fichero, "odf");
  if (!w.write(&doc))
    throw std::runtime_error(QStringLiteral("No se puede escribir %1").arg(fichero).toStdString());
}

void imprimirEn(QTextDocument& doc, const PorPaginas& porPaginas, QWidget* padre) {
  QPrinter impresora;
  QPrintDialog dialogo(&impresora, padre);
  if (dialogo.exec() != QDialog::Accepted) return;
  if (porPaginas) porPaginas(impresora);
  else doc.print(&impresora);
}

// `doc` holds the whole report for the preview and the ODT (and for the PDF and the printer when
// there is no `porPaginas`); lists go to the PDF and the printer page by page through `porPaginas`.
// `odtCompleto`, when given, writes the ODT of every row (the preview shows only the first ones).
// The preview's buttons report their failures through `dialogos`: nothing may leave a button's slot.
void entregar(QTextDocument& doc, Destino destino, const QString& fichero, const QString& titulo, QWidget* padre,
              Dialogos& dialogos, const PorPaginas& porPaginas = {},
              const std::function<void(const QString&)>& odtCompleto = {}) {
  switch (destino) {
    case Destino::Pdf: guardarPdf(doc, fichero, porPaginas); return;
    case Destino::Odt: guardarOdt(doc, fichero); return;
    case Destino::Impresora: imprimirEn(doc, porPaginas, padre); return;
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
      ControlErrores ce(dialogos);
      QObject::connect(imprimir, &QPushButton::clicked, &vista, [&] { ce.paso([&] { imprimirEn(doc, porPaginas, &vista); }); });
      QObject::connect(pdf, &QPushButton::clicked, &vista, [&] {
        const QString f = QFileDialog::getSaveFileName(&vista, QStringLiteral("Guardar PDF"), CarpetaDocumentos(), QStringLiteral("PDF (*.pdf)"));
        if (!f.isEmpty()) ce.paso([&] { guardarPdf(doc, f, porPaginas); });
      });
      QObject::connect(odt, &QPushButton::clicked, &vista, [&] {
        const QString f = QFileDialog::getSaveFileName(&vista, QStringLiteral("Guardar ODT"), CarpetaDocumentos(), QStringLiteral("ODT (*.odt)"));
        if (f.isEmpty()) return;
        ce.paso([&] {
          if (odtCompleto) odtCompleto(f);
          else guardarOdt(doc, f);
        });
      });
      QObject::connect(cerrar, &QPushButton::clicked, &vista, &QDialog::accept);
      vista.exec();
      texto->setDocument(nullptr);
      return;
    }
  }
}

// Renders the rows of one query to the destination: a list bound for the PDF or the printer never
// builds the whole document; the preview and the ODT do.
void entregarConsulta(Conexion& c, const QString& sql, const QVariantList& valores, const PlantillaInforme& plantilla,
                      const QHash<QString, QString>& formulas, Destino destino, const QString& fichero, QWidget* padre,
                      Dialogos& dialogos) {
  PorPaginas porPaginas;
  if (plantilla.disposicion != QLatin1String("ficha"))
    porPaginas = [&](QPagedPaintDevice& d) { paginarLista(d, c, sql, valores, plantilla, formulas); };
  QTextDocument doc;
  std::function<void(const QString&)> odtCompleto;
  if (destino == Destino::Vista) {
    if (componerHasta(doc, c, sql, plantilla, formulas, valores, kFilasVistaPrevia))
      odtCompleto = [&](const QString& f) {
        QTextDocument completo;
        componer(completo, c, sql, plantilla, formulas, valores);
        guardarOdt(completo, f);
      };
  } else if (!porPaginas || destino == Destino::Odt) {
    componer(doc, c, sql, plantilla, formulas, valores);
  }
  entregar(doc, destino, fichero, plantilla.titulo, padre, dialogos, porPaginas, odtCompleto);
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
    Destino destino = p.destino;
    QString fichero = p.fichero;
    if (destino == Destino::Vista && destinoForzado != Destino::Vista) {
      destino = destinoForzado;
      fichero = QDir(carpetaForzada).filePath(p.informe + (destino == Destino::Odt ? QStringLiteral(".odt") : QStringLiteral(".pdf")));
    }
    entregarConsulta(c, sql, {}, plantilla, p.formulas, destino, fichero, padre, ctx.dialogos());
  } catch (...) {
    try {
      c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
    } catch (...) {
    }
    throw;
  }
  c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
}

void imprimirConsulta(Contexto& ctx, const QString& informe, Conexion& c, const QString& sql,
                      const QVariantList& valores, const QHash<QString, QString>& formulas, QWidget* padre) {
  const PlantillaInforme plantilla = cargarPlantilla(ctx.config.CarpetaInformes, informe);
  Destino destino = Destino::Vista;
  QString fichero;
  if (destinoForzado != Destino::Vista) {
    destino = destinoForzado;
    fichero = QDir(carpetaForzada).filePath(informe + (destino == Destino::Odt ? QStringLiteral(".odt") : QStringLiteral(".pdf")));
  }
  entregarConsulta(c, sql, valores, plantilla, formulas, destino, fichero, padre, ctx.dialogos());
}

}  // namespace informes
