#include "export/consumos/consumos_anio.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/conexion.h"
#include "common/db/conexion_en_hilo.h"
#include "common/db/nombres_tablas.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/db/punto_guardado.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "export/comun/copia_tabla_web.h"
#include "export/comun/fuente_empresa.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <optional>

namespace rd = tablas::consumos_rd;

int mesDeConsumo(int mesLectura, int mesesPeriodo) {
  if (mesesPeriodo == 1) return mesLectura >= 1 && mesLectura <= 12 ? mesLectura : 0;
  return mesLectura >= 1 && mesLectura <= 6 ? 2 * mesLectura : 0;
}

namespace {
void acumular(QVariant& columna, double consumo) {
  // Mostly a sum already: added in place, without a conversion.
  if (columna.metaType().id() == QMetaType::Double) *static_cast<double*>(columna.data()) += consumo;
  else columna = columna.isNull() ? QVariant(consumo) : QVariant(columna.toDouble() + consumo);
}
}  // namespace

void AcumularConsumoMes(int MesLectura, int MesesPeriodo, FilaConsumos& fila, const ConsumosPeriodo& consumos) {
  const int mes = mesDeConsumo(MesLectura, MesesPeriodo);
  if (mes == 0) return;
  for (int p = 1; p <= rd::periodosAcumulados; ++p) acumular(fila.actual(mes, p), consumos[size_t(p - 1)]);
}

void AcumularConsumoMesAnterior(int MesLectura, int MesesPeriodo, FilaConsumos& fila, const ConsumosPeriodo& consumos,
                                qint16 BorrarMes1, qint16 BorrarMes2) {
  const int mes = mesDeConsumo(MesLectura, MesesPeriodo);
  if (mes == 0) return;
  // Only True in both (-1, as the flags were declared) clears the month first.
  if (BorrarMes1 == -1 && BorrarMes2 == -1)
    for (int p = 1; p <= rd::periodosAcumulados; ++p) fila.anterior(mes, p) = 0;
  for (int p = 1; p <= rd::periodosAcumulados; ++p) acumular(fila.anterior(mes, p), consumos[size_t(p - 1)]);
}

namespace {
const QString tituloFase = QStringLiteral("Actualizar Consumos Año Actual");

QString u(const char* s) { return QString::fromUtf8(s); }

// "UPDATE ConsumosRD SET AnioActual = 0, EneroP1 = 0, …" over the given columns.
QString sqlBorrar(const Conexion& w, const QStringList& columnasMes, bool conAnio) {
  QStringList sets;
  if (conAnio) sets << w.citar(QStringLiteral("AnioActual")) + QStringLiteral(" = 0");
  for (const QString& c : columnasMes) sets << w.citar(c) + QStringLiteral(" = 0");
  return QStringLiteral("UPDATE %1 SET %2").arg(w.citar(nombres::ConsumosRD), sets.join(QStringLiteral(", ")));
}
}  // namespace

void BorrarConsumosAnioActual(Conexion& web) { web.ejecutar(sqlBorrar(web, rd::columnasAnio(false), true)); }

void PasarAnioActualAAnterior(Conexion& web) {
  // One statement, so every row's copy is taken from the same state of the table.
  QStringList sets{web.citar(QStringLiteral("AnioAnterior")) + QStringLiteral(" = ") + web.citar(QStringLiteral("AnioActual"))};
  for (int m = 1; m <= rd::meses; ++m)
    for (int p = 1; p <= rd::periodos; ++p)
      sets << web.citar(rd::columna(m, p, true)) + QStringLiteral(" = ") + web.citar(rd::columna(m, p, false));
  web.ejecutar(QStringLiteral("UPDATE %1 SET %2").arg(web.citar(nombres::ConsumosRD), sets.join(QStringLiteral(", "))));
}

namespace {

// The year's invoices of the company with their access-tariff detail, grouped by customer, period
// type and period, in customer order. Every value bound.
struct SeleccionGrupos {
  QString desde;
  QString donde;
  QString agrupar;
  QVariantList valores;
};

SeleccionGrupos seleccionGrupos(const Conexion& e, int empresa, int anio, FiltroFacturas filtro) {
  auto q = [&](const char* alias, const char* c) { return QString::fromLatin1(alias) + QLatin1Char('.') + e.citar(u(c)); };
  SeleccionGrupos s;
  s.desde = QStringLiteral("%1 r INNER JOIN %2 f ON %3 = %4 AND %5 = %6 AND %7 = %8 AND %9 = %10 AND %11 = %12")
                .arg(e.citar(nombres::ReciboGrafico), e.citar(nombres::FacturaPeaje), q("r", "Empresa"), q("f", "empresa"),
                     q("r", "AñoLectura"), q("f", "Año"), q("r", "BimLectura"), q("f", "Mes"), q("r", "CodAbonado"))
                .arg(q("f", "CodAbonado"), q("r", "NumFactura"), q("f", "NumFactura"));
  s.donde = QStringLiteral("%1 = ? AND %2 = ?").arg(q("r", "Empresa"), q("r", "AñoLectura"));
  s.valores = {empresa, anio};
  switch (filtro) {
    case FiltroFacturas::Todas: break;
    case FiltroFacturas::Cartera:
      s.donde += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ?)")
                     .arg(q("r", "NumFactura"), e.citar(QStringLiteral("numero_recibo")), e.citar(nombres::Recibo),
                          e.citar(QStringLiteral("codigo_Empresa")));
      s.valores << empresa;
      break;
    case FiltroFacturas::Pdf:
      s.donde += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ? AND %5 <> '')")
                     .arg(q("r", "NumFactura"), e.citar(QStringLiteral("factura")), e.citar(nombres::FacturasPDFClientes),
                          e.citar(QStringLiteral("empresa")),
                          e.dialecto().siNulo(e.citar(QStringLiteral("nombrepdf")), QStringLiteral("''")));
      s.valores << empresa;
      break;
  }
  s.agrupar = QStringLiteral("%1, %2, %3").arg(q("r", "CodAbonado"), q("r", "TipoPeriodo"), q("r", "BimLectura"));
  return s;
}

