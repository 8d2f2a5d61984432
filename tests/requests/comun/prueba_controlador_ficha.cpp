// The record controller without widgets, on SQLite and on MariaDB: company filter, duplicate probe
// to the minute, edits, deletes with repositioning, refused writes; and the same moves, saves and
// deletes on pages of two keys, the list still being read around the current row, also while
// another session adds and removes rows.
#include "bd_prueba.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "demo/tablas.h"
#include "fixturas_solicitudes.h"
#include "requests/certificados/fichas_solicitudes.h"

#include <QScopeGuard>
#include <QtTest>
#include <utility>

using namespace fixturas;

namespace {
const QString kTabla = nombres::WEBISolicitudFacturas;

QVariantMap valores(int cliente, const QDateTime& desde, const QDateTime& hasta, const QDateTime& registro,
                    const QDateTime& h, const QString& obs = {}) {
  return {{QStringLiteral("NumeroCliente"), cliente}, {QStringLiteral("FechaInicial"), desde},
          {QStringLiteral("FechaFinal"), hasta},     {QStringLiteral("FechaRegistro"), registro},
          {QStringLiteral("HoraRegistro"), h},       {QStringLiteral("Observaciones"), obs}};
}

std::unique_ptr<Bases> bases() {
  QFETCH(bool, mariadb);
  if (mariadb && !prueba::hayMariaDB()) return nullptr;
  return std::make_unique<Bases>(mariadb);
}

// Pages of two keys while a test runs.
struct PaginasDeDos {
  PaginasDeDos() : antes(ControladorFicha::fijarPaginas({2, 2})) {}
  ~PaginasDeDos() { ControladorFicha::fijarPaginas(antes); }
  ControladorFicha::Paginas antes;
};

QString obs(ControladorFicha& c) { return c.actual().valor(QStringLiteral("Observaciones")).toString(); }

// Nine requests of company 1 (Observaciones "a" to "i" in list order, "a" and "b" equal but for the
// end date, which comes after the declared order) and two of company 2, stored out of order.
void nueveSolicitudes(Conexion& e) {
  const auto s = [&](int empresa, int cliente, const QDateTime& desde, const QDateTime& hasta, const QDateTime& registro,
                     const QDateTime& h, const char* o) {
    solicitud(e, kTabla, empresa, cliente, desde, hasta, registro, h, QString::fromLatin1(o));
  };
  s(1, 8, dia(2024, 3, 1), dia(2024, 3, 31), dia(2024, 4, 1), hora(9, 0), "h");
  s(1, 3, dia(2024, 1, 1), dia(2024, 7, 31), dia(2024, 7, 1), hora(9, 0), "b");
  s(2, 4, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "otra");
  s(1, 12, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "i");
  s(1, 5, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "d");
  s(1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "a");
  s(1, 7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "f");
  s(1, 3, dia(2024, 2, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "c");
  s(2, 9, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "otra");
  s(1, 5, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 2), hora(8, 0), "e");
  s(1, 8, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0), "g");
}

// An inbox without a key: rows told apart only by their place among equals ("g1" to "g3", "h1" and
// "h2" share every column but the remarks), Nulls in the key ("n": no customer, "m": no mail, listed
// before the others of its customer).
void buzonSinClave(Conexion& w) {
  const auto s = [&](const QVariant& cliente, const QVariant& correo, const char* o) {
    demo::insertar(w, nombres::SolicitudFacturas,
                   {QStringLiteral("NumeroCliente"), QStringLiteral("Email"), QStringLiteral("FechaInicial"),
                    QStringLiteral("FechaFinal"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                    QStringLiteral("Observaciones")},
                   {cliente, correo, dia(2024, 1, 1), dia(2024, 1, 31), dia(2024, 2, 1), hora(9, 0), QString::fromLatin1(o)});
  };
  s(3, QStringLiteral("a@b.es"), "g1");
  s(7, QStringLiteral("a@b.es"), "h1");
  s(3, QVariant(), "m");
  s(9, QStringLiteral("a@b.es"), "t");
  s(3, QStringLiteral("a@b.es"), "g2");
  s(QVariant(), QStringLiteral("a@b.es"), "n");
  s(5, QStringLiteral("a@b.es"), "s");
  s(7, QStringLiteral("a@b.es"), "h2");
  s(3, QStringLiteral("a@b.es"), "g3");
}

// The nine requests or the inbox without a key, and the declaration that lists them.
const DeclaracionFicha& conFilas(Bases& b, bool sinClave) {
  if (sinClave) buzonSinClave(*b.ctx.ConexionWeb);
  else nueveSolicitudes(*b.ctx.ConexionEmpresa);
  return sinClave ? declaracionSolicitudWeb(VarianteSolicitud::Facturas) : declaracionSolicitud(VarianteSolicitud::Facturas);
}

// The remarks without the number that tells equal rows apart.
QString grupo(const QString& o) { return o.left(1); }
}  // namespace

