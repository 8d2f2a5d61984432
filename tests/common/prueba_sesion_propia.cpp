// The clean-up of a statement that timed out ends a session only when it knows it is the
// program's own, on the server and the start it was opened on: the comparison of two readings of a
// server's start, the process list's row of the id, and a relay that sends each new connection to
// the next of two servers started together.
#include "bd_prueba.h"
#include "common/db/arranque_servidor.h"
#include "common/db/conexion.h"
#include "servidor_propio.h"

#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(ArranqueServidor)
Q_DECLARE_METATYPE(MismoArranque)
Q_DECLARE_METATYPE(FilaProceso)

namespace {
const QString servidorA = QStringLiteral("db1|3306|/var/lib/mysql/|1");

// A reading of `servidor` that started at `inicio` and had been up `activo` seconds, taken at `ms`
// of this process's clock (a tenth of a second to answer).
ArranqueServidor lectura(qint64 inicio, qint64 activo, qint64 ms, const QString& servidor = servidorA) {
  return {inicio, activo, servidor, ms, ms + 100};
}

qint64 identificador(Conexion& c) { return c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }

qint64 activo(Conexion& c) {
  return c.valor(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'"))
      .toLongLong();
}

bool viva(Conexion& directa, qint64 id) {
  return directa.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id}).toInt() == 1;
}
}  // namespace

class PruebaSesionPropia : public QObject {
  Q_OBJECT