// The groups of some reading months (`meses` markers for their BimLectura), of the customers from
// one code to another, both included (two markers more, read by ranges: see tramosClientes).
QString sqlGrupos(const Conexion& e, const SeleccionGrupos& s, int meses) {
  QStringList cols{QStringLiteral("r.") + e.citar(QStringLiteral("CodAbonado")),
                   QStringLiteral("r.") + e.citar(QStringLiteral("TipoPeriodo")),
                   QStringLiteral("r.") + e.citar(QStringLiteral("BimLectura"))};
  for (int p = 1; p <= rd::periodosAcumulados; ++p)
    cols << QStringLiteral("SUM(%1) AS %2")
                .arg(e.dialecto().siNulo(QStringLiteral("f.") + e.citar(QStringLiteral("TotConsumoP%1").arg(p)),
                                         QStringLiteral("0")),
                     e.citar(QStringLiteral("Consumo%1").arg(p)));
  const QString donde = QStringLiteral("%1 AND r.%2 IN (%3) AND r.%4 >= ? AND r.%4 <= ?")
                            .arg(s.donde, e.citar(u("BimLectura")), marcasClaves(meses), e.citar(u("CodAbonado")));
  // Ordered by the whole grouping, which leads with the customer: an engine that sorts to group
  // then needs no second sort for the order.
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %4 ORDER BY %4").arg(cols.join(QStringLiteral(", ")), s.desde, donde, s.agrupar);
}

// The customers billed in each reading month of the year, counted on the invoice key alone (its
// order serves the count, so no sort and no row read), without the join and the sums, which the
// readers compute once: they size the bar and share the months out among the readers. An invoice
// without detail may make the bar a little long, a period billed under two types a little short.
std::vector<std::pair<QVariant, qint64>> periodosPorMes(Conexion& e, const SeleccionGrupos& s) {
  const QString bim = QStringLiteral("r.") + e.citar(u("BimLectura"));
  Consulta c = e.consulta(QStringLiteral("SELECT %1, COUNT(DISTINCT r.%2) FROM %3 r WHERE %4 GROUP BY %1")
                              .arg(bim, e.citar(u("CodAbonado")), e.citar(nombres::ReciboGrafico), s.donde),
                          s.valores);
  std::vector<std::pair<QVariant, qint64>> r;
  while (c.siguiente()) r.emplace_back(c.valor(0), c.valor(1).toLongLong());
  c.comprobarFin();
  return r;
}

// The months split among a few readers, each on a connection of its own, so that the company joins
// and sorts them side by side: each reader gets about as many periods (largest months first). A
// group never spans two readers, as the month is part of it.
constexpr size_t lectoresGrupos = 6;

// Each reader groups and sorts its months a range of customer codes at a time, so its first groups
// come once the first range is sorted instead of the whole year; each range's groups are those the
// whole year's query gives for its customers, as a group never spans two customers. A reader may be
// about a range's groups ahead, so that it sorts the next range while the last one is written (the
// rebuild takes every reader's next customer at once, and would otherwise wait for each sort).
constexpr qint64 clientesPorTramoLeido = 1000;
constexpr int gruposDelante = 2560;

// The ranges of customer codes, back to back from the lowest code there can be to the highest, so
// that every invoice falls in one: of `clientesPorTramoLeido` codes each from the lowest customer
// billed in the months to the highest (each found through the invoice key).
FuenteEmpresa::Claves tramosClientes(Conexion& e, int empresa, int anio, const std::vector<std::pair<QVariant, qint64>>& porMes) {
  std::optional<qint64> menor, mayor;
  for (const auto& [mes, periodos] : porMes)
    for (const char* funcion : {"MIN", "MAX"}) {
      const QVariant v = e.valor(QStringLiteral("SELECT %1(%2) FROM %3 WHERE %4 = ? AND %5 = ? AND %6 = ?")
                                     .arg(QLatin1String(funcion), e.citar(u("CodAbonado")), e.citar(nombres::ReciboGrafico),
                                          e.citar(u("Empresa")), e.citar(u("AñoLectura")), e.citar(u("BimLectura"))),
                                 {empresa, anio, mes});
      if (v.isNull()) continue;
      const qint64 c = v.toLongLong();
      if (!menor || c < *menor) menor = c;
      if (!mayor || c > *mayor) mayor = c;
    }
  FuenteEmpresa::Claves k;
  k.porConsulta = 2;
  qint64 desde = std::numeric_limits<qint64>::min();
  if (menor)
    for (qint64 b = *menor; static_cast<long double>(*mayor) - b >= clientesPorTramoLeido; b += clientesPorTramoLeido) {
      k.valores.push_back(desde);
      k.valores.push_back(b + clientesPorTramoLeido - 1);
      desde = b + clientesPorTramoLeido;
    }
  k.valores.push_back(desde);
  k.valores.push_back(std::numeric_limits<qint64>::max());
  return k;
}

// Customers of the work table per range of the copy on MariaDB.
constexpr int clientesPorTramo = 5000;

