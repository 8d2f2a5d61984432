// Lists rendered to PDF page by page, read back with pdftotext: every row once and in order, the
// header lines, title, column headings and page number on every page, group headings where a
// group starts; rows of several lines; the preview of a long list; a destination that cannot be
// written.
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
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

  // The preview shows a long list's first rows and says so; a short one whole.
  void vistaPrevia_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("vistas");
    QTest::newRow("corta") << 40 << 40;
    QTest::newRow("larga") << 5003 << 5000;
  }

  void vistaPrevia() {
    QFETCH(int, filas);
    QFETCH(int, vistas);
    Entorno e(false, filas, 1);
    auto p = e.peticion({});
    p.destino = informes::Destino::Vista;
    QString texto;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == s("VistaInforme")) {
          texto = d->findChild<QTextBrowser*>()->toPlainText();
          d->accept();
        }
    });
    informes::imprimir(e.ctx, p);
    QCOMPARE(e.vistas(), 0);
    QList<int> esperadas;
    for (int i = 1; i <= vistas; ++i) esperadas << i;
    QCOMPARE(numeros(texto, s("TITULAR")), esperadas);
    QCOMPARE(texto.contains(s("Vista previa de las primeras 5")), vistas < filas);
  }

  // A PDF that cannot be written is an error, not a silent empty print, and leaves no view.
  void destinoNoEscribible() {
    Entorno e(false, 10, 1);
    QVERIFY_THROWS_EXCEPTION(std::exception, informes::imprimir(e.ctx, e.peticion(e.dir.filePath(s("no/existe/lista.pdf")))));
    QCOMPARE(e.vistas(), 0);
  }
};

QTEST_MAIN(PruebaInformeLista)
#include "prueba_informe_lista.moc"
