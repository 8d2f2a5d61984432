// consolaweb-demo: creates the demo databases (SQLite files; the company, metering and distributor
// databases on a MariaDB server when asked) and a demo configuration file.
#include "common/db/conexion.h"
#include "common/ini.h"
#include "demo/bases_demo.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
// The company-side databases on a MariaDB server (`servidor` without a database), or on SQLite files.
struct EnMariaDB {
  ParametrosConexion servidor;
  QString prefijo;
  bool activo() const { return !prefijo.isEmpty(); }
  QString base(const char* nombre) const { return prefijo + QLatin1Char('_') + QLatin1String(nombre); }
};

// The three company-side databases by file (SQLite) and by database name (MariaDB).
struct BaseSuite {
  const char* seccion;
  const char* fichero;
  const char* base;
};
const BaseSuite kEmpresa{"BASEDATOS", "empresa.sqlite", "empresa"};
const BaseSuite kTM{"BASEDATOSTM", "curvasTM.sqlite", "curvasTM"};  // the metering catalog's name holds "TM"
const BaseSuite kDistribuidora{"BASEDATOSDISTRIBUIDORA", "distribuidora.sqlite", "distribuidora"};

// The demo's keys: where its databases are and how they are reached (`todas`: with the settings a
// new file starts with, in the file's order).
QList<ValorIni> valoresIni(const QDir& carpeta, const EnMariaDB& m, bool todas) {
  QList<ValorIni> v;
  const auto poner = [&](const char* seccion, const char* clave, const std::optional<QString>& valor) {
    v.push_back({QLatin1String(seccion), QLatin1String(clave), valor});
  };
  poner("TARVINO", "DIRECTORIO", carpeta.absolutePath());
  for (const BaseSuite* b : {&kEmpresa, &kTM, &kDistribuidora}) {
    if (m.activo()) {
      poner(b->seccion, "MOTOR", QStringLiteral("mysql"));
      poner(b->seccion, "UBICACION", m.servidor.servidor.isEmpty() ? QStringLiteral("localhost") : m.servidor.servidor);
      poner(b->seccion, "RUTA", m.base(b->base));
    } else {
      poner(b->seccion, "MOTOR", QStringLiteral("sqlite"));
      poner(b->seccion, "UBICACION", QStringLiteral("local"));
      poner(b->seccion, "RUTA", carpeta.filePath(QLatin1String(b->fichero)));
    }
    const auto siHay = [&](const QString& x) { return m.activo() && !x.isEmpty() ? std::optional<QString>(x) : std::nullopt; };
    poner(b->seccion, "Socket", siHay(m.servidor.socket));
    poner(b->seccion, "Puerto", siHay(m.servidor.puerto));
  }
  poner("WEB", "MOTOR", QStringLiteral("sqlite"));
  poner("WEB", "server", QStringLiteral("local"));
  if (todas) {
    poner("WEB", "USER", QStringLiteral("web"));
    poner("WEB", "password", QString());
  }
  poner("WEB", "Database", carpeta.filePath(QStringLiteral("web.sqlite")));
  // A MariaDB company is reached with an SQL login.
  poner("LOPD", "VALOR", m.activo() ? QStringLiteral("SI") : QStringLiteral("NO"));
  poner("LOPD", "UsuarioSQL", m.activo() ? std::optional<QString>(m.servidor.usuario) : std::nullopt);
  poner("LOPD", "ClaveSQL", m.activo() ? std::optional<QString>(m.servidor.clave) : std::nullopt);
  if (todas) {
    poner("CARTASWEB", "Nombre", QStringLiteral("CartasWeb"));
    poner("FAXWEB", "Nombre", QStringLiteral("FaxWeb"));
    poner("CORREO", "Servidor", QStringLiteral("127.0.0.1"));
    poner("CORREO", "Puerto", QStringLiteral("2525"));
    poner("CORREO", "Seguridad", QStringLiteral("NINGUNA"));
    poner("CORREO", "Remitente", QStringLiteral("oficina@demo.example"));
  }
  poner("TARVINOC", "Directorio", carpeta.filePath(QStringLiteral("tarvinoc")));
  return v;
}

