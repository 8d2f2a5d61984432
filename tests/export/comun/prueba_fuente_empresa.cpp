// The company source, read directly and read ahead on its own thread and connection.
#include "bd_prueba.h"
#include "export/comun/fuente_empresa.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <functional>
#include <optional>

namespace {
std::unique_ptr<Conexion> empresa(const QTemporaryDir& dir, const QString& nombre, int filas) {
  auto c = prueba::sqlite(dir, nombre);
  c->ejecutar(QStringLiteral("CREATE TABLE T (n INT, texto TEXT)"));
  Transaccion t(*c);
  Sentencia s(*c, QStringLiteral("INSERT INTO T (n, texto) VALUES (?, ?)"));
  for (int i = 1; i <= filas; ++i) s.ejecutar({i, QStringLiteral("fila %1").arg(i)});
  t.confirmar();
  return c;
}

const QString sql = QStringLiteral("SELECT n, texto FROM T WHERE n > ? ORDER BY n");
const QStringList columnas{QStringLiteral("texto"), QStringLiteral("n"), QStringLiteral("falta")};

// Every row read: n and the prepared text, in order.
QList<QPair<int, QString>> leer(FuenteEmpresa& f) {
  QList<QPair<int, QString>> r;
  while (f.siguiente()) {
    if (f[2].isValid()) return {};  // a column the query lacks reads as invalid
    r << qMakePair(f[1].toInt(), f.fila()[0].toString());
  }
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(FuenteEmpresa::Lectura)

class PruebaFuenteEmpresa : public QObject {
  Q_OBJECT
 private slots:
  // Read ahead gives the same rows in the same order as a direct read, across blocks.
  void adelantadaComoDirecta_data() {
    QTest::addColumn<int>("filas");
    for (int n : {0, 1, 64, 65, 700}) QTest::newRow(qPrintable(QString::number(n))) << n;
  }
  void adelantadaComoDirecta() {
    QFETCH(int, filas);
    QTemporaryDir dir;
    auto c = empresa(dir, QStringLiteral("e.sqlite"), filas);
    auto mayusculas = [](std::vector<QVariant>& fila) { fila[0] = fila[0].toString().toUpper(); };
    FuenteEmpresa directa(*c, sql, {0}, columnas, FuenteEmpresa::Lectura::Directa, mayusculas);
    FuenteEmpresa adelantada(*c, sql, {0}, columnas, FuenteEmpresa::Lectura::Adelantada, mayusculas);
    const auto esperadas = leer(directa);
    QCOMPARE(esperadas.size(), filas);
    if (filas > 0) QCOMPARE(esperadas.last(), qMakePair(filas, QStringLiteral("FILA %1").arg(filas)));
    QCOMPARE(leer(adelantada), esperadas);
    QVERIFY(!adelantada.siguiente());
  }

  // Read by keys, a group of three at a time: exactly the rows of the keys that meet the rest of the
  // condition, each once and in order, across groups (a short one repeats its last key), read
  // directly and ahead.
  void porClaves_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("desde");  // the condition besides the keys: n > desde
    QTest::addColumn<QList<int>>("claves");
    QTest::addColumn<QList<int>>("esperadas");
    QTest::newRow("ninguna") << 10 << 0 << QList<int>{} << QList<int>{};
    QTest::newRow("grupo corto") << 10 << 0 << QList<int>{4} << QList<int>{4};
    QTest::newRow("grupo justo") << 10 << 0 << QList<int>{2, 5, 9} << QList<int>{2, 5, 9};
    QTest::newRow("grupo y una") << 10 << 0 << QList<int>{2, 3, 5, 9} << QList<int>{2, 3, 5, 9};
    QTest::newRow("ausentes y excluidas") << 10 << 5 << QList<int>{1, 6, 7, 11, 12, 13, 14} << QList<int>{6, 7};
    QList<int> pares, paresMayores;
    for (int i = 2; i <= 700; i += 2) {
      pares << i;
      if (i > 5) paresMayores << i;
    }
    QTest::newRow("muchos grupos") << 700 << 5 << pares << paresMayores;
  }
  void porClaves() {
    QFETCH(int, filas);
    QFETCH(int, desde);
    QFETCH(QList<int>, claves);
    QFETCH(QList<int>, esperadas);
    QTemporaryDir dir;
    auto c = empresa(dir, QStringLiteral("e.sqlite"), filas);
    const QString sqlClaves =
        QStringLiteral("SELECT n, texto FROM T WHERE n > ? AND n IN (%1) ORDER BY n").arg(marcasClaves(3));
    for (const auto lectura : {FuenteEmpresa::Lectura::Directa, FuenteEmpresa::Lectura::Adelantada}) {
      FuenteEmpresa::Claves k;
      for (int n : claves) k.valores.push_back(n);
      k.porConsulta = 3;
      FuenteEmpresa f(*c, sqlClaves, {desde}, columnas, k, lectura);
      QList<int> leidas;
      for (const auto& [n, texto] : leer(f)) {
        QCOMPARE(texto, QStringLiteral("fila %1").arg(n));
        leidas << n;
      }
      QCOMPARE(leidas, esperadas);
      QVERIFY(!f.siguiente());
    }
    // The query is prepared, and so checked, even when there is no key to read.
    for (const auto lectura : {FuenteEmpresa::Lectura::Directa, FuenteEmpresa::Lectura::Adelantada})
      QVERIFY_THROWS_EXCEPTION(ErrorBD, FuenteEmpresa(*c, QStringLiteral("SELECT * FROM NoExiste WHERE n IN (?)"), {},
                                                      columnas, FuenteEmpresa::Claves{{}, 1}, lectura));
  }

  // Every kind of value reaches the caller as Qt's own driver reads it: its type, null or not, and
  // its value (empty and long texts, accents, bytes with zeros, reals and texts in an integer column
  // where SQLite keeps them so, dates and instants, one made on the reader's thread), over several
  // blocks, on both engines, read directly or ahead, the rows going compactly or whole.
  void valoresComoDirecta_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<FuenteEmpresa::Lectura>("lectura");
    for (const bool m : {false, true}) {
      const char* motor = m ? "MariaDB" : "SQLite";
      QTest::addRow("%s, directa", motor) << m << FuenteEmpresa::Lectura::Directa;
      QTest::addRow("%s, compactas", motor) << m << FuenteEmpresa::Lectura::Adelantada;
      QTest::addRow("%s, en filas", motor) << m << FuenteEmpresa::Lectura::AdelantadaEnFilas;
    }
  }
  void valoresComoDirecta() {
    QFETCH(bool, mariadb);
    QFETCH(FuenteEmpresa::Lectura, lectura);
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c;
    if (mariadb) {
      REQUIERE_MARIADB();
      c = prueba::mariadb(QStringLiteral("fuente_valores"));
    } else {
      c = prueba::sqlite(dir, QStringLiteral("v.sqlite"));
    }
    c->ejecutar(QStringLiteral("CREATE TABLE V (n INT, entero BIGINT, realx DOUBLE, texto TEXT, fecha DATE, "
                               "instante DATETIME, hora TEXT, datos BLOB, numero INT)"));
    {
      Transaccion t(*c);
      Sentencia s(*c, QStringLiteral("INSERT INTO V VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
      const QStringList textos{QString(), QStringLiteral(""), QStringLiteral("Peña ñandú € 'x'"), QString(5000, QChar(u'á'))};
      for (int i = 1; i <= 150; ++i) {
        const auto nulo = [&](int k, const QVariant& v) { return i % k == 0 ? QVariant(v.metaType()) : v; };
        s.ejecutar({i, nulo(5, qlonglong(i) * 1000000007), nulo(7, i / 3.0), textos.at(i % textos.size()),
                    nulo(3, QDate(2024, 2, 29)), nulo(4, QDateTime(QDate(2024, 5, 1), QTime(8, i % 60, 5))),
                    nulo(6, QStringLiteral("2024-05-01 08:00:00")), nulo(2, QByteArray("a\0b\xff", 4) + QByteArray::number(i)),
                    i % 3 == 0 ? QVariant(i) : i % 3 == 1 ? QVariant(i + 0.5) : mariadb ? QVariant(-i) : QVariant(QStringLiteral("x%1").arg(i))});
      }
      t.confirmar();
    }
    const QString consulta = QStringLiteral("SELECT * FROM V ORDER BY n");
    const QStringList nombres{QStringLiteral("n"),        QStringLiteral("entero"), QStringLiteral("realx"),
                              QStringLiteral("texto"),    QStringLiteral("fecha"),  QStringLiteral("instante"),
                              QStringLiteral("hora"),     QStringLiteral("datos"),  QStringLiteral("numero"),
                              QStringLiteral("falta")};
    // Made on the reader's thread: an instant from its text, and a text that is null but held in a
    // value that is not (as some drivers give a NULL text), which must stay null.
    auto instante = [](std::vector<QVariant>& fila) {
      if (!fila[6].isNull()) fila[6] = QDateTime::fromString(fila[6].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (fila[0].toInt() % 9 == 0) fila[3] = QVariant(QString());
    };
    // Qt's driver, row by row, is the measure.
    Consulta directa = c->consulta(consulta);
    FuenteEmpresa fuente(*c, consulta, {}, nombres, lectura, instante);
    std::vector<QVariant> fila(size_t(nombres.size()));
    int filas = 0;
    while (directa.siguiente()) {
      for (int k = 0; k < nombres.size(); ++k)
        fila[size_t(k)] = directa.tieneColumna(nombres.at(k)) ? directa.valor(nombres.at(k)) : QVariant();
      instante(fila);
      QVERIFY(fuente.siguiente());
      ++filas;
      for (int k = 0; k < nombres.size(); ++k) {
        const QVariant &a = fila[size_t(k)], &b = fuente[k];
        const QString donde = QStringLiteral("fila %1, %2").arg(filas).arg(nombres.at(k));
        QVERIFY2(a.metaType() == b.metaType(), qPrintable(donde));
        QVERIFY2(a.isValid() == b.isValid() && a.isNull() == b.isNull(), qPrintable(donde));
        QVERIFY2(a == b, qPrintable(donde));
        // Qt's drivers bind a null text as NULL: an empty one must stay empty, not null.
        if (a.typeId() == QMetaType::QString) QVERIFY2(a.toString().isNull() == b.toString().isNull(), qPrintable(donde));
      }
    }
    QCOMPARE(filas, 150);
    QVERIFY(!fuente.siguiente());
    if (mariadb) prueba::borrarMariaDB(c->parametros().baseDatos);
  }

  // A read that fails is reported as Qt's own driver reports it, whether the query cannot be
  // prepared, holds two statements, is given too few values or fails at its first row or half way.
  void fallosComoElDriver_data() {
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<int>("leidas");  // rows read before the failure
    // abs() of the least integer overflows when SQLite computes it, row by row.
    const QString desborda = QStringLiteral("abs(-9223372036854775807 - 1)");
    QTest::newRow("tabla que no existe") << QStringLiteral("SELECT * FROM NoExiste") << QVariantList() << 0;
    QTest::newRow("sintaxis") << QStringLiteral("SELECT n FROM T WHERE") << QVariantList() << 0;
    QTest::newRow("faltan valores") << sql << QVariantList() << 0;
    QTest::newRow("dos sentencias") << QStringLiteral("SELECT n, texto FROM T; SELECT 1") << QVariantList() << 0;
    QTest::newRow("primera fila") << QStringLiteral("SELECT n, %1 AS texto FROM T WHERE n > ?").arg(desborda)
                                  << QVariantList{0} << 0;
    QTest::newRow("a media lectura")
        << QStringLiteral("SELECT n, CASE WHEN n = 5 THEN %1 ELSE texto END AS texto FROM T WHERE n > ?").arg(desborda)
        << QVariantList{0} << 4;
  }
  void fallosComoElDriver() {
    QFETCH(QString, consulta);
    QFETCH(QVariantList, valores);
    QFETCH(int, leidas);
    QTemporaryDir dir;
    auto c = empresa(dir, QStringLiteral("f.sqlite"), 10);
    int filasQt = 0;
    const auto qt = prueba::fallo([&] {
      Consulta q = c->consulta(consulta, valores);
      while (q.siguiente()) ++filasQt;
    });
    QVERIFY(qt);
    QCOMPARE(filasQt, leidas);
    // Read directly, ahead on a connection of its own, and started ahead of its turn.
    const std::function<std::unique_ptr<FuenteEmpresa>()> formas[] = {
        [&] { return std::make_unique<FuenteEmpresa>(*c, consulta, valores, columnas); },
        [&] { return std::make_unique<FuenteEmpresa>(*c, consulta, valores, columnas, FuenteEmpresa::Lectura::Adelantada); },
        [&] {
          auto f = std::move(FuenteEmpresa::empezar(*c, {{consulta, valores}}, columnas).front());
          f->esperarApertura();
          return f;
        },
    };
    for (const auto& abrir : formas) {
      int filas = 0;
      const auto propia = prueba::fallo([&] {
        const std::unique_ptr<FuenteEmpresa> f = abrir();
        while (f->siguiente()) ++filas;
      });
      QVERIFY(propia);
      // Read ahead, the rows of the block that failed go with it.
      if (&abrir == &formas[0]) QCOMPARE(filas, leidas);
      else QVERIFY(filas <= leidas);
      QCOMPARE(propia->categoria(), qt->categoria());
      QCOMPARE(propia->mensaje(), qt->mensaje());
      QCOMPARE(propia->codigoNativo(), qt->codigoNativo());
      QCOMPARE(propia->origen(), qt->origen());
    }
  }

  // A query that cannot run fails in the constructor, so nothing on the web is touched; a source
  // dropped half way stops its reader; without a second connection the source reads directly.
  void falloParadaYSinSegundaConexion() {
    QTemporaryDir dir;
    auto c = empresa(dir, QStringLiteral("e.sqlite"), 1000);
    QVERIFY_THROWS_EXCEPTION(ErrorBD, FuenteEmpresa(*c, QStringLiteral("SELECT * FROM NoExiste"), {}, columnas,
                                                    FuenteEmpresa::Lectura::Adelantada));
    {
      FuenteEmpresa f(*c, sql, {0}, columnas, FuenteEmpresa::Lectura::Adelantada);
      for (int i = 0; i < 10; ++i) QVERIFY(f.siguiente());
      QCOMPARE(f[1].toInt(), 10);
    }
    QVERIFY(QFile::remove(c->parametros().baseDatos));  // the open connection still reads it
    FuenteEmpresa f(*c, sql, {990}, columnas, FuenteEmpresa::Lectura::Adelantada);
    QCOMPARE(leer(f).size(), 10);
  }

  // Sources started ahead of their turn: each query's failure is thrown where the source is waited
  // for, as the constructor throws it; the rows are those of a direct read, read ahead meanwhile or,
  // without a second connection, read directly once waited for.
  void empezadasEsperanSuApertura() {
    QTemporaryDir dir;
    auto c = empresa(dir, QStringLiteral("e.sqlite"), 700);
    const QString noExiste = QStringLiteral("SELECT * FROM NoExiste");
    const auto alConstruir = prueba::fallo([&] { FuenteEmpresa(*c, noExiste, {}, columnas, FuenteEmpresa::Lectura::Adelantada); });
    FuenteEmpresa directa(*c, sql, {0}, columnas);
    const auto esperadas = leer(directa);
    QCOMPARE(esperadas.size(), 700);
    for (const int delante : {0, 1024}) {
      auto fuentes = FuenteEmpresa::empezar(*c, {{noExiste, {}}, {sql, {0}}}, columnas, {}, {}, delante);
      const auto alEsperar = prueba::fallo([&] { fuentes[0]->esperarApertura(); });
      QVERIFY(alConstruir && alEsperar);
      QCOMPARE(alEsperar->mensaje(), alConstruir->mensaje());
      fuentes[1]->esperarApertura();
      QCOMPARE(leer(*fuentes[1]), esperadas);
      // Not waited for: the first row waits for it.
      auto sinEsperar = FuenteEmpresa::empezar(*c, {{sql, {0}}}, columnas, {}, {}, delante);
      QCOMPARE(leer(*sinEsperar.front()), esperadas);
    }
    QVERIFY(QFile::remove(c->parametros().baseDatos));  // the open connection still reads it
    auto sinSegunda = FuenteEmpresa::empezar(*c, {{sql, {690}}}, columnas);
    sinSegunda.front()->esperarApertura();
    QCOMPARE(leer(*sinSegunda.front()), esperadas.mid(690));
  }
};

QTEST_GUILESS_MAIN(PruebaFuenteEmpresa)
#include "prueba_fuente_empresa.moc"
