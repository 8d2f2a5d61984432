// The yearly consumption history: the month rule, the accumulation into one row, the current-year
// rebuild and the year roll-over, against a SQLite company and a MariaDB (or SQLite) web office.
#include "common/control_errores.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/nombres_tablas.h"
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"
#include "export/consumos/consumos_anio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <optional>
#include <utility>
#include <thread>

Q_DECLARE_METATYPE(FiltroFacturas)

namespace {
namespace rd = tablas::consumos_rd;
const QVariant nulo;
const int anio = 2025;

QDateTime dt(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(10, 0)); }

// One invoice of customer `cliente` for reading period `bim` of `anio`, type `tipo`, with its
// access-tariff consumptions P1..P3.
void factura(Conexion& e, int numero, int cliente, int bim, const QVariant& tipo, double p1, const QVariant& p2 = 0.0,
             double p3 = 0.0, int anioLectura = anio, int empresa = 1) {
  datos_fases::factura(e, numero, dt(anioLectura, 3, 1), QStringLiteral("A"),
                       {{QStringLiteral("CodAbonado"), cliente}, {QStringLiteral("BimLectura"), bim},
                        {QStringLiteral("AñoLectura"), anioLectura}, {QStringLiteral("TipoPeriodo"), tipo}},
                       {{QStringLiteral("TotConsumoP1"), p1}, {QStringLiteral("TotConsumoP2"), p2}, {QStringLiteral("TotConsumoP3"), p3}},
                       empresa);
}

void periodo(Conexion& e, int empresa, const QString& tipo, int meses) {
  demo::insertar(e, nombres::Periodos, {QStringLiteral("empresa"), QStringLiteral("Tipo"), QStringLiteral("Meses")},
                 {empresa, tipo, meses});
}

void login(Conexion& e, int cliente, const QVariant& usuario, const QVariant& clave) {
  demo::insertar(e, nombres::ClientesPassword,
                 {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                 {1, cliente, usuario, clave});
}

// A ConsumosRD row with the given columns.
void filaWeb(Conexion& w, int cliente, const QVariantMap& columnas) {
  QVariantMap v = columnas;
  v.insert(QStringLiteral("CodigoCliente"), cliente);
  demo::insertar(w, nombres::ConsumosRD, v.keys(), v.values());
}

QVariantMap filaDe(Conexion& w, int cliente) {
  const auto f = datos_prueba::filas(w, nombres::ConsumosRD, QStringLiteral("CodigoCliente"),
                                     QStringLiteral("CodigoCliente = %1").arg(cliente));
  return f.isEmpty() ? QVariantMap() : f.first();
}

// The MariaDB tables named like ConsumosRD: 1 when no work table of a rebuild is left.
int tablasConsumos(Conexion& w) {
  return w.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                "AND TABLE_NAME LIKE 'ConsumosRD%'"))
      .toInt();
}

// A value of a row, compared without regard to the column name's case.
QVariant de(const QVariantMap& fila, const QString& columna) {
  for (auto it = fila.cbegin(); it != fila.cend(); ++it)
    if (it.key().compare(columna, Qt::CaseInsensitive) == 0) return it.value();
  return QVariant();
}

ResultadoConsumos reconstruir(EntornoExportacion& ent, FiltroFacturas filtro = FiltroFacturas::Todas) {
  ProgresoGrabado p;
  ControlErrores errores(ent.dialogos);
  ent.dialogos.responder({true});
  return ActualizarConsumosAnioActual(ent.ctx, filtro, p, errores, anio);
}
}  // namespace

class PruebaConsumosAnio : public QObject {
  Q_OBJECT
  // One MariaDB environment for the tests that need no other: building one takes seconds.
  std::unique_ptr<EntornoExportacion> compartido_;

  EntornoExportacion& entorno() {
    if (!compartido_) compartido_ = std::make_unique<EntornoExportacion>(QStringLiteral("consumos"));
    EntornoExportacion& ent = *compartido_;
    for (const QString& t : {nombres::ReciboGrafico, nombres::FacturaPeaje, nombres::Periodos, nombres::ClientesPassword,
                             nombres::Recibo, nombres::FacturasPDFClientes})
      ent.empresa().ejecutar(QStringLiteral("DELETE FROM ") + ent.empresa().citar(t));
    ent.web().ejecutar(QStringLiteral("DELETE FROM ConsumosRD"));
    ent.dialogos.limpiar();
    ent.dialogos.esperas = 0;
    return ent;
  }

 private slots:
  void cleanupTestCase() { compartido_.reset(); }

  void nombres() {
    const QStringList c = rd::columnas();
    QCOMPARE(c.size(), 173);
    QCOMPARE(c.at(5), QStringLiteral("EneroP1"));
    QVERIFY(c.contains(QStringLiteral("SeptiembreP7")));
    QCOMPARE(c.last(), QStringLiteral("DiciembreP7N"));
    QCOMPARE(QSet<QString>(c.begin(), c.end()).size(), 173);
  }

  void mesDeConsumo_data() {
    QTest::addColumn<int>("lectura");
    QTest::addColumn<int>("meses");
    QTest::addColumn<int>("mes");
    QTest::newRow("mensual 1") << 1 << 1 << 1;
    QTest::newRow("mensual 12") << 12 << 1 << 12;
    QTest::newRow("mensual 0") << 0 << 1 << 0;
    QTest::newRow("mensual 13") << 13 << 1 << 0;
    QTest::newRow("mensual -1") << -1 << 1 << 0;
    QTest::newRow("bimestral 1") << 1 << 2 << 2;
    QTest::newRow("bimestral 6") << 6 << 2 << 12;
    QTest::newRow("bimestral 7") << 7 << 2 << 0;
    QTest::newRow("bimestral 12") << 12 << 2 << 0;
    QTest::newRow("meses 0 como 2") << 3 << 0 << 6;
    QTest::newRow("meses 3 como 2") << 3 << 3 << 6;
  }
  void mesDeConsumo() {
    QFETCH(int, lectura);
    QFETCH(int, meses);
    QFETCH(int, mes);
    QCOMPARE(::mesDeConsumo(lectura, meses), mes);
  }