// The demo's file is written when missing. When it names another place for the databases this run
// made (the other engine for the company, another folder, another MariaDB server or prefix), only the
// demo's keys change: the clerk's own settings (the mail server's port, a section of his) stay. A
// file that names them already is left as it is (the web office's keys too, which he may have
// pointed elsewhere).
void escribirIni(const QString& ruta, const QDir& carpeta, const EnMariaDB& m) {
  const bool existe = QFile::exists(ruta);
  const QList<ValorIni> valores = valoresIni(carpeta, m, !existe);
  if (existe) {
    const FicheroIni ini(ruta);
    const bool mysql = ini.leer(QStringLiteral("BASEDATOS"), QStringLiteral("MOTOR"), QString()).compare(QLatin1String("mysql"), Qt::CaseInsensitive) == 0;
    if (mysql != m.activo()) {
      std::fprintf(stderr, "Se cambia %s a la empresa en %s\n", qPrintable(ruta), m.activo() ? "MariaDB" : "SQLite");
    } else {
      // Where the company-side databases and the demo's folder are, as the file says.
      const QString falta = QStringLiteral("\n(falta)");
      const bool mismoSitio = std::all_of(valores.cbegin(), valores.cend(), [&](const ValorIni& v) {
        if (v.seccion != QLatin1String("TARVINO") && !v.seccion.startsWith(QLatin1String("BASEDATOS"))) return true;
        return ini.leer(v.seccion, v.clave, falta) == v.valor.value_or(falta);
      });
      if (mismoSitio) return;
      const QString donde = m.activo() ? QStringLiteral("%1_empresa, %1_curvasTM y %1_distribuidora de MariaDB y a la carpeta %2")
                                             .arg(m.prefijo, carpeta.path())
                                       : QStringLiteral("la carpeta %1").arg(carpeta.path());
      std::fprintf(stderr, "Se cambia %s a las bases de datos de %s\n", qPrintable(ruta), qPrintable(donde));
    }
  }
  EscribirIni(ruta, valores);
}

// A MariaDB database of the demo: created when missing (then `nueva`), opened.
std::unique_ptr<Conexion> abrirMariaDB(const EnMariaDB& m, const BaseSuite& b, bool& nueva) {
  const QString nombre = m.base(b.base);
  {
    Conexion servidor(m.servidor);
    servidor.abrir();
    nueva = !servidor.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {nombre})
                 .toLongLong();
    if (nueva) servidor.ejecutar(QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET latin1").arg(servidor.citar(nombre)));
  }
  ParametrosConexion p = m.servidor;
  p.baseDatos = nombre;
  auto c = std::make_unique<Conexion>(p);
  c->abrir();
  // The company's widest tables pass the row-size check only as a warning.
  esquema::prepararSesion(*c);
  return c;
}

