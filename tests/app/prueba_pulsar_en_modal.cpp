// Each press of the clerk in a modal window is an action of its own, however it comes: a click, a
// key, the copy of a key Qt's AT-SPI bridge posts back while a screen reader listens to keys, a
// reader's press (AT-SPI DoAction, a click Qt makes by a timer). In the print preview
// of two windows, on a MariaDB server of the test's own: "Guardar PDF" pressed while the server is
// stopped is told once; pressed again the same way once it answers, it writes the report; "Cerrar"
// then closes the preview and the print leaves no view behind in the company's database.
// Run by tests/app/con_atspi.sh (an X display and an AT-SPI bus of its own).
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/informes/vista_previa.h"
#include "demo_servidor_propio.h"
#include "dialogos_guion.h"
#include "servidor_propio.h"
#include "teclas_sistema.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr int segundos = 3;
const QDate hoy(2026, 6, 15);

// An AT-SPI client in a process of its own (tests/app/acciones_atspi.py or lector_atspi.py): one
// order a line, one JSON line back, read without waiting.
class ClienteAtspi {
 public:
  QString arrancar(const char* guion) {
    proceso_.start(L("/usr/bin/python3"), {qEnvironmentVariable("CONSOLAWEB_FUENTES") + L("/tests/app/") + L(guion),
                                            QString::number(QCoreApplication::applicationPid())});
    QElapsedTimer reloj;
    reloj.start();
    // The program's bridge joins the registry in its event loop, which runs meanwhile.
    while (!proceso_.canReadLine() && proceso_.state() != QProcess::NotRunning && reloj.elapsed() < 60000) {
      QCoreApplication::processEvents();
      proceso_.waitForReadyRead(50);
    }
    if (!proceso_.canReadLine()) return L("el cliente de AT-SPI no arranca: ") + QString::fromUtf8(proceso_.readAllStandardError());
    return proceso_.readLine().trimmed() == "listo" ? QString() : QString::fromUtf8(proceso_.readAllStandardError());
  }
  ~ClienteAtspi() {
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000)) proceso_.kill();
  }
  void pedir(const QString& orden) {
    proceso_.write(orden.toUtf8() + '\n');
    proceso_.waitForBytesWritten(5000);
  }
  // The answers come so far, each line's JSON.
  QList<QJsonObject> respuestas() {
    QList<QJsonObject> r;
    proceso_.waitForReadyRead(0);
    while (proceso_.canReadLine()) r << QJsonDocument::fromJson(proceso_.readLine()).object();
    return r;
  }

 private:
  QProcess proceso_;
};
}  // namespace

class PruebaPulsarEnModal : public QObject {
  Q_OBJECT
  DialogosGuion dialogos_;
  std::unique_ptr<ProgramaEnServidorPropio> programa_;
  ClienteAtspi acciones_;

  // The window whose print is tried, ready while the server answers.
  QWidget* preparar(const QString& ventana) {
    if (ventana == L("FrmWISolFactu")) return programa_->abrirFicha(L("FrmProcesos"), L("OptFacturas"), ventana);
    QWidget* w = programa_->abrir(ventana);
    if (auto* visu = w ? w->findChild<QAbstractButton*>(L("CmdVisu")) : nullptr) {
      dialogos_.responder({true, true});
      visu->click();
      dialogos_.descartarRespuestas();
    }
    return w;
  }