std::vector<FuenteEmpresa::Pedido> repartirMeses(const Conexion& e, const SeleccionGrupos& s,
                                                 std::vector<std::pair<QVariant, qint64>> porMes) {
  std::stable_sort(porMes.begin(), porMes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const size_t n = std::min(lectoresGrupos, porMes.size());
  std::vector<QVariantList> meses(n);
  std::vector<qint64> carga(n, 0);
  for (const auto& [mes, periodos] : porMes) {
    const size_t i = size_t(std::min_element(carga.begin(), carga.end()) - carga.begin());
    meses[i] << mes;
    carga[i] += periodos;
  }
  std::vector<FuenteEmpresa::Pedido> r;
  for (const QVariantList& m : meses) r.push_back({sqlGrupos(e, s, int(m.size())), s.valores + m});
  return r;
}

// The company's web logins (one row per customer) in customer order, to be read alongside the
// groups: joined to every invoice they would be read once per invoice instead of once per customer.
QString sqlLogins(const Conexion& e) {
  return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? ORDER BY %1")
      .arg(e.citar(QStringLiteral("Cliente")), e.citar(QStringLiteral("Usuario")), e.citar(QStringLiteral("Password")),
           e.citar(nombres::ClientesPassword), e.citar(QStringLiteral("Empresa")));
}

// Billing period types that cover two months. The first row of a type decides, as the lookup did;
// types compare without case or trailing blanks, as the company database compares them.
QString claveTipo(const QVariant& tipo) {
  QString t = tipo.toString();
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t.toLower();
}

QHash<QString, int> mesesPorTipo(Conexion& e, int empresa) {
  QHash<QString, int> r;
  Consulta c = e.consulta(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(e.citar(QStringLiteral("Tipo")), e.citar(QStringLiteral("Meses")),
                                   e.citar(nombres::Periodos), e.citar(QStringLiteral("empresa"))),
                          {empresa});
  while (c.siguiente()) {
    const QString k = claveTipo(c.valor(0));
    if (!c.valor(0).isNull() && !r.contains(k)) r.insert(k, !c.valor(1).isNull() && c.valor(1).toInt() == 2 ? 2 : 1);
  }
  c.comprobarFin();
  return r;
}

// The work tables of one rebuild: per user and, on MariaDB, where they are real tables other
// sessions see, per session too, so two sessions of one user never meet in them.
struct TablasTrabajo {
  QString nuevos, reconstruida, sustituida;
};
QString prefijoTrabajo(const char* clase, int usuario) {
  return QStringLiteral("ConsumosRD%1%2").arg(QLatin1String(clase)).arg(usuario);
}
TablasTrabajo tablasTrabajo(const Contexto& ctx, Conexion& w) {
  QString sesion;
  if (w.motor() == Motor::MySQL) sesion = QStringLiteral("_s") + w.valor(QStringLiteral("SELECT CONNECTION_ID()")).toString();
  const int u = ctx.CodigoUsuarioActual;
  return {prefijoTrabajo("Nuevos", u) + sesion, prefijoTrabajo("Reconstruida", u) + sesion,
          prefijoTrabajo("Sustituida", u) + sesion};
}

// MariaDB: the work tables this user's sessions left when they ended before dropping them (a
// session of the same account is visible in the process list, so a live one's are kept).
void borrarRestos(Conexion& w, int usuario) {
  QSet<QString> vivas;
  {
    Consulta c = w.consulta(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST"));
    while (c.siguiente()) vivas.insert(c.valor(0).toString());
  }
  QStringList restos;
  {
    Consulta c = w.consulta(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                           "AND TABLE_NAME LIKE 'ConsumosRD%'"));
    while (c.siguiente()) {
      const QString t = c.valor(0).toString();
      for (const char* clase : {"Nuevos", "Reconstruida", "Sustituida"}) {
        const QString p = prefijoTrabajo(clase, usuario) + QStringLiteral("_s");
        if (!t.startsWith(p, Qt::CaseInsensitive)) continue;
        const QString id = t.mid(p.size());
        bool numero = false;
        id.toLongLong(&numero);
        if (numero && !vivas.contains(id)) restos << t;
      }
    }
  }
  for (const QString& t : restos) w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(w.citar(t)));
}

// MariaDB: whether the rebuilt table may take ConsumosRD's place with nothing a user relies on
// lost. A rename carries no trigger over and breaks foreign keys, and it needs rights to create,
// alter and drop tables that the in-place rebuild does not (an account may be granted only to read
// and write rows). Triggers are only visible with the right to make them, which is asked too.
bool sePuedeSustituir(Conexion& w) {
  const QString usuario = w.valor(QStringLiteral("SELECT CURRENT_USER()")).toString();
  const qsizetype arroba = usuario.lastIndexOf(QLatin1Char('@'));
  if (arroba < 0) return false;
  const QString titular = QStringLiteral("'%1'@'%2'").arg(usuario.left(arroba), usuario.mid(arroba + 1));
  QSet<QString> derechos;
  Consulta c = w.consulta(QStringLiteral("SELECT PRIVILEGE_TYPE FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = ? "
                                         "UNION SELECT PRIVILEGE_TYPE FROM information_schema.SCHEMA_PRIVILEGES "
                                         "WHERE GRANTEE = ? AND TABLE_SCHEMA = DATABASE()"),
                          {titular, titular});
  while (c.siguiente()) derechos.insert(c.valor(0).toString().toUpper());
  for (const char* d : {"CREATE", "DROP", "ALTER", "INSERT", "TRIGGER"})
    if (!derechos.contains(QLatin1String(d))) return false;
  const QString tabla = nombres::ConsumosRD;
  if (w.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                             "AND EVENT_OBJECT_TABLE = ?"),
              {tabla})
          .toLongLong() > 0)
    return false;
  return w.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE (CONSTRAINT_SCHEMA = "
                                "DATABASE() AND TABLE_NAME = ?) OR (UNIQUE_CONSTRAINT_SCHEMA = DATABASE() AND "
                                "REFERENCED_TABLE_NAME = ?)"),
                 {tabla, tabla})
             .toLongLong() == 0;
}

