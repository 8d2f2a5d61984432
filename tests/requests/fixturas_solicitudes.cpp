/*
 * Builds a company database and a web database, on SQLite or MariaDB, and fills them with a small
 * set of customers, towns, streets and holder names that tests rely on by number. The Bases
 * constructor opens both connections into ctx, creates the tables and then inserts the rows; the
 * free functions add requests or missing tables afterwards through a connection the caller passes.
 * Companies 1 and 2 reuse the same town and customer codes under different names, so a query that
 * forgets its company filter gives a visibly wrong result.
 */
#include "fixturas_solicitudes.h"

#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web_buzones.h"
#include "demo/tablas.h"
#include "common/varios.h"

namespace fixturas {

namespace {
// Creates without looking for existing tables, which suits the constructor's fresh databases;
// later additions go through crearSiFaltan.
void crear(Conexion& c, const std::vector<DefTabla>& tablas) { demo::crearTablas(c, tablas); }
}  // namespace

// Goes by table name alone: a table already there keeps its present columns even when the
// definition passed in differs.
void crearSiFaltan(Conexion& c, const std::vector<DefTabla>& tablas) {
  std::vector<DefTabla> faltan;
  for (const DefTabla& t : tablas)
    if (!c.existeTabla(t.nombre)) faltan.push_back(t);
  demo::crearTablas(c, faltan);
}

namespace {

// The result follows the order of `todas`, not of `nombres`, and a name that is not found is
// skipped without an error.
std::vector<DefTabla> soloTablas(const std::vector<DefTabla>& todas, const QStringList& nombres) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (nombres.contains(t.nombre, Qt::CaseInsensitive)) r.push_back(t);
  return r;
}
}  // namespace

// `empresa` only chooses the session company. Rows of both companies are inserted whatever its
// value, so a test can open the same data as company 2.
Bases::Bases(bool mariadb, int empresa) {
  if (mariadb) {
    ctx.ConexionEmpresa = prueba::mariadb(QStringLiteral("fichas_emp"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("fichas_web"));
  } else {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
  }
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica de Prueba, S.L.");
  ctx.CodigoUsuarioActual = 7;
  Conexion& e = *ctx.ConexionEmpresa;
  crear(e, {tablas::defWEBISolicitud(nombres::WEBISolicitudCertificadoConsumo),
            tablas::defWEBISolicitud(nombres::WEBISolicitudCertificadoEconomico),
            tablas::defWEBISolicitud(nombres::WEBISolicitudFacturas), tablas::defWEBIDatosRegistrados()});
  crear(e, soloTablas(demo::tablasAbonados(), {nombres::Abonados, nombres::Ciudades, nombres::Domicilios}));
  crear(*ctx.ConexionWeb, tablas::buzonesSolicitudes());
  crear(*ctx.ConexionWeb, soloTablas(demo::tablasPublicadasContratos(), {nombres::DatosRegistrados}));
  // The change-request inbox and the suggestions, web and company.
  crear(*ctx.ConexionWeb, soloTablas(demo::tablasWebOficina(), {nombres::DatosModificados, nombres::LecturaClientes}));
  crear(e, {tablas::defWEBILecturasClientes()});
  crear(*ctx.ConexionWeb, demo::tablasSugerenciasWeb());
  crear(e, {tablas::defWebiSugerencias(), tablas::defWebiNoticias()});
  crear(*ctx.ConexionWeb, {defNoticiasWeb()});

  for (int emp : {1, 2}) {
    // Town 1 is Sevilla in company 1 and Cádiz in company 2.
    demo::insertar(e, nombres::Ciudades, {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-ciudad"), QStringLiteral("codigo-postal")},
                   {emp, 1, emp == 1 ? QStringLiteral("Sevilla") : QStringLiteral("Cádiz"), QStringLiteral("41001")});
    const QStringList cDom{QStringLiteral("empresa"), QStringLiteral("Ciudad"), QStringLiteral("Codigo"), QStringLiteral("Zona"), QStringLiteral("NombreCalle")};
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 1, 1, QStringLiteral("Calle Real")});
    // Same town and street code as the row above, but zone 2. A join on town and code alone
    // therefore finds two streets for customer 3.
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 1, 2, QStringLiteral("Camino de la Zona Dos")});
    demo::insertar(e, nombres::Domicilios, cDom, {emp, 1, 2, 1, QStringLiteral("Calle Feria")});
  }
  const QStringList cAbo{QStringLiteral("Empresa"), QStringLiteral("CodAbonado"), QStringLiteral("NombreAbonado"),
                         QStringLiteral("Ciudad"), QStringLiteral("Domicilio"), QStringLiteral("NumDomicilio")};
  demo::insertar(e, nombres::Abonados, cAbo, {1, 3, QStringLiteral("MARÍA LÓPEZ"), 1, 1, 10});
  demo::insertar(e, nombres::Abonados, cAbo, {1, 7, QStringLiteral("JUAN O'NEILL"), 1, 2, 4});
  // The Null street code is the case of a customer whose street look-up finds nothing.
  demo::insertar(e, nombres::Abonados, cAbo, {1, 12, QStringLiteral("SIN CALLE"), 1, QVariant(), 1});
  demo::insertar(e, nombres::Abonados, cAbo, {2, 3, QStringLiteral("OTRA EMPRESA"), 1, 1, 1});
  const QStringList cDatos{QStringLiteral("Empresa"), QStringLiteral("CodigoCliente"), QStringLiteral("TitularNombre")};
  // The holder names differ from Abonados on purpose of telling the source apart: customer 3 is
  // MARÍA LÓPEZ there and MARÍA LÓPEZ GARCÍA here.
  demo::insertar(e, nombres::WEBIDatosRegistrados, cDatos, {1, 3, QStringLiteral("MARÍA LÓPEZ GARCÍA")});
  demo::insertar(e, nombres::WEBIDatosRegistrados, cDatos, {1, 7, QStringLiteral("JUAN O'NEILL")});
  // The name holds both LIKE wildcards, _ and %, which a name search has to treat as plain
  // characters to match it literally. Customer 13 has no Abonados row at this point.
  demo::insertar(e, nombres::WEBIDatosRegistrados, cDatos, {1, 13, QStringLiteral("LUIS_50% GIL")});
  demo::insertar(e, nombres::WEBIDatosRegistrados, cDatos, {2, 3, QStringLiteral("EMPRESA DOS")});
  // The web office's own copy of customer 3, under a third name and with a Null street.
  demo::insertar(*ctx.ConexionWeb, nombres::DatosRegistrados,
                 {QStringLiteral("CodigoCliente"), QStringLiteral("TitularNombre"), QStringLiteral("SuministroCiudad"),
                  QStringLiteral("SuministroCalle")},
                 {3, QStringLiteral("MARÍA WEB"), QStringLiteral("Sevilla"), QVariant()});
}

