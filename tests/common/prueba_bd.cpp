// The database layer on real SQLite files and the MariaDB test server.
#include "bd_prueba.h"
#include "common/db/conexion.h"
#include "common/db/hilo_conexion.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

Q_DECLARE_METATYPE(CategoriaError)

class PruebaBD : public QObject {
  Q_OBJECT

  std::unique_ptr<Conexion> abrir(const QString& motor) {
    if (motor == QLatin1String("sqlite")) return prueba::sqlite(dir_, QStringLiteral("bd_%1.sqlite").arg(++n_));
    if (!prueba::hayMariaDB()) return nullptr;
    auto c = prueba::mariadb(QStringLiteral("bd"));
    bases_ << c->parametros().baseDatos;
    return c;
  }
  void motores() {
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
  }
#define ABRIR(c)                                                   \
  QFETCH(QString, motor);                                          \
  auto c = abrir(motor);                                           \
  if (!c) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");

 private slots:
  void cleanupTestCase() {
    for (const QString& b : bases_) prueba::borrarMariaDB(b);
  }

  void erroresPorCategoria_data() { motores(); }
  void erroresPorCategoria() {
    ABRIR(c);
    c->ejecutar(QStringLiteral("CREATE TABLE Uno (a INT, b VARCHAR(5))"));
    bool completos = true;
    auto categoria = [&](const QString& sql) {
      try {
        c->ejecutar(sql);
      } catch (const ErrorBD& e) {
        completos = completos && !e.descripcion().isEmpty() && e.sql() == sql;
        return e.categoria();
      }
      return CategoriaError::IdentificadorNoValido;  // no error at all
    };
    QCOMPARE(categoria(QStringLiteral("SELECT * FROM NoExiste")), CategoriaError::TablaNoExiste);
    QCOMPARE(categoria(QStringLiteral("CREATE TABLE Uno (a INT)")), CategoriaError::YaExiste);
    QCOMPARE(categoria(QStringLiteral("ALTER TABLE Uno ADD b INT")), CategoriaError::YaExiste);
    QCOMPARE(categoria(QStringLiteral("SELEC mal")), CategoriaError::Otra);
    c->cerrar();
    QCOMPARE(categoria(QStringLiteral("SELECT * FROM Uno")), CategoriaError::RecordsetCerrado);
    QVERIFY2(completos, "cada error lleva su descripción y su sentencia");
  }

