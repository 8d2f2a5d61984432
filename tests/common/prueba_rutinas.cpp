// Shared routines: profile-file reading, rounding, key filter, numbers read from text, the error idiom.
#include "common/control_errores.h"
#include "common/ini.h"
#include "common/varios.h"
#include "dialogos_guion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class PruebaRutinas : public QObject {
  Q_OBJECT

  QString escribir(const QByteArray& contenido) {
    const QString ruta = dir_.filePath(QStringLiteral("f%1.ini").arg(++n_));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
    return ruta;
  }

 private slots:
  void leerIni_data() {
    QTest::addColumn<QByteArray>("fichero");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("esperado");
    const QByteArray base = "[BASEDATOS]\r\nRUTA = Tarvino \r\nUBICACION=\r\nCOMILLAS=\"  con blancos  \"\r\n"
                            "SIMPLES='x'\r\nMEDIA=\"abierta\r\n[web]\r\nPassword=Secreta\r\n[BaseDatos]\r\nRUTA=segunda\r\n";
    QTest::newRow("clave y valor recortados") << base << "BASEDATOS" << "RUTA" << "Tarvino";
    QTest::newRow("sección sin mayúsculas") << base << "basedatos" << "ruta" << "Tarvino";
    QTest::newRow("clave vacía da texto vacío") << base << "BASEDATOS" << "UBICACION" << "";
    QTest::newRow("un par de comillas") << base << "BASEDATOS" << "COMILLAS" << "  con blancos  ";
    QTest::newRow("comillas simples") << base << "BASEDATOS" << "SIMPLES" << "x";
    QTest::newRow("comilla sin cerrar se queda") << base << "BASEDATOS" << "MEDIA" << "\"abierta";
    QTest::newRow("clave sin mayúsculas") << base << "WEB" << "password" << "Secreta";
    QTest::newRow("falta la clave") << base << "WEB" << "USER" << "DEFECTO";
    QTest::newRow("falta la sección") << base << "LOPD" << "VALOR" << "DEFECTO";
    QTest::newRow("sin fin de línea final") << QByteArray("[A]\nK=v") << "A" << "K" << "v";
    QTest::newRow("latin1") << QByteArray("[A]\r\nK=Pe\xF1" "as") << "A" << "K" << QString::fromUtf8("Peñas");
    QTest::newRow("utf-8") << QByteArray("[A]\r\nK=Camión") << "A" << "K" << QString::fromUtf8("Camión");
    QTest::newRow("249 caracteres") << (QByteArray("[A]\r\nK=") + QByteArray(300, 'x')) << "A" << "K" << QString(249, QLatin1Char('x'));
  }
  void leerIni() {
    QFETCH(QByteArray, fichero);
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, esperado);
    QCOMPARE(LeerIni(escribir(fichero), seccion, clave, QStringLiteral("DEFECTO")), esperado);
  }

  void ficheroQueFaltaDaElDefecto() {
    QCOMPARE(LeerIni(dir_.filePath(QStringLiteral("no.ini")), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
             QStringLiteral("d"));
  }

  void iniPorDefectoByteAByte() {
    const QString ruta = dir_.filePath(QStringLiteral("defecto.ini"));
    CrearIniDefecto(ruta, QStringLiteral("/opt/consolaweb"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[TARVINO]\r\nDIRECTORIO=/opt/consolaweb\r\n[BASEDATOS]\r\nUBICACION=\r\nNOMBRE=\r\n"
                                     "RUTA=\r\n[INFORMES]\r\nRUTA="));
  }

  void agregarBarraFinal() {
    QString a = QStringLiteral("/opt/x");
    QCOMPARE(AgregarBarraFinal(a), QStringLiteral("/opt/x/"));
    QCOMPARE(a, QStringLiteral("/opt/x/"));
    QCOMPARE(AgregarBarraFinal(a), QStringLiteral("/opt/x/"));
    QString vacio;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AgregarBarraFinal(vacio));
  }

  void redondearImporte_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<double>("esperado");
    QTest::newRow("2.5 a 0") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5 a 0") << -2.5 << 0 << -3.0;
    QTest::newRow("0.125 a 2") << 0.125 << 2 << 0.13;
    QTest::newRow("1.005 a 2 (decimal, no binario)") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675 a 2") << 2.675 << 2 << 2.68;
    QTest::newRow("1234.5678 a 7 vuelve igual") << 1234.5678 << 7 << 1234.5678;
    QTest::newRow("1234.5678 a -1 vuelve igual") << 1234.5678 << -1 << 1234.5678;
    QTest::newRow("miles a 2") << 1234567.894 << 2 << 1234567.89;
    QTest::newRow("0.0000005 a 6") << 0.0000005 << 6 << 0.000001;
    QTest::newRow("0.4 a 0") << 0.4 << 0 << 0.0;
    QTest::newRow("cero") << 0.0 << 2 << 0.0;
    QTest::newRow("99.995 a 2") << 99.995 << 2 << 100.0;
  }
  void redondearImporte() {
    QFETCH(double, valor);
    QFETCH(int, decimales);
    QFETCH(double, esperado);
    double importe = valor;
    QCOMPARE(RedondearImporte(importe, decimales), esperado);
    QCOMPARE(importe, esperado);
  }

  void soloNumeros() {
    for (int c = 0; c < 256; ++c) {
      const bool pasa = c == 8 || (c >= '0' && c <= '9');
      QCOMPARE(SoloNumeros(c), pasa ? c : 0);
    }
  }

  void leerNumero_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::addColumn<QString>("codigoEmpresa");
    QTest::newRow("7") << "7" << 7.0 << "7  ";
    QTest::newRow("1234 se corta") << "1234" << 1234.0 << "123";
    QTest::newRow("blancos delante") << "  42abc" << 42.0 << "42 ";
    QTest::newRow("5x") << "5x" << 5.0 << "5  ";
    QTest::newRow("decimal con punto") << "2.5" << 2.5 << "2.5";
    QTest::newRow("coma no sigue") << "2,5" << 2.0 << "2  ";
    QTest::newRow("sin número") << "abc" << 0.0 << "0  ";
    QTest::newRow("vacío") << "" << 0.0 << "0  ";
  }
  void leerNumero() {
    QFETCH(QString, texto);
    QFETCH(double, numero);
    QFETCH(QString, codigoEmpresa);
    QCOMPARE(LeerNumero(texto), numero);
    QCOMPARE(FormatearCodigoEmpresa(LeerNumero(texto)), codigoEmpresa);
  }

  void controlErroresVariantes() {
    DialogosGuion d;
    ControlErrores normal(d);
    int pasos = 0;
    QVERIFY(!normal.paso([] { throw ErrorBD(CategoriaError::Otra, QStringLiteral("uno"), QStringLiteral("42")); }));
    QVERIFY(normal.paso([&] { ++pasos; }));
    QCOMPARE(pasos, 1);
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("uno")});

    d.limpiar();
    ControlErrores conNumero(d, ControlErrores::Variante::DescripcionYNumero);
    conNumero.paso([] { throw ErrorBD(CategoriaError::Otra, QStringLiteral("dos"), QStringLiteral("1146")); });
    QCOMPARE(d.mensajes(), (QStringList{QStringLiteral("dos"), QStringLiteral("1146")}));

    d.limpiar();
    ControlErrores omite(d, ControlErrores::Variante::Mensaje, {CategoriaError::YaExiste});
    QVERIFY(omite.paso([] { throw ErrorBD(CategoriaError::YaExiste, QStringLiteral("ya")); }));
    QVERIFY(!omite.paso([] { throw std::runtime_error("otro"); }));
    QCOMPARE(d.mensajes(), QStringList{QStringLiteral("otro")});

    d.limpiar();
    ControlErrores silencio(d, ControlErrores::Variante::Silencio);
    silencio.paso([] { throw std::runtime_error("nada"); });
    QVERIFY(d.mensajes().isEmpty());
    QCOMPARE(silencio.fallos(), 1);
  }

  void erroresRepetidosSeMuestranUnaVezConSuCuenta() {
    DialogosGuion d;
    ControlErrores ce(d);
    ce.agrupar(true);
    for (int i = 0; i < 500; ++i) ce.paso([] { throw std::runtime_error("Dato demasiado largo"); });
    ce.paso([] { throw std::runtime_error("Otro error"); });
    QVERIFY(d.mensajes().isEmpty());
    QCOMPARE(ce.fallos(), 501);
    ce.mostrarResumen();
    QCOMPARE(d.mensajes(), (QStringList{QStringLiteral("Dato demasiado largo (500 veces)"), QStringLiteral("Otro error")}));
  }

 private:
  QTemporaryDir dir_;
  int n_ = 0;
};

QTEST_GUILESS_MAIN(PruebaRutinas)
#include "prueba_rutinas.moc"
