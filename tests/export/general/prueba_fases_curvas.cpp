// "Curvas de Carga Reales" (metering database on SQLite) and "Curvas de Carga Perfiladas".
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"

#include <QTest>

namespace {
using datos_fases::contar;
QString L(const char* s) { return QString::fromUtf8(s); }
QDateTime dt(int a, int m, int d, int h) { return QDateTime(QDate(a, m, d), QTime(h, 0)); }

void curvaWeb(Conexion& w, int empresa, const QString& cliente, const QDateTime& fecha) {
  demo::insertar(w, L("TCurvas"), {L("EMPRESA"), L("CLIENTE"), L("FECHAMED"), L("TELEMEDIDA")},
                 {empresa, cliente, fecha, L("TM1")});
}

QStringList curvasWeb(Conexion& w) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, L("TCurvas"), L("EMPRESA, CLIENTE, FECHAMED")))
    r << QStringLiteral("%1/%2/%3").arg(f.value(L("EMPRESA")).toString(), f.value(L("CLIENTE")).toString(),
                                        f.value(L("FECHAMED")).toDateTime().toString(L("yyyy-MM-dd HH:mm")));
  return r;
}

// "cliente/factura/yyyy-m-d" of each profiled web row, in order.
QStringList perfiladasWeb(Conexion& w) {
  QStringList r;
  for (const QVariantMap& f :
       datos_prueba::filas(w, L("CurvasPerfiladas"), QStringLiteral("Empresa, Cliente, %1, Mes, Dia, Factura").arg(w.citar(L("Año")))))
    r << QStringLiteral("%1/%2/%3/%4-%5-%6")
             .arg(f.value(L("Empresa")).toString(), f.value(L("Cliente")).toString(), f.value(L("Factura")).toString(),
                  f.value(L("Año")).toString(), f.value(L("Mes")).toString(), f.value(L("Dia")).toString());
  return r;
}
}  // namespace

