// consolaweb-demo: creates the demo databases (SQLite files) and a demo configuration file.
#include "common/db/conexion.h"
#include "demo/bases_demo.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {
void escribirIni(const QString& ruta, const QDir& carpeta) {
  QFile f(ruta);
  if (f.exists()) return;
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("No se puede escribir " + ruta.toStdString());
  QTextStream s(&f);
  s << "[TARVINO]\r\nDIRECTORIO=" << carpeta.absolutePath() << "\r\n"
    << "[BASEDATOS]\r\nMOTOR=sqlite\r\nUBICACION=local\r\nRUTA=" << carpeta.filePath("empresa.sqlite") << "\r\n"
    << "[BASEDATOSTM]\r\nMOTOR=sqlite\r\nUBICACION=local\r\nRUTA=" << carpeta.filePath("curvasTM.sqlite") << "\r\n"
    << "[BASEDATOSDISTRIBUIDORA]\r\nMOTOR=sqlite\r\nUBICACION=local\r\nRUTA=" << carpeta.filePath("distribuidora.sqlite") << "\r\n"
    << "[WEB]\r\nMOTOR=sqlite\r\nserver=local\r\nUSER=web\r\npassword=\r\nDatabase=" << carpeta.filePath("web.sqlite") << "\r\n"
    << "[LOPD]\r\nVALOR=NO\r\n"
    << "[CARTASWEB]\r\nNombre=CartasWeb\r\n[FAXWEB]\r\nNombre=FaxWeb\r\n"
    << "[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\nSeguridad=NINGUNA\r\nRemitente=oficina@demo.example\r\n"
    << "[TARVINOC]\r\nDirectorio=" << carpeta.filePath("tarvinoc");
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Crea las bases de datos de demostración de ConsolaWeb"));
  p.addHelpOption();
  p.addOption({QStringLiteral("carpeta"), QStringLiteral("Carpeta de las bases de datos"), QStringLiteral("carpeta"), QStringLiteral("demo-datos")});
  p.addOption({QStringLiteral("clientes"), QStringLiteral("Número de clientes"), QStringLiteral("n"), QStringLiteral("200")});
  p.addOption({QStringLiteral("semilla"), QStringLiteral("Semilla"), QStringLiteral("n"), QStringLiteral("20240229")});
  p.addOption({QStringLiteral("ini"), QStringLiteral("Fichero de configuración que escribir si no existe"), QStringLiteral("ruta")});
  p.process(app);

  QDir carpeta(QDir(p.value(QStringLiteral("carpeta"))).absolutePath());
  if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
    std::fprintf(stderr, "No se puede crear la carpeta %s\n", qPrintable(carpeta.path()));
    return 1;
  }
  try {
    demo::OpcionesGenerador o;
    o.clientes = p.value(QStringLiteral("clientes")).toInt();
    o.semilla = p.value(QStringLiteral("semilla")).toUInt();
    // The company and web databases get the base tables, then the schema processes in date order.
    const QString rutaEmpresa = carpeta.filePath(QStringLiteral("empresa.sqlite"));
    const QString rutaWeb = carpeta.filePath(QStringLiteral("web.sqlite"));
    const bool nuevaEmpresa = !QFile::exists(rutaEmpresa), nuevaWeb = !QFile::exists(rutaWeb);
    if (nuevaEmpresa || nuevaWeb) {
      const QString temporalEmpresa = rutaEmpresa + QStringLiteral(".nueva");
      const QString temporalWeb = rutaWeb + QStringLiteral(".nueva");
      {
        std::unique_ptr<Conexion> empresa, web;
        if (nuevaEmpresa) QFile::remove(temporalEmpresa);
        if (nuevaWeb) QFile::remove(temporalWeb);
        empresa = abrirSqlite(nuevaEmpresa ? temporalEmpresa : rutaEmpresa, true);
        web = abrirSqlite(nuevaWeb ? temporalWeb : rutaWeb, true);
        for (const QString& aviso : demo::crearBasesDemo(*empresa, nuevaEmpresa, *web, nuevaWeb, o,
                                                         carpeta.filePath(QStringLiteral("CartasWeb"))))
          std::fprintf(stderr, "Aviso: %s\n", qPrintable(aviso));
      }
      // Only a complete database takes the real name.
      if (nuevaEmpresa) QFile::rename(temporalEmpresa, rutaEmpresa);
      if (nuevaWeb) QFile::rename(temporalWeb, rutaWeb);
    }
    struct Otra {
      const char* fichero;
      std::vector<DefTabla> (*tablas)();
    };
    const Otra otras[] = {{"curvasTM.sqlite", demo::tablasTM},
                          {"distribuidora.sqlite", demo::tablasDistribuidora}};
    for (const Otra& x : otras) {
      const QString ruta = carpeta.filePath(QLatin1String(x.fichero));
      if (QFile::exists(ruta)) continue;
      const QString temporal = ruta + QStringLiteral(".nueva");
      QFile::remove(temporal);
      {
        auto c = abrirSqlite(temporal, true);
        demo::crearTablas(*c, x.tablas());
        if (QLatin1String(x.fichero) == QLatin1String("distribuidora.sqlite")) demo::generarLogin(*c);
        if (QLatin1String(x.fichero) == QLatin1String("curvasTM.sqlite")) demo::generarCurvasTM(*c, o);
      }
      QFile::rename(temporal, ruta);
    }
    if (p.isSet(QStringLiteral("ini"))) escribirIni(p.value(QStringLiteral("ini")), carpeta);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
