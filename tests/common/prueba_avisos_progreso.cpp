// What a screen reader is told of long work, against a clock of the test's own: a phase's name as
// it starts, then at most one notice every few seconds with the state then, each once the reader
// has had the time to say the one before; nothing late; the state where the work stops. Only a
// screen reader running is waited for, not accessibility alone, and only while it runs.
#include "aplicacion_prueba.h"
#include "common/ui/accesible/avisos_progreso.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// One step of work at a time of the clock: "T fase TÍTULO" (a phase with a bar), "T nombre TÍTULO"
// (a phase whose source is empty: told by name), "T0-T1 avance P0-P1" (a row every 50 ms, its
// percentage rising from P0 to P1), "T fin", "T lector sí|no" (a screen reader starts or quits).
struct Guion {
  qint64 ahora = 0;
  bool accesible = true;  // the notices go out
  bool lector = true;  // a screen reader runs
  QStringList dichos;  // "T texto": the notices that went out
  AvisosProgreso avisos{[this] { return ahora; },
                        [this](const QString& t) {
                          if (accesible) dichos << QStringLiteral("%1 %2").arg(ahora).arg(t);
                          return accesible;
                        },
                        [this] { return lector; }};

  void seguir(const QString& paso) {
    static const QRegularExpression forma(QStringLiteral("^(\\d+)(?:-(\\d+))? (\\w+) ?(.*)$"));
    const QRegularExpressionMatch m = forma.match(paso);
    QVERIFY2(m.hasMatch(), qPrintable(paso));
    const qint64 desde = m.captured(1).toLongLong();
    const QString orden = m.captured(3), resto = m.captured(4);
    ahora = desde;
    if (orden == QLatin1String("fase") || orden == QLatin1String("nombre")) {
      avisos.fase(resto, orden == QLatin1String("fase"));
    } else if (orden == QLatin1String("fin")) {
      avisos.fin();
    } else if (orden == QLatin1String("lector")) {
      lector = resto == QStringLiteral("sí");
    } else {
      QCOMPARE(orden, QStringLiteral("avance"));
      const qint64 hasta = m.captured(2).toLongLong();
      const QStringList p = resto.split(QLatin1Char('-'));
      const int p0 = p.at(0).toInt(), p1 = p.at(1).toInt();
      for (ahora = desde; ahora <= hasta; ahora += 50)
        avisos.avance(int(p0 + (p1 - p0) * (ahora - desde) / std::max<qint64>(1, hasta - desde)));
      ahora = hasta;
    }
  }
};
}  // namespace

class PruebaAvisosProgreso : public QObject {
  Q_OBJECT

