// Lists rendered to PDF page by page, read back with pdftotext: every row once and in order, the
// header lines, title, column headings and page number on every page, group headings where a
// group starts; rows of several lines, rows taller than a page; values of every kind of text; the
// preview, whose pages read as the PDF's; a destination that cannot be written.
#include "aplicacion_prueba.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/informes/informe.h"
#include "bd_prueba.h"
#include "dialogos_guion.h"
#include "procesos_prueba.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

const char* kPlantilla = R"({
  "titulos": {"0": "Listado de Prueba Autorizados", "1": "Listado de Prueba sin Autorizar"},
  "disposicion": "lista",
  "cabecera": ["{NombreEmpresa}", "Hora: {hora}"],
  "orden": ["Codigo"],
  %1
  "campos": [
    {"columna": "Codigo", "cabecera": "Cliente", "formato": "numero", "ancho": 6},
    {"columna": "Nombre", "cabecera": "Nombre del titular", "ancho": 30}
  ]
})";

struct Entorno {
  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QString baseMariaDB;
  Entorno(bool agrupar, int filas, int lineas, bool mariadb = false) {
    if (mariadb) {
      const ParametrosConexion p = prueba::mariadbNueva(s("informe_lista"));
      baseMariaDB = p.baseDatos;
      ctx.ConexionEmpresa = std::make_unique<Conexion>(p);
      ctx.ConexionEmpresa->abrir();
    } else {
      ctx.ConexionEmpresa = prueba::sqlite(dir, s("empresa.sqlite"));
    }
    ctx.CodigoEmpresaActual = s("1  ");
    ctx.NombreEmpresaActual = s("Eléctrica O'Brien, S.L.");
    ctx.CodigoUsuarioActual = 3;
    ctx.config.CarpetaInformes = dir.path();
    QFile f(dir.filePath(s("PruebaLista.informe")));
    f.open(QIODevice::WriteOnly);
    f.write(QString::fromUtf8(kPlantilla).arg(agrupar ? s("\"agrupar\": \"Zona\",") : QString()).toUtf8());
    f.close();
    Conexion& c = *ctx.ConexionEmpresa;
    c.ejecutar(s("CREATE TABLE Lista (Empresa INTEGER, Codigo INTEGER, Nombre VARCHAR(200), Zona VARCHAR(20))"));
    c.ejecutar(s("BEGIN"));
    // Inserted backwards: the order printed is the template's sort, not the table's.
    for (int i = filas; i >= 1; --i) {
      QString nombre = s("TITULAR %1 ÁLVAREZ O'NEILL").arg(i, 6, 10, QLatin1Char('0'));
      for (int l = 1; l < lineas; ++l) nombre += s("\nlínea %1 de %2").arg(l + 1).arg(i, 6, 10, QLatin1Char('0'));
      c.ejecutar(s("INSERT INTO Lista VALUES (?, ?, ?, ?)"), {1, i, nombre, s("ZONA %1").arg((i - 1) / 250 + 1, 3, 10, QLatin1Char('0'))});
    }
    c.ejecutar(s("INSERT INTO Lista VALUES (2, 1, 'OTRA EMPRESA', 'ZONA 001')"));
    c.ejecutar(s("COMMIT"));
  }

  informes::PeticionInforme peticion(const QString& fichero) const {
    informes::PeticionInforme p;
    p.informe = s("PruebaLista");
    p.vista = s("TmpPruebaLista");
    p.seleccion = s("SELECT Codigo, Nombre, Zona FROM Lista WHERE Empresa = 1");
    p.formulas = {{s("NombreEmpresa"), ctx.NombreEmpresaActual}, {s("hora"), s("09:41")}, {s("Titulo"), s("1")}};
    p.destino = informes::Destino::Pdf;
    p.fichero = fichero;
    return p;
  }

  ~Entorno() {
    ctx.ConexionEmpresa.reset();
    if (!baseMariaDB.isEmpty()) prueba::borrarMariaDB(baseMariaDB);
  }

  int vistas() {
    return ctx.ConexionEmpresa
        ->valor(baseMariaDB.isEmpty() ? s("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")
                                      : s("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE()"))
        .toInt();
  }
};

