#include "entorno_importacion.h"

#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "schema/ejecutor_esquema.h"

#include <QSqlRecord>
#include <stdexcept>

namespace {
void comprobar(const QStringList& fallos) {
  if (!fallos.isEmpty()) throw std::runtime_error(fallos.join(QLatin1Char('\n')).toStdString());
}

std::unique_ptr<Conexion> abrir(const QString& prefijo, bool mariadb, const QTemporaryDir& dir, const QString& fichero,
                                QString& base, const ParametrosConexion& servidor = {}) {
  if (!mariadb) return prueba::sqlite(dir, fichero);
  ParametrosConexion p = servidor.socket.isEmpty() ? prueba::mariadbNueva(prefijo) : prueba::mariadbNueva(prefijo, servidor);
  base = p.baseDatos;
  auto c = std::make_unique<Conexion>(p);
  c->abrir();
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
  ctx.ConexionEmpresa = abrir(prefijo + QStringLiteral("_e"), empresaEnMariaDB, dir, QStringLiteral("empresa.sqlite"), baseEmpresa,
                              empresaEnServidorWeb ? servidorWeb : ParametrosConexion());
  ctx.ConexionWeb = abrir(prefijo + QStringLiteral("_w"), webEnMariaDB, dir, QStringLiteral("web.sqlite"), baseWeb, servidorWeb);
  // The company's wide interface tables pass MariaDB's row-size check only as a warning; the values
  // the tests write fit.
  if (empresaEnMariaDB) empresa().ejecutar(QStringLiteral("SET SESSION innodb_strict_mode = OFF"));
  ctx.CodigoEmpresaActual = QStringLiteral("1  ");
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
  ctx.CodigoUsuarioActual = 1;
  demo::crearTablas(empresa(), demo::tablasEmpresa());
  comprobar(esquema::ejecutarTodos(&empresa(), nullptr));
  demo::crearTablas(web(), demo::tablasWeb());
  // The invoice print table's hundreds of statements are the schema tests' business.
  comprobar(esquema::ejecutarTodos(nullptr, &web(), [](const QString& tabla) {
    return tabla.compare(nombres::FacturasImprimir, Qt::CaseInsensitive) != 0;
  }));
}

EntornoImportacion::~EntornoImportacion() {
  ctx.ConexionWeb.reset();
  ctx.ConexionEmpresa.reset();
  if (!baseWeb.isEmpty()) {
    if (servidorWeb.socket.isEmpty()) prueba::borrarMariaDB(baseWeb);
    else prueba::borrarMariaDB(baseWeb, servidorWeb);
  }
  if (!baseEmpresa.isEmpty()) {
    if (empresaEnServidorWeb) prueba::borrarMariaDB(baseEmpresa, servidorWeb);
    else prueba::borrarMariaDB(baseEmpresa);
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
