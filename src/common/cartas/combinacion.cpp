/*
 * Merges data rows into an ODT letter template, reads a document back as plain text and creates
 * simple templates. For a merge, the template's ZIP entries are read into memory and content.xml
 * is split into a frame and a letter body. The body is then cloned, filled and written once per
 * row between the two halves of the frame. The result goes to a temporary file that replaces the
 * destination only once it is complete. Failures are reported as ErrorCartas, while an exception
 * from the row source passes through unchanged.
 */
#include "common/cartas/combinacion.h"

#include "common/cartas/documentos.h"
#include "common/db/conexion.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace cartas {

namespace {

const QString kCampo = QStringLiteral("text:database-display");
const QString kSalto = QStringLiteral("CwSaltoPagina");
const QString kMarca = QStringLiteral("CW-CUERPO-CARTA");

// One ZIP entry held in memory; comprimida remembers how it was stored, so that the merged
// document can store it the same way.
struct Entrada {
  QString nombre;
  QByteArray datos;
  bool comprimida = true;
};

// Every entry of the template; content.xml apart.
bool leerPlantilla(const QString& ruta, QByteArray& contenido, std::vector<Entrada>& resto) {
  if (!QFileInfo(ruta).isFile()) return false;
  QuaZip zip(ruta);
  if (!zip.open(QuaZip::mdUnzip)) return false;
  for (bool mas = zip.goToFirstFile(); mas; mas = zip.goToNextFile()) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return false;
    Entrada e{zip.getCurrentFileName(), f.readAll(), true};
    QuaZipFileInfo64 info;
    // Method 0 in a ZIP means stored without compression. If the entry's details cannot be read,
    // it counts as compressed.
    if (zip.getCurrentFileInfo(&info)) e.comprimida = info.method != 0;
    f.close();
    if (e.nombre == QLatin1String("content.xml"))
      contenido = e.datos;
    else
      resto.push_back(std::move(e));
  }
  zip.close();
  // A missing content.xml and an empty one both count as failure.
  return !contenido.isEmpty();
}

bool escribirEntrada(QuaZip& zip, const QString& nombre, const QByteArray& datos, bool comprimida) {
  QuaZipFile f(&zip);
  if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nombre), nullptr, 0, comprimida ? Z_DEFLATED : 0,
              comprimida ? Z_DEFAULT_COMPRESSION : 0))
    return false;
  const bool ok = f.write(datos) == datos.size();
  f.close();
  // Checked after close, because closing flushes the last compressed data and can itself fail.
  return ok && f.getZipError() == ZIP_OK;
}

// Elements that belong once to the whole document, such as text:sequence-decls. combinar leaves
// them in the frame instead of repeating them with each letter.
bool esDeclaracion(const QString& nombre) {
  return nombre.endsWith(QLatin1String("-decls")) || nombre == QLatin1String("office:forms");
}

bool esParrafo(const QString& nombre) {
  return nombre == QLatin1String("text:p") || nombre == QLatin1String("text:h");
}

// A paragraph is blank when it holds no text and nothing drawn.
bool parrafoEnBlanco(const QDomElement& p) {
  if (!p.text().trimmed().isEmpty()) return false;
  return p.elementsByTagName(QStringLiteral("draw:frame")).isEmpty();
}

// A value as XML 1.0 can hold it: control characters it forbids (a pasted vertical tab) become a
// blank, unpaired surrogates and the non-characters U+FFFE and U+FFFF are dropped.
QString textoXml(const QString& v) {
  QString r;
  r.reserve(v.size());
  for (qsizetype i = 0; i < v.size(); ++i) {
    const char16_t c = v.at(i).unicode();
    // A character beyond U+FFFF takes two units: D83D DE00 is copied whole and the index moves
    // past both. D83D alone falls through every branch and is dropped.
    if (QChar::isHighSurrogate(c) && i + 1 < v.size() && QChar::isLowSurrogate(v.at(i + 1).unicode())) {
      r += v.at(i);
      r += v.at(++i);
    } else if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) {
      r += QLatin1Char(' ');
    } else if (!QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
      r += v.at(i);
    }
  }
  return r;
}

