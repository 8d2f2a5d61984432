// A box asked for at the end of long work waits for a screen reader to say the last notice only
// while one runs, as the accessibility bus says (ScreenReaderEnabled, set here as the desktop sets
// it), not whenever accessibility is on: on a display and a D-Bus session of their own
// (tests/app/con_atspi.sh), where Qt's accessibility is on and its notices go out to the bus. The
// program's own path: the progress panel, its notices and DialogosQt's box.
#include "aplicacion_prueba.h"
#include "bus_accesibilidad.h"
#include "common/ui/accesible/foco_accesible.h"
#include "common/ui/accesible/interfaz_accesible.h"
#include "common/ui/accesible/lector_en_marcha.h"
#include "common/ui/dialogos_qt.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <sys/types.h>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// What went out while long work asked for its box: the notices, in order, and when the box was
// on the screen (its window exposed), counted from the ask; then the box is closed by Return, as a
// clerk closes it.
class Testigo : public QObject {
 public:
  QElapsedTimer desdePedida;
  QStringList avisos;
  qint64 msHastaCaja = -1;
  int avisosAntesDeCaja = -1;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String(kAvisoLector)) {
      avisos << static_cast<QWidget*>(o)->accessibleName();
    } else if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o) && !caja_) {
      caja_ = static_cast<QMessageBox*>(o);
      avisosAntesDeCaja = int(avisos.size());
    } else if (e->type() == QEvent::Expose && caja_ && msHastaCaja < 0 && o == caja_->windowHandle() &&
               caja_->windowHandle()->isExposed()) {
      msHastaCaja = desdePedida.elapsed();
      QTimer::singleShot(0, caja_, [caja = caja_] {
        QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(caja, &pulsada);
      });
    }
    return false;
  }

 private:
  QPointer<QMessageBox> caja_;
};

// A phase of 200 rows over ten seconds of the panel's clock, then the box the program shows when
// the work is done ("Datos Creados"). Told a reader: the phase's name at 0, its percentage at 3, 6
// and 9 s, and at the box the state there, 100 % at 10 s; a reader says the 90 % notice till 11.18
// s and the last till 13.43 s (1.2 s and 70 ms a character each), so a box waits 3.43 s for it.
constexpr qint64 msQueEsperaElLector = 13430 - 10000;
void trabajoConCaja(Testigo& testigo) {
  QWidget ventana;
  ventana.resize(700, 400);
  auto* panel = new PanelProgreso(&ventana);
  panel->move(20, 60);
  qint64 reloj = 0;
  panel->usarReloj([&reloj] { return reloj; });
  ventana.show();
  ventana.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&ventana));
  QCoreApplication::instance()->installEventFilter(&testigo);
  {
    TrabajoEnCurso trabajo;
    panel->fase(s("Facturas"), 200);
    for (int fila = 1; fila <= 200; ++fila) {
      reloj += 50;
      panel->avance(fila);
    }
    DialogosQt dialogos(&ventana);
    testigo.desdePedida.start();
    dialogos.mensaje(s("Datos Creados"), QString(), Dialogos::Icono::Informacion);
    panel->terminar();
  }
  QCoreApplication::instance()->removeEventFilter(&testigo);
}

const QStringList avisosDelTrabajo{s("Facturas"), s("Facturas, 30 %"), s("Facturas, 60 %"), s("Facturas, 90 %"),
                                   s("Facturas, 100 %")};
}  // namespace

class PruebaEsperaLector : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    InstalarFocoAccesible();
    InstalarInterfacesAccesibles();
    // Qt starts its AT-SPI bridge, which joins the bus a moment later, on the first question.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
  }

  // The bus's launcher stopped, as a hung desktop service: whether a screen reader runs is asked of
  // it without holding the program (once for a short while, then not at all), and the box after
  // long work comes at once. First of the tests, so that the program has not asked before.
  void busQueNoResponde() {
    const qint64 lanzador = prueba::LanzadorDelBus();
    QVERIFY(lanzador > 0);
    QCOMPARE(::kill(pid_t(lanzador), SIGSTOP), 0);
    struct Reanudar {
      pid_t pid;
      ~Reanudar() { ::kill(pid, SIGCONT); }
    } reanudar{pid_t(lanzador)};
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(LectorEnMarcha(), false);
    QVERIFY2(reloj.elapsed() < 1000, qPrintable(s("la primera pregunta tarda %1 ms").arg(reloj.elapsed())));
    Testigo testigo;
    trabajoConCaja(testigo);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(testigo.avisos, avisosDelTrabajo);
    QVERIFY2(testigo.msHastaCaja >= 0 && testigo.msHastaCaja <= 200,
             qPrintable(s("la caja sale a los %1 ms de pedirse").arg(testigo.msHastaCaja)));
    // Asked again once the two seconds between reads have passed: the read goes out, nothing waits.
    QTest::qWait(2100);
    reloj.restart();
    for (int i = 0; i < 20; ++i) LectorEnMarcha();
    QVERIFY2(reloj.elapsed() < 100, qPrintable(s("veinte preguntas tardan %1 ms").arg(reloj.elapsed())));
  }

  // The same work and box with the bus on, without a screen reader and with one. The notices go out
  // alike; the box waits for the last to be said only when a reader runs.
  void cajaTrasTrabajo_data() {
    QTest::addColumn<bool>("lector");
    QTest::addColumn<qint64>("msMinimo");
    QTest::addColumn<qint64>("msMaximo");  // -1: no bound
    QTest::newRow("bus de accesibilidad sin lector: la caja sale como sin bus") << false << qint64(0) << qint64(200);
    QTest::newRow("con lector: la caja espera a que diga el último aviso")
        << true << msQueEsperaElLector << qint64(-1);
    QTest::newRow("el lector se cierra: ya no se espera") << false << qint64(0) << qint64(200);
  }
  void cajaTrasTrabajo() {
    QFETCH(bool, lector);
    QFETCH(qint64, msMinimo);
    QFETCH(qint64, msMaximo);
    const QString error = prueba::AnunciarLector(lector);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The program follows the bus within a couple of seconds.
    QTRY_COMPARE_WITH_TIMEOUT(LectorEnMarcha(), lector, 3000);
    Testigo testigo;
    trabajoConCaja(testigo);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(testigo.avisos, avisosDelTrabajo);
    QCOMPARE(testigo.avisosAntesDeCaja, int(avisosDelTrabajo.size()));
    QVERIFY2(testigo.msHastaCaja >= msMinimo && (msMaximo < 0 || testigo.msHastaCaja <= msMaximo),
             qPrintable(s("la caja sale a los %1 ms de pedirse").arg(testigo.msHastaCaja)));
  }
};

PRUEBA_MAIN(PruebaEsperaLector)
#include "prueba_espera_lector.moc"