QDateTime dia(int anio, int mes, int d) { return QDate(anio, mes, d).startOfDay(); }
// An hour is stored as a full date and time on 30 December 1899, the zero day of OLE dates, so two
// hours compare equal only if that day matches too.
QDateTime hora(int h, int m, int s) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }

void solicitud(Conexion& c, const QString& tabla, int empresa, int cliente, const QDateTime& desde,
               const QDateTime& hasta, const QDateTime& registro, const QDateTime& h, const QVariant& obs) {
  demo::insertar(c, tabla,
                 {QStringLiteral("Empresa"), QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"),
                  QStringLiteral("FechaFinal"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                  QStringLiteral("Observaciones")},
                 {empresa, cliente, desde, hasta, registro, h, obs});
}

// The period ends 30 days after `desde`: from 1 May it runs to 31 May.
void solicitudWeb(Conexion& c, const QString& tabla, const QVariant& cliente, const QDateTime& desde,
                  const QDateTime& registro, const QDateTime& h) {
  demo::insertar(c, tabla,
                 {QStringLiteral("NumeroCliente"), QStringLiteral("Email"), QStringLiteral("FechaInicial"),
                  QStringLiteral("FechaFinal"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                  QStringLiteral("Observaciones")},
                 {cliente, QStringLiteral("a@b.es"), desde, desde.addDays(30), registro, h, QStringLiteral("web")});
}

// Counts the whole table, with no company filter, so expected totals must include the rows of
// company 2.
int filas(Conexion& c, const QString& tabla) { return int(c.contarFilas(tabla)); }

DefTabla defNoticiasWeb() {
  using namespace col;
  return {nombres::noticias,
          {entero(QStringLiteral("id"), false), texto(QStringLiteral("titular"), 100), memo(QStringLiteral("texto")),
           fecha(QStringLiteral("fecha")), texto(QStringLiteral("idioma"), 3)},
          {QStringLiteral("id")}};
}

}  // namespace fixturas
