// The read of a MariaDB query through libmariadb's own interface, against Qt's driver.
#include "bd_prueba.h"
#include "common/db/lectura_mysql.h"
#include "common/db/sentencia_masiva_mysql.h"

#include <QTest>

using prueba::fallo;

class PruebaLecturaMysql : public QObject {
  Q_OBJECT

  std::unique_ptr<Conexion> c_;

 private slots:
  void init() {
    if (!prueba::hayMariaDB()) return;
    c_ = prueba::mariadb(QStringLiteral("lectura_mysql"));
  }
  void cleanup() {
    if (c_) prueba::borrarMariaDB(c_->parametros().baseDatos);
    c_.reset();
  }

  // Each kind of column gives the value Qt's driver gives: its type, null or not, and the value,
  // texts longer than the room a column starts with among short ones, accents in a utf8mb4 and in a
  // latin1 column, bytes with zeros, zero dates, times beyond a day.
  void valoresComoElDriver_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("valores");  // SQL literals, NULL apart
    const auto fila = [](const char* nombre, const char* tipo, QStringList v) {
      QTest::newRow(nombre) << QString::fromUtf8(tipo) << v;
    };
    fila("entero", "INT", {"1", "-5", "2147483647"});
    fila("entero sin signo", "INT UNSIGNED", {"0", "4294967295"});
    fila("pequeños", "TINYINT", {"-3", "127"});
    fila("pequeños sin signo", "TINYINT UNSIGNED", {"200"});
    fila("cortos", "SMALLINT", {"-300"});
    fila("medianos", "MEDIUMINT UNSIGNED", {"16000000"});
    fila("grandes", "BIGINT", {"-9223372036854775808", "1000000007000"});
    fila("grandes sin signo", "BIGINT UNSIGNED", {"18446744073709551615"});
    fila("año", "YEAR", {"2024"});
    fila("real", "DOUBLE", {"1.5", "0.1", "-1e300", "0"});
    fila("real simple", "FLOAT", {"0.1", "123456.7", "10913.54"});
    fila("decimal", "DECIMAL(12,4)", {"12.3456", "-0.0001"});
    fila("fecha", "DATE", {"'2024-02-29'", "'0000-00-00'"});
    fila("instante", "DATETIME", {"'2024-05-01 08:30:05'", "'0000-00-00 00:00:00'"});
    fila("instante con milésimas", "DATETIME(3)", {"'2024-05-01 08:30:05.123'"});
    fila("sello", "TIMESTAMP NULL", {"'2024-05-01 08:30:05'"});
    fila("hora", "TIME", {"'08:30:05'", "'00:00:00'"});
    fila("texto", "VARCHAR(50)", {"''", "'Peña ñandú € ''x'''", "'a'"});
    fila("texto binario", "VARCHAR(50) COLLATE utf8mb4_bin", {"'Peña'"});
    fila("texto latin1", "VARCHAR(50) CHARACTER SET latin1", {"'Peña ñandú'"});
    fila("fijo", "CHAR(10)", {"'ab'", "''"});
    fila("largo", "TEXT", {"'corto'", "REPEAT('á', 5000)", "'otro'", "REPEAT('x', 257)", "''"});
    fila("bytes", "BLOB", {"X'610062FF'", "REPEAT(X'00', 300)", "X''"});
    fila("bytes variables", "VARBINARY(20)", {"X'00FF'"});
    fila("lista", "ENUM('S','N')", {"'S'", "'N'"});
  }
  void valoresComoElDriver() {
    REQUIERE_MARIADB();
    QFETCH(QString, tipo);
    QFETCH(QStringList, valores);
    Conexion& c = *c_;
    c.ejecutar(QStringLiteral("SET SESSION sql_mode = ''"));
    c.ejecutar(QStringLiteral("CREATE TABLE T (n INT, v %1, w VARCHAR(10)) DEFAULT CHARSET utf8mb4").arg(tipo));
    valores << QStringLiteral("NULL");
    for (int i = 0; i < valores.size(); ++i)
      c.ejecutar(QStringLiteral("INSERT INTO T VALUES (%1, %2, 'w')").arg(i).arg(valores.at(i)));
    // The value, and an expression of it (as a row's identity is read).
    const QString sql = QStringLiteral("SELECT v, MD5(QUOTE(CAST(v AS BINARY))), n, w FROM T ORDER BY n");
    QVariantList qt;
    {
      Consulta q = c.consulta(sql);
      while (q.siguiente())
        for (int k = 0; k < 4; ++k) qt << q.valor(k);
    }
    // Asked for UTC date-times, the same fields in UTC.
    for (const bool utc : {false, true}) {
      auto propia = LecturaMysql::abrir(c, sql, utc);
      QVERIFY(propia);
      QCOMPARE(propia->columnas(), 4);
      int i = 0;
      while (propia->siguiente()) {
        for (int k = 0; k < 4; ++k, ++i) {
          QVERIFY(i < qt.size());
          const QVariant &a = qt.at(i), b = propia->valor(k);
          const QByteArray donde = QStringLiteral("fila %1, columna %2: Qt %3, propia %4")
                                       .arg(i / 4)
                                       .arg(k)
                                       .arg(QDebug::toString(a), QDebug::toString(b))
                                       .toUtf8();
          QVERIFY2(a.metaType() == b.metaType(), donde.constData());
          QVERIFY2(a.isNull() == b.isNull(), donde.constData());
          if (utc && a.typeId() == QMetaType::QDateTime && !a.isNull()) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            QVERIFY2(x.date() == y.date() && x.time() == y.time() && x.isValid() == y.isValid(), donde.constData());
            QVERIFY2(y.timeSpec() == Qt::UTC, donde.constData());
          } else {
            QVERIFY2(a == b, donde.constData());
          }
          if (a.typeId() == QMetaType::QString) QVERIFY2(a.toString().isNull() == b.toString().isNull(), donde.constData());
        }
      }
      QCOMPARE(i, qt.size());
      QVERIFY(!propia->siguiente());
    }
  }

  // A query that cannot run fails as it does through the driver; one that fails half way fails with
  // the driver's error once the rows before it are read, also when another statement took the
  // connection after the first row (the rest of the rows were then kept, and the failure after them).
  void fallosComoElDriver_data() {
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<int>("leidas");
    QTest::addColumn<bool>("otraSentencia");
    QTest::newRow("tabla que no existe") << QStringLiteral("SELECT * FROM NoExiste") << 0 << false;
    QTest::newRow("sintaxis") << QStringLiteral("SELECT n FROM T WHERE") << 0 << false;
    const QString aMedias = QStringLiteral("SELECT n, (SELECT k FROM D WHERE D.k = T.n) FROM T ORDER BY n");
    QTest::newRow("a media lectura") << aMedias << 4 << false;
    QTest::newRow("a media lectura, con otra sentencia") << aMedias << 4 << true;
  }
  void fallosComoElDriver() {
    REQUIERE_MARIADB();
    QFETCH(QString, consulta);
    QFETCH(int, leidas);
    QFETCH(bool, otraSentencia);
    Conexion& c = *c_;
    c.ejecutar(QStringLiteral("CREATE TABLE T (n INT)"));
    c.ejecutar(QStringLiteral("INSERT INTO T VALUES (1), (2), (3), (4), (5), (6)"));
    // Two rows for 5: the subquery cannot give one value there.
    c.ejecutar(QStringLiteral("CREATE TABLE D (k INT)"));
    c.ejecutar(QStringLiteral("INSERT INTO D VALUES (1), (5), (5)"));
    const auto qt = fallo([&] {
      Consulta q = c.consulta(consulta);
      while (q.siguiente()) {
      }
    });
    int filas = 0;
    const auto propia = fallo([&] {
      auto l = LecturaMysql::abrir(c, consulta);
      while (l->siguiente()) {
        if (++filas == 1 && otraSentencia) QCOMPARE(c.valor(QStringLiteral("SELECT COUNT(*) FROM D")).toInt(), 3);
        QCOMPARE(l->valor(0).toInt(), filas);
      }
    });
    QVERIFY(qt && propia);
    QCOMPARE(filas, leidas);
    QCOMPARE(propia->categoria(), qt->categoria());
    QCOMPARE(propia->mensaje(), qt->mensaje());
    QCOMPARE(propia->codigoNativo(), qt->codigoNativo());
    // The connection goes on.
    QCOMPARE(c.valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 6);
  }

  // Another statement may take the connection half way, in line or queued for the connection's own
  // thread: the read goes on with every row, in order, the one it was on included.
  void otraSentenciaAMedias_data() {
    QTest::addColumn<bool>("enHilo");
    QTest::newRow("en línea") << false;
    QTest::newRow("en el hilo de la conexión") << true;
  }
  void otraSentenciaAMedias() {
    REQUIERE_MARIADB();
    QFETCH(bool, enHilo);
    Conexion& c = *c_;
    c.ejecutar(QStringLiteral("CREATE TABLE X (n INT)"));
    SentenciaMasivaMySQL insertar(c, QStringLiteral("INSERT INTO X (n) VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar,
                                  {SentenciaMasivaMySQL::Tipo::Entero});
    auto l = LecturaMysql::abrir(c, QStringLiteral("SELECT seq, REPEAT('á', seq) FROM seq_1_to_1000"));
    QVERIFY(l);
    int n = 0;
    while (l->siguiente()) {
      ++n;
      if (n == 3 || n == 500) {
        if (enHilo) {
          const QVariant v(n);
          const QVariant* fila[1] = {&v};
          insertar.anadirFila(fila);
          insertar.enviar(false);
        } else {
          QCOMPARE(c.valor(QStringLiteral("SELECT %1").arg(n)).toInt(), n);
        }
      }
      QCOMPARE(l->valor(0).toLongLong(), qlonglong(n));
      QCOMPARE(l->valor(1).toString(), QString(n, QChar(u'á')));
    }
    QCOMPARE(n, 1000);
    QVERIFY(!l->siguiente());
    c.completarPendiente();
    QCOMPARE(c.valor(QStringLiteral("SELECT COUNT(*) FROM X")).toInt(), enHilo ? 2 : 0);
  }

  // A read left half way leaves the connection usable; a session ended by the server half way is a
  // lost connection, not the end of the rows.
  void aMediasYSesionPerdida() {
    REQUIERE_MARIADB();
    Conexion& c = *c_;
    const QString muchas = QStringLiteral("SELECT seq, REPEAT('x', 100) FROM seq_1_to_300000");
    {
      auto l = LecturaMysql::abrir(c, muchas);
      QVERIFY(l);
      for (int i = 1; i <= 3; ++i) {
        QVERIFY(l->siguiente());
        QCOMPARE(l->valor(0).toLongLong(), qlonglong(i));
      }
    }
    QCOMPARE(c.valor(QStringLiteral("SELECT 7")).toInt(), 7);
    const qlonglong sesion = c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    auto otra = prueba::mariadb(QStringLiteral("lectura_mysql_otra"));
    auto l = LecturaMysql::abrir(c, muchas);
    QVERIFY(l->siguiente());
    otra->ejecutar(QStringLiteral("KILL CONNECTION %1").arg(sesion));
    qint64 filas = 1;
    const auto e = fallo([&] {
      while (l->siguiente()) ++filas;
    });
    QVERIFY2(e, qPrintable(QStringLiteral("%1 filas sin fallo").arg(filas)));
    QVERIFY(filas < 300000);
    QCOMPARE(e->categoria(), CategoriaError::Conexion);
    l.reset();
    prueba::borrarMariaDB(otra->parametros().baseDatos);
  }
};

QTEST_GUILESS_MAIN(PruebaLecturaMysql)
#include "prueba_lectura_mysql.moc"
