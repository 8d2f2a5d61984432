// Long work as a person and a screen reader meet it, on an X display and a D-Bus session of their own
// (tests/app/con_atspi.sh): keys and clicks go through the window system (XTest), the program's own
// boxes are shown, and an AT-SPI client in a process of its own (tests/app/acciones_atspi.py) acts on
// the windows and times the program's answers.
#include "aplicacion_prueba.h"
#include "common/contexto.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "teclas_sistema.h"
#include "ventanas_demo.h"
#include "vigia.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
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

#include <functional>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// The AT-SPI client: one order, one JSON line back.
class Cliente {
 public:
  QString arrancar() {
    proceso_.start(s("/usr/bin/python3"), {qEnvironmentVariable("CONSOLAWEB_FUENTES") + s("/tests/app/acciones_atspi.py"),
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
    while (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning && reloj.elapsed() < ms)
      proceso_.waitForReadyRead(100);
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
    QAccessible::isActive();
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

  // What a reader does to the windows under long work (a press, a text set, a focus asked) changes
  // nothing then or after; the reader is answered meanwhile.
  void lectorNoActuaDuranteElTrabajo() {
    Cliente cliente;
    const QString fallo = cliente.arrancar();
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    QWidget ventana;
    ventana.resize(500, 300);
    auto* caja = new QLineEdit(&ventana);
    caja->setAccessibleName(s("Nombre"));
    auto* otra = new QLineEdit(&ventana);
    otra->setAccessibleName(s("Otra"));
    otra->move(0, 40);
    auto* boton = new QPushButton(s("Actualizar"), &ventana);
    boton->move(0, 80);
    auto* marca = new QCheckBox(s("Solo contratos"), &ventana);
    marca->move(0, 120);
    int pulsado = 0;
    connect(boton, &QPushButton::clicked, [&pulsado] { ++pulsado; });
    QVERIFY(alFrente(ventana));
    caja->setFocus();
    QTest::qWait(200);
    {
      TrabajoEnCurso trabajo;
      const auto pasar = [] { trabajar(30); };
      for (const QString& orden : {s("pulsar\tActualizar"), s("pulsar\tSolo contratos"), s("escribir\tNombre\tx"), s("foco\tOtra")}) {
        cliente.pedir(orden);
        const QJsonObject r = cliente.respuesta(pasar);
        QVERIFY2(!r.contains(s("error")), qPrintable(orden + s(": ") + r.value(s("error")).toString()));
      }
      trabajar(500);
      QCOMPARE(pulsado, 0);
      QVERIFY(!marca->isChecked());
      QCOMPARE(caja->text(), QString());
      QVERIFY(caja->hasFocus());
    }
    QTest::qWait(500);
    QCOMPARE(pulsado, 0);
    QVERIFY(!marca->isChecked());
    QCOMPARE(caja->text(), QString());
    // Once the work is over, the reader acts again.
    cliente.pedir(s("pulsar\tActualizar"));
    cliente.respuesta([] { QTest::qWait(10); });
    QTRY_COMPARE(pulsado, 1);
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
};

PRUEBA_MAIN(PruebaTrabajoLargo)
#include "prueba_trabajo_largo.moc"