// The rebuilt customers go first to a work table shaped like ConsumosRD, keyed by customer;
// set-based statements then merge them with the rows that exist and add the missing ones. One row
// at a time would cost a round trip per customer. On MariaDB it is a per-session table made before
// the transaction (its DDL would end it), so the bulk path sees its column types and sends numbers
// as numbers; elsewhere a temporary table inside the transaction.
void crearTablaNuevos(Conexion& w, const QString& nuevos, const QStringList& columnas) {
  QStringList cols;
  for (const QString& c : columnas) cols << w.citar(c);
  const QString t = w.citar(nuevos), origen = w.citar(nombres::ConsumosRD), codigo = w.citar(QStringLiteral("CodigoCliente"));
  if (w.motor() == Motor::MySQL) {
    w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    w.ejecutar(QStringLiteral("CREATE TABLE %1 (PRIMARY KEY (%2)) SELECT %3 FROM %4 WHERE 1 = 0")
                   .arg(t, codigo, cols.join(QStringLiteral(", ")), origen));
  } else {
    w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(t));
    w.ejecutar(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT %2 FROM %3 WHERE 1 = 0").arg(t, cols.join(QStringLiteral(", ")), origen));
    w.ejecutar(QStringLiteral("CREATE INDEX temp.%1 ON %2 (%3)").arg(w.citar(nuevos + QStringLiteral("Codigo")), t, codigo));
  }
}

void borrarTablaNuevos(Conexion& w, const QString& nuevos) {
  const QString t = w.citar(nuevos);
  w.ejecutar(w.motor() == Motor::MySQL ? QStringLiteral("DROP TABLE IF EXISTS %1").arg(t)
                                       : QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(t));
}

// Existing rows take login, year and months (this year was cleared just before, so a month no
// group reached stays 0); last year's columns are not named.
// `fijas`: how many of `columnas` come before the month columns.
QString sqlActualizarExistentes(const Conexion& w, const QString& nuevos, const QStringList& columnas, int fijas) {
  const QString destino = w.citar(nombres::ConsumosRD), t = w.citar(nuevos), codigo = w.citar(QStringLiteral("CodigoCliente"));
  QStringList sets;
  for (int i = 1; i < columnas.size(); ++i) {
    const QString& c = columnas.at(i);
    const bool mesColumna = i >= fijas;
    const QString valor = mesColumna ? QStringLiteral("COALESCE(n.%1, 0)").arg(w.citar(c)) : QStringLiteral("n.") + w.citar(c);
    sets << (w.motor() == Motor::MySQL ? QStringLiteral("c.") : QString()) + w.citar(c) + QStringLiteral(" = ") + valor;
  }
  if (w.motor() == Motor::MySQL)
    return QStringLiteral("UPDATE %1 c INNER JOIN %2 n ON c.%3 = n.%3 SET %4").arg(destino, t, codigo, sets.join(QStringLiteral(", ")));
  return QStringLiteral("UPDATE %1 SET %2 FROM %3 AS n WHERE %1.%4 = n.%4").arg(destino, sets.join(QStringLiteral(", ")), t, codigo);
}

// MariaDB: the rebuilt table is written aside, into an empty table of ConsumosRD's layout, and
// takes ConsumosRD's place by one atomic rename once it is complete. The server fills an empty
// table without an undo record per row, while updating every wide row in place costs two to three
// times as much. Until the rename the published table is not touched, so a failure leaves it as
// it was; the web site only reads it.

QSet<QString> enMinusculas(QStringList::const_iterator desde, QStringList::const_iterator hasta) {
  QSet<QString> r;
  for (auto i = desde; i != hasta; ++i) r.insert(i->toLower());
  return r;
}

// Every row of ConsumosRD into `destino`, this year cleared and the rebuilt customers' values set:
// a row with no rebuilt customer keeps its login; one with keeps nothing of this year but the new
// values. Every other column (last year, and any the web site adds) is copied as it stands.
QString sqlCopiarReconstruida(const Conexion& w, const QString& destino, const QString& nuevos, const QStringList& todas,
                              const QStringList& columnas, int fijas, const QStringList& borrar) {
  const QSet<QString> login = enMinusculas(columnas.cbegin() + 1, columnas.cbegin() + fijas);
  const QSet<QString> escritas = enMinusculas(columnas.cbegin() + fijas, columnas.cend());
  const QSet<QString> aCero = enMinusculas(borrar.cbegin(), borrar.cend());
  const QString codigo = w.citar(QStringLiteral("CodigoCliente"));
  QStringList nombresCols, valores;
  for (const QString& t : todas) {
    const QString c = w.citar(t), l = t.toLower();
    nombresCols << c;
    if (l == QLatin1String("anioactual") && login.contains(l)) valores << QStringLiteral("COALESCE(n.%1, 0)").arg(c);
    else if (login.contains(l)) valores << QStringLiteral("CASE WHEN n.%2 IS NULL THEN c.%1 ELSE n.%1 END").arg(c, codigo);
    else if (escritas.contains(l)) valores << QStringLiteral("COALESCE(n.%1, 0)").arg(c);
    else if (aCero.contains(l)) valores << QStringLiteral("0");
    else valores << QStringLiteral("c.") + c;
  }
  return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 c LEFT JOIN %5 n ON c.%6 = n.%6")
      .arg(w.citar(destino), nombresCols.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
           w.citar(nombres::ConsumosRD), w.citar(nuevos), codigo);
}

// Customers without a row get one (in `destino`); months no group reached stay Null, as in any
// new row.
QString sqlAnadirNuevos(const Conexion& w, const QString& nuevos, const QStringList& columnas,
                        const QString& destino = nombres::ConsumosRD) {
  QStringList cols, desde;
  for (const QString& c : columnas) {
    cols << w.citar(c);
    desde << QStringLiteral("n.") + w.citar(c);
  }
  const QString codigo = w.citar(QStringLiteral("CodigoCliente"));
  return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 n WHERE NOT EXISTS (SELECT 1 FROM %5 c WHERE c.%6 = n.%6)")
      .arg(w.citar(destino), cols.join(QStringLiteral(", ")), desde.join(QStringLiteral(", ")), w.citar(nuevos),
           w.citar(nombres::ConsumosRD), codigo);
}