// The numbers that follow `prefijo` in the text, in the order they appear.
QList<int> numeros(const QString& texto, const QString& prefijo) {
  QList<int> r;
  const QRegularExpression e(QRegularExpression::escape(prefijo) + s(" (\\d{3,6})"));
  for (auto it = e.globalMatch(texto); it.hasNext();) r << it.next().captured(1).toInt();
  return r;
}

// A PDF's pages as pdftotext reads them.
QStringList paginasPdf(const QString& pdf) {
  QStringList paginas = prueba::textoPdf(pdf).split(QLatin1Char('\f'));
  while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  return paginas;
}

QStringList palabras(const QString& texto) { return texto.split(QRegularExpression(s("\\s+")), Qt::SkipEmptyParts); }

// What the open preview shows.
QString textoVistaPrevia(QDialog* vista, const QString& carpeta) {
  return prueba::textoPintado(vista->findChild<QWidget*>(s("PaginaVistaPrevia")), carpeta);
}

QDialog* vistaAbierta() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == s("VistaInforme") && d->isVisible()) return d;
  return nullptr;
}
}  // namespace

class PruebaInformeLista : public QObject {
  Q_OBJECT

 private slots:
  void listaPorPaginas_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<bool>("agrupar");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sin filas") << 0 << false << 1 << false;
    QTest::newRow("una fila") << 1 << true << 1 << false;
    QTest::newRow("miles de filas") << 3000 << false << 1 << false;
    QTest::newRow("miles de filas en grupos") << 3000 << true << 1 << false;
    QTest::newRow("filas de varias líneas en grupos") << 700 << true << 3 << false;
    QTest::newRow("miles de filas en grupos, MariaDB") << 3000 << true << 1 << true;
  }

  void listaPorPaginas() {
    QFETCH(int, filas);
    QFETCH(bool, agrupar);
    QFETCH(int, lineas);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    Entorno e(agrupar, filas, lineas, mariadb);
    const QString pdf = e.dir.filePath(s("lista.pdf"));
    informes::imprimir(e.ctx, e.peticion(pdf));
    QCOMPARE(e.vistas(), 0);

    const QString texto = prueba::textoPdf(pdf);
    QStringList paginas = texto.split(QLatin1Char('\f'));
    while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    QVERIFY2(!paginas.isEmpty(), qPrintable(texto));
    if (filas >= 3000) QVERIFY2(paginas.size() > 20, qPrintable(QString::number(paginas.size())));

    // Every row once, in the sort order; the other company's never.
    QList<int> esperadas;
    for (int i = 1; i <= filas; ++i) esperadas << i;
    QCOMPARE(numeros(texto, s("TITULAR")), esperadas);
    QVERIFY(!texto.contains(s("OTRA EMPRESA")));
    QVERIFY(texto.contains(s("ÁLVAREZ O'NEILL")) || filas == 0);
    if (lineas > 1) QCOMPARE(numeros(texto, s("de")).size(), filas * (lineas - 1));

    // Every page carries the header lines, the title, the column headings and its number.
    for (int i = 0; i < paginas.size(); ++i) {
      const QString& pagina = paginas[i];
      for (const QString& t : {s("Eléctrica O'Brien, S.L."), s("Hora: 09:41"), s("Listado de Prueba sin Autorizar"),
                               s("Nombre del titular"), s("Página %1").arg(i + 1)})
        QVERIFY2(pagina.contains(t), qPrintable(s("página %1 sin «%2»:\n%3").arg(i + 1).arg(t, pagina)));
    }

    // A group heading where each group starts, and only there.
    QList<int> grupos;
    if (agrupar)
      for (int i = 1; i <= (filas + 249) / 250; ++i) grupos << i;
    QCOMPARE(numeros(texto, s("ZONA")), grupos);
  }

  // The preview shows the pages as they print: what its page reads is what the same page of the
  // PDF reads, at once on the first page, on the last and on the way back, however long the list.
  void vistaPrevia_data() {
    QTest::addColumn<int>("filas");
    QTest::newRow("una página") << 40;
    QTest::newRow("muchas páginas") << 5003;
  }

  void vistaPrevia() {
    QFETCH(int, filas);
    Entorno e(true, filas, 1);
    const QString pdf = e.dir.filePath(s("lista.pdf"));
    informes::imprimir(e.ctx, e.peticion(pdf));
    const QStringList impresas = paginasPdf(pdf);
    const int total = impresas.size();
    QVERIFY(total == 1 || total > 80);

    auto p = e.peticion({});
    p.destino = informes::Destino::Vista;
    QStringList vistas, etiquetas;
    bool abierta = false;
    QTimer::singleShot(0, [&] {
      QDialog* v = vistaAbierta();
      if (!v) return;
      abierta = true;
      auto* etiqueta = v->findChild<QLabel*>(s("LblPagina"));
      const auto ver = [&] {
        vistas << textoVistaPrevia(v, e.dir.path());
        etiquetas << etiqueta->text();
      };
      ver();
      v->findChild<QPushButton*>(s("BtnUltima"))->click();
      ver();
      v->findChild<QPushButton*>(s("BtnAnterior"))->click();
      ver();
      v->findChild<QPushButton*>(s("BtnPrimera"))->click();
      ver();
      v->findChild<QPushButton*>(s("BtnCerrar"))->click();
    });
    informes::imprimir(e.ctx, p);
    QVERIFY(abierta);
    QCOMPARE(e.vistas(), 0);
    QVERIFY2(e.dialogos.mensajes().isEmpty(), qPrintable(e.dialogos.mensajes().join(QLatin1Char('\n'))));

    const QList<int> mostradas{1, total, std::max(1, total - 1), 1};
    for (int i = 0; i < mostradas.size(); ++i) {
      QCOMPARE(palabras(vistas[i]), palabras(impresas[mostradas[i] - 1]));
      // The total shows once the last page has been reached (a one-page list knows it at once).
      QCOMPARE(etiquetas[i], i == 0 && total > 1 ? s("Página 1") : s("Página %1 de %2").arg(mostradas[i]).arg(total));
    }
  }

  // A row never splits across pages unless it is taller than a page: then it starts a page and goes
  // on over the next ones between its lines, each line printed once, in order.
  void filasQueNoCaben_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("lineas");
    QTest::newRow("filas de cuatro líneas") << 300 << 4;
    QTest::newRow("filas más altas que una página") << 4 << 130;
  }

  void filasQueNoCaben() {
    QFETCH(int, filas);
    QFETCH(int, lineas);
    Entorno e(false, filas, lineas);
    const QString pdf = e.dir.filePath(s("lista.pdf"));
    informes::imprimir(e.ctx, e.peticion(pdf));
    const QStringList paginas = paginasPdf(pdf);
    const bool altas = lineas > 100;
    QVERIFY(paginas.size() >= (altas ? filas * 2 : 10));

    // Every line of every row in order, as (row, line) pairs, and the page each is printed on.
    const QRegularExpression linea(s("TITULAR (\\d{6})|línea (\\d+) de (\\d{6})"));
    QList<QPair<int, int>> leidas;
    QHash<int, QSet<int>> paginasDeFila;
    for (int i = 0; i < paginas.size(); ++i) {
      bool primera = true;
      for (auto it = linea.globalMatch(paginas[i]); it.hasNext();) {
        const auto m = it.next();
        const QPair<int, int> l = m.captured(1).isEmpty() ? qMakePair(m.captured(3).toInt(), m.captured(2).toInt())
                                                          : qMakePair(m.captured(1).toInt(), 1);
        // A tall row that starts on a page starts at its top.
        if (altas && l.second == 1) QVERIFY2(primera, qPrintable(s("la fila %1 no empieza la página %2").arg(l.first).arg(i + 1)));
        primera = false;
        leidas << l;
        paginasDeFila[l.first].insert(i);
      }
      QVERIFY(paginas[i].contains(s("Página %1").arg(i + 1)));
      QVERIFY(paginas[i].contains(s("Nombre del titular")));
    }
    QList<QPair<int, int>> esperadas;
    for (int f = 1; f <= filas; ++f)
      for (int l = 1; l <= lineas; ++l) esperadas << qMakePair(f, l);
    QCOMPARE(leidas, esperadas);
    for (int f = 1; f <= filas; ++f)
      QVERIFY2(altas ? paginasDeFila[f].size() > 1 : paginasDeFila[f].size() == 1, qPrintable(QString::number(f)));
  }

  // Values print as stored whatever their text: a character the list's font lacks is printed with
  // another font, a tab is a blank, a carriage return a line break, a word longer than its column is
  // cut, never lost; a date stays whole in a narrow column and the preview reads as the PDF.
  void textos() {
    Entorno e(false, 3, 1);
    QFile f(e.dir.filePath(s("PruebaTextos.informe")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"titulo": "Textos", "orden": ["Codigo"], "campos": [
      {"columna": "Codigo", "cabecera": "Cliente", "formato": "numero", "ancho": 2},
      {"columna": "Alta", "cabecera": "Alta", "formato": "fecha", "ancho": 1},
      {"columna": "Nombre", "cabecera": "Nombre", "ancho": 6},
      {"columna": "Zona", "cabecera": "Zona", "ancho": 20}]})");
    f.close();
    Conexion& c = *e.ctx.ConexionEmpresa;
    const QString largo = s("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ").repeated(4);
    c.ejecutar(s("UPDATE Lista SET Nombre = ? WHERE Codigo = 1"), {s("CAFÉ ✓ ÑANDÚ\tFIN")});
    c.ejecutar(s("UPDATE Lista SET Nombre = ? WHERE Codigo = 2"), {s("PRIMERA\r\nSEGUNDA\rTERCERA")});
    c.ejecutar(s("UPDATE Lista SET Nombre = ? WHERE Codigo = 3"), {largo});
    auto p = e.peticion(e.dir.filePath(s("textos.pdf")));
    p.informe = s("PruebaTextos");
    p.seleccion = s("SELECT Codigo, Nombre, Zona, '2026-12-14' AS Alta FROM Lista WHERE Empresa = 1");
    informes::imprimir(e.ctx, p);
    const QString texto = prueba::textoPdf(p.fichero);
    QVERIFY2(texto.contains(s("CAFÉ ✓ ÑANDÚ FIN")), qPrintable(texto));
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    const QStringList partes{s("PRIMERA"), s("SEGUNDA"), s("TERCERA")};
    for (const QString& parte : partes) {
      const QStringList con = lineas.filter(parte);
      QCOMPARE(con.size(), 1);
      for (const QString& otra : partes) QCOMPARE(con.first().contains(otra), otra == parte);
    }
    QCOMPARE(texto.count(s("14/12/2026")), 3);
    QVERIFY(!texto.contains(largo));
    QString trozos;
    for (const QString& l : lineas)
      if (const auto m = QRegularExpression(s("[A-ZÑ]{5,}")).match(l); m.hasMatch() && largo.contains(m.captured()))
        trozos += m.captured();
    QCOMPARE(trozos, largo);

    p.destino = informes::Destino::Vista;
    QString vista;
    QTimer::singleShot(0, [&] {
      if (QDialog* v = vistaAbierta()) {
        vista = textoVistaPrevia(v, e.dir.path());
        v->accept();
      }
    });
    informes::imprimir(e.ctx, p);
    QCOMPARE(palabras(vista), palabras(texto));
  }

  // "Guardar PDF" and "Guardar ODT" in the preview, through the save dialog: a name typed without an
  // extension gets the document's; an extended name that is a file already there is replaced only
  // when the clerk says so; a name with its extension, or a cancelled dialog, is taken as it is.
  void guardarDesdeLaVista_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("tecleado");  // in the test's folder; empty: the dialog is cancelled
    QTest::addColumn<QString>("escrito");   // the document written; empty: none
    QTest::addColumn<int>("respuesta");     // to "replace it?": -1 not asked, 0 No, 1 Yes
    QTest::newRow("PDF sin extensión") << "BtnPdf" << "informe" << "informe.pdf" << -1;
    QTest::newRow("ODT sin extensión") << "BtnOdt" << "carta" << "carta.odt" << -1;
    QTest::newRow("con un punto al final") << "BtnPdf" << "informe." << "informe.pdf" << -1;
    QTest::newRow("con su extensión") << "BtnPdf" << "informe.PDF" << "informe.PDF" << -1;
    QTest::newRow("ODT con su extensión") << "BtnOdt" << "carta.odt" << "carta.odt" << -1;
    QTest::newRow("ya existe: no se reemplaza") << "BtnPdf" << "existente" << "" << 0;
    QTest::newRow("ya existe: se reemplaza") << "BtnPdf" << "existente" << "existente.pdf" << 1;
    QTest::newRow("ODT ya existe: se reemplaza") << "BtnOdt" << "existente" << "existente.odt" << 1;
    QTest::newRow("cancelado") << "BtnOdt" << "" << "" << -1;
  }
  void guardarDesdeLaVista() {
    QFETCH(QString, boton);
    QFETCH(QString, tecleado);
    QFETCH(QString, escrito);
    QFETCH(int, respuesta);
    Entorno e(false, 12, 1);
    const bool pdf = boton == QLatin1String("BtnPdf");
    const QString existente = e.dir.filePath(pdf ? s("existente.pdf") : s("existente.odt"));
    {
      QFile f(existente);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("antes");
    }
    e.dialogos.responderGuardar(tecleado.isEmpty() ? std::nullopt : std::optional<QString>(e.dir.filePath(tecleado)));
    if (respuesta >= 0) e.dialogos.responder({respuesta == 1});
    auto p = e.peticion({});
    p.destino = informes::Destino::Vista;
    bool abierta = false;
    QTimer::singleShot(0, [&] {
      QDialog* v = vistaAbierta();
      if (!v) return;
      abierta = true;
      v->findChild<QPushButton*>(boton)->click();
      v->findChild<QPushButton*>(s("BtnCerrar"))->click();
    });
    informes::imprimir(e.ctx, p);
    QVERIFY(abierta);
    QCOMPARE(e.dialogos.dialogosGuardar, QStringList{pdf ? s("Guardar PDF PDF (*.pdf)") : s("Guardar ODT ODT (*.odt)")});
    QCOMPARE(e.dialogos.preguntas().size(), respuesta >= 0 ? 1 : 0);
    if (respuesta >= 0)
      QCOMPARE(e.dialogos.preguntas().first(),
               s("El archivo «%1» ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(existente)));
    QVERIFY(e.dialogos.mensajes().isEmpty());
    // What is in the folder: the document written, read back, and the untouched file before.
    QStringList esperados{QFileInfo(existente).fileName()};
    if (!escrito.isEmpty() && !esperados.contains(escrito)) esperados << escrito;
    QStringList hay = QDir(e.dir.path()).entryList({s("informe*"), s("carta*"), s("existente*")}, QDir::Files);
    esperados.sort();
    hay.sort();
    QCOMPARE(hay, esperados);
    QFile f(existente);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll() == "antes", escrito != QFileInfo(existente).fileName());
    if (escrito.isEmpty()) return;
    const QString ruta = e.dir.filePath(escrito);
    if (pdf) {
      QVERIFY(prueba::textoPdf(ruta).contains(s("Listado de Prueba")));
    } else {
      QFile odt(ruta);
      QVERIFY(odt.open(QIODevice::ReadOnly));
      const QByteArray datos = odt.readAll();
      QVERIFY(datos.startsWith("PK"));
      QVERIFY(datos.contains("application/vnd.oasis.opendocument.text"));
    }
  }

  // A PDF that cannot be written is an error, not a silent empty print, and leaves no view.
  void destinoNoEscribible() {
    Entorno e(false, 10, 1);
    QVERIFY_THROWS_EXCEPTION(std::exception, informes::imprimir(e.ctx, e.peticion(e.dir.filePath(s("no/existe/lista.pdf")))));
    QCOMPARE(e.vistas(), 0);
  }
};

PRUEBA_MAIN(PruebaInformeLista)
#include "prueba_informe_lista.moc"
