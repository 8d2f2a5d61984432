/*
 * Builds the company and web databases for supply requests and new registrations, with no customer
 * rows of its own, and provides row inserters and the window registry for them. The
 * BasesSuministro constructor opens the connections, creates the tables and then adds the later
 * columns, so rows using those columns can be inserted once it returns. solicitudSuministro
 * completes a set of columns and hands it to fila, which does the insert.
 */
#include "fixturas_suministro.h"

#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web_buzones.h"
#include "common/ui/registro_ventanas.h"
#include "common/varios.h"
#include "demo/tablas.h"
#include "requests/comun/registro_suministro.h"

namespace fixturas {

namespace {
std::vector<DefTabla> solo(const std::vector<DefTabla>& todas, const QStringList& nombres) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (nombres.contains(t.nombre, Qt::CaseInsensitive)) r.push_back(t);
  return r;
}
}  // namespace

BasesSuministro::BasesSuministro(bool mariadb, int empresa) {
  if (mariadb) {
    ctx.ConexionEmpresa = prueba::mariadb(QStringLiteral("sumi_emp"));
    ctx.ConexionWeb = prueba::mariadb(QStringLiteral("sumi_web"));
  } else {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
  }
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
  ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Brien, S.L.");
  ctx.CodigoUsuarioActual = 7;
  demo::crearTablas(*ctx.ConexionEmpresa, demo::tablasBuzonesEmpresa());
  demo::crearTablas(*ctx.ConexionEmpresa, {tablas::defWEBIAltaNueva()});
  demo::crearTablas(*ctx.ConexionWeb, solo(tablas::buzonesRestantes(), {nombres::SolicitudSuministro}));
  demo::crearTablas(*ctx.ConexionWeb, solo(demo::tablasWebOficina(), {nombres::AltaNueva}));
  // The columns the schema processes add to the registration tables.
  auto anadir = [](Conexion& c, const QString& tabla, const char* columna, int largo) {
    // The statement text comes from the connection's dialect, so the same call serves SQLite and
    // MariaDB. The table must already exist.
    c.ejecutar(c.dialecto().anadirColumna(tabla, col::texto(QLatin1String(columna), largo)));
  };
  anadir(*ctx.ConexionEmpresa, nombres::WEBIAltaNueva, "Iban", 34);
  for (const char* c : {"TitularCP", "FacturaCP", "PagadorCP"}) anadir(*ctx.ConexionWeb, nombres::AltaNueva, c, 10);
  anadir(*ctx.ConexionWeb, nombres::AltaNueva, "Iban", 34);
}

void fila(Conexion& c, const QString& tabla, const QVariantMap& valores) {
  // keys() and values() of a QVariantMap both follow ascending key order, so names and values stay
  // paired.
  demo::insertar(c, tabla, valores.keys(), valores.values());
}

// The three key columns are inserted after `mas` is copied and replace any entry of the same name:
// a Numero inside `mas` loses to the `numero` argument.
void solicitudSuministro(Conexion& c, int empresa, int cliente, int numero, const QVariantMap& mas) {
  QVariantMap v = mas;
  v.insert(QStringLiteral("Empresa"), empresa);
  v.insert(QStringLiteral("CodigoCliente"), cliente);
  v.insert(QStringLiteral("Numero"), numero);
  fila(c, nombres::WEBISolicitudSuministro, v);
}

const RegistroVentanas& registroSuministro() {
  // Built on first use and shared by later callers in the process.
  static const RegistroVentanas r = [] {
    RegistroVentanas x;
    registrarVentanasSuministro(x);
    return x;
  }();
  return r;
}

}  // namespace fixturas