  void valoresEnlazadosYColumnasSinMayusculas_data() { motores(); }
  void valoresEnlazadosYColumnasSinMayusculas() {
    ABRIR(c);
    c->ejecutar(QStringLiteral("CREATE TABLE Cli (Codigo INT, Nombre VARCHAR(60), Alta DATETIME)"));
    const QString raro = QStringLiteral("O'Brien \"el\" ; DROP TABLE Cli; --");
    Sentencia ins(*c, QStringLiteral("INSERT INTO Cli (Codigo, Nombre, Alta) VALUES (?, ?, ?)"));
    ins.ejecutar({1, raro, QDateTime(QDate(2024, 2, 29), QTime(0, 0))});
    ins.ejecutar({2, QStringLiteral("Peña"), QDateTime(QDate(2024, 3, 1), QTime(10, 30))});
    ins.ejecutar({3, QVariant(), QVariant()});
    QCOMPARE(c->contarFilas(QStringLiteral("Cli")), 3);
    Consulta q = c->consulta(QStringLiteral("SELECT * FROM Cli WHERE Alta >= ? AND Alta < ? ORDER BY Codigo"),
                             {QDate(2024, 2, 29), QDate(2024, 3, 2)});
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(QStringLiteral("NOMBRE")).toString(), raro);
    QCOMPARE(aFecha(q.valor(QStringLiteral("alta"))), QDate(2024, 2, 29));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(QStringLiteral("nombre")).toString(), QStringLiteral("Peña"));
    QCOMPARE(aFechaHora(q.valor(QStringLiteral("Alta"))), QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
    QVERIFY(!q.siguiente());
    QVERIFY_THROWS_EXCEPTION(ErrorBD, q.valor(QStringLiteral("NoHay")));
  }

  void transaccionSeDeshaceAlSalirSinConfirmar_data() { motores(); }
  void transaccionSeDeshaceAlSalirSinConfirmar() {
    ABRIR(c);
    c->ejecutar(QStringLiteral("CREATE TABLE T (a INT)"));
    try {
      Transaccion t(*c);
      c->ejecutar(QStringLiteral("INSERT INTO T (a) VALUES (?)"), {1});
      throw std::runtime_error("fallo a mitad");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(c->contarFilas(QStringLiteral("T")), 0);
    {
      Transaccion exterior(*c);
      {
        Transaccion interior(*c);
        c->ejecutar(QStringLiteral("INSERT INTO T (a) VALUES (?)"), {2});
        interior.confirmar();  // only the outermost commits
      }
      exterior.confirmar();
    }
    QCOMPARE(c->contarFilas(QStringLiteral("T")), 1);
  }

  void identificadoresComprobados_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valido");
    QTest::newRow("normal") << QStringLiteral("DatosRegistrados") << true;
    QTest::newRow("espacio") << QStringLiteral("Abonados Historico") << true;
    QTest::newRow("eñe") << QStringLiteral("ContraseñasMultipuntos") << true;
    QTest::newRow("guion") << QStringLiteral("e-mail") << true;
    QTest::newRow("vacio") << QString() << false;
    QTest::newRow("corchete") << QStringLiteral("a]; DROP TABLE x; --") << false;
    QTest::newRow("comilla") << QStringLiteral("a`b") << false;
    QTest::newRow("punto y coma") << QStringLiteral("a;b") << false;
    QTest::newRow("blanco final") << QStringLiteral("tabla ") << false;
  }
  void identificadoresComprobados() {
    QFETCH(QString, nombre);
    QFETCH(bool, valido);
    for (Motor m : {Motor::SQLite, Motor::MySQL, Motor::SQLServer}) {
      Dialecto d(m);
      if (valido) QVERIFY(!d.citar(nombre).isEmpty());
      else QVERIFY_THROWS_EXCEPTION(ErrorBD, d.citar(nombre));
    }
    QCOMPARE(Dialecto(Motor::MySQL).citar(QStringLiteral("Año")), QStringLiteral("`Año`"));
    QCOMPARE(Dialecto(Motor::SQLServer).citar(QStringLiteral("Abonados Historico")), QStringLiteral("[Abonados Historico]"));
  }

  void codigosNativosPorMotor_data() {
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<CategoriaError>("categoria");
    const int ss = int(Motor::SQLServer), my = int(Motor::MySQL);
    QTest::newRow("sqlserver 208") << ss << "208" << "Invalid object name 'X'." << CategoriaError::TablaNoExiste;
    QTest::newRow("sqlserver 42S02") << ss << "42S02;208" << "" << CategoriaError::TablaNoExiste;
    QTest::newRow("sqlserver 2714") << ss << "2714" << "There is already an object" << CategoriaError::YaExiste;
    QTest::newRow("sqlserver 2705") << ss << "2705" << "Column names must be unique" << CategoriaError::YaExiste;
    QTest::newRow("sqlserver 1779") << ss << "1779" << "already has a primary key" << CategoriaError::YaExiste;
    QTest::newRow("sqlserver HYT00") << ss << "HYT00" << "Query timeout expired" << CategoriaError::TiempoAgotado;
    QTest::newRow("sqlserver 08S01") << ss << "08S01" << "Communication link failure" << CategoriaError::Conexion;
    QTest::newRow("sqlserver 245") << ss << "245" << "Conversion failed" << CategoriaError::Otra;
    QTest::newRow("mysql 1146") << my << "1146" << "" << CategoriaError::TablaNoExiste;
    QTest::newRow("mysql 1068") << my << "1068" << "Multiple primary key defined" << CategoriaError::YaExiste;
    QTest::newRow("mysql 1205") << my << "1205" << "Lock wait timeout" << CategoriaError::TiempoAgotado;
    QTest::newRow("mysql 2006") << my << "2006" << "MySQL server has gone away" << CategoriaError::Conexion;
    QTest::newRow("mysql 1406") << my << "1406" << "Data too long for column" << CategoriaError::Otra;
  }
  void codigosNativosPorMotor() {
    QFETCH(int, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(CategoriaError, categoria);
    QCOMPARE(ErrorBD::categorizar(Motor(motor), codigo, texto), categoria);
  }

  // Work queued on the connection's own thread runs in order and ends before any other statement
  // reaches the connection; a failure skips what was queued after it, reaches the next statement
  // once, and a commit after it rolls the transaction back.
  void loEncoladoTerminaAntesDeOtraSentencia() {
    auto c = prueba::sqlite(dir_, QStringLiteral("pendiente.sqlite"));
    c->ejecutar(QStringLiteral("CREATE TABLE T (a INT)"));
    std::vector<int> orden;  // written by the connection's thread, read after a statement
    for (int i = 1; i <= 20; ++i)
      c->hilo().encolar([&orden, i] {
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 1 ? 50 : 0));
        orden.push_back(i);
      });
    c->ejecutar(QStringLiteral("INSERT INTO T (a) VALUES (1)"));
    QCOMPARE(int(orden.size()), 20);
    QVERIFY(std::is_sorted(orden.begin(), orden.end()));

    orden.clear();
    std::promise<void> encolado;
    c->hilo().encolar([f = encolado.get_future().share()] {
      f.wait();
      throw ErrorBD(CategoriaError::Conexion, QStringLiteral("se perdió la conexión"));
    });
    c->hilo().encolar([&orden] { orden.push_back(99); });
    encolado.set_value();
    try {
      c->valor(QStringLiteral("SELECT COUNT(*) FROM T"));
      QFAIL("el fallo de lo encolado no llegó");
    } catch (const ErrorBD& e) {
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
    }
    QVERIFY(orden.empty());
    QCOMPARE(c->valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);  // reported once

    {
      Transaccion t(*c);
      c->ejecutar(QStringLiteral("INSERT INTO T (a) VALUES (2)"));
      c->hilo().encolar([] { throw ErrorBD(CategoriaError::Otra, QStringLiteral("lote rechazado")); });
      QVERIFY_THROWS_EXCEPTION(ErrorBD, t.confirmar());
    }
    QVERIFY(!c->enTransaccion());
    QCOMPARE(c->valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);

    bool hecho = false;
    {
      Transaccion t(*c);
      c->hilo().encolar([&hecho] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        hecho = true;
      });
    }  // the rollback waits for it too
    QVERIFY(hecho);
  }

  void ficheroSqliteQueFaltaNoSeCrea() {
    ParametrosConexion p;
    p.motor = Motor::SQLite;
    p.baseDatos = dir_.filePath(QStringLiteral("no-existe.sqlite"));
    Conexion c(p);
    try {
      c.abrir();
      QFAIL("abrió un fichero que no existe");
    } catch (const ErrorBD& e) {
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
    }
    QVERIFY(!QFile::exists(p.baseDatos));
  }

 private:
  QTemporaryDir dir_;
  int n_ = 0;
  QStringList bases_;
};

QTEST_GUILESS_MAIN(PruebaBD)
#include "prueba_bd.moc"
