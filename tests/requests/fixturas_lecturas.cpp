/*
 * Extends the databases that a Bases fixture has already built with what the readings and incident
 * windows read, and offers one-row inserters for the received tables and the web inboxes.
 * crearTablasLecturas must run after the Bases constructor and before lecturaWeb or incidenciaWeb,
 * because it replaces the readings inbox and creates the incidents one if it is missing. The
 * inserters take the connection as an argument, so the caller has to pass the company connection
 * for received rows and the web connection for inbox rows.
 */
#include "fixturas_lecturas.h"

#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web_buzones.h"
#include "demo/tablas.h"

namespace fixturas {

namespace {
using S = QString;
// Returns copies, so a caller may alter a definition without touching the source list. The result
// is empty when no name matches.
std::vector<DefTabla> solo(const std::vector<DefTabla>& todas, const QString& nombre) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0) r.push_back(t);
  return r;
}
}  // namespace

void crearTablasLecturas(Bases& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  Conexion& w = *b.ctx.ConexionWeb;
  crearSiFaltan(e, {tablas::defWEBILecturasClientes(), tablas::defWEBIIncidencias(), tablas::defClientesPassword()});
  // Readings reach the inbox without a customer number too: the viewer must show them.
  std::vector<DefTabla> buzon = solo(demo::tablasWeb(), nombres::LecturaClientes);
  // front() needs demo::tablasWeb() to hold this table. The column name is compared
  // case-sensitively, unlike the table name.
  for (DefColumna& c : buzon.front().columnas)
    if (c.nombre == QLatin1String("NumeroCliente")) c.nulo = true;
  // The Bases constructor has already created this inbox, and crearSiFaltan would keep it as it
  // stands; dropping it first lets the layout with the nullable customer take its place.
  if (w.existeTabla(nombres::LecturaClientes)) w.ejecutar(w.dialecto().borrarTabla(nombres::LecturaClientes));
  demo::crearTablas(w, buzon);
  crearSiFaltan(w, solo(tablas::buzonesRestantes(), nombres::Incidencias));
  const QStringList cLogin{S("Empresa"), S("Cliente"), S("Usuario"), S("Password")};
  // Customer 50 gets a login but has no row in Abonados, and customer 7's login belongs to company
  // 2, so looking up 7 in company 1 must find none.
  demo::insertar(e, nombres::ClientesPassword, cLogin, {1, 3, S("maria3"), S("CLAVEUNO")});
  demo::insertar(e, nombres::ClientesPassword, cLogin, {1, 50, S("sinabonado"), S("CLAVEDOS")});
  demo::insertar(e, nombres::ClientesPassword, cLogin, {2, 7, S("otra7"), S("CLAVETRES")});
}

void lectura(Conexion& c, int empresa, int cliente, const QDateTime& l, const QDateTime& registro, const QDateTime& h,
             const QVariant& activa, const QVariant& maximetro) {
  demo::insertar(c, nombres::WEBILecturasClientes,
                 {S("Empresa"), S("NumeroCliente"), S("FechaLectura"), S("FechaRegistro"), S("HoraRegistro"),
                  S("NumeroContador"), S("LecturaDomestica"), S("P1Activa"), S("P2Activa"), S("P1Maximetro"),
                  S("Observaciones")},
                 {empresa, cliente, l, registro, h, S("CT-%1").arg(cliente), S("SI"), activa, 0.0, maximetro,
                  S("Primera línea\nSegunda línea")});
}

// The reading is dated one day before its registration: registered on 2 May means read on 1 May.
void lecturaWeb(Conexion& c, const QVariant& cliente, const QDateTime& registro, const QDateTime& h, const QVariant& activa) {
  demo::insertar(c, nombres::LecturaClientes,
                 {S("NumeroCliente"), S("FechaLectura"), S("NumeroContador"), S("P1Activa"), S("P1Maximetro"),
                  S("FechaRegistro"), S("HoraRegistro"), S("Observaciones")},
                 {cliente, registro.addDays(-1), S("0"), activa, 0.0, registro, h, S("web")});
}

// `provincia` fills both province columns, the informant's and the incident's; left out, both are
// Null.
void incidencia(Conexion& c, int empresa, int cliente, const QDateTime& fecha, const QDateTime& h,
                const QDateTime& registro, const QDateTime& horaRegistro, const QString& descripcion,
                const QVariant& provincia) {
  demo::insertar(c, nombres::WEBIIncidencias,
                 {S("Empresa"), S("NumeroCliente"), S("FechaIncidencia"), S("HoraIncidencia"), S("NombreInformante"),
                  S("ProvinciaInformante"), S("ProvinciaIncidencia"), S("TelefonoInformante"), S("Descripcion"),
                  S("FechaRegistro"), S("HoraRegistro")},
                 {empresa, cliente, fecha, h, S("INFORMANTE %1").arg(cliente), provincia, provincia, S("955000111"),
                  descripcion, registro, horaRegistro});
}

void incidenciaWeb(Conexion& c, const QVariant& cliente, const QDateTime& registro, const QDateTime& h,
                   const QString& descripcion) {
  demo::insertar(c, nombres::Incidencias,
                 {S("NumeroCliente"), S("FechaIncidencia"), S("HoraIncidencia"), S("NombreInformante"), S("Telefono1"),
                  S("Telefono2"), S("Descripcion"), S("FechaRegistro"), S("HoraRegistro")},
                 {cliente, registro, h, S("WEB"), S("111"), S("222"), descripcion, registro, h});
}

}  // namespace fixturas
