// The record controller without widgets, on SQLite and on MariaDB: company filter, duplicate probe
// to the minute, edits, deletes with repositioning, refused writes.
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "fixturas_solicitudes.h"
#include "requests/fichas_solicitudes.h"

#include <QtTest>

using namespace fixturas;

namespace {
// The fixture rows go into this table while BASES builds the controller from
// VarianteSolicitud::Facturas. The two must name the same table, or the controller would not see
// the rows a test has just inserted.
const QString kTabla = nombres::WEBISolicitudFacturas;

// Builds the field map handed to hayDuplicado, necesitaSondeo and grabar. It carries no Empresa,
// so the company has to come from the controller; altaYBusquedaDelGrabado checks that it does.
QVariantMap valores(int cliente, const QDateTime& desde, const QDateTime& hasta, const QDateTime& registro,
                    const QDateTime& h, const QString& obs = {}) {
  return {{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("FechaInicial"), desde},
          {QStringLiteral("FechaFinal"), hasta},     {QStringLiteral("FechaRegistro"), registro},
          {QStringLiteral("HoraRegistro"), h},       {QStringLiteral("Observaciones"), obs}};
}

// Reads the mariadb column of the current data row, so each test that uses it needs a _data slot
// declaring that column. Returns null only when the row asks for MariaDB and no server is
// available.
std::unique_ptr<Bases> bases() {
  QFETCH(bool, mariadb);
  if (mariadb && !prueba::hayMariaDB()) return nullptr;
  return std::make_unique<Bases>(mariadb);
}
}  // namespace

// A macro because QSKIP returns from the function it is expanded in; inside a helper it would
// leave only the helper and the test would go on with a null b. It also puts b, e and c in the
// test's scope. b is declared first, so it outlives the connection reference and the controller
// that use its context.
#define BASES()                                                              \
  auto b = bases();                                                          \
  if (!b) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");              \
  Conexion& e = *b->ctx.ConexionEmpresa;                                     \
  ControladorFicha c(b->ctx, declaracionSolicitud(VarianteSolicitud::Facturas))

// Qt Test runs the private slots and pairs each one with the slot of the same name plus _data.
// motores stays outside the slots section so that it is not run as a test itself.
class PruebaControladorFicha : public QObject {
  Q_OBJECT

