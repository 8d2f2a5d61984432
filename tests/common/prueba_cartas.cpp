// The merge layer over real ODT files: fields filled, blank lines dropped, a page per letter,
// read back through LibreOffice and pdftotext; control characters; printing through the real
// LibreOffice and scripts that behave as the print system does.
#include "aplicacion_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"
#include "common/cartas/impresion.h"
#include "procesos_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstdio>
#include <optional>

namespace {

constexpr QFileDevice::Permissions kTodos =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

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

// This test program run as a child in documentoEnProcesoHijo, with `temporal` as its temporary
// folder; `documento` is the document it wrote in its private folder.
struct HijoConDocumento {
  QProcess proceso;
  QString documento;
  explicit HijoConDocumento(const QString& temporal) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("CONSOLAWEB_PRUEBA_HIJO"), QStringLiteral("1"));
    e.insert(QStringLiteral("TMPDIR"), temporal);
    proceso.setProcessEnvironment(e);
    proceso.start(QCoreApplication::applicationFilePath(), {QStringLiteral("documentoEnProcesoHijo")});
    QElapsedTimer reloj;
    reloj.start();
    while (documento.isEmpty() && reloj.elapsed() < 30000 && proceso.state() != QProcess::NotRunning) {
      proceso.waitForReadyRead(1000);
      while (proceso.canReadLine())
        if (const QByteArray linea = proceso.readLine().trimmed(); linea.endsWith(".odt")) documento = QString::fromLocal8Bit(linea);
    }
  }
  ~HijoConDocumento() {
    if (proceso.state() != QProcess::NotRunning) {
      proceso.kill();
      proceso.waitForFinished();
    }
  }
};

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
    // The template's blank between two fields is printed.
    QVERIFY2(paginas[0].contains(QStringLiteral("41001 Sevilla")), qPrintable(paginas[0]));
    QVERIFY2(paginas[2].contains(QStringLiteral("11001 L'Hospitalet")), qPrintable(paginas[2]));
  }

  // Every character of the template outside its fields stays, however little: blanks alone
  // between fields, ODF's counted blanks and tabs, blanks at either end of a line.
  void camposJuntos_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("esperada");
    const QString cp = QStringLiteral("41720"), pob = QStringLiteral("Los Palacios y Villafranca");
    QTest::newRow("un blanco") << QStringLiteral("«CodigoPostalEnvio» «PoblacionEnvio»") << cp + QLatin1Char(' ') + pob;
    QTest::newRow("sin blanco") << QStringLiteral("«CodigoPostalEnvio»«PoblacionEnvio»") << cp + pob;
    QTest::newRow("tres blancos") << QStringLiteral("«CodigoPostalEnvio»   «PoblacionEnvio»") << cp + QStringLiteral("   ") + pob;
    QTest::newRow("tabulador") << QStringLiteral("«CodigoPostalEnvio»\t«PoblacionEnvio»") << cp + QLatin1Char('\t') + pob;
    QTest::newRow("blanco y tabulador") << QStringLiteral("«CodigoPostalEnvio» \t «PoblacionEnvio»")
                                        << cp + QStringLiteral(" \t ") + pob;
    QTest::newRow("en los extremos") << QStringLiteral("  «CodigoPostalEnvio» «PoblacionEnvio» ")
                                     << QStringLiteral("  ") + cp + QLatin1Char(' ') + pob + QLatin1Char(' ');
    QTest::newRow("con texto") << QStringLiteral("C.P. «CodigoPostalEnvio» - «PoblacionEnvio» («ProvinciaEnvio»)")
                               << QStringLiteral("C.P. ") + cp + QStringLiteral(" - ") + pob + QStringLiteral(" (SEVILLA)");
  }
  void camposJuntos() {
    QFETCH(QString, linea);
    QFETCH(QString, esperada);
    const QString ruta = dir.filePath(QStringLiteral("Juntos.odt"));
    cartas::crearPlantilla(ruta, QStringLiteral("CartasWeb"), {QStringLiteral("«NombreEnvio»"), linea});
    const QString destino = dir.filePath(QStringLiteral("juntos.odt"));
    const cartas::FilaCombinacion fila{{QStringLiteral("nombreenvio"), QStringLiteral("ANA GIL")},
                                       {QStringLiteral("codigopostalenvio"), QStringLiteral("41720")},
                                       {QStringLiteral("poblacionenvio"), QStringLiteral("Los Palacios y Villafranca")},
                                       {QStringLiteral("provinciaenvio"), QStringLiteral("SEVILLA")}};
    QCOMPARE(cartas::combinar(ruta, destino, filas({fila, fila})), 2);
    const QStringList lineas = cartas::textoDocumento(destino).split(QStringLiteral("\r\n"));
    QCOMPARE(lineas.count(esperada), 2);
    QCOMPARE(lineas.value(1), esperada);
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

  // Every C0 character in a merged value leaves content.xml well-formed: tab, line feed and
  // carriage return stay, the others XML 1.0 forbids become a blank.
  void caracteresDeControl_data() {
    QTest::addColumn<int>("codigo");
    for (int c = 0; c < 0x20; ++c) QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')))) << c;
    QTest::newRow("U+FFFE") << 0xFFFE;
    QTest::newRow("suplente suelto") << 0xD800;
  }
  void caracteresDeControl() {
    QFETCH(int, codigo);
    const QString valor = QStringLiteral("ANA") + QChar(char16_t(codigo)) + QStringLiteral("GIL");
    const QString destino = dir.filePath(QStringLiteral("control.odt"));
    cartas::FilaCombinacion f{{QStringLiteral("nombreenvio"), valor}, {QStringLiteral("password"), valor}};
    QCOMPARE(cartas::combinar(plantilla, destino, filas({f})), 1);
    QXmlStreamReader x(entrada(destino, QStringLiteral("content.xml")));
    QString texto;
    while (!x.atEnd())
      if (x.readNext() == QXmlStreamReader::Characters) texto += x.text();
    QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
    const bool permitido = codigo == 0x09 || codigo == 0x0A || codigo == 0x0D;
    const QString esperado = permitido ? valor
                             : codigo < 0x20 ? QStringLiteral("ANA GIL")
                                             : QStringLiteral("ANAGIL");
    QVERIFY2(texto.contains(QStringLiteral("Estimado cliente ") + esperado), qPrintable(texto));
    QVERIFY(cartas::textoDocumento(destino).contains(QStringLiteral("Clave: ")));
  }

  // Asked to end (SIGTERM), a run removes its private folder with the documents in it.
  void carpetaFueraAlTerminar() {
    QTemporaryDir temporal;
    HijoConDocumento hijo(temporal.path());
    QVERIFY2(QFileInfo::exists(hijo.documento), qPrintable(hijo.documento));
    const QString carpeta = QFileInfo(hijo.documento).path();
    QCOMPARE(QFileInfo(carpeta).permissions() & kTodos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    hijo.proceso.terminate();
    QVERIFY(hijo.proceso.waitForFinished(20000));
    QVERIFY2(!QFileInfo::exists(carpeta), qPrintable(carpeta));
    QVERIFY2(hijo.proceso.readAllStandardOutput().contains("bucle terminado"), "the child's loop did not end on the signal");
  }

  // A run that crashed leaves its folder; the next start removes it, and only this user's folders of
  // runs that are gone. A run is known alive by the lock it holds on a file in its folder, not by its
  // process id: a live run's folder stays even when the id in its name reads as gone (a run in
  // another PID namespace, or an id reused). Folders without that file (earlier versions) are judged
  // by the id; other names stay.
  void carpetasHuerfanasAlArrancar() {
    QTemporaryDir temporal;
    QDir t(temporal.path());
    auto eliminar = [&] {
      const std::optional<QByteArray> antes =
          qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
      qputenv("TMPDIR", temporal.path().toUtf8());
      const int n = cartas::eliminarCarpetasHuerfanas();
      if (antes) qputenv("TMPDIR", *antes);
      else qunsetenv("TMPDIR");
      return n;
    };
    HijoConDocumento viva(temporal.path());
    QVERIFY2(QFileInfo::exists(viva.documento), qPrintable(viva.documento));
    QString muerta;
    qint64 pidMuerto = 0;
    {
      HijoConDocumento hijo(temporal.path());
      muerta = QFileInfo(hijo.documento).path();
      pidMuerto = hijo.proceso.processId();
      hijo.proceso.kill();  // SIGKILL: no cleanup at all
      QVERIFY(hijo.proceso.waitForFinished(20000));
    }
    QVERIFY(QFileInfo::exists(muerta));
    // The live run's folder now carries the id of a process that is gone.
    const QString nombreViva = QStringLiteral("consolaweb-%1-Vv9Zz1").arg(pidMuerto);
    QVERIFY(t.rename(QFileInfo(viva.documento).path(), nombreViva));
    const QString propia = QStringLiteral("consolaweb-%1-AbC123").arg(QCoreApplication::applicationPid());
    const QString anteriorViva = QStringLiteral("consolaweb-%1-Ant111").arg(viva.proceso.processId());
    const QString anteriorMuerta = QStringLiteral("consolaweb-%1-Ant222").arg(pidMuerto);
    for (const QString& n : {propia, anteriorViva, anteriorMuerta, QStringLiteral("consolaweb-Xy12Zw"), QStringLiteral("consolaweb-12-ajeno")})
      QVERIFY(t.mkdir(n));
    QCOMPARE(eliminar(), 2);
    QVERIFY(!QFileInfo::exists(muerta));
    const QStringList quedan = t.entryList({QStringLiteral("consolaweb-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(QSet<QString>(quedan.begin(), quedan.end()),
             (QSet<QString>{QStringLiteral("consolaweb-12-ajeno"), propia, anteriorViva, QStringLiteral("consolaweb-Xy12Zw"), nombreViva}));
    QVERIFY(QFileInfo::exists(t.filePath(nombreViva + QStringLiteral("/Registrados1.odt"))));
    // Once that run is gone its lock is free: the folder goes at the next start (and the folder
    // of an earlier version named with its id).
    viva.proceso.kill();
    QVERIFY(viva.proceso.waitForFinished(20000));
    QCOMPARE(eliminar(), 2);
    QVERIFY(!QFileInfo::exists(t.filePath(nombreViva)));
    QVERIFY(!QFileInfo::exists(t.filePath(anteriorViva)));
  }

  // The child of the two tests above: a run that prepared its folder at start and wrote a
  // document in it, then waits in its event loop.
  void documentoEnProcesoHijo() {
    if (qEnvironmentVariableIsEmpty("CONSOLAWEB_PRUEBA_HIJO")) QSKIP("Solo en el proceso hijo");
    cartas::prepararCarpetaDocumentos();
    const QString doc = cartas::rutaDocumento(QStringLiteral("Registrados1.odt"));
    QFile f(doc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("datos personales");
    f.close();
    std::printf("%s\n", qPrintable(doc));
    std::fflush(stdout);
    QEventLoop bucle;
    QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
    bucle.exec();
    std::printf("bucle terminado\n");
    std::fflush(stdout);
  }

  // Merged letters are their owner's alone.
  void soloElPropietarioLee() {
    const QString destino = cartas::rutaDocumento(QStringLiteral("CartasUsuarios_1_1.odt"));
    cartas::combinar(plantilla, destino, filas(tresFilas()));
    QCOMPARE(QFileInfo(destino).permissions() & kTodos, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(QFileInfo(cartas::carpetaDocumentos()).permissions() & kTodos,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    cartas::eliminarDocumento(destino);
    QVERIFY(!QFile::exists(destino));
  }

  // Printing through the real LibreOffice: a good document gets the print system's job id, an
  // unreadable one and a missing one get none and say why; the PDFs do not stay behind.
  void impresionConLibreOffice() {
    if (!prueba::hayLibreOffice()) QSKIP("Sin LibreOffice (scripts/install-deps lo instala)");
    QTemporaryDir sistema;
    prueba::SistemaImpresion impresion(sistema.path(), {QStringLiteral("Oficina 2; planta")}, true);
    const QString buena = cartas::rutaDocumento(QStringLiteral("Cartas_1_1.odt"));
    cartas::combinar(plantilla, buena, filas(tresFilas()));
    const QString rota = cartas::rutaDocumento(QStringLiteral("Registrados7.odt"));
    {
      QFile b(buena), r(rota);
      QVERIFY(b.open(QIODevice::ReadOnly) && r.open(QIODevice::WriteOnly));
      r.write(b.readAll().left(b.size() / 2));  // a zip cut in half
    }
    const QString falta = cartas::rutaDocumento(QStringLiteral("Registrados8.odt"));
    const std::vector<cartas::TrabajoImpresion> t =
        cartas::imprimirDocumentos({buena, rota, falta}, QStringLiteral("Oficina 2; planta"));
    QCOMPARE(int(t.size()), 3);
    QCOMPARE(t[0].trabajo, QStringLiteral("Oficina 2; planta-1"));
    QVERIFY(!t[1].impreso());
    QVERIFY2(t[1].error.startsWith(QStringLiteral("No se ha podido preparar Registrados7.odt para imprimir")), qPrintable(t[1].error));
    QVERIFY2(t[1].error.contains(QStringLiteral("Error: source file could not be loaded")), qPrintable(t[1].error));
    QVERIFY(!t[2].impreso());
    QCOMPARE(t[2].error, QStringLiteral("No existe el documento Registrados8.odt"));
    const QStringList trabajos = impresion.trabajos();
    QCOMPARE(trabajos.size(), 1);
    const QStringList campos = trabajos[0].split(QLatin1Char('|'));
    QCOMPARE(campos.value(0), QStringLiteral("Oficina 2; planta"));
    QCOMPARE(campos.value(1), QStringLiteral("Cartas_1_1.odt"));
    QCOMPARE(campos.value(3), QStringLiteral("600"));
    QCOMPARE(campos.value(4), QStringLiteral("%PDF"));
    QVERIFY(!QFile::exists(campos.value(2)));
  }

  // A printer the print system does not know is said before anything is printed; one that
  // refuses the job gives no job id.
  void impresoraQueFaltaOQueRechaza() {
    QTemporaryDir sistema;
    prueba::SistemaImpresion impresion(sistema.path(), {QStringLiteral("Oficina")});
    cartas::comprobarImpresora(QStringLiteral("Oficina"));
    for (const QString& otra : {QStringLiteral("Almacén"), QString()}) {
      try {
        cartas::comprobarImpresora(otra);
        QFAIL("impresora que no existe aceptada");
      } catch (const cartas::ErrorCartas& e) {
        QCOMPARE(e.texto(), otra.isEmpty() ? QStringLiteral("No se ha elegido ninguna impresora")
                                           : QStringLiteral("La impresora «Almacén» no existe en el sistema de impresión "
                                                            "(lpstat: lpstat: Invalid destination name in list \"Almacén\".)"));
      }
    }
    const QString doc = cartas::rutaDocumento(QStringLiteral("Faxes_1_1.odt"));
    cartas::combinar(plantilla, doc, filas(tresFilas()));
    QCOMPARE(cartas::imprimirDocumento(doc, QStringLiteral("Oficina")), QStringLiteral("Oficina-1"));
    impresion.pararImpresoras();
    try {
      cartas::imprimirDocumento(doc, QStringLiteral("Oficina"));
      QFAIL("impreso en una cola parada");
    } catch (const cartas::ErrorCartas& e) {
      QCOMPARE(e.texto(), QStringLiteral("La impresora «Oficina» no ha aceptado Faxes_1_1.odt (lp: lp: The printer or class does not exist.)"));
    }
    QCOMPARE(impresion.trabajos().size(), 1);
    cartas::fijarProgramasImpresion({QStringLiteral("/no/existe/soffice"), QStringLiteral("lp"), QStringLiteral("lpstat")});
    QVERIFY_THROWS_EXCEPTION(cartas::ErrorCartas, cartas::imprimirDocumentos({doc}, QStringLiteral("Oficina")));
  }
};

PRUEBA_MAIN(PruebaCartas)
#include "prueba_cartas.moc"
