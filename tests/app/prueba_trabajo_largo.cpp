// Long work as a person and a screen reader meet it, on an X display and a D-Bus session of their own
// (tests/app/con_atspi.sh): keys and clicks go through the window system (XTest), the program's own
// boxes are shown, and an AT-SPI client in a process of its own (tests/app/acciones_atspi.py) acts on
// the windows and times the program's answers.
#include "aplicacion_prueba.h"
#include "common/contexto.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/panel_progreso.h"
#include "app/frm_main.h"
#include "common/cartas/documentos.h"
#include "common/informes/paginas_informe.h"
#include "common/informes/vista_previa.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/interfaz_accesible.h"
#include "common/ui/entrada_trabajo.h"
#include "common/ui/progreso.h"
#include "teclas_sistema.h"
#include "ventanas_demo.h"
#include "vigia.h"

#include "common/ui/accesible/lector_en_marcha.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextDocument>
#include <QStatusBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// An AT-SPI client: one order, one JSON line back. `guion`: the actions' (acciones_atspi.py) or the
// reader's (lector_atspi.py, which hears the notices).
class Cliente {
 public:
  QString arrancar(const char* guion = "acciones_atspi.py") {
    proceso_.start(s("/usr/bin/python3"), {qEnvironmentVariable("CONSOLAWEB_FUENTES") + s("/tests/app/") + s(guion),
                                           QString::number(QCoreApplication::applicationPid())});
    if (!esperarLinea(60000)) return s("el cliente de AT-SPI no arranca: ") + QString::fromUtf8(proceso_.readAllStandardError());
    return proceso_.readLine().trimmed() == "listo" ? QString() : QString::fromUtf8(proceso_.readAllStandardError());
  }
  ~Cliente() {
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000)) proceso_.kill();
  }
  void pedir(const QString& orden) {
    proceso_.write(orden.toUtf8() + '\n');
    proceso_.waitForBytesWritten(5000);
  }
  // The answer, once it has come; `trabajar` runs meanwhile (a pass of long work, or nothing).
  QJsonObject respuesta(const std::function<void()>& trabajar = {}) {
    QElapsedTimer reloj;
    reloj.start();
    while (!proceso_.canReadLine() && reloj.elapsed() < 30000) {
      if (trabajar) trabajar();
      proceso_.waitForReadyRead(10);
    }
    return QJsonDocument::fromJson(proceso_.readLine()).object();
  }

 private:
  bool esperarLinea(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    // The program's bridge joins the registry in its event loop, which runs meanwhile.
    while (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning && reloj.elapsed() < ms) {
      QCoreApplication::processEvents();
      proceso_.waitForReadyRead(50);
    }
    return proceso_.canReadLine();
  }
  QProcess proceso_;
};

bool alFrente(QWidget& w) {
  w.show();
  w.raise();
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w, 10000);
}

// Passes of long work for `ms` milliseconds, as a job that reports its progress.
void trabajar(int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms) {
    DejarPintar(true);
    QThread::msleep(20);
  }
}
}  // namespace

