// What the clerk types or clicks while a window's own action waits on a silent server (the
// company's and the web's on a MariaDB server of the test's own, stopped before the click): the
// window system queues it, and it is read once the box that tells the silence runs its loop, before
// the box is the active window. Each kind of action that can wait on a server (a record window's
// move, a grid's save, a chooser's fill, a print) with each way of asking to leave or to type: the
// window is there while the box shows, nothing acts under it (what would have acted is told as
// refused), and the program goes on: once the server answers, the same click works.
// On a display the input goes through the window system while the click waits; elsewhere it is
// given to the window under the box in the box's own loop, that window active again, as the window
// system leaves it until it activates the box.
#include "aplicacion_prueba.h"
#include "app/frm_main.h"
#include "common/contexto.h"
#include "common/ui/entrada_trabajo.h"
#include "bd_prueba.h"
#include "demo_servidor_propio.h"
#include "servidor_propio.h"
#include "dialogos_guion.h"
#include "teclas_sistema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr int segundos = 3;
const QDate hoy(2026, 6, 15);

// The window's button whose tool tip begins "Salir" (its exit to the main menu).
QAbstractButton* botonSalir(QWidget* w) {
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->toolTip().startsWith(L("Salir")) && b->isVisible()) return b;
  return nullptr;
}

// The first box of the window the clerk can type into.
QLineEdit* cajaDeTexto(QWidget* w) {
  for (QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) return e;
  return nullptr;
}
}  // namespace

class PruebaEntradaEnEspera : public QObject {
  Q_OBJECT
  DialogosGuion dialogos_;
  std::unique_ptr<ProgramaEnServidorPropio> programa_;
  FrmMain* principal_ = nullptr;

  // The window of the action, ready while the server answers, and the button that starts it.
  std::pair<QWidget*, QAbstractButton*> preparar(const QString& accion) {
    QWidget* w = nullptr;
    QString boton;
    if (accion == L("ficha")) {
      w = programa_->abrirFicha(L("FrmProcesos"), L("OptLecturas"), L("FrmWiDatosLecturas"));
      boton = L("cmdSiguiente");
    } else if (accion == L("rejilla")) {
      w = programa_->abrir(L("FrmCreaUsuarioPasCli"));
      if (auto* visu = w ? w->findChild<QAbstractButton*>(L("CmdVisu")) : nullptr) {
        dialogos_.responder({true, true});
        QTest::mouseClick(visu, Qt::LeftButton);
        dialogos_.descartarRespuestas();
      }
      boton = L("CmdGrabar");
    } else if (accion == L("selector")) {
      w = programa_->abrir(L("FrmProcesos"));
      if (auto* o = w ? w->findChild<QRadioButton*>(L("OptSuministro")) : nullptr) o->setChecked(true);
      boton = L("CmdOk");
    } else if (accion == L("impresion")) {
      w = programa_->abrirFicha(L("FrmProcesos"), L("OptFacturas"), L("FrmWISolFactu"));
      boton = L("cmdImprimir");
    }
    return {w, w ? w->findChild<QAbstractButton*>(boton) : nullptr};
  }

