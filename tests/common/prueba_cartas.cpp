// The merge layer over real ODT files: fields filled, blank lines dropped, a page per letter,
// read back through LibreOffice and pdftotext; printing through a recording launcher.
#include "common/cartas/combinacion.h"
#include "common/cartas/impresion.h"
#include "procesos_prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

QByteArray entrada(const QString& odt, const QString& nombre) {
  QuaZip zip(odt);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(nombre)) return {};
  QuaZipFile f(&zip);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

QStringList nombresEntradas(const QString& odt) {
  QuaZip zip(odt);
  zip.open(QuaZip::mdUnzip);
  return zip.getFileNameList();
}

cartas::SiguienteFila filas(const QList<cartas::FilaCombinacion>& lista) {
  auto i = std::make_shared<int>(0);
  return [lista, i](cartas::FilaCombinacion& f) {
    if (*i >= lista.size()) return false;
    f = lista[(*i)++];
    return true;
  };
}

const QStringList kLineas{QStringLiteral("Estimado cliente «nombreenvio»"), QStringLiteral("«DireccionEnvio»"),
                          QStringLiteral("«CodigoPostalEnvio» «PoblacionEnvio»"),
                          QStringLiteral("Usuario: «Usuario» Clave: «Password»"), QString()};

QList<cartas::FilaCombinacion> tresFilas() {
  auto f = [](const QString& n, const QString& d, const QString& cp, const QString& p) {
    return cartas::FilaCombinacion{{QStringLiteral("nombreenvio"), n},
                                   {QStringLiteral("direccionenvio"), d},
                                   {QStringLiteral("codigopostalenvio"), cp},
                                   {QStringLiteral("poblacionenvio"), p},
                                   {QStringLiteral("usuario"), QStringLiteral("U") + n.left(3)},
                                   {QStringLiteral("password"), QStringLiteral("ABCDEFGH")}};
  };
  return {f(QStringLiteral("MARÍA LÓPEZ"), QStringLiteral("Calle Real  10"), QStringLiteral("41001"),
            QStringLiteral("Sevilla")),
          f(QStringLiteral("JUAN O'NEILL <&>"), QString(), QString(), QString()),
          f(QStringLiteral("ANA GIL"), QStringLiteral("Plaza Mayor  1"), QStringLiteral("11001"),
            QStringLiteral("L'Hospitalet"))};
}

}  // namespace

