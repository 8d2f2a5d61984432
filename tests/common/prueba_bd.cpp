// The database layer on real SQLite files and the MariaDB test server.
#include "bd_prueba.h"
#include "common/control_errores.h"
#include "common/db/cerrojo_nombrado.h"
#include "common/db/conexion.h"
#include "dialogos_guion.h"
#include "common/db/hilo_conexion.h"
#include "common/db/juego_caracteres.h"
#include "common/db/lectura_mysql.h"
#include "common/db/sentencia_masiva_mysql.h"
#include "common/db/tablas_codigo.h"
#include "common/tablas/facturas_imprimir.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(CategoriaError)

namespace {
// A server that takes connections and never says a word: a socket listening on the loopback
// whose connections the kernel completes and nobody reads.
class ServidorMudo {
 public:
  ServidorMudo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      qFatal("no se pudo escuchar en el puerto local");
    puerto_ = ntohs(a.sin_port);
  }
  ~ServidorMudo() { ::close(fd_); }
  int puerto() const { return puerto_; }

 private:
  int fd_ = -1;
  int puerto_ = 0;
};
// One call of each kind a connection makes, on table t (a INT): a plain statement, a read with a
// bound value, a prepared statement, an array-bound batch of one row and a transaction of two.
struct LlamadaPrueba {
  QString ejecutar, consulta, preparada;
  QVariant enConsulta, enPreparada, enMasiva;
  QStringList transaccion;
};
void llamar(Conexion& c, const QString& tipo, const LlamadaPrueba& l) {
  if (tipo == QLatin1String("ejecutar")) {
    c.ejecutar(l.ejecutar);
  } else if (tipo == QLatin1String("consulta")) {
    c.valor(l.consulta, {l.enConsulta});
  } else if (tipo == QLatin1String("preparada")) {
    Sentencia s(c, l.preparada);
    s.ejecutar({l.enPreparada});
  } else if (tipo == QLatin1String("masiva")) {
    SentenciaMasivaMySQL m(c, QStringLiteral("INSERT INTO t VALUES (?)"), 1, 10, SentenciaMasivaMySQL::SiFalla::Lanzar);
    const QVariant* fila[1] = {&l.enMasiva};
    m.anadirFila(fila);
    m.enviar(false);
    c.completarPendiente();
  } else {
    Transaccion t(c);
    for (const QString& sql : l.transaccion) c.ejecutar(sql);
    t.confirmar();
  }
}
}  // namespace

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

  // What the clerk reads of a statement the database refuses or cannot run: a Spanish sentence
  // naming what failed (the statement's kind, its table, the database), then the server's own
  // text, never that text alone; the error idiom and what() say the same.
  void erroresEnCastellano_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<CategoriaError>("categoria");
    for (const QString& motor : {QStringLiteral("sqlite"), QStringLiteral("mariadb")}) {
      auto fila = [&](const char* caso, const char* accion, CategoriaError categoria) {
        QTest::newRow(qPrintable(motor + QStringLiteral(": ") + QString::fromUtf8(caso)))
            << motor << QString::fromUtf8(caso) << QString::fromUtf8(accion) << categoria;
      };
      fila("tabla que falta", "leer la tabla «NoExiste»", CategoriaError::TablaNoExiste);
      fila("valor rechazado", "escribir filas en la tabla «t»", CategoriaError::ValorRechazado);
      fila("sentencia preparada", "modificar filas de la tabla «t»", CategoriaError::ValorRechazado);
      fila("borrado", "borrar filas de la tabla «NoExiste»", CategoriaError::TablaNoExiste);
      fila("estructura", "crear la tabla «t»", CategoriaError::YaExiste);
    }
    QTest::newRow("mariadb: sin permiso") << QStringLiteral("mariadb") << QStringLiteral("sin permiso")
                                          << QStringLiteral("escribir filas en la tabla «t»") << CategoriaError::SinPermiso;
    QTest::newRow("mariadb: conexión perdida") << QStringLiteral("mariadb") << QStringLiteral("conexión perdida")
                                               << QStringLiteral("leer la tabla «t»") << CategoriaError::Conexion;
  }
  void erroresEnCastellano() {
    ABRIR(c);
    QFETCH(QString, caso);
    QFETCH(QString, accion);
    QFETCH(CategoriaError, categoria);
    c->ejecutar(QStringLiteral("CREATE TABLE t (a INT NOT NULL, b VARCHAR(5))"));
    c->ejecutar(QStringLiteral("INSERT INTO t (a, b) VALUES (1, 'x')"));
    Conexion* d = c.get();
    std::optional<prueba::CuentaPropia> cuenta;
    std::unique_ptr<Conexion> otra;
    std::function<void()> sentencia;
    if (caso == QLatin1String("tabla que falta")) {
      sentencia = [&] { d->consulta(QStringLiteral("SELECT a FROM NoExiste WHERE a = ?"), {1}); };
    } else if (caso == QLatin1String("valor rechazado")) {
      sentencia = [&] { d->ejecutar(QStringLiteral("INSERT INTO t (a, b) VALUES (NULL, 'y')")); };
    } else if (caso == QLatin1String("sentencia preparada")) {
      sentencia = [&] {
        Sentencia s(*d, QStringLiteral("UPDATE %1 SET a = ? WHERE b = ?").arg(d->citar(QStringLiteral("t"))));
        s.ejecutar({QVariant(QMetaType::fromType<int>()), QStringLiteral("x")});
      };
    } else if (caso == QLatin1String("borrado")) {
      sentencia = [&] { d->ejecutar(QStringLiteral("DELETE FROM NoExiste WHERE a = 1")); };
    } else if (caso == QLatin1String("estructura")) {
      sentencia = [&] { d->ejecutar(QStringLiteral("CREATE TABLE t (a INT)")); };
    } else if (caso == QLatin1String("sin permiso")) {
      cuenta.emplace(c->parametros(), QStringLiteral("SELECT"), 0);
      otra = std::make_unique<Conexion>(cuenta->parametros());
      otra->abrir();
      d = otra.get();
      sentencia = [&] { d->ejecutar(QStringLiteral("INSERT INTO t (a) VALUES (2)")); };
    } else {
      // Another session ends this one on the server, as a restart or an administrator would, inside
      // a transaction (outside one the connection opens a new session and the statement runs).
      otra = std::make_unique<Conexion>(c->parametros());
      otra->abrir();
      d->iniciarTransaccion();
      otra->ejecutar(QStringLiteral("KILL CONNECTION %1").arg(c->valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong()));
      sentencia = [&] { d->consulta(QStringLiteral("SELECT a FROM t")); };
    }
    std::optional<ErrorBD> e;
    try {
      sentencia();
    } catch (const ErrorBD& x) {
      e = x;
    }
    QVERIFY2(e.has_value(), "la sentencia debía fallar");
    QCOMPARE(e->categoria(), categoria);
    QVERIFY(e->esDelServidor());
    QVERIFY(!e->descripcion().trimmed().isEmpty());
    const QString esperado = QStringLiteral("No se ha podido %1 en %2. Detalle del servidor: %3")
                                 .arg(accion, d->baseEnMensajes(), e->descripcion().trimmed());
    QCOMPARE(e->mensaje(), esperado);
    QCOMPARE(QString::fromUtf8(e->what()), esperado);
    DialogosGuion dialogos;
    ControlErrores errores(dialogos);
    errores.informar(*e);
    QCOMPARE(dialogos.mensajes(), QStringList{esperado});
    // The program's own errors are Spanish already and are said as they are.
    const ErrorBD propio(CategoriaError::Otra, QStringLiteral("La solicitud ya no existe"));
    QCOMPARE(propio.mensaje(), QStringLiteral("La solicitud ya no existe"));
    QCOMPARE(ControlErrores::descripcion(propio), propio.mensaje());
  }

  // A code table finds a row by its code whatever form the code comes in: a whole number of any
  // width, a real (its whole part), a text with a number in it; a text with no number, or Null,
  // finds nothing. Codes past 2^53 are known by their nearest double, as they always were.
  void codigosEnCualquierForma() {
    QTemporaryDir dir;
    auto c = prueba::sqlite(dir, QStringLiteral("codigos.sqlite"));
    c->ejecutar(QStringLiteral("CREATE TABLE Codigos (Empresa INT, Codigo, Valor TEXT)"));
    for (const auto& [k, v] : {std::pair{QVariant(qlonglong(7)), "siete"}, {QVariant(QStringLiteral("12")), "doce"},
                               {QVariant(qlonglong(9007199254740993)), "grande"}, {QVariant(qlonglong(-3)), "menos tres"}})
      c->ejecutar(QStringLiteral("INSERT INTO Codigos VALUES (1, ?, ?)"), {k, QString::fromUtf8(v)});
    DialogosGuion dialogos;
    ControlErrores errores(dialogos);
    const TablaCodigos t(*c, errores, QStringLiteral("Codigos"), QStringLiteral("Empresa"), {QStringLiteral("Codigo")},
                         {QStringLiteral("Valor")}, 1);
    QCOMPARE(t.filas(), 4);
    const QList<std::pair<QVariant, const char*>> casos{
        {qlonglong(7), "siete"},       {7, "siete"},
        {7.9, "siete"},                {QStringLiteral("7"), "siete"},
        {QStringLiteral(" 12 "), "doce"}, {QStringLiteral("1.2e1"), "doce"},
        {12.0, "doce"},                {QStringLiteral("-3"), "menos tres"},
        {qlonglong(9007199254740992), "grande"}, {QStringLiteral("9007199254740993"), "grande"},
        {QStringLiteral("siete"), nullptr}, {QStringLiteral(""), nullptr},
        {QVariant(QMetaType(QMetaType::LongLong)), nullptr}, {8, nullptr}};
    for (const auto& [clave, valor] : casos) {
      const QVariantList* fila = t.buscar(clave);
      const QString donde = clave.toString() + QLatin1Char(' ') + QString::fromLatin1(clave.typeName());
      QVERIFY2((fila != nullptr) == (valor != nullptr), qPrintable(donde));
      if (fila) QCOMPARE(fila->at(0).toString(), QString::fromUtf8(valor));
    }
  }

  // One task at a time per database: a named lock another session holds is not taken (or only
  // after a bounded wait), another task's is, and it is free again once its holder lets it go.
  void cerrojoNombrado_data() { motores(); }
  void cerrojoNombrado() {
    ABRIR(c);
    Conexion otra(c->parametros());
    otra.abrir();
    {
      CerrojoNombrado tenido(*c, QStringLiteral("tarea"));
      QVERIFY(tenido.tomado());
      QVERIFY(!CerrojoNombrado(otra, QStringLiteral("tarea")).tomado());
      QVERIFY(CerrojoNombrado(otra, QStringLiteral("otra")).tomado());
      QElapsedTimer reloj;
      reloj.start();
      QVERIFY(!CerrojoNombrado(otra, QStringLiteral("tarea"), 1).tomado());
      QVERIFY(reloj.elapsed() >= 900);
    }
    QVERIFY(CerrojoNombrado(otra, QStringLiteral("tarea")).tomado());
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

  // SQLite takes dates as the texts Qt writes for them; the program writes them itself.
  void fechasComoTextoEnSQLite_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    const auto fh = [](int a, int m, int d, int h, int mi, int s, int ms) {
      return QVariant(QDateTime(QDate(a, m, d), QTime(h, mi, s, ms)));
    };
    QTest::newRow("fecha") << QVariant(QDate(2024, 2, 29)) << QStringLiteral("2024-02-29");
    QTest::newRow("año 1") << QVariant(QDate(1, 1, 1)) << QStringLiteral("0001-01-01");
    QTest::newRow("año 9999") << QVariant(QDate(9999, 12, 31)) << QStringLiteral("9999-12-31");
    QTest::newRow("año de cinco cifras") << QVariant(QDate(10000, 1, 1)) << QDate(10000, 1, 1).toString(Qt::ISODate);
    QTest::newRow("año negativo") << QVariant(QDate(-5, 3, 1)) << QDate(-5, 3, 1).toString(Qt::ISODate);
    QTest::newRow("hora 1900") << fh(1900, 1, 1, 8, 5, 9, 0) << QStringLiteral("1900-01-01 08:05:09");
    QTest::newRow("con milisegundos") << fh(2023, 12, 31, 23, 59, 59, 999) << QStringLiteral("2023-12-31 23:59:59.999");
    QTest::newRow("un segundo") << fh(2023, 12, 31, 0, 0, 1, 0) << QStringLiteral("2023-12-31 00:00:01");
    QTest::newRow("medianoche: el día") << fh(2024, 5, 1, 0, 0, 0, 0) << QStringLiteral("2024-05-01");
    QTest::newRow("medianoche del año 10000") << fh(10000, 1, 1, 0, 0, 0, 0) << QDate(10000, 1, 1).toString(Qt::ISODate);
    QTest::newRow("en UTC") << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)) << QStringLiteral("2024-03-31 02:30:00");
    QTest::newRow("fecha y hora no válidas") << QVariant(QDateTime(QDate(2024, 2, 30), QTime(1, 0))) << QString();
    QTest::newRow("texto") << QVariant(QStringLiteral("2024-01-01")) << QStringLiteral("2024-01-01");
  }
  void fechasComoTextoEnSQLite() {
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    auto c = prueba::sqlite(dir_, QStringLiteral("fechas.sqlite"));
    const QVariant v = c->adaptar(valor);
    QCOMPARE(v.typeId(), int(QMetaType::QString));
    QCOMPARE(v.toString(), texto);
    c->ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS F (t TEXT)"));
    c->ejecutar(QStringLiteral("DELETE FROM F"));
    Sentencia ins(*c, QStringLiteral("INSERT INTO F (t) VALUES (?)"));
    ins.ejecutar({QVariant(QDate(2000, 1, 1))});
    ins.ejecutar({valor});  // the statement run again takes the new value
    QCOMPARE(c->valor(QStringLiteral("SELECT t FROM F ORDER BY rowid DESC LIMIT 1")).toString(), texto);
  }

  // Madrid's clocks went from 02:00 to 03:00 on 31 March 2024: a date-time stored in that hour is
  // read with its fields as stored (through the driver, the parser of SQLite's text and the native
  // read), and what was read is written again as it was stored, not as Null.
  // Floating columns as each engine creates them from a layout (a company's SQL Server float is a
  // double, a web float single precision), and every value read back whole through the driver, a
  // prepared statement and the native read: a single-precision value as the float it is at its
  // shortest (10913.54, not 10913.5 nor 10913.5400390625), a double as it was written.
  void decimalesSeLeenEnteros_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("lectura");
    for (const char* m : {"sqlite", "mariadb"})
      for (const char* l : {"consulta", "sentencia", "propia"}) {
        if (QLatin1String(m) == QLatin1String("sqlite") && QLatin1String(l) == QLatin1String("propia")) continue;
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(m), QLatin1String(l)))) << QString::fromLatin1(m)
                                                                                                      << QString::fromLatin1(l);
      }
  }
  void decimalesSeLeenEnteros() {
    QFETCH(QString, lectura);
    ABRIR(c);
    const bool mariadb = c->motor() == Motor::MySQL;
    struct Caso {
      DefColumna columna;
      const char* tipoMariaDB;
      bool simple;    // single precision on MariaDB
      int decimales;  // a decimal column's scale; -1 for floating ones
    };
    const Caso casos[] = {
        {tablas::columnaEmpresa(QStringLiteral("EmpresaFloat"), QStringLiteral("float")), "double", false, -1},
        {tablas::columnaEmpresa(QStringLiteral("EmpresaReal"), QStringLiteral("real")), "float", true, -1},
        {tablas::columnaEscrita(QStringLiteral("WebFloat"), QStringLiteral("Float")), "float", true, -1},
        {tablas::columnaEscrita(QStringLiteral("WebDouble"), QStringLiteral("double")), "double", false, -1},
        {col::decimal(QStringLiteral("Decimal"), 14, 4), "decimal", false, 4},
    };
    DefTabla t{QStringLiteral("Numeros"), {col::entero(QStringLiteral("n"), false)}, {QStringLiteral("n")}};
    for (const Caso& k : casos) t.columnas.push_back(k.columna);
    for (const QString& sql : c->dialecto().crearTabla(t)) c->ejecutar(sql);
    if (mariadb)
      for (const Caso& k : casos)
        QCOMPARE(c->valor(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_NAME = 'Numeros' AND COLUMN_NAME = ?"),
                          {k.columna.nombre})
                     .toString(),
                 QString::fromLatin1(k.tipoMariaDB));
    const double valores[] = {10913.54, 12861.66, 17431.04, 6.8999999999999995, 0.30000000000000004, -1234567.891, 0};
    const int n = int(std::size(valores));
    for (int i = 0; i < n; ++i)
      c->ejecutar(QStringLiteral("INSERT INTO Numeros VALUES (?, ?, ?, ?, ?, ?)"),
                  {i, valores[i], valores[i], valores[i], valores[i], valores[i]});
    c->ejecutar(QStringLiteral("INSERT INTO Numeros (n) VALUES (?)"), {n});

    const QString sql = QStringLiteral("SELECT * FROM Numeros WHERE n >= ? ORDER BY n");
    std::vector<QVariantList> filas;
    if (lectura == QLatin1String("propia")) {
      auto l = LecturaMysql::abrir(*c, sql, QVariantList{0});
      QVERIFY(l);
      while (l->siguiente()) {
        QVariantList f;
        for (int k = 0; k < l->columnas(); ++k) f << l->valor(k);
        filas.push_back(f);
      }
    } else {
      std::optional<Sentencia> s;
      if (lectura == QLatin1String("sentencia")) s.emplace(*c, sql);
      // Twice through the same prepared statement.
      for (int vez = 0; vez < (s ? 2 : 1); ++vez) {
        filas.clear();
        Consulta q = s ? s->consultar({0}) : c->consulta(sql, {0});
        QCOMPARE(q.nombreColumna(2), QStringLiteral("EmpresaReal"));
        while (q.siguiente()) {
          QVariantList f;
          for (int k = 0; k < q.columnas(); ++k) f << q.valor(k);
          filas.push_back(f);
        }
      }
    }
    QCOMPARE(int(filas.size()), n + 1);
    const auto texto = [](double d) {
      char b[40];
      return std::string(b, std::to_chars(b, b + sizeof b, d).ptr);
    };
    for (int i = 0; i <= n; ++i)
      for (size_t k = 0; k < std::size(casos); ++k) {
        const Caso& caso = casos[k];
        const QVariant v = filas[size_t(i)].at(qsizetype(k) + 1);
        const QByteArray donde = QStringLiteral("fila %1, %2: %3").arg(i).arg(caso.columna.nombre, QDebug::toString(v)).toUtf8();
        if (i == n) {
          QVERIFY2(v.isNull(), donde.constData());
          continue;
        }
        double esperado = valores[i];
        if (mariadb && caso.simple) esperado = dobleDeSimple(float(esperado));
        // SQLite keeps a decimal's number as given (and a whole one as an integer).
        if (caso.decimales >= 0 && mariadb) esperado = QString::number(esperado, 'f', caso.decimales).toDouble();
        QVERIFY2(v.typeId() == QMetaType::Double || (caso.decimales >= 0 && !mariadb), donde.constData());
        QVERIFY2(texto(v.toDouble()) == texto(esperado), (donde + " esperado " + texto(esperado).c_str()).constData());
      }
  }

  void horaQueElRelojSaltaSeLeeComoSeGuardo_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("lecturaPropia");
    QTest::newRow("sqlite") << QStringLiteral("sqlite") << false;
    QTest::newRow("mariadb, controlador") << QStringLiteral("mariadb") << false;
    QTest::newRow("mariadb, lectura propia") << QStringLiteral("mariadb") << true;
  }
  void horaQueElRelojSaltaSeLeeComoSeGuardo() {
    QFETCH(bool, lecturaPropia);
    const prueba::ZonaLocal madrid("Europe/Madrid");
    if (!madrid.disponible()) QSKIP("no está la zona Europe/Madrid");
    ABRIR(c);
    const QString guardado = QStringLiteral("2024-03-31 02:30:15");
    c->ejecutar(QStringLiteral("CREATE TABLE F (n INT, f DATETIME NULL)"));
    c->ejecutar(QStringLiteral("INSERT INTO F (n, f) VALUES (1, ?), (2, NULL)"), {guardado});
    const QString sql = QStringLiteral("SELECT f FROM F ORDER BY n");
    QVariantList leidos;
    if (lecturaPropia) {
      auto l = LecturaMysql::abrir(*c, sql);
      QVERIFY(l);
      while (l->siguiente()) leidos << l->valor(0);
    } else {
      Consulta q = c->consulta(sql);
      while (q.siguiente()) leidos << q.valor(0);
    }
    QCOMPARE(leidos.size(), 2);
    const QDateTime f = aFechaHora(leidos.at(0));
    QVERIFY(f.isValid());
    QCOMPARE(f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), guardado);
    QVERIFY(leidos.at(1).isNull());
    // The instant the clocks called 03:30:15.
    QCOMPARE(f, QDateTime(QDate(2024, 3, 31), QTime(3, 30, 15)));
    // Written again as read, and as the date-time made of it, through a statement run twice.
    Sentencia escribir(*c, QStringLiteral("INSERT INTO F (n, f) VALUES (?, ?)"));
    escribir.ejecutar({3, leidos.at(0)});
    escribir.ejecutar({4, f});
    escribir.ejecutar({5, leidos.at(1)});
    const QString texto = motor == QLatin1String("mariadb") ? QStringLiteral("CAST(f AS CHAR)") : QStringLiteral("f");
    Consulta q = c->consulta(QStringLiteral("SELECT n, %1 FROM F WHERE n >= 3 ORDER BY n").arg(texto));
    for (const QVariant& esperado : {QVariant(guardado), QVariant(guardado), QVariant()}) {
      QVERIFY(q.siguiente());
      QCOMPARE(q.valor(1).isNull(), esperado.isNull());
      if (!esperado.isNull()) QCOMPARE(q.valor(1).toString(), esperado.toString());
    }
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
    QTest::newRow("sqlserver 245") << ss << "245" << "Conversion failed" << CategoriaError::ValorRechazado;
    QTest::newRow("mysql 1146") << my << "1146" << "" << CategoriaError::TablaNoExiste;
    QTest::newRow("mysql 1068") << my << "1068" << "Multiple primary key defined" << CategoriaError::YaExiste;
    QTest::newRow("mysql 1205") << my << "1205" << "Lock wait timeout" << CategoriaError::TiempoAgotado;
    QTest::newRow("mysql 2006") << my << "2006" << "MySQL server has gone away" << CategoriaError::Conexion;
    QTest::newRow("mysql 1406") << my << "1406" << "Data too long for column" << CategoriaError::ValorRechazado;
  }
  void codigosNativosPorMotor() {
    QFETCH(int, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(CategoriaError, categoria);
    QCOMPARE(ErrorBD::categorizar(Motor(motor), codigo, texto), categoria);
  }

  // Every code that means the server closed the session is a connection error, however the driver
  // types it (MySQL 8 sends its inactivity close, 4031, as a server error): a lost session.
  void sesionPerdidaPorCodigo_data() {
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    const int ss = int(Motor::SQLServer), my = int(Motor::MySQL);
    QTest::newRow("mysql 2006") << my << "2006" << "Server has gone away";
    QTest::newRow("mysql 2013") << my << "2013" << "Lost connection to server during query";
    QTest::newRow("mysql 2055") << my << "2055" << "Lost connection to server at 'handshake'";
    QTest::newRow("mysql 1927") << my << "1927" << "Connection was killed";
    QTest::newRow("mysql 1053") << my << "1053" << "Server shutdown in progress";
    QTest::newRow("mysql 4031") << my << "4031" << "The client was disconnected by the server because of inactivity.";
    QTest::newRow("sqlserver 08S01") << ss << "08S01" << "Communication link failure";
    QTest::newRow("sqlserver 08003") << ss << "08003" << "Connection does not exist";
  }
  void sesionPerdidaPorCodigo() {
    QFETCH(int, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    for (const QSqlError::ErrorType tipo : {QSqlError::StatementError, QSqlError::ConnectionError}) {
      const ErrorBD e = ErrorBD::desde(Motor(motor), QSqlError(QString(), texto, tipo, codigo));
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
      QVERIFY(esSesionPerdida(e));
    }
  }

  // What the reopen rule reads of a statement: whether it only reads (the only kind sent again once
  // the server may have received it), and which temporary tables it creates or drops.
  void lecturaYTemporales_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("lectura");
    QTest::addColumn<QStringList>("creadas");
    QTest::addColumn<QStringList>("borradas");
    auto fila = [](const char* n, const char* sql, bool lectura, QStringList creadas = {}, QStringList borradas = {}) {
      QTest::newRow(n) << QString::fromUtf8(sql) << lectura << creadas << borradas;
    };
    fila("select", "SELECT a FROM t WHERE b = ?", true);
    fila("select entre paréntesis", "  (SELECT 1) UNION (SELECT 2)", true);
    fila("comentarios", "/* x */ -- y\n# z\nselect 1", true);
    fila("with", "WITH c AS (SELECT 1 AS a) SELECT a FROM c", true);
    fila("show", "SHOW TABLES", true);
    fila("pragma que lee", "PRAGMA table_info(t)", true);
    fila("pragma que escribe", "PRAGMA user_version = 1", false);
    fila("select into", "SELECT a INTO @x FROM t", false);
    fila("select for update", "SELECT a FROM t FOR UPDATE", false);
    fila("with que borra", "WITH c AS (SELECT 1 AS a) DELETE FROM t WHERE a IN (SELECT a FROM c)", false);
    fila("insert", "INSERT INTO t VALUES (1)", false);
    fila("insert select", "INSERT INTO t SELECT * FROM u", false);
    fila("update", "update t set a = 1", false);
    fila("replace", "REPLACE INTO t VALUES (1)", false);
    fila("rename", "RENAME TABLE a TO b, c TO a", false);
    fila("set", "SET SESSION wait_timeout = 1", false);
    fila("call", "CALL p()", false);
    fila("vacía", "", false);
    fila("crear temporal", "CREATE TEMPORARY TABLE cw_copiadas (h BINARY(32) NOT NULL PRIMARY KEY) ENGINE=MEMORY", false,
         {QStringLiteral("cw_copiadas")});
    fila("crear temporal citada", "create or replace temporary table if not exists `db`.`Mi Tabla` (a INT)", false,
         {QStringLiteral("Mi Tabla")});
    fila("crear tabla", "CREATE TABLE t (a INT)", false);
    fila("borrar temporal", "DROP TEMPORARY TABLE IF EXISTS cw_copiadas", false, {}, {QStringLiteral("cw_copiadas")});
    fila("borrar varias", "DROP TABLE `a`, b , db.c", false, {},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  }
  void lecturaYTemporales() {
    QFETCH(QString, sql);
    QFETCH(bool, lectura);
    QFETCH(QStringList, creadas);
    QFETCH(QStringList, borradas);
    QCOMPARE(sesion_perdida::esLectura(sql), lectura);
    const sesion_perdida::Temporales t = sesion_perdida::temporalesDe(sql);
    QCOMPARE(t.creadas, creadas);
    QCOMPARE(t.borradas, borradas);
  }

  // What a row's own values cause (the row goes without the named column, or is skipped) against
  // what fails a whole step, on each engine, with the column the server names.
  void errorDeFilaOFalloDelServidor_data() {
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<CategoriaError>("categoria");
    QTest::addColumn<QString>("columna");
    const int my = int(Motor::MySQL), sl = int(Motor::SQLite), ss = int(Motor::SQLServer);
    using C = CategoriaError;
    auto fila = [](const char* n, int m, const char* cod, const char* t, C c, const char* col = "") {
      QTest::newRow(n) << m << QString::fromUtf8(cod) << QString::fromUtf8(t) << c << QString::fromUtf8(col);
    };
    fila("mysql demasiado largo", my, "1406", "Data too long for column 'NombreEmpresaDistribuidora' at row 1",
         C::ValorRechazado, "NombreEmpresaDistribuidora");
    fila("mysql fuera de rango", my, "1264", "Out of range value for column 'Potencia' at row 3", C::ValorRechazado, "Potencia");
    fila("mysql valor incorrecto", my, "1366",
         "Incorrect integer value: 'abc' for column `web`.`DatosRegistrados`.`PagadorNumero` at row 1", C::ValorRechazado,
         "PagadorNumero");
    fila("mysql fecha incorrecta", my, "1292", "Incorrect datetime value: '2024-13-45' for column `w`.`t`.`Fecha` at row 1",
         C::ValorRechazado, "Fecha");
    fila("mysql conversión sin columna", my, "1292", "Truncated incorrect DOUBLE value: 'x'", C::ValorRechazado);
    fila("mysql truncado", my, "1265", "Data truncated for column 'Modo' at row 2", C::ValorRechazado, "Modo");
    fila("mysql nulo", my, "1048", "Column 'Empresa' cannot be null", C::ValorRechazado, "Empresa");
    fila("mysql sin valor por defecto", my, "1364", "Field 'Empresa' doesn't have a default value", C::ValorRechazado, "Empresa");
    fila("mysql clave repetida", my, "1062", "Duplicate entry '1-2' for key 'PRIMARY'", C::ClaveRepetida);
    fila("mysql clave repetida con su nombre", my, "1586", "Duplicate entry '7' for key 'ix_codigo'", C::ClaveRepetida);
    fila("mysql disparador que rechaza la fila", my, "1644", "cliente 2 rechazado", C::FilaRechazada);
    fila("mysql fila demasiado grande", my, "1118", "Row size too large (> 8126)", C::FilaRechazada);
    fila("mysql tabla llena", my, "1114", "The table 'ContratosPDF' is full", C::EspacioAgotado);
    fila("mysql disco lleno", my, "1021", "Disk full (/tmp); waiting for someone to free some space...", C::EspacioAgotado);
    fila("mysql conexión perdida", my, "2013", "Lost connection to server during query", C::Conexion);
    fila("mysql servidor ido", my, "2006", "Server has gone away", C::Conexion);
    fila("mysql espera de bloqueo", my, "1205", "Lock wait timeout exceeded; try restarting transaction", C::TiempoAgotado);
    fila("mysql tabla bloqueada", my, "1099", "Table 'FacturasPDF' was locked with a READ lock and can't be updated", C::Bloqueo);
    fila("mysql sin LOCK TABLES", my, "1100", "Table 'x' was not locked with LOCK TABLES", C::Bloqueo);
    fila("mysql interbloqueo", my, "1213", "Deadlock found when trying to get lock", C::Bloqueo);
    fila("mysql solo lectura", my, "1290", "The MariaDB server is running with the --read-only option", C::SoloLectura);
    fila("mysql modo solo lectura", my, "1836", "Running in read-only mode", C::SoloLectura);
    fila("mysql permiso de tabla", my, "1142", "INSERT command denied to user 'w'@'localhost' for table 'x'", C::SinPermiso);
    fila("mysql permiso de base", my, "1044", "Access denied for user 'w'@'localhost' to database 'web'", C::SinPermiso);
    fila("mysql acceso denegado", my, "1045", "Access denied for user 'w'@'localhost'", C::SinPermiso);
    fila("sqlite nulo", sl, "1299", "NOT NULL constraint failed: Cli.Nombre", C::ValorRechazado, "Nombre");
    fila("sqlite tipo estricto", sl, "3091", "cannot store TEXT value in INTEGER column Cli.Codigo", C::ValorRechazado, "Codigo");
    fila("sqlite clave repetida", sl, "2067", "UNIQUE constraint failed: Cli.Codigo", C::ClaveRepetida);
    fila("sqlite clave primaria repetida", sl, "1555", "UNIQUE constraint failed: Cli.Codigo", C::ClaveRepetida);
    fila("sqlite clave repetida sin código", sl, "", "UNIQUE constraint failed: Cli.Codigo", C::ClaveRepetida);
    fila("sqlite regla incumplida", sl, "275", "CHECK constraint failed: Importe > 0", C::FilaRechazada);
    fila("sqlite lleno", sl, "13", "database or disk is full", C::EspacioAgotado);
    fila("sqlite entrada/salida", sl, "10", "disk I/O error", C::Otra);
    fila("sqlite solo lectura", sl, "8", "attempt to write a readonly database", C::SoloLectura);
    fila("sqlite ocupada", sl, "5", "database is locked", C::TiempoAgotado);
    fila("sqlite tabla bloqueada", sl, "6", "database table is locked", C::Bloqueo);
    fila("sqlserver truncado", ss, "22001;2628",
         "String or binary data would be truncated in table 'web.dbo.DatosRegistrados', column 'SuministroEmail'.",
         C::ValorRechazado, "SuministroEmail");
    fila("sqlserver nulo", ss, "23000;515", "Cannot insert the value NULL into column 'Empresa', table 'w.dbo.t'",
         C::ValorRechazado, "Empresa");
    fila("sqlserver desbordamiento", ss, "22003;8115", "Arithmetic overflow error converting numeric", C::ValorRechazado);
    fila("sqlserver clave repetida", ss, "23000;2627", "Violation of PRIMARY KEY constraint", C::ClaveRepetida);
    fila("sqlserver índice único repetido", ss, "23000;2601", "Cannot insert duplicate key row in object", C::ClaveRepetida);
    fila("sqlserver referencia", ss, "23000;547", "The INSERT statement conflicted with the FOREIGN KEY constraint", C::FilaRechazada);
    fila("sqlserver grupo lleno", ss, "1105", "Could not allocate space for object", C::EspacioAgotado);
    fila("sqlserver registro lleno", ss, "9002", "The transaction log for database 'w' is full", C::EspacioAgotado);
    fila("sqlserver solo lectura", ss, "3906", "Failed to update database because the database is read-only", C::SoloLectura);
    fila("sqlserver permiso", ss, "42000;229", "The INSERT permission was denied on the object", C::SinPermiso);
    fila("sqlserver bloqueo", ss, "1222", "Lock request time out period exceeded", C::TiempoAgotado);
    fila("sqlserver interbloqueo", ss, "40001;1205", "Transaction was deadlocked", C::Bloqueo);
  }
  void errorDeFilaOFalloDelServidor() {
    QFETCH(int, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(CategoriaError, categoria);
    QFETCH(QString, columna);
    const CategoriaError c = ErrorBD::categorizar(Motor(motor), codigo, texto);
    QCOMPARE(c, categoria);
    QCOMPARE(ErrorBD(c, texto, codigo).columna(), columna);
    QCOMPARE(esErrorDeFila(c), c == CategoriaError::ValorRechazado || c == CategoriaError::FilaRechazada ||
                                   c == CategoriaError::ClaveRepetida);
  }

  // A statement run on the connection's own thread fails as it fails in line: the same error
  // (category, text, code), given at the connection's next wait on its own thread; what was queued
  // after it does not run, and the connection goes on.
  void enHiloComoEnLinea_data() {
    QTest::addColumn<QVariantList>("valores");
    QTest::newRow("nulo") << QVariantList{1, QVariant(QMetaType(QMetaType::QString))};
    QTest::newRow("clave repetida") << QVariantList{7, QStringLiteral("x")};
    QTest::newRow("tipo estricto") << QVariantList{QStringLiteral("abc"), QStringLiteral("x")};
  }
  void enHiloComoEnLinea() {
    QFETCH(QVariantList, valores);
    auto c = abrir(QStringLiteral("sqlite"));
    c->ejecutar(QStringLiteral("CREATE TABLE Cli (Codigo INTEGER PRIMARY KEY, Nombre TEXT NOT NULL) STRICT"));
    c->ejecutar(QStringLiteral("INSERT INTO Cli VALUES (7, 'siete')"));
    auto s = std::make_shared<Sentencia>(*c, QStringLiteral("INSERT INTO Cli (Codigo, Nombre) VALUES (?, ?)"));
    using prueba::fallo;
    const auto enLinea = fallo([&] { s->ejecutar(valores); });
    c->hilo().encolar([s, valores] { s->ejecutarEnHilo(std::span<const QVariant>(valores.constData(), size_t(valores.size()))); });
    c->hilo().encolar([s] {
      const QVariantList despues{8, QStringLiteral("no debe escribirse")};
      s->ejecutarEnHilo(std::span<const QVariant>(despues.constData(), 2));
    });
    const auto enHilo = fallo([&] { c->completarPendiente(); });
    QVERIFY(enLinea && enHilo);
    QCOMPARE(enHilo->categoria(), enLinea->categoria());
    QCOMPARE(enHilo->mensaje(), enLinea->mensaje());
    QCOMPARE(enHilo->codigoNativo(), enLinea->codigoNativo());
    QVERIFY(!fallo([&] { c->completarPendiente(); }));
    QCOMPARE(c->valor(QStringLiteral("SELECT COUNT(*) FROM Cli")).toInt(), 1);
    // Written there when it can be.
    c->hilo().encolar([s] {
      const QVariantList bien{9, QStringLiteral("nueve")};
      s->ejecutarEnHilo(std::span<const QVariant>(bien.constData(), 2));
    });
    c->completarPendiente();
    QCOMPARE(c->valor(QStringLiteral("SELECT Nombre FROM Cli WHERE Codigo = 9")).toString(), QStringLiteral("nueve"));
  }

  // The texts a refused row leaves: the same refusal reads the same for every row, and a
  // password's value never shows.
  void textosSinValores() {
    QCOMPARE(textoSinValores(QStringLiteral("Incorrect integer value: 'abc' for column `w`.`t`.`n` at row 17")),
             QStringLiteral("Incorrect integer value: '…' for column `w`.`t`.`n`"));
    QCOMPARE(textoSinValores(QStringLiteral("Data too long for column 'c' at row 1")),
             QStringLiteral("Data too long for column 'c'"));
    QCOMPARE(ocultarValores(QStringLiteral("Duplicate entry 'secreto1' for key 'PRIMARY'"), {QStringLiteral("secreto1")}),
             QStringLiteral("Duplicate entry '****' for key 'PRIMARY'"));
    QVERIFY(esColumnaSecreta(QStringLiteral("Password")));
    QVERIFY(esColumnaSecreta(QStringLiteral("Contraseña")));
    QVERIFY(!esColumnaSecreta(QStringLiteral("Usuario")));
  }

  // The real server's refusals and failures, as the copies meet them.
  void erroresDelServidorMariaDB() {
    REQUIERE_MARIADB();
    auto c = prueba::mariadb(QStringLiteral("bd_real"));
    bases_ << c->parametros().baseDatos;
    c->ejecutar(QStringLiteral("CREATE TABLE t (a INT NOT NULL, b VARCHAR(5), f DATETIME)"));
    auto error = [&](const QString& sql) {
      try {
        c->ejecutar(sql);
      } catch (const ErrorBD& e) {
        return e;
      }
      return ErrorBD(CategoriaError::IdentificadorNoValido, QStringLiteral("sin error"));
    };
    ErrorBD e = error(QStringLiteral("INSERT INTO t (a, b) VALUES (1, 'demasiado')"));
    QCOMPARE(e.categoria(), CategoriaError::ValorRechazado);
    QCOMPARE(e.columna(), QStringLiteral("b"));
    e = error(QStringLiteral("INSERT INTO t (a) VALUES (99999999999)"));
    QCOMPARE(e.categoria(), CategoriaError::ValorRechazado);
    QCOMPARE(e.columna(), QStringLiteral("a"));
    e = error(QStringLiteral("INSERT INTO t (a, f) VALUES (1, 'ayer')"));
    QCOMPARE(e.categoria(), CategoriaError::ValorRechazado);
    QCOMPARE(e.columna(), QStringLiteral("f"));
    e = error(QStringLiteral("INSERT INTO t (a) VALUES (NULL)"));
    QCOMPARE(e.columna(), QStringLiteral("a"));
    QVERIFY(esErrorDeFila(e.categoria()));
    // A MEMORY table bounded by the session's heap size fills up: the server's "table is full".
    c->ejecutar(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
    c->ejecutar(QStringLiteral("CREATE TABLE m (a INT) ENGINE=MEMORY"));
    e = error(QStringLiteral("INSERT INTO m SELECT seq FROM seq_1_to_200000"));
    QCOMPARE(e.categoria(), CategoriaError::EspacioAgotado);
    QVERIFY(!esErrorDeFila(e.categoria()));
    QCOMPARE(e.origen(), c->identidad());
  }

  // The web session waits for a locked table no longer than for a locked row.
  void esperaDeBloqueoAcotada() {
    REQUIERE_MARIADB();
    auto c = prueba::mariadb(QStringLiteral("bd_espera"));
    bases_ << c->parametros().baseDatos;
    QCOMPARE(c->valor(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toLongLong(),
             c->valor(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toLongLong());
    QVERIFY(c->valor(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toLongLong() < 31536000);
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

  // Numbers bound as numbers store exactly what their text would, and a batch column that also gets
  // text, a fraction for an integer or a value out of range falls back to the text rules: the same
  // rows through both bindings leave the same table and the same refusals.
  void numerosComoTexto() {
    if (!prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");
    std::unique_ptr<Conexion> c = prueba::mariadb(QStringLiteral("numeros"));
    bases_ << c->parametros().baseDatos;
    for (const char* t : {"A", "B"})
      c->ejecutar(QStringLiteral("CREATE TABLE %1 (id int NOT NULL, i int, f float, d double, v varchar(30), "
                                 "n int DEFAULT 9)").arg(QLatin1String(t)));
    const QVariant nulo = QVariant(QMetaType(QMetaType::Double));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<QVariantList> filas{
        {1, 1, 0.1, 1.0 / 3, QStringLiteral("x"), 1},
        {2, qlonglong(5), qlonglong(7), 1e-7, 12.75, true},
        {3, true, 123456789.123, -0.0, QStringLiteral("y"), QVariant()},
        {4, nulo, nulo, 1e300, nulo, nulo},
        // a fraction for the integer, text for the float: the rest of their batch goes as text
        {5, 2.5, QStringLiteral("7.25"), 2.0, QStringLiteral("z"), 3},
        {6, 8, 0.5, -12.5, QStringLiteral("w"), qlonglong(99999999999)},  // out of range: refused
        {7, QStringLiteral("abc"), 1.5, 1.0, QStringLiteral("v"), 4},    // not a number: refused
        {8, 9, 2.5, nan, QStringLiteral("u"), 5},
        {9, qlonglong(-7), float(0.3f), 4.0, QStringLiteral("t"), 6},
    };
    auto escribir = [&](const QString& tabla, std::vector<SentenciaMasivaMySQL::Tipo> tipos) {
      Transaccion t(*c);
      SentenciaMasivaMySQL s(*c, QStringLiteral("INSERT INTO %1 (id, i, f, d, v, n) VALUES (?, ?, ?, ?, ?, ?)").arg(tabla), 6,
                             4, SentenciaMasivaMySQL::SiFalla::FilaAFila, std::move(tipos));
      for (const QVariantList& f : filas) {
        std::vector<const QVariant*> p;
        for (const QVariant& v : f) p.push_back(&v);
        s.anadirFila(p.data());
        if (s.filas() == 4) s.enviar(true);
      }
      s.enviar(true);
      c->completarPendiente();
      t.confirmar();
      return s.recoger();
    };
    using T = SentenciaMasivaMySQL::Tipo;
    const auto a = escribir(QStringLiteral("A"), {T::Entero, T::Entero, T::Real, T::Real, T::Texto, T::Entero});
    const auto b = escribir(QStringLiteral("B"), {});
    QCOMPARE(a.escritas, b.escritas);
    QCOMPARE(a.fallidas, b.fallidas);
    QVERIFY(a.fallidas >= 2);
    QCOMPARE(c->valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM A EXCEPT SELECT * FROM B) x")).toInt(), 0);
    QCOMPARE(c->valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM B EXCEPT SELECT * FROM A) x")).toInt(), 0);
    QCOMPARE(c->contarFilas(QStringLiteral("A")), a.escritas);
    QCOMPARE(c->valor(QStringLiteral("SELECT n FROM A WHERE id = 3")).toInt(), 9);  // left to the default
  }

  void textosEnLatin1_data() {
    QTest::addColumn<QStringList>("latin1");   // texts for the latin1 column, by turns
    QTest::addColumn<QStringList>("utf8mb4");  // texts for the utf8mb4 column, by turns
    QTest::addColumn<bool>("convertidas");     // some text goes as the server itself converts it
    const QStringList ascii{QStringLiteral("Calle Real 1"), QString(), QStringLiteral("a'b\\c\"d")};
    QTest::newRow("todo ASCII") << ascii << ascii << false;
    QTest::newRow("acentos y Windows-1252 en latin1")
        << QStringList{QStringLiteral("ñÑáéíóúü"), QStringLiteral("€ŒŠ‰“x”…"), QStringLiteral("\u0081\u008D\u00A0ÿ"), QStringLiteral("x")}
        << ascii << false;
    QTest::newRow("no ASCII en utf8mb4") << ascii << QStringList{QStringLiteral("ñ 😀 Łódź"), QStringLiteral("b")} << false;
    QTest::newRow("lo que latin1 no tiene")
        << QStringList{QStringLiteral("ñandú"), QStringLiteral("Łódź")} << QStringList{QStringLiteral("u")} << true;
    QTest::newRow("un valor demasiado largo")
        << QStringList{QStringLiteral("ñandú €"), QStringLiteral("ñandú").repeated(9)} << ascii << false;
  }
  // A batch of many texts that may travel in latin1 stores exactly what the server stores from the
  // same values bound one by one, whatever the columns' sets; one that may not, or one the server
  // refuses and that goes again row by row, stores what it always did; and the session is left with
  // its own character sets.
  void textosEnLatin1() {
    if (!prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");
    QFETCH(QStringList, latin1);
    QFETCH(QStringList, utf8mb4);
    QFETCH(bool, convertidas);
    std::unique_ptr<Conexion> c = prueba::mariadb(QStringLiteral("latin1"));
    bases_ << c->parametros().baseDatos;
    for (const char* t : {"A", "B"})
      c->ejecutar(QStringLiteral("CREATE TABLE %1 (id int NOT NULL, l varchar(40), u varchar(30) CHARACTER SET utf8mb4, "
                                 "d datetime, n int) CHARACTER SET latin1")
                      .arg(QLatin1String(t)));
    const QString juegos =
        QStringLiteral("SELECT CONCAT(@@character_set_client, ' ', @@character_set_connection, ' ', @@collation_connection)");
    // A collation of the session's own other than its set's default must come back too.
    c->ejecutar(QStringLiteral("SET collation_connection = utf8mb4_unicode_ci"));
    const QString antes = c->valor(juegos).toString();
    const int filas = 1100;  // one batch, more texts than a batch needs to go in latin1
    // A null text of the lists stands for Null.
    auto texto = [](const QString& t) { return t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    auto fila = [&](int i) {
      return QVariantList{i, texto(latin1.at(i % latin1.size())), texto(utf8mb4.at(i % utf8mb4.size())),
                          QDateTime(QDate(2024, 5, 1), QTime(8, i % 60)), i};
    };
    SentenciaMasivaMySQL::Balance b;
    {
      Transaccion t(*c);
      SentenciaMasivaMySQL s(*c, QStringLiteral("INSERT INTO A (id, l, u, d, n) VALUES (?, ?, ?, ?, ?)"), 5, filas,
                             SentenciaMasivaMySQL::SiFalla::FilaAFila);
      s.nombrarColumnas({QStringLiteral("id"), QStringLiteral("l"), QStringLiteral("u"), QStringLiteral("d"), QStringLiteral("n")});
      s.juegosColumnas({JuegoCaracteres::Otro, JuegoCaracteres::Latin1, JuegoCaracteres::Otro, JuegoCaracteres::Otro,
                        JuegoCaracteres::Otro});
      for (int i = 0; i < filas; ++i) {
        const QVariantList f = fila(i);
        std::vector<const QVariant*> p;
        for (const QVariant& v : f) p.push_back(&v);
        s.anadirFila(p.data());
      }
      s.enviar(true);
      c->completarPendiente();
      t.confirmar();
      b = s.recoger();
    }
    QCOMPARE(c->valor(juegos).toString(), antes);
    QCOMPARE(b.fallidas, 0);
    QCOMPARE(b.escritas, qint64(filas));
    QCOMPARE(!b.convertidas.isEmpty(), convertidas);
    // The server's own storing of the same values, one row at a time; where it would not take a
    // value the batch left the column to its default, as a refused value always goes.
    {
      Conexion laxa(c->parametros());
      laxa.abrir();
      laxa.ejecutar(QStringLiteral("SET SESSION sql_mode = ''"));
      Transaccion t(laxa);
      for (int i = 0; i < filas; ++i) {
        QVariantList f = fila(i);
        if (f.at(1).toString().size() > 40) f[1] = QVariant(QMetaType(QMetaType::QString));
        laxa.ejecutar(QStringLiteral("INSERT INTO B (id, l, u, d, n) VALUES (?, ?, ?, ?, ?)"), f);
      }
      t.confirmar();
    }
    const QString distintas = QStringLiteral(
        "SELECT COUNT(*) FROM A JOIN B ON A.id = B.id WHERE NOT (HEX(A.l) <=> HEX(B.l) AND HEX(A.u) <=> HEX(B.u) AND "
        "A.d <=> B.d AND A.n <=> B.n)");
    QCOMPARE(c->valor(distintas).toInt(), 0);
    QCOMPARE(c->contarFilas(QStringLiteral("A")), qint64(filas));
    // The connection goes on with its own sets: a text bound after the batch is stored as it is.
    c->ejecutar(QStringLiteral("INSERT INTO A (id, l, u) VALUES (?, ?, ?)"), {-1, QStringLiteral("ñ€"), QStringLiteral("ñ😀")});
    QCOMPARE(c->valor(QStringLiteral("SELECT CONCAT(l, u) FROM A WHERE id = -1")).toString(), QStringLiteral("ñ€ñ😀"));
  }

  // Opening gives up once the server has kept silent for the connection's time-out (15 seconds
  // unless told otherwise), and never waits longer than a statement may wait for its answer, with a
  // message that names the database. (SQL Server gets the same bound as its ODBC login time-out;
  // FreeTDS 1.3 does not return from the wide-character connect Qt uses when that time-out fires,
  // so it is not driven here.)
  void aperturaSinRespuestaSeAbandona_data() {
    QTest::addColumn<int>("espera");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("su propio plazo") << 2 << 600;
    QTest::newRow("el de la respuesta, más corto") << 15 << 2;
  }
  void aperturaSinRespuestaSeAbandona() {
    QFETCH(int, espera);
    QFETCH(int, respuesta);
    QCOMPARE(ParametrosConexion{}.segundosEspera, 15);
    ServidorMudo mudo;
    ParametrosConexion p;
    p.motor = Motor::MySQL;
    p.servidor = QStringLiteral("127.0.0.1");
    p.puerto = QString::number(mudo.puerto());
    p.baseDatos = QStringLiteral("oficina_web");
    p.usuario = QStringLiteral("web");
    p.clave = QStringLiteral("clave");
    p.segundosEspera = espera;
    p.segundosRespuesta = respuesta;
    Conexion c(p);
    QElapsedTimer reloj;
    reloj.start();
    try {
      c.abrir();
      QFAIL("abrió una conexión con un servidor que no responde");
    } catch (const ErrorBD& e) {
      const qint64 ms = reloj.elapsed();
      QVERIFY2(ms >= 1500 && ms < 8000, qPrintable(QString::number(ms)));
      QCOMPARE(e.categoria(), CategoriaError::Conexion);
      const QString esperado = QStringLiteral("No se pudo abrir la base de datos «oficina_web» del servidor «127.0.0.1:%1»: "
                                              "no hubo respuesta en 2 segundos.")
                                   .arg(mudo.puerto());
      QVERIFY2(e.descripcion().startsWith(esperado), qPrintable(e.descripcion()));
    }
    QVERIFY(!c.abierta());
  }

  void servidorQueNoResponde_data() {
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<bool>("escritura");
    QTest::newRow("ejecutar") << QStringLiteral("ejecutar") << true;
    QTest::newRow("consulta") << QStringLiteral("consulta") << false;
    QTest::newRow("preparada") << QStringLiteral("preparada") << true;
    QTest::newRow("masiva") << QStringLiteral("masiva") << true;
    QTest::newRow("transaccion") << QStringLiteral("transaccion") << false;
  }
  // A server that takes a statement and gives no answer in time (here every row written waits four
  // seconds in a trigger, a read as long) is given up after the connection's answer time, whatever
  // the kind of call, and the statement is ended on the server: nothing of it is done. The server
  // might have done a write first, though: one sent outside a transaction is said to have an
  // unknown outcome; a read, or a write inside a transaction, is a time-out. In Spanish, naming the
  // database. The next statement outside a transaction finds a new session.
  void servidorQueNoResponde() {
    REQUIERE_MARIADB();
    QFETCH(QString, sentencia);
    QFETCH(bool, escritura);
    QCOMPARE(ParametrosConexion{}.segundosRespuesta, 600);
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("bd_cuelga"));
    bases_ << p.baseDatos;
    Conexion otra(p);
    otra.abrir();
    otra.ejecutar(QStringLiteral("CREATE TABLE t (a INT)"));
    otra.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
    otra.ejecutar(QStringLiteral("CREATE TRIGGER lento BEFORE INSERT ON t FOR EACH ROW SET @espera = SLEEP(4)"));
    p.segundosRespuesta = 2;
    Conexion c(p);
    c.abrir();
    const qint64 sesion = c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    QElapsedTimer reloj;
    reloj.start();
    const auto e = prueba::fallo([&] {
      llamar(c, sentencia,
             {QStringLiteral("INSERT INTO t VALUES (2)"), QStringLiteral("SELECT a FROM t WHERE a = ? AND SLEEP(4) = 0"),
              QStringLiteral("INSERT INTO t VALUES (?)"), 1, 3, 4,
              {QStringLiteral("DELETE FROM t"), QStringLiteral("INSERT INTO t VALUES (5)")}});
    });
    const qint64 ms = reloj.elapsed();
    QVERIFY2(e, "la sentencia terminó antes de tiempo");
    QVERIFY2(ms >= 1500 && ms < 9000, qPrintable(QString::number(ms)));
    const QString base = QStringLiteral("La base de datos «%1» del servidor «localhost» no ha respondido en 2 segundos").arg(p.baseDatos);
    if (escritura) {
      QCOMPARE(e->categoria(), CategoriaError::Conexion);
      QVERIFY(e->resultadoIncierto());
      QVERIFY2(e->descripcion().startsWith(base + QStringLiteral(" mientras se escribía (al escribir filas en la tabla «t»): no se "
                                                                 "sabe si la escritura llegó a hacerse. Compruebe el resultado "
                                                                 "antes de repetirla.")),
               qPrintable(e->descripcion()));
    } else {
      QCOMPARE(e->categoria(), CategoriaError::TiempoAgotado);
      QVERIFY(!e->resultadoIncierto());
      QVERIFY2(e->descripcion().startsWith(base + QStringLiteral(": se ha agotado el tiempo de espera.")), qPrintable(e->descripcion()));
    }
    QVERIFY(e->tiempoAgotado());
    QCOMPARE(e->origen(), c.identidad());
    // Ended on the server: it never takes effect.
    QThread::msleep(2500);
    QCOMPARE(otra.valor(QStringLiteral("SELECT GROUP_CONCAT(a) FROM t")).toString(), QStringLiteral("1"));
    QVERIFY(c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != sesion);
  }

  void filasBloqueadas_data() {
    QTest::addColumn<QString>("bloqueo");
    QTest::addColumn<QString>("sentencia");
    for (const char* b : {"filas", "tabla"})
      for (const char* x : {"ejecutar", "consulta", "preparada", "masiva", "transaccion"})
        QTest::addRow("%s, %s", b, x) << QString::fromLatin1(b) << QString::fromLatin1(x);
  }
  // Another session holds the rows a statement needs (a transaction that changed them, or the table
  // locked whole) for longer than the connection's answer time: whatever the kind of call, the
  // server itself gives the statement up within that time, nothing of it is done, and the clerk
  // reads that another station holds the rows, not that the server did not answer. The session
  // stays, and works once the rows are let go.
  void filasBloqueadas() {
    REQUIERE_MARIADB();
    QFETCH(QString, bloqueo);
    QFETCH(QString, sentencia);
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("bd_bloqueo"));
    bases_ << p.baseDatos;
    Conexion otra(p);
    otra.abrir();
    otra.ejecutar(QStringLiteral("CREATE TABLE t (a INT PRIMARY KEY) ENGINE=InnoDB"));
    otra.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
    p.segundosRespuesta = 3;
    Conexion c(p);
    c.abrir();
    const qint64 sesion = c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    std::optional<Transaccion> suya;
    if (bloqueo == QLatin1String("tabla")) {
      otra.ejecutar(QStringLiteral("LOCK TABLES t WRITE"));
    } else {
      suya.emplace(otra);
      otra.ejecutar(QStringLiteral("UPDATE t SET a = a WHERE a = 1"));
    }
    QElapsedTimer reloj;
    reloj.start();
    // The batch's key is there: the insert waits for the row to tell whether it is a duplicate.
    const auto e = prueba::fallo([&] {
      llamar(c, sentencia,
             {QStringLiteral("UPDATE t SET a = 2"), QStringLiteral("SELECT a FROM t WHERE a = ? FOR UPDATE"),
              QStringLiteral("DELETE FROM t WHERE a = ?"), 1, 1, 1,
              {QStringLiteral("INSERT INTO t VALUES (5)"), QStringLiteral("DELETE FROM t WHERE a = 1")}});
    });
    const qint64 ms = reloj.elapsed();
    if (suya) suya.reset();
    else otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QVERIFY2(e, "la sentencia terminó con las filas bloqueadas");
    QVERIFY2(ms < 3000 + 2000, qPrintable(QString::number(ms)));
    QCOMPARE(e->categoria(), CategoriaError::TiempoAgotado);
    QVERIFY(!e->resultadoIncierto());
    QVERIFY2(e->mensaje().startsWith(QStringLiteral("No se ha podido ")) &&
                 e->mensaje().contains(QStringLiteral(" en la base de datos «%1» del servidor «localhost»: otro puesto tiene "
                                                      "bloqueadas las filas que necesitaba y no las ha liberado a tiempo. "
                                                      "Inténtelo de nuevo cuando termine. Detalle del servidor: ")
                                           .arg(p.baseDatos)),
             qPrintable(e->mensaje()));
    QVERIFY2(!e->mensaje().contains(QStringLiteral("no ha respondido")), qPrintable(e->mensaje()));
    QCOMPARE(e->origen(), c.identidad());
    QCOMPARE(otra.valor(QStringLiteral("SELECT GROUP_CONCAT(a) FROM t")).toString(), QStringLiteral("1"));
    // The same session goes on once the rows are free.
    QCOMPARE(c.ejecutar(QStringLiteral("UPDATE t SET a = 3 WHERE a = 1")), 1);
    QCOMPARE(c.valor(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), sesion);
  }

  // A server that hangs whole (it answers neither the statement nor a new connection, as behind a
  // network that stopped): the answer comes within the connection's answer time and a second or
  // two, though the statement cannot be ended on the server from a session of its own; and so does
  // the next use, whose new session cannot be opened, though opening may wait longer.
  void servidorColgadoRespondeEnElPlazo() {
    REQUIERE_MARIADB();
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("bd_colgado"));
    bases_ << p.baseDatos;
    p.segundosRespuesta = 4;
    Conexion c(intermediario.por(p));
    c.abrir();
    QCOMPARE(c.valor(QStringLiteral("SELECT 1")).toInt(), 1);
    intermediario.colgar();
    QElapsedTimer reloj;
    reloj.start();
    const auto e = prueba::fallo([&] { c.valor(QStringLiteral("SELECT 2")); });
    const qint64 ms = reloj.elapsed();
    QVERIFY(e);
    QCOMPARE(e->categoria(), CategoriaError::TiempoAgotado);
    QVERIFY2(e->mensaje().contains(QStringLiteral("no ha respondido en 4 segundos")), qPrintable(e->mensaje()));
    QVERIFY2(ms >= 3500 && ms < 6500, qPrintable(QString::number(ms)));
    QCOMPARE(p.segundosEspera, 15);
    reloj.restart();
    const auto otra = prueba::fallo([&] { c.valor(QStringLiteral("SELECT 3")); });
    const qint64 reapertura = reloj.elapsed();
    QVERIFY(otra);
    QCOMPARE(otra->categoria(), CategoriaError::Conexion);
    QVERIFY2(otra->mensaje().startsWith(QStringLiteral("Se ha perdido la conexión con la base de datos «%1» del servidor «localhost» "
                                                       "y no se ha podido abrir de nuevo: no hubo respuesta en 4 segundos.")
                                            .arg(p.baseDatos)),
             qPrintable(otra->mensaje()));
    QVERIFY2(reapertura < 6500, qPrintable(QString::number(reapertura)));
  }

  // A server that stops answering while a session is being set up: the opening ends at that first
  // unanswered step, as a time-out within the answer time, and goes on to no other step.
  void aperturaColgadaAMedias_data() {
    QTest::addColumn<QString>("paso");
    QTest::newRow("juego de caracteres") << QStringLiteral("^SET NAMES");
    QTest::newRow("esperas de bloqueo") << QStringLiteral("^SET SESSION innodb_lock_wait_timeout");
  }
  void aperturaColgadaAMedias() {
    REQUIERE_MARIADB();
    QFETCH(QString, paso);
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    ParametrosConexion p = prueba::mariadbNueva(QStringLiteral("bd_colgado_abrir"));
    bases_ << p.baseDatos;
    p.segundosRespuesta = 3;
    intermediario.colgar(paso);
    Conexion c(intermediario.por(p));
    QElapsedTimer reloj;
    reloj.start();
    const auto e = prueba::fallo([&] { c.abrir(); });
    const qint64 ms = reloj.elapsed();
    QVERIFY2(e, "abrió una sesión con un servidor que dejó de responder al prepararla");
    QVERIFY(e->tiempoAgotado());
    QVERIFY2(e->mensaje().contains(QStringLiteral(": no hubo respuesta en 3 segundos.")), qPrintable(e->mensaje()));
    QVERIFY2(ms >= 2500 && ms < 5000, qPrintable(QString::number(ms)));
    QVERIFY(!c.abierta());
  }

  // On SQLite the same bound is how long a statement waits for another connection's lock.
  void sqliteEsperaAlBloqueoHastaElPlazo() {
    ParametrosConexion p;
    p.motor = Motor::SQLite;
    p.baseDatos = dir_.filePath(QStringLiteral("bloqueo.sqlite"));
    p.crearSiFalta = true;
    p.segundosEspera = 1;
    Conexion a(p), b(p);
    a.abrir();
    b.abrir();
    a.ejecutar(QStringLiteral("CREATE TABLE T (x INT)"));
    Transaccion t(a);
    a.ejecutar(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
    QElapsedTimer reloj;
    reloj.start();
    try {
      b.ejecutar(QStringLiteral("INSERT INTO T (x) VALUES (2)"));
      QFAIL("escribió sobre una tabla bloqueada");
    } catch (const ErrorBD& e) {
      QCOMPARE(e.categoria(), CategoriaError::TiempoAgotado);
    }
    QVERIFY2(reloj.elapsed() >= 800 && reloj.elapsed() < 5000, qPrintable(QString::number(reloj.elapsed())));
  }

  // The program's web connection sends one statement per call and reads no local file for the
  // server, whatever the driver and the server would allow (the test server allows LOCAL INFILE).
  void webUnaSentenciaSinFicherosLocales() {
    if (!prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");
    std::unique_ptr<Conexion> c = prueba::mariadb(QStringLiteral("sesion"));
    bases_ << c->parametros().baseDatos;
    c->ejecutar(QStringLiteral("CREATE TABLE T (a INT)"));
    QVERIFY_THROWS_EXCEPTION(ErrorBD, c->ejecutar(QStringLiteral("INSERT INTO T VALUES (1); INSERT INTO T VALUES (2)")));
    QFile f(dir_.filePath(QStringLiteral("filas.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1\n2\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(
        ErrorBD, c->ejecutar(QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE T").arg(f.fileName())));
    QCOMPARE(c->contarFilas(QStringLiteral("T")), 0);
    // One statement with its closing semicolon, as some schema statements end, still goes.
    c->ejecutar(QStringLiteral("INSERT INTO T VALUES (3) ;"));
    QCOMPARE(c->contarFilas(QStringLiteral("T")), 1);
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