  // The work views the program's prints make in the company's database.
  int vistasDeImpresion() {
    return programa_->ctx()
        .empresa()
        .valor(L("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME LIKE 'Tmp%'"))
        .toInt();
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != L("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    QVERIFY2(TeclasDelSistema(), "falta xdotool: ejecute scripts/install-deps");
    REQUIERE_MARIADB();
    qputenv("CONSOLAWEB_CAJAS_REALES", "1");
    QAccessible::isActive();
    programa_ = std::make_unique<ProgramaEnServidorPropio>();
    const QString fallo = programa_->arrancar(dialogos_, L("pulsar"), hoy, segundos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    const QString a = acciones_.arrancar("acciones_atspi.py");
    QVERIFY2(a.isEmpty(), qPrintable(a));
  }
  void cleanupTestCase() { programa_.reset(); }
  void cleanup() {
    if (programa_) programa_->cerrarVentanas();
  }

  void guardarEnLaVista_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("como");
    for (const char* v : {"FrmCreaUsuarioPasCli", "FrmWISolFactu"})
      for (const char* c : {"clic", "tecla", "copia", "lector"}) QTest::newRow(qPrintable(L("%1, %2").arg(L(v), L(c)))) << L(v) << L(c);
  }
  void guardarEnLaVista() {
    QVERIFY(programa_);
    QFETCH(QString, ventana);
    QFETCH(QString, como);
    QWidget* w = preparar(ventana);
    QVERIFY2(w, qPrintable(ventana));
    auto* imprimir = w->findChild<QAbstractButton*>(L("cmdImprimir"));
    QVERIFY(imprimir && imprimir->isEnabled());
    const int vistasAntes = vistasDeImpresion();
    const QString callado = programa_->dir().filePath(L("callado-%1.pdf").arg(QTest::currentDataTag()));
    const QString escrito = programa_->dir().filePath(L("escrito-%1.pdf").arg(QTest::currentDataTag()));
    auto escritoEntero = [&] {
      QFile f(escrito);
      return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
    };
    // A press the row's way, made from the preview's own loop (each step returns at once). While a
    // screen reader listens to keys, Qt's AT-SPI bridge takes each key the window system sends and,
    // once the reader has let it pass, posts a copy of it to the window it came to: so "copia".
    const auto pulsar = [&](QPushButton* b) {
      if (como == L("clic")) Clic(b);
      else if (como == L("tecla")) {
        b->setFocus(Qt::OtherFocusReason);
        PulsarTecla(L("space"));
      } else if (como == L("copia")) {
        b->setFocus(Qt::OtherFocusReason);
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
          QCoreApplication::postEvent(b->window()->windowHandle(), new QKeyEvent(t, Qt::Key_Space, Qt::NoModifier, L(" ")));
      } else acciones_.pedir(L("pulsar\t") + b->text());
    };
    QStringList alCallar, trasResponder;
    int paso = 0;
    bool terminado = false;
    QElapsedTimer enPaso;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
      acciones_.respuestas();
      auto* v = dynamic_cast<informes::VistaPreviaInforme*>(QApplication::activeModalWidget());
      if (paso == 0 && (!v || QApplication::activeWindow() != v)) return;
      auto* pdf = v ? v->findChild<QPushButton*>(L("BtnPdf")) : nullptr;
      QPushButton* cerrar = nullptr;
      if (v)
        for (QPushButton* b : v->findChildren<QPushButton*>())
          if (b->text() == L("Cerrar")) cerrar = b;
      const bool tarde = enPaso.isValid() && enPaso.elapsed() > 8 * segundos * 1000;
      switch (paso) {
        case 0:
          if (!pdf || !cerrar) break;
          dialogos_.limpiar();
          dialogos_.responderGuardar(callado);
          programa_->servidor().detener();
          pulsar(pdf);
          ++paso;
          enPaso.start();
          return;
        case 1:
          // Told, and the box gone again.
          if (!tarde && (dialogos_.mensajes().isEmpty() || !v || QApplication::activeWindow() != v)) return;
          programa_->servidor().reanudar();
          alCallar = dialogos_.mensajes();
          dialogos_.limpiar();
          dialogos_.descartarRespuestas();
          dialogos_.responderGuardar(escrito);
          if (pdf) pulsar(pdf);
          ++paso;
          enPaso.start();
          return;
        case 2:
          if (!tarde && (!escritoEntero() || !v || QApplication::activeWindow() != v)) return;
          trasResponder = dialogos_.mensajes();
          if (cerrar) pulsar(cerrar);
          ++paso;
          enPaso.start();
          return;
        case 3:
          if (v && !tarde) return;
          if (v) v->reject();
          terminado = true;
          vigia.stop();
          return;
      }
      // Not as expected: the preview closes, ending the click on "Imprimir".
      if (v) v->reject();
      terminado = true;
      vigia.stop();
    });
    vigia.start(50);
    dialogos_.limpiar();
    Clic(imprimir);
    QTRY_VERIFY_WITH_TIMEOUT(terminado, 120000);
    programa_->servidor().reanudar();
    QTest::qWait(300);
    QVERIFY2(paso == 3, qPrintable(L("paso %1").arg(paso)));
    QVERIFY2(alCallar.size() == 1 && alCallar.first().contains(L("no ha respondido en %1 segundos").arg(segundos)),
             qPrintable(alCallar.join(L(" | "))));
    QVERIFY2(trasResponder.isEmpty(), qPrintable(trasResponder.join(L(" | "))));
    QVERIFY2(escritoEntero(), "no se ha escrito el informe");
    // The print's work view is gone with the print.
    QTRY_COMPARE(vistasDeImpresion(), vistasAntes);
    QCOMPARE(dialogos_.mensajes(), QStringList());
  }
};

PRUEBA_MAIN(PruebaPulsarEnModal)
#include "prueba_pulsar_en_modal.moc"
