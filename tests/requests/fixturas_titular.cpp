/*
 * Prepares a Bases fixture for the holder-change windows, then writes received changes and reads
 * rows back for checking. prepararTitular adds the missing tables and columns, empties the
 * received changes and inserts the code tables and customers; it must run before cambio, whose
 * rows it would otherwise delete. filaCambio and abonado read what a window stored, the first a
 * whole received change and the second a single customer column.
 */
#include "fixturas_titular.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"

#include <QSqlRecord>

namespace fixturas {

namespace {
std::vector<DefTabla> soloTablas(const std::vector<DefTabla>& todas, const QStringList& nombres) {
  std::vector<DefTabla> r;
  for (const DefTabla& t : todas)
    if (nombres.contains(t.nombre, Qt::CaseInsensitive)) r.push_back(t);
  return r;
}
// The literals hold accented letters such as the one in Cádiz, so their bytes are read as UTF-8;
// Latin-1 would turn that letter into two.
QString s(const char* x) { return QString::fromUtf8(x); }
}  // namespace

// Run it once per fixture: the ALTER TABLE statements fail on a column that already exists.
void prepararTitular(Bases& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  crearSiFaltan(e, soloTablas(demo::tablasAbonados(), {nombres::TablaProvincias, nombres::Tablafpago, nombres::TablaBan2}));
  crearSiFaltan(e, demo::tablasTitular());
  crearSiFaltan(*b.ctx.ConexionWeb, soloTablas(demo::tablasWebOficina(), {nombres::DatosModificados}));
  // Columns the schema processes add.
  e.ejecutar(QStringLiteral("ALTER TABLE %1 ADD Iban VARCHAR(34)").arg(e.citar(nombres::WEBIDatosRegistrados)));
  e.ejecutar(QStringLiteral("ALTER TABLE %1 ADD BancoExtranjero VARCHAR(1)").arg(e.citar(nombres::WEBIDatosRegistrados)));
  e.ejecutar(QStringLiteral("ALTER TABLE %1 ADD ComunicarCliente VARCHAR(1)").arg(e.citar(nombres::Abonados)));
  // Removes the received changes the Bases constructor inserted, so a test sees only those it adds
  // with cambio.
  e.ejecutar(QStringLiteral("DELETE FROM %1").arg(e.citar(nombres::WEBIDatosRegistrados)));
  const QStringList cCiu{s("empresa"), s("Codigo"), s("texto-ciudad")};
  demo::insertar(e, nombres::Ciudades, cCiu, {1, 2, s("L'Hospitalet")});
  demo::insertar(e, nombres::Ciudades, cCiu, {1, 3, s("Utrera")});
  const QStringList cDom{s("empresa"), s("Ciudad"), s("Codigo"), s("Zona"), s("NombreCalle")};
  demo::insertar(e, nombres::Domicilios, cDom, {1, 2, 7, 1, s("Carrer d'Amunt")});
  // L'Hospitalet, town 2, is left out of the supply towns: it exists in Ciudades only.
  demo::insertar(e, nombres::CiudadesSuministros, cCiu, {1, 1, s("Sevilla")});
  demo::insertar(e, nombres::CiudadesSuministros, cCiu, {1, 3, s("Utrera")});
  demo::insertar(e, nombres::CiudadesSuministros, cCiu, {2, 1, s("Cádiz")});
  // Only the first pair names its type; the list takes its element type from it and the second
  // pair of braces converts to that.
  for (const auto& [cod, nom] : {std::pair{41, "Sevilla"}, {8, "Barcelona"}})
    demo::insertar(e, nombres::TablaProvincias, {s("prov-emp"), s("prov-cod"), s("prov-nom")}, {1, cod, s(nom)});
  for (const auto& [cod, nom] : {std::pair{1, "Domiciliación bancaria"}, {2, "Pago en l'oficina"}})
    demo::insertar(e, nombres::Tablafpago, {s("fpa-emp"), s("fpa-cod"), s("fpa-text")}, {1, cod, s(nom)});
  for (const auto& [cod, nom] : {std::pair{2100, "CaixaBank"}, {49, "Banco d'Ejemplo"}})
    demo::insertar(e, nombres::TablaBan2, {s("ban2-emp"), s("ban2-cod"), s("ban2-nom")}, {1, cod, s(nom)});
  const QStringList cAbo{s("Empresa"), s("CodAbonado"), s("NombreAbonado")};
  demo::insertar(e, nombres::Abonados, cAbo, {1, 13, s("TRECE")});
  demo::insertar(e, nombres::Abonados, cAbo, {1, 14, s("CATORCE")});
  // Has no WHERE, so it marks the customers of both companies, and it must follow the inserts
  // above: a customer added later would lack these values.
  e.ejecutar(QStringLiteral("UPDATE %1 SET Agenda = ?, CalleEnvio = 5, Csucursal = 77, DC = 88, ActualizarWeb = 'N'")
                 .arg(e.citar(nombres::Abonados)),
             {s("Notas previas")});
}

void cambio(Conexion& c, int empresa, int cliente, const QVariantMap& columnas) {
  QVariantMap v{{s("Empresa"), empresa},
                {s("CodigoCliente"), cliente},
                {s("TitularNombre"), QStringLiteral("TITULAR %1").arg(cliente)},
                {s("FechaRegistro"), QDate(2024, 3, 5).startOfDay()},
                {s("HoraRegistro"), QDateTime(QDate(1899, 12, 30), QTime(14, 7))},
                {s("CambioTitular"), s("SI")}};
  // Fills the town and street of four address blocks, from TitularPoblacion to PagadorCalle, eight
  // columns in all.
  for (const char* b : {"Titular", "Factura", "Envio", "Pagador"}) {
    v.insert(QLatin1String(b) + s("Poblacion"), s("Sevilla"));
    v.insert(QLatin1String(b) + s("Calle"), s("Calle Real"));
  }
  // Runs last so that the caller's values win. Keys are case-sensitive: "titularnombre" would add
  // a second entry instead of replacing TitularNombre.
  for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) v.insert(it.key(), it.value());
  demo::insertar(c, nombres::WEBIDatosRegistrados, v.keys(), v.values());
}

// Returns an empty FilaFicha when there is no such change, and the first row if there are several.
FilaFicha filaCambio(Conexion& c, int empresa, int cliente) {
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = ? AND CodigoCliente = ?")
                              .arg(c.citar(nombres::WEBIDatosRegistrados)),
                          {empresa, cliente});
  FilaFicha f;
  if (q.siguiente()) {
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) f.poner(r.fieldName(i), q.valor(i));
  }
  return f;
}

// Reads company 1 only. The column name is quoted into the statement because an identifier cannot
// be bound as a parameter.
QVariant abonado(Conexion& c, int cliente, const QString& columna) {
  return c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE Empresa = 1 AND CodAbonado = ?")
                     .arg(c.citar(columna), c.citar(nombres::Abonados)),
                 {cliente});
}

}  // namespace fixturas
