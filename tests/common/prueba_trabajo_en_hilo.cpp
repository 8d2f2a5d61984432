// Long work on a thread of its own: what it reports reaches the window in order, its questions are
// asked on the window's thread and answered, what it throws comes back, it works on connections of
// its own, and the window's thread answers while one statement runs for seconds. A run of rows
// reaches the window as where it ended, not row by row: handing every row over kept the window's
// thread busy behind the work. The thread opens only the sessions its work uses, asking nothing of
// any server on the window's thread; a server silent at the start is told as work not done, and
// nothing the window's side meets escapes into the event loop.
#include "aplicacion_prueba.h"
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
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <tuple>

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
// A company and a web database on the test server, each reached by the caller through a relay of
// its own, with an answer time of 2 seconds; the web's sessions set to wait 7 seconds for a lock.
struct DosServidores {
  DosServidores() : ctx(dialogos) {
    for (auto [c, r, prefijo] :
         {std::tuple{&ctx.ConexionEmpresa, &relevoEmpresa, "hilo_e"}, std::tuple{&ctx.ConexionWeb, &relevoWeb, "hilo_w"}}) {
      ParametrosConexion p = prueba::mariadbNueva(s(prefijo));
      bases << p.baseDatos;
      p = r->por(p);
      p.segundosRespuesta = 2;
      *c = std::make_unique<Conexion>(p);
      (*c)->abrir();
    }
    ctx.web().ajustarSesion(s("SET SESSION lock_wait_timeout = 7"));
    ctx.CodigoEmpresaActual = s("1  ");
  }
  ~DosServidores() {
    ctx.ConexionWeb.reset();
    ctx.ConexionEmpresa.reset();
    for (const QString& b : bases) prueba::borrarMariaDB(b);
  }
  prueba::Intermediario relevoEmpresa, relevoWeb;
  QStringList bases;
  DialogosGuion dialogos;
  Contexto ctx;
};