class PruebaCartas : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString plantilla;

 private slots:
  void initTestCase() {
    plantilla = dir.filePath(QStringLiteral("WebCarta.odt"));
    cartas::crearPlantilla(plantilla, QStringLiteral("CartasWeb"), kLineas);
  }

  // One document, a letter per row, fields filled and escaped, the lines left blank dropped.
  void tresCartas() {
    const QString destino = dir.filePath(QStringLiteral("cartas.odt"));
    QCOMPARE(cartas::combinar(plantilla, destino, filas(tresFilas())), 3);
    const QStringList entradas = nombresEntradas(destino);
    QCOMPARE(entradas.first(), QStringLiteral("mimetype"));
    QVERIFY(entradas.contains(QStringLiteral("META-INF/manifest.xml")));
    const QString xml = QString::fromUtf8(entrada(destino, QStringLiteral("content.xml")));
    QVERIFY(!xml.contains(QStringLiteral("database-display")));
    QCOMPARE(xml.count(QStringLiteral("text:style-name=\"CwSaltoPagina\"")), 2);
    const QString texto = cartas::textoDocumento(destino);
    QVERIFY(texto.contains(QStringLiteral("Estimado cliente MARÍA LÓPEZ")));
    QVERIFY(texto.contains(QStringLiteral("Estimado cliente JUAN O'NEILL <&>")));
    QVERIFY(texto.contains(QStringLiteral("L'Hospitalet")));
    // Juan's address and town lines were fields only: gone. The template's empty line stays.
    const QStringList lineas = texto.split(QStringLiteral("\r\n"));
    const int juan = lineas.indexOf(QStringLiteral("Estimado cliente JUAN O'NEILL <&>"));
    QVERIFY(juan >= 0);
    QCOMPARE(lineas.value(juan + 1), QStringLiteral("Usuario: UJUA Clave: ABCDEFGH"));
    QCOMPARE(lineas.count(QString()), 3 + 2);  // the template's last line per letter, the two breaks
  }

  // LibreOffice opens the result: three pages, each with its customer's name.
  void libreOfficeLoAbre() {
    if (!prueba::hayLibreOffice()) QSKIP("Sin LibreOffice (scripts/install-deps lo instala)");
    const QString destino = dir.filePath(QStringLiteral("cartas_lo.odt"));
    cartas::combinar(plantilla, destino, filas(tresFilas()));
    const QString pdf = prueba::convertirPdf(destino, dir.path());
    QVERIFY2(!pdf.isEmpty(), "LibreOffice no ha convertido el documento");
    const QString texto = prueba::textoPdf(pdf);
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 3);
    QVERIFY(paginas[0].contains(QStringLiteral("MARÍA LÓPEZ")));
    QVERIFY(paginas[1].contains(QStringLiteral("JUAN O'NEILL")));
    QVERIFY(paginas[2].contains(QStringLiteral("ANA GIL")));
  }

  void plantillaQueFalta_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::newRow("no existe") << QByteArray();
    QTest::newRow("no es un ODT") << QByteArray("esto no es un zip");
  }
  void plantillaQueFalta() {
    QFETCH(QByteArray, contenido);
    const QString ruta = dir.filePath(QStringLiteral("Falta.odt"));
    QFile::remove(ruta);
    if (!contenido.isEmpty()) {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(contenido);
    }
    const QString destino = dir.filePath(QStringLiteral("nada.odt"));
    bool llamada = false;
    try {
      cartas::combinar(ruta, destino, [&](cartas::FilaCombinacion&) { llamada = true; return false; });
      QFAIL("sin error");
    } catch (const cartas::ErrorCartas& e) {
      QCOMPARE(e.texto(), cartas::kNoExisteCarta);
    }
    QVERIFY(!llamada);
    QVERIFY(!QFile::exists(destino));
  }

  // A row source that fails part way leaves no document and keeps the earlier one.
  void fuenteQueFallaNoDejaNada() {
    const QString destino = dir.filePath(QStringLiteral("previo.odt"));
    cartas::combinar(plantilla, destino, filas(tresFilas()));
    const QByteArray antes = entrada(destino, QStringLiteral("content.xml"));
    int n = 0;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, cartas::combinar(plantilla, destino, [&](cartas::FilaCombinacion& f) {
                               if (++n == 2) throw std::runtime_error("lectura");
                               f = tresFilas().first();
                               return true;
                             }));
    QCOMPARE(entrada(destino, QStringLiteral("content.xml")), antes);
    QVERIFY(!QFile::exists(destino + QStringLiteral(".parcial")));
  }

  void textoDeDocumento() {
    const QString ruta = dir.filePath(QStringLiteral("WebEmail.odt"));
    cartas::crearPlantilla(ruta, QString(), {QStringLiteral("Estimado cliente:"), QString(),
                                             QStringLiteral("Le enviamos sus datos & condiciones.")});
    QCOMPARE(cartas::textoDocumento(ruta),
             QStringLiteral("Estimado cliente:\r\n\r\nLe enviamos sus datos & condiciones."));
    QVERIFY_THROWS_EXCEPTION(cartas::ErrorCartas, cartas::textoDocumento(dir.filePath(QStringLiteral("no.odt"))));
  }

  // The launcher gets an argument list (a printer name with blanks stays one argument); a
  // failing launcher is an error.
  void impresionPorLanzador() {
    const QString registro = dir.filePath(QStringLiteral("registro.txt"));
    const QString doc = dir.filePath(QStringLiteral("cartas.odt"));
    cartas::fijarProgramaImpresion(prueba::guionRegistro(dir.path(), registro, 0));
    cartas::imprimirDocumento(doc, QStringLiteral("Oficina 2; planta"));
    QCOMPARE(prueba::lineasRegistro(registro),
             QStringList{QStringLiteral("--headless|--norestore|--pt|Oficina 2; planta|") + doc});
    cartas::fijarProgramaImpresion(prueba::guionRegistro(dir.path(), registro, 3));
    QVERIFY_THROWS_EXCEPTION(cartas::ErrorCartas, cartas::imprimirDocumento(doc, QStringLiteral("X")));
    QVERIFY_THROWS_EXCEPTION(cartas::ErrorCartas,
                             cartas::imprimirDocumento(dir.filePath(QStringLiteral("no.odt")), QStringLiteral("X")));
    cartas::fijarProgramaImpresion({});
  }
};

QTEST_MAIN(PruebaCartas)
#include "prueba_cartas.moc"