// Fills the fields of one copy of the body; drops paragraphs whose fields left them blank.
void rellenar(QDomElement raiz, const FilaCombinacion& fila) {
  QDomDocument doc = raiz.ownerDocument();
  QList<QDomElement> campos;
  const QDomNodeList lista = raiz.elementsByTagName(kCampo);
  // The node list is live and would shrink as fields are replaced below, so the fields are copied
  // out first.
  for (int i = 0; i < lista.size(); ++i) campos << lista.at(i).toElement();
  QList<QDomElement> parrafos;
  for (QDomElement& c : campos) {
    // Lookup is in lower case, so the row's keys must be lower case too. A column the row does not
    // have yields empty text.
    const QString columna = c.attribute(QStringLiteral("text:column-name")).toLower();
    // Finds the nearest enclosing paragraph and notes it once, even when it holds several fields.
    // This has to happen before the field is replaced, as it then no longer has a parent.
    for (QDomNode n = c.parentNode(); !n.isNull(); n = n.parentNode()) {
      if (esParrafo(n.toElement().tagName())) {
        if (!parrafos.contains(n.toElement())) parrafos << n.toElement();
        break;
      }
    }
    c.parentNode().replaceChild(doc.createTextNode(textoXml(fila.value(columna))), c);
  }
  for (const QString& otro : {QStringLiteral("text:database-next"), QStringLiteral("text:database-row-select")}) {
    const QDomNodeList l = raiz.elementsByTagName(otro);
    // Removed from the end backwards, because each removal shortens the live list and would shift
    // the later indexes.
    for (int i = l.size() - 1; i >= 0; --i) l.at(i).parentNode().removeChild(l.at(i));
  }
  // Only paragraphs that held a field are tested, so blank lines the template has on purpose stay.
  // They are tested after all fields are filled: a line with an empty field and a filled one is
  // kept.
  for (QDomElement& p : parrafos)
    if (parrafoEnBlanco(p)) p.parentNode().removeChild(p);
}