// The copy into the rebuilt table a range of customers at a time, on a web connection of its own,
// while the next customers are still being read and written to the work table: the server's copy,
// as costly as a bulk load of the table, then overlaps the reading instead of following it. A
// range is handed over once the work table holds (committed) every customer of it. Both tables are
// this user's own until the rename, so a failure leaves only them to drop. Without a second
// connection the whole copy runs on the caller's connection at the end.
class CopiaPorTramos {
 public:
  // A statement of the copy, and how a range's condition on its customer column is added to it.
  struct Sql {
    QString sql, enlace, columna;
    QString en(const QString& condicion) const {
      return condicion.isEmpty() ? sql : sql + enlace + condicion.arg(columna);
    }
  };
  CopiaPorTramos(Conexion& web, Sql copiar, Sql anadir) : web_(web), copiar_(std::move(copiar)), anadir_(std::move(anadir)) {
    for (auto& h : hilos_) {
      h = std::make_unique<ConexionEnHilo>(web.parametros());
      if (h->disponible()) abiertos_.push_back(h.get());
    }
  }
  ~CopiaPorTramos() {
    parar_ = true;  // the ranges still waiting are not copied
    for (auto& h : hilos_) h.reset();  // before the members their work uses
  }
  CopiaPorTramos(const CopiaPorTramos&) = delete;
  CopiaPorTramos& operator=(const CopiaPorTramos&) = delete;

  // The work table holds every customer up to `codigo`.
  void hasta(qint64 codigo) {
    poner(desde_, codigo, false);
    desde_ = codigo;
  }
  // Copies the rest and waits for every range; the rows added for customers the table lacked.
  qint64 terminar() {
    if (abiertos_.empty()) {
      web_.ejecutar(copiar_.sql);
      return web_.ejecutar(anadir_.sql);
    }
    poner(desde_, std::nullopt, true);
    for (size_t i = 0; i < pasos_.size(); ++i) abiertos_[i % abiertos_.size()]->esperar(*pasos_[i]);
    for (const auto& p : pasos_) {
      if (p->fallo) std::rethrow_exception(p->fallo);
      // Not run: the connection's earlier work failed, and that failure comes first.
      if (!p->hecho) throw ErrorBD(CategoriaError::Conexion, QStringLiteral("No se ha podido copiar la tabla de consumos"));
    }
    return anadidas_;
  }

 private:
  // "%1 > ? AND %1 <= ?", open at either end; the last range also takes a customer without code.
  static QString condicion(bool desde, bool hasta, bool ultimo) {
    QStringList partes;
    if (desde) partes << QStringLiteral("%1 > ?");
    if (hasta) partes << QStringLiteral("%1 <= ?");
    if (partes.isEmpty()) return {};
    QString c = partes.join(QStringLiteral(" AND "));
    return ultimo ? QStringLiteral("(%1 OR %2 IS NULL)").arg(c, QStringLiteral("%1")) : c;
  }
  void poner(std::optional<qint64> desde, std::optional<qint64> hasta, bool ultimo) {
    if (abiertos_.empty()) return;
    QVariantList v;
    if (desde) v << *desde;
    if (hasta) v << *hasta;
    auto paso = std::make_shared<ConexionEnHilo::Paso>();
    paso->trabajo = [this, v, tramo = condicion(desde.has_value(), hasta.has_value(), ultimo)](Conexion& c) {
      if (parar_) return;
      c.ejecutar(copiar_.en(tramo), v);
      anadidas_ += c.ejecutar(anadir_.en(tramo), v);
    };
    // The ranges take turns among the connections, so the server copies several at once.
    abiertos_[pasos_.size() % abiertos_.size()]->encolar(paso);
    pasos_.push_back(std::move(paso));
  }

  Conexion& web_;
  const Sql copiar_, anadir_;
  std::optional<qint64> desde_;
  std::atomic<bool> parar_ = false;
  std::atomic<qint64> anadidas_ = 0;  // on the threads; read once they are done
  std::vector<std::shared_ptr<ConexionEnHilo::Paso>> pasos_;
  std::array<std::unique_ptr<ConexionEnHilo>, 2> hilos_;
  // Those that opened; none: the whole copy at the end, on the run's connection.
  std::vector<ConexionEnHilo*> abiertos_;
};

// MariaDB when the table cannot be set aside: each rebuilt customer's row is updated where it
// exists and added where it does not, in the caller's unit, as the row-by-row rebuild does (its
// triggers see each row). The updates go by array-bound batches; a refused value costs its
// column, a row that cannot be written is reported, as in every web copy.
class EscrituraEnSitio {
 public:
  EscrituraEnSitio(Conexion& w, const QStringList& columnas, int fijas, ControlErrores& errores)
      : w_(w), fijas_(fijas), errores_(errores), nuevas_(w, nombres::ConsumosRD, columnas, errores) {
    Consulta c = w.consulta(QStringLiteral("SELECT %1 FROM %2").arg(w.citar(columnas.first()), w.citar(nombres::ConsumosRD)));
    while (c.siguiente()) existentes_.insert(c.valor(0).toLongLong());
    QStringList sets, nombresParametros;
    std::vector<SentenciaMasivaMySQL::Tipo> tipos;
    for (int i = 1; i < columnas.size(); ++i) {
      sets << w.citar(columnas.at(i)) + QStringLiteral(" = ?");
      nombresParametros << columnas.at(i);
      tipos.push_back(i >= fijas                                       ? SentenciaMasivaMySQL::Tipo::Real
                      : columnas.at(i) == QLatin1String("AnioActual") ? SentenciaMasivaMySQL::Tipo::Entero
                                                                       : SentenciaMasivaMySQL::Tipo::Texto);
    }
    nombresParametros << columnas.first();
    tipos.push_back(SentenciaMasivaMySQL::Tipo::Entero);
    sql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
               .arg(w.citar(nombres::ConsumosRD), sets.join(QStringLiteral(", ")), w.citar(columnas.first()));
    parametros_ = int(nombresParametros.size());
    if (SentenciaMasivaMySQL::disponible(w)) {
      masiva_ = std::make_unique<SentenciaMasivaMySQL>(w, sql_, parametros_, lote_, SentenciaMasivaMySQL::SiFalla::FilaAFila,
                                                       std::move(tipos));
      masiva_->nombrarColumnas(nombresParametros);
      masiva_->nombrarFilas({parametros_ - 1}, filaDeValores);  // the customer's code, last
    } else {
      una_ = std::make_unique<Sentencia>(w, sql_);
    }
    fila_.resize(size_t(parametros_));
  }