  void motores() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }

 private slots:
  void soloLasFilasDeLaEmpresa_data() { motores(); }
  void soloLasFilasDeLaEmpresa() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    // Same dates and hour under company 2. Customer 1 would come before 3, so a missing filter
    // would show both in the count and in the first record.
    solicitud(e, kTabla, 2, 1, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    solicitud(e, kTabla, 1, 7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    c.cargar();
    QCOMPARE(c.cuenta(), 2);
    QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), 3);
    QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), 7);
    // Moving past the end reports FinLista and stays on the last record; positions count from 1.
    QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::FinLista);
    QCOMPARE(c.posicion(), 2);
    // A save moves nothing of the other company into this one: the probe ignores its rows too.
    QVERIFY(!c.hayDuplicado(valores(1, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)), true));
  }

  void sondeoAlMinuto_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QDateTime>("hasta");
    QTest::addColumn<QDateTime>("h");
    QTest::addColumn<bool>("duplicado");
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      QTest::addRow("%s: 10:30 contra 10:30:15", motor) << m << 3 << dia(2024, 6, 30) << hora(10, 30) << true;
      QTest::addRow("%s: otro minuto", motor) << m << 3 << dia(2024, 6, 30) << hora(10, 31) << false;
      QTest::addRow("%s: otro cliente", motor) << m << 7 << dia(2024, 6, 30) << hora(10, 30) << false;
      QTest::addRow("%s: otra fecha final", motor) << m << 3 << dia(2024, 6, 29) << hora(10, 30) << false;
    }
  }
  void sondeoAlMinuto() {
    QFETCH(int, cliente);
    QFETCH(QDateTime, hasta);
    QFETCH(QDateTime, h);
    QFETCH(bool, duplicado);
    BASES();
    // Stored with 15 seconds while the probes carry none: 10:30 must still match 10:30:15, and
    // 10:31 must not.
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15));
    c.cargar();
    QCOMPARE(c.hayDuplicado(valores(cliente, dia(2024, 1, 1), hasta, dia(2024, 7, 1), h), true), duplicado);
  }

  void edicionDeObservacionesSinSondeo_data() { motores(); }
  void edicionDeObservacionesSinSondeo() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15), QStringLiteral("antes"));
    // Target of the last two checks: moving the first record to customer 7 at 11:00 lands on this
    // row's key.
    solicitud(e, kTabla, 1, 7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(11, 0));
    c.cargar();
    // The boxes show the hour to the minute: the row is not its own duplicate.
    const QVariantMap v = valores(3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30), QStringLiteral("después"));
    QVERIFY(!c.necesitaSondeo(v, false));
    QVERIFY(!c.hayDuplicado(v, false));
    // With false the current record is updated, so the count stays at 2 and the position at 1.
    c.grabar(v, false);
    QCOMPARE(c.cuenta(), 2);
    QCOMPARE(c.posicion(), 1);
    QCOMPARE(c.actual().valor(QStringLiteral("Observaciones")).toString(), QStringLiteral("después"));
    // Changing the customer to one that already has the request is a duplicate.
    QVERIFY(c.necesitaSondeo(valores(7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(11, 0)), false));
    QVERIFY(c.hayDuplicado(valores(7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(11, 0)), false));
  }

  void altaYBusquedaDelGrabado_data() { motores(); }
  void altaYBusquedaDelGrabado() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    solicitud(e, kTabla, 1, 9, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    c.cargar();
    // Customer 7 falls between 3 and 9, so after the insert the controller must stand on position
    // 2 of 3, not at the end.
    c.grabar(valores(7, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(12, 5)), true);
    QCOMPARE(c.cuenta(), 3);
    QCOMPARE(c.posicion(), 2);
    const FilaFicha f = c.actual();
    QCOMPARE(f.valor(QStringLiteral("NumeroCliente")).toInt(), 7);
    QCOMPARE(f.valor(QStringLiteral("Empresa")).toInt(), 1);
  }

  void borradoReposiciona_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("borrar");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<int>("cliente");
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      // Deleting the only row leaves position 0, meaning no current record; customer 0 tells the
      // test to skip the customer check.
      QTest::addRow("%s: la única", motor) << m << 1 << 1 << 0 << 0;
      QTest::addRow("%s: la última", motor) << m << 4 << 4 << 3 << 3;
      // The next row moves up into the gap: deleting 2 of 1, 2, 3, 4 keeps position 2, now
      // customer 3. Only deleting the last row steps back, from 4 to 3.
      QTest::addRow("%s: la del medio", motor) << m << 4 << 2 << 2 << 3;
      QTest::addRow("%s: la primera", motor) << m << 4 << 1 << 1 << 2;
    }
  }
  void borradoReposiciona() {
    QFETCH(int, filas);
    QFETCH(int, borrar);
    QFETCH(int, posicion);
    QFETCH(int, cliente);
    BASES();
    // Customer i sits at position i, so the customer number shows which row the controller landed
    // on.
    for (int i = 1; i <= filas; ++i)
      solicitud(e, kTabla, 1, i, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, i));
    c.cargar();
    QVERIFY(c.irA(borrar));
    c.borrarActual();
    QCOMPARE(c.cuenta(), filas - 1);
    QCOMPARE(c.posicion(), posicion);
    if (cliente) QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), cliente);
    // Counts in the table itself, not in the controller's list. The qualifier is needed because
    // the local int filas hides the function.
    QCOMPARE(fixturas::filas(e, kTabla), filas - 1);
  }

  void escrituraRechazadaNoCambiaNada_data() { motores(); }
  void escrituraRechazadaNoCambiaNada() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    c.cargar();
    // Another user stored the same key between the probe and the write: the key refuses it.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, c.grabar(valores(3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)), true));
    // After the exception the table, the list and the position must be as they were before grabar.
    QCOMPARE(fixturas::filas(e, kTabla), 1);
    QCOMPARE(c.cuenta(), 1);
    QCOMPARE(c.posicion(), 1);
  }
};

// No widgets are used, so the test runs without a GUI application. The moc include below is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaControladorFicha)
#include "prueba_controlador_ficha.moc"