#define BASES()                                                              \
  auto b = bases();                                                          \
  if (!b) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");              \
  Conexion& e = *b->ctx.ConexionEmpresa;                                     \
  ControladorFicha c(b->ctx, declaracionSolicitud(VarianteSolicitud::Facturas))

// The nine requests or the inbox without a key, read two keys at a time by `c`.
#define CON_FILAS_EN_PAGINAS_DE_DOS(sinClave)                                \
  const PaginasDeDos paginas;                                                \
  auto b = bases();                                                          \
  if (!b) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");              \
  ControladorFicha c(b->ctx, conFilas(*b, sinClave))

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
    solicitud(e, kTabla, 2, 1, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    solicitud(e, kTabla, 1, 7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    c.cargar();
    QCOMPARE(c.cuenta(), 2);
    QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), 3);
    QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), 7);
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
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15));
    c.cargar();
    QCOMPARE(c.hayDuplicado(valores(cliente, dia(2024, 1, 1), hasta, dia(2024, 7, 1), h), true), duplicado);
  }

  void edicionDeObservacionesSinSondeo_data() { motores(); }
  void edicionDeObservacionesSinSondeo() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15), QStringLiteral("antes"));
    solicitud(e, kTabla, 1, 7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(11, 0));
    c.cargar();
    // The boxes show the hour to the minute: the row is not its own duplicate.
    const QVariantMap v = valores(3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30), QStringLiteral("después"));
    QVERIFY(!c.necesitaSondeo(v, false));
    QVERIFY(!c.hayDuplicado(v, false));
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
      QTest::addRow("%s: la única", motor) << m << 1 << 1 << 0 << 0;
      QTest::addRow("%s: la última", motor) << m << 4 << 4 << 3 << 3;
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
    for (int i = 1; i <= filas; ++i)
      solicitud(e, kTabla, 1, i, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, i));
    c.cargar();
    QVERIFY(c.irA(borrar));
    c.borrarActual();
    QCOMPARE(c.cuenta(), filas - 1);
    QCOMPARE(c.posicion(), posicion);
    if (cliente) QCOMPARE(c.actual().valor(QStringLiteral("NumeroCliente")).toInt(), cliente);
    QCOMPARE(fixturas::filas(e, kTabla), filas - 1);
  }

  void escrituraRechazadaNoCambiaNada_data() { motores(); }
  void escrituraRechazadaNoCambiaNada() {
    BASES();
    solicitud(e, kTabla, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    c.cargar();
    // Another user stored the same key between the probe and the write: the key refuses it.
    QVERIFY_THROWS_EXCEPTION(ErrorBD, c.grabar(valores(3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)), true));
    QCOMPARE(fixturas::filas(e, kTabla), 1);
    QCOMPARE(c.cuenta(), 1);
    QCOMPARE(c.posicion(), 1);
  }

  // From the first row, the last or one in the middle, back to the start and then on to the end:
  // every row once, in list order, the same row at the same place whichever way it was reached, and
  // "no more rows" at both ends, while the keys are read two at a time.
  void recorridoConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("sinClave");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("esperado");  // list order, by remarks (without the number of equals)
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      for (const char* desde : {"primero", "ultimo", "medio"}) {
        QTest::addRow("%s: solicitudes desde %s", motor, desde) << m << false << QString::fromLatin1(desde)
                                                                << QStringLiteral("abcdefghi");
        QTest::addRow("%s: buzón sin clave desde %s", motor, desde) << m << true << QString::fromLatin1(desde)
                                                                    << QStringLiteral("nmgggshht");
      }
    }
  }
  void recorridoConClavesPorLlegar() {
    QFETCH(bool, sinClave);
    QFETCH(QString, desde);
    QFETCH(QString, esperado);
    CON_FILAS_EN_PAGINAS_DE_DOS(sinClave);
    const int n = int(esperado.size());
    c.cargar();
    QVERIFY(c.clavesLeidas() < n);
    if (desde == QLatin1String("ultimo")) QCOMPARE(c.ultimo(), ControladorFicha::Movimiento::Hecho);
    if (desde == QLatin1String("medio")) QVERIFY(c.irA(4));
    const int inicio = desde == QLatin1String("primero") ? 1 : desde == QLatin1String("ultimo") ? n : 4;
    QVERIFY(c.clavesLeidas() < n);

    // Back to the start before anything asks for places: from the end they are not known yet.
    QStringList atras{obs(c)};
    ControladorFicha::Movimiento m;
    while ((m = c.anterior()) == ControladorFicha::Movimiento::Hecho) atras.prepend(obs(c));
    QCOMPARE(m, ControladorFicha::Movimiento::FinLista);
    QCOMPARE(int(atras.size()), inicio);
    QCOMPARE(c.posicion(), 1);
    QCOMPARE(c.anterior(), ControladorFicha::Movimiento::FinLista);
    QCOMPARE(c.posicion(), 1);

    QStringList adelante{obs(c)};
    while ((m = c.siguiente()) == ControladorFicha::Movimiento::Hecho) {
      adelante << obs(c);
      QCOMPARE(c.posicion(), int(adelante.size()));
    }
    QCOMPARE(m, ControladorFicha::Movimiento::FinLista);
    QCOMPARE(c.posicion(), n);
    QCOMPARE(c.cuenta(), n);
    QCOMPARE(adelante.mid(0, inicio), atras);
    QString grupos;
    for (const QString& o : adelante) grupos += grupo(o);
    QCOMPARE(grupos, esperado);
    // Rows sharing every key column are each shown once.
    QCOMPARE(int(QSet<QString>(adelante.begin(), adelante.end()).size()), n);
    // The keys by place, far from the rows read and then next to them.
    ControladorFicha otro(b->ctx, c.declaracion());
    otro.cargar();
    for (int p = n; p >= 1; --p) {
      const QVariant cliente = otro.claveDe(p, 0);
      c.irA(p);
      QCOMPARE(cliente, c.claveDe(p, 0));
    }
    QVERIFY(otro.claveDe(n + 1, 0).isNull());
  }

  // A save stands on the saved row, counted into its place, with the rows around it read again.
  void grabarConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("desde");  // position before the save; 0 for the last row
    QTest::addColumn<bool>("alta");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QDateTime>("h");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("aqui");     // remarks of the row stood on
    QTest::addColumn<QString>("vecinas");  // remarks of the rows before and after ('-': none)
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      const QString nuevo = QStringLiteral("nuevo");
      QTest::addRow("%s: alta al principio", motor) << m << 5 << true << 1 << hora(9, 0) << 1 << nuevo << QStringLiteral("-a");
      QTest::addRow("%s: alta en medio", motor) << m << 1 << true << 6 << hora(9, 0) << 6 << nuevo << QStringLiteral("ef");
      QTest::addRow("%s: alta al final", motor) << m << 2 << true << 20 << hora(9, 0) << 10 << nuevo << QStringLiteral("i-");
      QTest::addRow("%s: edición que cambia de lugar", motor) << m << 2 << false << 7 << hora(9, 0) << 6 << nuevo
                                                             << QStringLiteral("fg");
      QTest::addRow("%s: edición de la última", motor) << m << 0 << false << 12 << hora(9, 0) << 9 << nuevo
                                                      << QStringLiteral("h-");
      // From the last page read to the first, which was never read.
      QTest::addRow("%s: edición que vuelve al principio", motor) << m << 0 << false << 2 << hora(9, 0) << 1 << nuevo
                                                                 << QStringLiteral("-a");
      // The probe compares the hour to the minute: the first row of the list that matches is found
      // back, here the one stored before at 09:00:00.
      QTest::addRow("%s: la primera que coincide", motor) << m << 3 << true << 8 << hora(9, 0, 30) << 7
                                                         << QStringLiteral("g") << QStringLiteral("fn");
    }
  }
  void grabarConClavesPorLlegar() {
    QFETCH(int, desde);
    QFETCH(bool, alta);
    QFETCH(int, cliente);
    QFETCH(QDateTime, h);
    QFETCH(int, posicion);
    QFETCH(QString, aqui);
    QFETCH(QString, vecinas);
    const PaginasDeDos paginas;
    BASES();
    nueveSolicitudes(e);
    c.cargar();
    if (desde == 0) c.ultimo();
    else QVERIFY(c.irA(desde));
    const FilaFicha antes = c.actual();
    const auto fecha = [&](const char* columna, const QDateTime& nueva) {
      return alta ? nueva : aFechaHora(antes.valor(QLatin1String(columna)));
    };
    const QVariantMap v = valores(cliente, fecha("FechaInicial", dia(2024, 1, 1)), fecha("FechaFinal", dia(2024, 6, 30)),
                                  fecha("FechaRegistro", dia(2024, 7, 1)), h, QStringLiteral("nuevo"));
    c.grabar(v, alta);
    QVERIFY(c.clavesLeidas() < (alta ? 10 : 9));
    // The rows around it first: their places are counted only when asked.
    QCOMPARE(obs(c), aqui);
    const auto vecina = [&](ControladorFicha::Movimiento m, QChar esperada) {
      if (esperada == QLatin1Char('-')) {
        QCOMPARE(m, ControladorFicha::Movimiento::FinLista);
      } else {
        QCOMPARE(m, ControladorFicha::Movimiento::Hecho);
        QCOMPARE(grupo(obs(c)), QString(esperada));
      }
    };
    vecina(c.anterior(), vecinas.at(0));
    if (vecinas.at(0) != QLatin1Char('-')) QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(obs(c), aqui);
    vecina(c.siguiente(), vecinas.at(1));
    if (vecinas.at(1) != QLatin1Char('-')) QCOMPARE(c.anterior(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(obs(c), aqui);
    QCOMPARE(c.posicion(), posicion);
    QCOMPARE(c.cuenta(), alta ? 10 : 9);
  }

  // A delete stands on the row that took the deleted one's place (or the new last row), the rows
  // after it read again; in an inbox without a key the delete takes every row equal to it.
  void borrarConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("sinClave");
    QTest::addColumn<int>("desde");  // 0: the last row, reached from the end; below 0: see the rows
    QTest::addColumn<int>("quedan");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("filas");  // remarks of the rows before, at and after it ('-': none)
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      QTest::addRow("%s: la primera", motor) << m << false << 1 << 8 << 1 << QStringLiteral("-bc");
      QTest::addRow("%s: en medio", motor) << m << false << 4 << 8 << 4 << QStringLiteral("cef");
      QTest::addRow("%s: lejos de las leídas", motor) << m << false << 6 << 8 << 6 << QStringLiteral("egh");
      QTest::addRow("%s: la última", motor) << m << false << 0 << 8 << 8 << QStringLiteral("gh-");
      // The last row of a page, more rows after it not read yet (-2: the second row, -5: the fifth,
      // read as the second of a page from the fourth).
      QTest::addRow("%s: la última de la primera página", motor) << m << false << -2 << 8 << 2 << QStringLiteral("acd");
      QTest::addRow("%s: la última de una página en medio", motor) << m << false << -5 << 8 << 5 << QStringLiteral("dfg");
      QTest::addRow("%s: buzón, una de tres iguales", motor) << m << true << 4 << 6 << 4 << QStringLiteral("shh");
      QTest::addRow("%s: buzón, la última", motor) << m << true << 0 << 8 << 8 << QStringLiteral("hh-");
      QTest::addRow("%s: buzón, la última de la primera página", motor) << m << true << -2 << 8 << 2
                                                                        << QStringLiteral("ngg");
    }
  }
  void borrarConClavesPorLlegar() {
    QFETCH(bool, sinClave);
    QFETCH(int, desde);
    QFETCH(int, quedan);
    QFETCH(int, posicion);
    QFETCH(QString, filas);
    CON_FILAS_EN_PAGINAS_DE_DOS(sinClave);
    c.cargar();
    if (desde == 0) {
      c.ultimo();
    } else if (desde < 0) {
      // Reached by a move inside the page, so the row ends the keys read.
      QVERIFY(c.irA(-desde - 1));  // then Siguiente onto it
      QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
      QCOMPARE(c.clavesLeidas(), 2);
    } else {
      QVERIFY(c.irA(desde));
    }
    c.borrarActual();
    QCOMPARE(grupo(obs(c)), filas.mid(1, 1));
    if (filas.at(0) == QLatin1Char('-')) {
      QCOMPARE(c.anterior(), ControladorFicha::Movimiento::FinLista);
    } else {
      QCOMPARE(c.anterior(), ControladorFicha::Movimiento::Hecho);
      QCOMPARE(grupo(obs(c)), filas.mid(0, 1));
      QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
    }
    if (filas.at(2) == QLatin1Char('-')) {
      QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::FinLista);
    } else {
      QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
      QCOMPARE(grupo(obs(c)), filas.mid(2, 1));
      QCOMPARE(c.anterior(), ControladorFicha::Movimiento::Hecho);
    }
    QCOMPARE(grupo(obs(c)), filas.mid(1, 1));
    QCOMPARE(c.posicion(), posicion);
    QCOMPARE(c.cuenta(), quedan);
    if (sinClave) QCOMPARE(fixturas::filas(*b->ctx.ConexionWeb, nombres::SolicitudFacturas), quedan);
    else QCOMPARE(fixturas::filas(*b->ctx.ConexionEmpresa, kTabla), quedan + 2);  // and company 2's
  }

  // Another session adds rows before, among and after the list's and removes one not read yet, the
  // list standing at its start, in its middle or at its end. The keys read next come from the table
  // as it now stands within the list's first and last rows as read: every row once and in list
  // order, the ends answered as such (the rows added before and after the list are not listed), and
  // the places counted again once a walk back reaches the start.
  void otraSesionConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("desde");         // 0: the last row
    QTest::addColumn<QString>("adelante");  // remarks from there to the end
    QTest::addColumn<QString>("lista");     // remarks back from the end to the start, in list order
    for (bool m : {false, true}) {
      const char* motor = m ? "mariadb" : "sqlite";
      // The rows read first start the list: one added before them is not among them.
      QTest::addRow("%s: desde la primera", motor) << m << 1 << QStringLiteral("abcdexfhi") << QStringLiteral("abcdexfhi");
      QTest::addRow("%s: desde en medio", motor) << m << 4 << QStringLiteral("dexfhi") << QStringLiteral("abcdexfhi");
      QTest::addRow("%s: desde la última", motor) << m << 0 << QStringLiteral("i") << QStringLiteral("abcdexfhi");
    }
  }
  void otraSesionConClavesPorLlegar() {
    QFETCH(int, desde);
    QFETCH(QString, adelante);
    QFETCH(QString, lista);
    const PaginasDeDos paginas;
    BASES();
    nueveSolicitudes(e);
    c.cargar();
    if (desde == 0) c.ultimo();
    else QVERIFY(c.irA(desde));
    QCOMPARE(c.clavesLeidas(), 2);

    Conexion otra(e.parametros());
    otra.abrir();
    for (const auto& [cliente, o] : {std::pair{1, "0"}, std::pair{6, "x"}, std::pair{20, "z"}})
      solicitud(otra, kTabla, 1, cliente, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0),
                QString::fromLatin1(o));
    QCOMPARE(otra.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Observaciones = ?").arg(otra.citar(kTabla)),
                           {QStringLiteral("g")}),
             1);

    QString visto = obs(c);
    ControladorFicha::Movimiento m;
    while ((m = c.siguiente()) == ControladorFicha::Movimiento::Hecho) visto += obs(c);
    QCOMPARE(m, ControladorFicha::Movimiento::FinLista);
    QCOMPARE(visto, adelante);
    visto = obs(c);
    while ((m = c.anterior()) == ControladorFicha::Movimiento::Hecho) visto.prepend(obs(c));
    QCOMPARE(m, ControladorFicha::Movimiento::FinLista);
    QCOMPARE(visto, lista);
    const int n = int(lista.size());
    QCOMPARE(c.posicion(), 1);
    QCOMPARE(c.cuenta(), n);
    // Forwards again over the rows read: each at its place.
    for (int p = 2; p <= n; ++p) {
      QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
      QCOMPARE(c.posicion(), p);
      QCOMPARE(obs(c), lista.mid(p - 1, 1));
    }
    QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::FinLista);
    // Read again, the list is the table's as it stands.
    c.cargar();
    QCOMPARE(obs(c), QStringLiteral("0"));
    QCOMPARE(c.cuenta(), 11);
  }

  // The list read at opening bounds every move: rows another session stores before its first row
  // and after its last are not shown by First, Last, Next or Previous, whatever the page size, until
  // the list is read again by a save, a delete or a new reading; then they are.
  void listaLeidaAlAbrir_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("relectura");
    for (bool m : {false, true})
      for (int pagina : {2, 64})
        for (const char* r : {"grabar", "borrar", "cargar"})
          QTest::addRow("%s, páginas de %d, %s", m ? "mariadb" : "sqlite", pagina, r) << m << pagina << QString::fromLatin1(r);
  }
  void listaLeidaAlAbrir() {
    QFETCH(int, pagina);
    QFETCH(QString, relectura);
    const ControladorFicha::Paginas antes = ControladorFicha::fijarPaginas({pagina, pagina});
    const auto reponerPaginas = qScopeGuard([&] { ControladorFicha::fijarPaginas(antes); });
    BASES();
    nueveSolicitudes(e);
    c.cargar();
    Conexion otra(e.parametros());
    otra.abrir();
    for (const auto& [cliente, o] : {std::pair{1, "0"}, std::pair{20, "z"}})
      solicitud(otra, kTabla, 1, cliente, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0),
                QString::fromLatin1(o));
    auto recorrer = [&] {
      QString visto;
      if (c.primero() != ControladorFicha::Movimiento::Hecho) return QStringLiteral("vacía");
      visto = obs(c);
      while (c.siguiente() == ControladorFicha::Movimiento::Hecho) visto += obs(c);
      QString atras;
      if (c.ultimo() != ControladorFicha::Movimiento::Hecho) return QStringLiteral("sin última");
      atras = obs(c);
      while (c.anterior() == ControladorFicha::Movimiento::Hecho) atras.prepend(obs(c));
      return visto == atras ? visto : visto + QStringLiteral(" / ") + atras;
    };
    QCOMPARE(recorrer(), QStringLiteral("abcdefghi"));
    QCOMPARE(c.cuenta(), 9);
    QVERIFY(c.irA(5));
    QCOMPARE(obs(c), QStringLiteral("e"));
    if (relectura == QLatin1String("grabar")) {
      QVERIFY(c.grabar(valores(5, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 2), hora(8, 0), QStringLiteral("E")), false,
                       c.actual()));
      QCOMPARE(obs(c), QStringLiteral("E"));
      QCOMPARE(recorrer(), QStringLiteral("0abcdEfghiz"));
    } else if (relectura == QLatin1String("borrar")) {
      c.borrarActual(c.actual());
      QCOMPARE(obs(c), QStringLiteral("f"));
      QCOMPARE(recorrer(), QStringLiteral("0abcdfghiz"));
    } else {
      c.cargar();
      QCOMPARE(recorrer(), QStringLiteral("0abcdefghiz"));
    }
  }

  // A look-up by key (a change window after its transfer, a window shown again after a refused
  // write) stands on that row with the page from it read, its place counted only when asked; a key
  // no longer listed leaves the position where it was.
  void irAClaveConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void irAClaveConClavesPorLlegar() {
    const PaginasDeDos paginas;
    BASES();
    nueveSolicitudes(e);
    c.cargar();
    const QVariantList f{7, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)};
    QVERIFY(c.irAClave(f));
    QCOMPARE(obs(c), QStringLiteral("f"));
    QCOMPARE(c.clavesLeidas(), 2);
    QCOMPARE(c.anterior(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(obs(c), QStringLiteral("e"));
    QCOMPARE(c.siguiente(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(c.posicion(), 6);
    QCOMPARE(c.claveActual().value(0).toInt(), 7);
    // Company 2's customer 4 and a customer with no request are not in the list.
    QVERIFY(!c.irAClave({4, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)}));
    QVERIFY(!c.irAClave({40, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0)}));
    QCOMPARE(obs(c), QStringLiteral("f"));
    QCOMPARE(c.posicion(), 6);
    QCOMPARE(c.ultimo(), ControladorFicha::Movimiento::Hecho);
    QCOMPARE(c.posicion(), 9);
  }
};

QTEST_GUILESS_MAIN(PruebaControladorFicha)
#include "prueba_controlador_ficha.moc"
