/*
 * Builds the two databases an accounts test works on, each on SQLite or MariaDB by its own flag,
 * and fills them with just enough to join a customer to an address. The constructor puts both
 * connections in the context first, because table creation and inserts reach them through
 * empresa() and web(). Tests then add customers and logins and read back rows or counts. The
 * street and town codes seeded here are the ones abonado() writes, so the two must change
 * together.
 */
#include "entorno_cuentas.h"

#include "accounts/usuarios_baja.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "demo/tablas.h"

EntornoCuentas::EntornoCuentas(const QString& prefijo, bool webEnMariaDB, bool empresaEnMariaDB) {
  if (empresaEnMariaDB) {
    // The suffix keeps the two prefixes different when both databases are on MariaDB.
    ParametrosConexion p = prueba::mariadbNueva(prefijo + QStringLiteral("_e"));
    // Stays empty for SQLite, which is how the destructor knows there is no server database to
    // drop.
    baseEmpresa = p.baseDatos;
    ctx.ConexionEmpresa = std::make_unique<Conexion>(p);
    ctx.ConexionEmpresa->abrir();
  } else {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
  }
  if (webEnMariaDB) {
    ParametrosConexion p = prueba::mariadbNueva(prefijo);
    baseWeb = p.baseDatos;
    ctx.ConexionWeb = std::make_unique<Conexion>(p);
    ctx.ConexionWeb->abrir();
  } else {
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
  }
  // The session's code is text padded with blanks to three characters, while the rows below hold
  // the plain number 1.
  ctx.CodigoEmpresaActual = QStringLiteral("1  ");
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
  ctx.CodigoUsuarioActual = 15;
  std::vector<DefTabla> e = demo::tablasAbonados();
  for (const DefTabla& t : demo::tablasLogin()) e.push_back(t);
  for (const DefTabla& t : demo::tablasCuentasEmpresa()) e.push_back(t);
  for (const DefTabla& t : demo::tablasComercializadora())
    if (t.nombre == nombres::ContrasenasMultipuntos) e.push_back(t);
  e.push_back(tablas::defClientesPassword());
  demo::crearTablas(empresa(), e);
  // The published tables as far as the removal reads them: the customer column and one value.
  std::vector<DefTabla> w = demo::tablasCuentasWeb();
  using namespace col;
  // The list comes from TablasAnulacion() itself, so a table added there is created here too; only
  // columns beyond the two common ones need a line of their own.
  for (const TablaAnulacion& t : TablasAnulacion()) {
    DefTabla d{t.tabla, {entero(t.columna), texto(QStringLiteral("Dato"), 20)}, {}};
    if (t.tabla == nombres::DatosRegistrados) d.columnas.push_back(texto(QStringLiteral("SuministroNombre"), 50));
    w.push_back(d);
  }
  demo::crearTablas(web(), w);
  Conexion& c = empresa();
  // Both companies use the same town and street codes, so a join that forgets the company returns
  // doubled rows or the wrong town name.
  for (int emp : {1, 2}) {
    demo::insertar(c, nombres::Ciudades, {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-Ciudad")},
                   {emp, 10, emp == 1 ? QStringLiteral("Sevilla") : QStringLiteral("Otra")});
    demo::insertar(c, nombres::Domicilios,
                   {QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"), QStringLiteral("Zona"),
                    QStringLiteral("NombreCalle")},
                   {emp, 10, 100, 1, QStringLiteral("Calle Feria")});
    // The same street code recorded under a second zone: still one row per customer.
    demo::insertar(c, nombres::Domicilios,
                   {QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"), QStringLiteral("Zona"),
                    QStringLiteral("NombreCalle")},
                   {emp, 10, 100, 2, QStringLiteral("Calle Feria (zona rural)")});
  }
}

// Both connections are closed before their databases are dropped or the temporary folder goes.
EntornoCuentas::~EntornoCuentas() {
  ctx.ConexionWeb.reset();
  ctx.ConexionEmpresa.reset();
  if (!baseWeb.isEmpty()) prueba::borrarMariaDB(baseWeb);
  if (!baseEmpresa.isEmpty()) prueba::borrarMariaDB(baseEmpresa);
}

// An invalid date and a null NIF are stored as NULL, but an empty, non-null NIF is stored as empty
// text. Customer 5 becomes "Cliente 5", at number 7 unless the caller says otherwise.
void EntornoCuentas::abonado(int emp, int codigo, const QVariant& condicion, const QDate& baja, const QString& nif,
                             const QVariant& dniFactu, int numero) {
  Conexion& c = empresa();
  demo::insertar(c, nombres::Abonados,
                 {QStringLiteral("Empresa"), QStringLiteral("CodAbonado"), QStringLiteral("Condabo"), QStringLiteral("FechaBaja"),
                  QStringLiteral("NombreAbonado"), QStringLiteral("Nif"), QStringLiteral("DNIFactu"), QStringLiteral("Ciudad"),
                  QStringLiteral("Domicilio"), QStringLiteral("NumDomicilio"), QStringLiteral("Extnumerodomici1"),
                  QStringLiteral("AmpExtension1")},
                 {emp, codigo, condicion, c.adaptar(baja.isValid() ? QVariant(baja) : QVariant()), QStringLiteral("Cliente %1").arg(codigo),
                  nif.isNull() ? QVariant() : QVariant(nif), dniFactu, 10, 100, numero, QStringLiteral("2º"), QStringLiteral("Bajo")});
}

// The user name is the customer code as text, which is why logins() can leave it out.
void EntornoCuentas::login(int emp, int cliente, const QString& password) {
  demo::insertar(empresa(), nombres::ClientesPassword,
                 {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                 {emp, cliente, QString::number(cliente), password});
}

QStringList EntornoCuentas::logins(int emp) {
  QStringList r;
  Consulta q = empresa().consulta(QStringLiteral("SELECT Cliente, Usuario, Password FROM ClientesPassword WHERE Empresa=? ORDER BY Cliente"), {emp});
  while (q.siguiente()) r << q.valor(0).toString() + QLatin1Char(':') + q.valor(2).toString();
  return r;
}

// The condition goes into the SQL as written, with its ? marks bound from v in order; an empty one
// counts the whole table.
qint64 EntornoCuentas::contar(Conexion& c, const QString& tabla, const QString& donde, const QVariantList& v) {
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM ") + c.citar(tabla) + (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde), v)
      .toLongLong();
}