  // Null takes the consumption, a value adds it; two groups on one month add up; nothing else moves.
  void acumularMes() {
    FilaConsumos f;
    f.actual(3, 1) = 10.0;
    f.actual(3, 7) = 4.0;
    f.actual(4, 1) = 8.0;
    AcumularConsumoMes(3, 1, f, {5, 0, 7, 0, 0, -2});
    QCOMPARE(f.actual(3, 1).toDouble(), 15.0);
    QCOMPARE(f.actual(3, 2).toDouble(), 0.0);
    QVERIFY(!f.actual(3, 2).isNull());
    QCOMPARE(f.actual(3, 3).toDouble(), 7.0);
    QCOMPARE(f.actual(3, 6).toDouble(), -2.0);
    QCOMPARE(f.actual(3, 7).toDouble(), 4.0);
    QCOMPARE(f.actual(4, 1).toDouble(), 8.0);
    QVERIFY(f.anterior(3, 1).isNull());

    FilaConsumos g;
    AcumularConsumoMes(2, 1, g, {1, 2, 3, 4, 5, 6});
    AcumularConsumoMes(1, 2, g, {10, 20, 30, 40, 50, 60});
    QCOMPARE(g.actual(2, 1).toDouble(), 11.0);
    QCOMPARE(g.actual(2, 6).toDouble(), 66.0);
    QVERIFY(g.actual(1, 1).isNull());

    FilaConsumos nada;
    AcumularConsumoMes(7, 2, nada, {1, 1, 1, 1, 1, 1});
    AcumularConsumoMes(13, 1, nada, {1, 1, 1, 1, 1, 1});
    for (int m = 1; m <= 12; ++m)
      for (int p = 1; p <= 7; ++p) QVERIFY(nada.actual(m, p).isNull());
  }

  void acumularMesAnterior_data() {
    QTest::addColumn<int>("borrar1");
    QTest::addColumn<int>("borrar2");
    QTest::addColumn<double>("marzoP2N");
    QTest::newRow("(-1,-1) reemplaza") << -1 << -1 << 15.0;
    QTest::newRow("(1,-1) suma") << 1 << -1 << 55.0;
    QTest::newRow("(-1,0) suma") << -1 << 0 << 55.0;
    QTest::newRow("(0,0) suma") << 0 << 0 << 55.0;
  }
  void acumularMesAnterior() {
    QFETCH(int, borrar1);
    QFETCH(int, borrar2);
    QFETCH(double, marzoP2N);
    FilaConsumos f;
    f.anterior(3, 2) = 40.0;
    f.anterior(3, 7) = 9.0;
    f.actual(3, 2) = 1.0;
    AcumularConsumoMesAnterior(3, 1, f, {0, 15, 0, 0, 0, 0}, qint16(borrar1), qint16(borrar2));
    QCOMPARE(f.anterior(3, 2).toDouble(), marzoP2N);
    QCOMPARE(f.anterior(3, 1).toDouble(), 0.0);  // Null takes the 0
    QCOMPARE(f.anterior(3, 7).toDouble(), 9.0);
    QCOMPARE(f.actual(3, 2).toDouble(), 1.0);
    // Bimonthly period 6 goes to December; no month writes nothing, flags or not.
    AcumularConsumoMesAnterior(6, 2, f, {1, 1, 1, 1, 1, 1}, qint16(borrar1), qint16(borrar2));
    QCOMPARE(f.anterior(12, 6).toDouble(), 1.0);
    AcumularConsumoMesAnterior(8, 2, f, {1, 1, 1, 1, 1, 1}, -1, -1);
    AcumularConsumoMesAnterior(0, 1, f, {1, 1, 1, 1, 1, 1}, -1, -1);
    QVERIFY(f.anterior(8, 1).isNull());
    QCOMPARE(f.anterior(3, 2).toDouble(), marzoP2N);
  }

