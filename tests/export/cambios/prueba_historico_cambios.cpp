// "Actualizar Cambios" over a range of days and per customer: the current contract summaries of
// "Datos Registrados", the contract history, invoices, certificates and miscellaneous invoices of
// "Histórico de Pólizas", and the curves of a range. Company on SQLite, web office on MariaDB.
#include "datos_fases.h"
#include "datos_prueba.h"
#include "demo/tablas.h"
#include "export/cambios/exportacion_cambios.h"

#include <QTest>

namespace {
const QVariant nulo;
const QDate hoy(2024, 2, 29);
QString L(const char* t) { return QString::fromUtf8(t); }
QDateTime dt(int a, int m, int d, int h, int min = 0) { return QDateTime(QDate(a, m, d), QTime(h, min)); }

ResultadoExportacionCambios ejecutar(EntornoExportacion& ent, OpcionCambios opcion, const QString& ini = {},
                                     const QString& fin = {}, ProgresoGrabado* progreso = nullptr) {
  ent.dialogos.responder({true, true});
  OpcionesExportacionCambios op;
  op.opcion = opcion;
  op.textoFechaIni = op.textoFechaIniC = ini;
  op.textoFechaFin = op.textoFechaFinC = fin;
  op.hoy = hoy;
  op.ahora = QDateTime(hoy, QTime(9, 41));
  ProgresoGrabado propio;
  return ExportacionCambios(ent.ctx, op, progreso ? *progreso : propio);
}

// "cliente/yyyy-MM-dd hh:mm/H" of each ContratosPDF row, and a column of it.
QStringList contratos(Conexion& w, const QString& columna = {}) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, L("ContratosPDF"), L("NumeroCliente, Historico, FechaAlta")))
    r << QStringLiteral("%1/%2/%3%4")
             .arg(f.value(L("NumeroCliente")).toString(),
                  f.value(L("FechaAlta")).toDateTime().toString(L("yyyy-MM-dd hh:mm")), f.value(L("Historico")).toString(),
                  columna.isEmpty() ? QString() : L("/") + f.value(columna).toString());
  return r;
}

QStringList claves(Conexion& w, const QString& tabla, const QString& columna, const QString& otra = {}) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, tabla, columna))
    r << f.value(columna).toString() + (otra.isEmpty() ? QString() : L("/") + f.value(otra).toString());
  return r;
}

QStringList curvasWeb(Conexion& w) {
  QStringList r;
  for (const QVariantMap& f : datos_prueba::filas(w, L("TCurvas"), L("EMPRESA, CLIENTE, FECHAMED, ACTIVAEINC")))
    r << QStringLiteral("%1/%2/%3/%4")
             .arg(f.value(L("EMPRESA")).toString(), f.value(L("CLIENTE")).toString(),
                  f.value(L("FECHAMED")).toDateTime().toString(L("yyyy-MM-dd HH:mm")), f.value(L("ACTIVAEINC")).toString());
  return r;
}
}  // namespace

