// The web copy idiom on both paths: MariaDB's bulk insert and the multi-row INSERT (SQLite).
#include "bd_prueba.h"
#include "common/control_errores.h"
#include "dialogos_guion.h"
#include "export/comun/copia_tabla_web.h"
#include "export/comun/fase_web.h"
#include "export/comun/reemplazo_filas_web.h"

#include <QScopeGuard>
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
  // Every row once; a column not set takes the web column's default; a value the web refuses
  // costs its column, never the row, and is reported while the rest of its batch is kept.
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
      QCOMPARE(copia.fallidas(), 0);
      QCOMPARE(copia.escritas(), filas);
      tr.confirmar();
    }
    const int esperadas = filas;
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), esperadas);
    if (mariadb && filas >= 5) {
      QVERIFY(web->valor(QStringLiteral("SELECT c FROM t WHERE a = 5")).isNull());
      QCOMPARE(web->valor(QStringLiteral("SELECT c FROM t WHERE a = 6")).toString(), QStringLiteral("ok"));
    }
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(DISTINCT a) FROM t")).toInt(), esperadas);
    QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 1")).toString(), QStringLiteral("X"));
    if (filas > 1) {
      QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 2")).toString(), QStringLiteral("par"));
      QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t WHERE a = 3")).toString(), QStringLiteral("X"));
    }
    // The missing column is reported once, the refused value with its table and column.
    const QStringList resumen = errores.resumen();
    QCOMPARE(resumen.filter(QStringLiteral("«z»")).size(), 1);
    QCOMPARE(resumen.filter(QStringLiteral("t, columna «c»")).size(), mariadb && filas >= 5 ? 1 : 0);
  }

  void mensajesNombranCliente_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<QString>("escritor");
    for (bool m : {true, false})
      for (const char* e : {"copia", "copia por clave", "tabla de trabajo", "reemplazo de filas", "reemplazo fila a fila"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(e), m ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"))))
            << m << QString::fromLatin1(e);
  }
  // Every writer of the shared copy says a refused value and a refused row with the published
  // table, the column and the customers they befell, grouped; never a work table's name.
  void mensajesNombranCliente() {
    QFETCH(bool, mariadb);
    QFETCH(QString, escritor);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web = mariadb ? prueba::mariadb(QStringLiteral("mensajes")) : prueba::sqlite(dir, QStringLiteral("w.sqlite"));
    const bool trabajo = escritor == QLatin1String("tabla de trabajo");
    const QString tabla = trabajo ? QStringLiteral("Publicada_trabajo_s7") : QStringLiteral("Publicada");
    // A text where a number goes is refused by MariaDB's strict mode and by a STRICT SQLite table;
    // a Null where the column takes none costs the row.
    web->ejecutar(QStringLiteral("CREATE TABLE %1 (CodigoCliente INTEGER NOT NULL, Lectura INTEGER, Usuario VARCHAR(10) NOT NULL)%2")
                      .arg(tabla, mariadb ? QString() : QStringLiteral(" STRICT"))
                      .replace(QStringLiteral("VARCHAR(10)"), mariadb ? QStringLiteral("VARCHAR(10)") : QStringLiteral("TEXT")));
    const QStringList columnas{QStringLiteral("CodigoCliente"), QStringLiteral("Lectura"), QStringLiteral("Usuario")};
    struct Fila {
      int cliente;
      QVariant lectura, usuario;
    };
    const Fila filas[] = {{1001, QStringLiteral("dos"), QStringLiteral("u1001")},
                          {1002, 5, QStringLiteral("u1002")},
                          {1003, QStringLiteral("tres"), QStringLiteral("u1003")},
                          {1004, 7, QVariant()}};
    const auto llenar = [](FilaWeb& f, const Fila& x) {
      f.vaciar();
      f.poner(0, x.cliente);
      f.poner(1, x.lectura);
      f.poner(2, x.usuario);
    };
    DialogosGuion d;
    ControlErrores errores(d);
    errores.agrupar(true);
    {
      Transaccion tr(*web);
      if (escritor == QLatin1String("reemplazo fila a fila")) {
        ReemplazoFilaWeb r(*web, tabla, columnas, QStringLiteral("CodigoCliente = ?"), errores);
        FilaWeb f = r.nuevaFila();
        for (const Fila& x : filas) {
          llenar(f, x);
          r.reemplazar({x.cliente}, f);
        }
      } else if (escritor == QLatin1String("reemplazo de filas")) {
        ReemplazoFilasWeb r(*web, tabla, QStringLiteral("CodigoCliente"), columnas, errores);
        FilaWeb f = r.nuevaFila();
        for (const Fila& x : filas) {
          llenar(f, x);
          r.reemplazar(x.cliente, f);
        }
        r.terminar();
      } else {
        CopiaTablaWeb copia(*web, tabla, columnas, errores);
        if (trabajo) copia.nombrarComo(QStringLiteral("Publicada"));
        if (escritor == QLatin1String("copia por clave")) copia.reemplazarPorClave({QStringLiteral("CodigoCliente")});
        FilaWeb f = copia.nuevaFila();
        for (const Fila& x : filas) {
          if (escritor == QLatin1String("copia por clave")) copia.clave({x.cliente});
          llenar(f, x);
          copia.anadir(f);
        }
        copia.terminar();
      }
      tr.confirmar();
    }
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla)).toInt(), 3);
    const QStringList resumen = errores.resumen();
    const QString todo = resumen.join(QLatin1Char('\n'));
    QVERIFY2(!todo.contains(QStringLiteral("trabajo")), qPrintable(todo));
    const QStringList lectura = resumen.filter(QStringLiteral("Publicada, columna «Lectura»: el servidor no admite el valor"));
    QVERIFY2(lectura.size() == 1 && lectura[0].endsWith(QStringLiteral("(2 veces: cliente 1001, cliente 1003)")), qPrintable(todo));
    const QStringList fila = resumen.filter(QStringLiteral("Publicada: el servidor no admite la fila"));
    QVERIFY2(fila.size() == 1 && fila[0].endsWith(QStringLiteral(" (cliente 1004)")), qPrintable(todo));
    for (const QString& m : resumen) QVERIFY2(m.startsWith(QStringLiteral("Publicada")) && m.contains(QStringLiteral("cliente 100")), qPrintable(todo));
  }

  void reemplazoPorClave_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("lote");
    QTest::newRow("MariaDB") << true << 0;
    QTest::newRow("MariaDB, lotes de 3") << true << 3;
    QTest::newRow("SQLite") << false << 0;
    QTest::newRow("SQLite, lotes de 3") << false << 3;
  }
  // Rows that replace the published ones by key: a value too wide (or of the wrong type) is left
  // out and the row written, each refusal reported once with its count; a row that cannot be
  // written at all (a Null where the column allows none and has no default) keeps the row it was
  // to replace; a key with no new rows loses its old ones; the others are replaced.
  void reemplazoPorClave() {
    QFETCH(bool, mariadb);
    QFETCH(int, lote);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web = mariadb ? prueba::mariadb(QStringLiteral("clave")) : prueba::sqlite(dir, QStringLiteral("w.sqlite"));
    // SQLite refuses by type in a STRICT table, MariaDB by width too.
    web->ejecutar(mariadb ? QStringLiteral("CREATE TABLE t (k INT NOT NULL, l INT NOT NULL, v VARCHAR(5), m INT DEFAULT 7, "
                                           "n INT NOT NULL, PRIMARY KEY (k, l))")
                          : QStringLiteral("CREATE TABLE t (k INTEGER NOT NULL, l INTEGER NOT NULL, v TEXT, m INTEGER DEFAULT 7, "
                                           "n INTEGER NOT NULL, PRIMARY KEY (k, l)) STRICT"));
    for (int k = 1; k <= 6; ++k)
      web->ejecutar(QStringLiteral("INSERT INTO t (k, l, v, m, n) VALUES (?, 1, 'viejo', 0, 0), (?, 2, 'viejo', 0, 0)"), {k, k});
    DialogosGuion d;
    ControlErrores errores(d);
    errores.agrupar(true);
    {
      Transaccion tr(*web);
      CopiaTablaWeb copia(*web, QStringLiteral("t"), {QStringLiteral("k"), QStringLiteral("l"), QStringLiteral("v"),
                                                      QStringLiteral("m"), QStringLiteral("n")},
                          errores, lote);
      copia.reemplazarPorClave({QStringLiteral("k")});
      FilaWeb f = copia.nuevaFila();
      auto fila = [&](int k, int l, const QVariant& v, const QVariant& m, const QVariant& n) {
        const QVariant x[] = {k, l, v, m, n};
        for (int i = 0; i < 5; ++i) f.poner(i, x[i]);
        copia.anadir(f);
      };
      for (int k = 1; k <= 6; ++k) {
        copia.clave({k});
        if (k == 4) continue;  // no new rows: its old ones go
        fila(k, 1, QStringLiteral("nuevo"), 1, 1);
        // Refused values: too wide for v (MariaDB), not a number for m.
        if (k == 2 || k == 5) fila(k, 2, QStringLiteral("demasiado largo"), QStringLiteral("dos"), 2);
        // Cannot be written at all: n allows no Null and has no default.
        if (k == 3) fila(k, 2, QStringLiteral("nuevo"), 1, QVariant());
      }
      copia.terminar();
      QCOMPARE(copia.fallidas(), 2);  // both rows of key 3
      QCOMPARE(copia.escritas(), 6);
      QCOMPARE(copia.clavesFallidas(), std::vector<qint64>{3});  // the key that kept its rows
      tr.confirmar();
    }
    auto valores = [&](int k) {
      QStringList r;
      Consulta q = web->consulta(QStringLiteral("SELECT l, v, m FROM t WHERE k = ? ORDER BY l"), {k});
      while (q.siguiente())
        r << QStringLiteral("%1:%2:%3").arg(q.valor(0).toString(), q.valor(1).isNull() ? QStringLiteral("-") : q.valor(1).toString(),
                                            q.valor(2).toString());
      return r;
    };
    QCOMPARE(valores(1), QStringList{QStringLiteral("1:nuevo:1")});
    const QString refusada = mariadb ? QStringLiteral("2:-:7") : QStringLiteral("2:demasiado largo:7");
    QCOMPARE(valores(2), (QStringList{QStringLiteral("1:nuevo:1"), refusada}));
    QCOMPARE(valores(3), (QStringList{QStringLiteral("1:viejo:0"), QStringLiteral("2:viejo:0")}));
    QCOMPARE(valores(4), QStringList());
    QCOMPARE(valores(5), (QStringList{QStringLiteral("1:nuevo:1"), refusada}));
    QCOMPARE(valores(6), QStringList{QStringLiteral("1:nuevo:1")});
    // Each refusal once, with its count.
    const QStringList resumen = errores.resumen();
    const QString todo = resumen.join(QLatin1Char('\n'));
    if (mariadb) QVERIFY2(resumen.filter(QStringLiteral("t, columna «v»")).filter(QStringLiteral("(2 veces)")).size() == 1, qPrintable(todo));
    QVERIFY2(resumen.filter(QStringLiteral("t, columna «m»")).filter(QStringLiteral("(2 veces)")).size() == 1, qPrintable(todo));
    QVERIFY2(!resumen.filter(QStringLiteral("t: ")).isEmpty(), qPrintable(todo));
  }

  void reemplazoComoUnaClavePorSentencia_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("lote");
    QTest::newRow("MariaDB") << true << 0;
    QTest::newRow("MariaDB, lotes de 3") << true << 3;
    QTest::newRow("SQLite") << false << 0;
    QTest::newRow("SQLite, lotes de 3") << false << 3;
  }
  // A key of an integer and a text column (given as whole numbers, as every caller gives them)
  // finds the same rows as a delete of one key by plain equalities: replacing keys leaves the
  // table byte for byte as doing it key by key does. Each engine compares a text with a number
  // its own way either way ("007" is 7 on MariaDB, not on SQLite); a key with no rows, or with no
  // new rows, behaves alike.
  void reemplazoComoUnaClavePorSentencia() {
    QFETCH(bool, mariadb);
    QFETCH(int, lote);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web = mariadb ? prueba::mariadb(QStringLiteral("igual")) : prueba::sqlite(dir, QStringLiteral("w.sqlite"));
    for (const char* t : {"copia", "referencia"}) {
      web->ejecutar(mariadb ? QStringLiteral("CREATE TABLE %1 (a INT NOT NULL, b VARCHAR(5) NOT NULL, v VARCHAR(10), "
                                             "PRIMARY KEY (a, b))").arg(QLatin1String(t))
                            : QStringLiteral("CREATE TABLE %1 (a INTEGER NOT NULL, b TEXT COLLATE NOCASE NOT NULL, v TEXT, "
                                             "PRIMARY KEY (a, b))").arg(QLatin1String(t)));
      for (int a = 1; a <= 12; ++a)
        for (const char* b : {"1", "2", "007"})
          web->ejecutar(QStringLiteral("INSERT INTO %1 VALUES (?, ?, 'viejo')").arg(QLatin1String(t)), {a, QLatin1String(b)});
    }
    // Keys in no order, one twice, one with nothing stored, some with no new rows.
    struct Clave {
      qint64 a, b;
      int nuevas;
    };
    const Clave claves[] = {{3, 1, 1}, {1, 2, 2}, {7, 7, 1}, {12, 1, 0}, {5, 2, 1}, {99, 1, 1}, {5, 1, 1},
                            {2, 2, 0}, {9, 1, 1}, {9, 2, 1}, {4, 7, 0}, {11, 1, 1}, {6, 1, 2}, {8, 2, 1}};
    const auto valores = [](const Clave& k, int i) {
      return QVariantList{k.a, QString::number(k.b + 10 * i), QStringLiteral("nuevo %1").arg(i)};
    };
    DialogosGuion d;
    ControlErrores errores(d);
    {
      Transaccion tr(*web);
      CopiaTablaWeb copia(*web, QStringLiteral("copia"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("v")}, errores,
                          lote);
      copia.reemplazarPorClave({QStringLiteral("a"), QStringLiteral("b")});
      FilaWeb f = copia.nuevaFila();
      Sentencia borrar(*web, QStringLiteral("DELETE FROM referencia WHERE a = ? AND b = ?"));
      Sentencia insertar(*web, QStringLiteral("INSERT INTO referencia VALUES (?, ?, ?)"));
      for (const Clave& k : claves) {
        copia.clave({k.a, k.b});
        borrar.ejecutar({k.a, k.b});
        for (int i = 0; i < k.nuevas; ++i) {
          const QVariantList v = valores(k, i);
          for (int c = 0; c < 3; ++c) f.poner(c, v.at(c));
          copia.anadir(f);
          insertar.ejecutar(v);
        }
      }
      copia.terminar();
      QCOMPARE(copia.fallidas(), 0);
      tr.confirmar();
    }
    const QStringList copia = prueba::contenido(*web, QStringLiteral("copia"));
    QCOMPARE(copia, prueba::contenido(*web, QStringLiteral("referencia")));
    // It did replace: the old rows of the keys given went.
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM copia WHERE v = 'viejo' AND b = '1' AND a IN (3, 5, 9, 11, 12)")).toInt(), 0);
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM copia WHERE b = '007'")).toInt(), mariadb ? 10 : 12);
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM copia WHERE v LIKE 'nuevo%'")).toInt(), 13);
  }

  void caracteresQueLaWebNoTiene_data() {
    QTest::addColumn<bool>("porLotes");
    QTest::newRow("lotes") << true;
    QTest::newRow("fila a fila") << false;
  }
  // A text with characters the web column's set lacks is written as the web's own conversion would
  // store it (one "?" for each), not left out, and reported once with its count.
  void caracteresQueLaWebNoTiene() {
    REQUIERE_MARIADB();
    QFETCH(bool, porLotes);
    auto web = prueba::mariadb(QStringLiteral("latin1"));
    const QString base = web->parametros().baseDatos;
    auto borrar = qScopeGuard([&] {
      web.reset();
      prueba::borrarMariaDB(base);
    });
    web->ejecutar(QStringLiteral("CREATE TABLE n (k INT, nombre VARCHAR(40), otro VARCHAR(40) CHARACTER SET utf8mb3) "
                                 "CHARACTER SET latin1"));
    const QStringList nombres{QStringLiteral("Łukasz Żółć"), QStringLiteral("€ Œuvre Š ‰ “x”"), QStringLiteral("sonrisa 😀 ñ"),
                              QStringLiteral("Ĉu ĝi?"), QStringLiteral("normal ñ")};
    DialogosGuion d;
    ControlErrores errores(d);
    errores.agrupar(true);
    const QStringList columnas{QStringLiteral("k"), QStringLiteral("nombre"), QStringLiteral("otro")};
    Transaccion t(*web);
    if (porLotes) {
      CopiaTablaWeb copia(*web, QStringLiteral("n"), columnas, errores);
      FilaWeb f = copia.nuevaFila();
      for (int k = 0; k < nombres.size(); ++k) {
        f.poner(0, k);
        f.poner(1, nombres.at(k));
        f.poner(2, nombres.at(k));
        copia.anadir(f);
      }
      copia.terminar();
      QCOMPARE(copia.escritas(), qint64(nombres.size()));
    } else {
      EscrituraFilaWeb fila(*web, QStringLiteral("n"), columnas, errores);
      for (int k = 0; k < nombres.size(); ++k) QVERIFY(fila.escribir({k, nombres.at(k), nombres.at(k)}));
    }
    t.confirmar();
    // What the server itself stores when it may convert (strict mode off) is what was written.
    web->ejecutar(QStringLiteral("CREATE TABLE servidor LIKE n"));
    Conexion laxa(web->parametros());
    laxa.abrir();
    laxa.ejecutar(QStringLiteral("SET SESSION sql_mode = ''"));
    for (int k = 0; k < nombres.size(); ++k)
      laxa.ejecutar(QStringLiteral("INSERT INTO servidor VALUES (?, ?, ?)"), {k, nombres.at(k), nombres.at(k)});
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM n JOIN servidor s ON s.k = n.k AND BINARY s.nombre = BINARY n.nombre "
                                       "AND BINARY s.otro = BINARY n.otro"))
                 .toInt(),
             nombres.size());
    QCOMPARE(web->valor(QStringLiteral("SELECT nombre FROM n WHERE k = 0")).toString(), QStringLiteral("?ukasz ?ó??"));
    QCOMPARE(web->valor(QStringLiteral("SELECT nombre FROM n WHERE k = 1")).toString(), nombres.at(1));
    const QStringList resumen = errores.resumen();
    QCOMPARE(resumen, (QStringList{QStringLiteral("n, columna «nombre»: la Web no admite algunos caracteres del valor; se escribe "
                                                  "con «?» en su lugar, como los guarda la propia Web. (3 veces)"),
                                   QStringLiteral("n, columna «otro»: la Web no admite algunos caracteres del valor; se escribe "
                                                  "con «?» en su lugar, como los guarda la propia Web.")}));
  }

  // A failure that is not about a row's values (here the web table becomes full) fails the copy:
  // it is thrown, not counted as refused rows, and the transaction leaves the table as it was.
  void tablaLlenaFallaLaCopia_data() {
    QTest::addColumn<int>("lote");
    QTest::newRow("un lote") << 0;
    QTest::newRow("lotes de 7") << 7;
  }
  void tablaLlenaFallaLaCopia() {
    QFETCH(int, lote);
    REQUIERE_MARIADB();
    std::unique_ptr<Conexion> web = prueba::mariadb(QStringLiteral("llena"));
    web->ejecutar(QStringLiteral("CREATE TABLE t (a INT NOT NULL, b VARCHAR(3))"));
    web->ejecutar(QStringLiteral("INSERT INTO t VALUES (0, 'old')"));
    web->ejecutar(QStringLiteral("CREATE TRIGGER llena BEFORE INSERT ON t FOR EACH ROW "
                                 "IF NEW.a > 40 THEN SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1114, "
                                 "MESSAGE_TEXT = 'The table ''t'' is full'; END IF"));
    DialogosGuion d;
    ControlErrores errores(d);
    try {
      Transaccion tr(*web);
      web->ejecutar(QStringLiteral("DELETE FROM t"));
      CopiaTablaWeb copia(*web, QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, errores, lote);
      FilaWeb f = copia.nuevaFila();
      for (int i = 1; i <= 60; ++i) {
        f.poner(0, i);
        f.poner(1, i == 3 ? QStringLiteral("largo") : QStringLiteral("ok"));
        copia.anadir(f);
      }
      copia.terminar();
      tr.confirmar();
      QFAIL("la copia siguió con la tabla llena");
    } catch (const ErrorBD& e) {
      QCOMPARE(e.categoria(), CategoriaError::EspacioAgotado);
      QVERIFY(e.descripcion().contains(QStringLiteral("is full")));
    }
    QCOMPARE(web->valor(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    QCOMPARE(web->valor(QStringLiteral("SELECT b FROM t")).toString(), QStringLiteral("old"));
  }

  // A refused row's message never shows a password it carried.
  void claveOculta_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("MariaDB") << true;
    QTest::newRow("SQLite") << false;
  }
  void claveOculta() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> web = mariadb ? prueba::mariadb(QStringLiteral("oculta")) : prueba::sqlite(dir, QStringLiteral("w.sqlite"));
    web->ejecutar(QStringLiteral("CREATE TABLE t (Cif VARCHAR(12), Password VARCHAR(20) PRIMARY KEY)"));
    DialogosGuion d;
    ControlErrores errores(d);
    errores.agrupar(true);
    Transaccion tr(*web);
    CopiaTablaWeb copia(*web, QStringLiteral("t"), {QStringLiteral("Cif"), QStringLiteral("Password")}, errores);
    const QVariant filas[][2] = {{QStringLiteral("A1"), QStringLiteral("Secreto-1234")},
                                 {QStringLiteral("A2"), QStringLiteral("Secreto-1234")}};
    for (const auto& f : filas) copia.anadir(f);
    copia.terminar();
    tr.confirmar();
    QCOMPARE(copia.fallidas(), 1);
    const QString todo = errores.resumen().join(QLatin1Char('\n'));
    QVERIFY2(!todo.isEmpty() && !todo.contains(QStringLiteral("Secreto-1234")), qPrintable(todo));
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
