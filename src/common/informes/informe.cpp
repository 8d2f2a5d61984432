/*
 * Prints reports: a JSON template says how the rows are laid out and a query supplies them.
 * imprimir creates a view named for the company and user, reads it and drops it; imprimirConsulta
 * runs the caller's own query on the given connection, without a view. Both end in
 * entregarConsulta, which makes pages for the PDF, the printer or the preview, or a whole document
 * for the ODT. destinoForzado and carpetaForzada are shared by the whole program and redirect
 * reports that would open the preview.
 */
#include "common/informes/informe.h"

#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/informes/html_informe.h"
#include "common/informes/paginado_informe.h"
#include "common/informes/paginas_informe.h"
#include "common/informes/vista_previa.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <memory>
#include <stdexcept>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside `informes`.
static void iniciarRecursosInformes() { Q_INIT_RESOURCE(informes); }

namespace informes {

namespace {
Destino destinoForzado = Destino::Vista;
QString carpetaForzada;

QString leerFichero(const QString& carpeta, const QString& nombre) {
  iniciarRecursosInformes();
  const QString fichero = nombre + QStringLiteral(".informe");
  // The folder is tried first, so a file there replaces the built-in template of the same name.
  for (const QString& ruta : {QDir(carpeta).filePath(fichero), QStringLiteral(":/informes/") + fichero}) {
    // An empty folder would mean the current directory; only the built-in resource is tried then.
    if (carpeta.isEmpty() && !ruta.startsWith(QLatin1Char(':'))) continue;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
  }
  throw std::runtime_error(QStringLiteral("No se encuentra el informe %1").arg(fichero).toStdString());
}

// A field: an object, or just the name of its column.
CampoInforme leerCampo(const QJsonValue& v) {
  CampoInforme campo;
  if (v.isString()) {
    campo.columna = v.toString();
    campo.formato = QStringLiteral("texto");
    return campo;
  }
  const QJsonObject c = v.toObject();
  campo.columna = c.value(QStringLiteral("columna")).toString();
  campo.formula = c.value(QStringLiteral("formula")).toString();
  campo.cabecera = c.value(QStringLiteral("cabecera")).toString();
  campo.formato = c.value(QStringLiteral("formato")).toString(QStringLiteral("texto"));
  campo.ceroVacio = c.value(QStringLiteral("ceroVacio")).toBool();
  campo.mascara = c.value(QStringLiteral("mascara")).toString();
  // A weight relative to the other fields' widths, 10 when the template gives none.
  campo.ancho = c.value(QStringLiteral("ancho")).toInt(10);
  return campo;
}

}  // namespace

PlantillaInforme cargarPlantilla(const QString& carpeta, const QString& nombre) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(leerFichero(carpeta, nombre).toUtf8(), &error);
  // Fails for a syntax error and also for valid JSON whose top level is not an object.
  if (!doc.isObject())
    throw std::runtime_error(
        QStringLiteral("El informe %1 no se puede leer: %2").arg(nombre, error.errorString()).toStdString());
  // Missing keys read as empty texts or arrays, so a template may leave them out; without
  // `disposicion` the report is a list.
  const QJsonObject o = doc.object();
  PlantillaInforme p;
  p.nombre = nombre;
  p.titulo = o.value(QStringLiteral("titulo")).toString();
  const QJsonObject titulos = o.value(QStringLiteral("titulos")).toObject();
  for (auto it = titulos.begin(); it != titulos.end(); ++it) p.titulos.insert(it.key(), it.value().toString());
  p.disposicion = o.value(QStringLiteral("disposicion")).toString(QStringLiteral("lista"));
  for (const QJsonValue& v : o.value(QStringLiteral("campos")).toArray()) p.campos.push_back(leerCampo(v));
  for (const QJsonValue& v : o.value(QStringLiteral("bloques")).toArray()) {
    const QJsonObject b = v.toObject();
    BloqueFicha bloque;
    bloque.titulo = b.value(QStringLiteral("titulo")).toString();
    for (const QJsonValue& c : b.value(QStringLiteral("columnas")).toArray()) bloque.columnas << c.toString();
    for (const QJsonValue& f : b.value(QStringLiteral("filas")).toArray()) {
      FilaFicha fila;
      fila.cabecera = f.toObject().value(QStringLiteral("cabecera")).toString();
      for (const QJsonValue& c : f.toObject().value(QStringLiteral("campos")).toArray()) {
        CeldaFicha celda;
        // A cell is one field or an array of fields; the array's texts are joined into the one
        // cell.
        if (c.isArray())
          for (const QJsonValue& parte : c.toArray()) celda.push_back(leerCampo(parte));
        else
          celda.push_back(leerCampo(c));
        fila.celdas.push_back(celda);
      }
      bloque.filas.push_back(fila);
    }
    p.bloques.push_back(bloque);
  }
  for (const QJsonValue& v : o.value(QStringLiteral("orden")).toArray()) p.orden << v.toString();
  p.agrupar = o.value(QStringLiteral("agrupar")).toString();
  for (const QJsonValue& v : o.value(QStringLiteral("cabecera")).toArray()) p.cabecera << v.toString();
  return p;
}

