// The request sheets through the report layer, read back from the PDF (pdftotext) and the ODT:
// this company's rows only, one line per request, a quoted company name, no work view left behind,
// per-user views, and the view dropped after a failed render.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "fixturas_solicitudes.h"
#include "requests/certificados/fichas_solicitudes.h"

#include <QProcess>
#include <QtTest>

using namespace fixturas;

namespace {
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString odtATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fichero, QStringLiteral("content.xml")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int vistas(Conexion& c) {
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt();
}

informes::PeticionInforme peticion(Bases& b, VarianteSolicitud v, informes::Destino destino, const QString& fichero) {
  const InformeFicha& i = declaracionSolicitud(v).informe;
  informes::PeticionInforme p;
  p.informe = i.informe;
  p.vista = i.vista;
  p.seleccion = i.seleccion(b.ctx.empresa().dialecto(), b.ctx.codigoEmpresa());
  p.formulas = {{QStringLiteral("NombreEmpresa"), b.ctx.NombreEmpresaActual}, {QStringLiteral("hora"), QStringLiteral("10:45")}};
  p.destino = destino;
  p.fichero = fichero;
  return p;
}

void filas(Bases& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  solicitud(e, nombres::WEBISolicitudFacturas, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15),
            QStringLiteral("Para el banco"));
  solicitud(e, nombres::WEBISolicitudFacturas, 1, 7, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(8, 5));
  solicitud(e, nombres::WEBISolicitudFacturas, 1, 99, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(8, 5));
  solicitud(e, nombres::WEBISolicitudFacturas, 2, 3, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(8, 5));
}
}  // namespace

class PruebaInformesSolicitudes : public QObject {
  Q_OBJECT
 private slots:
  void hojaEnPdf() {
    Bases b;
    b.ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Brien, S.L.");
    filas(b);
    const QString pdf = b.dir.filePath(QStringLiteral("hoja.pdf"));
    informes::imprimir(b.ctx, peticion(b, VarianteSolicitud::Facturas, informes::Destino::Pdf, pdf));
    const QString texto = pdfATexto(pdf);
    QVERIFY2(texto.contains(QStringLiteral("Eléctrica O'Brien, S.L.")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Hora: 10:45")));
    QVERIFY(texto.contains(QStringLiteral("MARÍA LÓPEZ")));
    QVERIFY(texto.contains(QStringLiteral("JUAN O'NEILL")));
    QVERIFY(texto.contains(QStringLiteral("Para el banco")));
    QVERIFY2(texto.contains(QStringLiteral("01/07/2024")), qPrintable(texto));
    // The customer missing from Abonados is still listed; the other company never.
    QVERIFY(texto.contains(QStringLiteral("99")));
    QVERIFY(!texto.contains(QStringLiteral("OTRA EMPRESA")));
    // One line per request, although the street stands under two zones.
    QCOMPARE(texto.count(QStringLiteral("Calle Real")), 1);
    QCOMPARE(texto.count(QStringLiteral("Camino de la Zona Dos")), 0);
    QCOMPARE(vistas(*b.ctx.ConexionEmpresa), 0);
  }

  void hojaEnOdt() {
    Bases b;
    filas(b);
    const QString odt = b.dir.filePath(QStringLiteral("hoja.odt"));
    informes::imprimir(b.ctx, peticion(b, VarianteSolicitud::Facturas, informes::Destino::Odt, odt));
    const QString xml = odtATexto(odt);
    QVERIFY(xml.contains(QStringLiteral("JUAN O&apos;NEILL")) || xml.contains(QStringLiteral("JUAN O'NEILL")));
    QVERIFY(xml.contains(QStringLiteral("Solicitudes de Facturas")));
    QVERIFY(!xml.contains(QStringLiteral("OTRA EMPRESA")));
    QCOMPARE(vistas(*b.ctx.ConexionEmpresa), 0);
  }

  void cadaUsuarioSuVista() {
    Bases b;
    filas(b);
    // User 8 is half way through a print of the same report when user 7 prints.
    Conexion& e = *b.ctx.ConexionEmpresa;
    const QString otra = informes::nombreVista(QStringLiteral("TmpWiFactu"), 1, 8);
    QVERIFY(otra != informes::nombreVista(QStringLiteral("TmpWiFactu"), 1, 7));
    e.ejecutar(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS x").arg(e.citar(otra)));
    const QString pdf = b.dir.filePath(QStringLiteral("u7.pdf"));
    informes::imprimir(b.ctx, peticion(b, VarianteSolicitud::Facturas, informes::Destino::Pdf, pdf));
    QVERIFY(pdfATexto(pdf).contains(QStringLiteral("MARÍA LÓPEZ")));
    QCOMPARE(vistas(e), 1);
    QCOMPARE(e.valor(QStringLiteral("SELECT x FROM %1").arg(e.citar(otra))).toInt(), 1);
  }

  void fallosNoDejanVista() {
    Bases b;
    filas(b);
    // A render that fails (an ODT that cannot be written) still drops the view.
    auto p = peticion(b, VarianteSolicitud::Facturas, informes::Destino::Odt, b.dir.filePath(QStringLiteral("no/existe/x.odt")));
    QVERIFY_THROWS_EXCEPTION(std::exception, informes::imprimir(b.ctx, p));
    QCOMPARE(vistas(*b.ctx.ConexionEmpresa), 0);
    // A create that fails stops the print: no document.
    const QString pdf = b.dir.filePath(QStringLiteral("nada.pdf"));
    p = peticion(b, VarianteSolicitud::Facturas, informes::Destino::Pdf, pdf);
    p.seleccion = QStringLiteral("SELECT * FROM TablaQueNoExiste");
    QVERIFY_THROWS_EXCEPTION(ErrorBD, informes::imprimir(b.ctx, p));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(vistas(*b.ctx.ConexionEmpresa), 0);
  }
};

PRUEBA_MAIN(PruebaInformesSolicitudes)
#include "prueba_informes_solicitudes.moc"
