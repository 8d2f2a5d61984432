// The debt, invoice-notice and clean-up windows: their forms, names and keys, and the combo key
// rule they share with other windows.
#include "aplicacion_prueba.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/registro_ventanas.h"
#include "common/ui/tecla_si_no.h"
#include "datos_prueba.h"
#include "export/comun/registro_export.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {
// Literals are decoded as UTF-8, so accented texts and object names such as "TxtAño" compare equal
// to those the windows set.
QString s(const char* x) { return QString::fromUtf8(x); }

// Opens a window by name through a registry filled anew on each call. The registry ends with the
// call, so only the window outlives it, owned by the caller. It is built on ent.ctx, so callers
// declare ent first and the window is destroyed before it.
std::unique_ptr<QWidget> abrir(EntornoExportacion& ent, const QString& nombre) {
  RegistroVentanas r;
  registrarVentanasExportacion(r);
  return std::unique_ptr<QWidget>(r.crear(nombre, ent.ctx));
}
}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data gives rows. The window tests build an environment of their own, so no answer or message
// passes from one to another.
class PruebaFrmProcesosWeb : public QObject {
  Q_OBJECT
 private slots:
  // The expected index is counted from a combo that starts on 2. With "nx", n moves it to 1 and x
  // leaves it there. A locked combo stays on 2 only when the rule respects the lock; otherwise n
  // still takes it to 1.
  void teclaSiNo_data() {
    QTest::addColumn<bool>("bloqueado");
    QTest::addColumn<bool>("respeta");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<int>("indice");
    QTest::newRow("s") << false << false << s("s") << 0;
    QTest::newRow("N mayúscula") << false << false << s("N") << 1;
    QTest::newRow("otra letra no cambia") << false << false << s("nx") << 1;
    QTest::newRow("bloqueado y respetado") << true << true << s("n") << 2;
    QTest::newRow("bloqueado sin respetar") << true << false << s("n") << 1;
  }
  void teclaSiNo() {
    QFETCH(bool, bloqueado);
    QFETCH(bool, respeta);
    QFETCH(QString, teclas);
    QFETCH(int, indice);
    QWidget ventana;
    auto* combo = new QComboBox(&ventana);
    combo->addItems({s("Sí"), s("No"), s("Otro")});
    // No letter of the rule leads to "Otro", so ending on 2 means that no key took effect.
    combo->setCurrentIndex(2);
    combo->setProperty("Locked", bloqueado);
    auto* siguiente = new QLineEdit(&ventana);
    // The rule below gives the next control by this object name, so the two texts must match.
    siguiente->setObjectName(s("Siguiente"));
    siguiente->move(0, 40);
    TeclaSiNo(combo, {s("Siguiente"), {{QLatin1Char('s'), QLatin1Char('S'), 0}, {QLatin1Char('n'), QLatin1Char('N'), 1}}, respeta});
    ventana.show();
    // Focus takes effect only in a window on screen, and the last check reads the application's
    // focus widget.
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    combo->setFocus();
    for (QChar c : teclas) QTest::keyClick(combo, c.toLatin1());
    QCOMPARE(combo->currentIndex(), indice);
    QCOMPARE(combo->currentText(), combo->itemText(indice));
    // Enter moves the focus on in every row, the locked ones included: a lock holds the value, not
    // the way out.
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), siguiente);
  }

  // The forms: names as the windows name them, the progress panel where it stands.
  void formularios_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QStringList>("controles");
    QTest::addColumn<QString>("fase");
    QTest::newRow("deuda") << s("FrmActuDeuda")
                           << QStringList{s("lblTitulo"), s("Label1(0)"), s("SSOption1(0)"), s("SSOption1(1)"), s("ChkTodos"),
                                          s("CmdOk"), s("CmdCancel"), s("CmdSalir"), s("SSCommand3(0)"), s("SSCommand4(0)"),
                                          s("Label7"), s("pBR")}
                           << s("Traspasando Datos");
    QTest::newRow("facturas") << s("FrmActuFacturas")
                              << QStringList{s("lblTitulo"), s("Label1(0)"), s("ComboTipo"), s("TxtDesde"), s("TxtHasta"),
                                             s("DTPicker1(0)"), s("DTPicker1(1)"), s("CmdOk"), s("CmdCancel"), s("CmdSalir")}
                              << s("Actualizando Facturas");
    // The empty phase text makes the test skip the label check for this window.
    QTest::newRow("borrar") << s("FrmBorrarWeb")
                            << QStringList{s("Label2"), s("OptGenerales"), s("OptRD"), s("OptContratos"), s("OptFacturas"),
                                           s("OptHistorico"), s("OptTodas"), s("TxtAño"), s("CmdOk"), s("CmdCancel"),
                                           s("Command1"), s("CmdSalir"), s("SSCommand3(0)")}
                            << QString();
  }
  void formularios() {
    QFETCH(QString, ventana);
    QFETCH(QStringList, controles);
    QFETCH(QString, fase);
    EntornoExportacion ent(s("frm_procesos"), false);
    auto w = abrir(ent, ventana);
    QVERIFY(w);
    QCOMPARE(w->objectName(), ventana);
    // Index suffixes such as "(0)" are part of the object name, so the lookup needs the exact
    // text.
    for (const QString& c : controles) QVERIFY2(w->findChild<QWidget*>(c), qPrintable(c));
    auto* panel = w->findChild<PanelProgreso*>(s("Panelcreando"));
    QVERIFY(panel);
    // At 15 twips to the pixel: 3480 / 15 = 232, 3960 / 15 = 264, 5730 / 15 = 382 and 1695 / 15 =
    // 113.
    QCOMPARE(panel->geometry(), QRect(232, 264, 382, 113));  // left 3480, top 3960, 5730 x 1695 twips
    // Children of a window not yet shown are never visible, so the panel's check means something
    // only after this.
    w->show();
    QVERIFY(!panel->isVisible());
    if (!fase.isEmpty()) QCOMPARE(panel->etiquetaFase()->text(), fase);
  }

  void deuda() {
    EntornoExportacion ent(s("frm_deuda"), false);
    auto w = abrir(ent, s("FrmActuDeuda"));
    QVERIFY(!w->findChild<QCheckBox*>(s("ChkTodos"))->isChecked());
    QCOMPARE(w->findChild<QRadioButton*>(s("SSOption1(1)"))->text(),
             s("Recibos No Domiciliados con Fecha Factura superior a 30 días"));
    // The "no" is queued before the click because click() runs the handler at once. The question
    // must then be the only thing said: a refusal ends the process without another box.
    ent.dialogos.responder({false});
    w->findChild<QPushButton*>(s("CmdOk"))->click();
    QCOMPARE(ent.dialogos.todo(), QStringList{s("¿Desea continuar el Proceso?")});
  }

  // The hidden type combo keeps its letters; the pickers start on today.
  void facturas() {
    EntornoExportacion ent(s("frm_facturas"), false);
    auto w = abrir(ent, s("FrmActuFacturas"));
    auto* combo = w->findChild<QComboBox*>(s("ComboTipo"));
    w->show();
    QVERIFY(!combo->isVisible());
    QCOMPARE(combo->count(), 2);
    // The key events are sent straight to the combo, so being hidden does not stop them. Lower and
    // upper case are both taken: d gives the second entry, T the first, and x leaves index 0 as it
    // was.
    QTest::keyClick(combo, 'd');
    QCOMPARE(combo->currentText(), s("Derechos y Varios"));
    QTest::keyClick(combo, 'T');
    QCOMPARE(combo->currentText(), s("Tarvino"));
    QTest::keyClick(combo, 'x');
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(w->findChild<QDateEdit*>(s("DTPicker1(1)"))->date(), QDate::currentDate());
    auto* desde = w->findChild<QLineEdit*>(s("TxtDesde"));
    QVERIFY(desde->text().isEmpty());
    // The hidden boxes keep the date-box key rule.
    QTest::keyClicks(desde, s("1a/0b2/2025"));
    QCOMPARE(desde->text(), s("1/02/2025"));
  }

  // The year box: this year at first, digits only, Enter to Ok; a missing year sends the focus back.
  void borrar() {
    EntornoExportacion ent(s("frm_borrar"), false);
    auto w = abrir(ent, s("FrmBorrarWeb"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* anio = w->findChild<QLineEdit*>(s("TxtAño"));
    QCOMPARE(anio->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(anio->alignment() & Qt::AlignRight);
    QVERIFY(w->findChild<QRadioButton*>(s("OptGenerales"))->isChecked());
    anio->clear();
    anio->setFocus();
    // Letters and the semicolon are dropped, which leaves 2, 0, 2 and 4.
    QTest::keyClicks(anio, s("2a0b2;4"));
    QCOMPARE(anio->text(), s("2024"));
    QTest::keyClick(anio, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->findChild<QPushButton*>(s("CmdOk")));

    anio->clear();
    // The window opens on OptGenerales, so the invoice option is chosen here to meet the demand
    // for an invoice year.
    w->findChild<QRadioButton*>(s("OptFacturas"))->setChecked(true);
    w->findChild<QPushButton*>(s("CmdOk"))->click();
    QCOMPARE(ent.dialogos.todo(), QStringList{s("Debe Introducir un Año de Factura")});
    // Enter had left the focus on CmdOk, and neither clear() nor click() moves it, so finding it
    // on the year box shows that the window sent it back.
    QCOMPARE(QApplication::focusWidget(), anio);
  }
};

// The test class is declared in a .cpp file, so the moc output included after this line has to
// follow the class definition.
PRUEBA_MAIN(PruebaFrmProcesosWeb)
#include "prueba_frm_procesos_web.moc"
