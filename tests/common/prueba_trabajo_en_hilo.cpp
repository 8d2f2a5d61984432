// Long work on a thread of its own: what it reports reaches the window in order, its questions are
// asked on the window's thread and answered, what it throws comes back, it works on connections of
// its own, and the window's thread answers while one statement runs for seconds. A run of rows
// reaches the window as where it ended, not row by row: handing every row over kept the window's
// thread busy behind the work.
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/ui/progreso.h"
#include "common/ui/trabajo_en_hilo.h"
#include "dialogos_guion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// What the window's thread is shown and asked, in one list, in the order it came.
struct Anotaciones {
  QStringList lineas;
  bool enOtroHilo = false;  // something reached the window off its thread
  void anotar(const QString& l) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) enOtroHilo = true;
    lineas << l;
  }
};

class ProgresoAnotado : public Progreso {
 public:
  explicit ProgresoAnotado(Anotaciones& r) : r_(r) {}
  void fase(const QString& t, qint64 total) override { r_.anotar(s("fase %1 de %2").arg(t).arg(total)); }
  void avance(qint64 n, const QString& l) override { r_.anotar(s("avance %1%2").arg(n).arg(l.isEmpty() ? QString() : s(" ") + l)); }
  void linea(const QString& t) override { r_.anotar(s("línea ") + t); }
  void terminar() override { r_.anotar(s("fin")); }

 private:
  Anotaciones& r_;
};

// The scripted clerk, noting each box where the progress is noted.
class DialogosAnotados : public DialogosGuion {
 public:
  explicit DialogosAnotados(Anotaciones& r) : r_(r) {}
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override {
    r_.anotar(s("mensaje ") + texto);
    DialogosGuion::mensaje(texto, titulo, icono);
  }
  bool preguntaSiNo(const QString& texto, const QString& titulo, Icono icono) override {
    r_.anotar(s("pregunta ") + texto);
    return DialogosGuion::preguntaSiNo(texto, titulo, icono);
  }

 private:
  Anotaciones& r_;
};

// The progress as the panel keeps it: each phase summed up when the next starts (its last row and
// the line then shown: an advance without a line leaves the one before), and the advances given.
struct ProgresoVisto : Progreso {
  QStringList sucesos;
  QString titulo, lineaVista;
  qint64 fila = 0;
  int avances = 0;

  void fase(const QString& t, qint64) override {
    cerrar();
    sucesos << s("fase ") + t;
    titulo = t;
    fila = 0;
  }
  void avance(qint64 actual, const QString& l) override {
    ++avances;
    fila = actual;
    if (!l.isEmpty()) lineaVista = l;
  }
  void linea(const QString& l) override { lineaVista = l; }
  void terminar() override {
    cerrar();
    sucesos << s("fin");
  }
  void cerrar() {
    if (!titulo.isEmpty()) sucesos << s("%1 hasta %2 «%3»").arg(titulo).arg(fila).arg(lineaVista);
  }
};
struct Entorno {
  Entorno() : dialogos(registro), ctx(dialogos), progreso(registro) {
    ctx.ConexionEmpresa = prueba::sqlite(dir, s("empresa"));
    ctx.ConexionWeb = prueba::sqlite(dir, s("web"));
    ctx.CodigoEmpresaActual = s("1  ");
    ctx.CodigoUsuarioActual = 7;
    ctx.web().ejecutar(s("CREATE TABLE Hecho (Quien TEXT, Empresa TEXT, Usuario INTEGER)"));
  }
  QTemporaryDir dir;
  Anotaciones registro;
  DialogosAnotados dialogos;
  Contexto ctx;
  ProgresoAnotado progreso;
};
}  // namespace

class PruebaTrabajoEnHilo : public QObject {
  Q_OBJECT

 private slots:
  // Phases, the last advance of each run of them, lines and boxes reach the window in the order the
  // work made them; the answer reaches the work; the work's rows are the window's to read after it.
  void enOrden() {
    Entorno e;
    e.dialogos.responder({true, false});
    bool enHiloPropio = false, conexionesPropias = false;
    bool respuestas[2] = {false, true};
    TrabajarAparte(e.ctx, e.progreso, [&](Contexto& c, Progreso& p) {
      enHiloPropio = QThread::currentThread() != QCoreApplication::instance()->thread();
      conexionesPropias = &c.empresa() != &e.ctx.empresa() && &c.web() != &e.ctx.web() && c.web().abierta();
      p.fase(s("Clientes"), 1000);
      for (int i = 1; i <= 1000; ++i) p.avance(i);
      c.dialogos().mensaje(s("Clientes copiados"));
      p.fase(s("Facturas"), 0);
      p.linea(s("Factura 10"));
      p.linea(s("Factura 11"));
      respuestas[0] = c.dialogos().preguntaSiNo(s("¿Seguir?"));
      p.fase(s("Curvas"), 5);
      p.avance(2);
      p.avance(5);
      respuestas[1] = c.dialogos().preguntaSiNo(s("¿Otra vez?"));
      c.web().ejecutar(s("INSERT INTO Hecho VALUES (?, ?, ?)"), {s("hilo"), c.CodigoEmpresaActual, c.CodigoUsuarioActual});
      p.terminar();
    });
    QVERIFY(enHiloPropio);
    QVERIFY(conexionesPropias);
    QVERIFY(!e.registro.enOtroHilo);
    QCOMPARE(respuestas[0], true);
    QCOMPARE(respuestas[1], false);
    // Advances and lines may come between, each one the work's at some moment, in order; the last
    // of each run is always shown before what came after it.
    QStringList sinIntermedios;
    for (const QString& l : e.registro.lineas)
      if ((!l.startsWith(s("avance ")) || l == s("avance 1000") || l == s("avance 5")) && l != s("línea Factura 10"))
        sinIntermedios << l;
    const qsizetype diez = e.registro.lineas.indexOf(s("línea Factura 10"));
    if (diez >= 0) QCOMPARE(e.registro.lineas.value(diez + 1), s("línea Factura 11"));
    QCOMPARE(sinIntermedios, (QStringList{s("fase Clientes de 1000"), s("avance 1000"), s("mensaje Clientes copiados"),
                                          s("fase Facturas de 0"), s("línea Factura 11"), s("pregunta ¿Seguir?"),
                                          s("fase Curvas de 5"), s("avance 5"),
                                          s("pregunta ¿Otra vez?"), s("fin")}));
    QCOMPARE(prueba::contenido(e.ctx.web(), s("Hecho")).size(), 1);
    QCOMPARE(e.ctx.web().valor(s("SELECT Empresa || '/' || Usuario FROM Hecho")).toString(), s("1  /7"));
  }

