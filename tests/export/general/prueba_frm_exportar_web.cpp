// The general export window: its controls, the contract-situation box and the year box.
#include "aplicacion_prueba.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/registro_ventanas.h"
#include "datos_prueba.h"
#include "export/general/frm_exportar_web.h"
#include "export/comun/registro_export.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Drives the export window through its own widgets, found by object name, and checks the state
// that loading, clicks and keystrokes leave behind. The window tests each build their dialogs and
// context first and the window last, so no state passes from one test to the next. The focus tests
// also show the window and wait until it is active. The progress panel is tested alone, without a
// window around it.
class PruebaFrmExportarWeb : public QObject {
  Q_OBJECT
 private slots:
  void registrada() {
    RegistroVentanas registro;
    registrarVentanasExportacion(registro);
    QVERIFY(registro.contiene(QStringLiteral("FrmExportarWeb")));
  }

  void alCargar() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWeb w(ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral("Actualizar Web"));
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("TxtAño"))->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("ChkContrato"))->isEnabled());
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("OptTodasFactu"))->isChecked());
    for (const char* n : {"OptContratos", "OptFacturas", "OptHistorico", "OptMultipuntos", "OptTarCom", "OptComisiones",
                          "OptCurvas", "OptCurvasF", "OptTodas", "OptContratosPDF", "OptFacturasPDF"})
      QVERIFY2(!w.findChild<QRadioButton*>(QString::fromUtf8(n))->isChecked(), n);
    // The window is never shown here, so isVisible() would be false for every child; isHidden() is
    // true only for those the window hid itself.
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("OptContratosPDF"))->isHidden());
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("Panelcreando"))->isHidden());
    for (const char* n : {"Label7", "Label8", "LblInfor"}) QVERIFY(w.findChild<QLabel*>(QString::fromUtf8(n)));
    QVERIFY(w.findChild<QProgressBar*>(QStringLiteral("pBR")));
  }

  void casillaContrato() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWeb w(ctx);
    auto* chk = w.findChild<QCheckBox*>(QStringLiteral("ChkContrato"));
    // click() emits the same signals as a mouse click, so the window's own handlers decide the
    // state of the box.
    auto clic = [&](const char* n) { w.findChild<QRadioButton*>(QString::fromUtf8(n))->click(); };
    clic("OptContratos");
    QVERIFY(chk->isEnabled());
    chk->setChecked(true);
    // OptCurvas leaves the box enabled and its tick in place, while OptFacturas below both
    // disables and clears it.
    clic("OptCurvas");
    QVERIFY(chk->isEnabled() && chk->isChecked());
    clic("OptFacturas");
    QVERIFY(!chk->isEnabled() && !chk->isChecked());
    // Coming back enables the box again, but the tick lost with OptFacturas is not restored.
    clic("OptContratos");
    QVERIFY(chk->isEnabled() && !chk->isChecked());
    clic("OptTarCom");
    QVERIFY(!chk->isEnabled());
    clic("OptTodas");
    QVERIFY(chk->isEnabled());
  }

  void cajaAnio() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmExportarWeb w(ctx);
    w.show();
    // focusWidget() only reports a widget of the active window, so the focus check below depends
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* anio = w.findChild<QLineEdit*>(QStringLiteral("TxtAño"));
    anio->clear();
    anio->setFocus();
    // Only the digits get through: 2, 0, 2 and 3 stay, while the letter, the space and the hyphen
    // are dropped.
    QTest::keyClicks(anio, QStringLiteral("2a0 2-3"));
    QCOMPARE(anio->text(), QStringLiteral("2023"));
    QTest::keyClick(anio, Qt::Key_Return);
    QCOMPARE(anio->text(), QStringLiteral("2023"));
    QCOMPARE(QApplication::focusWidget(), w.findChild<QPushButton*>(QStringLiteral("CmdOk")));
  }

  // "Ok" with nothing chosen only says "Datos Creados"; an empty year with "Todas" puts the focus back.
  void ok() {
    EntornoExportacion ent(QStringLiteral("ventana"), false);
    FrmExportarWeb w(ent.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    QCOMPARE(ent.dialogos.mensajes(), QStringList{QStringLiteral("Datos Creados")});
    QVERIFY(w.panel()->isHidden());
    // Forgets the first "Datos Creados", so the next comparison proves that the missing year stops
    // the run before that message.
    ent.dialogos.limpiar();
    auto* anio = w.findChild<QLineEdit*>(QStringLiteral("TxtAño"));
    anio->clear();
    w.findChild<QRadioButton*>(QStringLiteral("OptTodas"))->click();
    w.findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    QCOMPARE(ent.dialogos.mensajes(), QStringList{QStringLiteral("Debe Introducir un Año de Factura")});
    QCOMPARE(QApplication::focusWidget(), anio);
  }

  void panel() {
    PanelProgreso p;
    p.fase(QStringLiteral("Contratos Información"), 40);
    // No show() was called: starting a phase makes the panel visible.
    QVERIFY(p.isVisible());
    QCOMPARE(p.barra()->maximum(), 40);
    p.avance(12, QStringLiteral("Cliente: 12"));
    QCOMPARE(p.barra()->value(), 12);
    QCOMPARE(p.etiquetaLinea()->text(), QStringLiteral("Cliente: 12"));
    p.fase(QStringLiteral("Contratos PDF"), 0);  // an empty source keeps the maximum
    // A QProgressBar whose limits are both 0 turns into a busy indicator; keeping 40 avoids that,
    // and only the value returns to 0.
    QCOMPARE(p.barra()->maximum(), 40);
    QCOMPARE(p.barra()->value(), 0);
    p.linea(QString());
    QCOMPARE(p.etiquetaLinea()->text(), QString());
    p.terminar();
    QVERIFY(p.isHidden());
  }
};

// Widgets need a QApplication, so the guiless main of the database tests would not do.
PRUEBA_MAIN(PruebaFrmExportarWeb)
#include "prueba_frm_exportar_web.moc"