QString nombreVista(const QString& base, int empresa, int usuario) {
  // "Clientes", company 3 and user 12 give "Clientes_3_12", so different users or companies do not
  // replace each other's view. Two prints of the same base by the same user in one company share
  // the name.
  return QStringLiteral("%1_%2_%3").arg(base).arg(empresa).arg(usuario);
}

void componer(QTextDocument& doc, Conexion& c, const QString& sql, const PlantillaInforme& p,
              const QHash<QString, QString>& formulas, const QVariantList& valores) {
  QString html = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 9pt;\">");
  html += htmlEncabezado(p, formulas);
  // Whatever is not "ficha" is treated as a list.
  const bool lista = p.disposicion != QLatin1String("ficha");
  if (lista) html += htmlAbrirTabla(p);
  Consulta q = c.consulta(sql, valores);
  // Both variables must live outside the loop: htmlGrupo compares each row with the group the
  // previous one left here.
  QString grupo;
  bool primero = true;
  while (q.siguiente()) {
    html += htmlGrupo(p, q, grupo, primero);
    html += lista ? htmlFilaLista(p, q, formulas) : htmlBloqueFicha(p, q, formulas);
  }
  if (lista) html += htmlCerrarTabla();
  html += QStringLiteral("</body></html>");
  doc.setHtml(html);
}

namespace {
void guardarOdt(QTextDocument& doc, const QString& fichero) {
  // The file is opened here: Qt's ODF writer leaks its archive when it cannot open the file itself.
  QFile f(fichero);
  // The writer gets the device, not a file name, so it can be built before the file is open; the
  // || below makes sure the opening comes before the write.
  QTextDocumentWriter w(&f, "odf");
  if (!f.open(QIODevice::WriteOnly) || !w.write(&doc))
    throw std::runtime_error(QStringLiteral("No se puede escribir %1").arg(fichero).toStdString());
}

// Renders the rows of one query to the destination. Every destination but the ODT takes the same
// pages: a list streams its rows page by page (the preview lays out only the pages it shows); a
// sheet is one document, built once.
void entregarConsulta(Conexion& c, const QString& sql, const QVariantList& valores, const PlantillaInforme& plantilla,
                      const QHash<QString, QString>& formulas, Destino destino, const QString& fichero, QWidget* padre,
                      Dialogos& dialogos) {
  const bool lista = plantilla.disposicion != QLatin1String("ficha");
  std::shared_ptr<QTextDocument> hoja;
  // Built on first use and then shared, so previewing a sheet and then printing or saving it runs
  // the query once and shows the same data.
  const auto documento = [&] {
    if (!hoja) {
      hoja = std::make_shared<QTextDocument>();
      componer(*hoja, c, sql, plantilla, formulas, valores);
    }
    return hoja;
  };
  // The lambdas capture this function's locals and parameters by reference, so they must not be
  // used after it returns. The preview fits this because exec() blocks until its window closes.
  FabricaPaginas fabrica;
  if (lista)
    fabrica = [&](const QSizeF& area) { return paginasLista(c, sql, valores, plantilla, formulas, area); };
  else
    fabrica = [&](const QSizeF& area) { return paginasDocumento(documento(), area); };

  const auto pdf = [&](const QString& f) {
    QPdfWriter escritor(f);
    escritor.setPageLayout(paginaInforme());
    escritor.setResolution(int(kUnidadesPulgada));
    escritor.setCreator(QStringLiteral("ConsolaWeb"));
    imprimirPaginas(escritor, fabrica);
  };
  const auto odt = [&](const QString& f) {
    // A sheet reuses the shared document. A list has none, as its pages come straight from the
    // query, so the query is run again here and the whole list composed.
    if (!lista) return guardarOdt(*documento(), f);
    QTextDocument completo;
    componer(completo, c, sql, plantilla, formulas, valores);
    guardarOdt(completo, f);
  };
  const auto impresora = [&](QWidget* ventana) {
    QPrinter impresora;
    impresora.setPageLayout(paginaInforme());
    QPrintDialog dialogo(&impresora, ventana);
    // Cancelling the dialog prints nothing and is not an error.
    if (dialogo.exec() == QDialog::Accepted) imprimirPaginas(impresora, fabrica);
  };
  switch (destino) {
    case Destino::Pdf: pdf(fichero); return;
    case Destino::Odt: odt(fichero); return;
    case Destino::Impresora: impresora(padre); return;
    case Destino::Vista: {
      // The preview receives the same page factory and the same three output functions as the
      // direct destinations, so both ways produce the same report.
      VistaPreviaInforme vista(fabrica, tituloInforme(plantilla, formulas), {impresora, pdf, odt}, dialogos, padre);
      vista.exec();
      return;
    }
  }
}
}  // namespace