  // What the work throws is thrown to the window; the work's connections are closed by then.
  void fallo() {
    Entorno e;
    bool lanzado = false;
    try {
      TrabajarAparte(e.ctx, e.progreso, [](Contexto& c, Progreso&) { c.web().ejecutar(s("SELECT * FROM NoExiste")); });
    } catch (const ErrorBD& x) {
      lanzado = !x.descripcion().isEmpty();
    }
    QVERIFY(lanzado);
    QVERIFY(e.ctx.web().abierta());
  }

  // One statement that runs for seconds: the window's thread keeps answering (its timer ticks all
  // through), which no pass between statements could do.
  void sentenciaLarga() {
    Entorno e;
    QTimer latido;
    int latidos = 0;
    connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(20);
    QElapsedTimer reloj;
    qint64 duracion = 0;
    TrabajarAparte(e.ctx, e.progreso, [&](Contexto& c, Progreso&) {
      reloj.start();
      c.web().valor(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000000) "
                      "SELECT COUNT(*) FROM n"));
      duracion = reloj.elapsed();
    });
    latido.stop();
    QVERIFY2(duracion > 300, "la sentencia no dura lo bastante para la prueba");
    // One tick every 20 ms at best; a tenth of them is far more than none.
    QVERIFY2(latidos >= duracion / 200, qPrintable(s("%1 latidos en %2 ms").arg(latidos).arg(duracion)));
  }

  // A server that lets the thread open no connection of its own: the work runs on the window's
  // connections, as it always did.
  void sinConexionPropia() {
    if (!prueba::hayMariaDB()) QSKIP("sin servidor MariaDB de pruebas");
    Anotaciones r;
    DialogosAnotados d(r);
    Contexto ctx(d);
    const ParametrosConexion p = prueba::mariadbNueva(s("hilo_una"));
    prueba::CuentaDeUnaConexion cuenta(p);
    ctx.ConexionWeb = std::make_unique<Conexion>(cuenta.parametros());
    ctx.web().abrir();
    ProgresoAnotado progreso(r);
    const Conexion* usada = nullptr;
    bool enHiloPrincipal = false;
    TrabajarAparte(ctx, progreso, [&](Contexto& c, Progreso&) {
      usada = &c.web();
      enHiloPrincipal = QThread::currentThread() == QCoreApplication::instance()->thread();
      c.web().valor(s("SELECT 1"));
    });
    QCOMPARE(usada, &ctx.web());
    QVERIFY(enHiloPrincipal);
    ctx.ConexionWeb.reset();
    prueba::borrarMariaDB(p.baseDatos);
  }

  // A phase of many rows as the exports report them (an advance with the row's line and one
  // without, or a line now and then, or none), then a short phase with a line on each row.
  void filasDeUnaFase_data() {
    QTest::addColumn<int>("cadaCuantas");  // a line every so many rows; 0: none
    QTest::addColumn<QString>("ultimaLinea");
    QTest::newRow("línea en cada fila") << 1 << s("fila 200000");
    QTest::newRow("línea cada mil filas") << 1000 << s("fila 199001");
    QTest::newRow("sin línea") << 0 << QString();
  }
  void filasDeUnaFase() {
    QFETCH(int, cadaCuantas);
    QFETCH(QString, ultimaLinea);
    constexpr qint64 filas = 200000;
    DialogosGuion dialogos;
    Contexto ctx(dialogos);
    ProgresoVisto visto;
    TrabajoEnCurso trabajo;
    QVERIFY(TrabajarEnHilo(ctx, visto, [&](Contexto&, Progreso& p) {
      p.fase(s("Uno"), filas);
      p.linea(QString());
      for (qint64 i = 1; i <= filas; ++i) {
        if (cadaCuantas > 0 && i % cadaCuantas == 1 % cadaCuantas) p.avance(i - 1, s("fila %1").arg(i));
        p.avance(i);
      }
      p.fase(s("Dos"), 3);
      p.linea(QString());
      for (qint64 i = 1; i <= 3; ++i) {
        p.avance(i - 1, s("fila %1 de Dos").arg(i));
        p.avance(i);
      }
      p.terminar();
    }));
    QCOMPARE(visto.sucesos, (QStringList{s("fase Uno"), s("Uno hasta 200000 «%1»").arg(ultimaLinea), s("fase Dos"),
                                         s("Dos hasta 3 «fila 3 de Dos»"), s("fin")}));
    // Each look of the caller's thread (every 30 ms while only advances come) takes what came since
    // as one: this many looks would take a minute, and the work reports its rows in well under one.
    QVERIFY2(visto.avances < filas / 100, qPrintable(QString::number(visto.avances)));
  }
};

QTEST_MAIN(PruebaTrabajoEnHilo)
#include "prueba_trabajo_en_hilo.moc"
