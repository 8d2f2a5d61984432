// The refills of the web reference tables from the company: questions, the one web transaction,
// what each copies, and the tariff price rebuild.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "demo/tablas.h"
#include "fixturas_mantenimiento.h"
#include "maintenance/recargas_mantenimiento.h"

#include <QtTest>

namespace n = nombres;
using fixturas::fila;
using fixturas::filas;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// The company number is a parameter so that a test can also add cities of a company other than the
// current one, which the refill has to leave out.
void ciudadEmpresa(Conexion& e, int empresa, int codigo, const QString& nombre) {
  fila(e, n::CiudadesSuministros, {L("empresa"), L("Codigo"), L("texto-ciudad")}, {empresa, codigo, nombre});
}
}  // namespace

// Each test builds its own databases, queues the answers to the dialogs before it calls the
// refill, and then compares the web tables and the messages with what it expects. The slots ending
// in _data supply the rows for the slot of the same name.
class PruebaRecargasMantenimiento : public QObject {
  Q_OBJECT
 private slots:
  // A warning of Qt is a fault of the window (an editor closed twice, an edit that failed).
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
  // The answers are listed in the order the questions come. The second question depends on the web
  // table having rows: with rows, {true, true} is used up by two questions, while an empty table
  // needs just {true} and expects one.
  void recargas_data() {
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<bool>("webConFilas");
    QTest::addColumn<QString>("fallo");  // "", "fuente", "insercion"
    QTest::addColumn<int>("preguntas");
    QTest::addColumn<bool>("creados");
    // After a No to the first question no other may follow, so a single answer is queued and one
    // question is expected.
    QTest::newRow("no a la primera") << QList<bool>{false} << true << "" << 1 << false;
    QTest::newRow("no a la segunda") << QList<bool>{true, false} << true << "" << 2 << false;
    QTest::newRow("con filas: borra y copia") << QList<bool>{true, true} << true << "" << 2 << true;
    QTest::newRow("tabla vacía: sin segunda pregunta") << QList<bool>{true} << false << "" << 1 << true;
    QTest::newRow("fuente ilegible") << QList<bool>{true, true} << true << "fuente" << 2 << false;
    QTest::newRow("inserción rechazada") << QList<bool>{true, true} << true << "insercion" << 2 << false;
  }
  // The web table holds rows whatever the panel last loaded: the count is taken afresh.
  void recargas() {
    QFETCH(QList<bool>, respuestas);
    QFETCH(bool, webConFilas);
    QFETCH(QString, fallo);
    QFETCH(int, preguntas);
    QFETCH(bool, creados);
    fixturas::Mantenimiento b;
    ciudadEmpresa(b.empresa(), 1, 5, L("Huesca"));
    // 40000 does not fit in a signed 16-bit integer, whose limit is 32767, so this row shows that
    // large codes are copied whole.
    ciudadEmpresa(b.empresa(), 1, 40000, L("Jaca"));
    // The fixture's current company is 1, so code 7 must be missing from the result, which is 5
    // and 40000.
    ciudadEmpresa(b.empresa(), 2, 7, L("Otra empresa"));
    // Code 1 is not among the company's cities, so finding it afterwards means the old contents
    // were kept, and not finding it means they were replaced.
    if (webConFilas) fila(b.web(), n::CiudadesSuministro, {L("IdCiudad"), L("Ciudad")}, {1, L("Vieja")});
    // Without its source table the refill fails while reading, after both questions have been
    // answered, so the old web row must still be there.
    if (fallo == QLatin1String("fuente")) b.empresa().ejecutar(L("DROP TABLE \"CiudadesSuministros\""));
    // Only Jaca is refused, so Huesca may already be in and the old row deleted by then. In
    // SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction open; the
    // old row comes back only if the refill rolls everything back.
    if (fallo == QLatin1String("insercion"))
      b.web().ejecutar(L("CREATE TRIGGER rechazo BEFORE INSERT ON \"CiudadesSuministro\" WHEN NEW.\"Ciudad\" = 'Jaca' "
                         "BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END"));
    for (bool r : respuestas) b.dialogos.responder({r});
    ProgresoNulo p;
    QCOMPARE(Recargar(b.ctx, p, RecargaCiudades()), creados);
    QCOMPARE(b.dialogos.preguntas().size(), preguntas);
    QCOMPARE(b.dialogos.mensajes().contains(kDatosCreados), creados);
    const QVariantList ids = fixturas::columna(b.web(), n::CiudadesSuministro, L("IdCiudad"), L("IdCiudad"));
    if (creados) {
      QCOMPARE(ids, (QVariantList{5, 40000}));
    } else {
      // Whether refused by an answer or stopped by a failure, the table must hold as many rows as
      // before. The message that nothing was modified is required only for the failures.
      QCOMPARE(ids.size(), webConFilas ? 1 : 0);
      if (!fallo.isEmpty()) QVERIFY2(b.dialogos.mensajes().join(' ').contains(L("No se ha modificado")),
                                     qPrintable(b.dialogos.mensajes().join('|')));
    }
  }

