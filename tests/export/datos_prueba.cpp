/*
 * Builds the databases an export test runs against, fills them with reference codes and customers,
 * and reads rows back for checking. The environment's constructor opens the three connections and
 * prepares their tables, and its destructor drops the MariaDB database if one was created. The
 * codes loaded by codigos are the ones that the default customers of abonado and abonados refer
 * to, so tests that expect names to be resolved need both. Rows come back from filas as maps keyed
 * by column name.
 */
#include "datos_prueba.h"

#include "demo/tablas.h"
#include "esquema_exportacion.h"

#include <QSqlRecord>

// The SQLite files live in dir, which is declared before ctx and so is destroyed after it: the
// context goes away before its directory is removed.
EntornoExportacion::EntornoExportacion(const QString& prefijo, bool webEnMariaDB) {
  ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
  if (webEnMariaDB) {
    ParametrosConexion p = prueba::mariadbNueva(prefijo);
    // Keeping the name tells the destructor which database to drop; with SQLite it stays empty.
    baseWeb = p.baseDatos;
    ctx.ConexionWeb = std::make_unique<Conexion>(p);
    ctx.ConexionWeb->abrir();
  } else {
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
  }
  // The code is text padded with two blanks, so whatever compares it or turns it into a number
  // must cope with the padding.
  ctx.CodigoEmpresaActual = QStringLiteral("1  ");
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
  ctx.CodigoUsuarioActual = 1;
  ctx.ConexionTM = prueba::sqlite(dir, QStringLiteral("curvasTM.sqlite"));
  demo::crearTablas(*ctx.ConexionTM, demo::tablasTM());
  esquema_exportacion::prepararEmpresa(*ctx.ConexionEmpresa);
  esquema_exportacion::prepararWeb(*ctx.ConexionWeb);
}

// Members are destroyed after this body runs, so the web connection is released explicitly first;
// otherwise it would still be open while its database is dropped.
EntornoExportacion::~EntornoExportacion() {
  ctx.ConexionWeb.reset();
  if (!baseWeb.isEmpty()) prueba::borrarMariaDB(baseWeb);
}

