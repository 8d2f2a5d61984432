// Rules of the export that need no database: the 36-month line and the period flags.
#include "common/clientes_activos.h"
#include "common/db/dialecto.h"
#include "common/db/insercion_multiple.h"
#include "export/general/mapeo_contratos.h"

#include <QTest>

// Checks pure functions by comparing their results with fixed values: the limit date, the flags of
// the six periods, and the text and batch size of a multi-row INSERT. The first two are
// table-driven, each _data method feeding the test of the same name one row at a time.
class PruebaReglasExportacion : public QObject {
  Q_OBJECT
 private slots:
  void fechaLimite_data() {
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("limite");
    QTest::newRow("mismo día") << QDate(2024, 3, 15) << QDate(2021, 3, 15);
    // 2021 has no 29 February, so the result falls back to the last day of that month, the 28th.
    QTest::newRow("29 de febrero") << QDate(2024, 2, 29) << QDate(2021, 2, 28);
    QTest::newRow("31 de mayo") << QDate(2024, 5, 31) << QDate(2021, 5, 31);
    QTest::newRow("año nuevo") << QDate(2025, 1, 1) << QDate(2022, 1, 1);
  }
  void fechaLimite() {
    QFETCH(QDate, hoy);
    QFETCH(QDate, limite);
    QCOMPARE(clientes_activos::fechaLimite(hoy), limite);
  }

  void banderas_data() {
    QTest::addColumn<QVariant>("acFactura");
    QTest::addColumn<QVariant>("contReac");
    QTest::addColumn<QVariant>("maxisn");
    QTest::addColumn<QString>("activa");     // one character per period, 1 = "Si"
    QTest::addColumn<QString>("reactiva");
    QTest::addColumn<QString>("maximetro");
    // A null that still has a type, unlike the invalid QVariant() in other rows; as acFactura it
    // gives the same periods as 0.
    const QVariant nulo(QMetaType::fromType<int>());
    const QVariant si(QStringLiteral("Si"));
    QTest::newRow("Null cuenta 0") << nulo << si << si << "010000" << "010000" << "010000";
    QTest::newRow("0") << QVariant(0) << QVariant() << QVariant() << "010000" << "000000" << "000000";
    QTest::newRow("1") << QVariant(1) << si << QVariant() << "010000" << "010000" << "000000";
    // Code 2 marks the second and third periods. The other two sets repeat the active pattern only
    // when their own value is exactly "Si", so here reactive stays empty and the maximeter gets
    // 011000.
    QTest::newRow("2") << QVariant(2) << QVariant() << si << "011000" << "000000" << "011000";
    QTest::newRow("3 con maxímetro") << QVariant(3) << QVariant() << si << "111000" << "000000" << "111000";
    // Codes 4 and 5 mark no period but still count as valid, unlike the letters and the oversized
    // number below.
    QTest::newRow("4 nada") << QVariant(4) << si << si << "000000" << "000000" << "000000";
    QTest::newRow("5 nada") << QVariant(5) << si << si << "000000" << "000000" << "000000";
    QTest::newRow("6") << QVariant(6) << si << si << "111111" << "111111" << "111111";
    QTest::newRow("SI mayúsculas no cuenta") << QVariant(6) << QVariant(QStringLiteral("SI")) << QVariant(QStringLiteral("si"))
                                             << "111111" << "000000" << "000000";
    QTest::newRow("texto numérico") << QVariant(QStringLiteral("2")) << si << QVariant() << "011000" << "011000" << "000000";
    // A half rounds to the even neighbour, so 2.5 acts as 2; rounding up to 3 would give 111000.
    QTest::newRow("2,5 al par") << QVariant(2.5) << si << si << "011000" << "011000" << "011000";
    QTest::newRow("letras: ningún periodo") << QVariant(QStringLiteral("x")) << si << si << "000000" << "000000" << "000000";
    QTest::newRow("fuera de 32 bits") << QVariant(6e12) << si << si << "000000" << "000000" << "000000";
  }
  void banderas() {
    QFETCH(QVariant, acFactura);
    QFETCH(QVariant, contReac);
    QFETCH(QVariant, maxisn);
    QFETCH(QString, activa);
    QFETCH(QString, reactiva);
    QFETCH(QString, maximetro);
    const BanderasPeriodos b = banderasPeriodos(acFactura, contReac, maxisn);
    auto texto = [](const std::array<bool, 6>& a) {
      QString s;
      for (bool x : a) s += x ? QLatin1Char('1') : QLatin1Char('0');
      return s;
    };
    QCOMPARE(texto(b.activa), activa);
    QCOMPARE(texto(b.reactiva), reactiva);
    QCOMPARE(texto(b.maximetro), maximetro);
    // The expected validity comes from the row's name: renaming a row so that it gains or loses
    // "32 bits" or "letras" changes what is checked.
    QCOMPARE(b.periodosValidos, !QByteArray(QTest::currentDataTag()).contains("32 bits") &&
                                    !QByteArray(QTest::currentDataTag()).contains("letras"));
  }

  void insercionMultiple() {
    const Dialecto mysql(Motor::MySQL);
    QCOMPARE(sqlInsercionMultiple(mysql, QStringLiteral("ContratosPDF"), {QStringLiteral("A"), QStringLiteral("B")}, 3),
             QStringLiteral("INSERT INTO `ContratosPDF` (`A`,`B`) VALUES (?,?),(?,?),(?,?)"));
    // At most 2000 bound values per statement: with 150 columns, 13 rows make 1950 and a 14th
    // would make 2100.
    QVERIFY(filasPorLote(150) * 150 <= 2000);
    // One row alone exceeds the limit here, yet the batch size never drops to 0.
    QCOMPARE(filasPorLote(40000), 1);
    // 2000 / 2 would allow 1000 rows, so a separate cap of 200 applies to narrow tables.
    QCOMPARE(filasPorLote(2), 200);
  }
};

QTEST_GUILESS_MAIN(PruebaReglasExportacion)
#include "prueba_reglas_exportacion.moc"