  // `valores`: one per column, the customer's code first.
  void anadir(qint64 cliente, std::vector<QVariant>& valores) {
    if (!existentes_.contains(cliente)) {
      nuevas_.anadir(valores.data());
      return;
    }
    // This year was cleared: a month no group reached stays 0 in a row that exists.
    for (size_t k = size_t(fijas_); k < valores.size(); ++k)
      if (valores[k].isNull()) valores[k] = 0.0;
    if (masiva_) {
      if (masiva_->filas() >= lote_) enviar();
      for (size_t k = 1; k < valores.size(); ++k) fila_[k - 1] = &valores[k];
      fila_.back() = &valores.front();
      masiva_->anadirFila(fila_.data());
      return;
    }
    QVariantList v;
    for (size_t k = 1; k < valores.size(); ++k) v << valores[k];
    v << valores.front();
    PuntoGuardado punto(w_, QStringLiteral("fila_consumos"));
    try {
      una_->ejecutar(v);
      punto.liberar();
    } catch (const ErrorBD& e) {
      if (!esErrorDeFila(e.categoria())) throw;
      punto.deshacer();
      errores_.informar(filaOmitida(nombres::ConsumosRD, e), filaCliente(valores.front()));
      ++fallidas_;
    }
  }

  void terminar() {
    nuevas_.terminar();
    if (!masiva_) return;
    enviar();
    w_.completarPendiente();
    recoger();
  }
  qint64 nuevas() const { return nuevas_.escritas(); }
  qint64 fallidas() const { return fallidas_ + nuevas_.fallidas(); }

 private:
  void enviar() {
    masiva_->enviar(w_.enTransaccion());
    recoger();
  }
  void recoger() {
    const SentenciaMasivaMySQL::Balance b = masiva_->recoger();
    fallidas_ += b.fallidas;
    informarBalance(b, nombres::ConsumosRD, errores_);
  }

  static constexpr int lote_ = 500;
  Conexion& w_;
  int fijas_;
  ControlErrores& errores_;
  QSet<qint64> existentes_;
  CopiaTablaWeb nuevas_;
  QString sql_;
  int parametros_ = 0;
  std::unique_ptr<SentenciaMasivaMySQL> masiva_;
  std::unique_ptr<Sentencia> una_;
  std::vector<const QVariant*> fila_;
  qint64 fallidas_ = 0;
};

// A value the readers left as a plain number of type T, read without a conversion.
template <typename T>
T numero(const QVariant& v) {
  Q_ASSERT(v.metaType() == QMetaType::fromType<T>());
  return *static_cast<const T*>(v.constData());
}

// The empty text, not Null, when there is no login: a null QString would be bound as Null.
QString textoOVacio(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

void informarFalta(ControlErrores& errores, const QString& columna) {
  errores.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("La tabla web «%1» no tiene la columna «%2»; no se ha escrito.")
                                                     .arg(nombres::ConsumosRD, columna)));
}

}  // namespace

