// The list saves of common/db/fila_leida on SQLite and on the MariaDB test server: a keyed list
// whose batch holds keys the server takes for one, and a keyless list that takes from its table
// exactly the rows it read, as many copies as it read.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/def_tabla.h"
#include "common/db/error_bd.h"
#include "common/db/fila_leida.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<Conexion> abrir(bool mariadb, const QTemporaryDir& dir, const char* nombre) {
  return mariadb ? prueba::mariadb(QString::fromLatin1(nombre)) : prueba::sqlite(dir, QString::fromLatin1(nombre));
}

void crear(Conexion& c, const DefTabla& def) {
  for (const QString& sql : c.dialecto().crearTabla(def)) c.ejecutar(sql);
}

// The rows of a table as "v1|v2|…", sorted.
QStringList filas(Conexion& c, const QString& tabla, const QStringList& columnas) {
  QStringList citadas;
  for (const QString& col : columnas) citadas << c.citar(col);
  QStringList r;
  Consulta q = c.consulta(u("SELECT %1 FROM %2").arg(citadas.join(u(", ")), c.citar(tabla)));
  while (q.siguiente()) {
    QStringList f;
    for (int i = 0; i < columnas.size(); ++i) f << q.valor(i).toString();
    r << f.join(QLatin1Char('|'));
  }
  r.sort();
  return r;
}

void motores() {
  QTest::addColumn<bool>("mariadb");
  QTest::newRow("sqlite") << false;
  QTest::newRow("mariadb") << true;
}
}  // namespace

class PruebaFilaLeida : public QObject {
  Q_OBJECT
 private slots:
  void claveQueElServidorIguala_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("insercionPrimero");
    for (bool m : {false, true})
      for (bool primero : {false, true})
        QTest::addRow("%s, %s", m ? "mariadb" : "sqlite", primero ? "insertar y actualizar" : "actualizar e insertar")
            << m << primero;
  }
  // 'ABC' stored and read, updated, and 'abc' (a key there was none of when read) inserted in the
  // same batch: the key's column ignores letter case, so the update is written and the insert is
  // refused as a key already stored, in either order.
  void claveQueElServidorIguala() {
    QFETCH(bool, mariadb);
    QFETCH(bool, insercionPrimero);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c = abrir(mariadb, dir, "fila_clave");
    crear(*c, {u("Claves"), {col::texto(u("Codigo"), 10, false), col::texto(u("Valor"), 10)}, {u("Codigo")}});
    c->ejecutar(u("INSERT INTO Claves (Codigo, Valor) VALUES ('ABC', 'uno'), ('X', 'equis')"));
    struct Visto {
      QString etiqueta;
      bool escrita;
      std::optional<CategoriaError> error;
    };
    std::vector<Visto> vistos;
    Transaccion t(*c);
    ActualizacionFilasLeidas a(*c, u("Claves"), {u("Codigo")}, {u("Valor")}, {u("Valor")},
                               [&](const ActualizacionFilasLeidas::Desenlace& d) {
                                 vistos.push_back({d.etiqueta.toString(), d.escrita,
                                                   d.error ? std::optional(d.error->categoria()) : std::nullopt});
                               });
    const auto insertar = [&] { a.insertar({u("abc")}, {u("nuevo")}, u("abc")); };
    if (insercionPrimero) insertar();
    a.actualizar({u("ABC")}, {u("uno")}, {u("dos")}, u("ABC"));
    if (!insercionPrimero) insertar();
    a.actualizar({u("X")}, {u("equis")}, {u("ye")}, u("X"));
    a.terminar();
    t.confirmar();
    QCOMPARE(int(vistos.size()), 3);
    for (const Visto& v : vistos) {
      if (v.etiqueta == u("abc")) {
        QVERIFY(!v.escrita);
        QVERIFY(v.error);
        QCOMPARE(*v.error, CategoriaError::ClaveRepetida);
      } else {
        QVERIFY2(v.escrita, qPrintable(v.etiqueta));
        QVERIFY(!v.error);
      }
    }
    QCOMPARE(filas(*c, u("Claves"), {u("Codigo"), u("Valor")}), (QStringList{u("ABC|dos"), u("X|ye")}));
  }

  void copiasLeidas_data() { motores(); }
  // A keyless list deletes the rows it read and no other: one copy for each time it read a row.
  // Rows that came after it was read (identical to rows of the list too) stay, and rows read twice
  // go twice; a row of the list not applied stays.
  void copiasLeidas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c = abrir(mariadb, dir, "fila_copias");
    const QStringList columnas{u("Numero"), u("Antes"), u("Despues")};
    crear(*c, {u("Cambios"), {col::entero(u("Numero")), col::texto(u("Antes"), 10), col::texto(u("Despues"), 10)}, {}});
    const auto poner = [&](int n, const char* antes, const char* despues) {
      c->ejecutar(u("INSERT INTO Cambios (Numero, Antes, Despues) VALUES (?, ?, ?)"), {n, u(antes), u(despues)});
    };
    // The list as it was read: customer 1 went A to B and back; 2 asked for C twice, identically; 3 for D;
    // 4 for E, which is not applied.
    const std::vector<QVariantList> lista{{1, u("A"), u("B")}, {1, u("B"), u("A")}, {2, u("x"), u("C")},
                                          {2, u("x"), u("C")}, {3, u("y"), u("D")}, {4, u("z"), u("E")}};
    for (const QVariantList& f : lista) poner(f[0].toInt(), qPrintable(f[1].toString()), qPrintable(f[2].toString()));
    // Since then: customer 1 asked for B again, 2 for C a third time, 3 for D again.
    poner(1, "A", "B");
    poner(2, "x", "C");
    poner(3, "y", "D");
    Transaccion t(*c);
    ListaSinClave l(*c, u("Cambios"), columnas, lista.size(), [&](std::size_t i, int k) { return lista[i][k]; });
    l.leer();
    for (std::size_t i = 0; i < lista.size(); ++i) QVERIFY(l.comoLeida(i));
    l.borrar({0, 1, 2, 3, 4});
    t.confirmar();
    QCOMPARE(filas(*c, u("Cambios"), columnas), (QStringList{u("1|A|B"), u("2|x|C"), u("3|y|D"), u("4|z|E")}));
  }

  void menosCopiasQueLeidas_data() { motores(); }
  // A row the list read twice that the table holds once now: one of the two is as read, the other
  // is not, and only the one goes.
  void menosCopiasQueLeidas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    QTemporaryDir dir;
    std::unique_ptr<Conexion> c = abrir(mariadb, dir, "fila_menos");
    crear(*c, {u("Cambios"), {col::entero(u("Numero")), col::texto(u("Despues"), 10)}, {}});
    c->ejecutar(u("INSERT INTO Cambios (Numero, Despues) VALUES (5, 'F'), (6, 'G')"));
    const std::vector<QVariantList> lista{{5, u("F")}, {5, u("F")}, {6, u("G")}};
    Transaccion t(*c);
    ListaSinClave l(*c, u("Cambios"), {u("Numero"), u("Despues")}, lista.size(), [&](std::size_t i, int k) { return lista[i][k]; });
    l.leer();
    QVERIFY(l.comoLeida(0));
    QVERIFY(!l.comoLeida(1));
    QVERIFY(l.comoLeida(2));
    l.borrar({0, 1});
    t.confirmar();
    QCOMPARE(filas(*c, u("Cambios"), {u("Numero"), u("Despues")}), QStringList{u("6|G")});
  }
};

PRUEBA_MAIN(PruebaFilaLeida)
#include "prueba_fila_leida.moc"
