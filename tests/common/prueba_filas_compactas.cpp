// Rows held compactly: every kind of value comes back as it went in (type, Null and all), rows
// compare by value, and the grid model over a real query reads it a chunk at a time, to its end or
// to a read that fails part way.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/filas_compactas.h"
#include "common/ui/modelo_filas.h"
#include "dialogos_guion.h"

#include <QtTest>

namespace {
QVariant nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
}  // namespace

class PruebaFilasCompactas : public QObject {
  Q_OBJECT
 private slots:
  void idaYVuelta_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("entero") << QVariant(qlonglong(-9007199254740993LL));
    QTest::newRow("entero de 32 bits") << QVariant(int(-7));
    QTest::newRow("lógico") << QVariant(true);
    QTest::newRow("real") << QVariant(-1234.5678);
    QTest::newRow("fecha") << QVariant(QDate(1899, 12, 30));
    QTest::newRow("hora con milésimas") << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("fecha y hora") << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15)));
    QTest::newRow("fecha y hora UTC") << QVariant(QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC));
    QTest::newRow("texto con comillas") << QVariant(QStringLiteral("O'Brien \"Ñ\""));
    QTest::newRow("texto vacío") << QVariant(QString(""));
    QTest::newRow("texto nulo en un valor que no lo es") << QVariant(QString());
    QTest::newRow("texto largo") << QVariant(QString(70000, QLatin1Char('x')));
    QTest::newRow("nulo de texto") << nulo(QMetaType::QString);
    QTest::newRow("nulo entero") << nulo(QMetaType::LongLong);
    QTest::newRow("nulo de fecha y hora") << nulo(QMetaType::QDateTime);
    QTest::newRow("sin valor") << QVariant();
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2));
    QTest::newRow("sin signo") << QVariant(quint64(18446744073709551615ULL));
  }
  void idaYVuelta() {
    QFETCH(QVariant, valor);
    for (auto modo : {FilasCompactas::Textos::Compartidos, FilasCompactas::Textos::Seguidos}) {
      FilasCompactas f(2, modo);
      // Around other values, twice, so positions and shared texts are exercised; then again once
      // the rows are emptied for reuse.
      for (const bool vaciadas : {false, true}) {
        if (vaciadas) f.vaciar();
        QCOMPARE(f.filas(), std::size_t(0));
        for (int i = 0; i < 2; ++i) {
          f.anadir(QStringLiteral("antes"));
          f.anadir(valor);
        }
        if (!vaciadas) f.terminar();
        QCOMPARE(f.filas(), std::size_t(2));
        for (std::size_t fila = 0; fila < 2; ++fila) {
          const QVariant v = f.valor(fila, 1);
          QCOMPARE(v.isNull(), valor.isNull());
          QCOMPARE(v.metaType(), valor.metaType());
          if (!valor.isNull()) QCOMPARE(v, valor);
          // Qt's drivers bind a null text as NULL: an empty one stays empty, a null one null.
          if (valor.typeId() == QMetaType::QString) QCOMPARE(v.toString().isNull(), valor.toString().isNull());
          QCOMPARE(f.valor(fila, 0), QVariant(QStringLiteral("antes")));
        }
        QVERIFY(f.iguales(0, 1));
        QVERIFY(!f.menor(0, 1) && !f.menor(1, 0));
      }
    }
  }

  // Rows compare by value: integers of any width alike, a Null only equals a Null, texts by their
  // characters; `menor` orders what `iguales` tells apart.
  void comparar_data() {
    QTest::addColumn<QVariantList>("a");
    QTest::addColumn<QVariantList>("b");
    QTest::addColumn<bool>("iguales");
    QTest::newRow("enteros de distinto ancho") << QVariantList{5, QStringLiteral("x")}
                                               << QVariantList{qlonglong(5), QStringLiteral("x")} << true;
    QTest::newRow("nulos de distinto tipo") << QVariantList{nulo(QMetaType::QString), 1}
                                            << QVariantList{nulo(QMetaType::Int), 1} << true;
    QTest::newRow("nulo frente a vacío") << QVariantList{nulo(QMetaType::QString), 1} << QVariantList{QString(""), 1}
                                         << false;
    QTest::newRow("textos distintos") << QVariantList{1, QStringLiteral("ab")} << QVariantList{1, QStringLiteral("abc")}
                                      << false;
    QTest::newRow("fechas distintas por un segundo")
        << QVariantList{QDateTime(QDate(2024, 1, 1), QTime(10, 30, 15)), 1}
        << QVariantList{QDateTime(QDate(2024, 1, 1), QTime(10, 30, 16)), 1} << false;
    QTest::newRow("última columna") << QVariantList{1, 2} << QVariantList{1, 3} << false;
  }
  void comparar() {
    QFETCH(QVariantList, a);
    QFETCH(QVariantList, b);
    QFETCH(bool, iguales);
    for (auto modo : {FilasCompactas::Textos::Compartidos, FilasCompactas::Textos::Seguidos}) {
      FilasCompactas f(int(a.size()), modo);
      for (const QVariant& v : a) f.anadir(v);
      for (const QVariant& v : b) f.anadir(v);
      QCOMPARE(f.iguales(0, 1), iguales);
      QCOMPARE(f.iguales(1, 0), iguales);
      QCOMPARE(f.menor(0, 1) || f.menor(1, 0), !iguales);
      QVERIFY(!(f.menor(0, 1) && f.menor(1, 0)));
    }
  }

  // The grid model over a real table: every row and value as a forward-only read gives them, read a
  // chunk at a time as the view asks, each chunk announced once.
  void modeloLeeATrozos_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
  }
  void modeloLeeATrozos() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c = mariadb ? prueba::mariadb(QStringLiteral("filas")) : prueba::sqlite(dir, QStringLiteral("filas.db"));
    c->ejecutar(QStringLiteral("CREATE TABLE Clientes (Codigo INTEGER, Nombre VARCHAR(40), Alta DATETIME)"));
    const int n = 2 * ModeloFilas::kTrozo + 17;
    {
      Transaccion t(*c);
      Sentencia s(*c, QStringLiteral("INSERT INTO Clientes VALUES (?,?,?)"));
      for (int i = 0; i < n; ++i)
        s.ejecutar({i, i % 50 == 7 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("O'Neill %1").arg(i)),
                    c->adaptar(QDateTime(QDate(2024, 1, 1).addDays(i), QTime(i % 24, 0)))});
      t.confirmar();
    }
    DialogosGuion d;
    ModeloFilas m(d);
    const QString sql = QStringLiteral("SELECT Codigo, Nombre, Alta FROM Clientes ORDER BY Codigo");
    m.leer(c->consulta(sql));
    QCOMPARE(m.rowCount(), ModeloFilas::kTrozo);
    QCOMPARE(m.columnCount(), 3);
    QSignalSpy insertadas(&m, &QAbstractItemModel::rowsInserted);
    while (m.canFetchMore({})) m.fetchMore({});
    QCOMPARE(m.rowCount(), n);
    QCOMPARE(insertadas.size(), 2);
    Consulta q = c->consulta(sql);
    for (int fila = 0; q.siguiente(); ++fila)
      for (int col = 0; col < 3; ++col) {
        const QVariant esperado = q.valor(col), visto = m.data(m.index(fila, col));
        QCOMPARE(visto.isNull(), esperado.isNull());
        QCOMPARE(visto, esperado);
      }
    QVERIFY(d.mensajes().isEmpty());
    c->ejecutar(QStringLiteral("DROP TABLE Clientes"));
    m.vaciar();
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!m.canFetchMore({}));
  }

  // A read that fails after the first chunk: its message, and the list keeps the rows read.
  void lecturaQueFalla() {
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c = prueba::sqlite(dir, QStringLiteral("falla.db"));
    c->ejecutar(QStringLiteral("CREATE TABLE Datos (Codigo INTEGER PRIMARY KEY, Texto TEXT)"));
    {
      Transaccion t(*c);
      Sentencia s(*c, QStringLiteral("INSERT INTO Datos VALUES (?,?)"));
      for (int i = 0; i < 400; ++i) s.ejecutar({i, i == 300 ? QStringLiteral("{roto") : QStringLiteral("{\"a\":1}")});
      t.confirmar();
    }
    DialogosGuion d;
    ModeloFilas m(d);
    m.leer(c->consulta(QStringLiteral("SELECT Codigo, json_extract(Texto, '$.a') FROM Datos ORDER BY Codigo")));
    QCOMPARE(m.rowCount(), ModeloFilas::kTrozo);
    while (m.canFetchMore({})) m.fetchMore({});
    QCOMPARE(d.mensajes().size(), 1);
    QCOMPARE(m.rowCount(), 300);
    QCOMPARE(m.data(m.index(299, 0)).toInt(), 299);
  }
};

PRUEBA_MAIN(PruebaFilasCompactas)
#include "prueba_filas_compactas.moc"