class PruebaTrabajoLargo : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != s("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    QVERIFY2(TeclasDelSistema(), "falta xdotool: ejecute scripts/install-deps");
    // The program's own boxes, answered by keys through the window system.
    qputenv("CONSOLAWEB_CAJAS_REALES", "1");
    // What the program installs as it starts (the notices a reader hears among them).
    InstalarFocoAccesible();
    InstalarInterfacesAccesibles();
    QAccessible::isActive();
    // Run with and without the bus saying a screen reader runs (tests/app/con_atspi.sh): the program
    // follows it.
    QTRY_COMPARE_WITH_TIMEOUT(LectorEnMarcha(), qEnvironmentVariable("CONSOLAWEB_LECTOR_EN_MARCHA") == QLatin1String("1"), 5000);
  }

  // A box that a pass of long work delivers (a queued check, a timer) answers the person at once:
  // a key, a click on its button, the program's own close.
  void cajaDentroDeUnaPasada_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("Intro") << s("intro");
    QTest::newRow("clic en Aceptar") << s("clic");
    QTest::newRow("cierre del programa") << s("programa");
  }
  void cajaDentroDeUnaPasada() {
    QFETCH(QString, como);
    prueba::Vigia vigia(60, s("una caja abierta durante el trabajo no responde (%1)").arg(como));
    QWidget ventana;
    ventana.resize(500, 300);
    auto* boton = new QPushButton(s("Actualizar"), &ventana);
    int pulsado = 0;
    connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
    QVERIFY(alFrente(ventana));
    bool abierta = false, cerrada = false;
    QElapsedTimer desdeAccion;
    {
      TrabajoEnCurso trabajo;
      QTimer::singleShot(0, &ventana, [&] {
        abierta = true;
        DialogosQt(&ventana).mensaje(s("La Fecha no es correcta"), QString(), Dialogos::Icono::Ninguno);
        cerrada = true;
      });
      QTimer accion;
      connect(&accion, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || QApplication::activeWindow() != caja || desdeAccion.isValid()) return;
        desdeAccion.start();
        if (como == s("intro")) PulsarTecla(s("Return"));
        else if (como == s("clic")) Clic(caja->button(QMessageBox::Ok));
        else caja->done(QMessageBox::Ok);
      });
      accion.start(50);
      QElapsedTimer reloj;
      reloj.start();
      while (!cerrada && reloj.elapsed() < 30000) {
        DejarPintar(true);
        QThread::msleep(20);
      }
    }
    QVERIFY(abierta);
    QVERIFY2(cerrada, "la caja sigue abierta");
    QVERIFY(desdeAccion.isValid());
    QVERIFY2(desdeAccion.elapsed() < 1000, qPrintable(s("la caja se cierra %1 ms después").arg(desdeAccion.elapsed())));
    QCOMPARE(pulsado, 0);
  }

  // A date typed wrong and the button clicked at once (press and release together): the date is
  // refused before any work starts, and the refusal's box closes with Return.
  void fechaMalaAntesDelTrabajo() {
    prueba::Vigia vigia(120, s("la caja de la fecha no responde"));
    VentanasDemo demo;
    std::unique_ptr<QWidget> w = demo.abrir(s("FrmExportarWebCambios"));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w->window(), 10000));
    Clic(w->findChild<QRadioButton*>(s("OptHistorico")));
    QTRY_VERIFY(w->findChild<QRadioButton*>(s("OptHistorico"))->isChecked());
    auto* fecha = w->findChild<QLineEdit*>(s("TxtFechaIni"));
    QVERIFY(fecha);
    Clic(fecha);
    QTRY_VERIFY(fecha->hasFocus());
    PulsarTecla(s("ctrl+a"));
    EscribirTexto(s("31/02/2024"));
    QTRY_COMPARE(fecha->text(), s("31/02/2024"));
    demo.dialogos().responder({true});
    Clic(w->findChild<QPushButton*>(s("CmdOk")));
    QTRY_VERIFY_WITH_TIMEOUT(demo.dialogos().mensajes().contains(s("La Fecha no es correcta")), 10000);
    // Nothing more came: no question before the work, no work.
    QTest::qWait(500);
    QCOMPARE(demo.dialogos().todo(), QStringList{s("La Fecha no es correcta")});
    QVERIFY(fecha->hasFocus());
  }

  // What a reader does to the windows under long work changes nothing then or after, whatever the
  // control: a press, a toggle, a text set, a focus asked, a list box's list opened (then a value
  // chosen with keys) and a tab turned; a list opened by the program meanwhile takes no key either.
  // A refused action is told, on the status line and to the reader. The reader is answered
  // meanwhile, and once the work is over the same order acts.
  void lectorNoActuaDuranteElTrabajo_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QStringList>("teclas");  // typed after the order
    QTest::addColumn<bool>("dicho");          // the refusal is told
    QTest::newRow("pulsar un botón") << s("pulsar\tActualizar") << QStringList() << true;
    QTest::newRow("marcar una casilla") << s("pulsar\tSolo contratos") << QStringList() << true;
    QTest::newRow("escribir en una caja") << s("escribir\tNombre\tx") << QStringList() << false;
    QTest::newRow("pedir el foco") << s("foco\tOtra") << QStringList() << false;
    QTest::newRow("abrir una lista y elegir") << s("pulsar\trol:combo box") << QStringList{s("Down"), s("Return")} << true;
    QTest::newRow("pasar de pestaña") << s("pulsar\tSegunda") << QStringList() << true;
    QTest::newRow("lista abierta por el programa") << QString() << QStringList{s("Down"), s("Return")} << false;
  }
  void lectorNoActuaDuranteElTrabajo() {
    QFETCH(QString, orden);
    QFETCH(QStringList, teclas);
    QFETCH(bool, dicho);
    prueba::Vigia vigia(120, s("el lector no termina"));
    Cliente cliente, oido;
    QString fallo = cliente.arrancar();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    fallo = oido.arrancar("lector_atspi.py");
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    oido.pedir(s("escuchar"));
    oido.respuesta();
    QMainWindow ventana;
    ventana.resize(600, 400);
    auto* centro = new QWidget(&ventana);
    ventana.setCentralWidget(centro);
    ventana.statusBar();
    auto* caja = new QLineEdit(centro);
    caja->setAccessibleName(s("Nombre"));
    auto* otra = new QLineEdit(centro);
    otra->setAccessibleName(s("Otra"));
    otra->move(0, 40);
    auto* boton = new QPushButton(s("Actualizar"), centro);
    boton->move(0, 80);
    auto* marca = new QCheckBox(s("Solo contratos"), centro);
    marca->move(0, 120);
    auto* lista = new QComboBox(centro);
    lista->setAccessibleName(s("Tarifa"));
    lista->addItems({s("2.0TD"), s("3.0TD")});
    lista->move(0, 160);
    auto* paginas = new QTabWidget(centro);
    paginas->addTab(new QWidget, s("Primera"));
    paginas->addTab(new QWidget, s("Segunda"));
    paginas->setGeometry(200, 0, 300, 200);
    int pulsado = 0;
    connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
    QVERIFY(alFrente(ventana));
    caja->setFocus();
    QTest::qWait(200);
    // Nothing of the window changed.
    const auto igual = [&](const QString& cuando) {
      QStringList r;
      if (pulsado != 0) r << s("el botón se ha pulsado");
      if (marca->isChecked()) r << s("la casilla se ha marcado");
      if (!caja->text().isEmpty()) r << s("la caja tiene «%1»").arg(caja->text());
      // (A list the program opens takes the focus while it is open.)
      if (!caja->hasFocus() && !lista->view()->isVisible()) r << s("la caja ha perdido el foco");
      if (lista->currentText() != s("2.0TD")) r << s("la lista vale «%1»").arg(lista->currentText());
      if (paginas->currentIndex() != 0) r << s("la pestaña es la %1").arg(paginas->currentIndex() + 1);
      return r.isEmpty() ? QString() : cuando + s(": ") + r.join(s(", "));
    };
    QString error;
    {
      TrabajoEnCurso trabajo;
      const auto pasar = [] { trabajar(30); };
      trabajar(100);
      oido.pedir(s("avisos"));
      oido.respuesta(pasar);
      if (orden.isEmpty()) {
        lista->showPopup();
        trabajar(300);
        QVERIFY(lista->view()->isVisible());
      } else {
        cliente.pedir(orden);
        const QJsonObject r = cliente.respuesta(pasar);
        QVERIFY2(!r.contains(s("error")), qPrintable(orden + s(": ") + r.value(s("error")).toString()));
        QVERIFY2(!r.value(s("hecho")).toBool(), qPrintable(orden + s(": el lector lo da por hecho")));
      }
      trabajar(300);
      for (const QString& t : teclas) {
        PulsarTecla(t);
        trabajar(200);
      }
      trabajar(500);
      error = igual(s("durante el trabajo"));
      QVERIFY2(error.isEmpty(), qPrintable(error));
      oido.pedir(s("avisos"));
      QStringList avisos;
      for (const QJsonValue v : oido.respuesta(pasar).value(s("avisos")).toArray()) avisos << v.toString();
      const QString texto = TextoRechazo(Rechazo::AccionLector);
      if (dicho) {
        QVERIFY2(avisos == QStringList{texto}, qPrintable(s("se oye «%1»").arg(avisos.join(s("», «")))));
        QCOMPARE(ventana.statusBar()->currentMessage(), texto);
      } else {
        QVERIFY2(avisos.isEmpty(), qPrintable(s("se oye «%1»").arg(avisos.join(s("», «")))));
      }
    }
    QTest::qWait(500);
    error = igual(s("tras el trabajo"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The word was the work's: it goes with it.
    QCOMPARE(ventana.statusBar()->currentMessage(), QString());
    if (orden.isEmpty()) {
      lista->hidePopup();
      return;
    }
    // Once the work is over, the reader acts again.
    cliente.pedir(orden);
    cliente.respuesta([] { QTest::qWait(10); });
    QTest::qWait(300);
    for (const QString& t : teclas) {
      PulsarTecla(t);
      QTest::qWait(200);
    }
    QTRY_VERIFY2(!igual(s("ahora")).isEmpty(), "tras el trabajo, la orden del lector no actúa");
  }

  // Whatever a person or a reader asks of a window under long work, the way it would act with no
  // work running (a click on a button or a menu entry, a button's key, Return or Space on a focused
  // button, Escape in a dialog, the frame's close also while a box of the work shows, a reader's
  // press, Alt+F4, F10 or Alt alone where a menu bar would take them, an arrow on an option), is
  // refused and told once, also a key held down, on the main window's status line and to the
  // reader, with the words for a close or for any other action; typing that acts on nothing (also
  // a dead key and its letter on a Spanish keyboard) is told nothing, lands nowhere and still
  // reaches the reader's bridge. Keys and clicks go through the window system, under a window
  // manager (prueba_trabajo_largo_openbox). Once the work is over the same input acts.
  void pedidoDuranteElTrabajo_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("texto");  // what is told; nothing when empty
    const QString cierre = TextoRechazo(Rechazo::Cierre), accion = TextoRechazo(Rechazo::AccionLector);
    QTest::newRow("clic en Salir del menú") << s("menu") << cierre;
    QTest::newRow("Salir pulsado por el lector") << s("lector") << cierre;
    QTest::newRow("Alt+F4") << s("alt+F4") << cierre;
    QTest::newRow("clic en el cierre del marco") << s("marco") << cierre;
    QTest::newRow("clic en el cierre del marco con una caja del trabajo") << s("marco con caja") << cierre;
    QTest::newRow("clic en Salir al menú principal") << s("boton salir") << cierre;
    QTest::newRow("Control+S") << s("ctrl+s") << cierre;
    QTest::newRow("Intro en un botón") << s("intro") << accion;
    QTest::newRow("Espacio mantenido en un botón") << s("espacio") << accion;
    QTest::newRow("Control+S mantenido") << s("ctrl+s mantenida") << cierre;
    QTest::newRow("F10 con la barra de menús") << s("F10") << accion;
    QTest::newRow("Alt sola con la barra de menús") << s("alt") << accion;
    QTest::newRow("flecha abajo en una opción") << s("abajo") << accion;
    QTest::newRow("Escape en la vista previa") << s("escape") << cierre;
    QTest::newRow("ventana propia: clic en CANCELAR") << s("ventana propia") << cierre;
    QTest::newRow("tecleo que no actúa") << s("tecleo") << QString();
    QTest::newRow("tilde muerta y vocal en una caja (teclado español)") << s("tilde") << QString();
  }
  void pedidoDuranteElTrabajo() {
    QFETCH(QString, como);
    QFETCH(QString, texto);
    if (qEnvironmentVariable("CONSOLAWEB_GESTOR") != s("openbox"))
      QSKIP("Alt+F4 y el cierre del marco son del gestor de ventanas (prueba_trabajo_largo_openbox)");
    prueba::Vigia vigia(120, s("el pedido durante el trabajo no termina"));
    VentanasDemo demo;
    std::unique_ptr<FrmMain> p = ventanaPrincipal(demo);
    FrmMain& principal = *p;
    QVERIFY(alFrente(principal));
    Cliente oido, cliente;
    QString fallo = oido.arrancar("lector_atspi.py");
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    fallo = cliente.arrancar();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    oido.pedir(s("escuchar"));
    oido.respuesta();
    oido.pedir(s("teclas"));  // from now on, the keys the program hands on to a reader
    oido.respuesta();

    // The window the input is for, in front with the focus where the input needs it.
    const QString exportar = s("FrmExportarWeb");
    QWidget* formulario = nullptr;
    QLineEdit* anio = nullptr;
    QRadioButton* opcion = nullptr;
    if (como == s("boton salir") || como.startsWith(s("ctrl+s")) || como == s("tecleo") || como == s("abajo")) {
      QVERIFY(principal.AbrirFormulario(exportar));
      formulario = principal.ventanaAbierta(exportar);
      QVERIFY(formulario);
      anio = formulario->findChild<QLineEdit*>(s("TxtAño"));
      QVERIFY(anio);
      Clic(anio);
      QTRY_VERIFY(anio->hasFocus());
      if (como == s("abajo")) {
        opcion = formulario->findChild<QRadioButton*>(s("OptContratos"));
        QVERIFY(opcion);
        Clic(opcion);
        QTRY_VERIFY(opcion->hasFocus() && opcion->isChecked());
      }
    }
    std::unique_ptr<informes::VistaPreviaInforme> vista;
    QPushButton* siguiente = nullptr;
    if (como == s("intro") || como == s("espacio") || como == s("escape")) {
      auto documento = std::make_shared<QTextDocument>();
      documento->setPlainText(QStringList(400, s("Línea del listado")).join(QLatin1Char('\n')));
      vista = std::make_unique<informes::VistaPreviaInforme>(
          [documento](const QSizeF& area) { return informes::paginasDocumento(documento, area); }, s("Listado"),
          informes::VistaPreviaInforme::Acciones{}, demo.dialogos(), &principal);
      QVERIFY(alFrente(*vista));
      siguiente = vista->findChild<QPushButton*>(s("BtnSiguiente"));
      QVERIFY(siguiente);
      siguiente->setFocus();
      QTRY_VERIFY(siguiente->hasFocus());
      QCOMPARE(vista->pagina(), 1);
    }
    const QString dni = s("frmDNI");
    QLineEdit* cajaDni = nullptr;
    if (como == s("ventana propia") || como == s("tilde")) {
      QVERIFY(principal.AbrirFormulario(dni));
      QVERIFY(principal.ventanaAbierta(dni));
      QVERIFY(QTest::qWaitForWindowActive(principal.ventanaAbierta(dni)));
    }
    // A Spanish keyboard, whose acute accent is a dead key: the letter after it is composed.
    std::unique_ptr<void, void (*)(void*)> teclado(nullptr, [](void*) {});
    if (como == s("tilde")) {
      QCOMPARE(QProcess::execute(s("setxkbmap"), {s("es")}), 0);
      teclado = {&principal, [](void*) { QProcess::execute(s("setxkbmap"), {s("us")}); }};
      cajaDni = principal.ventanaAbierta(dni)->findChild<QLineEdit*>(s("txtDNI"));
      QVERIFY(cajaDni);
      Clic(cajaDni);
      QTRY_VERIFY(cajaDni->hasFocus());
      QTest::qWait(300);  // the new key map comes to the program
    }
    if (como == s("F10") || como == s("alt")) QVERIFY(!principal.menuBar()->activeAction());
    const QString anioAntes = anio ? anio->text() : QString();

    // The input, as a clerk makes it; `trabajar` runs meanwhile where the input takes a while.
    const auto pedir = [&](const std::function<void()>& trabajar) {
      if (como == s("menu")) {
        QMenuBar* barra = principal.menuBar();
        Clic(barra, barra->actionGeometry(principal.entrada(s("Principal(6)"))).center());
      } else if (como == s("lector")) {
        cliente.pedir(s("pulsar\tSalir"));
        const QJsonObject r = cliente.respuesta(trabajar);
        QVERIFY2(!r.contains(s("error")), qPrintable(r.value(s("error")).toString()));
      } else if (como == s("marco")) {
        ClicCierreMarco(&principal);
      } else if (como == s("boton salir")) {
        Clic(formulario->findChild<QAbstractButton*>(s("CmdSalir")));
      } else if (como == s("intro")) {
        PulsarTecla(s("Return"));
      } else if (como == s("espacio")) {
        BajarTecla(s("space"));
        trabajar();
        SoltarTecla(s("space"));
      } else if (como == s("ctrl+s mantenida")) {
        BajarTecla(s("ctrl"));
        BajarTecla(s("s"));
        trabajar();
        SoltarTecla(s("s"));
        SoltarTecla(s("ctrl"));
      } else if (como == s("abajo")) {
        PulsarTecla(s("Down"));
      } else if (como == s("tilde")) {
        // During the work, the last dead key waits for its letter: it composes nothing with the
        // next key typed, after the work.
        const QStringList teclas = TrabajoEnCurso::activo()
                                       ? QStringList{s("dead_acute"), s("a"), s("dead_acute"), s("o"), s("dead_acute")}
                                       : QStringList{s("dead_acute"), s("a")};
        for (const QString& t : teclas) PulsarTecla(t);
      } else if (como == s("escape")) {
        PulsarTecla(s("Escape"));
      } else if (como == s("ventana propia")) {
        Clic(principal.ventanaAbierta(dni)->findChild<QPushButton*>(s("cmdCancelar")));
      } else if (como == s("tecleo")) {
        PulsarTecla(s("ctrl+a"));
        EscribirTexto(s("12"));
      } else {
        PulsarTecla(como);  // alt+F4, ctrl+s
      }
    };
    // Whether it has acted.
    const auto hecho = [&] {
      if (opcion) return !opcion->isChecked();
      if (cajaDni) return !cajaDni->text().isEmpty();
      if (como == s("F10") || como == s("alt")) return principal.menuBar()->activeAction() != nullptr;
      if (formulario || como == s("tecleo"))
        return como == s("tecleo") ? anio->text() != anioAntes : !principal.ventanaAbierta(exportar);
      if (vista) return como == s("escape") ? !vista->isVisible() : vista->pagina() == 2;
      if (como == s("ventana propia")) return !principal.ventanaAbierta(dni);
      return !principal.isVisible();
    };
    const auto lista = [](const QJsonObject& r, const char* clave) {
      QStringList l;
      for (const QJsonValue v : r.value(s(clave)).toArray()) l << v.toString();
      return l;
    };

    QStringList avisos;
    QStringList teclas;
    {
      TrabajoEnCurso trabajo;
      const auto pasar = [] { trabajar(30); };
      trabajar(100);
      oido.pedir(s("avisos"));
      oido.respuesta(pasar);
      oido.pedir(s("teclas"));
      oido.respuesta(pasar);
      // A reader that starts listening to something new during the work, as Orca does when the
      // focus moves (its bridge then puts its key filter in front of the program's again).
      oido.pedir(s("dichos"));
      oido.respuesta(pasar);
      trabajar(300);
      if (como == s("marco con caja")) {
        // A box the work shows; the frame's close clicked while it is up, the box then answered.
        bool cerrada = false;
        QTimer::singleShot(0, &principal, [&] {
          DialogosQt(&principal).mensaje(s("Datos Creados"), QString(), Dialogos::Icono::Ninguno);
          cerrada = true;
        });
        QElapsedTimer desdeClic;
        QTimer accion;
        connect(&accion, &QTimer::timeout, [&] {
          auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!caja || QApplication::activeWindow() != caja) return;
          if (!desdeClic.isValid()) {
            desdeClic.start();
            ClicCierreMarco(&principal);
          } else if (desdeClic.elapsed() > 1500) {
            accion.stop();
            PulsarTecla(s("Return"));
          }
        });
        accion.start(50);
        QElapsedTimer reloj;
        reloj.start();
        while (!cerrada && reloj.elapsed() < 30000) trabajar(20);
        QVERIFY2(cerrada, "la caja del trabajo sigue abierta");
        QVERIFY(desdeClic.isValid());
      } else {
        pedir([] { trabajar(1200); });
      }
      trabajar(1000);
      QVERIFY2(!hecho(), "ha actuado durante el trabajo");
      QCOMPARE(principal.statusBar()->currentMessage(), texto);
      oido.pedir(s("avisos"));
      avisos = lista(oido.respuesta(pasar), "avisos");
      oido.pedir(s("teclas"));
      for (const QJsonValue v : oido.respuesta(pasar).value(s("teclas")).toArray())
        if (v.toObject().value(s("tipo")).toString() == s("pulsada")) teclas << v.toObject().value(s("tecla")).toString();
    }
    // Told once, or not at all.
    const QStringList esperados = texto.isEmpty() ? QStringList() : QStringList{texto};
    QVERIFY2(avisos == esperados, qPrintable(s("se oye «%1»").arg(avisos.join(s("», «")))));
    // Typing reaches the reader's bridge as ever (a reader echoes it).
    if (como == s("tecleo"))
      QVERIFY2(teclas.contains(s("1")) && teclas.contains(s("2")), qPrintable(s("el lector recibe «%1»").arg(teclas.join(s("», «")))));
    // Nothing acted afterwards, the word went with the work; asked again, it acts.
    QTest::qWait(500);
    QVERIFY2(!hecho(), "ha actuado tras el trabajo");
    QCOMPARE(principal.statusBar()->currentMessage(), QString());
    if (como == s("marco con caja")) como = s("marco");
    pedir([] { QTest::qWait(300); });
    if (como == s("tilde")) {
      // After the work, the dead key composes the next letter as ever.
      QTRY_COMPARE_WITH_TIMEOUT(cajaDni->text(), s("á"), 10000);
      QTest::qWait(300);
      QCOMPARE(cajaDni->text(), s("á"));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(hecho(), "sin trabajo, no actúa", 10000);
    // The keys of the last input are the reader's bridge's until the registry answers for them:
    // left to the end, its copies would outlive the program.
    QTest::qWait(500);
  }

  // SIGTERM during long work (the desktop's session ends, a kill): the work goes on to its end, its
  // data whole, a box it shows after the signal neither shows nor waits (a question is answered No),
  // and the program ends as the work ends, with the signal's code. In a process of its own.
  void sigtermDuranteElTrabajo() {
    if (qEnvironmentVariableIsSet("CONSOLAWEB_HIJO_SIGTERM")) return finDelHijo();
    prueba::Vigia vigia(60, s("el programa no termina tras SIGTERM"));
    QTemporaryDir dir;
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(s("CONSOLAWEB_HIJO_SIGTERM"), dir.filePath(s("datos.db")));
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {s("sigtermDuranteElTrabajo")});
    QVERIFY(hijo.waitForFinished(40000));
    const QString salida = QString::fromUtf8(hijo.readAllStandardOutput());
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(salida.contains(s("trabajo hecho: 50 filas; pregunta: No\n")), qPrintable(salida));
    QVERIFY2(salida.contains(s("fin: %1\n").arg(128 + SIGTERM)), qPrintable(salida));
    // What the work wrote is whole: every row, committed.
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(s("QSQLITE"), s("sigterm"));
      db.setDatabaseName(dir.filePath(s("datos.db")));
      QVERIFY(db.open());
      QSqlQuery q(s("SELECT COUNT(*) FROM filas"), db);
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toInt(), 50);
    }
    QSqlDatabase::removeDatabase(s("sigterm"));
  }

  // The whole general export of the demo: the program answers a reader's question at every moment.
  void respondeDuranteLaExportacionGeneral() {
    prueba::Vigia vigia(600, s("la exportación general no termina"));
    VentanasDemo demo;
    std::unique_ptr<QWidget> w = demo.abrir(s("FrmExportarWeb"));
    QVERIFY(w);
    Cliente cliente;
    const QString fallo = cliente.arrancar();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    cliente.pedir(s("pulso"));
    QCOMPARE(cliente.respuesta().value(s("orden")).toString(), s("pulso"));
    w->findChild<QRadioButton*>(s("OptTodas"))->setChecked(true);
    demo.dialogos().responder({true});
    QTest::mouseClick(w->findChild<QPushButton*>(s("CmdOk")), Qt::LeftButton);
    QVERIFY2(demo.dialogos().mensajes().contains(s("Datos Creados")), qPrintable(demo.dialogos().todo().join(s(" | "))));
    cliente.pedir(s("fin"));
    const QJsonObject r = cliente.respuesta([] { QTest::qWait(10); });
    const double mayor = r.value(s("mayor")).toDouble();
    qInfo("Preguntas durante la exportación: %d; la respuesta más lenta: %.3f s", r.value(s("preguntas")).toInt(), mayor);
    QVERIFY(r.value(s("preguntas")).toInt() > 2);
    QVERIFY2(mayor <= 0.5, qPrintable(s("el programa tarda %1 s en responder").arg(mayor)));
  }

 private:
  // The program's part: long work from its event loop, a row at a pass in one transaction, SIGTERM
  // at the tenth, a question after it.
  void finDelHijo() {
    cartas::prepararCarpetaDocumentos();
    QSqlDatabase db = QSqlDatabase::addDatabase(s("QSQLITE"), s("hijo"));
    db.setDatabaseName(qEnvironmentVariable("CONSOLAWEB_HIJO_SIGTERM"));
    if (!db.open()) ::_exit(2);
    QSqlQuery(s("CREATE TABLE filas (n INTEGER)"), db);
    QTextStream salida(stdout);
    QTimer::singleShot(0, [&] {
      TrabajoEnCurso trabajo;
      db.transaction();
      QSqlQuery q(db);
      q.prepare(s("INSERT INTO filas VALUES (?)"));
      int n = 0;
      for (; n < 50; ++n) {
        q.addBindValue(n);
        q.exec();
        if (n == 10) ::raise(SIGTERM);
        DejarPintar(true);
        QThread::msleep(10);
      }
      db.commit();
      DialogosQt dialogos;
      const bool si = static_cast<Dialogos&>(dialogos).preguntaSiNo(s("¿Seguir?"));
      salida << "trabajo hecho: " << n << " filas; pregunta: " << (si ? "Sí" : "No") << Qt::endl;
    });
    const int codigo = QCoreApplication::exec();
    salida << "fin: " << codigo << Qt::endl;
    ::_exit(0);
  }
};

PRUEBA_MAIN(PruebaTrabajoLargo)
#include "prueba_trabajo_largo.moc"
