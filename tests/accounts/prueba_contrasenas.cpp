// The login and multi-point password runs through their windows, and the password calculator.
#include "aplicacion_prueba.h"
#include "accounts/contrasenas_clientes.h"
#include "accounts/frm_modif_contrasenas.h"
#include "accounts/frm_pas_cli.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/registro_ventanas.h"
#include "accounts/registro_accounts.h"
#include "entorno_cuentas.h"
#include "common/ui/limite_tecleo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {
// Every literal goes through here so that ñ and accents in table, column and message texts are
// decoded as UTF-8.
QString s(const char* x) { return QString::fromUtf8(x); }
const QString kFin = s("Datos Creados");

// Travels through the test tables as an int and is cast back where it is compared. SinLog drops
// logsistema before the run; FallaCliente3 installs a trigger that rejects the insert of customer
// 3.
enum class Preparar { Nada, SinLog, FallaCliente3 };

// Company 1: 1 active with a login, 2 without condition, 3 left on the cut-off day, 4 a day before,
// 5 withdrawn without a date. Company 2: one customer with its own login.
void clientes(EntornoCuentas& e) {
  // The fixture sits on both sides of the limit: customer 3 left on the cut-off day itself and is
  // expected among those served, customer 4 left one day earlier and is not. Moving either date
  // removes the check of that boundary.
  const QDate corte = FechaCorteActivos();
  e.abonado(1, 1, s("Alta"), {}, s("12.345.678-Z"));
  e.abonado(1, 2, {}, {}, {});
  e.abonado(1, 3, s("Baja"), corte, s("X"));
  e.abonado(1, 4, s("Baja"), corte.addDays(-1), s("1"));
  e.abonado(1, 5, s("Baja"), {}, s("2"));
  e.abonado(2, 1, s("Alta"), {}, s("3"));
  // Both stored passwords are eight capital letters, so a login that is kept passes the same
  // format check as a new one.
  e.login(1, 1, s("VIEJAAAA"));
  e.login(2, 1, s("AAAAAAAA"));
}

// Logins arrive as "customer:password"; keeping the part before the first colon turns "1:VIEJAAAA"
// into "1", since the drawn passwords cannot be predicted.
QStringList clientesDe(const QStringList& logins) {
  QStringList r;
  for (const QString& l : logins) r << l.section(QLatin1Char(':'), 0, 0);
  return r;
}
}  // namespace

class PruebaContrasenas : public QObject {
  Q_OBJECT
 private slots:
  // The window as it opens: ticked, its panel hidden where it belongs.
  void formulario() {
    EntornoCuentas e(s("pascli_form"));
    RegistroVentanas r;
    registrarVentanasCuentas(r);
    // The test owns the created window. It is declared after the environment, so it is destroyed
    // first, while the context it was given still exists.
    std::unique_ptr<QWidget> w(r.crear(s("FrmPasCli"), e.ctx));
    QVERIFY(w->findChild<QCheckBox*>(s("Chk1"))->isChecked());
    for (const char* n : {"lblTitulo", "Label1(0)", "Label1(1)", "Label1(2)", "CmdOk", "CmdCancel", "CmdSalir", "SSCommand3(0)",
                          "SSCommand4(0)", "pBR", "Label7", "Label8"})
      QVERIFY2(w->findChild<QWidget*>(s(n)), n);
    auto* panel = w->findChild<PanelProgreso*>(s("Panelcreando"));
    QCOMPARE(panel->pos(), QPoint(224, 248));
    // A child of a window that is not shown is never visible, so the window has to be shown before
    // the hidden panel proves anything.
    w->show();
    QVERIFY(!panel->isVisible());
    std::unique_ptr<QWidget> m(r.crear(s("FrmContraMulti"), e.ctx));
    QVERIFY(m->findChild<QCheckBox*>(s("Chk1"))->isChecked());
    QVERIFY(!m->findChild<QCheckBox*>(s("ChkNifFactu"))->isChecked());
    QVERIFY(m->findChild<QProgressBar*>(s("Pr1")));
    QCOMPARE(m->findChild<PanelProgreso*>(s("PanelInformacion"))->pos(), QPoint(264, 328));
  }