  // Each simple refill copies its columns: banks with their official code, powers with their
  // voltage looked up (an unknown voltage leaves it empty), voltage types with a Null description empty.
  void columnasCopiadas() {
    fixturas::Mantenimiento b;
    Conexion& e = b.empresa();
    fila(e, n::TablaBan2, {L("ban2-emp"), L("ban2-cod"), L("ban2-nom"), L("ban2-ent")}, {1, 30, L("Banco Uno"), L("0049")});
    // The missing name must arrive as Null in the web table, while the official code is still
    // copied.
    fila(e, n::TablaBan2, {L("ban2-emp"), L("ban2-cod"), L("ban2-nom"), L("ban2-ent")}, {1, 31, QVariant(), L("2100")});
    fila(e, n::TensionSuministro, {L("Empresa"), L("Codigo"), L("Descripcion"), L("Fases")}, {1, 1, L("230 V"), 1});
    // This type has phases but no description. The 10.0 power below refers to it, which separates
    // a known voltage without text from an unknown one: the first still brings its 3 phases.
    fila(e, n::TensionSuministro, {L("Empresa"), L("Codigo"), L("Descripcion"), L("Fases")}, {1, 2, QVariant(), 3});
    fila(e, n::PotenciasNormalizadas, {L("Empresa"), L("Tarifa"), L("Potencia"), L("Tension"), L("Intensidad")},
         {1, 4, 3.45, 1, 15.0});
    fila(e, n::PotenciasNormalizadas, {L("Empresa"), L("Tarifa"), L("Potencia"), L("Tension"), L("Intensidad")},
         {1, 4, 5.75, 9, 25.0});
    fila(e, n::PotenciasNormalizadas, {L("Empresa"), L("Tarifa"), L("Potencia"), L("Tension"), L("Intensidad")},
         {1, 5, 10.0, 2, 16.0});
    ProgresoNulo p;
    // The three web tables start empty, so each refill asks one question and one answer is enough.
    for (const DefRecarga& d : {RecargaEntidades(), RecargaPotencias(), RecargaTiposTension()}) {
      b.dialogos.responder({true});
      QVERIFY(Recargar(b.ctx, p, d));
    }
    Conexion& w = b.web();
    QCOMPARE(fixturas::columna(w, n::EntidadesBancarias, L("CodigoOficial"), L("CodigoInterno")),
             (QVariantList{L("0049"), L("2100")}));
    QVERIFY(fixturas::columna(w, n::EntidadesBancarias, L("NombreBanco"), L("CodigoInterno")).at(1).isNull());
    // Ordered by power, the rows come as 3.45, 5.75 and 10.0, with voltages 1, 9 and 2; the checks
    // below follow that order.
    Consulta q = w.consulta(L("SELECT \"Potencia\", \"Tension\", \"Fases\" FROM \"PotenciasNormalizadas\" ORDER BY \"Potencia\""));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(1).toString(), L("230 V"));
    QCOMPARE(q.valor(2).toInt(), 1);
    QVERIFY(q.siguiente());
    QVERIFY(q.valor(1).isNull());  // voltage 9 is unknown
    QVERIFY(q.valor(2).isNull());
    QVERIFY(q.siguiente());
    QVERIFY(q.valor(1).isNull());  // Null description, phases set
    QCOMPARE(q.valor(2).toInt(), 3);
    QCOMPARE(fixturas::columna(w, n::TipoTension, L("Descripcion"), L("IdTension")), (QVariantList{L("230 V"), QString()}));
  }

  // The tariff rebuild on MariaDB: lowest group, latest year and month, the period rules, type and
  // order carried, tariffs without concepts removed, and a row the web refuses keeping the old one.
  void tarifas() {
    // It comes before the fixture because the fixture's constructor already connects to the
    // server. SQLite does not enforce the declared length of a text column, so the refusal that
    // tariff 40 depends on needs MariaDB.
    REQUIERE_MARIADB();
    fixturas::Mantenimiento b(true);
    Conexion& e = b.empresa();
    // Adds a price row for company 1. The description is built from the concept code, "Concepto
    // 01" for "01", so the test can tell which concept a copied text came from.
    auto concepto = [&](int tarifa, int grupo, int anio, int mes, const char* concepto, const char* periodo, double pot,
                        double tar) {
      fila(e, n::TarifasMLConceptos,
           {L("Empresa"), L("TarifaML"), L("GrupoTarifa"), L("Año"), L("Mes"), L("Concepto"), L("Periodo"),
            L("PrecioPotencia"), L("PrecioTarvino"), L("Descripcion")},
           {1, tarifa, grupo, anio, mes, L(concepto), L(periodo), pot, tar, QStringLiteral("Concepto %1").arg(L(concepto))});
    };
    // Tariff 10: groups 2 and 5; group 2 priced in December 2023 and January 2024.
    concepto(10, 2, 2023, 12, "01", "P1", 100, 100);
    // TO sets the price of every period that has no row of its own, here P1, P4, P5 and P6 at 1.5.
    // The year has to be compared before the month: choosing month 12 over month 1 would bring the
    // 100 of 2023.
    concepto(10, 2, 2024, 1, "01", "TO", 1.5, 0.15);
    concepto(10, 2, 2024, 1, "02", "P3", 3.5, 0.35);
    concepto(10, 2, 2024, 1, "03", "P2", 2.0, 0.2);
    // P2 is priced twice, 2.0 by concept 03 and 2.5 by concept 04; the later concept wins, so 2.5
    // is expected.
    concepto(10, 2, 2024, 1, "04", "P2", 2.5, 0.25);
    // The period is matched with its case, so "p1" is ignored and P1 stays at 1.5. A comparison
    // that ignores case, as MariaDB's usual collations do, would make it 9.
    concepto(10, 2, 2024, 1, "05", "p1", 9, 9);
    // Periods run from P1 to P6, so P7 has no column to go to and must not disturb the others.
    concepto(10, 2, 2024, 1, "06", "P7", 9, 9);
    // This group has the newest date but not the lowest number. The group is chosen before the
    // date; the other way round, P1 would be 55.
    concepto(10, 5, 2025, 1, "01", "P1", 55, 55);
    // Tariff 20: no name, no access tariff; its web row has a Null type.
    concepto(20, 1, 2024, 3, "01", "P1", 4, 0.4);
    // Tariff 40: an access tariff too long for the web column (the company takes it).
    concepto(40, 1, 2024, 3, "01", "P1", 7, 0.7);
    fila(e, n::TarifasML, {L("Empresa"), L("TarifaML"), L("Descripcion")}, {1, 10, L("Tarifa Diez")});
    fila(e, n::TarifasML, {L("Empresa"), L("TarifaML"), L("Descripcion")}, {1, 40, L("Tarifa Cuarenta")});
    fila(e, n::TarifasMLOficinaVirtual, {L("empresa"), L("TarifaML"), L("TarifaPeaje")}, {1, 10, L("2.0TD")});
    fila(e, n::TarifasMLOficinaVirtual, {L("empresa"), L("TarifaML"), L("TarifaPeaje")}, {1, 40, QString(15, QLatin1Char('X'))});
    Conexion& w = b.web();
    const QStringList cols{L("IdTarifa"), L("Tarifa"), L("TipoPotencia"), L("Orden"), L("TarifaTitulo_ca")};
    // Type 3 and position 2 exist only in the web row, so the refill must carry them over. The
    // Catalan title is not carried: the company's name replaces it.
    fila(w, n::TarifasDetalles, cols, {10, L("Vieja"), 3, 2, L("Títol català")});
    fila(w, n::TarifasDetalles, cols, {20, L("Veinte"), QVariant(), 4, QVariant()});
    // The company has no concepts for tariff 30, so this row must disappear.
    fila(w, n::TarifasDetalles, cols, {30, L("Sin conceptos"), 1, 1, QVariant()});
    fila(w, n::TarifasDetalles, cols, {40, L("Se queda"), 6, 6, QVariant()});

    // The web table already has rows, so both questions are asked and both answers are queued.
    b.dialogos.responder({true, true});
    ProgresoNulo p;
    // One refused tariff does not make the whole refill fail: it returns true, names tariff 40 in
    // its first message and still announces the created data.
    QVERIFY(RecargarTarifas(b.ctx, p));
    QVERIFY(b.dialogos.mensajes().contains(kDatosCreados));
    QVERIFY2(b.dialogos.mensajes().first().contains(L("tarifa 40")), qPrintable(b.dialogos.mensajes().join('|')));

    QCOMPARE(fixturas::columna(w, n::TarifasDetalles, L("IdTarifa"), L("IdTarifa")), (QVariantList{10, 20, 40}));
    // Returns the row as a map by column name, or an empty map when the tariff is missing. Values
    // absent from a map read as 0 or Null, so the list of codes is checked first to make sure the
    // rows exist.
    auto leer = [&](int id) {
      QVariantMap r;
      Consulta q = w.consulta(L("SELECT * FROM `TarifasDetalles` WHERE `IdTarifa` = ?"), {id});
      if (q.siguiente())
        for (int i = 0; i < q.columnas(); ++i) r.insert(q.nombreColumna(i), q.valor(i));
      return r;
    };
    const QVariantMap diez = leer(10);
    QCOMPARE(diez.value(L("TipoPotencia")).toInt(), 3);
    QCOMPARE(diez.value(L("Orden")).toInt(), 2);
    QCOMPARE(diez.value(L("Tarifa")).toString(), L("Tarifa Diez"));
    // The company has a single name and description, so all five languages receive the same text;
    // the explanatory one comes from concept 01.
    for (const char* s : {"es", "ca", "ga", "eu", "en"}) {
      QCOMPARE(diez.value(L("TarifaTitulo_") + L(s)).toString(), L("Tarifa Diez"));
      QCOMPARE(diez.value(L("TarifaAclarador_") + L(s)).toString(), L("Concepto 01"));
    }
    QCOMPARE(diez.value(L("TarifaPeajeOficial")).toString(), L("2.0TD"));
    // Position i holds the price of period i + 1: P2 and P3 have their own prices and the other
    // four take the TO one.
    const double pot[] = {1.5, 2.5, 3.5, 1.5, 1.5, 1.5};
    const double tar[] = {0.15, 0.25, 0.35, 0.15, 0.15, 0.15};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(diez.value(QStringLiteral("PotenciaP%1").arg(i + 1)).toDouble(), pot[i]);
      QCOMPARE(diez.value(QStringLiteral("TarvinoP%1").arg(i + 1)).toDouble(), tar[i]);
    }
    const QVariantMap veinte = leer(20);
    // The web row had a Null type, which the rebuild writes as 0, while position 4 is carried as
    // it was.
    QCOMPARE(veinte.value(L("TipoPotencia")).toInt(), 0);
    QCOMPARE(veinte.value(L("Orden")).toInt(), 4);
    // Without a name in the company the column becomes Null; the old "Veinte" is not kept.
    QVERIFY(veinte.value(L("Tarifa")).isNull());
    QVERIFY(veinte.value(L("TarifaPeajeOficial")).isNull());
    // Tariff 20 has a P1 price and no TO row, so the remaining periods have nothing to fall back
    // on and stay Null instead of 0.
    QVERIFY(veinte.value(L("PotenciaP2")).isNull());
    const QVariantMap cuarenta = leer(40);
    // The old row survives whole: it keeps its name, not the company's "Tarifa Cuarenta", and its
    // type 6.
    QCOMPARE(cuarenta.value(L("Tarifa")).toString(), L("Se queda"));
    QCOMPARE(cuarenta.value(L("TipoPotencia")).toInt(), 6);
  }

  void tarifasRepetidas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
  }
  // A web table without a key holding one tariff twice: the first row found is replaced, carrying
  // its type and position, and the other stays beside the new one; a tariff the company no longer
  // prices goes with every row it has.
  void tarifasRepetidas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Mantenimiento b(mariadb);
    Conexion& w = b.web();
    // Starts from the demo definition of the table and only empties its key, so the columns stay
    // the same as in the other tests.
    DefTabla sinClave;
    for (const DefTabla& t : demo::tablasMantenimientoWeb())
      if (t.nombre == n::TarifasDetalles) sinClave = t;
    sinClave.clave.clear();
    // The fixture has already created this table with its key, which would refuse the repeated
    // tariff, so it is dropped and created again.
    w.ejecutar(w.dialecto().borrarTabla(n::TarifasDetalles));
    for (const QString& sql : w.dialecto().crearTabla(sinClave)) w.ejecutar(sql);
    const QStringList cols{L("IdTarifa"), L("Tarifa"), L("TipoPotencia"), L("Orden"), L("TarifaTitulo_ca")};
    fila(w, n::TarifasDetalles, cols, {10, L("Primera"), 3, 2, L("Títol u")});
    // The two rows of tariff 10 differ in name, type, position and title, so the result shows
    // which of them was replaced.
    fila(w, n::TarifasDetalles, cols, {10, L("Segunda"), 5, 7, L("Títol dos")});
    fila(w, n::TarifasDetalles, cols, {30, L("Sin conceptos"), 1, 1, QVariant()});
    fila(w, n::TarifasDetalles, cols, {30, L("Sin conceptos bis"), 1, 2, QVariant()});
    fila(b.empresa(), n::TarifasMLConceptos,
         {L("Empresa"), L("TarifaML"), L("GrupoTarifa"), L("Año"), L("Mes"), L("Concepto"), L("Periodo"),
          L("PrecioPotencia"), L("PrecioTarvino"), L("Descripcion")},
         {1, 10, 1, 2024, 1, L("01"), L("TO"), 1.5, 0.15, L("Concepto")});
    fila(b.empresa(), n::TarifasML, {L("Empresa"), L("TarifaML"), L("Descripcion")}, {1, 10, L("Tarifa Diez")});
    b.dialogos.responder({true, true});
    ProgresoNulo p;
    QVERIFY(RecargarTarifas(b.ctx, p));
    QList<QVariantList> quedan;
    // With no key to sort by, the type fixes the order: the replaced row has type 3 and comes
    // before the kept one, with type 5.
    Consulta q = w.consulta(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %3")
                                .arg(w.citar(L("IdTarifa")), w.citar(L("Tarifa")), w.citar(L("TipoPotencia")),
                                     w.citar(L("Orden")), w.citar(L("TarifaTitulo_ca")), w.citar(n::TarifasDetalles)));
    // Each value is converted to int or QString so that the comparison does not depend on the
    // types each database driver returns.
    while (q.siguiente())
      quedan << QVariantList{q.valor(0).toInt(), q.valor(1).toString(), q.valor(2).toInt(), q.valor(3).toInt(),
                             q.valor(4).toString()};
    QCOMPARE(quedan, (QList<QVariantList>{{10, L("Tarifa Diez"), 3, 2, L("Tarifa Diez")},
                                          {10, L("Segunda"), 5, 7, L("Títol dos")}}));
  }

  // Answered No, or with a company side that cannot be read, the tariffs stay as they were.
  void tarifasSinCambios() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TarifasDetalles, {L("IdTarifa"), L("Tarifa")}, {30, L("Sin conceptos")});
    ProgresoNulo p;
    // Tariff 30 is in the web table, so the second question is asked, and that is the one answered
    // No. The company has no concepts yet, so going ahead would have removed the row.
    b.dialogos.responder({true, false});
    QVERIFY(!RecargarTarifas(b.ctx, p));
    // The second attempt gets Yes to both questions, but one of the company tables it reads is
    // gone.
    b.empresa().ejecutar(L("DROP TABLE \"TarifasMLOficinaVirtual\""));
    b.dialogos.responder({true, true});
    // Tariff 10 now has a concept, so a refill that carried on despite the missing table would
    // leave 10 in place of 30 and the check below would notice.
    fila(b.empresa(), n::TarifasMLConceptos,
         {L("Empresa"), L("TarifaML"), L("GrupoTarifa"), L("Año"), L("Mes"), L("Concepto"), L("Periodo")},
         {1, 10, 1, 2024, 1, L("01"), L("P1")});
    QVERIFY(!RecargarTarifas(b.ctx, p));
    QCOMPARE(fixturas::columna(b.web(), n::TarifasDetalles, L("IdTarifa"), L("IdTarifa")), (QVariantList{30}));
    QVERIFY(!b.dialogos.mensajes().contains(kDatosCreados));
  }
};

PRUEBA_MAIN(PruebaRecargasMantenimiento)
#include "prueba_recargas_mantenimiento.moc"