// content.xml as a DOM that keeps every character of its text. QDomDocument's own parser drops
// text of blanks only, such as the one blank between two fields; ODF's counted blanks (text:s)
// are elements and stay either way.
bool leerXml(const QByteArray& datos, QDomDocument& doc) {
  QXmlStreamReader x(datos);
  x.setNamespaceProcessing(false);  // names as written, prefixes and declarations included
  // Written as UTF-8, whatever the template declared.
  doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  // The node currently being filled: a start tag moves down into the new element, an end tag back
  // up to its parent.
  QDomNode actual = doc;
  while (!x.atEnd()) {
    switch (x.readNext()) {
      case QXmlStreamReader::StartElement: {
        QDomElement e = doc.createElement(x.qualifiedName().toString());
        for (const QXmlStreamAttribute& a : x.attributes()) e.setAttribute(a.qualifiedName().toString(), a.value().toString());
        actual = actual.appendChild(e);
        break;
      }
      case QXmlStreamReader::EndElement:
        actual = actual.parentNode();
        break;
      case QXmlStreamReader::Characters:
        // Blanks between the prologue and the root are no content.
        if (actual.isDocument()) break;
        actual.appendChild(x.isCDATA() ? QDomNode(doc.createCDATASection(x.text().toString()))
                                       : QDomNode(doc.createTextNode(x.text().toString())));
        break;
      case QXmlStreamReader::Comment:
        actual.appendChild(doc.createComment(x.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (!actual.isDocument())
          actual.appendChild(doc.createProcessingInstruction(x.processingInstructionTarget().toString(),
                                                             x.processingInstructionData().toString()));
        break;
      default:
        break;
    }
  }
  // A syntax error also ends the loop, so it is told apart from a normal end here.
  return !x.hasError() && !doc.documentElement().isNull();
}

QByteArray serializar(const QDomNode& n) {
  QString s;
  QTextStream ts(&s);
  // An indent of -1 adds no line breaks or blanks, which inside a paragraph would show up as text.
  n.save(ts, -1);
  return s.toUtf8();
}

}  // namespace

// Returns the number of letters written. With no rows the document is still created, with an empty
// body, and the result is 0. A template that cannot be read or has no office:text throws
// kNoExisteCarta before the destination is touched.
int combinar(const QString& plantilla, const QString& destino, const SiguienteFila& siguiente) {
  QByteArray contenido;
  std::vector<Entrada> resto;
  if (!leerPlantilla(plantilla, contenido, resto)) throw ErrorCartas(kNoExisteCarta);
  QDomDocument doc;
  if (!leerXml(contenido, doc)) throw ErrorCartas(kNoExisteCarta);
  QDomElement texto = doc.elementsByTagName(QStringLiteral("office:text")).at(0).toElement();
  if (texto.isNull()) throw ErrorCartas(kNoExisteCarta);

  // The body's letter part, taken out of the document; what stays frames every letter.
  QDomDocument cuerpo;
  QDomElement raiz = cuerpo.createElement(QStringLiteral("cuerpo"));
  cuerpo.appendChild(raiz);
  for (QDomNode n = texto.firstChild(); !n.isNull();) {
    // Fetched before the node is moved out, since a removed node has no next sibling.
    const QDomNode sig = n.nextSibling();
    if (!(n.isElement() && esDeclaracion(n.toElement().tagName()))) {
      // Nodes belong to the document that made them, so the body gets a deep copy and the original
      // is removed.
      raiz.appendChild(cuerpo.importNode(n, true));
      texto.removeChild(n);
    }
    n = sig;
  }
  // Marks the place where the letters go. It follows the declarations left in office:text, and the
  // serialized text is cut at it below.
  texto.appendChild(doc.createComment(kMarca));
  // A tiny empty paragraph that starts each further letter on a new page.
  QDomElement estilos = doc.elementsByTagName(QStringLiteral("office:automatic-styles")).at(0).toElement();
  if (estilos.isNull()) {
    estilos = doc.createElement(QStringLiteral("office:automatic-styles"));
    // ODF expects the automatic styles ahead of office:body, so a new element is inserted there
    // and not appended.
    doc.documentElement().insertBefore(estilos, doc.elementsByTagName(QStringLiteral("office:body")).at(0));
  }
  QDomElement salto = doc.createElement(QStringLiteral("style:style"));
  salto.setAttribute(QStringLiteral("style:name"), kSalto);
  salto.setAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
  QDomElement propP = doc.createElement(QStringLiteral("style:paragraph-properties"));
  propP.setAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
  salto.appendChild(propP);
  QDomElement propT = doc.createElement(QStringLiteral("style:text-properties"));
  propT.setAttribute(QStringLiteral("fo:font-size"), QStringLiteral("1pt"));
  salto.appendChild(propT);
  estilos.appendChild(salto);
  const QString enteroTxt = doc.toString(-1);
  const QString marca = QStringLiteral("<!--%1-->").arg(kMarca);
  const qsizetype pos = enteroTxt.indexOf(marca);
  if (pos < 0) throw ErrorCartas(kNoExisteCarta);
  // For a body of declarations and the mark, cabeza ends just after the declarations and cola
  // starts with the closing office:text tag. The mark itself is in neither.
  const QByteArray cabeza = enteroTxt.left(pos).toUtf8();
  const QByteArray cola = enteroTxt.mid(pos + marca.size()).toUtf8();
  const QByteArray separador = QStringLiteral("<text:p text:style-name=\"%1\"/>").arg(kSalto).toUtf8();

  // Kept beside the destination, so the final step is a plain rename, and a failure while writing
  // leaves an existing document as it was.
  const QString temporal = destino + QStringLiteral(".parcial");
  QFile::remove(temporal);
  int cartas = 0;
  {
    QuaZip zip(temporal);
    if (!zip.open(QuaZip::mdCreate))
      throw ErrorCartas(QStringLiteral("No se puede escribir el documento %1").arg(destino));
    // Closes and deletes the partial file, then returns the exception for the caller to throw.
    auto fallo = [&] {
      zip.close();
      QFile::remove(temporal);
      return ErrorCartas(QStringLiteral("No se puede escribir el documento %1").arg(destino));
    };
    // The mimetype goes first and stored, as ODT requires.
    for (const Entrada& e : resto)
      if (e.nombre == QLatin1String("mimetype") && !escribirEntrada(zip, e.nombre, e.datos, false)) throw fallo();
    // This entry stays open for the whole loop, and a ZIP is written one entry at a time, so the
    // remaining entries have to wait until it is closed. Letters are written as they are made, so
    // only one filled copy is in memory at once.
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("content.xml")), nullptr, 0, Z_DEFLATED))
      throw fallo();
    bool ok = f.write(cabeza) == cabeza.size();
    FilaCombinacion fila;
    try {
      while (ok && siguiente(fila)) {
        // The separator goes between letters only: three letters get two page breaks and no blank
        // page at the start.
        if (cartas > 0) ok = f.write(separador) == separador.size();
        // rellenar replaces the fields and removes paragraphs, so each row needs its own deep copy
        // of the untouched body.
        QDomElement copia = raiz.cloneNode(true).toElement();
        rellenar(copia, fila);
        // Only the children are written; the element "cuerpo" is a mere container and must not
        // reach the document.
        for (QDomNode n = copia.firstChild(); ok && !n.isNull(); n = n.nextSibling()) {
          const QByteArray b = serializar(n);
          ok = f.write(b) == b.size();
        }
        ++cartas;
        // Without this, a column the next row does not set would keep the previous customer's
        // value.
        fila.clear();
      }
    } catch (...) {
      // The row source may throw in mid-letter. The entry is closed before its archive, the
      // partial file is deleted and the same exception goes on to the caller.
      f.close();
      zip.close();
      QFile::remove(temporal);
      throw;
    }
    ok = ok && f.write(cola) == cola.size();
    f.close();
    if (!ok || f.getZipError() != ZIP_OK) throw fallo();
    // The other entries, such as styles and pictures, are copied as they were read, each with its
    // own compression setting.
    for (const Entrada& e : resto)
      if (e.nombre != QLatin1String("mimetype") && !escribirEntrada(zip, e.nombre, e.datos, e.comprimida)) throw fallo();
    zip.close();
    if (zip.getZipError() != ZIP_OK) throw fallo();
  }
  // Merged letters hold personal data: their owner alone reads them.
  soloPropietario(temporal);
  // QFile::rename does not overwrite an existing file, so the old document has to go first.
  QFile::remove(destino);
  if (!QFile::rename(temporal, destino)) {
    QFile::remove(temporal);
    throw ErrorCartas(QStringLiteral("No se puede escribir el documento %1").arg(destino));
  }
  return cartas;
}