// Throws on the first phase it is shown, as a window that fails to paint it might.
struct ProgresoQueFalla : Progreso {
  int fases = 0;
  void fase(const QString&, qint64) override {
    if (++fases == 1) throw std::runtime_error("el panel no se puede pintar");
  }
  void avance(qint64, const QString&) override {}
  void terminar() override {}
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
    QVERIFY(TrabajarAparte(ctx, progreso, [&](Contexto& c, Progreso&) {
      usada = &c.web();
      enHiloPrincipal = QThread::currentThread() == QCoreApplication::instance()->thread();
      c.web().valor(s("SELECT 1"));
    }));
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
    QCOMPARE(TrabajarEnHilo(ctx, visto, [&](Contexto&, Progreso& p) {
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
    }), EnHilo::Hecho);
    QCOMPARE(visto.sucesos, (QStringList{s("fase Uno"), s("Uno hasta 200000 «%1»").arg(ultimaLinea), s("fase Dos"),
                                         s("Dos hasta 3 «fila 3 de Dos»"), s("fin")}));
    // Each look of the caller's thread (every 30 ms while only advances come) takes what came since
    // as one: this many looks would take a minute, and the work reports its rows in well under one.
    QVERIFY2(visto.avances < filas / 100, qPrintable(QString::number(visto.avances)));
  }

  // The thread opens a database's session the first time the work uses it, and no other; the
  // caller's thread asks no server anything (whatever the caller's sessions would answer). The first
  // database the work uses whose server does not answer the thread's opening: the work does nothing,
  // the windows keep painting meanwhile, the one message names the database and says nothing was
  // done, and the caller is told it did not run; once the server answers, the same work runs, on a
  // session set as the caller's (its recorded lock wait). A silent database met after the work has
  // read from another is the failure of the work's step, thrown to the caller as the work's own.
  void arranqueSinRespuesta_data() {
    QTest::addColumn<bool>("usaEmpresa");
    QTest::addColumn<bool>("usaWeb");
    QTest::addColumn<bool>("empresaPrimero");
    QTest::addColumn<bool>("callaLaWeb");
    QTest::addColumn<QString>("quien");  // the database told as silent; none: the work runs
    QTest::addColumn<bool>("tarde");     // the silent one is met after the other was read
    QTest::newRow("la web callada, la primera que usa") << true << true << false << true << s("La base de datos web") << false;
    QTest::newRow("la empresa callada, la primera que usa")
        << true << true << true << false << s("La base de datos de la empresa") << false;
    QTest::newRow("la empresa callada, tras leer la web") << true << true << false << false << QString() << true;
    QTest::newRow("la web callada, tras leer la empresa") << true << true << true << true << QString() << true;
    QTest::newRow("la web callada, trabajo solo de la empresa") << true << false << true << true << QString() << false;
    QTest::newRow("la empresa callada, trabajo solo de la web") << false << true << false << false << QString() << false;
  }
  void arranqueSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(bool, usaEmpresa);
    QFETCH(bool, usaWeb);
    QFETCH(bool, empresaPrimero);
    QFETCH(bool, callaLaWeb);
    QFETCH(QString, quien);
    QFETCH(bool, tarde);
    DosServidores d;
    AvisosDeAplicacion avisos(d.dialogos);
    prueba::Intermediario& callado = callaLaWeb ? d.relevoWeb : d.relevoEmpresa;
    const int conexiones = callado.conexiones();
    const int sentenciasAntes = d.relevoEmpresa.sentencias().size() + d.relevoWeb.sentencias().size();
    // The first statement of a new session on that server is held past its answer time.
    callado.pausar(s("^SET SESSION innodb_lock_wait_timeout"));
    QTimer latido;
    int latidos = 0;
    connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(20);
    QElapsedTimer reloj;
    reloj.start();
    ProgresoVisto visto;
    int leidas = 0;
    QString esperaWeb;
    auto trabajo = [&](Contexto& c, Progreso&) {
      auto web = [&] {
        esperaWeb = c.web().valor(s("SELECT @@SESSION.lock_wait_timeout")).toString();
        ++leidas;
      };
      auto empresa = [&] {
        c.empresa().valor(s("SELECT 1"));
        ++leidas;
      };
      if (usaEmpresa && empresaPrimero) empresa();
      if (usaWeb) web();
      if (usaEmpresa && !empresaPrimero) empresa();
    };
    bool hecha = false;
    std::optional<ErrorBD> fallo;
    try {
      hecha = TrabajarAparte(d.ctx, visto, trabajo);
    } catch (const ErrorBD& e) {
      fallo = e;
    }
    const qint64 ms = reloj.elapsed();
    latido.stop();
    callado.soltar();
    if (tarde) {
      // The step's own failure: a time-out naming the silent database, after the other's read.
      QVERIFY(fallo);
      QVERIFY(fallo->tiempoAgotado());
      QCOMPARE(NombreBaseDatos(d.ctx, *fallo),
               callaLaWeb ? s("la base de datos web") : s("la base de datos de la empresa"));
      QCOMPARE(leidas, 1);
      QCOMPARE(d.dialogos.mensajes(), QStringList());
      QVERIFY2(ms < 2000 + 1500, qPrintable(QString::number(ms)));
      return;
    }
    QVERIFY(!fallo);
    QCOMPARE(hecha, quien.isEmpty());
    if (quien.isEmpty()) {
      // Nothing at all asked of the silent server.
      QCOMPARE(leidas, int(usaEmpresa) + int(usaWeb));
      QCOMPARE(callado.conexiones(), conexiones);
      QCOMPARE(d.dialogos.mensajes(), QStringList());
      QVERIFY(!d.ctx.FalloCarga);
      return;
    }
    QCOMPARE(leidas, 0);
    const QStringList m = d.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(quien + s(" no ha respondido a tiempo: no se ha hecho nada")), qPrintable(m.first()));
    QVERIFY(d.ctx.FalloCarga);
    // Only the openings went out (their settings, their reading of the server's start): not a
    // statement of the work, nothing on the caller's sessions.
    const QStringList todas = d.relevoEmpresa.sentencias() + d.relevoWeb.sentencias();
    QCOMPARE(callado.pausadas().size(), 1);
    for (const QString& x : todas.mid(sentenciasAntes))
      QVERIFY2(x.startsWith(s("SET ")) || x == consultaArranque(), qPrintable(x));
    // Within the answer time and a margin; the window's thread kept answering all through.
    QVERIFY2(ms < 2000 + 1500, qPrintable(QString::number(ms)));
    QVERIFY2(latidos >= ms / 200, qPrintable(s("%1 latidos en %2 ms").arg(latidos).arg(ms)));
    // The server answers again: the same work runs.
    d.ctx.FalloCarga = false;
    QVERIFY(TrabajarAparte(d.ctx, visto, trabajo));
    QCOMPARE(leidas, 2);
    QCOMPARE(esperaWeb, s("7"));
    QCOMPARE(d.dialogos.mensajes().size(), 1);
  }

  // What the window's side throws while it shows the work (a phase it cannot paint) never leaves the
  // thread running unjoined: the work goes on to its end, its questions answered, and the failure
  // is thrown to the caller once the thread has ended.
  void falloAlMostrar() {
    DialogosGuion dialogos;
    dialogos.responder({true});
    Contexto ctx(dialogos);
    ProgresoQueFalla progreso;
    bool respuesta = false, alFinal = false;
    bool lanzado = false;
    try {
      TrabajarEnHilo(ctx, progreso, [&](Contexto& c, Progreso& p) {
        p.fase(s("Uno"), 1);
        respuesta = c.dialogos().preguntaSiNo(s("¿Seguir?"));
        p.fase(s("Dos"), 1);
        alFinal = true;
      });
    } catch (const std::runtime_error& e) {
      lanzado = QString::fromUtf8(e.what()) == s("el panel no se puede pintar");
    }
    QVERIFY(lanzado);
    QVERIFY(respuesta);
    QVERIFY(alFinal);
    QCOMPARE(progreso.fases, 2);
  }

  // A window's action that meets a database failure it does not catch (a button's click, delivered by
  // the event loop, whose statement gets no answer in time): the application tells it through the
  // dialog interface, naming the database, and the program goes on; the same click works once the
  // server answers. (The click is posted rather than a mouse event: Qt's widgets code frees nothing of
  // a mouse event an exception passes through, which a leak check would count.)
  void accionQueFalla() {
    REQUIERE_MARIADB();
    DosServidores d;
    AvisosDeAplicacion avisos(d.dialogos);
    QWidget ventana;
    auto* boton = new QPushButton(s("Leer"), &ventana);
    int leidas = 0;
    connect(boton, &QPushButton::clicked, [&] {
      d.ctx.web().valor(s("SELECT 42"));
      ++leidas;
    });
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    d.relevoWeb.retener(s("^SELECT 42"));
    QMetaObject::invokeMethod(boton, &QPushButton::click, Qt::QueuedConnection);
    QTRY_COMPARE(d.dialogos.mensajes().size(), 1);
    QCOMPARE(leidas, 0);
    const QStringList m = d.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(s("La acción no ha terminado.\n")) && m.first().contains(d.ctx.web().parametros().baseDatos),
             qPrintable(m.first()));
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(leidas, 1);
    QCOMPARE(d.dialogos.mensajes().size(), 1);
  }
};

PRUEBA_MAIN(PruebaTrabajoEnHilo)
#include "prueba_trabajo_en_hilo.moc"