void forzarDestino(Destino destino, const QString& carpeta) {
  // Stays in force for later reports until the next call; Destino::Vista ends the redirection.
  destinoForzado = destino;
  carpetaForzada = carpeta;
}

void imprimir(Contexto& ctx, const PeticionInforme& p, QWidget* padre) {
  const PlantillaInforme plantilla = cargarPlantilla(ctx.config.CarpetaInformes, p.informe);
  Conexion& c = ctx.empresa();
  const QString vista = nombreVista(p.vista, ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
  const QString citada = c.citar(vista);
  // A view left behind by an interrupted print would make the CREATE below fail.
  c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
  // A failed create stops the print here: nothing else to drop.
  c.ejecutar(QStringLiteral("CREATE VIEW %1 AS %2").arg(citada, p.seleccion));
  // The view must exist until entregarConsulta returns, since a list's pages are read from it,
  // also while the preview is open. From here on, both the normal and the failing path drop it.
  try {
    QStringList orden;
    // The request's order replaces the template's; the two are not combined.
    for (const QString& o : p.orden.isEmpty() ? plantilla.orden : p.orden) orden << c.citar(o);
    QString sql = QStringLiteral("SELECT * FROM ") + citada;
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QLatin1Char(','));
    Destino destino = p.destino;
    QString fichero = p.fichero;
    // Only a report meant for the preview is redirected; one with an explicit destination keeps
    // it. With "clientes" and Destino::Odt the file is clientes.odt in the forced folder.
    if (destino == Destino::Vista && destinoForzado != Destino::Vista) {
      destino = destinoForzado;
      fichero = QDir(carpetaForzada).filePath(p.informe + (destino == Destino::Odt ? QStringLiteral(".odt") : QStringLiteral(".pdf")));
    }
    entregarConsulta(c, sql, {}, plantilla, p.formulas, destino, fichero, padre, ctx.dialogos());
  } catch (...) {
    try {
      // An error while dropping the view is swallowed here, so that the `throw` below passes on
      // the one that stopped the print.
      c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
    } catch (...) {
    }
    throw;
  }
  // After a successful print, a failing drop does reach the caller.
  c.ejecutar(c.dialecto().borrarVistaSiExiste(vista));
}

void imprimirConsulta(Contexto& ctx, const QString& informe, Conexion& c, const QString& sql,
                      const QVariantList& valores, const QHash<QString, QString>& formulas, QWidget* padre) {
  // Only the template comes from the context's settings; the rows come from `c`, which need not be
  // the company's connection. The SQL is run as given, so the template's `orden` has no effect
  // here and a grouped report needs its ORDER BY in `sql`.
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