ResultadoConsumos ActualizarConsumosAnioActual(Contexto& ctx, FiltroFacturas filtro, Progreso& progreso,
                                               ControlErrores& errores, int anio) {
  ResultadoConsumos r;
  if (!ctx.dialogos().preguntaDestructiva(QStringLiteral("¿Desea Exportar Consumos Año Actual ?"))) {
    r.cancelado = true;
    return r;
  }
  if (anio == 0) anio = QDate::currentDate().year();
  Conexion& e = ctx.empresa();
  Conexion& w = ctx.web();
  const int empresa = ctx.codigoEmpresa();
  // How the rebuilt rows reach ConsumosRD: SQLite through a work table in one unit; MariaDB by a
  // table set aside and swapped in, unless that would lose what a user relies on, then in place.
  enum class Modo { Unidad, Aparte, EnSitio };
  Modo modo = Modo::Unidad;
  TablasTrabajo tablas;
  // One rebuild at a time on a web office: two would each copy the table as the other left it. A
  // second one waits a while for the first, then says so.
  std::optional<CerrojoNombrado> cerrojo;
  try {
    cerrojo.emplace(w, QStringLiteral("consumos"), 120);
    if (!cerrojo->tomado()) {
      errores.informar(ErrorBD(CategoriaError::Otra, QStringLiteral("Otro puesto está actualizando los consumos del año en la "
                                                                    "Web; inténtelo de nuevo cuando termine.")));
      return r;
    }
    tablas = tablasTrabajo(ctx, w);
    if (w.motor() == Motor::MySQL) modo = sePuedeSustituir(w) ? Modo::Aparte : Modo::EnSitio;
  } catch (const std::exception& ex) {
    errores.informar(ex);
    return r;
  }
  const QString& nuevos = tablas.nuevos;
  const QString& reconstruida = tablas.reconstruida;
  try {
    // Everything that reads the company comes first: a selection that cannot be opened leaves the
    // web table untouched.
    const QHash<QString, int> meses = mesesPorTipo(e, empresa);
    const SeleccionGrupos s = seleccionGrupos(e, empresa, anio, filtro);
    const std::vector<std::pair<QVariant, qint64>> porMes = periodosPorMes(e, s);
    qint64 total = 0;
    for (const auto& m : porMes) total += m.second;
    // Read ahead, each reader also finding its groups' months per period, while this thread merges
    // them by customer and builds the rows and the web connection's thread stores them.
    const QStringList leidas{u("CodAbonado"), u("TipoPeriodo"), u("BimLectura"), u("Consumo1"), u("Consumo2"),
                             u("Consumo3"),   u("Consumo4"),    u("Consumo5"),   u("Consumo6")};
    FuenteEmpresa logins(e, sqlLogins(e), {empresa}, {u("Cliente"), u("Usuario"), u("Password")},
                         FuenteEmpresa::Lectura::Adelantada);
    std::vector<std::unique_ptr<FuenteEmpresa>> lectores =
        FuenteEmpresa::adelantadas(e, repartirMeses(e, s, porMes), leidas, [&meses](std::vector<QVariant>& f) {
          // Plain numbers, converted on the reader's thread: the customer, the period's months,
          // its reading month and the six consumptions (none is 0).
          f[0] = f[0].toLongLong();
          f[1] = f[1].isNull() ? 1 : meses.value(claveTipo(f[1]), 1);
          f[2] = f[2].toInt();
          for (int p = 0; p < rd::periodosAcumulados; ++p) f[size_t(3 + p)] = f[size_t(3 + p)].isNull() ? 0.0 : f[size_t(3 + p)].toDouble();
        }, tramosClientes(e, empresa, anio, porMes), gruposDelante);
    progreso.fase(tituloFase, total);
    bool hayLogin = logins.siguiente();
    // The login row of the customer, or none: both streams come in customer order.
    auto loginDe = [&](qint64 c) -> const QVariant* {
      while (hayLogin && logins[0].toLongLong() < c) hayLogin = logins.siguiente();
      return hayLogin && logins[0].toLongLong() == c ? logins.fila() : nullptr;
    };

    // The columns this rebuild writes, of those the web table has; a missing one costs itself.
    const QSet<QString> existentes = columnasTabla(w, nombres::ConsumosRD);
    QStringList columnas;
    std::vector<std::pair<int, int>> mesPeriodo;  // of each month column in `columnas`
    for (const char* c : {"CodigoCliente", "Usuario", "Password", "AnioActual"}) {
      if (existentes.contains(u(c).toLower())) columnas << u(c);
      else if (qstrcmp(c, "CodigoCliente") == 0)
        throw ErrorBD(CategoriaError::Otra,
                      QStringLiteral("La tabla web «%1» no tiene la columna «CodigoCliente».").arg(nombres::ConsumosRD));
      else informarFalta(errores, u(c));
    }
    const int fijas = int(columnas.size());
    enum class Fija { Codigo, Usuario, Clave, Anio };
    std::vector<Fija> fijasDe;
    for (const QString& c : columnas)
      fijasDe.push_back(c == QLatin1String("CodigoCliente") ? Fija::Codigo
                        : c == QLatin1String("Usuario")     ? Fija::Usuario
                        : c == QLatin1String("Password")    ? Fija::Clave
                                                            : Fija::Anio);
    QStringList borrar;
    for (int m = 1; m <= rd::meses; ++m)
      for (int p = 1; p <= rd::periodos; ++p) {
        const QString c = rd::columna(m, p);
        if (!existentes.contains(c.toLower())) {
          informarFalta(errores, c);
          continue;
        }
        borrar << c;
        if (p <= rd::periodosAcumulados) {
          columnas << c;
          mesPeriodo.emplace_back(m, p);
        }
      }

    const bool aparte = modo == Modo::Aparte;
    QStringList todas;
    std::optional<Transaccion> t;
    std::optional<CopiaPorTramos> tramos;
    std::optional<EscrituraEnSitio> enSitio;
    const bool conAnio = columnas.contains(QStringLiteral("AnioActual"));
    if (aparte) {
      try {
        borrarRestos(w, ctx.CodigoUsuarioActual);
      } catch (const std::exception&) {
        // What is left over goes at a later run.
      }
      crearTablaNuevos(w, nuevos, columnas);
      todas = w.columnas(nombres::ConsumosRD);
      w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(w.citar(reconstruida)));
      w.ejecutar(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(w.citar(reconstruida), w.citar(nombres::ConsumosRD)));
      const QString codigo = w.citar(QStringLiteral("CodigoCliente"));
      tramos.emplace(w,
                     CopiaPorTramos::Sql{sqlCopiarReconstruida(w, reconstruida, nuevos, todas, columnas, fijas, borrar),
                                         QStringLiteral(" WHERE "), QStringLiteral("c.") + codigo},
                     CopiaPorTramos::Sql{sqlAnadirNuevos(w, nuevos, columnas, reconstruida), QStringLiteral(" AND "),
                                         QStringLiteral("n.") + codigo});
    } else if (modo == Modo::EnSitio) {
      // This year of every row cleared, then each customer written, in one unit.
      t.emplace(w);
      if (!borrar.isEmpty() || conAnio) w.ejecutar(sqlBorrar(w, borrar, conAnio));
      enSitio.emplace(w, columnas, fijas, errores);
    } else {
      t.emplace(w);
      crearTablaNuevos(w, nuevos, columnas);
    }
    qint64 fallidas = 0;
    {
      // On MariaDB the work table takes the customers a range at a time, each range in a unit of
      // its own that its copy then reads; elsewhere everything is one unit.
      std::optional<Transaccion> unidad;
      std::optional<CopiaTablaWeb> copia;
      int enTramo = 0;
      // One copy (one prepared statement) serves every range: a range ends with its rows stored
      // and committed.
      auto cerrarTramo = [&] {
        if (!copia) return;
        copia->terminar();
        if (unidad) unidad->confirmar();
        unidad.reset();
      };
      std::vector<QVariant> valores(size_t(columnas.size()));
      FilaConsumos fila;
      auto escribir = [&](qint64 cliente) {
        for (size_t k = 0; k < mesPeriodo.size(); ++k)
          valores[size_t(fijas) + k] = fila.actual(mesPeriodo[k].first, mesPeriodo[k].second);
        if (enSitio) {
          enSitio->anadir(cliente, valores);
          ++r.clientes;
          return;
        }
        if (tramos && !unidad) unidad.emplace(w);
        if (!copia) {
          copia.emplace(w, nuevos, columnas, errores);
          copia->nombrarComo(nombres::ConsumosRD);
        }
        copia->anadir(valores.data());
        ++r.clientes;
        if (tramos && ++enTramo == clientesPorTramo) {
          cerrarTramo();
          tramos->hasta(cliente);
          enTramo = 0;
        }
      };
      // The customer each reader is at, or none at its end.
      std::vector<std::optional<qint64>> en(lectores.size());
      auto avanzar = [&](size_t i) {
        en[i] = lectores[i]->siguiente() ? std::optional(numero<qlonglong>((*lectores[i])[0])) : std::nullopt;
      };
      for (size_t i = 0; i < lectores.size(); ++i) avanzar(i);
      for (;;) {
        // The lowest of them: every reader comes in customer order.
        const QVariant* codigo = nullptr;
        qint64 cliente = 0;
        for (size_t i = 0; i < lectores.size(); ++i)
          if (en[i] && (!codigo || *en[i] < cliente)) {
            codigo = lectores[i]->fila();
            cliente = *en[i];
          }
        if (!codigo) break;
        fila.vaciar();
        const QVariant* login = loginDe(cliente);
        for (int k = 0; k < fijas; ++k) {
          QVariant& v = valores[size_t(k)];
          switch (fijasDe[size_t(k)]) {
            case Fija::Codigo: v = *codigo; break;
            case Fija::Usuario: v = textoOVacio(login ? login[1] : QVariant()); break;
            case Fija::Clave: v = textoOVacio(login ? login[2] : QVariant()); break;  // whole, never cut
            case Fija::Anio: v = anio; break;
          }
        }
        for (size_t i = 0; i < lectores.size(); ++i) {
          const FuenteEmpresa& g = *lectores[i];
          while (en[i] == cliente) {
            ConsumosPeriodo consumos;
            for (int p = 0; p < rd::periodosAcumulados; ++p) consumos[size_t(p)] = numero<double>(g[3 + p]);
            AcumularConsumoMes(numero<int>(g[2]), numero<int>(g[1]), fila, consumos);
            avanzar(i);
            progreso.avance(++r.grupos);
          }
        }
        escribir(cliente);
      }
      cerrarTramo();
      if (copia) fallidas += copia->fallidas();
    }
    if (tramos) {
      // The last range, and the end of the copy into the table set aside.
      r.filasNuevas = tramos->terminar();
    } else if (enSitio) {
      enSitio->terminar();
      r.filasNuevas = enSitio->nuevas();
      fallidas += enSitio->fallidas();
      t->confirmar();
    } else {
      // This year of every row cleared and the rebuilt customers written, in the same unit.
      if (!borrar.isEmpty() || conAnio) w.ejecutar(sqlBorrar(w, borrar, conAnio));
      if (columnas.size() > 1) w.ejecutar(sqlActualizarExistentes(w, nuevos, columnas, fijas));
      r.filasNuevas = w.ejecutar(sqlAnadirNuevos(w, nuevos, columnas));
      borrarTablaNuevos(w, nuevos);
      t->confirmar();
    }
    if (aparte) {
      // One statement swaps the two tables: a reader sees the old one or the new one.
      const QString& sustituida = tablas.sustituida;
      w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(w.citar(sustituida)));
      w.ejecutar(QStringLiteral("RENAME TABLE %1 TO %2, %3 TO %1")
                     .arg(w.citar(nombres::ConsumosRD), w.citar(sustituida), w.citar(reconstruida)));
      // The rebuild is in place: what is left over goes at the next run if it cannot go now.
      try {
        w.ejecutar(QStringLiteral("DROP TABLE %1").arg(w.citar(sustituida)));
        borrarTablaNuevos(w, nuevos);
      } catch (const std::exception&) {
      }
    }
    r.filasFallidas = fallidas;
    r.clientes -= fallidas;
    r.completado = true;
  } catch (const std::exception& ex) {
    errores.informar(ex);
    r.incierto = ControlErrores::resultadoIncierto(ex);
    // The work tables outlive a rollback on MariaDB.
    try {
      if (modo != Modo::EnSitio) borrarTablaNuevos(w, nuevos);
      if (modo == Modo::Aparte) w.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(w.citar(reconstruida)));
    } catch (const std::exception&) {
    }
  }
  return r;
}

