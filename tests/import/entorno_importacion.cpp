#include "entorno_importacion.h"

#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

namespace {
void comprobar(const QStringList& fallos) {
  if (!fallos.isEmpty()) throw std::runtime_error(fallos.join(QLatin1Char('\n')).toStdString());
}

enum class Lado { Empresa, Web };

// The base tables of demo/ brought to the current layout by the schema processes, as an
// installation has them.
void construir(Conexion& c, Lado lado) {
  if (lado == Lado::Empresa) {
    demo::crearTablas(c, demo::tablasEmpresa());
    comprobar(esquema::ejecutarTodos(&c, nullptr));
    return;
  }
  demo::crearTablas(c, demo::tablasWeb());
  // The invoice print table's hundreds of statements are the schema tests' business.
  comprobar(esquema::ejecutarTodos(nullptr, &c, [](const QString& tabla) {
    return tabla.compare(nombres::FacturasImprimir, Qt::CaseInsensitive) != 0;
  }));
}

// Building the layout takes most of a test case's time on MariaDB (the schema processes ask the
// server what each table has), so each side is built once per test program and every environment
// starts from a copy of it: a file copy on SQLite, the tables and their rows on MariaDB.
const QString& plantillaSqlite(Lado lado, const QString& fichero) {
  static QTemporaryDir carpeta;
  static QString rutas[2];
  QString& ruta = rutas[int(lado)];
  if (ruta.isEmpty()) {
    const QString r = carpeta.filePath(fichero);
    auto c = prueba::sqlite(carpeta, fichero);
    construir(*c, lado);
    c->ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));  // the copy is of the main file alone
    ruta = r;
  }
  return ruta;
}

// On MariaDB the tables are made once more only when no copy is free: a copy an environment is done
// with is given back to the program's pool once it holds again exactly what the template holds
// (rows deleted, counters back), which takes a few milliseconds where making it took a second.
struct PlantillaMariaDB {
  ParametrosConexion parametros;
  QStringList tablas;
  QSet<QString> conFilas;
  QHash<QString, QString> definiciones;  // SHOW CREATE TABLE without the counter
  QStringList libres;                    // copies given back clean
};
QMutex mutexPlantillas;
PlantillaMariaDB plantillasMariaDB[2];

void borrarPlantillasMariaDB() {
  QMutexLocker l(&mutexPlantillas);
  for (PlantillaMariaDB& p : plantillasMariaDB) {
    QStringList bases = p.libres;
    if (!p.parametros.baseDatos.isEmpty()) bases << p.parametros.baseDatos;
    for (const QString& b : std::as_const(bases)) {
      try {
        prueba::borrarMariaDB(b);
      } catch (const std::exception&) {  // the server may be gone already; the run's server goes with it
      }
    }
    p = PlantillaMariaDB();
  }
}

// The company's wide interface tables pass MariaDB's row-size check only as a warning; the values
// the tests write fit.
void sinControlDeFila(Conexion& c) { c.ejecutar(QStringLiteral("SET SESSION innodb_strict_mode = OFF")); }

// A table's definition as SHOW CREATE TABLE gives it, and whether its counter has moved.
QString definicion(Conexion& c, const QString& tabla, bool* conContador = nullptr) {
  static const QRegularExpression contador(QStringLiteral(" AUTO_INCREMENT=\\d+"));
  Consulta q = c.consulta(QStringLiteral("SHOW CREATE TABLE %1").arg(c.citar(tabla)));
  QString d = q.siguiente() ? q.valor(1).toString() : QString();
  if (conContador) *conContador = d.contains(contador);
  return d.remove(contador);
}

