/*
 * Sets up a company database, a context and a temporary folder for the letters and communications
 * tests. The constructor opens the connection, points the configuration into the folder, creates
 * the tables and seeds places for two companies, but no customers. A test takes a base map from
 * the free abonado(), overrides what its case needs and stores it with the member of the same
 * name. After the code under test has run, filas() reads a table back for comparison.
 */
#include "fixturas_cuentas.h"

#include "bd_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/varios.h"
#include "demo/tablas.h"

#include <QDir>
#include <QFile>

namespace fixturas {

namespace {
// Keeps the order of `todas` and ignores case. A name that matches nothing is skipped without a
// word, so a misspelt one only shows up later as a missing table.
std::vector<DefTabla> soloTablas(const std::vector<DefTabla>& todas, const QStringList& nombres) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (nombres.contains(t.nombre, Qt::CaseInsensitive)) r.push_back(t);
  return r;
}
// keys() and values() of a map both follow key order, so each name meets its own value.
void insertarMapa(Conexion& c, const QString& tabla, const QVariantMap& m) {
  demo::insertar(c, tabla, m.keys(), m.values());
}
}  // namespace

// Town 1, street 2 and number 3 give "Calle Feria" in Sevilla. No shipping or billing column is
// set, so a test that wants those blocks adds them.
QVariantMap abonado(int empresa, int codigo, const QString& nombre) {
  return {{QStringLiteral("Empresa"), empresa}, {QStringLiteral("CodAbonado"), codigo},
          {QStringLiteral("NombreAbonado"), nombre}, {QStringLiteral("Ciudad"), 1},
          {QStringLiteral("Domicilio"), 2}, {QStringLiteral("NumDomicilio"), 3},
          {QStringLiteral("Extnumerodomici1"), QStringLiteral("1A")}, {QStringLiteral("AmpExtension1"), QStringLiteral("Bloque 2")},
          {QStringLiteral("DistriPostal"), QStringLiteral("41002")}, {QStringLiteral("Condabo"), QStringLiteral("Alta")}};
}

void Cuentas::abonado(const QVariantMap& valores) { insertarMapa(ctx.empresa(), nombres::Abonados, valores); }

Cuentas::Cuentas(bool mariadb, int empresa, int usuario) {
  ctx.ConexionEmpresa = mariadb ? prueba::mariadb(QStringLiteral("cuentas")) : prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
  // The apostrophe breaks any SQL that pastes the name between quotes.
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Donnell, S.L.");
  ctx.CodigoUsuarioActual = usuario;
  // Only this path ends in a slash; the ones made by filePath() don't.
  ctx.config.DirectorioBase = dir.path() + QLatin1Char('/');
  ctx.config.CarpetaPrograma = dir.filePath(QStringLiteral("programa"));
  ctx.config.FicheroIni = dir.filePath(QStringLiteral("consolaweb.ini"));
  carpetaCartas = dir.filePath(QStringLiteral("CartasWeb"));
  QDir().mkpath(carpetaCartas);
  Conexion& e = ctx.empresa();
  demo::crearTablas(e, soloTablas(demo::tablasAbonados(),
                                  {nombres::Abonados, nombres::Ciudades, nombres::Domicilios, nombres::TablaProvincias,
                                   nombres::Tablafpago, nombres::TablaBan2, nombres::TarifasPeajes}));
  demo::crearTablas(e, soloTablas(demo::tablasComercializadora(), {nombres::ContrasenasMultipuntos}));
  demo::crearTablas(e, {tablas::defClientesPassword()});
  demo::crearTablas(e, demo::tablasCartas());
  // Alters the table, so it has to follow the creation of Abonados.
  e.ejecutar(e.dialecto().anadirColumna(nombres::Abonados, col::ntexto(QStringLiteral("ComunicarCliente"), 1)));

  for (int emp : {1, 2}) {
    const QStringList cCiu{QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-ciudad"),
                           QStringLiteral("Provincia"), QStringLiteral("codigo-postal")};
    demo::insertar(e, nombres::Ciudades, cCiu, {emp, 1, QStringLiteral("Sevilla"), 41, QStringLiteral("41001")});
    demo::insertar(e, nombres::Ciudades, cCiu, {emp, 2, QStringLiteral("L'Hospitalet"), 8, QStringLiteral("08901")});
    const QStringList cDom{QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"),
                           QStringLiteral("Zona"), QStringLiteral("NombreCalle")};
    // Street code 1 exists in both towns under different names, so a join needs the town as well
    // as the company.
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 1, 1, QStringLiteral("Calle Real")});
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 2, 1, QStringLiteral("Calle Feria")});
    // The billing suite may record one street code under two zones; every customer's street here is one.
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 2, 2, QStringLiteral("Calle Feria (zona rural)")});
    // Street 9 has no row in zone 1: a lookup fixed to that zone would lose the street.
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 9, 2, QStringLiteral("Vereda de la Zona Dos")});
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 2, 1, 1, QStringLiteral("Rambla")});
    const QStringList cPro{QStringLiteral("prov-emp"), QStringLiteral("prov-cod"), QStringLiteral("prov-nom")};
    demo::insertar(e, nombres::TablaProvincias, cPro, {emp, 41, QStringLiteral("SEVILLA")});
    demo::insertar(e, nombres::TablaProvincias, cPro, {emp, 8, QStringLiteral("BARCELONA")});
  }
}

// Each call replaces the whole file. With 0 or less it is left empty, and the text is flushed when
// `f` goes out of scope.
void Cuentas::configurarCorreo(int puerto) {
  QFile f(ctx.config.FicheroIni);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (puerto > 0)
    f.write(QStringLiteral("[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=%1\r\nSeguridad=NINGUNA\r\n"
                           "Remitente=oficina@electrica.example\r\n")
                .arg(puerto)
                .toUtf8());
}

// `orden` enters the SQL unquoted, so it must be a plain column name or a valid ORDER BY list.
QList<QVariantMap> filas(Conexion& c, const QString& tabla, const QString& orden) {
  QList<QVariantMap> r;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(c.citar(tabla), orden));
  while (q.siguiente()) {
    QVariantMap m;
    // Keys are lower-cased whatever case the engine reports, so lookups must use lower case.
    for (int i = 0; i < q.columnas(); ++i) m.insert(q.nombreColumna(i).toLower(), q.valor(i));
    r << m;
  }
  return r;
}

}  // namespace fixturas