ResultadoConsumos TraspasarConsumosAnioAnterior(Contexto& ctx, ControlErrores& errores) {
  ResultadoConsumos r;
  Dialogos& d = ctx.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea actualizar Año Anterior con Año Actual?"))) {
    r.cancelado = true;
    return r;
  }
  Conexion& w = ctx.web();
  try {
    // Rolled over and not rebuilt since: a second roll-over would turn last year into zeros.
    const QString anio = w.citar(QStringLiteral("AnioActual"));
    Consulta c = w.consulta(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN %1 IS NULL OR %1 <> 0 THEN 1 ELSE 0 END) FROM %2")
                                .arg(anio, w.citar(nombres::ConsumosRD)));
    if (c.siguiente() && c.valor(0).toLongLong() > 0 && c.valor(1).toLongLong() == 0 &&
        !d.preguntaDestructiva(QStringLiteral("Los consumos del Año Actual ya están a cero: el año ya se traspasó y no se ha "
                                       "vuelto a actualizar. Si continúa, el Año Anterior quedará también a cero.\n"
                                       "¿Desea continuar?"))) {
      r.cancelado = true;
      return r;
    }
  } catch (const std::exception& ex) {
    errores.informar(ex);
    return r;
  }
  d.cursorEspera(true);
  try {
    // The copy first and the clearing only once every copy is in: one unit.
    Transaccion t(w);
    PasarAnioActualAAnterior(w);
    BorrarConsumosAnioActual(w);
    t.confirmar();
    r.completado = true;
  } catch (const std::exception& ex) {
    errores.informar(ex);
    r.incierto = ControlErrores::resultadoIncierto(ex);
  }
  d.cursorEspera(false);
  return r;
}
