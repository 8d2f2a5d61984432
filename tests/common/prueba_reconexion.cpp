// A session the MariaDB server closed (its idle time-out, a session killed as a restart kills them
// all) is opened again at the next statement outside a transaction, once, with its settings; inside a
// transaction the step fails and rolls back whole, and the next step reopens. A statement the server
// may have received (its answer lost on the way back, through a real relay process that drops the
// link) is never sent again unless it only reads.
#include "bd_prueba.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/conexion.h"
#include "common/db/lectura_mysql.h"
#include "common/db/punto_guardado.h"
#include "common/db/sentencia_masiva_mysql.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <optional>
#include <thread>

namespace {
// What runs after the session died: two statements prepared before it died are at hand.
using Paso = std::function<void(Conexion&, Sentencia& insertar, Sentencia& leer)>;

QList<int> numeros(Conexion& c, const QString& tabla = QStringLiteral("t")) {
  QList<int> r;
  Consulta q = c.consulta(QStringLiteral("SELECT n FROM %1 ORDER BY n").arg(tabla));
  while (q.siguiente()) r << q.valor(0).toInt();
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(Paso)
using Escritura = std::function<void(Conexion&)>;
Q_DECLARE_METATYPE(Escritura)

// What came before a named lock is let go (liberacion).
enum class AntesDeSoltar { Nada, ReleaseSinRespuesta, AgotadoEnSuServidor, AgotadoEnOtro };
Q_DECLARE_METATYPE(AntesDeSoltar)

class PruebaReconexion : public QObject {
  Q_OBJECT
  QStringList bases_;

  std::unique_ptr<Conexion> abrir() {
    auto c = prueba::mariadb(QStringLiteral("reconexion"));
    bases_ << c->parametros().baseDatos;
    c->ejecutar(QStringLiteral("CREATE TABLE t (n INT PRIMARY KEY) ENGINE=InnoDB"));
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    return c;
  }

  // One as abrir() gives, reached through `por`, answering within 3 s.
  std::unique_ptr<Conexion> abrirPor(prueba::Intermediario& por) {
    ParametrosConexion p = por.por(abrir()->parametros());
    p.segundosRespuesta = 3;
    auto c = std::make_unique<Conexion>(p);
    c->abrir();
    return c;
  }

  // A call on a database of its own on the server `por` stands before, left unanswered there until
  // its answer time (3 s) runs out.
  void silencioEn(prueba::Intermediario& por) {
    ParametrosConexion q = prueba::mariadbNueva(QStringLiteral("reconexion"));
    bases_ << q.baseDatos;
    q.segundosRespuesta = 3;
    Conexion otra(por.por(q));
    otra.abrir();
    por.retener(QStringLiteral("^SELECT 42"));
    const auto e = prueba::fallo([&] { otra.valor(QStringLiteral("SELECT 42")); });
    QVERIFY(e && e->tiempoAgotado());
  }

 private slots:
  void cleanupTestCase() {
    for (const QString& b : bases_) prueba::borrarMariaDB(b);
  }

  void fueraDeTransaccionSeReabre_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::addColumn<Paso>("paso");
    QTest::addColumn<QList<int>>("filas");
    const QList<int> sinCambios{1, 2}, conDiez{1, 2, 10};
    const struct {
      const char* nombre;
      Paso paso;
      QList<int> filas;
    } pasos[] = {
        {"ejecutar", [](Conexion& c, Sentencia&, Sentencia&) { QCOMPARE(c.ejecutar(QStringLiteral("INSERT INTO t VALUES (10)")), 1); },
         conDiez},
        {"valor", [](Conexion& c, Sentencia&, Sentencia&) { QCOMPARE(c.valor(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2); },
         sinCambios},
        {"consulta con valores",
         [](Conexion& c, Sentencia&, Sentencia&) {
           Consulta q = c.consulta(QStringLiteral("SELECT n FROM t WHERE n >= ? ORDER BY n"), {2});
           QVERIFY(q.siguiente());
           QCOMPARE(q.valor(0).toInt(), 2);
           QVERIFY(!q.siguiente());
         },
         sinCambios},
        {"sentencia preparada antes", [](Conexion&, Sentencia& insertar, Sentencia&) { QCOMPARE(insertar.ejecutar(QVariantList{10}), 1); },
         conDiez},
        {"consulta preparada antes",
         [](Conexion&, Sentencia&, Sentencia& leer) {
           Consulta q = leer.consultar({1});
           QVERIFY(q.siguiente());
           QCOMPARE(q.valor(0).toInt(), 1);
         },
         sinCambios},
        {"lectura por libmariadb",
         [](Conexion& c, Sentencia&, Sentencia&) {
           auto l = LecturaMysql::abrir(c, QStringLiteral("SELECT n FROM t ORDER BY n"));
           QVERIFY(l);
           QList<int> v;
           while (l->siguiente()) v << l->valor(0).toInt();
           QCOMPARE(v, (QList<int>{1, 2}));
         },
         sinCambios},
        {"escritura por lotes",
         [](Conexion& c, Sentencia&, Sentencia&) {
           SentenciaMasivaMySQL m(c, QStringLiteral("INSERT INTO t VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar);
           const QVariant diez(10);
           const QVariant* fila[] = {&diez};
           m.anadirFila(fila);
           m.enviar(false);
           c.completarPendiente();
         },
         conDiez},
        {"transacción",
         [](Conexion& c, Sentencia&, Sentencia&) {
           Transaccion t(c);
           c.ejecutar(QStringLiteral("INSERT INTO t VALUES (10)"));
           t.confirmar();
         },
         conDiez},
        {"existe la tabla", [](Conexion& c, Sentencia&, Sentencia&) { QVERIFY(c.existeTabla(QStringLiteral("t"))); }, sinCambios},
        {"columnas", [](Conexion& c, Sentencia&, Sentencia&) { QCOMPARE(c.columnas(QStringLiteral("t")), QStringList{QStringLiteral("n")}); },
         sinCambios},
    };
    for (const auto& p : pasos) {
      QTest::addRow("inactividad, %s", p.nombre) << prueba::FinSesion::Inactividad << p.paso << p.filas;
      QTest::addRow("kill, %s", p.nombre) << prueba::FinSesion::Kill << p.paso << p.filas;
    }
  }
  void fueraDeTransaccionSeReabre() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    QFETCH(Paso, paso);
    QFETCH(QList<int>, filas);
    auto c = abrir();
    c->ajustarSesion(QStringLiteral("SET SESSION innodb_strict_mode = OFF"));
    Sentencia insertar(*c, QStringLiteral("INSERT INTO t VALUES (?)"));
    Sentencia leer(*c, QStringLiteral("SELECT n FROM t WHERE n = ?"));
    const quint64 antes = c->sesion();
    prueba::terminarSesion(*c, fin);
    paso(*c, insertar, leer);
    if (QTest::currentTestFailed()) return;
    QVERIFY(c->sesion() != antes);
    // Nothing lost or doubled; the new session has the settings the first one had.
    QCOMPARE(numeros(*c), filas);
    QCOMPARE(c->valor(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")).toInt(), 0);
    QCOMPARE(c->valor(QStringLiteral("SELECT @@SESSION.lock_wait_timeout = @@SESSION.innodb_lock_wait_timeout")).toInt(), 1);
    QCOMPARE(c->valor(QStringLiteral("SELECT @@SESSION.wait_timeout")).toInt(),
             c->valor(QStringLiteral("SELECT @@GLOBAL.wait_timeout")).toInt());
  }

  // The server takes the statement and then its answer never comes: the link drops (cortar), or
  // the answer is held past the connection's answer time (retener; the program ends the statement
  // from a side session, but the server had done it). A write (or a commit, a DDL) outside a
  // transaction is applied once and never sent again: the step fails saying its outcome is unknown
  // and must be checked, and the next step works on a new session. Inside a transaction the unit
  // fails and is undone whole. A read is read again on a new session when its link dropped, and is
  // a time-out when its answer did not come in time.
  void respuestaPerdida_data() {
    QTest::addColumn<bool>("retener");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<Escritura>("paso");
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QList<int>>("filas");
    const QList<int> sinCambios{1, 2}, conDiez{1, 2, 10};
    const QString escritura = QStringLiteral("escritura"), lectura = QStringLiteral("lectura"),
                  transaccion = QStringLiteral("transacción");
    auto fila = [](const char* nombre, const char* patron, Escritura paso, const QString& clase, QList<int> filas,
                   bool tambienRetenida) {
      QTest::addRow("cortada, %s", nombre) << false << QString::fromLatin1(patron) << paso << clase << filas;
      if (tambienRetenida) QTest::addRow("retenida, %s", nombre) << true << QString::fromLatin1(patron) << paso << clase << filas;
    };
    fila("ejecutar", "^INSERT INTO s", [](Conexion& c) { c.ejecutar(QStringLiteral("INSERT INTO s VALUES (10)")); }, escritura,
         conDiez, true);
    fila("ejecutar con valores", "^INSERT INTO s", [](Conexion& c) { c.ejecutar(QStringLiteral("INSERT INTO s VALUES (?)"), {10}); },
         escritura, conDiez, false);
    fila("modificar", "^UPDATE s", [](Conexion& c) { c.ejecutar(QStringLiteral("UPDATE s SET n = n + 10")); }, escritura, {11, 12},
         false);
    fila("renombrar", "^RENAME",
         [](Conexion& c) { c.ejecutar(QStringLiteral("RENAME TABLE s TO s_vieja, s_nueva TO s")); }, escritura, {7}, true);
    fila("sentencia preparada", "^INSERT INTO s",
         [](Conexion& c) {
           Sentencia insertar(c, QStringLiteral("INSERT INTO s VALUES (?)"));
           insertar.ejecutar(QVariantList{10});
         },
         escritura, conDiez, true);
    fila("escritura por lotes", "^INSERT INTO s",
         [](Conexion& c) {
           SentenciaMasivaMySQL m(c, QStringLiteral("INSERT INTO s VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar);
           const QVariant diez(10);
           const QVariant* f[] = {&diez};
           m.anadirFila(f);
           m.enviar(false);
           c.completarPendiente();
         },
         escritura, conDiez, true);
    // The failure of a batch on its way is met by the next one sent, once the first has failed.
    fila("escritura por lotes, otro lote detrás", "^INSERT INTO s",
         [](Conexion& c) {
           SentenciaMasivaMySQL m(c, QStringLiteral("INSERT INTO s VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar);
           const QVariant diez(10), once(11);
           const QVariant* f[] = {&diez};
           m.anadirFila(f);
           m.enviar(false);
           QThread::msleep(500);
           f[0] = &once;
           m.anadirFila(f);
           m.enviar(false);
           c.completarPendiente();
         },
         escritura, conDiez, false);
    fila("confirmar", "^COMMIT",
         [](Conexion& c) {
           Transaccion t(c);
           c.ejecutar(QStringLiteral("INSERT INTO s VALUES (10)"));
           t.confirmar();
         },
         escritura, conDiez, true);
    fila("escritura en una transacción", "^INSERT INTO s",
         [](Conexion& c) {
           Transaccion t(c);
           c.ejecutar(QStringLiteral("INSERT INTO s VALUES (10)"));
           t.confirmar();
         },
         transaccion, sinCambios, true);
    fila("valor", "^SELECT COUNT", [](Conexion& c) { QCOMPARE(c.valor(QStringLiteral("SELECT COUNT(*) FROM s")).toInt(), 2); },
         lectura, sinCambios, true);
    fila("consulta con valores", "^SELECT n FROM s",
         [](Conexion& c) { QCOMPARE(c.valor(QStringLiteral("SELECT n FROM s WHERE n = ?"), {2}).toInt(), 2); }, lectura, sinCambios,
         false);
    fila("consulta preparada", "^SELECT n FROM s",
         [](Conexion& c) {
           Sentencia leer(c, QStringLiteral("SELECT n FROM s WHERE n = ?"));
           Consulta q = leer.consultar({1});
           QVERIFY(q.siguiente());
           QCOMPARE(q.valor(0).toInt(), 1);
         },
         lectura, sinCambios, false);
    fila("lectura por libmariadb", "^SELECT n FROM s",
         [](Conexion& c) {
           auto l = LecturaMysql::abrir(c, QStringLiteral("SELECT n FROM s ORDER BY n"));
           QVERIFY(l);
           QList<int> v;
           while (l->siguiente()) v << l->valor(0).toInt();
           QCOMPARE(v, (QList<int>{1, 2}));
         },
         lectura, sinCambios, true);
  }
  void respuestaPerdida() {
    REQUIERE_MARIADB();
    QFETCH(bool, retener);
    QFETCH(QString, patron);
    QFETCH(Escritura, paso);
    QFETCH(QString, clase);
    QFETCH(QList<int>, filas);
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("respuesta"));
    bases_ << p.baseDatos;
    Conexion directa(p);
    directa.abrir();
    directa.ejecutar(QStringLiteral("CREATE TABLE s (n INT) ENGINE=InnoDB"));
    directa.ejecutar(QStringLiteral("INSERT INTO s VALUES (1), (2)"));
    directa.ejecutar(QStringLiteral("CREATE TABLE s_nueva (n INT) ENGINE=InnoDB"));
    directa.ejecutar(QStringLiteral("INSERT INTO s_nueva VALUES (7)"));
    p.segundosRespuesta = 2;
    Conexion c(intermediario.por(p));
    c.abrir();
    const quint64 antes = c.sesion();
    if (retener) intermediario.retener(patron);
    else intermediario.cortar(patron);
    const auto e = prueba::fallo([&] { paso(c); });
    if (QTest::currentTestFailed()) return;
    QCOMPARE((retener ? intermediario.retenidas() : intermediario.cortadas()).size(), 1);
    QCOMPARE(numeros(directa, QStringLiteral("s")), filas);
    const QString base = QStringLiteral("la base de datos «%1» del servidor «localhost»").arg(p.baseDatos);
    if (clase == QStringLiteral("escritura")) {
      // Said as a write whose outcome is unknown, whether its answer was lost or late.
      QVERIFY(e);
      QCOMPARE(e->categoria(), CategoriaError::Conexion);
      const QString inicio = retener ? QStringLiteral("La base de datos «%1» del servidor «localhost» no ha respondido en 2 segundos "
                                                      "mientras se escribía (al ")
                                           .arg(p.baseDatos)
                                     : QStringLiteral("Se ha perdido la conexión con %1 mientras se escribía (al ").arg(base);
      QVERIFY2(e->mensaje().startsWith(inicio) &&
                   e->mensaje().contains(QStringLiteral("no se sabe si la escritura llegó a hacerse. Compruebe el resultado "
                                                        "antes de repetirla. Detalle del servidor: ")),
               qPrintable(e->mensaje()));
      QVERIFY(!e->mensaje().contains(QStringLiteral("se ha agotado el tiempo de espera")));
    } else if (clase == QStringLiteral("transacción") || retener) {
      // Nothing of it was done: a lost connection, or a time-out.
      QVERIFY(e);
      QCOMPARE(e->categoria(), retener ? CategoriaError::TiempoAgotado : CategoriaError::Conexion);
      if (retener)
        QVERIFY2(e->mensaje().startsWith(QStringLiteral("La base de datos «%1» del servidor «localhost» no ha respondido en 2 "
                                                        "segundos: se ha agotado el tiempo de espera.")
                                             .arg(p.baseDatos)),
                 qPrintable(e->mensaje()));
      QVERIFY2(!e->mensaje().contains(QStringLiteral("no se sabe")), qPrintable(e->mensaje()));
    } else {
      QVERIFY2(!e, qPrintable(e ? e->mensaje() : QString()));
    }
    if (e) QCOMPARE(e->origen(), c.identidad());
    // The next step, on a new session.
    c.ejecutar(QStringLiteral("INSERT INTO s VALUES (20)"));
    QCOMPARE(numeros(directa, QStringLiteral("s")), filas + QList<int>{20});
    QVERIFY(c.sesion() != antes);
  }

  // A server that answers neither the statement nor the statement that would end it (KILL, held
  // on every session: retenerTodas), or that hangs whole (colgar): every call comes back within the
  // answer time and a second, with the outcome the rules give it, and the statement is ended from
  // one side session at most, which ends nothing of its own. An opening or reopening that hangs
  // halfway, or a check of a session left unused, is bounded alike and ends no statement.
  void esperaAcotada_data() {
    QTest::addColumn<bool>("colgar");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<bool>("inactiva");
    QTest::addColumn<Escritura>("paso");
    QTest::addColumn<CategoriaError>("categoria");
    QTest::addColumn<bool>("incierta");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QList<int>>("filas");
    const QList<int> sinCambios{1, 2}, conDiez{1, 2, 10};
    const QString lectura = QStringLiteral("La base de datos %1 no ha respondido en 3 segundos: se ha agotado el tiempo de espera."),
                  escritura = QStringLiteral("La base de datos %1 no ha respondido en 3 segundos mientras se escribía (al "),
                  apertura = QStringLiteral("No se pudo abrir la base de datos %1: no hubo respuesta en 3 segundos."),
                  reapertura = QStringLiteral("Se ha perdido la conexión con la base de datos %1 y no se ha podido abrir de nuevo: no "
                                              "hubo respuesta en 3 segundos.");
    struct Fila {
      const char* nombre;
      bool colgar;
      const char* patron;
      Escritura paso;
      CategoriaError categoria;
      QString inicio;
      QList<int> filas;
      bool inactiva = false;
    };
    const Escritura leer = [](Conexion& c) { c.valor(QStringLiteral("SELECT COUNT(*) FROM s")); };
    const Escritura insertar = [](Conexion& c) { c.ejecutar(QStringLiteral("INSERT INTO s VALUES (10)")); };
    const Escritura confirmar = [=](Conexion& c) {
      Transaccion t(c);
      insertar(c);
      t.confirmar();
    };
    const Fila filas[] = {
        {"lectura", false, "^SELECT COUNT", leer, CategoriaError::TiempoAgotado, lectura, sinCambios},
        {"lectura por libmariadb", false, "^SELECT n FROM s",
         [](Conexion& c) {
           auto l = LecturaMysql::abrir(c, QStringLiteral("SELECT n FROM s ORDER BY n"));
           while (l && l->siguiente()) {
           }
         },
         CategoriaError::TiempoAgotado, lectura, sinCambios},
        {"existe la tabla", false, "^SELECT TABLE_NAME FROM information_schema",
         [](Conexion& c) { c.existeTabla(QStringLiteral("s")); }, CategoriaError::TiempoAgotado, lectura, sinCambios},
        {"cerrojo", false, "^SELECT GET_LOCK", [](Conexion& c) { CerrojoNombrado(c, QStringLiteral("tarea")); },
         CategoriaError::TiempoAgotado, lectura, sinCambios},
        {"escritura", false, "^INSERT INTO s", insertar, CategoriaError::Conexion, escritura, conDiez},
        {"escritura por lotes", false, "^INSERT INTO s",
         [](Conexion& c) {
           SentenciaMasivaMySQL m(c, QStringLiteral("INSERT INTO s VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar);
           const QVariant diez(10);
           const QVariant* f[] = {&diez};
           m.anadirFila(f);
           m.enviar(false);
           c.completarPendiente();
         },
         CategoriaError::Conexion, escritura, conDiez},
        // Undone with its session: nothing of it is left.
        {"escritura en una transacción", false, "^INSERT INTO s", confirmar, CategoriaError::TiempoAgotado, lectura, sinCambios},
        {"confirmar", false, "^COMMIT", confirmar, CategoriaError::Conexion, escritura, conDiez},
        {"apertura", false, "^SET SESSION innodb_lock_wait_timeout",
         [](Conexion& c) {
           c.cerrar();
           c.abrir();
         },
         CategoriaError::Conexion, apertura, sinCambios},
        {"reapertura", false, "^SET SESSION innodb_lock_wait_timeout",
         [](Conexion& c) {
           c.descartarSesion();
           c.valor(QStringLiteral("SELECT MAX(n) FROM s"));
         },
         CategoriaError::Conexion, reapertura, sinCambios},
        // Hung whole: the statement never got to the server, but the program cannot know it did not.
        {"colgado, escritura", true, "^INSERT INTO s", insertar, CategoriaError::Conexion, escritura, sinCambios},
        {"colgado, lectura", true, "^SELECT COUNT", leer, CategoriaError::TiempoAgotado, lectura, sinCambios},
        // The check of a session left unused gets no answer: nothing was sent, and no new session is
        // waited for after it.
        {"colgado tras el reposo, escritura", true, "", insertar, CategoriaError::TiempoAgotado, lectura, sinCambios, true},
    };
    for (const Fila& f : filas)
      QTest::newRow(f.nombre) << f.colgar << QString::fromLatin1(f.patron) << f.inactiva << f.paso << f.categoria
                              << (f.inicio == escritura) << f.inicio << f.filas;
  }
  void esperaAcotada() {
    REQUIERE_MARIADB();
    QFETCH(bool, colgar);
    QFETCH(QString, patron);
    QFETCH(bool, inactiva);
    QFETCH(Escritura, paso);
    QFETCH(CategoriaError, categoria);
    QFETCH(bool, incierta);
    QFETCH(QString, inicio);
    QFETCH(QList<int>, filas);
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("espera"));
    bases_ << p.baseDatos;
    Conexion directa(p);
    directa.abrir();
    directa.ejecutar(QStringLiteral("CREATE TABLE s (n INT) ENGINE=InnoDB"));
    directa.ejecutar(QStringLiteral("INSERT INTO s VALUES (1), (2)"));
    p.segundosRespuesta = 3;
    Conexion c(intermediario.por(p));
    c.abrir();
    if (colgar) intermediario.colgar(patron);
    else intermediario.retenerTodas(QStringLiteral("%1|^KILL").arg(patron));
    // Past the time after which the connection checks a session before using it.
    if (inactiva) QThread::sleep(31);
    const int conexiones = intermediario.conexiones();
    QElapsedTimer reloj;
    reloj.start();
    const auto e = prueba::fallo([&] { paso(c); });
    const qint64 ms = reloj.elapsed();
    if (QTest::currentTestFailed()) return;
    QVERIFY2(e, "la llamada terminó sin respuesta del servidor");
    // The answer time, and no wait doubled: a wait of its own after the statement's, or another
    // session's, would take it to twice the answer time.
    QVERIFY2(ms >= p.segundosRespuesta * 1000 - 500 && ms < 2 * p.segundosRespuesta * 1000, qPrintable(QString::number(ms)));
    QCOMPARE(e->categoria(), categoria);
    QVERIFY(e->tiempoAgotado());
    QCOMPARE(e->resultadoIncierto(), incierta);
    const QString base = QStringLiteral("«%1» del servidor «localhost»").arg(p.baseDatos);
    QVERIFY2(e->mensaje().startsWith(inicio.arg(base)), qPrintable(e->mensaje()));
    if (incierta)
      QVERIFY2(e->mensaje().contains(QStringLiteral("no se sabe si la escritura llegó a hacerse. Compruebe el resultado antes de "
                                                    "repetirla.")),
               qPrintable(e->mensaje()));
    else QVERIFY2(!e->mensaje().contains(QStringLiteral("no se sabe")), qPrintable(e->mensaje()));
    QCOMPARE(e->origen(), c.identidad());
    // One side session at most, and one KILL: the side session ends nothing of its own.
    QVERIFY2(intermediario.conexiones() - conexiones <= 1, qPrintable(QString::number(intermediario.conexiones() - conexiones)));
    QVERIFY2(intermediario.sentencias().filter(QRegularExpression(QStringLiteral("^KILL"))).size() <= 1,
             qPrintable(intermediario.sentencias().join(QLatin1Char('\n'))));
    QCOMPARE(numeros(directa, QStringLiteral("s")), filas);
  }

  // A temporary table is gone with its session: the first use after the loss says so in Spanish
  // (nothing is written), and the next one works on a new session. One dropped before is not held.
  void temporalPerdida_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::addColumn<bool>("borrada");
    QTest::newRow("inactividad") << prueba::FinSesion::Inactividad << false;
    QTest::newRow("kill") << prueba::FinSesion::Kill << false;
    QTest::newRow("kill, ya borrada") << prueba::FinSesion::Kill << true;
  }
  void temporalPerdida() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    QFETCH(bool, borrada);
    auto c = abrir();
    c->ejecutar(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS cw_tmp"));
    c->ejecutar(QStringLiteral("CREATE TEMPORARY TABLE cw_tmp (n INT) ENGINE=MEMORY"));
    c->ejecutar(QStringLiteral("INSERT INTO cw_tmp VALUES (1)"));
    if (borrada) c->ejecutar(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `cw_tmp`"));
    prueba::terminarSesion(*c, fin);
    const auto e = prueba::fallo([&] { c->ejecutar(QStringLiteral("INSERT INTO t VALUES (10)")); });
    if (borrada) {
      QVERIFY2(!e, qPrintable(e ? e->mensaje() : QString()));
      QCOMPARE(numeros(*c), (QList<int>{1, 2, 10}));
      return;
    }
    QVERIFY(e);
    QCOMPARE(e->categoria(), CategoriaError::Conexion);
    QCOMPARE(e->mensaje(), QStringLiteral("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost», y con ella "
                                          "la tabla temporal «cw_tmp»: lo que se estaba haciendo se ha detenido para no seguir sin "
                                          "ello, y habrá que repetirlo.")
                               .arg(c->parametros().baseDatos));
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (10)"));
    QCOMPARE(numeros(*c), (QList<int>{1, 2, 10}));
  }

  // A named lock is gone with its session: the connection that held it is not opened again behind
  // the task's back (every use says so), and the task's other connections refuse to commit. Between
  // steps the task takes the lock again on a new session, or stops when another run holds it now,
  // saying whose: another workstation's session (a program that takes the lock alone, the server
  // telling its account and host), or a run of this workstation in another window (one that takes
  // it as the program does, with this workstation's mark).
  void cerrojoPerdido_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::addColumn<QString>("quien");  // empty: nobody holds it as the task asks again
    QTest::newRow("inactividad, libre") << prueba::FinSesion::Inactividad << QString();
    QTest::newRow("kill, libre") << prueba::FinSesion::Kill << QString();
    QTest::newRow("inactividad, otro puesto lo tiene") << prueba::FinSesion::Inactividad << QStringLiteral("otro");
    QTest::newRow("kill, otro puesto lo tiene") << prueba::FinSesion::Kill << QStringLiteral("otro");
    QTest::newRow("kill, este puesto lo tiene en otra ventana") << prueba::FinSesion::Kill << QStringLiteral("este");
  }
  void cerrojoPerdido() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    QFETCH(QString, quien);
    auto c = abrir();
    const ParametrosConexion libres = c->parametros();
    const QString nombre = QStringLiteral("consolaweb.tarea.") + libres.baseDatos;
    std::optional<CerrojoNombrado> cerrojo;
    cerrojo.emplace(*c, QStringLiteral("tarea"));
    QVERIFY(cerrojo->tomado());
    // Work of the task on a connection of its own.
    Conexion lado(c->parametros());
    lado.abrir();
    lado.comprobarSesion();
    const quint64 antes = c->sesion();
    prueba::terminarSesion(*c, fin);
    const QString perdido = QStringLiteral("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost», y con ella "
                                           "el cerrojo que reserva esta tarea a un solo puesto: lo que se estaba haciendo se ha "
                                           "detenido para no seguir sin ello, y habrá que repetirlo.")
                                .arg(libres.baseDatos);
    for (const auto& paso : std::initializer_list<std::function<void()>>{
             [&] { c->ejecutar(QStringLiteral("INSERT INTO t VALUES (10)")); },
             [&] { c->valor(QStringLiteral("SELECT COUNT(*) FROM t")); }, [&] { Transaccion t(*c); }, [&] { c->comprobarSesion(); }}) {
      const auto e = prueba::fallo(paso);
      QVERIFY(e);
      QCOMPARE(e->categoria(), CategoriaError::Conexion);
      QCOMPARE(e->mensaje(), perdido);
    }
    QCOMPARE(c->sesion(), antes);
    const auto e = prueba::fallo([&] { lado.comprobarSesion(); });
    QVERIFY(e);
    QCOMPARE(e->mensaje(), QStringLiteral("La tarea ya no tiene el cerrojo que la reserva a un solo puesto en la base de datos «%1» "
                                          "del servidor «localhost» (se ha perdido la conexión que lo tenía): lo que se estaba "
                                          "haciendo se ha detenido para no seguir sin él, y habrá que repetirlo.")
                               .arg(libres.baseDatos));
    Conexion otra(libres);
    otra.abrir();
    QCOMPARE(numeros(otra), (QList<int>{1, 2}));
    if (!quien.isEmpty()) {
      std::optional<CerrojoNombrado> suyo;
      if (quien == QLatin1String("este")) {
        suyo.emplace(otra, QStringLiteral("tarea"));
        QVERIFY(suyo->tomado());
      } else {
        QCOMPARE(otra.valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombre}).toInt(), 1);
      }
      const qint64 sesionOtra = otra.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
      const auto x = prueba::fallo([&] { cerrojo->comprobar(); });
      QVERIFY(x);
      const QString inicio = QStringLiteral("Se perdió la conexión con la base de datos «%1» del servidor «localhost», y con ella el "
                                            "cerrojo que reserva esta tarea a un solo puesto, y ahora lo tiene ")
                                 .arg(libres.baseDatos);
      if (quien == QLatin1String("este"))
        QCOMPARE(x->mensaje(), inicio + QStringLiteral("otra ventana del programa en este mismo puesto: la tarea se detiene aquí. "
                                                       "Vuelva a ejecutarla cuando la otra termine."));
      else
        QCOMPARE(x->mensaje(), inicio + QStringLiteral("otro puesto (según el servidor, es su sesión %1, del usuario «%2» desde "
                                                       "«localhost», los mismos con que entra este puesto): la tarea se detiene "
                                                       "aquí. Vuelva a ejecutarla cuando el otro puesto termine.")
                                            .arg(QString::number(sesionOtra), libres.usuario));
      QVERIFY(!cerrojo->tomado());
      if (!suyo) QCOMPARE(otra.valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre}).toInt(), 1);
    } else {
      // Taken again on a new session: the task goes on under it.
      cerrojo->comprobar();
      QVERIFY(cerrojo->tomado());
      QVERIFY(c->sesion() != antes);
      QCOMPARE(c->valor(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"), {nombre}).toInt(), 1);
      QVERIFY(!CerrojoNombrado(otra, QStringLiteral("tarea")).tomado());
    }
    cerrojo.reset();
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (12)"));
    QVERIFY(c->sesion() != antes);
    QCOMPARE(numeros(*c), (QList<int>{1, 2, 12}));
    QVERIFY(otra.valor(QStringLiteral("SELECT IS_USED_LOCK(?)"), {nombre}).isNull());
  }

  // A named lock let go is released on its session, which goes on, when its server answered every
  // call since it was taken (a time-out on another server aside); a release that gets no answer is
  // waited for a second at most, however long the answer time, and its session given up. After a
  // time-out on the lock's own server (another database on it, another connection) it is not asked
  // for at all: the lock goes with the session. Either way the server frees it at once or once it
  // sees the session closed, and the connection goes on, on a new session.
  void liberacion_data() {
    QTest::addColumn<AntesDeSoltar>("antes");
    QTest::newRow("responde") << AntesDeSoltar::Nada;
    QTest::newRow("la liberación sin respuesta") << AntesDeSoltar::ReleaseSinRespuesta;
    QTest::newRow("tiempo agotado en su servidor") << AntesDeSoltar::AgotadoEnSuServidor;
    QTest::newRow("tiempo agotado en otro servidor") << AntesDeSoltar::AgotadoEnOtro;
  }
  void liberacion() {
    REQUIERE_MARIADB();
    QFETCH(AntesDeSoltar, antes);
    prueba::Intermediario intermediario, otroServidor;
    QVERIFY(intermediario.listo() && otroServidor.listo());
    auto c = abrir();
    Conexion directa(c->parametros());
    directa.abrir();
    ParametrosConexion p = intermediario.por(c->parametros());
    p.segundosRespuesta = 30;  // far longer than a release may wait
    c = std::make_unique<Conexion>(p);
    c->abrir();
    const QString sesion = QStringLiteral("SELECT CONNECTION_ID()");
    const qint64 suya = c->valor(sesion).toLongLong();
    const QString nombre = QStringLiteral("consolaweb.tarea.") + p.baseDatos;
    std::optional<CerrojoNombrado> cerrojo;
    cerrojo.emplace(*c, QStringLiteral("tarea"));
    QVERIFY(cerrojo->tomado());
    if (antes == AntesDeSoltar::ReleaseSinRespuesta) intermediario.tragar(QStringLiteral("RELEASE_LOCK"));
    if (antes == AntesDeSoltar::AgotadoEnSuServidor || antes == AntesDeSoltar::AgotadoEnOtro) {
      silencioEn(antes == AntesDeSoltar::AgotadoEnSuServidor ? intermediario : otroServidor);
      if (QTest::currentTestFailed()) return;
    }
    QElapsedTimer reloj;
    reloj.start();
    cerrojo.reset();
    const qint64 ms = reloj.elapsed();
    // A second at most, and one more for a loaded machine.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    const QRegularExpression liberar(QStringLiteral("RELEASE_LOCK"));
    QCOMPARE(intermediario.sentencias().filter(liberar).size() + intermediario.tragadas().filter(liberar).size(),
             antes == AntesDeSoltar::AgotadoEnSuServidor ? 0 : 1);
    const QString libre = QStringLiteral("SELECT IS_FREE_LOCK(?)");
    const bool liberado = antes == AntesDeSoltar::Nada || antes == AntesDeSoltar::AgotadoEnOtro;
    if (liberado) QCOMPARE(directa.valor(libre, {nombre}).toInt(), 1);
    else QTRY_VERIFY_WITH_TIMEOUT(directa.valor(libre, {nombre}).toInt() == 1, 10000);
    QCOMPARE(c->valor(sesion).toLongLong() == suya, liberado);
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (10)"));
    QCOMPARE(numeros(directa), (QList<int>{1, 2, 10}));
  }

  // Undoing a transaction, or what followed a savepoint, after its server left a call unanswered
  // (another connection's, on another database of it) asks that server nothing: the session is given
  // up at once, however long the answer time, the server undoes the whole transaction as it ends it,
  // the transaction cannot commit, and the connection goes on, on a new session. After a time-out on
  // another server the undo is asked for as ever, and a savepoint's leaves the transaction to go on.
  void deshacerTrasSilencio_data() {
    QTest::addColumn<bool>("punto");       // a savepoint's undo; else the transaction's
    QTest::addColumn<bool>("suServidor");  // the time-out was on the connection's own server
    QTest::newRow("punto, su servidor") << true << true;
    QTest::newRow("punto, otro servidor") << true << false;
    QTest::newRow("transacción, su servidor") << false << true;
    QTest::newRow("transacción, otro servidor") << false << false;
  }
  void deshacerTrasSilencio() {
    REQUIERE_MARIADB();
    QFETCH(bool, punto);
    QFETCH(bool, suServidor);
    prueba::Intermediario intermediario, otroServidor;
    QVERIFY(intermediario.listo() && otroServidor.listo());
    auto c = abrir();
    Conexion directa(c->parametros());
    directa.abrir();
    ParametrosConexion p = intermediario.por(c->parametros());
    p.segundosRespuesta = 30;  // an undo sent would wait that long: nothing answers it
    c = std::make_unique<Conexion>(p);
    c->abrir();
    const qint64 suya = c->valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    if (suServidor) intermediario.tragar(QStringLiteral("^ROLLBACK"));
    std::optional<Transaccion> t;
    t.emplace(*c);
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (10)"));
    QElapsedTimer reloj;
    qint64 ms = -1;
    // Each undone as when an exception unwinds it.
    if (punto) {
      std::optional<PuntoGuardado> g;
      g.emplace(*c, QStringLiteral("antes_de_once"));
      c->ejecutar(QStringLiteral("INSERT INTO t VALUES (11)"));
      silencioEn(suServidor ? intermediario : otroServidor);
      if (QTest::currentTestFailed()) return;
      reloj.start();
      g.reset();
      ms = reloj.elapsed();
      if (suServidor) {
        const auto e = prueba::fallo([&] { t->confirmar(); });
        QVERIFY(e);
        QCOMPARE(e->mensaje(), QStringLiteral("La transacción se deshizo por un error anterior"));
      } else {
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (12)"));
        t->confirmar();
      }
    } else {
      silencioEn(suServidor ? intermediario : otroServidor);
      if (QTest::currentTestFailed()) return;
      reloj.start();
      t.reset();
      ms = reloj.elapsed();
    }
    t.reset();
    QVERIFY2(ms >= 0 && ms < 2000, qPrintable(QString::number(ms)));
    QCOMPARE(intermediario.tragadas().size(), 0);
    const QList<int> quedan = punto && !suServidor ? QList<int>{1, 2, 10, 12} : QList<int>{1, 2};
    QTRY_COMPARE_WITH_TIMEOUT(numeros(directa), quedan, 10000);
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (13)"));
    QCOMPARE(numeros(directa), quedan + QList<int>{13});
    QCOMPARE(c->valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() == suya, !suServidor);
  }

  // Inside a task's run (EjecucionTarea), once the server has left a call unanswered (on another of
  // its databases), nothing more waits on it: a statement, a transaction, a connection opened on
  // another thread from the parameters of one in the run (a reader's), each fails at once as a
  // time-out, nothing sent and no session opened. The next run asks the server again.
  void ejecucionCallada() {
    REQUIERE_MARIADB();
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    auto c = abrirPor(intermediario);
    {
      EjecucionTarea ejecucion;
      QCOMPARE(c->valor(QStringLiteral("SELECT 1")).toInt(), 1);
      silencioEn(intermediario);
      if (QTest::currentTestFailed()) return;
      const qsizetype sentencias = intermediario.sentencias().size();
      const int conexiones = intermediario.conexiones();
      QElapsedTimer reloj;
      reloj.start();
      std::optional<ErrorBD> enHilo;
      std::thread([&enHilo, q = c->parametros()] {
        enHilo = prueba::fallo([&] {
          Conexion lector(q);
          lector.abrir();
          lector.valor(QStringLiteral("SELECT 2"));
        });
      }).join();
      const std::optional<ErrorBD> enLinea = prueba::fallo([&] { c->valor(QStringLiteral("SELECT 3")); });
      const std::optional<ErrorBD> transaccion = prueba::fallo([&] { Transaccion t(*c); });
      QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
      for (const std::optional<ErrorBD>& e : {enHilo, enLinea, transaccion}) {
        QVERIFY(e);
        QCOMPARE(e->categoria(), CategoriaError::TiempoAgotado);
        QVERIFY2(e->mensaje().startsWith(QStringLiteral("La base de datos «%1» del servidor «localhost» no ha respondido en 3 "
                                                        "segundos: se ha agotado el tiempo de espera. No se le pide nada más")
                                             .arg(c->parametros().baseDatos)),
                 qPrintable(e->mensaje()));
      }
      QCOMPARE(intermediario.sentencias().size(), sentencias);
      QCOMPARE(intermediario.conexiones(), conexiones);
    }
    EjecucionTarea siguiente;
    QCOMPARE(c->valor(QStringLiteral("SELECT 4")).toInt(), 4);
  }

  // A run of its own inside another (the clerk's click in a modal window, Aplicacion::notify) asks
  // again a server the outer one found silent; when it ends the outer goes on as it was: silent
  // where it was, asking where it was asking, whatever the inner met. Within a run a refusal needs
  // no box once the silence has been read by the clerk (the time-out's text or a refusal's).
  void ejecucionPropia() {
    REQUIERE_MARIADB();
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    auto c = abrirPor(intermediario);
    auto rechazo = [&](int n) { return prueba::fallo([&] { c->valor(QStringLiteral("SELECT %1").arg(n)); }); };
    {
      EjecucionTarea exterior;
      QCOMPARE(c->valor(QStringLiteral("SELECT 1")).toInt(), 1);
      {
        // The inner action meets the silence; the outer, which had not, asks again after it.
        EjecucionTarea propia(EjecucionTarea::Alcance::Propia);
        silencioEn(intermediario);
        if (QTest::currentTestFailed()) return;
        // The time-out was not told (its text unread): the first refusal tells it, and is told.
        const std::optional<ErrorBD> primero = rechazo(2);
        QVERIFY(primero);
        QVERIFY(!primero->silencioYaDicho());
        QVERIFY2(primero->mensaje().contains(QStringLiteral("no ha respondido en 3 segundos")), qPrintable(primero->mensaje()));
        const std::optional<ErrorBD> segundo = rechazo(3);
        QVERIFY(segundo && segundo->silencioYaDicho());
      }
      QCOMPARE(c->valor(QStringLiteral("SELECT 4")).toInt(), 4);
      // Now the outer meets it itself, told by its time-out's text: its refusals need no box.
      intermediario.retener(QStringLiteral("^SELECT 5"));
      const std::optional<ErrorBD> agotado = rechazo(5);
      QVERIFY(agotado && agotado->tiempoAgotado() && !agotado->silencioYaDicho());
      (void)agotado->mensaje();
      {
        // An action of its own asks again, and its refusals are its own to tell.
        EjecucionTarea propia(EjecucionTarea::Alcance::Propia);
        QCOMPARE(c->valor(QStringLiteral("SELECT 6")).toInt(), 6);
        silencioEn(intermediario);
        if (QTest::currentTestFailed()) return;
        const std::optional<ErrorBD> suyo = rechazo(7);
        QVERIFY(suyo && !suyo->silencioYaDicho());
      }
      // The outer stays silent, and told.
      QElapsedTimer reloj;
      reloj.start();
      const std::optional<ErrorBD> despues = rechazo(8);
      QVERIFY(despues && despues->silencioYaDicho());
      QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
    }
    EjecucionTarea siguiente;
    QCOMPARE(c->valor(QStringLiteral("SELECT 9")).toInt(), 9);
  }

  // Inside a transaction the statement fails as a lost connection and the unit rolls back whole;
  // the next step, outside it, works on a new session.
  void enTransaccionFallaYSeDeshace_data() {
    QTest::addColumn<prueba::FinSesion>("fin");
    QTest::newRow("inactividad") << prueba::FinSesion::Inactividad;
    QTest::newRow("kill") << prueba::FinSesion::Kill;
  }
  void enTransaccionFallaYSeDeshace() {
    REQUIERE_MARIADB();
    QFETCH(prueba::FinSesion, fin);
    auto c = abrir();
    {
      Transaccion t(*c);
      c->ejecutar(QStringLiteral("INSERT INTO t VALUES (5)"));
      prueba::terminarSesion(*c, fin);
      const auto e = prueba::fallo([&] { c->ejecutar(QStringLiteral("INSERT INTO t VALUES (6)")); });
      QVERIFY(e);
      QCOMPARE(e->categoria(), CategoriaError::Conexion);
      QVERIFY2(esSesionPerdida(*e), qPrintable(e->mensaje()));
      QVERIFY2(e->mensaje().startsWith(QStringLiteral("No se ha podido escribir filas en la tabla «t»")), qPrintable(e->mensaje()));
      // Still inside the unit: no new session behind its back.
      QVERIFY(prueba::fallo([&] { c->ejecutar(QStringLiteral("INSERT INTO t VALUES (8)")); }));
    }
    c->ejecutar(QStringLiteral("INSERT INTO t VALUES (7)"));
    QCOMPARE(numeros(*c), (QList<int>{1, 2, 7}));
  }

  // A session that cannot be opened again is a lost connection, said in Spanish; once the server is
  // there again, the next step opens it.
  void reaperturaFallida() {
    REQUIERE_MARIADB();
    QTemporaryDir dir;
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("reapertura"));
    bases_ << p.baseDatos;
    const QString real = p.socket, enlace = dir.filePath(QStringLiteral("mysqld.sock"));
    QVERIFY(QFile::link(real, enlace));
    p.socket = enlace;
    Conexion c(p);
    c.abrir();
    c.ejecutar(QStringLiteral("CREATE TABLE t (n INT PRIMARY KEY)"));
    prueba::terminarSesion(c, prueba::FinSesion::Kill);
    QVERIFY(QFile::remove(enlace));
    for (const auto& paso : std::initializer_list<std::function<void()>>{
             [&] { c.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)")); }, [&] { Transaccion t(c); }}) {
      const auto e = prueba::fallo(paso);
      QVERIFY(e);
      QCOMPARE(e->categoria(), CategoriaError::Conexion);
      QVERIFY2(e->mensaje().startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost» "
                                                      "y no se ha podido abrir de nuevo.")
                                           .arg(p.baseDatos)),
               qPrintable(e->mensaje()));
    }
    QVERIFY(QFile::link(real, enlace));
    c.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
    QCOMPARE(numeros(c), QList<int>{1});
  }
};

QTEST_GUILESS_MAIN(PruebaReconexion)
#include "prueba_reconexion.moc"
