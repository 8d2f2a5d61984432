// Windows' own actions (a click, outside long work) with the company's and the web's databases on a
// MariaDB server of the test's own, whose process is stopped (it hangs without closing anything)
// before the click: the action waits for the server once, one answer time and a margin, however
// many calls it has left (a session setting left unanswered is not followed by a new session and a
// second wait), says which database did not answer, and the clerk's next click once the server
// answers asks it again and works. Record windows opened by a click while the company (or the web)
// does not answer read their list again when a navigation button is pressed: while still silent the
// click says why, naming the database; once the server answers they show the rows a window opened
// then shows. A web viewer whose own description closes it after a web time-out still does so.
// An action that meets the silent server shows one box telling it, naming the database and the
// answer time, never one for each statement it then did not send. Each click in a modal window
// (the print preview) is an action of its own: after a click there that met the silent server, the
// next one asks it again.
#include "aplicacion_prueba.h"
#include "app/frm_main.h"
#include "app/ventanas.h"
#include "bd_prueba.h"
#include "demo_servidor_propio.h"
#include "common/contexto.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/aplicacion.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "common/informes/vista_previa.h"
#include "demo/bases_demo.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"
#include "schema/ejecutor_esquema.h"
#include "schema/procesos_esquema.h"
#include "servidor_propio.h"
#include "teclas_sistema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// The answer time of both connections, and what a click may take beyond it while the server is
// stopped: ending the statement from a session of its own (a second), and a loaded machine.
constexpr int segundos = 5;
constexpr qint64 msMaximo = segundos * 1000 + 4000;

const QDate hoy(2026, 6, 15);

// The words of a failure the clerk reads after a click that did not work.
bool fallida(const QString& texto) {
  return texto.contains(L("no ha respondido")) || texto.contains(L("Fallo en la conexión web")) ||
         texto.contains(L("La acción no ha terminado"));
}

// A click as the clerk's, timed.
qint64 pulsar(QAbstractButton* b) {
  QElapsedTimer reloj;
  reloj.start();
  QTest::mouseClick(b, Qt::LeftButton);
  return reloj.elapsed();
}

// The row a record window shows, column by column.
QString filaEnTexto(const FilaFicha& f) {
  QStringList columnas = f.columnas();
  columnas.sort();
  QStringList r;
  for (const QString& c : std::as_const(columnas)) r << c + L("=") + f.valor(c).toString();
  return r.join(L("; "));
}
}  // namespace

class PruebaAccionesCalladas : public QObject {
  Q_OBJECT
  DialogosGuion dialogos_;
  std::unique_ptr<ProgramaEnServidorPropio> programa_;
  prueba::ServidorPropio* servidor_ = nullptr;
  Contexto* ctx_ = nullptr;
  FrmMain* principal_ = nullptr;

  QString base(bool web) const { return (web ? ctx_->web() : ctx_->empresa()).parametros().baseDatos; }
  QWidget* abrirFicha(const QString& selector, const QString& opcion, const QString& ventana) {
    return programa_->abrirFicha(selector, opcion, ventana);
  }
  QWidget* abrir(const QString& nombre) { return programa_->abrir(nombre); }

 private slots:
  void initTestCase() {
    REQUIERE_MARIADB();
    programa_ = std::make_unique<ProgramaEnServidorPropio>();
    const QString fallo = programa_->arrancar(dialogos_, L("acciones"), hoy, segundos);
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    servidor_ = &programa_->servidor();
    ctx_ = &programa_->ctx();
    principal_ = &programa_->principal();
  }
  void cleanupTestCase() { programa_.reset(); }
  void init() {
    // Invoice-copy requests waiting on the web, for its viewer ("Vaciar tablas web" empties them).
    if (ctx_ && ctx_->web().valor(L("SELECT COUNT(*) FROM SolicitudFacturas")).toInt() == 0)
      for (int i = 1; i <= 3; ++i)
        ctx_->web().ejecutar(L("INSERT INTO SolicitudFacturas (NumeroCliente, Email, FechaInicial, FechaFinal, FechaRegistro, "
                               "HoraRegistro) VALUES (?, ?, ?, ?, ?, ?)"),
                             {i, L("cliente%1@demo.es").arg(i), QDate(2026, 1, 1), QDate(2026, 5, 31), hoy,
                              QDateTime(QDate(1899, 12, 30), QTime(9, i))});
    dialogos_.limpiar();
    dialogos_.descartarRespuestas();
    if (ctx_) ctx_->FalloCarga = false;
  }
  void cleanup() {
    // Each case opens its windows anew.
    if (programa_) programa_->cerrarVentanas();
  }