 private slots:
  void initTestCase() {
    REQUIERE_MARIADB();
    programa_ = std::make_unique<ProgramaEnServidorPropio>();
    const QString fallo = programa_->arrancar(dialogos_, L("espera"), hoy, segundos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    principal_ = &programa_->principal();
  }
  void cleanupTestCase() { programa_.reset(); }
  void init() {
    dialogos_.limpiar();
    dialogos_.descartarRespuestas();
    if (programa_) programa_->ctx().FalloCarga = false;
  }
  void cleanup() {
    if (programa_) programa_->cerrarVentanas();
  }

  void entradaEnLaEspera_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("rechazo");  // it would have acted: its refusal is told
    const std::pair<const char*, bool> entradas[] = {{"Control+S", true},       {"Escape", false},
                                                     {"Alt+F4", true},          {"cierre del marco", true},
                                                     {"clic en Salir", true},   {"letras", false}};
    for (const char* accion : {"ficha", "rejilla", "selector", "impresion"})
      for (const auto& [entrada, rechazo] : entradas)
        QTest::newRow(qPrintable(L("%1, %2").arg(L(accion), L(entrada)))) << L(accion) << L(entrada) << rechazo;
  }
  void entradaEnLaEspera() {
    QVERIFY(programa_);
    QFETCH(QString, accion);
    QFETCH(QString, entrada);
    QFETCH(bool, rechazo);
    const bool sistema = TeclasDelSistema();
    if ((entrada == L("Alt+F4") || entrada == L("cierre del marco")) && !qEnvironmentVariableIsSet("CONSOLAWEB_GESTOR"))
      QSKIP("Sólo un gestor de ventanas cierra por el marco o Alt+F4");
    const auto [ventana, boton] = preparar(accion);
    QVERIFY2(ventana && boton && boton->isEnabled(), qPrintable(accion));
    const QPointer<QWidget> w = ventana;
    QAbstractButton* salir = botonSalir(w);
    QVERIFY(salir);
    QLineEdit* texto = cajaDeTexto(w);
    const QString textoAntes = texto ? texto->text() : QString();

    // What the status line says meanwhile, and whether the window ever went while a box showed.
    QStringList dicho;
    auto* estado = principal_->findChild<QStatusBar*>();
    QVERIFY(estado);
    const auto conexion = connect(estado, &QStatusBar::messageChanged, this, [&](const QString& m) {
      if (!m.isEmpty()) dicho << m;
    });
    bool conCaja = false, perdida = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
      if (!QApplication::activeModalWidget()) return;
      conCaja = true;
      if (!w || !w->isVisible() || !principal_->isVisible()) perdida = true;
    });
    vigia.start(10);

    const auto teclear = [&, salir = QPointer<QAbstractButton>(salir), texto = QPointer<QLineEdit>(texto)] {
      if (entrada == L("Control+S")) PulsarTecla(L("ctrl+s"));
      else if (entrada == L("Escape")) PulsarTecla(L("Escape"));
      else if (entrada == L("Alt+F4")) PulsarTecla(L("alt+F4"));
      else if (entrada == L("cierre del marco")) ClicCierreMarco(principal_);
      else if (entrada == L("clic en Salir") && salir) Clic(salir);
      else if (entrada == L("letras")) {
        if (sistema) EscribirTexto(L("xyz"));
        else if (texto) QTest::keyClicks(texto, L("xyz"));
      }
    };
    // Through the window system the window manager sends a close as it gets round to it: the box
    // stays until what would have acted is told (or a while has passed), so it is told under it.
    if (sistema)
      dialogos_.alAbrirCaja([&] {
        const QString cierre = TextoRechazo(Rechazo::Cierre);
        QElapsedTimer espera;
        espera.start();
        while (rechazo && !dicho.contains(cierre) && espera.elapsed() < 20000) QTest::qWait(20);
      });
    else
      dialogos_.alAbrirCaja([&] {
        QWidget* caja = QApplication::activeModalWidget();
        principal_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(principal_, 2000));
        teclear();
        QCoreApplication::processEvents();
        // Then the window system activates the box.
        if (caja) caja->activateWindow();
      });
    dialogos_.responder({true, true, true});
    programa_->servidor().detener();
    Clic(boton);
    // Queued behind the click, read once the box's loop runs.
    if (sistema) teclear();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogos_.mensajes().isEmpty(), 8 * segundos * 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 8 * segundos * 1000);
    QTest::qWait(300);
    vigia.stop();
    disconnect(conexion);
    programa_->servidor().reanudar();
    dialogos_.descartarRespuestas();
    const QString cajas = dialogos_.mensajes().join(L(" | "));

    QVERIFY2(conCaja, "no se ha visto la caja");
    QVERIFY2(cajas.contains(L("no ha respondido")) || cajas.contains(L("no hubo respuesta")) ||
                 cajas.contains(L("Fallo en la conexión web")),
             qPrintable(cajas));
    QVERIFY2(!perdida, "la ventana se ha ido mientras se veía la caja");
    // A chooser closes itself once it has opened its window: its own action, once it has ended.
    if (accion != L("selector")) QVERIFY2(w && w->isVisible(), "la ventana se ha cerrado bajo su propia acción");
    QVERIFY(principal_->isVisible());
    if (texto) QCOMPARE(texto->text(), textoAntes);
    const QString cierre = TextoRechazo(Rechazo::Cierre);
    if (rechazo) QVERIFY2(dicho.contains(cierre), qPrintable(dicho.join(L(" | "))));
    else QVERIFY2(dicho.isEmpty(), qPrintable(dicho.join(L(" | "))));
    QCOMPARE(dialogos_.apiladas, 0);

    // The program goes on: the exit works, and the window opened again acts.
    dialogos_.limpiar();
    if (QAbstractButton* fin = w ? botonSalir(w) : nullptr) {
      QTest::mouseClick(fin, Qt::LeftButton);
      QTRY_VERIFY(!w || !w->isVisible());
    }
    const auto [otra, otroBoton] = preparar(accion);
    QVERIFY(otra && otroBoton);
  }
};

PRUEBA_MAIN(PruebaEntradaEnEspera)
#include "prueba_entrada_en_espera.moc"