 private slots:
  // Two readings, the first as the session opened and the second by the side session 600 s later.
  void comparacion_data() {
    QTest::addColumn<ArranqueServidor>("a");
    QTest::addColumn<ArranqueServidor>("b");
    QTest::addColumn<MismoArranque>("mismo");
    const qint64 t0 = 1'000'000, ms = 5'000'000, luego = ms + 600'000;
    const auto si = MismoArranque::Si, no = MismoArranque::No, noSe = MismoArranque::NoSeSabe;
    QTest::newRow("el mismo") << lectura(t0, 500, ms) << lectura(t0, 1100, luego) << si;
    QTest::newRow("un segundo después") << lectura(t0, 500, ms) << lectura(t0 + 1, 1099, luego) << si;
    QTest::newRow("un segundo antes") << lectura(t0, 500, ms) << lectura(t0 - 1, 1101, luego) << si;
    QTest::newRow("en orden inverso") << lectura(t0, 1100, luego) << lectura(t0, 500, ms) << si;
    QTest::newRow("dos segundos después") << lectura(t0, 500, ms) << lectura(t0 + 2, 1098, luego) << no;
    // The floor: a restart within the first seconds of a start reads alike.
    QTest::newRow("justo en el suelo") << lectura(t0, segundosSeguros, ms) << lectura(t0, segundosSeguros + 600, luego) << si;
    QTest::newRow("bajo el suelo") << lectura(t0, segundosSeguros - 1, ms) << lectura(t0, segundosSeguros + 599, luego) << noSe;
    QTest::newRow("en su primer segundo") << lectura(t0, 0, ms) << lectura(t0, 600, luego) << noSe;
    QTest::newRow("inicio desconocido") << ArranqueServidor{} << lectura(t0, 1100, luego) << noSe;
    QTest::newRow("servidor desconocido") << lectura(t0, 500, ms) << lectura(t0, 1100, luego, QString()) << noSe;
    QTest::newRow("sin hora de lectura") << lectura(t0, 500, ms) << ArranqueServidor{t0, 1100, servidorA, 0, 0} << noSe;
    // Another server behind the same name, started in the same second.
    QTest::newRow("otro servidor, el mismo inicio")
        << lectura(t0, 500, ms) << lectura(t0, 1100, luego, QStringLiteral("db2|3306|/var/lib/mysql/|1")) << no;
    QTest::newRow("otro directorio de datos")
        << lectura(t0, 500, ms) << lectura(t0, 1100, luego, QStringLiteral("db1|3306|/srv/mysql/|1")) << no;
    // The clock set back by the old server's uptime, then a restart: the start reads the same, the
    // uptime has not grown by the time that passed.
    QTest::newRow("reloj atrasado y reinicio") << lectura(t0, 500, ms) << lectura(t0, 100, luego) << no;
    QTest::newRow("reloj adelantado") << lectura(t0, 500, ms) << lectura(t0, 1700, luego) << no;
    // A day between the readings: the two clocks may part by a few seconds.
    QTest::newRow("un día después, con deriva")
        << lectura(t0, 500, ms) << lectura(t0, 500 + 86'400 + 20, ms + 86'400'000) << si;
  }
  void comparacion() {
    QFETCH(ArranqueServidor, a);
    QFETCH(ArranqueServidor, b);
    QFETCH(MismoArranque, mismo);
    QCOMPARE(compararArranques(a, b), mismo);
  }

  // The process list's row of the id, read by the side session 2.5 s after the statement was
  // sent, on a session opened 40 s before; the server's readings agree (600 s up at the opening).
  void filaDelProceso_data() {
    QTest::addColumn<QString>("equipo");     // the session's HOST as noted at its opening
    QTest::addColumn<qint64>("activoAlAbrir");  // the server's uptime then
    QTest::addColumn<FilaProceso>("fila");
    QTest::addColumn<bool>("propia");
    const QString sql = QStringLiteral("UPDATE `t` SET `n` = ? WHERE `k` = ? AND `c` = 'a?'");
    const QString enCurso = QStringLiteral("UPDATE `t` SET `n` = 5 WHERE `k` = 'x' AND `c` = 'a?'");
    const QString tcp = QStringLiteral("10.0.0.7:51234"), local = QStringLiteral("localhost");
    const auto fila = [](const QString& usuario, const QString& equipo, qint64 segundos, const QVariant& sentencia) {
      return FilaProceso{true, usuario, equipo, segundos, sentencia};
    };
    const QString u = QStringLiteral("consolaweb");
    QTest::newRow("en curso, por TCP") << tcp << qint64(600) << fila(u, tcp, 2, enCurso) << true;
    QTest::newRow("en curso, local") << local << qint64(600) << fila(u, local, 2, enCurso) << true;
    QTest::newRow("en curso, en el primer segundo") << local << qint64(0) << fila(u, local, 2, enCurso) << true;
    QTest::newRow("sin sentencia, por TCP, en el primer segundo") << tcp << qint64(0) << fila(u, tcp, 30, QVariant()) << true;
    QTest::newRow("sin sentencia, local") << local << qint64(600) << fila(u, local, 30, QVariant()) << true;
    QTest::newRow("sin sentencia, local, en el primer segundo") << local << qint64(0) << fila(u, local, 30, QVariant()) << false;
    QTest::newRow("no está") << tcp << qint64(600) << FilaProceso{} << false;
    QTest::newRow("otro usuario") << tcp << qint64(600) << fila(QStringLiteral("otro"), tcp, 2, enCurso) << false;
    QTest::newRow("otro puerto") << tcp << qint64(600) << fila(u, QStringLiteral("10.0.0.7:51235"), 2, enCurso) << false;
    QTest::newRow("otra dirección") << tcp << qint64(600) << fila(u, QStringLiteral("10.0.0.8:51234"), 2, enCurso) << false;
    // Another statement tells nothing: a trigger or procedure the statement fired shows its own.
    const QString disparador = QStringLiteral("SET @espera = SLEEP(4)");
    QTest::newRow("la de un disparador, local") << local << qint64(600) << fila(u, local, 2, disparador) << true;
    QTest::newRow("la de un disparador, por TCP, en el primer segundo") << tcp << qint64(0) << fila(u, tcp, 2, disparador) << true;
    QTest::newRow("otra sentencia, local, en el primer segundo")
        << local << qint64(0) << fila(u, local, 2, QStringLiteral("SELECT 1")) << false;
    QTest::newRow("sentencia parecida, local, en el primer segundo")
        << local << qint64(0) << fila(u, local, 2, QStringLiteral("UPDATE `t` SET `n` = 5 WHERE `k` = 'x' AND `c` = 'b?'")) << false;
    QTest::newRow("otra sentencia más tiempo que abierta") << tcp << qint64(600) << fila(u, tcp, 50, disparador) << false;
    QTest::newRow("sentencia sin valores") << local << qint64(600) << fila(u, local, 2, sql) << true;
    QTest::newRow("en su orden más tiempo que desde el envío") << tcp << qint64(600) << fila(u, tcp, 9, enCurso) << false;
    QTest::newRow("inactiva más tiempo que abierta") << tcp << qint64(600) << fila(u, tcp, 50, QVariant()) << false;
  }
  void filaDelProceso() {
    QFETCH(QString, equipo);
    QFETCH(qint64, activoAlAbrir);
    QFETCH(FilaProceso, fila);
    QFETCH(bool, propia);
    const qint64 t0 = 1'000'000, ms = 5'000'000, ahora = ms + 40'000;
    const SesionServidor sesion{42, lectura(t0, activoAlAbrir, ms), QStringLiteral("consolaweb"), equipo};
    const ArranqueServidor leido = lectura(t0, activoAlAbrir + 40, ahora);
    const QString sql = QStringLiteral("UPDATE `t` SET `n` = ? WHERE `k` = ? AND `c` = 'a?'");
    QCOMPARE(esSesionPropia(sesion, leido, fila, sql, 2'500, ahora - ms), propia);
    // Never on another server that started in the same second, nor when the server is not known.
    ArranqueServidor otro = leido;
    otro.servidor = QStringLiteral("db2|3306|/var/lib/mysql/|1");
    QVERIFY(!esSesionPropia(sesion, otro, fila, sql, 2'500, ahora - ms));
    QVERIFY(!esSesionPropia(sesion, ArranqueServidor{}, fila, sql, 2'500, ahora - ms));
  }

  // A relay that sends each new connection to the next of two servers started together, as a
  // balancer does after an orchestrated restart. The program's statement times out on one, and its
  // clean-up's side session reaches either: on the other, whose session with the same id belongs to
  // someone else, nothing is ended; on its own, its session is, from the server's first seconds.
  void servidoresAlternos() {
    REQUIERE_MARIADB();
    prueba::ServidorPropio a, b;
    QVERIFY2(a.error().isEmpty(), qPrintable(a.error()));
    QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
    QVERIFY2(a.lanzar(0), qPrintable(a.error()));
    QVERIFY2(b.lanzar(0), qPrintable(b.error()));
    QVERIFY2(a.esperarArranque(), qPrintable(a.error()));
    QVERIFY2(b.esperarArranque(), qPrintable(b.error()));
    prueba::Intermediario relevo(a.socket(), b.socket());
    QVERIFY(relevo.listo());
    Conexion directaA(a.porSocket(QString())), directaB(b.porSocket(QString()));
    directaA.abrir();
    directaB.abrir();
    const QString espera = QStringLiteral("SELECT SLEEP(30)");
    auto porRelevo = [&] {
      ParametrosConexion p = relevo.por(a.porSocket(QString()));
      p.segundosRespuesta = 2;
      auto c = std::make_unique<Conexion>(p);
      c->abrir();
      return c;
    };
    auto kills = [&] { return relevo.sentencias().filter(QRegularExpression(QStringLiteral("^KILL"))); };

    // Its own server: the relay's first connection goes to A, the second (kept) to B, and the
    // side session, the third, to A.
    std::unique_ptr<Conexion> propia = porRelevo();
    const qint64 idPropia = identificador(*propia);
    QVERIFY(viva(directaA, idPropia));
    std::unique_ptr<Conexion> enB = porRelevo();
    QVERIFY(viva(directaB, identificador(*enB)));
    auto e = prueba::fallo([&] { propia->valor(espera); });
    QVERIFY(e && e->tiempoAgotado());
    QTRY_COMPARE(kills(), QStringList{QStringLiteral("KILL CONNECTION %1").arg(idPropia)});
    QTRY_VERIFY_WITH_TIMEOUT(!viva(directaA, idPropia), 10000);

    // The other server, both up long enough that a start read alike passed for the same: the
    // program's session goes to B (the fourth connection), the side session to A (the fifth),
    // where another client has the program's id.
    QTRY_VERIFY_WITH_TIMEOUT(activo(directaA) > segundosSeguros && activo(directaB) > segundosSeguros, 15000);
    std::vector<std::pair<std::unique_ptr<Conexion>, qint64>> otros;  // A's clients and their ids
    auto abrirEn = [](const prueba::ServidorPropio& s) {
      auto c = std::make_unique<Conexion>(s.porSocket(QString()));
      c->abrir();
      return c;
    };
    otros.emplace_back(abrirEn(a), 0);
    otros.back().second = identificador(*otros.back().first);
    const qint64 ultimaA = otros.back().second;
    // B's ids caught up with A's, so that A gives the program's next id to a client of its own.
    std::vector<std::unique_ptr<Conexion>> deB;
    while (deB.empty() || identificador(*deB.back()) < ultimaA) deB.push_back(abrirEn(b));
    std::unique_ptr<Conexion> enOtro = porRelevo();
    const qint64 idEnB = identificador(*enOtro);
    QVERIFY(viva(directaB, idEnB));
    for (int i = 0; i < 400 && (otros.empty() || otros.back().second < idEnB); ++i) {
      auto c = abrirEn(a);
      const qint64 id = identificador(*c);
      otros.emplace_back(std::move(c), id);
    }
    QCOMPARE(otros.back().second, idEnB);
    const int killsAntes = int(kills().size());
    e = prueba::fallo([&] { enOtro->valor(espera); });
    QVERIFY(e && e->tiempoAgotado());
    QCOMPARE(relevo.conexiones(), 5);
    QCOMPARE(int(kills().size()), killsAntes);
    for (const auto& [c, id] : otros) QCOMPARE(identificador(*c), id);
  }
};

QTEST_GUILESS_MAIN(PruebaSesionPropia)
#include "prueba_sesion_propia.moc"
