// A screen reader is answered while a long run works: on a display and a D-Bus session of its own
// (tests/app/con_atspi.sh), an AT-SPI client in a process of its own (tests/app/lector_atspi.py)
// reads the labels of "Actualizar Web" while "Datos Registrados" goes through its customers, and
// reads the step the panel shows.
#include "aplicacion_prueba.h"
#include "common/ui/panel_progreso.h"
#include "datos_prueba.h"
#include "export/cambios/frm_exportar_web_cambios.h"

#include "common/ui/accesible/lector_en_marcha.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// The query is a string of about a hundred calls: the run answers it within a few passes of its
// progress (a few tenths of a second); one call a pass would take it half a minute. The work runs on
// a thread of its own, so only its own length keeps it going until the answer: this many customers
// take it about a second and a half, the answer came within its first fifth. The panel shows where
// the work is, not every row it went through: the reader reads whichever step the panel showed
// while the query was open.
constexpr int clientes = 20000;
}  // namespace

class PruebaLectorTrabajo : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
      QFAIL("Esta prueba se ejecuta con tests/app/con_atspi.sh (pantalla X y AT-SPI propios)");
    // Run with and without the bus saying a screen reader runs (tests/app/con_atspi.sh): the program
    // follows it.
    QTRY_COMPARE_WITH_TIMEOUT(LectorEnMarcha(), qEnvironmentVariable("CONSOLAWEB_LECTOR_EN_MARCHA") == QLatin1String("1"), 5000);
  }

  void respondeDuranteElTrabajo() {
    EntornoExportacion ent(s("lector_trabajo"), false);
    datos_prueba::codigos(ent.empresa());
    datos_prueba::abonados(ent.empresa(), 1, clientes);
    ent.empresa().ejecutar(s("UPDATE Abonados SET ActualizarWeb = 'S'"));
    FrmExportarWebCambios w(ent.ctx);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Qt starts its AT-SPI bridge, which joins the registry, on the first question about accessibility.
    QAccessible::isActive();
    QProcess lector;
    lector.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("CONSOLAWEB_FUENTES") + s("/tests/app/lector_atspi.py"),
                                                     QString::number(QCoreApplication::applicationPid())});
    QTRY_VERIFY_WITH_TIMEOUT(lector.canReadLine() || lector.state() == QProcess::NotRunning, 60000);
    QCOMPARE(lector.readLine().trimmed(), QByteArray("listo"));

    // Asked once the step is under way; its answer looked for each time the bar moves (a new step
    // sets it back to 0), with the steps shown meanwhile.
    QProgressBar* barra = w.panel()->barra();
    QLabel* fase = w.panel()->etiquetaFase();
    bool preguntado = false;
    int movimientos = 0, movimientoPregunta = 0, movimientoRespuesta = -1;
    QStringList leidas, pasosMostrados;
    connect(barra, &QProgressBar::valueChanged, this, [&] {
      if (movimientoRespuesta >= 0) return;
      ++movimientos;
      if (!pasosMostrados.contains(fase->text())) pasosMostrados << fase->text();
      if (!preguntado) {
        preguntado = true;
        movimientoPregunta = movimientos;
        lector.write("etiquetas\n");
        lector.waitForBytesWritten(5000);
        return;
      }
      lector.waitForReadyRead(0);
      if (!lector.canReadLine()) return;
      movimientoRespuesta = movimientos;
      for (const QJsonValue v : QJsonDocument::fromJson(lector.readLine()).object().value(s("etiquetas")).toArray())
        leidas << v.toString();
    });
    w.findChild<QRadioButton*>(s("OptGenerales"))->click();
    ent.dialogos.responder({true});
    QTest::mouseClick(w.findChild<QPushButton*>(s("CmdOk")), Qt::LeftButton);
    QCOMPARE(ent.dialogos.mensajes().last(), s("Datos Creados"));
    QVERIFY(preguntado);
    QVERIFY2(movimientoRespuesta >= 0, qPrintable(s("el lector no obtiene respuesta mientras dura el trabajo: %1")
                                                      .arg(QString::fromUtf8(lector.readAllStandardError()))));
    QVERIFY2(movimientoRespuesta > movimientoPregunta, "respondido antes de preguntar");
    QCOMPARE(pasosMostrados.first(), s("Datos Registrados"));
    // What it read is the window as it stood: a step the panel showed while it asked, and the fixed line.
    QVERIFY2(std::any_of(pasosMostrados.cbegin(), pasosMostrados.cend(), [&](const QString& p) { return leidas.contains(p); }),
             qPrintable(leidas.join(s(" | ")) + s(" / mostrados: ") + pasosMostrados.join(s(" | "))));
    QVERIFY2(leidas.contains(s("Espere un momento, por favor ...")), qPrintable(leidas.join(s(" | "))));
    lector.closeWriteChannel();
    if (!lector.waitForFinished(5000)) lector.kill();
  }
};

PRUEBA_MAIN(PruebaLectorTrabajo)
#include "prueba_lector_trabajo.moc"