  void reconstruccion_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("MariaDB") << true;
    QTest::newRow("SQLite") << false;
  }
  // The year's groups land on their months, the customers without a row get one, those with one
  // keep last year, and a customer without invoices keeps his row with this year cleared.
  void reconstruccion() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("consumos_rec"), mariadb);
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    periodo(e, 1, QStringLiteral("M"), 1);
    periodo(e, 1, QStringLiteral("B"), 2);
    periodo(e, 2, QStringLiteral("X"), 2);  // another company's type
    // 10: monthly, no row yet, no login; two invoices of one period are summed, Null counts 0.
    factura(e, 1, 10, 1, QStringLiteral("M"), 100, 50);
    factura(e, 2, 10, 4, QStringLiteral("M"), 7, nulo);
    factura(e, 3, 10, 4, QStringLiteral("M"), 3, 1.5);
    datos_fases::factura(e, 4, dt(anio, 5, 1), QVariant(), {{QStringLiteral("CodAbonado"), 10}, {QStringLiteral("BimLectura"), 5},
                                                             {QStringLiteral("AñoLectura"), anio}});  // no detail: not counted
    // 20: bimonthly period 2 and a monthly period 4 on April; period 7 of a bimonthly type writes nothing.
    factura(e, 5, 20, 2, QStringLiteral("B"), 20);
    factura(e, 6, 20, 4, QStringLiteral("M"), 5);
    factura(e, 7, 20, 7, QStringLiteral("B"), 1000);
    factura(e, 8, 20, 3, QStringLiteral("X"), 9);   // type of another company: monthly
    factura(e, 9, 20, 5, nulo, 11);                // no type: monthly
    // 30: a row with last year's figures and stale ones of this year; a password as long as the
    // web column holds.
    factura(e, 10, 30, 6, QStringLiteral("B"), 60);
    login(e, 30, QStringLiteral("usuario30"), QStringLiteral("123456789012345"));
    login(e, 10, nulo, nulo);
    filaWeb(w, 30, {{QStringLiteral("Usuario"), QStringLiteral("viejo")}, {QStringLiteral("AnioActual"), anio},
                    {QStringLiteral("AnioAnterior"), anio - 1}, {QStringLiteral("EneroP1"), 99.0},
                    {QStringLiteral("EneroP7"), 3.0}, {QStringLiteral("EneroP1N"), 5.0}, {QStringLiteral("DiciembreP7N"), 2.0}});
    // 40: a row and no invoice of the year; 50: another year and another company do not count.
    filaWeb(w, 40, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("MarzoP2"), 8.0}, {QStringLiteral("MarzoP2N"), 4.0},
                    {QStringLiteral("Usuario"), QStringLiteral("u40")}});
    factura(e, 11, 40, 1, QStringLiteral("M"), 1, 0.0, 0.0, anio - 1);
    factura(e, 12, 50, 1, QStringLiteral("M"), 1, 0.0, 0.0, anio, 2);

    ProgresoGrabado p;
    ControlErrores errores(ent.dialogos);
    ent.dialogos.responder({true});
    const ResultadoConsumos r = ActualizarConsumosAnioActual(ent.ctx, FiltroFacturas::Todas, p, errores, anio);
    QVERIFY2(r.completado, qPrintable(ent.dialogos.todo().join(QLatin1Char('\n'))));
    QCOMPARE(ent.dialogos.preguntas(), QStringList{QStringLiteral("¿Desea Exportar Consumos Año Actual ?")});
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
    QCOMPARE(r.grupos, 8);
    QCOMPARE(r.clientes, 3);
    QCOMPARE(r.filasNuevas, 2);
    QCOMPARE(p.fases, QStringList{QStringLiteral("Actualizar Consumos Año Actual")});
    QCOMPARE(p.totales, QList<qint64>{9});  // the bar counts periods, the invoice without detail included
    QCOMPARE(datos_fases::contar(w, nombres::ConsumosRD), 4);

    const QVariantMap c10 = filaDe(w, 10);
    QCOMPARE(de(c10, QStringLiteral("Usuario")).toString(), QString());
    QVERIFY(!de(c10, QStringLiteral("Usuario")).isNull());
    QCOMPARE(de(c10, QStringLiteral("Password")).toString(), QString());
    QCOMPARE(de(c10, QStringLiteral("AnioActual")).toInt(), anio);
    QCOMPARE(de(c10, QStringLiteral("EneroP1")).toDouble(), 100.0);
    QCOMPARE(de(c10, QStringLiteral("EneroP2")).toDouble(), 50.0);
    QCOMPARE(de(c10, QStringLiteral("AbrilP1")).toDouble(), 10.0);
    QCOMPARE(de(c10, QStringLiteral("AbrilP2")).toDouble(), 1.5);
    QVERIFY(de(c10, QStringLiteral("MayoP1")).isNull());  // a new row keeps Null where no group reached
    QVERIFY(de(c10, QStringLiteral("EneroP7")).isNull());
    QVERIFY(de(c10, QStringLiteral("AnioAnterior")).isNull());
    QVERIFY(de(c10, QStringLiteral("EneroP1N")).isNull());

    const QVariantMap c20 = filaDe(w, 20);
    QCOMPARE(de(c20, QStringLiteral("AbrilP1")).toDouble(), 25.0);
    QCOMPARE(de(c20, QStringLiteral("MarzoP1")).toDouble(), 9.0);
    QCOMPARE(de(c20, QStringLiteral("MayoP1")).toDouble(), 11.0);
    QVERIFY(de(c20, QStringLiteral("JulioP1")).isNull());
    QCOMPARE(de(c20, QStringLiteral("Usuario")).toString(), QString());

    const QVariantMap c30 = filaDe(w, 30);
    QCOMPARE(de(c30, QStringLiteral("Usuario")).toString(), QStringLiteral("usuario30"));
    QCOMPARE(de(c30, QStringLiteral("Password")).toString(), QStringLiteral("123456789012345"));
    QCOMPARE(de(c30, QStringLiteral("DiciembreP1")).toDouble(), 60.0);
    QCOMPARE(de(c30, QStringLiteral("EneroP1")).toDouble(), 0.0);  // cleared, and no group of January
    QCOMPARE(de(c30, QStringLiteral("EneroP7")).toDouble(), 0.0);
    QCOMPARE(de(c30, QStringLiteral("AnioAnterior")).toInt(), anio - 1);
    QCOMPARE(de(c30, QStringLiteral("EneroP1N")).toDouble(), 5.0);
    QCOMPARE(de(c30, QStringLiteral("DiciembreP7N")).toDouble(), 2.0);

    const QVariantMap c40 = filaDe(w, 40);
    QCOMPARE(de(c40, QStringLiteral("AnioActual")).toInt(), 0);
    QCOMPARE(de(c40, QStringLiteral("MarzoP2")).toDouble(), 0.0);
    QVERIFY(!de(c40, QStringLiteral("JunioP5")).isNull());
    QCOMPARE(de(c40, QStringLiteral("MarzoP2N")).toDouble(), 4.0);
    QCOMPARE(de(c40, QStringLiteral("Usuario")).toString(), QStringLiteral("u40"));
    QVERIFY(filaDe(w, 50).isEmpty());

    // A second run gives the same table.
    const ResultadoConsumos r2 = reconstruir(ent);
    QVERIFY(r2.completado);
    QCOMPARE(r2.filasNuevas, 0);
    QCOMPARE(filaDe(w, 30), c30);
    // Customer 10's row exists now, so the clearing reaches it like any other.
    const QVariantMap c10b = filaDe(w, 10);
    QCOMPARE(de(c10b, QStringLiteral("AbrilP1")).toDouble(), 10.0);
    QCOMPARE(de(c10b, QStringLiteral("MayoP1")).toDouble(), 0.0);
    QVERIFY(!de(c10b, QStringLiteral("MayoP1")).isNull());
    QVERIFY(de(c10b, QStringLiteral("EneroP1N")).isNull());
  }

  void claveLarga_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("enSitio");
    QTest::newRow("MariaDB") << true << false;
    QTest::newRow("MariaDB, en sitio") << true << true;
    QTest::newRow("SQLite") << false << false;
  }
  // A password is never cut: one longer than the web column holds is refused there and reported
  // with the published table, the column and the customer, whichever way the table is rebuilt
  // (MariaDB), or published whole where the engine takes it (SQLite).
  void claveLarga() {
    QFETCH(bool, mariadb);
    QFETCH(bool, enSitio);
    if (mariadb) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("consumos_clave"), mariadb);
    const QString larga = QStringLiteral("12345678901234567890");
    factura(ent.empresa(), 1, 30, 6, nulo, 60);
    login(ent.empresa(), 30, QStringLiteral("usuario30"), larga);
    if (enSitio) {
      // A trigger keeps the table where it stands; customer 30's row is updated there.
      Conexion& w = ent.web();
      w.ejecutar(QStringLiteral("CREATE TABLE Vistos (CodigoCliente INT)"));
      w.ejecutar(QStringLiteral("CREATE TRIGGER ConsumosVistos AFTER UPDATE ON ConsumosRD FOR EACH ROW "
                                "INSERT INTO Vistos VALUES (NEW.CodigoCliente)"));
      filaWeb(w, 30, {{QStringLiteral("AnioActual"), anio}});
    }
    const ResultadoConsumos r = reconstruir(ent);
    QVERIFY(r.completado);
    const QVariantMap c30 = filaDe(ent.web(), 30);
    QCOMPARE(de(c30, QStringLiteral("JunioP1")).toDouble(), 60.0);
    QVERIFY(de(c30, QStringLiteral("Password")).toString() != larga.left(15));
    if (mariadb) {
      QCOMPARE(ent.dialogos.mensajes().size(), 1);
      const QString m = ent.dialogos.mensajes().first();
      QVERIFY2(m.startsWith(QStringLiteral("ConsumosRD, columna «Password»: el servidor no admite el valor")), qPrintable(m));
      QVERIFY2(m.endsWith(QStringLiteral("(cliente 30)")), qPrintable(m));
      QVERIFY(!m.contains(larga));
    } else {
      QCOMPARE(de(c30, QStringLiteral("Password")).toString(), larga);
      QVERIFY(ent.dialogos.mensajes().isEmpty());
    }
  }

  void enSitio_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("cuenta que solo lee y escribe filas") << QStringLiteral("permisos");
    QTest::newRow("disparador en la tabla") << QStringLiteral("disparador");
    QTest::newRow("clave ajena hacia la tabla") << QStringLiteral("clave");
  }
  // On MariaDB the table is rebuilt where it stands, as row by row, whenever setting a new one in
  // its place would lose what a user relies on: its triggers or foreign keys, or when the account
  // may not create, alter and drop tables. The result is the same as the swap's.
  void enSitio() {
    REQUIERE_MARIADB();
    QFETCH(QString, caso);
    EntornoExportacion ent(QStringLiteral("consumos_ensitio"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    factura(e, 1, 10, 1, nulo, 5);
    factura(e, 2, 30, 2, nulo, 3);
    login(e, 10, QStringLiteral("u10"), QStringLiteral("c10"));
    filaWeb(w, 30, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 99.0}, {QStringLiteral("EneroP1N"), 7.0}});
    filaWeb(w, 40, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("MarzoP2"), 8.0}});
    std::optional<prueba::CuentaPropia> cuenta;
    std::unique_ptr<Conexion> administrador;
    if (caso == QLatin1String("disparador")) {
      w.ejecutar(QStringLiteral("CREATE TABLE Vistos (CodigoCliente INT)"));
      w.ejecutar(QStringLiteral("CREATE TRIGGER ConsumosVistos AFTER UPDATE ON ConsumosRD FOR EACH ROW "
                                "INSERT INTO Vistos VALUES (NEW.CodigoCliente)"));
    } else if (caso == QLatin1String("clave")) {
      w.ejecutar(QStringLiteral("CREATE TABLE Avisos (CodigoCliente INT NOT NULL, FOREIGN KEY (CodigoCliente) "
                                "REFERENCES ConsumosRD (CodigoCliente))"));
      w.ejecutar(QStringLiteral("INSERT INTO Avisos VALUES (30)"));
    } else {
      // The test keeps its own connection (`w`) for the checks.
      cuenta.emplace(w.parametros(), QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), 0);
      administrador = std::move(ent.ctx.ConexionWeb);
      ent.ctx.ConexionWeb = std::make_unique<Conexion>(cuenta->parametros());
      ent.web().abrir();
    }
    const ResultadoConsumos r = reconstruir(ent);
    QVERIFY2(r.completado, qPrintable(ent.dialogos.todo().join(QLatin1Char('\n'))));
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
    QCOMPARE(r.filasNuevas, 1);
    Conexion& web = ent.web();
    const QVariantMap c10 = filaDe(web, 10), c30 = filaDe(web, 30), c40 = filaDe(web, 40);
    QCOMPARE(de(c10, QStringLiteral("EneroP1")).toDouble(), 5.0);
    QCOMPARE(de(c10, QStringLiteral("Usuario")).toString(), QStringLiteral("u10"));
    QVERIFY(de(c10, QStringLiteral("MarzoP1")).isNull());
    QCOMPARE(de(c30, QStringLiteral("FebreroP1")).toDouble(), 3.0);
    QCOMPARE(de(c30, QStringLiteral("EneroP1")).toDouble(), 0.0);
    QCOMPARE(de(c30, QStringLiteral("EneroP1N")).toDouble(), 7.0);
    QCOMPARE(de(c30, QStringLiteral("AnioActual")).toInt(), anio);
    QCOMPARE(de(c40, QStringLiteral("AnioActual")).toInt(), 0);
    QCOMPARE(de(c40, QStringLiteral("MarzoP2")).toDouble(), 0.0);
    // Nothing of the table's own is lost, and no work table is left.
    if (caso == QLatin1String("disparador")) {
      QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
                                      "AND EVENT_OBJECT_TABLE = 'ConsumosRD'"))
                   .toInt(),
               1);
      QVERIFY(w.valor(QStringLiteral("SELECT COUNT(*) FROM Vistos WHERE CodigoCliente = 30")).toInt() >= 1);
    } else if (caso == QLatin1String("clave")) {
      QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE "
                                      "CONSTRAINT_SCHEMA = DATABASE() AND REFERENCED_TABLE_NAME = 'ConsumosRD'"))
                   .toInt(),
               1);
    }
    QCOMPARE(tablasConsumos(w), 1);
  }

  void dosSesiones_data() {
    QTest::addColumn<bool>("disparador");
    QTest::newRow("tabla sustituida") << false;
    QTest::newRow("en sitio") << true;
  }
  // Two sessions of one user rebuild at once: neither waits on the other for ever nor meets its
  // work tables; both end, the table is right, and nothing is left over.
  void dosSesiones() {
    REQUIERE_MARIADB();
    QFETCH(bool, disparador);
    EntornoExportacion ent(QStringLiteral("consumos_dos"));
    Conexion& e = ent.empresa();
    for (int c = 1; c <= 300; ++c) factura(e, c, c, 1 + c % 12, nulo, c);
    for (int c = 1; c <= 300; c += 2) filaWeb(ent.web(), c, {{QStringLiteral("EneroP1N"), 1.0}});
    if (disparador)
      ent.web().ejecutar(QStringLiteral("CREATE TRIGGER ConsumosNada AFTER UPDATE ON ConsumosRD FOR EACH ROW SET @x = 1"));
    const ParametrosConexion pe = e.parametros(), pw = ent.web().parametros();
    struct Sesion {
      bool completado = false;
      QStringList mensajes;
    };
    auto sesion = [&](Sesion& s) {
      DialogosGuion dialogos;
      Contexto ctx(dialogos);
      ctx.ConexionEmpresa = std::make_unique<Conexion>(pe);
      ctx.ConexionWeb = std::make_unique<Conexion>(pw);
      ctx.empresa().abrir();
      ctx.web().abrir();
      ctx.CodigoEmpresaActual = QStringLiteral("1");
      ctx.CodigoUsuarioActual = ent.ctx.CodigoUsuarioActual;
      ControlErrores errores(dialogos);
      dialogos.responder({true});
      ProgresoGrabado p;
      s.completado = ActualizarConsumosAnioActual(ctx, FiltroFacturas::Todas, p, errores, anio).completado;
      s.mensajes = dialogos.mensajes();
    };
    Sesion a, b;
    std::thread ha([&] { sesion(a); }), hb([&] { sesion(b); });
    ha.join();
    hb.join();
    QVERIFY2(a.completado && b.completado, qPrintable((a.mensajes + b.mensajes).join(QLatin1Char('\n'))));
    QVERIFY2(a.mensajes.isEmpty() && b.mensajes.isEmpty(), qPrintable((a.mensajes + b.mensajes).join(QLatin1Char('\n'))));
    Conexion& w = ent.web();
    QCOMPARE(datos_fases::contar(w, nombres::ConsumosRD), 300);
    for (int c : {1, 2, 151, 300}) {
      const QVariantMap f = filaDe(w, c);
      QCOMPARE(de(f, rd::columna(1 + c % 12, 1)).toDouble(), double(c));
      QCOMPARE(de(f, QStringLiteral("EneroP1N")).isNull(), c % 2 == 0);
    }
    QCOMPARE(tablasConsumos(w), 1);
  }

  void otroPuesto_data() {
    QTest::addColumn<bool>("webMariaDB");
    QTest::newRow("web en SQLite") << false;
    QTest::newRow("web en MariaDB") << true;
  }
  // A rebuild while another one holds the web office waits a bounded while, then tells the clerk
  // in Spanish and leaves the table as it was; once the other has ended, it runs.
  void otroPuesto() {
    QFETCH(bool, webMariaDB);
    if (webMariaDB) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("consumos_otro"), webMariaDB);
    factura(ent.empresa(), 1, 10, 1, nulo, 5);
    filaWeb(ent.web(), 30, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 99.0}});
    const QVariantMap antes = filaDe(ent.web(), 30);
    Conexion otro(ent.web().parametros());
    otro.abrir();
    // A web session that answers within a few seconds bounds the wait for the lock to a couple.
    prueba::conEsperaMaxima(ent.ctx.ConexionWeb, 7);
    {
      CerrojoNombrado ocupado(otro, QStringLiteral("consumos"));
      QVERIFY(ocupado.tomado());
      QElapsedTimer reloj;
      reloj.start();
      QVERIFY(!reconstruir(ent).completado);
      QVERIFY(reloj.elapsed() >= 1500);
      QCOMPARE(ent.dialogos.mensajes(), QStringList{QStringLiteral("Otro puesto está actualizando los consumos del año en la "
                                                                   "Web; inténtelo de nuevo cuando termine.")});
      QCOMPARE(filaDe(ent.web(), 30), antes);
      QCOMPARE(datos_fases::contar(ent.web(), nombres::ConsumosRD), 1);
    }
    ent.dialogos.limpiar();
    QVERIFY(reconstruir(ent).completado);
    QCOMPARE(de(filaDe(ent.web(), 10), QStringLiteral("EneroP1")).toDouble(), 5.0);
  }

  // The rebuild's lock goes with its web session when the server ends it half way: the rebuild
  // stops, saying so in Spanish, rather than go on without it on a new session; the web table stays
  // as it was, and the next rebuild runs.
  void sesionDelCerrojoPerdida_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::newRow("kill") << prueba::FinSesion::Kill;
    QTest::newRow("inactividad") << prueba::FinSesion::Inactividad;
  }
  void sesionDelCerrojoPerdida() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    EntornoExportacion ent(QStringLiteral("consumos_cerrojo"));
    factura(ent.empresa(), 1, 10, 1, nulo, 5);
    factura(ent.empresa(), 2, 11, 1, nulo, 6);
    filaWeb(ent.web(), 30, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 99.0}});
    const QVariantMap antes = filaDe(ent.web(), 30);
    struct ProgresoConAccion : ProgresoGrabado {
      std::function<void()> alAvanzar;
      void avance(qint64 actual, const QString& l) override {
        ProgresoGrabado::avance(actual, l);
        if (alAvanzar) std::exchange(alAvanzar, nullptr)();
      }
    } p;
    p.alAvanzar = [&] { prueba::terminarSesion(ent.web(), fin); };
    ControlErrores errores(ent.dialogos);
    ent.dialogos.responder({true});
    QVERIFY(!ActualizarConsumosAnioActual(ent.ctx, FiltroFacturas::Todas, p, errores, anio).completado);
    QCOMPARE(ent.dialogos.mensajes(),
             QStringList{QStringLiteral("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost», y con ella el "
                                        "cerrojo que reserva esta tarea a un solo puesto: lo que se estaba haciendo se ha detenido "
                                        "para no seguir sin ello, y habrá que repetirlo.")
                             .arg(ent.web().parametros().baseDatos)});
    QCOMPARE(datos_fases::contar(ent.web(), nombres::ConsumosRD), 1);
    QCOMPARE(filaDe(ent.web(), 30), antes);
    ent.dialogos.limpiar();
    QVERIFY(reconstruir(ent).completado);
    QCOMPARE(ent.dialogos.mensajes(), QStringList());
    QCOMPARE(de(filaDe(ent.web(), 11), QStringLiteral("EneroP1")).toDouble(), 6.0);
    QCOMPARE(tablasConsumos(ent.web()), 1);
  }

  void filtro_data() {
    QTest::addColumn<FiltroFacturas>("filtro");
    QTest::addColumn<double>("enero");
    QTest::newRow("Todas") << FiltroFacturas::Todas << 7.0;
    QTest::newRow("Cartera") << FiltroFacturas::Cartera << 2.0;
    QTest::newRow("Pdf") << FiltroFacturas::Pdf << 4.0;
  }
  void filtro() {
    REQUIERE_MARIADB();
    QFETCH(FiltroFacturas, filtro);
    QFETCH(double, enero);
    EntornoExportacion& ent = entorno();
    Conexion& e = ent.empresa();
    factura(e, 101, 10, 1, nulo, 1);
    factura(e, 102, 10, 1, nulo, 2);
    factura(e, 103, 10, 1, nulo, 4);
    demo::insertar(e, nombres::Recibo, {QStringLiteral("codigo_Empresa"), QStringLiteral("numero_recibo")}, {1, 102});
    demo::insertar(e, nombres::Recibo, {QStringLiteral("codigo_Empresa"), QStringLiteral("numero_recibo")}, {2, 101});
    const QStringList pdf{QStringLiteral("empresa"), QStringLiteral("factura"), QStringLiteral("nombrepdf")};
    demo::insertar(e, nombres::FacturasPDFClientes, pdf, {1, 103, QStringLiteral("f103.pdf")});
    demo::insertar(e, nombres::FacturasPDFClientes, pdf, {1, 101, QString()});
    demo::insertar(e, nombres::FacturasPDFClientes, pdf, {1, 102, nulo});
    QVERIFY(reconstruir(ent, filtro).completado);
    QCOMPARE(de(filaDe(ent.web(), 10), QStringLiteral("EneroP1")).toDouble(), enero);
  }

  void porTramos_data() {
    QTest::addColumn<QString>("conexiones");
    QTest::newRow("propias") << QStringLiteral("propias");
    QTest::newRow("una sola conexión web") << QStringLiteral("web");
    QTest::newRow("sin conexiones nuevas a la empresa") << QStringLiteral("empresa");
  }
  // Enough customers for the MariaDB copy to go by several ranges on a connection of its own, and
  // months read by several company readers at once: no row is lost or doubled at a range's ends,
  // new customers get their row in every range, and rows without invoices keep theirs. The same
  // when the web account allows one connection (the copy then runs at the end on the run's own)
  // and when no second company connection opens (the readers then read directly).
  void porTramos() {
    REQUIERE_MARIADB();
    QFETCH(QString, conexiones);
    EntornoExportacion ent(QStringLiteral("consumos_tramos"));
    Conexion& e = ent.empresa();
    const int clientes = 12000, ultimoWeb = 12005;
    periodo(e, 1, QStringLiteral("M"), 1);
    periodo(e, 1, QStringLiteral("B"), 2);
    // Every customer but each seventh has invoices: monthly ones in January and March, each fourth
    // bimonthly in period 2 (April); P1 is the customer's code.
    int grupos = 0, conFacturas = 0, nuevas = 0;
    {
      Transaccion t(e);
      Sentencia r(e, QStringLiteral("INSERT INTO ReciboGrafico (Empresa, \"AñoLectura\", BimLectura, CodAbonado, NumFactura, "
                                    "TipoPeriodo, Fecha) VALUES (1, ?, ?, ?, ?, ?, ?)"));
      Sentencia p(e, QStringLiteral("INSERT INTO FacturaPeaje (Empresa, \"Año\", Mes, CodAbonado, NumFactura, TotConsumoP1, "
                                    "TotConsumoP2, TotConsumoP3, TotConsumoP4, TotConsumoP5, TotConsumoP6) "
                                    "VALUES (1, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"));
      int numero = 0;
      for (int c = 1; c <= clientes; ++c) {
        if (c % 7 == 0) continue;
        ++conFacturas;
        if (c % 3 == 0) ++nuevas;
        const bool bimestral = c % 4 == 0;
        for (int bim : bimestral ? QList<int>{2} : QList<int>{1, 3}) {
          ++grupos;
          ++numero;
          r.ejecutar({anio, bim, c, numero, bimestral ? QStringLiteral("B") : QStringLiteral("M"), dt(anio, 3, 1)});
          p.ejecutar({anio, bim, c, numero, double(c)});
        }
      }
      t.confirmar();
    }
    login(e, 5000, QStringLiteral("u5000"), QStringLiteral("c5000"));
    // Every third customer has no web row yet; the others have last year's figures and a stale year.
    ent.web().ejecutar(QStringLiteral("INSERT INTO ConsumosRD (CodigoCliente, Usuario, AnioActual, AnioAnterior, EneroP1, "
                                      "FebreroP1, AbrilP1, EneroP1N) SELECT seq, 'viejo', %1, %2, 1, 1, 1, seq FROM seq_1_to_%3 "
                                      "WHERE seq % 3 <> 0")
                           .arg(anio - 1)
                           .arg(anio - 2)
                           .arg(ultimoWeb));
    int filas = 0;
    for (int c = 1; c <= ultimoWeb; ++c) filas += (c <= clientes && c % 7 != 0) || c % 3 != 0 ? 1 : 0;

    std::optional<prueba::CuentaDeUnaConexion> cuenta;
    if (conexiones == QLatin1String("web")) {
      cuenta.emplace(ent.web().parametros());
      ent.ctx.ConexionWeb = std::make_unique<Conexion>(cuenta->parametros());
      ent.web().abrir();
    }
    if (conexiones == QLatin1String("empresa")) QVERIFY(QFile::remove(e.parametros().baseDatos));

    const ResultadoConsumos r = reconstruir(ent);
    QVERIFY2(r.completado, qPrintable(ent.dialogos.todo().join(QLatin1Char('\n'))));
    QCOMPARE(r.grupos, grupos);
    QCOMPARE(r.clientes, conFacturas);
    QCOMPARE(r.filasNuevas, nuevas);
    Conexion& w = ent.web();
    QCOMPARE(datos_fases::contar(w, nombres::ConsumosRD), filas);
    // Each rule as the rows that break it: none may.
    const QString facturada = QStringLiteral("(CodigoCliente <= %1 AND CodigoCliente % 7 <> 0)").arg(clientes);
    const QString publicada = QStringLiteral("(CodigoCliente % 3 <> 0)");
    const QString bimestral = QStringLiteral("CodigoCliente % 4 = 0");
    const QList<std::pair<const char*, QString>> reglas{
        {"los meses facturados", QStringLiteral("%1 AND NOT (AnioActual = %2 AND CASE WHEN %3 THEN AbrilP1 = CodigoCliente "
                                                "ELSE EneroP1 = CodigoCliente AND MarzoP1 = CodigoCliente END)")
                                     .arg(facturada)
                                     .arg(anio)
                                     .arg(bimestral)},
        {"el año borrado de las filas que había",
         QStringLiteral("%1 AND %2 AND NOT (FebreroP1 = 0 AND CASE WHEN %3 THEN EneroP1 = 0 ELSE AbrilP1 = 0 END)")
             .arg(facturada, publicada, bimestral)},
        {"las filas nuevas", QStringLiteral("%1 AND NOT %2 AND NOT (FebreroP1 IS NULL AND AnioAnterior IS NULL)").arg(facturada, publicada)},
        {"las filas sin facturas",
         QStringLiteral("%1 AND NOT %2 AND NOT (AnioActual = 0 AND EneroP1 = 0 AND AbrilP1 = 0 AND Usuario = 'viejo')").arg(publicada, facturada)},
        {"el año anterior", QStringLiteral("%1 AND NOT (EneroP1N = CodigoCliente AND AnioAnterior = %2)").arg(publicada).arg(anio - 2)},
        {"los accesos", QStringLiteral("%1 AND NOT (Usuario = CASE WHEN CodigoCliente = 5000 THEN 'u5000' ELSE '' END)").arg(facturada)},
    };
    for (const auto& [regla, donde] : reglas)
      QVERIFY2(w.valor(QStringLiteral("SELECT COUNT(*) FROM ConsumosRD WHERE ") + donde).toInt() == 0, regla);
    QCOMPARE(tablasConsumos(w), 1);
  }

  // No invoice this year: every row ends with this year at 0, nothing else written.
  void anioVacio() {
    REQUIERE_MARIADB();
    EntornoExportacion& ent = entorno();
    filaWeb(ent.web(), 7, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("JunioP3"), 5.0}, {QStringLiteral("JunioP3N"), 6.0}});
    const ResultadoConsumos r = reconstruir(ent);
    QVERIFY(r.completado);
    QCOMPARE(r.grupos, 0);
    const QVariantMap f = filaDe(ent.web(), 7);
    QCOMPARE(de(f, QStringLiteral("AnioActual")).toInt(), 0);
    QCOMPARE(de(f, QStringLiteral("JunioP3")).toDouble(), 0.0);
    QCOMPARE(de(f, QStringLiteral("JunioP3N")).toDouble(), 6.0);
    QCOMPARE(datos_fases::contar(ent.web(), nombres::ConsumosRD), 1);
  }

  void fallos_data() {
    QTest::addColumn<QString>("fallo");
    QTest::newRow("sin respuesta") << QStringLiteral("no");
    QTest::newRow("seleccion") << QStringLiteral("seleccion");
    QTest::newRow("periodos") << QStringLiteral("periodos");
    QTest::newRow("fila nueva rechazada") << QStringLiteral("web");
  }
  // A No, a selection that cannot be opened or a web statement that fails after the clearing all
  // leave ConsumosRD as it was.
  void fallos() {
    REQUIERE_MARIADB();
    QFETCH(QString, fallo);
    EntornoExportacion ent(QStringLiteral("consumos_fallo"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    factura(e, 1, 10, 1, nulo, 5);
    filaWeb(w, 30, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 99.0}});
    if (fallo == QLatin1String("seleccion")) e.ejecutar(QStringLiteral("DROP TABLE FacturaPeaje"));
    if (fallo == QLatin1String("periodos")) e.ejecutar(QStringLiteral("DROP TABLE Periodos"));
    // A column no row of the program writes and the table gives no default: the new row fails.
    if (fallo == QLatin1String("web")) w.ejecutar(QStringLiteral("ALTER TABLE ConsumosRD ADD Obligatoria INT NOT NULL"));
    const QVariantMap antes = filaDe(w, 30);

    ProgresoGrabado p;
    ControlErrores errores(ent.dialogos);
    ent.dialogos.responder({fallo != QLatin1String("no")});
    const ResultadoConsumos r = ActualizarConsumosAnioActual(ent.ctx, FiltroFacturas::Todas, p, errores, anio);
    QVERIFY(!r.completado);
    QCOMPARE(r.cancelado, fallo == QLatin1String("no"));
    QCOMPARE(errores.fallos() > 0, fallo != QLatin1String("no"));
    QCOMPARE(filaDe(w, 30), antes);
    QCOMPARE(datos_fases::contar(w, nombres::ConsumosRD), 1);
    // The session table is gone: the next run works.
    if (fallo == QLatin1String("web")) {
      w.ejecutar(QStringLiteral("ALTER TABLE ConsumosRD DROP COLUMN Obligatoria"));
      QVERIFY(reconstruir(ent).completado);
      QCOMPARE(de(filaDe(w, 10), QStringLiteral("EneroP1")).toDouble(), 5.0);
    }
  }

  // On MariaDB the rebuilt table takes the published one's place: a column the web site added keeps
  // its values (a new row takes its default), the table keeps its key and indexes, and no work
  // table is left behind.
  void tablaSustituida() {
    REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("consumos_sustituida"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    w.ejecutar(QStringLiteral("ALTER TABLE ConsumosRD ADD Aviso VARCHAR(20) NULL DEFAULT 'no', ADD INDEX PorUsuario (Usuario)"));
    factura(e, 1, 10, 1, nulo, 5);
    login(e, 10, QStringLiteral("u10"), QStringLiteral("c10"));
    filaWeb(w, 30, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 99.0},
                    {QStringLiteral("EneroP1N"), 7.0}, {QStringLiteral("Aviso"), QStringLiteral("leido")}});
    const ResultadoConsumos r = reconstruir(ent);
    QVERIFY2(r.completado, qPrintable(ent.dialogos.todo().join(QLatin1Char('\n'))));
    QCOMPARE(r.filasNuevas, 1);
    const QVariantMap c30 = filaDe(w, 30), c10 = filaDe(w, 10);
    QCOMPARE(de(c30, QStringLiteral("Aviso")).toString(), QStringLiteral("leido"));
    QCOMPARE(de(c30, QStringLiteral("EneroP1")).toDouble(), 0.0);
    QCOMPARE(de(c30, QStringLiteral("EneroP1N")).toDouble(), 7.0);
    QCOMPARE(de(c10, QStringLiteral("Aviso")).toString(), QStringLiteral("no"));
    QCOMPARE(de(c10, QStringLiteral("Usuario")).toString(), QStringLiteral("u10"));
    QCOMPARE(de(c10, QStringLiteral("EneroP1")).toDouble(), 5.0);
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                    "DATABASE() AND TABLE_NAME = 'ConsumosRD' AND INDEX_NAME IN ('PRIMARY', 'PorUsuario')"))
                 .toInt(),
             2);
    QCOMPARE(tablasConsumos(w), 1);
  }

  void traspaso_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("MariaDB") << true;
    QTest::newRow("SQLite") << false;
  }
  // Copy before clear, Null and the seventh period copied, every row of every company.
  void traspaso() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoExportacion ent(QStringLiteral("consumos_trasp"), mariadb);
    Conexion& w = ent.web();
    filaWeb(w, 1, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("AnioAnterior"), anio - 1},
                   {QStringLiteral("MarzoP4"), 12.5}, {QStringLiteral("DiciembreP7"), 0.0}, {QStringLiteral("EneroP1N"), 3.0},
                   {QStringLiteral("FebreroP1N"), 8.0}});
    filaWeb(w, 2, {{QStringLiteral("AnioActual"), 0}});
    ControlErrores errores(ent.dialogos);
    ent.dialogos.responder({true});
    const ResultadoConsumos r = TraspasarConsumosAnioAnterior(ent.ctx, errores);
    QVERIFY(r.completado);
    QCOMPARE(ent.dialogos.preguntas(), QStringList{QStringLiteral("¿Desea actualizar Año Anterior con Año Actual?")});
    QCOMPARE(ent.dialogos.esperas, 0);
    const QVariantMap f = filaDe(w, 1);
    QCOMPARE(de(f, QStringLiteral("AnioAnterior")).toInt(), anio);
    QCOMPARE(de(f, QStringLiteral("AnioActual")).toInt(), 0);
    QCOMPARE(de(f, QStringLiteral("MarzoP4N")).toDouble(), 12.5);
    QCOMPARE(de(f, QStringLiteral("MarzoP4")).toDouble(), 0.0);
    QCOMPARE(de(f, QStringLiteral("DiciembreP7N")).toDouble(), 0.0);
    QVERIFY(!de(f, QStringLiteral("DiciembreP7N")).isNull());
    QVERIFY(de(f, QStringLiteral("EneroP1N")).isNull());  // Null copied as Null
    QVERIFY(de(f, QStringLiteral("FebreroP1N")).isNull());
    QCOMPARE(de(f, QStringLiteral("EneroP1")).toDouble(), 0.0);
    QCOMPARE(de(filaDe(w, 2), QStringLiteral("AnioAnterior")).toInt(), 0);
  }

  void traspasoPreguntas_data() {
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<int>("preguntas");
    QTest::addColumn<bool>("cambia");
    QTest::newRow("No a la primera") << true << QList<bool>{false} << 1 << false;
    QTest::newRow("año a cero, No a la segunda") << false << QList<bool>{true, false} << 2 << false;
    QTest::newRow("año a cero, Sí a la segunda") << false << QList<bool>{true, true} << 2 << true;
    QTest::newRow("año con datos: una pregunta") << true << QList<bool>{true} << 1 << true;
  }
  // The second question comes only when every row's year is already 0.
  void traspasoPreguntas() {
    REQUIERE_MARIADB();
    QFETCH(bool, rebuilt);
    QFETCH(QList<bool>, respuestas);
    QFETCH(int, preguntas);
    QFETCH(bool, cambia);
    EntornoExportacion& ent = entorno();
    Conexion& w = ent.web();
    filaWeb(w, 1, {{QStringLiteral("AnioActual"), rebuilt ? anio : 0}, {QStringLiteral("AnioAnterior"), anio - 1},
                   {QStringLiteral("EneroP1"), 0.0}, {QStringLiteral("EneroP1N"), 7.0}});
    filaWeb(w, 2, {{QStringLiteral("AnioActual"), 0}});
    for (bool b : respuestas) ent.dialogos.responder({b});
    ControlErrores errores(ent.dialogos);
    const ResultadoConsumos r = TraspasarConsumosAnioAnterior(ent.ctx, errores);
    QCOMPARE(ent.dialogos.preguntas().size(), preguntas);
    QCOMPARE(r.cancelado, !cambia);
    QCOMPARE(r.completado, cambia);
    QVERIFY(ent.dialogos.sinRespuestasPendientes());
    QCOMPARE(de(filaDe(w, 1), QStringLiteral("EneroP1N")).toDouble(), cambia ? 0.0 : 7.0);
  }

  // A column missing from last year's side: nothing is copied and nothing cleared.
  void traspasoSinColumna() {
    REQUIERE_MARIADB();
    EntornoExportacion& ent = entorno();
    Conexion& w = ent.web();
    w.ejecutar(QStringLiteral("ALTER TABLE ConsumosRD DROP COLUMN FebreroP3N"));
    auto restaurar = qScopeGuard([&] { w.ejecutar(QStringLiteral("ALTER TABLE ConsumosRD ADD FebreroP3N DOUBLE NULL")); });
    filaWeb(w, 1, {{QStringLiteral("AnioActual"), anio}, {QStringLiteral("EneroP1"), 4.0}, {QStringLiteral("MarzoP1N"), 1.0}});
    const QVariantMap antes = filaDe(w, 1);
    ControlErrores errores(ent.dialogos);
    ent.dialogos.responder({true});
    const ResultadoConsumos r = TraspasarConsumosAnioAnterior(ent.ctx, errores);
    QVERIFY(!r.completado);
    QCOMPARE(errores.fallos(), 1);
    QCOMPARE(ent.dialogos.mensajes().size(), 1);
    QCOMPARE(filaDe(w, 1), antes);
    QCOMPARE(ent.dialogos.esperas, 0);
  }
};

QTEST_GUILESS_MAIN(PruebaConsumosAnio)
#include "prueba_consumos_anio.moc"
