// The web copy idiom on both paths: MariaDB's bulk insert and the multi-row INSERT (SQLite).
#include "bd_prueba.h"
#include "common/control_errores.h"
#include "dialogos_guion.h"
#include "export/copia_tabla_web.h"

#include <QTest>

class PruebaCopiaTablaWeb : public QObject {
  Q_OBJECT
 private slots:
  void copia_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("lote");
    for (bool m : {true, false}) {
      const char* motor = m ? "MariaDB" : "SQLite";
      QTest::newRow(qPrintable(QStringLiteral("%1, una fila").arg(motor))) << m << 1 << 0;
      QTest::newRow(qPrintable(QStringLiteral("%1, 2500 filas en lotes de 1000").arg(motor))) << m << 2500 << 1000;
      QTest::newRow(qPrintable(QStringLiteral("%1, 2500 filas en lotes de 7").arg(motor))) << m << 2500 << 7;
    }
  }
  // Every row once; a column not set takes the web column's default; a refused row is skipped,
  // counted and reported while the rest of its batch is kept.
  void copia() {
    QFETCH(bool, mariadb);
    QFETCH(int, filas);
    QFETCH(int, lote);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web = mariadb ? prueba::mariadb(QStringLiteral("copia")) : prueba::sqlite(dir, QStringLiteral("w.sqlite"));
    web->ejecutar(QStringLiteral("CREATE TABLE t (a int NOT NULL, b varchar(5) DEFAULT 'X', c varchar(3))"));
    DialogosGuion d;
    ControlErrores errores(d);
    errores.agrupar(true);
    {
      Transaccion tr(*web);
      CopiaTablaWeb copia(*web, QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("z")},
                          errores, lote);
      FilaWeb f = copia.nuevaFila();
      for (int i = 1; i <= filas; ++i) {
        f.vaciar();
        f.poner(0, i);
        if (i % 2 == 0) f.poner(1, QStringLiteral("par"));
        // Row 5 is too long for c on MariaDB (strict) and is refused there; SQLite takes it.
        f.poner(2, i == 5 ? QVariant(QStringLiteral("demasiado")) : QVariant(QStringLiteral("ok")));
        copia.anadir(f);
      }
      copia.terminar();
      const int rechazadas = mariadb && filas >= 5 ? 1 : 0;
      QCOMPARE(copia.fallidas(), rechazadas);
      QCOMPARE(copia.escritas(), filas - rechazadas);
      tr.confirmar();
    }
    const int esperadas = filas - (mariadb && filas >= 5 ? 1 : 0);
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), esperadas);
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(DISTINCT a) FROM t")).toInt(), esperadas);
    QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 1")).toString(), QStringLiteral("X"));
    if (filas > 1) {
      QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 2")).toString(), QStringLiteral("par"));
      QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 3")).toString(), QStringLiteral("X"));
    }
    // The missing column is reported once, the refused row with its table.
    const QStringList resumen = errores.resumen();
    QCOMPARE(resumen.filter(QStringLiteral("«z»")).size(), 1);
    QCOMPARE(resumen.filter(QStringLiteral("t: ")).size(), mariadb && filas >= 5 ? 1 : 0);
  }

  // The web connection is lost while batches are on their way: the copy fails with the connection's
  // error instead of counting rows as written, and nothing hangs.
  void conexionPerdida() {
    REQUIERE_MARIADB();
    std::unique_ptr<Conexion> web = prueba::mariadb(QStringLiteral("perdida"));
    std::unique_ptr<Conexion> otra = prueba::mariadb(QStringLiteral("perdida_otra"));
    web->ejecutar(QStringLiteral("CREATE TABLE t (a int NOT NULL)"));
    const qlonglong id = web->valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    DialogosGuion d;
    ControlErrores errores(d);
    Transaccion tr(*web);
    CopiaTablaWeb copia(*web, QStringLiteral("t"), {QStringLiteral("a")}, errores, 10);
    FilaWeb f = copia.nuevaFila();
    auto anadir = [&](int desde) {
      for (int i = desde; i < desde + 25; ++i) {
        f.poner(0, i);
        copia.anadir(f);
      }
    };
    anadir(0);
    otra->ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
    try {
      anadir(25);
      copia.terminar();
      QFAIL("la copia no notó la conexión perdida");
    } catch (const ErrorBD& e) {
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
    }
    QVERIFY(copia.escritas() < 50);
  }
};

QTEST_GUILESS_MAIN(PruebaCopiaTablaWeb)
#include "prueba_copia_tabla_web.moc"