// Adapts a query to the row callback above. Column names are read once, on the first row, and put
// in lower case to match the lookup in rellenar.
int combinar(const QString& plantilla, const QString& destino, Consulta& filas) {
  QStringList columnas;
  bool primera = true;
  return combinar(plantilla, destino, [&](FilaCombinacion& fila) {
    if (!filas.siguiente()) return false;
    if (primera) {
      for (int i = 0; i < filas.columnas(); ++i) columnas << filas.nombreColumna(i).toLower();
      primera = false;
    }
    for (int i = 0; i < columnas.size(); ++i) {
      const QVariant v = filas.valor(i);
      // Null becomes empty text, so a paragraph with nothing but that field is dropped from the
      // letter.
      fila.insert(columnas[i], v.isNull() ? QString() : v.toString());
    }
    return true;
  });
}

QString textoDocumento(const QString& odt) {
  QByteArray contenido;
  std::vector<Entrada> resto;
  if (!leerPlantilla(odt, contenido, resto))
    throw ErrorCartas(QStringLiteral("No se puede leer el documento %1").arg(QFileInfo(odt).fileName()));
  QXmlStreamReader x(contenido);
  QStringList lineas;
  QString linea;
  // Paragraphs can nest, as in a text box anchored in one. With depths 1, 2, 1, 0 the line is
  // stored only at 0, so the inner text joins the outer line.
  int profundidadParrafo = 0;
  bool enCuerpo = false;
  while (!x.atEnd()) {
    x.readNext();
    const QString nombre = x.qualifiedName().toString();
    if (x.isStartElement()) {
      if (nombre == QLatin1String("office:text")) enCuerpo = true;
      if (!enCuerpo) continue;
      if (esParrafo(nombre)) ++profundidadParrafo;
      else if (nombre == QLatin1String("text:s")) {
        const int n = x.attributes().value(QStringLiteral("text:c")).toInt();
        // text:c is optional: without it the conversion gives 0 and one blank is added; text:c="3"
        // adds three.
        linea += QString(qMax(1, n), QLatin1Char(' '));
      } else if (nombre == QLatin1String("text:tab")) linea += QLatin1Char('\t');
      else if (nombre == QLatin1String("text:line-break")) {
        lineas << linea;
        linea.clear();
      }
    } else if (x.isEndElement()) {
      if (nombre == QLatin1String("office:text")) enCuerpo = false;
      if (enCuerpo && esParrafo(nombre) && --profundidadParrafo == 0) {
        lineas << linea;
        linea.clear();
      }
    } else if (x.isCharacters() && enCuerpo && profundidadParrafo > 0) {
      // Characters outside a paragraph are only layout between elements and are left out.
      linea += x.text();
    }
  }
  if (x.hasError())
    throw ErrorCartas(QStringLiteral("No se puede leer el documento %1").arg(QFileInfo(odt).fileName()));
  return lineas.join(QStringLiteral("\r\n"));
}