  // Actions of several windows on either database, each clicked once with the server stopped and
  // once more after it answers again. The schema's processes first set the company's session (a
  // setting its server leaves unanswered must not be followed by a second wait on a new session).
  void accionCallada_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("web");
    QTest::newRow("Proceso 24, empresa") << L("FrmAñadirTablas11") << L("Command23") << false;
    QTest::newRow("Proceso 25, web") << L("FrmAñadirTablas11") << L("Command24") << true;
    QTest::newRow("Vaciar tablas web") << L("FrmBorrarWeb") << L("Command1") << true;
    QTest::newRow("Tipos de Suministro, Mostrar Último") << L("FrmWIDatosRegistradosSuministro") << L("cmdUltimo") << false;
    QTest::newRow("Solicitud Facturas Web, Mostrar Último") << L("FrmSolFactuWeb") << L("cmdUltimo") << true;
  }
  void accionCallada() {
    QVERIFY(ctx_);
    QFETCH(QString, ventana);
    QFETCH(QString, boton);
    QFETCH(bool, web);
    QWidget* w = abrir(ventana);
    QVERIFY2(w, qPrintable(ventana));
    auto* b = w->findChild<QAbstractButton*>(boton);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(boton));
    dialogos_.limpiar();
    // Every question the clerk is asked is answered "Sí".
    dialogos_.responder({true, true, true, true});
    servidor_->detener();
    const qint64 ms = pulsar(b);
    servidor_->reanudar();
    dialogos_.descartarRespuestas();
    const QString dicho = dialogos_.mensajes().join(L(" | "));
    QVERIFY2(ms < msMaximo, qPrintable(L("%1 ms: %2").arg(ms).arg(dicho)));
    // Told, naming the database that did not answer (a web viewer's load rule aside).
    QVERIFY2(dicho.contains(base(web)) || dicho.contains(L("Fallo en la conexión web")), qPrintable(dicho));
    QVERIFY(w->isVisible());

    // The clerk's next click asks the server again, and it answers.
    dialogos_.limpiar();
    dialogos_.responder({true, true, true, true});
    pulsar(b);
    dialogos_.descartarRespuestas();
    const QString despues = dialogos_.mensajes().join(L(" | "));
    QVERIFY2(!fallida(despues), qPrintable(despues));
  }

  // One action on the stopped server, counted in boxes: the schema's processes (the first call
  // that waits is the process's session setting, which lets its failure pass) and other windows'.
  // One box tells the silence, naming the database and the answer time; the statements not sent
  // after it are said in the process's closing line, not each in a box of its own.
  void unaCaja_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("boton");  // a button's name, or a schema process's caption
    for (const char* p : {"Proceso 3", "Proceso 15", "Proceso 6", "Proceso 24"})
      QTest::newRow(p) << L("FrmAñadirTablas11") << L(p);
    QTest::newRow("Vaciar tablas web") << L("FrmBorrarWeb") << L("Command1");
    QTest::newRow("Tipos de Suministro, Mostrar Último") << L("FrmWIDatosRegistradosSuministro") << L("cmdUltimo");
  }
  void unaCaja() {
    QVERIFY(ctx_);
    QFETCH(QString, ventana);
    QFETCH(QString, boton);
    const esquema::Proceso* proceso = ventana == L("FrmAñadirTablas11") ? esquema::proceso(boton) : nullptr;
    QWidget* w = abrir(ventana);
    QVERIFY2(w, qPrintable(ventana));
    auto* b = w->findChild<QAbstractButton*>(proceso ? proceso->boton : boton);
    QVERIFY2(b && b->isEnabled(), qPrintable(boton));
    dialogos_.limpiar();
    dialogos_.responder({true});  // the process's confirmation
    servidor_->detener();
    const qint64 ms = pulsar(b);
    servidor_->reanudar();
    dialogos_.descartarRespuestas();
    const QStringList mensajes = dialogos_.mensajes();
    const QString dicho = mensajes.join(L(" | "));
    QVERIFY2(ms < msMaximo, qPrintable(L("%1 ms: %2").arg(ms).arg(dicho)));
    // The boxes that tell a failure (a closing line that counts what was not sent says "no respondía").
    QStringList fallos;
    for (const QString& m : mensajes)
      if (fallida(m) || m.contains(L("otra llamada"))) fallos << m;
    QVERIFY2(fallos.size() == 1, qPrintable(dicho));
    QVERIFY2(fallos.first().contains(L("no ha respondido en %1 segundos").arg(segundos)), qPrintable(dicho));
    QVERIFY2(fallos.first().contains(base(false)) || fallos.first().contains(base(true)), qPrintable(dicho));
    QVERIFY2(!dicho.contains(L("otra llamada")), qPrintable(dicho));
    if (proceso) {
      // The box, then the closing line, which says what was not sent when the box did not.
      QCOMPARE(mensajes.size(), 2);
      QVERIFY2(mensajes.last().startsWith(proceso->fin), qPrintable(dicho));
      QVERIFY2(mensajes.first().contains(L("no se ha enviado")) || mensajes.last().contains(L("no se le ha pedido nada más")),
               qPrintable(dicho));
    }
    QVERIFY(w->isVisible());
  }

  // The print preview is a modal window with its own event loop inside the click on "Imprimir":
  // "Guardar PDF" while the server is stopped is told after the answer time; once the server
  // answers, "Guardar PDF" again writes the report.
  void vistaPreviaCallada() {
    QVERIFY(ctx_);
    QWidget* w = abrirFicha(L("FrmProcesos"), L("OptFacturas"), L("FrmWISolFactu"));
    QVERIFY(w);
    auto* imprimir = w->findChild<QAbstractButton*>(L("cmdImprimir"));
    QVERIFY(imprimir && imprimir->isEnabled());
    const QString callado = programa_->dir().filePath(L("callado.pdf")), escrito = programa_->dir().filePath(L("escrito.pdf"));
    auto escritoEntero = [&] {
      QFile f(escrito);
      return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
    };
    qint64 ms = -1;
    QStringList alCallar, trasResponder;
    bool vista = false, terminado = false;
    // Inside the preview's loop, as the clerk's clicks there come (through the window system on a
    // display: each is waited for until its action is seen done).
    std::function<void()> enLaVista = [&] {
      auto* v = dynamic_cast<informes::VistaPreviaInforme*>(QApplication::activeModalWidget());
      if (!v) return QTimer::singleShot(50, enLaVista);
      vista = true;
      // However it ends, the server answers and the preview closes, ending the click on "Imprimir".
      const std::shared_ptr<void> alSalir(nullptr, [&, v](void*) {
        servidor_->reanudar();
        v->reject();
        terminado = true;
      });
      if (auto* pdf = v->findChild<QPushButton*>(L("BtnPdf"))) {
        dialogos_.limpiar();
        dialogos_.responderGuardar(callado);
        servidor_->detener();
        QElapsedTimer reloj;
        reloj.start();
        Clic(pdf);
        QTRY_VERIFY_WITH_TIMEOUT(!dialogos_.mensajes().isEmpty(), 4 * msMaximo);
        ms = reloj.elapsed();
        QTest::qWait(200);  // the rest of that click, refused at once
        servidor_->reanudar();
        alCallar = dialogos_.mensajes();
        dialogos_.limpiar();
        dialogos_.responderGuardar(escrito);
        Clic(pdf);
        QTRY_VERIFY_WITH_TIMEOUT(escritoEntero(), 60000);
        QTest::qWait(200);  // the page shown read again
        trasResponder = dialogos_.mensajes();
      }
    };
    QTimer::singleShot(0, enLaVista);
    dialogos_.limpiar();
    Clic(imprimir);
    QTRY_VERIFY_WITH_TIMEOUT(terminado, 120000);
    QVERIFY2(vista, "no se ha abierto la vista previa");
    const QString dicho = alCallar.join(L(" | "));
    QVERIFY2(ms >= 0 && ms < msMaximo, qPrintable(L("%1 ms: %2").arg(ms).arg(dicho)));
    QVERIFY2(alCallar.size() == 1 && alCallar.first().contains(base(false)) &&
                 alCallar.first().contains(L("no ha respondido en %1 segundos").arg(segundos)),
             qPrintable(dicho));
    QVERIFY2(trasResponder.isEmpty(), qPrintable(trasResponder.join(L(" | "))));
    // The file written is the report: a PDF, whole.
    QFile f(escrito);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY2(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF") && pdf.contains("/Page"), pdf.left(64).constData());
    // Closing the preview ends the click on "Imprimir", which says nothing more.
    QTest::qWait(100);
    QCOMPARE(dialogos_.mensajes(), QStringList());
  }

  // Record windows opened from their chooser with the server stopped, then browsed.
  void fichaAbiertaCallada_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("boton");  // the first navigation button pressed
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("cierra");  // a web time-out while loading closes it
    const QString procesos = L("FrmProcesos"), consultar = L("FrmConsultarWeb");
    QTest::newRow("Tipos de Suministro") << procesos << L("OptSuministro") << L("FrmWIDatosRegistradosSuministro")
                                         << L("cmdSiguiente") << false << false;
    QTest::newRow("Datos del Titular") << procesos << L("OptTitular") << L("FrmWIDatosRegistradosTitular") << L("cmdPrimero")
                                       << false << false;
    QTest::newRow("Domiciliación Bancaria") << procesos << L("OptDomiciliacion") << L("FrmWIDatosRegistradosDomiciliacion")
                                            << L("cmdUltimo") << false << false;
    QTest::newRow("Solicitudes de Facturas") << procesos << L("OptFacturas") << L("FrmWISolFactu") << L("cmdAnterior")
                                             << false << false;
    QTest::newRow("Solicitud Facturas Web") << consultar << L("OptFacturas") << L("FrmSolFactuWeb") << L("cmdSiguiente")
                                            << true << false;
    QTest::newRow("Cambios Tipo de Suministro Web") << consultar << L("OptSuministro")
                                                    << L("FrmDatosRegistradosSuministroWeb") << L("cmdPrimero") << true << true;
  }
  void fichaAbiertaCallada() {
    QVERIFY(ctx_);
    QFETCH(QString, selector);
    QFETCH(QString, opcion);
    QFETCH(QString, ventana);
    QFETCH(QString, boton);
    QFETCH(bool, web);
    QFETCH(bool, cierra);
    QVERIFY2(!principal_->ventanaAbierta(ventana), qPrintable(ventana));
    QWidget* s = abrir(selector);
    QVERIFY(s);
    auto* o = s->findChild<QRadioButton*>(opcion);
    QVERIFY(o);
    o->setChecked(true);
    auto* ok = s->findChild<QAbstractButton*>(L("CmdOk"));
    QVERIFY(ok);

    dialogos_.limpiar();
    servidor_->detener();
    qint64 ms = pulsar(ok);
    QString dicho = dialogos_.mensajes().join(L(" | "));
    QVERIFY2(ms < msMaximo, qPrintable(L("%1 ms: %2").arg(ms).arg(dicho)));
    if (web) {
      // The web viewers' load rule: its one message, the load-failed flag raised.
      QCOMPARE(dialogos_.mensajes(), QStringList{L("Fallo en la conexión web. Inténtelo de nuevo")});
      QVERIFY(ctx_->FalloCarga);
    } else {
      QVERIFY2(dicho.contains(base(false)), qPrintable(dicho));
    }
    auto* w = qobject_cast<VentanaFicha*>(principal_->ventanaAbierta(ventana));
    if (cierra) {
      QVERIFY2(!w, "la ventana sigue abierta tras el fallo de la web al cargar");
      return;
    }
    QVERIFY2(w, qPrintable(ventana));
    QVERIFY(w->filaMostrada().vacia());
    auto* primero = w->findChild<QAbstractButton*>(boton);
    auto* siguiente =
        w->findChild<QAbstractButton*>(boton == L("cmdUltimo") ? L("cmdAnterior") : L("cmdSiguiente"));
    QVERIFY(primero && siguiente);

    // Still silent: the click says why, naming the database.
    dialogos_.limpiar();
    ms = pulsar(primero);
    dicho = dialogos_.mensajes().join(L(" | "));
    QVERIFY2(ms < msMaximo, qPrintable(L("%1 ms: %2").arg(ms).arg(dicho)));
    QVERIFY2(dicho.contains(base(web)) && !dicho.contains(L("Fallo en la conexión web")), qPrintable(dicho));
    QVERIFY(w->filaMostrada().vacia());

    // Answering again: the same click reads the list and shows what a window opened now shows.
    servidor_->reanudar();
    std::unique_ptr<QWidget> nueva(programa_->registro().crear(ventana, *ctx_));
    auto* referencia = qobject_cast<VentanaFicha*>(nueva.get());
    QVERIFY(referencia);
    QVERIFY2(!referencia->filaMostrada().vacia(), "la ventana no tiene filas con estos datos");
    if (boton == L("cmdUltimo")) QTest::mouseClick(referencia->findChild<QAbstractButton*>(boton), Qt::LeftButton);
    dialogos_.limpiar();
    pulsar(primero);
    QCOMPARE(dialogos_.mensajes(), QStringList());
    QVERIFY(!w->filaMostrada().vacia());
    QCOMPARE(filaEnTexto(w->filaMostrada()), filaEnTexto(referencia->filaMostrada()));
    // And the next row on from it, as there (what both say at the end of the list too).
    QTest::mouseClick(referencia->findChild<QAbstractButton*>(siguiente->objectName()), Qt::LeftButton);
    const QStringList alli = dialogos_.mensajes();
    dialogos_.limpiar();
    pulsar(siguiente);
    QCOMPARE(filaEnTexto(w->filaMostrada()), filaEnTexto(referencia->filaMostrada()));
    QCOMPARE(dialogos_.mensajes(), alli);
  }
};

PRUEBA_MAIN(PruebaAccionesCalladas)
#include "prueba_acciones_calladas.moc"