class PruebaHistoricoCambios : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { REQUIERE_MARIADB(); }

  // Each published customer's current row replaces every current row of his (a changed start date
  // leaves no stale one), keyed by the day; the past rows stay; a second run changes nothing.
  void contratosActuales() {
    EntornoExportacion ent(L("contratos_cambios"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    datos_prueba::abonado(e, 1, {{L("FechaAlta"), nulo}, {L("ActualizarWeb"), L("S")}});
    datos_prueba::abonado(e, 2, {{L("FechaAlta"), dt(2020, 5, 1, 10, 30)}, {L("ActualizarWeb"), L("S")}});
    datos_prueba::abonado(e, 3, {{L("ActualizarWeb"), L("N")}});
    const QStringList c{L("NumeroCliente"), L("FechaAlta"), L("Historico"), L("TitularNombre")};
    demo::insertar(ent.web(), L("ContratosPDF"), c, {1, dt(1900, 1, 1, 0), L("N"), L("viejo")});
    demo::insertar(ent.web(), L("ContratosPDF"), c, {2, dt(2019, 1, 1, 0), L("N"), L("fecha cambiada")});
    demo::insertar(ent.web(), L("ContratosPDF"), c, {2, dt(2018, 1, 1, 0), L("S"), L("pasado")});
    demo::insertar(ent.web(), L("ContratosPDF"), c, {3, dt(2019, 1, 1, 0), L("N"), L("no marcado")});
    const QStringList esperado{L("1/1900-01-01 00:00/N/Cliente 1"), L("2/2020-05-01 00:00/N/Cliente 2"),
                               L("2/2018-01-01 00:00/S/pasado"), L("3/2019-01-01 00:00/N/no marcado")};
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      if (vuelta == 1) e.ejecutar(L("UPDATE Abonados SET ActualizarWeb = 'S' WHERE CodAbonado IN (1, 2)"));
      const ResultadoExportacionCambios r = ejecutar(ent, OpcionCambios::Generales);
      QCOMPARE(ent.dialogos.mensajes().last(), L("Datos Creados"));
      QCOMPARE(contratos(ent.web(), L("TitularNombre")), esperado);
      QCOMPARE(r.desmarcados, qint64(2));
    }
  }

  // A customer whose contract row cannot be written keeps his old one and his flag.
  void contratoQueNoSeEscribe() {
    EntornoExportacion ent(L("contrato_rechazado"));
    Conexion& e = ent.empresa();
    datos_prueba::codigos(e);
    datos_prueba::abonado(e, 1, {{L("ActualizarWeb"), L("S")}});
    datos_prueba::abonado(e, 2, {{L("ActualizarWeb"), L("S")}});
    demo::insertar(ent.web(), L("ContratosPDF"), {L("NumeroCliente"), L("FechaAlta"), L("Historico"), L("TitularNombre")},
                   {2, dt(2020, 1, 15, 0), L("N"), L("publicado")});
    ent.web().ejecutar(L("CREATE TRIGGER rechazar BEFORE INSERT ON ContratosPDF FOR EACH ROW "
                         "IF NEW.NumeroCliente = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF"));
    const ResultadoExportacionCambios r = ejecutar(ent, OpcionCambios::Generales);
    QCOMPARE(contratos(ent.web(), L("TitularNombre")),
             (QStringList{L("1/2020-01-15 00:00/N/Cliente 1"), L("2/2020-01-15 00:00/N/publicado")}));
    QCOMPARE(r.desmarcados, qint64(1));
    QCOMPARE(e.valor(L("SELECT ActualizarWeb FROM Abonados WHERE CodAbonado = 2")).toString(), L("S"));
  }

  // "Histórico de Pólizas": versions superseded in the range (both days, any time of day) of live
  // customers, keyed by customer and day (the day's last version); invoices and certificates of the range replaced by key,
  // the rest of the web tables untouched; a second run leaves the same rows.
  void historicoDelRango() {
    EntornoExportacion ent(L("historico_cambios"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    datos_prueba::codigos(e);
    datos_prueba::abonado(e, 5);
    datos_prueba::abonado(e, 6, {{L("Condabo"), L("Baja")}, {L("FechaBaja"), QDate(2024, 1, 20)}});
    const QStringList ch{L("Empresa"), L("CodAbonado"), L("FechaTraspaso"), L("NombreTitular")};
    demo::insertar(e, L("Abonados Historico"), ch, {1, 5, dt(2024, 1, 1, 0), L("primer día")});
    demo::insertar(e, L("Abonados Historico"), ch, {1, 5, dt(2024, 1, 31, 15), L("último día")});
    demo::insertar(e, L("Abonados Historico"), ch, {1, 5, dt(2023, 12, 31, 23), L("antes")});
    // Two versions of one day share the web's key: the later one stays, on every engine.
    demo::insertar(e, L("Abonados Historico"), ch, {1, 5, dt(2024, 1, 31, 9), L("mañana del último día")});
    demo::insertar(e, L("Abonados Historico"), ch, {1, 6, dt(2024, 1, 10, 0), L("dado de baja")});
    demo::insertar(e, L("Abonados Historico"), ch, {2, 5, dt(2024, 1, 10, 0), L("otra empresa")});
    const QStringList c{L("NumeroCliente"), L("FechaAlta"), L("Historico"), L("TitularNombre")};
    demo::insertar(w, L("ContratosPDF"), c, {5, dt(2024, 1, 31, 8), L("S"), L("publicado antes")});
    demo::insertar(w, L("ContratosPDF"), c, {5, dt(2020, 1, 15, 0), L("N"), L("actual")});

    // Invoices on both ends, one after, one of company 2 with the same number; 101 is not marked "A".
    datos_fases::factura(e, 100, dt(2024, 1, 1, 0), L("A"), {{L("CodAbonado"), 5}, {L("NombreTarifa"), nulo},
                                                           {L("PotenciaFacturar"), 3.456}});
    datos_fases::factura(e, 101, dt(2024, 1, 31, 0), L("a"), {{L("CodAbonado"), 5}});
    datos_fases::factura(e, 102, dt(2024, 2, 1, 0), L("A"), {{L("CodAbonado"), 5}});
    datos_fases::factura(e, 100, dt(2024, 1, 15, 0), L("A"), {{L("CodAbonado"), 5}}, {}, 2);
    const QStringList cf{L("NumeroCliente"), L("NumeroPeriodo"), L("AnioPeriodo"), L("NumeroFactura"), L("Tarifa")};
    demo::insertar(w, L("FacturasPDF"), cf, {5, 1, 2024, L("100"), L("vieja")});
    demo::insertar(w, L("FacturasPDF"), cf, {5, 1, 2024, L("999"), L("fuera del filtro")});
    const QStringList cc{L("NumeroCliente"), L("Anio"), L("Bimestre"), L("NumFactura"), L("Tarifa")};
    demo::insertar(w, L("CertificadoConsumo"), cc, {5, 2024, 1, 101, L("publicado")});

    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      ProgresoGrabado p;
      const ResultadoExportacionCambios r = ejecutar(ent, OpcionCambios::Historico, L("01/01/2024"), L("31/01/2024"), &p);
      QCOMPARE(ent.dialogos.mensajes().last(), L("Datos Creados"));
      QVERIFY2(r.fasesNoCompletadas.isEmpty(), qPrintable(r.fasesNoCompletadas.join(L(", "))));
      QVERIFY(p.fases.contains(L("Histórico de Polizas")));
      QVERIFY(p.fases.contains(L("Facturas información (Tarvino)")));
      QVERIFY(p.fases.contains(L("Histórico Consumos e Importes")));
      QCOMPARE(contratos(w, L("TitularNombre")),
               (QStringList{L("5/2020-01-15 00:00/N/actual"), L("5/2024-01-01 00:00/S/primer día"),
                            L("5/2024-01-31 15:00/S/último día")}));
      QCOMPARE(claves(w, L("FacturasPDF"), L("NumeroFactura"), L("Tarifa")),
               (QStringList{L("100/"), L("101/2.0TD"), L("999/fuera del filtro")}));
      const QVariantMap f100 = datos_prueba::filas(w, L("FacturasPDF"), L("NumeroFactura"), L("NumeroFactura = '100'")).first();
      QVERIFY(f100.value(L("Tarifa")).isNull());
      QCOMPARE(f100.value(L("Potencia")).toDouble(), 3.46);
      QCOMPARE(claves(w, L("CertificadoConsumo"), L("NumFactura"), L("Tarifa")),
               (QStringList{L("100/"), L("101/publicado")}));
    }
  }

  // Curves of a range: readings from 01:00 of the first day to the midnight after the last; each
  // hour's web readings go once, so two readings of one hour both stay; other rows stay.
  void curvasRealesDelRango() {
    EntornoExportacion ent(L("curvas_rango"));
    Conexion& tm = *ent.ctx.ConexionTM;
    Conexion& w = ent.web();
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 1, 0), 60, 1);   // closes the day before
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 1, 1), 60, 2);
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 2, 10), 60, 3);
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 2, 10, 30), 60, 4);
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 3, 0), 60, 5);   // closes the last day
    datos_fases::lectura(tm, 1, L("1234"), dt(2024, 1, 3, 1), 60, 6);   // after the range
    const QStringList c{L("EMPRESA"), L("CLIENTE"), L("FECHAMED"), L("TELEMEDIDA"), L("ACTIVAEINC")};
    demo::insertar(w, L("TCurvas"), c, {1, L("1234"), dt(2024, 1, 2, 10, 15), L("TM1"), 99});
    demo::insertar(w, L("TCurvas"), c, {1, L("1234"), dt(2023, 12, 31, 5), L("TM1"), 98});
    demo::insertar(w, L("TCurvas"), c, {2, L("1234"), dt(2024, 1, 2, 10), L("TM1"), 97});
    const QStringList esperado{L("1/1234/2023-12-31 05:00/98"), L("1/1234/2024-01-01 01:00/2"),
                               L("1/1234/2024-01-02 10:00/3"),  L("1/1234/2024-01-02 10:30/4"),
                               L("1/1234/2024-01-03 00:00/5"),  L("2/1234/2024-01-02 10:00/97")};
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      const ResultadoExportacionCambios r = ejecutar(ent, OpcionCambios::Curvas, L("01/01/2024"), L("02/01/2024"));
      QCOMPARE(ent.dialogos.preguntas().last(), L("¿Desea Exportar Curvas de Carga Reales?"));
      QCOMPARE(ent.dialogos.mensajes().last(), L("Datos Creados"));
      QCOMPARE(curvasWeb(w), esperado);
      QVERIFY(r.fasesNoCompletadas.isEmpty());
    }
  }

  // Profiled curves of a range: retail rows of the range replace those of their customer, day and
  // invoice; rows outside the range stay; the access-tariff pass fills in only days with no curve.
  void perfiladasDelRango() {
    EntornoExportacion ent(L("perfiladas_rango"));
    Conexion& e = ent.empresa();
    Conexion& w = ent.web();
    datos_fases::perfilada(e, L("PerfiladoFacturasML"), 1, 7, L("F1"), QDate(2024, 1, 5), 2.0);
    datos_fases::perfilada(e, L("PerfiladoFacturasML"), 1, 7, L("F9"), QDate(2024, 2, 5), 3.0);   // after the range
    datos_fases::perfilada(e, L("PerfiladoFacturasPeaje"), 1, 8, L("P1"), QDate(2024, 1, 6), 4.0);
    datos_fases::perfilada(w, L("CurvasPerfiladas"), 1, 7, L("F1"), QDate(2024, 1, 5), 9.0);
    datos_fases::perfilada(w, L("CurvasPerfiladas"), 1, 7, L("F0"), QDate(2023, 12, 5), 8.0);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      const ResultadoExportacionCambios r = ejecutar(ent, OpcionCambios::CurvasF, L("01/01/2024"), L("31/01/2024"));
      QCOMPARE(ent.dialogos.mensajes().last(), L("Datos Creados"));
      QVERIFY(r.fasesNoCompletadas.isEmpty());
      QStringList filas;
      for (const QVariantMap& f : datos_prueba::filas(w, L("CurvasPerfiladas"), L("Cliente, Factura")))
        filas << QStringLiteral("%1/%2/%3").arg(f.value(L("Cliente")).toString(), f.value(L("Factura")).toString(),
                                                f.value(L("ConsumoH1")).toString());
      QCOMPARE(filas, (QStringList{L("7/F0/8"), L("7/F1/2"), L("8/P1/4")}));
    }
  }
};

QTEST_GUILESS_MAIN(PruebaHistoricoCambios)
#include "prueba_historico_cambios.moc"
