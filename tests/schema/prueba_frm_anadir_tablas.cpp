// The window "Modificar y Añadir Tablas" driven as the user does.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/contexto.h"
#include "common/ui/registro_ventanas.h"
#include "dialogos_guion.h"
#include "fixturas_esquema.h"
#include "schema/frm_anadir_tablas11.h"
#include "schema/procesos_esquema.h"
#include "schema/registro_schema.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
// Notes whether the information panel is on screen when each message is shown.
class DialogosConPanel : public DialogosGuion {
 public:
  // Stays null until Entorno has built the window, so a message shown during construction is noted
  // as false.
  QWidget* ventana = nullptr;
  // One entry per message, in the order shown.
  QList<bool> panelVisible;
  void mensaje(const QString& texto, const QString& titulo, Icono icono) override {
    QWidget* panel = ventana ? ventana->findChild<QWidget*>(QStringLiteral("PanelInformacion")) : nullptr;
    // isVisible() also needs every ancestor up to the window to be shown, which is why Entorno
    // calls show(). The state is noted before the message is passed on to the base class.
    panelVisible << (panel && panel->isVisible());
    DialogosGuion::mensaje(texto, titulo, icono);
  }
};

// Member order matters because destruction runs backwards: the window goes first, then the context
// it was given, then the dialogs the context was built on, and last the folder that holds both
// SQLite files.
struct Entorno {
  QTemporaryDir dir;
  DialogosConPanel d;
  Contexto ctx{d};
  std::unique_ptr<FrmAnadirTablas11> ventana;
  Entorno() {
    ctx.ConexionEmpresa = prueba::sqlite(dir, QStringLiteral("empresa.sqlite"));
    ctx.ConexionWeb = prueba::sqlite(dir, QStringLiteral("web.sqlite"));
    fixtura::empresaBase(*ctx.ConexionEmpresa);
    fixtura::webBase(*ctx.ConexionWeb);
    ventana = std::make_unique<FrmAnadirTablas11>(ctx);
    // Set only now because the window needs ctx, and ctx needs d, before it can exist.
    d.ventana = ventana.get();
    ventana->resize(1000, 700);
    ventana->show();
  }
  // Gives null when no button has that name; controles() checks for this, while the other tests
  // use the result directly.
  QPushButton* boton(const QString& nombre) { return ventana->findChild<QPushButton*>(nombre); }
};
}  // namespace

class PruebaFrmAnadirTablas : public QObject {
  Q_OBJECT