PlantillaMariaDB& plantillaMariaDB(Lado lado) {
  PlantillaMariaDB& p = plantillasMariaDB[int(lado)];
  if (!p.parametros.baseDatos.isEmpty()) return p;
  const ParametrosConexion pp = prueba::mariadbNueva(QStringLiteral("plantilla"));
  if (std::all_of(std::begin(plantillasMariaDB), std::end(plantillasMariaDB),
                  [](const auto& x) { return x.parametros.baseDatos.isEmpty(); }))
    qAddPostRoutine(borrarPlantillasMariaDB);
  p.parametros = pp;
  Conexion c(pp);
  c.abrir();
  if (lado == Lado::Empresa) sinControlDeFila(c);
  construir(c, lado);
  Consulta q = c.consulta(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"));
  while (q.siguiente()) p.tablas << q.valor(0).toString();
  for (const QString& t : std::as_const(p.tablas)) {
    if (c.valor(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(c.citar(t))).isValid()) p.conFilas.insert(t);
    p.definiciones.insert(t, definicion(c, t));
  }
  return p;
}

// Rows as the template has them, in `c`'s tables.
void filasDeLaPlantilla(Conexion& c, const PlantillaMariaDB& p) {
  for (const QString& t : p.tablas) {
    if (!p.conFilas.contains(t)) continue;
    c.ejecutar(QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%1").arg(c.citar(t), c.citar(p.parametros.baseDatos)));
  }
}

// A copy of the template on the run's server, opened.
std::unique_ptr<Conexion> copiaMariaDB(Lado lado, const QString& prefijo) {
  QMutexLocker l(&mutexPlantillas);
  PlantillaMariaDB& p = plantillaMariaDB(lado);
  const bool nueva = p.libres.isEmpty();
  ParametrosConexion pc = p.parametros;
  if (nueva) pc = prueba::mariadbNueva(prefijo);
  else pc.baseDatos = p.libres.takeLast();
  auto c = std::make_unique<Conexion>(pc);
  c->abrir();
  if (lado == Lado::Empresa) sinControlDeFila(*c);
  if (nueva) {
    for (const QString& t : std::as_const(p.tablas))
      c->ejecutar(QStringLiteral("CREATE TABLE %1 LIKE %2.%1").arg(c->citar(t), c->citar(p.parametros.baseDatos)));
    filasDeLaPlantilla(*c, p);
  }
  return c;
}

// Puts the copy `base` back in the pool when it can be made to hold what the template holds, with
// nothing more; otherwise drops it.
void devolverMariaDB(Lado lado, const QString& base) {
  QMutexLocker l(&mutexPlantillas);
  PlantillaMariaDB& p = plantillasMariaDB[int(lado)];
  try {
    ParametrosConexion pc = p.parametros;
    pc.baseDatos = base;
    Conexion c(pc);
    c.abrir();
    if (lado == Lado::Empresa) sinControlDeFila(c);
    QStringList hay;
    for (Consulta q = c.consulta(QStringLiteral("SHOW FULL TABLES")); q.siguiente();) hay << q.valor(0).toString();
    bool igual = QSet<QString>(hay.begin(), hay.end()) == QSet<QString>(p.tablas.begin(), p.tablas.end());
    QStringList conContador;
    for (const QString& t : std::as_const(p.tablas)) {
      if (!igual) break;
      bool movido = false;
      igual = definicion(c, t, &movido) == p.definiciones.value(t);
      if (movido) conContador << t;
    }
    if (igual) {
      {
        Transaccion tr(c);
        for (const QString& t : std::as_const(p.tablas)) c.ejecutar(QStringLiteral("DELETE FROM %1").arg(c.citar(t)));
        filasDeLaPlantilla(c, p);
        tr.confirmar();
      }
      for (const QString& t : std::as_const(conContador))
        c.ejecutar(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = 1").arg(c.citar(t)));  // to the template's: next after its rows
      p.libres << base;
      return;
    }
  } catch (const std::exception&) {
  }
  prueba::borrarMariaDB(base);
}

std::unique_ptr<Conexion> abrir(Lado lado, const QString& prefijo, bool mariadb, const QTemporaryDir& dir, const QString& fichero,
                                QString& base, const ParametrosConexion& servidor = {}) {
  if (!mariadb) {
    const QString destino = dir.filePath(fichero);
    if (!QFile::copy(plantillaSqlite(lado, fichero), destino)) throw std::runtime_error("no se copia la base SQLite de partida");
    return abrirSqlite(destino);
  }
  std::unique_ptr<Conexion> c;
  if (servidor.socket.isEmpty()) {
    c = copiaMariaDB(lado, prefijo);
  } else {  // a server of the test's own
    c = std::make_unique<Conexion>(prueba::mariadbNueva(prefijo, servidor));
    c->abrir();
    if (lado == Lado::Empresa) sinControlDeFila(*c);
    construir(*c, lado);
  }
  base = c->parametros().baseDatos;
  return c;
}
}  // namespace

EntornoImportacion::EntornoImportacion(const QString& prefijo, bool webEnMariaDB, bool empresaEnMariaDB) {
  preparar(prefijo, webEnMariaDB, empresaEnMariaDB);
}

EntornoImportacion::EntornoImportacion(const QString& prefijo, const ParametrosConexion& servidor, bool empresaEnElMismo)
    : servidorWeb(servidor), empresaEnServidorWeb(empresaEnElMismo) {
  preparar(prefijo, true, empresaEnElMismo);
}

void EntornoImportacion::preparar(const QString& prefijo, bool webEnMariaDB, bool empresaEnMariaDB) {
  ctx.ConexionEmpresa = abrir(Lado::Empresa, prefijo + QStringLiteral("_e"), empresaEnMariaDB, dir, QStringLiteral("empresa.sqlite"),
                              baseEmpresa, empresaEnServidorWeb ? servidorWeb : ParametrosConexion());
  ctx.ConexionWeb = abrir(Lado::Web, prefijo + QStringLiteral("_w"), webEnMariaDB, dir, QStringLiteral("web.sqlite"), baseWeb, servidorWeb);
  ctx.CodigoEmpresaActual = QStringLiteral("1  ");
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
  ctx.CodigoUsuarioActual = 1;
}

EntornoImportacion::~EntornoImportacion() {
  ctx.ConexionWeb.reset();
  ctx.ConexionEmpresa.reset();
  // A server of the test's own may have gone (a test stops it); its databases go with it. A throw
  // here would end the whole test program, every later case unrun.
  try {
    if (!baseWeb.isEmpty()) {
      if (servidorWeb.socket.isEmpty()) devolverMariaDB(Lado::Web, baseWeb);
      else prueba::borrarMariaDB(baseWeb, servidorWeb);
    }
    if (!baseEmpresa.isEmpty()) {
      if (empresaEnServidorWeb) prueba::borrarMariaDB(baseEmpresa, servidorWeb);
      else devolverMariaDB(Lado::Empresa, baseEmpresa);
    }
  } catch (const ErrorBD& e) {
    qWarning().noquote() << QStringLiteral("No se han podido borrar las bases de datos de la prueba: ") + e.mensaje();
  }
}

namespace {
void insertar(Conexion& c, const QString& tabla, const QVariantMap& fila) {
  c.ejecutar(sqlInsercionMultiple(c.dialecto(), tabla, fila.keys(), 1), fila.values());
}
}  // namespace

void EntornoImportacion::clientes(int desde, int hasta, int codigoEmpresa) {
  Transaccion t(empresa());
  Sentencia s(empresa(), QStringLiteral("INSERT INTO %1 (Empresa, CodAbonado) VALUES (?, ?)").arg(empresa().citar(nombres::Abonados)));
  for (int c = desde; c <= hasta; ++c) s.ejecutar({codigoEmpresa, c});
  t.confirmar();
}

void EntornoImportacion::web(const QString& tabla, const QVariantMap& fila) { insertar(web(), tabla, fila); }
void EntornoImportacion::empresa(const QString& tabla, const QVariantMap& fila) { insertar(empresa(), tabla, fila); }

QList<QVariantMap> EntornoImportacion::filas(Conexion& c, const QString& tabla, const QString& orden, const QString& donde,
                                             const QVariantList& valores) {
  QString sql = QStringLiteral("SELECT * FROM ") + c.citar(tabla);
  if (!donde.isEmpty()) sql += QStringLiteral(" WHERE ") + donde;
  if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden;
  Consulta q = c.consulta(sql, valores);
  QList<QVariantMap> r;
  while (q.siguiente()) {
    QVariantMap m;
    for (int i = 0; i < q.columnas(); ++i) m.insert(q.nombreColumna(i), q.valor(i));
    r << m;
  }
  return r;
}

qint64 EntornoImportacion::cuenta(Conexion& c, const QString& tabla, const QString& donde, const QVariantList& valores) {
  QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + c.citar(tabla);
  if (!donde.isEmpty()) sql += QStringLiteral(" WHERE ") + donde;
  return c.valor(sql, valores).toLongLong();
}

QStringList EntornoImportacion::contenido(Conexion& c, const QString& tabla, const QString& columnas, const QString& orden) {
  Consulta q = c.consulta(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columnas, c.citar(tabla), orden));
  QStringList r;
  while (q.siguiente()) {
    QStringList v;
    for (int i = 0; i < q.columnas(); ++i) v << q.valor(i).toString();
    r << v.join(QLatin1Char('/'));
  }
  return r;
}

QVariantMap alta(int web, const QString& usuario, const QDateTime& registro) {
  return {{QStringLiteral("CodigoCliente"), web},      {QStringLiteral("Usuario"), usuario},
          {QStringLiteral("Dni"), QStringLiteral("12345678Z")}, {QStringLiteral("TitularNombre"), QStringLiteral("MARÍA PÉREZ")},
          {QStringLiteral("COMECIALIZADORA"), QStringLiteral("Comercializadora del Sur")},
          {QStringLiteral("PotenciaContratada"), 4.6},  {QStringLiteral("FechaRegistro"), registro.date().startOfDay()},
          {QStringLiteral("HoraRegistro"), hora(registro.time().hour(), registro.time().minute(), registro.time().second())}};
}

QDateTime hora(int h, int m, int s) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }
QDateTime fecha(int y, int mes, int d, int h, int m, int s) { return QDateTime(QDate(y, mes, d), QTime(h, m, s)); }