  void logins_data() {
    QTest::addColumn<bool>("si");
    QTest::addColumn<bool>("soloNuevas");
    QTest::addColumn<int>("preparar");
    QTest::addColumn<QStringList>("clientes");
    QTest::addColumn<bool>("conservaVieja");
    QTest::addColumn<int>("logs");
    QTest::addColumn<QString>("mensaje");
    const QStringList tres{s("1"), s("2"), s("3")};
    // Answering No must leave the old login alone, add nobody, log nothing and say nothing.
    QTest::newRow("No") << false << true << int(Preparar::Nada) << QStringList{s("1")} << true << 0 << QString();
    QTest::newRow("marcado: solo quien no tiene") << true << true << int(Preparar::Nada) << tres << true << 0 << kFin;
    QTest::newRow("desmarcado: todos de nuevo") << true << false << int(Preparar::Nada) << tres << false << 1 << kFin;
    // Unticked, the run is all or nothing: customers 1 and 2 come before the failing one, yet the
    // old login of 1 must be back, 2 must have none and no log row may remain.
    QTest::newRow("desmarcado: un fallo lo restaura todo")
        << true << false << int(Preparar::FallaCliente3) << QStringList{s("1")} << true << 0 << s("El proceso no se ha realizado");
    // Ticked, each customer stands alone: 2 keeps the new login although 3 fails, and the final
    // message names 3.
    QTest::newRow("marcado: el fallo se nombra y el resto queda")
        << true << true << int(Preparar::FallaCliente3) << QStringList{s("1"), s("2")} << true << 0
        << s("No se ha podido crear la contraseña de estos clientes: 3");
    QTest::newRow("sin logsistema") << true << false << int(Preparar::SinLog) << tres << false << 0 << kFin;
  }
  void logins() {
    QFETCH(bool, si);
    QFETCH(bool, soloNuevas);
    QFETCH(int, preparar);
    // This local hides the function of the same name, which is why the fixture is called with a
    // leading ::.
    QFETCH(QStringList, clientes);
    QFETCH(bool, conservaVieja);
    QFETCH(int, logs);
    QFETCH(QString, mensaje);
    EntornoCuentas e(s("pascli"));
    ::clientes(e);
    if (preparar == int(Preparar::SinLog)) e.empresa().ejecutar(s("DROP TABLE logsistema"));
    // The trigger makes only the insert for customer 3 fail, after other customers have been
    // handled, so the two failure rows exercise a run that breaks halfway.
    if (preparar == int(Preparar::FallaCliente3))
      e.empresa().ejecutar(s("CREATE TRIGGER falla BEFORE INSERT ON ClientesPassword WHEN NEW.Cliente=3 "
                             "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    FrmPasCli w(e.ctx);
    w.findChild<QCheckBox*>(s("Chk1"))->setChecked(soloNuevas);
    // The answer is queued before the click because click() runs the whole process, question
    // included, before it returns.
    e.dialogos.responder({si});
    w.findChild<QPushButton*>(s("CmdOk"))->click();
    QCOMPARE(e.dialogos.preguntas(), QStringList{s("¿Está seguro que desea generar las Contraseñas de Clientes?")});
    const QStringList l = e.logins(1);
    QCOMPARE(clientesDe(l), clientes);
    // Calling first() needs a non-empty list; the comparison above ensures it, as each data row
    // expects at least customer 1.
    QCOMPARE(l.first() == s("1:VIEJAAAA"), conservaVieja);
    const QRegularExpression ocho(s("^[A-ZÑ]{8}$"));
    for (const QString& x : l) QVERIFY2(ocho.match(x.section(QLatin1Char(':'), 1)).hasMatch(), qPrintable(x));
    QCOMPARE(e.logins(2), QStringList{s("1:AAAAAAAA")});
    // Without logsistema there is no table to count, so that case is checked through its message
    // further down.
    if (preparar != int(Preparar::SinLog)) QCOMPARE(e.contar(e.empresa(), nombres::logsistema), qint64(logs));
    if (logs) {
      Consulta q = e.empresa().consulta(s("SELECT empresa, gestor, fecha, hora, proceso, tratamiento FROM logsistema"));
      QVERIFY(q.siguiente());
      QCOMPARE(q.valor(0).toInt(), 1);
      QCOMPARE(q.valor(1).toInt(), 15);
      QCOMPARE(q.valor(2).toString(), QDate::currentDate().toString(s("dd/MM/yyyy")));
      QCOMPARE(q.valor(3).toInt(), 0);
      QCOMPARE(q.valor(4).toString(), s("9999"));
      QCOMPARE(q.valor(5).toString(), s("9"));
    }
    const QStringList m = e.dialogos.mensajes();
    if (mensaje.isEmpty()) {
      QCOMPARE(m, QStringList());
    } else {
      QVERIFY(!m.isEmpty());
      QVERIFY2(m.last().startsWith(mensaje), qPrintable(m.join(s(" | "))));
      // No password is ever put in a message.
      for (const QString& x : l) QVERIFY(!m.join(QString()).contains(x.section(QLatin1Char(':'), 1)));
    }
    // The missing log table is reported first and does not stop the run: the last message, checked
    // above, is still the normal ending.
    if (preparar == int(Preparar::SinLog)) QVERIFY(m.first().contains(s("logsistema")));
    QVERIFY(!w.findChild<PanelProgreso*>(s("Panelcreando"))->isVisible());
  }

  // A password another company holds is drawn again; so is one drawn twice in the run.
  void otraEmpresaSeSortea() {
    EntornoCuentas e(s("pascli_azar"));
    ::clientes(e);
    FrmPasCli w(e.ctx);
    // Four draws for two customers: AAAAAAAA belongs to company 2 and is refused, BBBBBBBB goes to
    // customer 2, its repeat is refused for customer 3, who gets CCCCCCCC. Customer 1 draws
    // nothing because the box starts ticked.
    AzarGuion azar{s("AAAAAAAA") + s("BBBBBBBB") + s("BBBBBBBB") + s("CCCCCCCC")};
    // std::ref makes the window read from this very object instead of a copy, so the object must
    // outlive the last draw.
    w.azar = std::ref(azar);
    e.dialogos.responder({true});
    w.findChild<QPushButton*>(s("CmdOk"))->click();
    QCOMPARE(e.logins(1), (QStringList{s("1:VIEJAAAA"), s("2:BBBBBBBB"), s("3:CCCCCCCC")}));
  }

  void multipuntos_data() {
    QTest::addColumn<bool>("soloNuevas");
    QTest::addColumn<bool>("factu");
    QTest::addColumn<QStringList>("cifs");
    QTest::addColumn<bool>("conservaExistente");
    QTest::newRow("marcado") << true << false << QStringList{s("11111111-A"), s("44444444D")} << true;
    QTest::newRow("desmarcado") << false << false << QStringList{s("11111111-A"), s("44444444D")} << false;
    // Grouping by billing number drops 11111111-A, whose customers have none here, and brings in
    // 77777777G, shared by customers 20 and 21.
    QTest::newRow("NIF de facturación") << true << true << QStringList{s("44444444D"), s("77777777G")} << true;
  }
  void multipuntos() {
    QFETCH(bool, soloNuevas);
    QFETCH(bool, factu);
    QFETCH(QStringList, cifs);
    QFETCH(bool, conservaExistente);
    EntornoCuentas e(s("multi"));
    const QDate antigua = FechaCorteActivos().addDays(-10);
    e.abonado(1, 10, s("Alta"), {}, s("11111111-A"));         // one active
    // One active customer is enough for the number 11111111-A to get a row, even though the other
    // holder left before the cut-off.
    e.abonado(1, 11, s("Baja"), antigua, s("11111111-A"));    // and one long withdrawn
    e.abonado(1, 12, s("Baja"), antigua, s("22222222B"));     // all long withdrawn
    e.abonado(1, 13, s("Baja"), antigua, s("22222222B"));
    e.abonado(1, 14, s("Alta"), {}, s("33333333-C"));         // one number written two ways
    // Numbers are matched as written: each spelling has a single customer, so neither appears in
    // the expected lists.
    e.abonado(1, 15, s("Alta"), {}, s("33333333C"));
    e.abonado(1, 16, s("Alta"), {}, s("SIN-DIGITOS"));        // no digits: no row
    e.abonado(1, 17, s("Alta"), {}, s("SIN-DIGITOS"));
    e.abonado(1, 18, s("Alta"), {}, s("44444444D"), s("44444444D"));  // already has a row
    e.abonado(1, 19, s("Alta"), {}, s("44444444D"), s("44444444D"));
    e.abonado(1, 20, s("Alta"), {}, s("55555555E"), s("77777777G"));  // one billing number
    e.abonado(1, 21, s("Alta"), {}, s("66666666F"), s("77777777G"));
    // Company 2 repeats a number that company 1 will process, to show that its existing row is
    // left as it was.
    e.abonado(2, 10, s("Alta"), {}, s("11111111-A"));
    e.abonado(2, 11, s("Alta"), {}, s("11111111-A"));
    const QStringList cols{s("Empresa"), s("Cif"), s("Contraseña")};
    demo::insertar(e.empresa(), nombres::ContrasenasMultipuntos, cols, {1, s("44444444D"), s("ZZZZZZZZ")});
    demo::insertar(e.empresa(), nombres::ContrasenasMultipuntos, cols, {2, s("11111111-A"), s("YYYYYYYY")});
    FrmContraMulti w(e.ctx);
    w.findChild<QCheckBox*>(s("Chk1"))->setChecked(soloNuevas);
    w.findChild<QCheckBox*>(s("ChkNifFactu"))->setChecked(factu);
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.mensajes(), QStringList{s("Proceso Terminado")});
    QStringList hay;
    QString existente;
    Consulta q = e.empresa().consulta(s("SELECT Cif, Contraseña FROM ContraseñasMultipuntos WHERE Empresa=1 ORDER BY Cif"));
    while (q.siguiente()) {
      hay << q.valor(0).toString();
      QVERIFY(QRegularExpression(s("^[A-ZÑ]{8}$")).match(q.valor(1).toString()).hasMatch());
      if (q.valor(0).toString() == s("44444444D")) existente = q.valor(1).toString();
    }
    QCOMPARE(hay, cifs);
    // 44444444D is expected in all three cases, so its password is always found; ZZZZZZZZ survives
    // only when the box is ticked.
    QCOMPARE(existente == s("ZZZZZZZZ"), conservaExistente);
    QCOMPARE(e.contar(e.empresa(), nombres::ContrasenasMultipuntos, s("Empresa=2 AND Contraseña='YYYYYYYY'")), qint64(1));
  }

  // The calculator shows a fresh draw whatever the DNI: nothing stored can be reproduced.
  void calculadora() {
    frmDNI w;
    QVERIFY(w.isWindow());
    QCOMPARE(w.windowTitle(), s("Brasquel System, S.L."));
    // Sixteen letters make exactly two draws, the first taken by the button and the second by the
    // Return key.
    AzarGuion azar{s("QWERTYUI") + s("ASDFGHJK")};
    w.azar = std::ref(azar);
    auto* dni = w.findChild<QLineEdit*>(s("txtDNI"));
    auto* clave = w.findChild<QLineEdit*>(s("PassWord"));
    QCOMPARE(LimiteTecleo(dni), 8);
    QVERIFY(clave->isReadOnly());
    dni->setText(s("12345678"));
    w.findChild<QPushButton*>(s("cmdAceptar"))->click();
    QCOMPARE(clave->text(), s("QWERTYUI"));
    // The DNI stays at 12345678 between both draws, so the different second password shows that it
    // does not derive from the number.
    w.show();
    clave->setFocus();
    QTest::keyClick(clave, Qt::Key_Return);
    QCOMPARE(clave->text(), s("ASDFGHJK"));
    dni->clear();
    // With the script removed and the DNI empty, the window must still produce eight letters from
    // its own source.
    w.azar = {};
    w.findChild<QPushButton*>(s("cmdAceptar"))->click();
    QVERIFY(QRegularExpression(s("^[A-ZÑ]{8}$")).match(clave->text()).hasMatch());
  }
};

// The class is declared in a .cpp with Q_OBJECT, so the moc output has to be included after it or
// its meta-object code would be missing at link time.
PRUEBA_MAIN(PruebaContrasenas)
#include "prueba_contrasenas.moc"