class PruebaFasesCurvas : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // Only the company's hourly readings are published; every web row goes first.
  void soloLecturasHorarias() {
    EntornoExportacion ent(QStringLiteral("reales"));
    Conexion& tm = *ent.ctx.ConexionTM;
    datos_fases::lectura(tm, 1, L("1234"), dt(2023, 3, 5, 14), 60, 12.5);
    datos_fases::lectura(tm, 1, L("1234"), dt(2023, 3, 5, 12), 60, 10);
    datos_fases::lectura(tm, 1, L("1234"), dt(2023, 3, 5, 13), 15, 2);   // quarter-hour: left out
    datos_fases::lectura(tm, 1, L("1234"), dt(2023, 3, 5, 13), 60, 11);
    datos_fases::lectura(tm, 1, L("0999"), dt(2023, 3, 1, 0), 5, 1);     // five minutes: left out
    datos_fases::lectura(tm, 2, L("1234"), dt(2023, 3, 5, 12), 60, 99);  // another company
    curvaWeb(ent.web(), 2, L("77"), dt(2022, 1, 1, 0));

    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasReales, p);
    QCOMPARE(r.mensajeFinal, L("Datos Creados"));
    QCOMPARE(curvasWeb(ent.web()),
             (QStringList{L("1/1234/2023-03-05 12:00"), L("1/1234/2023-03-05 13:00"), L("1/1234/2023-03-05 14:00")}));
    QCOMPARE(p.fases, QStringList{L("Curvas de Carga Reales")});
    QCOMPARE(p.totales, QList<qint64>{3});
    QCOMPARE(p.ultimo, 3);
    QCOMPARE(p.ultimaLinea, L("Cliente: 1234   Fecha: 05/03/2023"));
    const QVariantMap f = datos_prueba::filas(ent.web(), L("TCurvas"), L("FECHAMED")).last();
    QCOMPARE(f.value(L("ACTIVAEINC")).toDouble(), 12.5);
    QCOMPARE(f.value(L("ACTIVASINC")).toDouble(), 0.5);
    QCOMPARE(f.value(L("REACTIVA1INC")).toDouble(), 1.0);
    QCOMPARE(f.value(L("REACTIVA4INC")).toDouble(), 4.0);
    QCOMPARE(f.value(L("TELEMEDIDA")).toString(), L("TM1"));
  }

  // A metering database that is not there or not open is reported; the web curves stay.
  void conexionTMCerrada_data() {
    QTest::addColumn<bool>("sinConexion");
    QTest::newRow("cerrada") << false;
    QTest::newRow("sin configurar") << true;
  }
  void conexionTMCerrada() {
    QFETCH(bool, sinConexion);
    EntornoExportacion ent(QStringLiteral("tmcerrada"));
    datos_fases::lectura(*ent.ctx.ConexionTM, 1, L("1"), dt(2023, 3, 5, 14), 60, 1);
    if (sinConexion) ent.ctx.ConexionTM.reset();
    else ent.ctx.ConexionTM->cerrar();
    curvaWeb(ent.web(), 1, L("77"), dt(2022, 1, 1, 0));
    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasReales, p);
    QCOMPARE(r.fasesNoCompletadas, QStringList{L("Curvas de Carga Reales")});
    QCOMPARE(curvasWeb(ent.web()), QStringList{L("1/77/2022-01-01 00:00")});
    const QStringList m = ent.dialogos.mensajes();
    QCOMPARE(m.size(), 2);
    QVERIFY2(m.at(0).contains(L("curvas de carga")), qPrintable(m.at(0)));
    QVERIFY(m.at(1).startsWith(L("Proceso terminado con errores.")));
    QVERIFY(m.at(1).contains(L("No se ha completado: Curvas de Carga Reales.")));
  }

  // A reading the web key refuses is reported and left out; the others are published.
  void lecturaRechazada() {
    EntornoExportacion ent(QStringLiteral("rechazo"));
    Conexion& tm = *ent.ctx.ConexionTM;
    datos_fases::lectura(tm, 1, L("5"), dt(2023, 3, 5, 1), 60, 1);
    datos_fases::lectura(tm, 1, L("5"), dt(2023, 3, 5, 2), 60, 2);
    datos_fases::lectura(tm, 1, L("5"), dt(2023, 3, 5, 2), 60, 3, L("TM1 "));  // the same web key
    datos_fases::lectura(tm, 1, L("5"), dt(2023, 3, 5, 3), 60, 4);
    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasReales, p);
    QCOMPARE(r.fasesRealizadas, QStringList{L("Curvas de Carga Reales")});
    QCOMPARE(r.filasEscritas, 3);
    QCOMPARE(r.filasFallidas, 1);
    QVERIFY(r.mensajeFinal.startsWith(L("Proceso terminado con errores.\n1 fila no se ha podido exportar")));
    QCOMPARE(contar(ent.web(), L("TCurvas")), 3);
  }

  // The retail curves are appended; the access-tariff curves fill in the customer-months whose
  // first day has no curve, without repeating a published day and invoice.
  void perfiladasRellenan() {
    EntornoExportacion ent(QStringLiteral("perfil"));
    Conexion& e = ent.empresa();
    const QString ml = L("PerfiladoFacturasML"), peaje = L("PerfiladoFacturasPeaje");
    for (int d = 1; d <= 3; ++d) datos_fases::perfilada(e, ml, 1, 10, L("F1"), QDate(2023, 3, d));
    datos_fases::perfilada(e, ml, 1, 11, L("M5"), QDate(2023, 3, 5));
    datos_fases::perfilada(e, ml, 2, 10, L("F1"), QDate(2023, 3, 9));  // another company
    // Customer 10, March: its first day has a retail curve, so nothing of the month is added.
    for (int d = 1; d <= 3; ++d) datos_fases::perfilada(e, peaje, 1, 10, L("F1"), QDate(2023, 3, d));
    datos_fases::perfilada(e, peaje, 1, 10, L("P9"), QDate(2023, 3, 4));
    // Customer 10, April: nothing published, all added.
    datos_fases::perfilada(e, peaje, 1, 10, L("P2"), QDate(2023, 4, 1));
    datos_fases::perfilada(e, peaje, 1, 10, L("P2"), QDate(2023, 4, 2));
    // Customer 11, March: the first day is free; the day with a retail curve of another invoice is
    // added, the published day and invoice is not (whatever the letter case).
    datos_fases::perfilada(e, peaje, 1, 11, L("P5"), QDate(2023, 3, 1));
    datos_fases::perfilada(e, peaje, 1, 11, L("P5"), QDate(2023, 3, 5));
    demo::insertar(e, peaje,
                   {L("Empresa"), L("UP"), L("Agregacion"), L("Cliente"), L("Factura"), L("Año"), L("Mes"), L("Dia")},
                   {1, L("UP2"), L("AGR1"), 11, L("m5"), 2023, 3, 5});
    datos_fases::perfilada(e, peaje, 2, 12, L("Z1"), QDate(2023, 3, 1));  // another company
    datos_fases::perfilada(ent.web(), L("CurvasPerfiladas"), 2, 99, L("OLD"), QDate(2020, 1, 1));

    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasPerfiladas, p);
    QCOMPARE(r.mensajeFinal, L("Datos Creados"));
    QCOMPARE(perfiladasWeb(ent.web()),
             (QStringList{L("1/10/F1/2023-3-1"), L("1/10/F1/2023-3-2"), L("1/10/F1/2023-3-3"), L("1/10/P2/2023-4-1"),
                          L("1/10/P2/2023-4-2"), L("1/11/P5/2023-3-1"), L("1/11/M5/2023-3-5"), L("1/11/P5/2023-3-5")}));
    QCOMPARE(p.fases, (QStringList{L("Curvas de Carga ML Perfiladas"), L("Curvas de Carga Peajes Perfiladas")}));
    QCOMPARE(p.totales, (QList<qint64>{4, 9}));
    QCOMPARE(p.ultimo, 9);
    QVERIFY2(p.ultimaLinea.startsWith(L("Cliente: 11   Factura: ")), qPrintable(p.ultimaLinea));
    const QVariantMap f = datos_prueba::filas(ent.web(), L("CurvasPerfiladas"), L("Cliente, Dia")).first();
    QCOMPARE(f.value(L("ConsumoH1")).toDouble(), 1.0);
    QCOMPARE(f.value(L("ConsumoH24")).toDouble(), 0.25);
    QVERIFY(f.value(L("ConsumoH25")).isNull());
    QCOMPARE(f.value(L("Tarifa")).toString(), L("2.0TD"));
    QCOMPARE(f.value(L("UP")).toString(), L("UP1"));
  }

  // An access-tariff row the web refuses is reported and skipped; the rest of its month is added.
  void perfiladaRechazada() {
    EntornoExportacion ent(QStringLiteral("perfil_rechazo"));
    Conexion& e = ent.empresa();
    const QString peaje = L("PerfiladoFacturasPeaje");
    datos_fases::perfilada(e, peaje, 1, 12, QString(25, QLatin1Char('X')), QDate(2023, 5, 1));  // too long for the web
    datos_fases::perfilada(e, peaje, 1, 12, L("P7"), QDate(2023, 5, 2));
    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasPerfiladas, p);
    QCOMPARE(r.fasesRealizadas, QStringList{L("Curvas de Carga Perfiladas")});
    QCOMPARE(r.filasEscritas, 1);
    QCOMPARE(r.filasFallidas, 1);
    QVERIFY(r.mensajeFinal.startsWith(L("Proceso terminado con errores.\n1 fila no se ha podido exportar")));
    QCOMPARE(perfiladasWeb(ent.web()), QStringList{L("1/12/P7/2023-5-2")});
  }

  // A failure after the web table was emptied rolls the whole phase back.
  void perfiladasFalloDeshace() {
    EntornoExportacion ent(QStringLiteral("perfil_fallo"));
    Conexion& e = ent.empresa();
    datos_fases::perfilada(e, L("PerfiladoFacturasML"), 1, 10, L("F1"), QDate(2023, 3, 1));
    // An access-tariff table without its day column.
    e.ejecutar(L("DROP TABLE PerfiladoFacturasPeaje"));
    e.ejecutar(QStringLiteral("CREATE TABLE PerfiladoFacturasPeaje (Empresa int, UP text, Agregacion text, Cliente int, "
                              "Factura text, %1 int, Mes int)").arg(e.citar(L("Año"))));
    datos_fases::perfilada(ent.web(), L("CurvasPerfiladas"), 2, 99, L("OLD"), QDate(2020, 1, 1));
    ProgresoGrabado p;
    const ResultadoExportacion r = datos_fases::exportar(ent, OpcionExportacion::CurvasPerfiladas, p);
    QCOMPARE(r.fasesNoCompletadas, QStringList{L("Curvas de Carga Perfiladas")});
    QCOMPARE(r.filasEscritas, 0);
    QCOMPARE(perfiladasWeb(ent.web()), QStringList{L("2/99/OLD/2020-1-1")});
    QVERIFY(ent.dialogos.mensajes().first().contains(L("Dia")));
  }
};

QTEST_GUILESS_MAIN(PruebaFasesCurvas)
#include "prueba_fases_curvas.moc"