// Writes a minimal ODT with one paragraph per line, where each «column» becomes a field that
// combinar can fill. An existing file at the path is replaced.
void crearPlantilla(const QString& ruta, const QString& tabla, const QStringList& lineas) {
  auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
  // Text as ODF holds it: a tab is an element, and a blank at the start of a line or after another
  // blank or a tab is counted (text:s), since readers collapse literal runs of blanks into one.
  auto odf = [&](const QString& l, qsizetype desde, qsizetype hasta) {
    QString r;
    for (qsizetype i = desde; i < hasta;) {
      const QChar c = l.at(i);
      if (c == QLatin1Char('\t')) {
        r += QStringLiteral("<text:tab/>");
        ++i;
      } else if (c == QLatin1Char(' ')) {
        qsizetype fin = i;
        while (fin < hasta && l.at(fin) == QLatin1Char(' ')) ++fin;
        // The first blank of a run may stay literal unless it starts the line or follows a tab. "a
        // b" gives one literal blank and text:s with a count of 2, while two blanks at the start
        // give just a count of 2. The test looks at the whole line, so a blank right after a field
        // also stays literal.
        const bool suelto = i > 0 && l.at(i - 1) != QLatin1Char('\t');
        if (suelto) r += QLatin1Char(' ');
        const qsizetype contados = fin - i - (suelto ? 1 : 0);
        if (contados == 1) r += QStringLiteral("<text:s/>");
        else if (contados > 1) r += QStringLiteral("<text:s text:c=\"%1\"/>").arg(contados);
        i = fin;
      } else {
        qsizetype fin = i;
        while (fin < hasta && l.at(fin) != QLatin1Char(' ') && l.at(fin) != QLatin1Char('\t')) ++fin;
        r += esc(l.mid(i, fin - i));
        i = fin;
      }
    }
    return r;
  };
  QString cuerpo;
  // At least one character is needed between the marks, so «» stays ordinary text.
  static const QRegularExpression campo(QStringLiteral("«([^»]+)»"));
  for (const QString& l : lineas) {
    QString p;
    qsizetype desde = 0;
    for (auto it = campo.globalMatch(l); it.hasNext();) {
      const auto m = it.next();
      // Text up to the field, then the field. For "Hola «Nombre», bien" the pieces are "Hola ",
      // the field Nombre and, after the loop, ", bien".
      p += odf(l, desde, m.capturedStart());
      p += QStringLiteral(
               "<text:database-display text:table-name=\"%1\" text:table-type=\"table\" "
               "text:column-name=\"%2\" text:database-name=\"ConsolaWeb\">&lt;%2&gt;</text:database-display>")
               .arg(esc(tabla), esc(m.captured(1)));
      desde = m.capturedEnd();
    }
    p += odf(l, desde, l.size());
    cuerpo += QStringLiteral("<text:p text:style-name=\"Standard\">%1</text:p>").arg(p);
  }
  // The empty automatic-styles element is where combinar adds its page-break style, and
  // text:sequence-decls stays in the frame during a merge.
  const QString contenido = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">"
      "<office:automatic-styles/><office:body><office:text>"
      "<text:sequence-decls/>%1</office:text></office:body></office:document-content>")
                                .arg(cuerpo);
  const QByteArray manifiesto =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.3\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";
  QFile::remove(ruta);
  QuaZip zip(ruta);
  // The order matters: the mimetype has to be the first entry and uncompressed. The first failure
  // stops the chain and throws.
  if (!zip.open(QuaZip::mdCreate) ||
      !escribirEntrada(zip, QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", false) ||
      !escribirEntrada(zip, QStringLiteral("META-INF/manifest.xml"), manifiesto, true) ||
      !escribirEntrada(zip, QStringLiteral("content.xml"), contenido.toUtf8(), true))
    throw ErrorCartas(QStringLiteral("No se puede escribir la plantilla %1").arg(ruta));
  zip.close();
}

}  // namespace cartas