 private slots:
  // Each work as steps of the clock; what the reader is told and when; how long it needs yet to
  // say it after the last step (what a box waits).
  void pasos_data() {
    QTest::addColumn<bool>("accesible");
    QTest::addColumn<bool>("lector");  // as the work starts
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("dichos");
    QTest::addColumn<qint64>("porDecir");
    // A name takes 1,200 ms and 70 a character to say.
    QTest::newRow("una fase larga: su nombre, luego cada tres segundos y el final")
        << true << true << QStringList{"0 fase Clientes", "0-10000 avance 0-100", "10000 fin"}
        << QStringList{"0 Clientes", "3000 Clientes, 30 %", "6000 Clientes, 60 %", "9000 Clientes, 90 %",
                       "10000 Clientes, 100 %"}
        << qint64(9000 + 1200 + 14 * 70 + 1200 + 15 * 70 - 10000);
    QTest::newRow("fases cortas: las de en medio no se dicen tarde")
        << true << true
        << QStringList{"0 fase Comisiones", "0-500 avance 0-100", "500 fase Curvas de Carga Reales", "500-1000 avance 0-100",
                       "1000 fase Curvas de Carga Perfiladas", "1000-2000 avance 0-100", "2000 fase Tarifas", "2000-3000 avance 0-100",
                       "3000 fase Certificados", "3000-3500 avance 0-100", "3500 fin"}
        << QStringList{"0 Comisiones", "3000 Tarifas, 100 %", "3500 Certificados, 100 %"}
        << qint64(3000 + 1200 + 14 * 70 + 1200 + 19 * 70 - 3500);
    QTest::newRow("un aviso largo: el siguiente espera a que se haya dicho")
        << true << true << QStringList{"0 fase Tarifas de Comercializadora por Tarifa", "0-10000 avance 0-100"}
        << QStringList{"0 Tarifas de Comercializadora por Tarifa", "3900 Tarifas de Comercializadora por Tarifa, 39 %",
                       "8200 Tarifas de Comercializadora por Tarifa, 82 %"}
        << qint64(8200 + 1200 + 44 * 70 - 10000);
    QTest::newRow("la misma cifra no se repite; el final ya dicho tampoco")
        << true << true << QStringList{"0 fase Facturas", "0-2000 avance 0-10", "2000-9000 avance 10-10", "9000 fin", "9000 fin"}
        << QStringList{"0 Facturas", "3000 Facturas, 10 %"} << qint64(0);
    QTest::newRow("una fase sin filas: su nombre solo")
        << true << true << QStringList{"0 nombre Curvas de Carga Perfiladas", "0-5000 avance 0-100", "5000 fin", "5000 fase Comisiones"}
        << QStringList{"0 Curvas de Carga Perfiladas", "5000 Comisiones"} << qint64(1200 + 700);
    QTest::newRow("lo dicho al final de una fase que empezó sin decirse")
        << true << true << QStringList{"0 fase Contratos", "0-100 avance 0-100", "100 fase Lecturas", "100-200 avance 0-50", "200 fin"}
        << QStringList{"0 Contratos", "200 Lecturas, 50 %"} << qint64(1200 + 9 * 70 + 1200 + 14 * 70 - 200);
    QTest::newRow("sin accesibilidad: nada dicho, nada que esperar")
        << false << false << QStringList{"0 fase Clientes", "0-10000 avance 0-100", "10000 fin"} << QStringList{} << qint64(0);
    // An on-screen keyboard, a magnifier or the desktop's switch turn accessibility on: the notices
    // go out, but nobody is saying them.
    QTest::newRow("accesibilidad sin lector: los avisos salen sin esperar a nadie y nada se espera")
        << true << false << QStringList{"0 fase Tarifas de Comercializadora por Tarifa", "0-10000 avance 0-100", "10000 fin"}
        << QStringList{"0 Tarifas de Comercializadora por Tarifa", "3000 Tarifas de Comercializadora por Tarifa, 30 %",
                       "6000 Tarifas de Comercializadora por Tarifa, 60 %", "9000 Tarifas de Comercializadora por Tarifa, 90 %",
                       "10000 Tarifas de Comercializadora por Tarifa, 100 %"}
        << qint64(0);
    QTest::newRow("accesibilidad sin lector: la misma cifra tampoco se repite")
        << true << false << QStringList{"0 fase Facturas", "0-2000 avance 0-10", "2000-9000 avance 10-10", "9000 fin", "9000 fin"}
        << QStringList{"0 Facturas", "3000 Facturas, 10 %"} << qint64(0);
    QTest::newRow("el lector se va a media obra: los avisos ya no lo esperan")
        << true << true
        << QStringList{"0 fase Tarifas de Comercializadora por Tarifa", "0-2000 avance 0-20", "2000 lector no",
                       "2000-7000 avance 20-70"}
        << QStringList{"0 Tarifas de Comercializadora por Tarifa", "3000 Tarifas de Comercializadora por Tarifa, 30 %",
                       "6000 Tarifas de Comercializadora por Tarifa, 60 %"}
        << qint64(0);
    QTest::newRow("el lector se va con el último aviso por decir: nada que esperar")
        << true << true << QStringList{"0 fase Facturas", "0-2000 avance 0-100", "2000 fin", "2000 lector no"}
        << QStringList{"0 Facturas", "2000 Facturas, 100 %"} << qint64(0);
    QTest::newRow("el lector llega a media obra: desde entonces, a su paso")
        << true << false
        << QStringList{"0 fase Tarifas de Comercializadora por Tarifa", "0-2000 avance 0-20", "2000 lector sí",
                       "2000-10000 avance 20-100"}
        << QStringList{"0 Tarifas de Comercializadora por Tarifa", "3000 Tarifas de Comercializadora por Tarifa, 30 %",
                       "7300 Tarifas de Comercializadora por Tarifa, 73 %"}
        << qint64(7300 + 1200 + 44 * 70 - 10000);
  }
  void pasos() {
    QFETCH(bool, accesible);
    QFETCH(bool, lector);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, dichos);
    QFETCH(qint64, porDecir);
    Guion g;
    g.accesible = accesible;
    g.lector = lector;
    for (const QString& p : pasos) {
      g.seguir(p);
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(g.dichos, dichos);
    QCOMPARE(g.avisos.msPorDecir(), porDecir);
  }

  // A box is about to show: the work under way tells where it stands, and says how long the reader
  // needs; the work of an earlier run is not asked, nor a work that has nothing new to tell; no
  // reader, no wait.
  void antesDeCaja() {
    Guion antigua;
    antigua.seguir(QStringLiteral("0 fase Contratos"));
    antigua.seguir(QStringLiteral("0-1000 avance 0-40"));
    AvisosProgreso::nuevoTrabajo();
    QCOMPARE(AvisosProgreso::antesDeCaja(), qint64(0));
    QCOMPARE(antigua.dichos, QStringList{QStringLiteral("0 Contratos")});

    Guion g;
    g.seguir(QStringLiteral("0 fase Facturas"));
    g.seguir(QStringLiteral("0-2000 avance 0-100"));
    QCOMPARE(AvisosProgreso::antesDeCaja(), qint64(1200 + 15 * 70));
    QCOMPARE(g.dichos, (QStringList{QStringLiteral("0 Facturas"), QStringLiteral("2000 Facturas, 100 %")}));
    g.ahora = 8000;
    QCOMPARE(AvisosProgreso::antesDeCaja(), qint64(0));
    QCOMPARE(g.dichos.size(), 2);
    QCOMPARE(antigua.dichos.size(), 1);

    // Accessibility on and no screen reader: the state where the work stops goes out, and no box
    // waits for it.
    Guion sinLector;
    sinLector.lector = false;
    sinLector.seguir(QStringLiteral("0 fase Facturas"));
    sinLector.seguir(QStringLiteral("0-2000 avance 0-100"));
    QCOMPARE(AvisosProgreso::antesDeCaja(), qint64(0));
    QCOMPARE(sinLector.dichos, (QStringList{QStringLiteral("0 Facturas"), QStringLiteral("2000 Facturas, 100 %")}));
  }

  // No box waits long, however much is still to be said.
  void esperaAcotada() {
    Guion g;
    const QString largo(200, QLatin1Char('a'));
    g.seguir(QStringLiteral("0 fase ") + largo);
    g.seguir(QStringLiteral("0-1000 avance 0-50"));
    QCOMPARE(AvisosProgreso::antesDeCaja(), qint64(6000));
  }
};

PRUEBA_MAIN(PruebaAvisosProgreso)
#include "prueba_avisos_progreso.moc"