// A database left half made is not taken for a made one at the next run.
void borrarMariaDB(const EnMariaDB& m, const BaseSuite& b) {
  try {
    Conexion servidor(m.servidor);
    servidor.abrir();
    servidor.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(servidor.citar(m.base(b.base))));
  } catch (const std::exception&) {
  }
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
  p.addOption({QStringLiteral("dia"),
               QStringLiteral("Día para el que se generan los datos (AAAA-MM-DD; si no se da, hoy): altas, bajas, "
                              "solicitudes y facturas se cuentan hacia atrás desde él"),
               QStringLiteral("AAAA-MM-DD")});
  p.addOption({QStringLiteral("ini"),
               QStringLiteral("Fichero de configuración que escribir si no existe (si nombra otro motor, otra carpeta u otras "
                              "bases de MariaDB, se cambian solo las claves de las bases de datos)"),
               QStringLiteral("ruta")});
  p.addOption({QStringLiteral("empresa-mariadb"),
               QStringLiteral("Crea las bases de la empresa, de curvas y de la distribuidora en MariaDB, con este prefijo "
                              "(prefijo_empresa, prefijo_curvasTM, prefijo_distribuidora)"),
               QStringLiteral("prefijo")});
  p.addOption({QStringLiteral("servidor"), QStringLiteral("Servidor MariaDB"), QStringLiteral("nombre"), QStringLiteral("localhost")});
  p.addOption({QStringLiteral("puerto"), QStringLiteral("Puerto del servidor MariaDB"), QStringLiteral("n")});
  p.addOption({QStringLiteral("socket"), QStringLiteral("Socket del servidor MariaDB"), QStringLiteral("ruta")});
  p.addOption({QStringLiteral("usuario"), QStringLiteral("Usuario de MariaDB"), QStringLiteral("nombre")});
  p.addOption({QStringLiteral("clave"), QStringLiteral("Clave de MariaDB"), QStringLiteral("clave")});
  p.process(app);

  QDir carpeta(QDir(p.value(QStringLiteral("carpeta"))).absolutePath());
  if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
    std::fprintf(stderr, "No se puede crear la carpeta %s\n", qPrintable(carpeta.path()));
    return 1;
  }
  EnMariaDB m;
  if (p.isSet(QStringLiteral("empresa-mariadb"))) {
    m.prefijo = p.value(QStringLiteral("empresa-mariadb"));
    m.servidor.motor = Motor::MySQL;
    m.servidor.servidor = p.value(QStringLiteral("servidor"));
    m.servidor.puerto = p.value(QStringLiteral("puerto"));
    m.servidor.socket = p.value(QStringLiteral("socket"));
    m.servidor.usuario = p.value(QStringLiteral("usuario"));
    m.servidor.clave = p.value(QStringLiteral("clave"));
  }
  try {
    demo::OpcionesGenerador o;
    o.clientes = p.value(QStringLiteral("clientes")).toInt();
    o.semilla = p.value(QStringLiteral("semilla")).toUInt();
    if (p.isSet(QStringLiteral("dia"))) {
      o.dia = QDate::fromString(p.value(QStringLiteral("dia")), Qt::ISODate);
      if (!o.dia.isValid()) {
        std::fprintf(stderr, "El día %s no es una fecha AAAA-MM-DD\n", qPrintable(p.value(QStringLiteral("dia"))));
        return 2;
      }
    }
    // One day for every database of the run, even when it crosses midnight.
    o = o.fijadas();
    // The company and web databases get the base tables, then the schema processes in date order.
    const QString rutaEmpresa = carpeta.filePath(QLatin1String(kEmpresa.fichero));
    const QString rutaWeb = carpeta.filePath(QStringLiteral("web.sqlite"));
    std::unique_ptr<Conexion> empresaMariaDB;
    bool nuevaEmpresa = false;
    if (m.activo()) empresaMariaDB = abrirMariaDB(m, kEmpresa, nuevaEmpresa);
    else nuevaEmpresa = !QFile::exists(rutaEmpresa);
    const bool nuevaWeb = !QFile::exists(rutaWeb);
    if (nuevaEmpresa || nuevaWeb) {
      const QString temporalEmpresa = rutaEmpresa + QStringLiteral(".nueva");
      const QString temporalWeb = rutaWeb + QStringLiteral(".nueva");
      try {
        std::unique_ptr<Conexion> empresaSqlite, web;
        if (!m.activo()) {
          if (nuevaEmpresa) QFile::remove(temporalEmpresa);
          empresaSqlite = abrirSqlite(nuevaEmpresa ? temporalEmpresa : rutaEmpresa, true);
        }
        if (nuevaWeb) QFile::remove(temporalWeb);
        web = abrirSqlite(nuevaWeb ? temporalWeb : rutaWeb, true);
        Conexion& empresa = m.activo() ? *empresaMariaDB : *empresaSqlite;
        for (const QString& aviso : demo::crearBasesDemo(empresa, nuevaEmpresa, *web, nuevaWeb, o,
                                                         carpeta.filePath(QStringLiteral("CartasWeb"))))
          std::fprintf(stderr, "Aviso: %s\n", qPrintable(aviso));
      } catch (...) {
        empresaMariaDB.reset();
        if (m.activo() && nuevaEmpresa) borrarMariaDB(m, kEmpresa);
        throw;
      }
      // Only a complete database takes the real name.
      if (nuevaEmpresa && !m.activo()) QFile::rename(temporalEmpresa, rutaEmpresa);
      if (nuevaWeb) QFile::rename(temporalWeb, rutaWeb);
    }
    empresaMariaDB.reset();
    struct Otra {
      const BaseSuite& base;
      std::vector<DefTabla> (*tablas)();
      void (*generar)(Conexion&, const demo::OpcionesGenerador&);
    };
    const Otra otras[] = {{kTM, demo::tablasTM, demo::generarCurvasTM},
                          {kDistribuidora, demo::tablasDistribuidora,
                           [](Conexion& c, const demo::OpcionesGenerador&) { demo::generarLogin(c); }}};
    for (const Otra& x : otras) {
      if (m.activo()) {
        bool nueva = false;
        try {
          auto c = abrirMariaDB(m, x.base, nueva);
          if (!nueva) continue;
          demo::crearTablas(*c, x.tablas());
          x.generar(*c, o);
        } catch (...) {
          if (nueva) borrarMariaDB(m, x.base);
          throw;
        }
        continue;
      }
      const QString ruta = carpeta.filePath(QLatin1String(x.base.fichero));
      if (QFile::exists(ruta)) continue;
      const QString temporal = ruta + QStringLiteral(".nueva");
      QFile::remove(temporal);
      {
        auto c = abrirSqlite(temporal, true);
        demo::crearTablas(*c, x.tablas());
        x.generar(*c, o);
      }
      QFile::rename(temporal, ruta);
    }
    if (p.isSet(QStringLiteral("ini"))) escribirIni(p.value(QStringLiteral("ini")), carpeta, m);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
