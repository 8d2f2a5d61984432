// Start-up: where the configuration file is looked for, its defaults, the connection texts,
// the context handed to the billing program and how that program is started.
#include "app/cargar_configuracion.h"
#include "common/contexto.h"
#include "common/ini.h"
#include "common/varios.h"
#include "dialogos_guion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class PruebaConfiguracion : public QObject {
  Q_OBJECT

  struct Carpetas {
    QTemporaryDir raiz;
    QString programa() const { return raiz.filePath(QStringLiteral("programa")); }
    QString sistema() const { return raiz.filePath(QStringLiteral("etc")); }
    EntornoArranque entorno() const { return {programa(), QStringLiteral("consolaweb"), sistema()}; }
    Carpetas() {
      QDir().mkpath(programa());
      QDir().mkpath(sistema());
    }
  };
  static void escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }

 private slots:
  void sinFicheroSeEscribeElDeDefecto() {
    Carpetas c;
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    const QString ini = c.programa() + QStringLiteral("/consolaweb.ini");
    QCOMPARE(cfg.FicheroIni, ini);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), contenidoIniDefecto(c.programa()));
    QCOMPARE(cfg.DirectorioBase, c.programa() + QLatin1Char('/'));
    QCOMPARE(cfg.CarpetaInformes, c.programa() + QStringLiteral("/INFORMES/"));
    QCOMPARE(cfg.CatalogoEmpresa, QString());
    QCOMPARE(cfg.ServidorEmpresa, QString());
    // Keys missing from the default file take the program folder, the port excepted.
    QCOMPARE(cfg.UsuarioWeb, c.programa());
    QCOMPARE(cfg.ClaveWeb, c.programa());
    QCOMPARE(cfg.BaseDatosWeb, c.programa());
    QCOMPARE(cfg.CatalogoTM, c.programa());
    QCOMPARE(cfg.PuertoWeb, QString());
    QCOMPARE(cfg.UsuarioSQL, QString());
    QCOMPARE(cfg.ClaveSQL, QString());
    QCOMPARE(cfg.CadenaConexionInformes, QStringLiteral("dsn=;dsq="));
  }

  void elFicheroDelProgramaGanaAlDelSistema() {
    Carpetas c;
    escribir(c.sistema() + QStringLiteral("/consolaweb.ini"), "[BASEDATOS]\r\nRUTA=DelSistema\r\n");
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.FicheroIni, c.sistema() + QStringLiteral("/consolaweb.ini"));
    QCOMPARE(cfg.CatalogoEmpresa, QStringLiteral("DelSistema"));
    QVERIFY(!QFile::exists(c.programa() + QStringLiteral("/consolaweb.ini")));

    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), "[BASEDATOS]\r\nRUTA=DelPrograma\r\n");
    Configuracion otra;
    LeerConfiguracion(otra, c.entorno());
    QCOMPARE(otra.CatalogoEmpresa, QStringLiteral("DelPrograma"));
  }

  void directorioVacioDejaInformesRelativo() {
    Carpetas c;
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"), "[TARVINO]\r\nDIRECTORIO=\r\n[BASEDATOS]\r\nMOTOR=oracle\r\n");
    Configuracion cfg;
    LeerConfiguracion(cfg, c.entorno());
    QCOMPARE(cfg.DirectorioBase, QString());
    QCOMPARE(cfg.CarpetaInformes, QStringLiteral("INFORMES/"));
    QCOMPARE(cfg.MotorEmpresa, Motor::SQLServer);
    QCOMPARE(cfg.avisos.size(), 1);
    QVERIFY(cfg.avisos.first().contains(QStringLiteral("MOTOR=oracle")));
  }

  void cadenasDeConexion_data() {
    QTest::addColumn<QString>("lopd");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("web");
    const QString integrada = QStringLiteral(
        " Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;TRUSTED_CONNECTION=YES;"
        "Initial Catalog=Tarvino;Data Source=SRV01");
    QTest::newRow("integrada") << "NO" << "" << integrada
                               << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;Database=ov;OPTION=18475";
    QTest::newRow("si en minúsculas es integrada") << "si" << "3307" << integrada
                                                   << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;"
                                                      "Database=ov;port=3307;OPTION=18475";
    QTest::newRow("login SQL") << "SI" << ""
                               << "Provider=sqloledb.1;Data Source=SRV01;Initial Catalog=Tarvino;User Id=tarvino;Password=clave"
                               << "Driver={MySQL ODBC 3.51 Driver};user=web;password=pw; Server=www;Database=ov;OPTION=18475";
  }
  void cadenasDeConexion() {
    QFETCH(QString, lopd);
    QFETCH(QString, puerto);
    QFETCH(QString, empresa);
    QFETCH(QString, web);
    Configuracion c;
    c.ValorLOPD = lopd;
    c.UsuarioSQL = QStringLiteral("tarvino");
    c.ClaveSQL = QStringLiteral("clave");
    c.UsuarioWeb = QStringLiteral("web");
    c.ClaveWeb = QStringLiteral("pw");
    c.ServidorWeb = QStringLiteral("www");
    c.BaseDatosWeb = QStringLiteral("ov");
    c.PuertoWeb = puerto;
    QCOMPARE(cadenaSqlServer(c, QStringLiteral("Tarvino"), QStringLiteral("SRV01"), true), empresa);
    QCOMPARE(cadenaWeb(c, true), web);
    // What is handed on or reported never carries a password.
    QVERIFY(!cadenaSqlServer(c, QStringLiteral("Tarvino"), QStringLiteral("SRV01"), false).contains(QStringLiteral("Password")));
    QVERIFY(!cadenaWeb(c, false).contains(QStringLiteral("password")));
    c.CatalogoEmpresa = QStringLiteral("Tarvino");
    QVERIFY(!parametrosEmpresa(c).cadenaInformada.contains(QStringLiteral("clave")));
  }

  void reglaTM_data() {
    QTest::addColumn<QString>("catalogo");
    QTest::addColumn<bool>("abre");
    QTest::newRow("CurvasTM") << "CurvasTM" << true;
    QTest::newRow("curvas_tm") << "curvas_tm" << false;
    QTest::newRow("TM en medio") << "/datos/TMcurvas.sqlite" << true;
    QTest::newRow("vacío") << "" << false;
  }
  void reglaTM() {
    QFETCH(QString, catalogo);
    QFETCH(bool, abre);
    QCOMPARE(catalogoTMValido(catalogo), abre);
  }

  void arranqueAbreLasConexionesYCallaLosFallos() {
    Carpetas c;
    const QString datos = c.raiz.path();
    for (const char* f : {"empresa.sqlite", "curvasTM.sqlite"}) {
      ParametrosConexion p;
      p.baseDatos = datos + QLatin1Char('/') + QLatin1String(f);
      p.crearSiFalta = true;
      Conexion x(p);
      x.abrir();
    }
    escribir(c.programa() + QStringLiteral("/consolaweb.ini"),
             QStringLiteral("[BASEDATOS]\r\nMOTOR=sqlite\r\nRUTA=%1/empresa.sqlite\r\n"
                            "[BASEDATOSTM]\r\nMOTOR=sqlite\r\nRUTA=%1/curvasTM.sqlite\r\n"
                            "[WEB]\r\nMOTOR=sqlite\r\nDatabase=%1/no-existe.sqlite\r\n"
                            "[BASEDATOSDISTRIBUIDORA]\r\nMOTOR=sqlite\r\nRUTA=%1/tampoco.sqlite\r\n")
                 .arg(datos)
                 .toUtf8());
    DialogosGuion d;
    Contexto ctx(d);
    CargarConfiguracion(ctx, c.entorno());
    QVERIFY(ctx.empresa().abierta());
    QVERIFY(ctx.tm().abierta());
    QVERIFY(!ctx.web().abierta());
    QVERIFY(!ctx.distribuidora().abierta());
    QVERIFY(d.registro.isEmpty());
    QVERIFY_THROWS_EXCEPTION(ErrorBD, ctx.web().ejecutar(QStringLiteral("SELECT 1")));
  }

  void parametrosLlamada() {
    DialogosGuion d;
    Contexto ctx(d);
    ctx.config.ValorLOPD = QStringLiteral("SI");
    ctx.config.UsuarioSQL = QStringLiteral("tarvino");
    ctx.config.ClaveSQL = QStringLiteral("secreta");
    ctx.config.CatalogoEmpresa = QStringLiteral("Tarvino");
    ctx.config.ServidorEmpresa = QStringLiteral("SRV01");
    ctx.config.CatalogoDistribuidora = QStringLiteral("Distri");
    ctx.config.ServidorDistribuidora = QStringLiteral("SRV02");
    ctx.config.CadenaConexionInformes = QStringLiteral("dsn=SRV01;dsq=Tarvino");
    ctx.config.CarpetaInformes = QStringLiteral("/opt/tarvino/INFORMES/");
    ctx.ConexionEmpresa = std::make_unique<Conexion>(parametrosEmpresa(ctx.config));
    ctx.ConexionDistribuidora = std::make_unique<Conexion>(parametrosDistribuidora(ctx.config));
    ctx.CodigoEmpresaActual = QStringLiteral("7  ");
    ctx.NombreEmpresaActual = QString();
    ctx.CodigoUsuarioActual = 12;
    const QString t = ParametrosLlamada(ctx);
    const QStringList campos = t.split(QStringLiteral("---"));
    QCOMPARE(campos.size(), 13);
    QCOMPARE(campos[0], QStringLiteral("7  "));
    QCOMPARE(campos[1], QString());
    QVERIFY(t.startsWith(QStringLiteral("7  ---------12---tarvino---")));
    QCOMPARE(campos[5], QStringLiteral("Provider=sqloledb.1;Data Source=SRV01;Initial Catalog=Tarvino;User Id=tarvino"));
    QCOMPARE(campos[6], QStringLiteral("dsn=SRV01;dsq=Tarvino"));
    QCOMPARE(campos[7], QStringLiteral("/opt/tarvino/INFORMES/"));
    QCOMPARE(campos[8], QString());
    QCOMPARE(campos[9], QStringLiteral("Tarvino"));
    QCOMPARE(campos[10], QStringLiteral("SRV01"));
    QCOMPARE(campos[11], QString());
    QCOMPARE(campos[12], QStringLiteral("Provider=sqloledb.1;Data Source=SRV02;Initial Catalog=Distri;User Id=tarvino"));
    QVERIFY(!t.contains(QStringLiteral("secreta")));
  }

  void programaDeFacturacionConSusArgumentos() {
    QTemporaryDir dir;
    const QString registro = dir.filePath(QStringLiteral("llamadas.txt"));
    const QString programa = dir.filePath(QStringLiteral("TarvinoC.exe"));
    escribir(programa, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '%1'\n").arg(registro).toUtf8());
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DialogosGuion d;
    Contexto ctx(d);
    ctx.config.CarpetaTarvinoC = dir.path();
    ctx.CodigoEmpresaActual = QStringLiteral("1  ");
    ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Neil; rm -rf /");
    ctx.CodigoUsuarioActual = 3;
    QVERIFY(LanzarTarvinoC(ctx, VentanaTarvinoC::Provincias));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registro) && QFileInfo(registro).size() > 0, 10000);
    QFile f(registro);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[frmMantProvincias---") + ParametrosLlamada(ctx) + QStringLiteral("]\n"));
    QVERIFY(d.registro.isEmpty());

    ctx.config.CarpetaTarvinoC = dir.filePath(QStringLiteral("no-esta"));
    QVERIFY(!LanzarTarvinoC(ctx, VentanaTarvinoC::Ciudades));
    QCOMPARE(d.mensajes().size(), 1);
    QVERIFY(d.mensajes().first().contains(QStringLiteral("No se puede iniciar")));
  }
};

QTEST_GUILESS_MAIN(PruebaConfiguracion)
#include "prueba_configuracion.moc"