namespace datos_prueba {

void codigos(Conexion& e) {
  Transaccion t(e);
  // Both companies get the same codes, and most names of company 2 end in " (otra)". A lookup that
  // forgets to filter by company can then be noticed by the wrong text or by duplicate rows.
  for (int emp : {1, 2}) {
    const QString marca = emp == 1 ? QString() : QStringLiteral(" (otra)");
    demo::insertar(e, QStringLiteral("Ciudades"), {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-Ciudad")},
                   {emp, 10, QStringLiteral("Sevilla") + marca});
    demo::insertar(e, QStringLiteral("Ciudades"), {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-Ciudad")},
                   {emp, 11, QStringLiteral("Dos Hermanas") + marca});
    // A typed null gives a town that exists but has no name, a different case from a code that is
    // absent.
    demo::insertar(e, QStringLiteral("Ciudades"), {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-Ciudad")},
                   {emp, 12, QVariant(QMetaType::fromType<QString>())});
    const QStringList cd{QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"), QStringLiteral("Zona"),
                         QStringLiteral("NombreCalle")};
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {emp, 10, 100, 1, QStringLiteral("Calle Feria") + marca});
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {emp, 11, 100, 1, QStringLiteral("Calle Real") + marca});
    // Same town as Calle Feria but zone 2 and its own code, and the text is identical for both
    // companies.
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {emp, 10, 101, 2, QStringLiteral("Calle de otra zona")});
    // Town 99 is not among the Ciudades rows above, so this street has no matching town. Code 100
    // now occurs in towns 10, 11 and 99, which means a street is identified by town and code
    // together.
    demo::insertar(e, QStringLiteral("Domicilios"), cd, {emp, 99, 100, 1, QStringLiteral("Calle sin ciudad")});
    demo::insertar(e, QStringLiteral("TablaProvincias"), {QStringLiteral("prov-emp"), QStringLiteral("prov-cod"), QStringLiteral("prov-nom")},
                   {emp, 41, QStringLiteral("Sevilla") + marca});
    // Province 42 repeats the case of a code whose name is Null.
    demo::insertar(e, QStringLiteral("TablaProvincias"), {QStringLiteral("prov-emp"), QStringLiteral("prov-cod"), QStringLiteral("prov-nom")},
                   {emp, 42, QVariant(QMetaType::fromType<QString>())});
    demo::insertar(e, QStringLiteral("Tablafpago"), {QStringLiteral("fpa-emp"), QStringLiteral("fpa-cod"), QStringLiteral("fpa-text")},
                   {emp, 1, QStringLiteral("Domiciliación") + marca});
    demo::insertar(e, QStringLiteral("TablaBan2"), {QStringLiteral("ban2-emp"), QStringLiteral("ban2-cod"), QStringLiteral("ban2-nom")},
                   {emp, 2100, QStringLiteral("CaixaBank") + marca});
    demo::insertar(e, QStringLiteral("TarifasML"), {QStringLiteral("Empresa"), QStringLiteral("TarifaML"), QStringLiteral("Descripcion")},
                   {emp, 5, QStringLiteral("Tarifa Hogar Tres Periodos Plus") + marca});
    demo::insertar(e, QStringLiteral("TarifasPeajes"), {QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Texto")},
                   {emp, 20, QStringLiteral("2.0TD") + marca});
    demo::insertar(e, QStringLiteral("TensionSuministro"), {QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
                   {emp, 3, QStringLiteral("Baja tensión 230/400 V trifásica") + marca});
    const QStringList ca{QStringLiteral("Empresa"), QStringLiteral("CodAlquiler"), QStringLiteral("Nombre"), QStringLiteral("PrecioActual")};
    demo::insertar(e, QStringLiteral("tipos alquiler"), ca, {emp, 7, QStringLiteral("Contador digital") + marca, 3.5});
    // Rental 8 has a name but a Null price, unlike rental 7 at 3.5.
    demo::insertar(e, QStringLiteral("tipos alquiler"), ca, {emp, 8, QStringLiteral("Contador sin precio"), QVariant(QMetaType::fromType<double>())});
    demo::insertar(e, QStringLiteral("EmpresasDistribuidoras"), {QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Nombre")},
                   {emp, 1, QStringLiteral("Distribuidora del Sur") + marca});
  }
  t.confirmar();
}

// The defaults match rows from codigos: town 10 with street 100 is Calle Feria, province 41 is
// Sevilla, and voltage 3, access tariff 20 and tariff 5 exist too.
void abonado(Conexion& e, int codigo, const QVariantMap& columnas) {
  QVariantMap v{{QStringLiteral("Empresa"), 1}, {QStringLiteral("CodAbonado"), codigo},
                {QStringLiteral("Condabo"), QStringLiteral("Alta")}, {QStringLiteral("FechaAlta"), QDate(2020, 1, 15)},
                {QStringLiteral("NombreTitular"), QStringLiteral("Cliente %1").arg(codigo)},
                {QStringLiteral("Nif"), QStringLiteral("12345678Z")}, {QStringLiteral("Ciudad"), 10},
                {QStringLiteral("Domicilio"), 100}, {QStringLiteral("ProvinciaSum"), 41}, {QStringLiteral("AcFactura"), 3},
                {QStringLiteral("Tensión"), 3}, {QStringLiteral("TarifaPeaje"), 20}, {QStringLiteral("TarifaCualificado"), 5}};
  // Keys are matched exactly, including case and accents. "Nif" replaces the default, while "nif"
  // would be added as a second column beside it. A Null value in columnas clears a default.
  for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) v.insert(it.key(), it.value());
  demo::insertar(e, QStringLiteral("Abonados"), v.keys(), v.values());
}

// Sets fewer columns than abonado: province, voltage and both tariffs are left out of the INSERT.
// One prepared statement is reused for all rows, and desde 1 with cuantos 3 gives Cliente 1 to
// Cliente 3.
void abonados(Conexion& e, int desde, int cuantos) {
  Transaccion t(e);
  Sentencia s(e, QStringLiteral("INSERT INTO \"Abonados\" (\"Empresa\", \"CodAbonado\", \"Condabo\", \"FechaAlta\", "
                                "\"NombreTitular\", \"Nif\", \"Ciudad\", \"Domicilio\", \"AcFactura\") "
                                "VALUES (1, ?, 'Alta', '2020-01-15', ?, '12345678Z', 10, 100, 3)"));
  for (int i = desde; i < desde + cuantos; ++i) s.ejecutar({i, QStringLiteral("Cliente %1").arg(i)});
  t.confirmar();
}

// orden and donde go into the SQL as written, and orden must not be empty because ORDER BY is
// always present. With no matching rows the list is empty.
QList<QVariantMap> filas(Conexion& c, const QString& tabla, const QString& orden, const QString& donde) {
  QList<QVariantMap> r;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                              .arg(c.citar(tabla), donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde, orden));
  QStringList nombres;  // once: the driver builds every column's description to give one name
  while (q.siguiente()) {
    if (nombres.isEmpty())
      for (int i = 0; i < q.columnas(); ++i) nombres << q.nombreColumna(i);
    QVariantMap m;
    // Map keys carry the column names as the driver reports them, so a test must look them up with
    // that exact spelling.
    for (int i = 0; i < nombres.size(); ++i) m.insert(nombres[i], q.valor(i));
    r << m;
  }
  return r;
}

}  // namespace datos_prueba