 private slots:
  void controles() {
    Entorno e;
    QWidget& w = *e.ventana;
    QCOMPARE(w.objectName(), QStringLiteral("FrmAñadirTablas11"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Modificar y Añadir Tablas"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Actualización Base de Datos"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("SSPanel3"))->text(),
             QStringLiteral("Este proceso se debe realizar durante la instalación de esta versión. No se debe volver a ejecutar el "
                            "programa nunca más. Se pulsará el botón en el orden en el que aparecen, y SOLO aquellos que se "
                            "indican en las instrucciones. ¡¡No debe haber nadie utilizando el programa TARVINO durante este "
                            "proceso!!"));
    QCOMPARE(e.boton(QStringLiteral("cmdSalir"))->toolTip(), QStringLiteral("Salir al menu principal. "));
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("SSPanel2")));
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("PanelInformacion"))->isVisible());
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2(38)"))->text(), QStringLiteral("01/8/2022"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2(30)"))->text(), w.findChild<QLabel*>(QStringLiteral("Label2(31)"))->text());

    // Five columns of eight, each date to the right of its button.
    for (const esquema::Proceso& p : esquema::procesos()) {
      QPushButton* b = e.boton(p.boton);
      QVERIFY2(b, qPrintable(p.boton));
      QCOMPARE(b->text(), p.titulo);
      // Entries numbered 0 have a button that must exist but stay hidden, and they take no place
      // in the grid, so no date or position is checked for them.
      if (p.numero == 0) {
        QVERIFY(!b->isVisible());
        continue;
      }
      QVERIFY(b->isVisible());
      auto* fecha = w.findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(p.numero));
      QCOMPARE(fecha->text(), p.fecha);
      QVERIFY(fecha->x() > b->x());
      QCOMPARE(fecha->geometry().center().y(), b->geometry().center().y());
      // Process n sits at index n + 2 of procesos(), so the one above is at n + 1 and the one to
      // the left at n + 2 - 8. For process 10: fila 1, columna 1, index 11 (process 9) above it
      // and index 4 (process 2) to its left.
      const int fila = (p.numero - 1) % 8, columna = (p.numero - 1) / 8;
      if (fila > 0) {
        QPushButton* arriba = e.boton(esquema::procesos()[std::size_t(p.numero + 1)].boton);
        QCOMPARE(arriba->x(), b->x());
        QVERIFY(arriba->y() < b->y());
      }
      if (columna > 0) {
        QPushButton* izquierda = e.boton(esquema::procesos()[std::size_t(p.numero + 2 - 8)].boton);
        QCOMPARE(izquierda->y(), b->y());
        QVERIFY(izquierda->x() < b->x());
      }
    }
  }

  void botonPideConfirmacion() {
    Entorno e;
    // With "no" as the answer the question must be the only trace: no end message and no new
    // column in the web database.
    e.d.responder({false});
    QTest::mouseClick(e.boton(QStringLiteral("Command5")), Qt::LeftButton);
    QCOMPARE(e.d.preguntas(), QStringList{QStringLiteral("¿Desea realizar el proceso 5?")});
    QVERIFY(e.d.mensajes().isEmpty());
    QVERIFY(!fixtura::columnas(*e.ctx.ConexionWeb, QStringLiteral("CertificadoConsumo")).contains(QStringLiteral("Maximetro1")));

    // Empties the record of the first click so that the comparison below sees only the second.
    e.d.limpiar();
    e.d.responder({true});
    QTest::mouseClick(e.boton(QStringLiteral("Command5")), Qt::LeftButton);
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Final del Proceso 5")});
    QVERIFY(fixtura::columnas(*e.ctx.ConexionWeb, QStringLiteral("CertificadoConsumo")).contains(QStringLiteral("Maximetro6")));
  }

  // The information panel is on screen until the end message has been read.
  void panelDelProcesoCompleto() {
    Entorno e;
    e.d.responder({true});
    // click() fires the button without a mouse event, so it works whether or not the button is on
    // screen.
    e.boton(QStringLiteral("CmdProc1"))->click();
    QCOMPARE(e.d.mensajes(), QStringList{QStringLiteral("Proceso Terminado")});
    // Exactly one message, and the panel was still visible while it was shown; the check after it
    // proves that the panel is hidden by the time the click returns.
    QCOMPARE(e.d.panelVisible, QList<bool>{true});
    auto* panel = e.ventana->findChild<QWidget*>(QStringLiteral("PanelInformacion"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->pos(), QPoint(280, 272));

    e.d.limpiar();
    // limpiar() belongs to the base class and knows nothing of this list, so it is emptied
    // separately.
    e.d.panelVisible.clear();
    e.d.responder({true});
    QTest::mouseClick(e.boton(QStringLiteral("Command6")), Qt::LeftButton);
    QCOMPARE(e.d.panelVisible, QList<bool>{false});
  }

  void salirCierraLaVentana() {
    Entorno e;
    // The window must delete itself on closing, so the unique_ptr gives up ownership first;
    // otherwise Entorno would delete it a second time. QPointer turns null when the object dies.
    QPointer<FrmAnadirTablas11> w = e.ventana.release();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSalir")), Qt::LeftButton);
    // Keeps running the event loop while it waits, so a deletion deferred to that loop also
    // counts.
    QTRY_VERIFY(w.isNull());
  }

  // The test sets no connection in the context: creating the window through the registry must work
  // without one.
  void registrada() {
    QTemporaryDir dir;
    DialogosGuion d;
    Contexto ctx(d);
    RegistroVentanas registro;
    registrarVentanasEsquema(registro);
    QVERIFY(registro.contiene(QStringLiteral("FrmAñadirTablas11")));
    std::unique_ptr<QWidget> w(registro.crear(QStringLiteral("FrmAñadirTablas11"), ctx));
    QCOMPARE(w->objectName(), QStringLiteral("FrmAñadirTablas11"));
  }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
PRUEBA_MAIN(PruebaFrmAnadirTablas)
#include "prueba_frm_anadir_tablas.moc"
