// "Domiciliación Bancaria" and its web viewer: the display of both sides and the account and IBAN
// splits, the account and IBAN rules while editing, the transfer's gates, columns and settle in one
// transaction, the save's values, the delete that keeps another pending section, the look-ups and
// red names, the keys, the review sheet read back from its PDF and the viewer's time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/lista_busqueda.h"
#include "demo/tablas.h"
#include "fixturas_cambios.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion_web.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace fixturas;

namespace {
namespace n = nombres;
// The literals hold accented letters such as "Domiciliación", so they are decoded as UTF-8; the
// same literal gives the same text whatever the system's locale.
QString s(const char* t) { return QString::fromUtf8(t); }

// Looks a box up by its object name, so the names in these tests must match the form's exactly. An
// unknown name gives null, and the callers use the result without checking it.
QLineEdit* caja(QWidget* w, const QString& nombre) { return w->findChild<QLineEdit*>(nombre); }
QLineEdit* caja(QWidget* w, const char* nombre) { return caja(w, s(nombre)); }
// The index is part of the object name, parentheses included. Boxes 0 to 3 hold the contract's
// account and 4 to 7 the requested one, each time as bank, branch, check digits and number.
QLineEdit* cuenta(QWidget* w, int i) { return caja(w, QStringLiteral("NumCuenta(%1)").arg(i)); }
// The requested IBAN fills boxes 8 to 16. The contract's fills 0 to 7 and continues in 17, because
// 8 already belongs to the other side.
QLineEdit* iban(QWidget* w, int i) { return caja(w, QStringLiteral("TxtIban(%1)").arg(i)); }
// Mark 0 is the contract's foreign bank and mark 7 the requested one.
QCheckBox* cee(QWidget* w, int i) { return w->findChild<QCheckBox*>(QStringLiteral("ChkOpcion(%1)").arg(i)); }
QAbstractButton* boton(QWidget* w, const char* nombre) { return w->findChild<QAbstractButton*>(s(nombre)); }
// Runs the event loop several times, so that events posted while others are being handled are
// delivered too before a test looks at the result.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
// Leaves a box through a real focus change.
void salir(QWidget* de, QWidget* a) {
  // A box has to own the focus before it can lose it. The window must also be active, which is why
  // the tests that call this first show the form and wait for it.
  de->setFocus();
  asentar();
  a->setFocus();
  asentar();
}
// Reads consecutive boxes as one list. The flag adds TxtIban(17) at the end, which gives the
// contract's nine groups in the same order as the requested side's 8 to 16, so both can be
// compared with one expected list.
QStringList textos(QWidget* w, bool ibanes, int desde, int hasta, bool conDiecisiete = false) {
  QStringList r;
  for (int i = desde; i <= hasta; ++i) r << (ibanes ? iban(w, i) : cuenta(w, i))->text();
  if (conDiecisiete) r << iban(w, 17)->text();
  return r;
}
// Fills the requested account only. A list with fewer than four parts empties the remaining boxes,
// since value() gives an empty text past the end; an empty list therefore clears the whole
// account.
void ponerCuenta(QWidget* w, const QStringList& partes) {
  for (int i = 0; i < 4; ++i) cuenta(w, 4 + i)->setText(partes.value(i));
}
// Cuts the text into eight groups of four and a last one of two, 34 characters in all. Groups past
// the end of the text are emptied: a text of 24 characters fills boxes 8 to 13 and clears 14 to
// 16, so nothing of the former IBAN remains.
void ponerIban(QWidget* w, const QString& t) {
  for (int i = 0; i < 9; ++i) iban(w, 8 + i)->setText(t.mid(4 * i, i == 8 ? 2 : 4));
}

// Twenty digits that split 4, 4, 2 and 10 into 2100, 0418, 45 and 0200051332. The IBAN below is
// ES91 followed by this same number, so the one can be derived from the other.
const QString kCuenta = s("21000418450200051332");
const QString kIban = s("ES9121000418450200051332");

// Company 1: pending bank requests of customers 40 (holder change pending too), 41 (unknown
// payment method and bank) and 42 (a bank with an apostrophe, a foreign IBAN, a short account);
// company 2: one of customer 40.
void filas(BasesCambios& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  // The contract holds codes where the request holds names: payment method 2 and bank 30 are shown
  // as "Ventanilla" and "Banco d'Andorra". Its values differ from the requested ones, so a test
  // can tell which side a value came from.
  abonado(e, 1, 40, {{s("NombreAbonado"), s("ROSA NAVARRO")}, {s("Ciudad"), 1}, {s("Domicilio"), 1}, {s("TipoCobro"), 2},
                     {s("CodBanco"), 30}, {s("NumCuenta"), s("00300001110000000001")}, {s("iban"), s("AD1200012030200359100100")},
                     {s("BancoExtranjero"), s("S")}, {s("Csucursal"), 1}, {s("DC"), 11}, {s("Agenda"), s("agenda vieja")},
                     {s("FechaModificacionBanco"), dia(2020, 1, 1)}});
  abonado(e, 1, 41, {{s("NombreAbonado"), s("PEDRO ROMERO")}});
  abonado(e, 1, 42, {{s("NombreAbonado"), s("JUAN O'NEILL")}});
  abonado(e, 2, 40, {{s("NombreAbonado"), s("OTRA EMPRESA")}});
  // The time carries seconds on purpose: 11:05:20 has to be shown as 11:05.
  const QDateTime registro = dia(2024, 5, 6), h = hora(11, 5, 20);
  // The pending mark is written as "SI", "si" and "Si" in the three requests, and all three must
  // be found. The holder section also pending here is what keeps this row in the table once its
  // bank section is settled.
  solicitudCambio(e, 1, 40, {{s("CambioSeccionBanco"), s("SI")}, {s("CambioTitular"), s("SI")}, {s("FormaPago"), s("Domiciliación bancaria")},
                    {s("BancoDomiciliado"), s("CaixaBank")}, {s("NumeroCuenta"), kCuenta}, {s("iban"), kIban},
                    {s("Observaciones"), s("Nueva cuenta")}, {s("FechaRegistro"), registro}, {s("HoraRegistro"), h},
                    {s("Usuario"), s("rosa")}, {s("Password"), s("CLAVE")}, {s("TitularNombre"), s("ROSA NAVARRO")}});
  solicitudCambio(e, 1, 41, {{s("CambioSeccionBanco"), s("si")}, {s("FormaPago"), s("Pago Desconocido")},
                    {s("BancoDomiciliado"), s("Banco Fantasma")}, {s("FechaRegistro"), registro}, {s("HoraRegistro"), h}});
  // The account has seven digits, so this request cannot be transferred until a test completes it.
  solicitudCambio(e, 1, 42, {{s("CambioSeccionBanco"), s("Si")}, {s("FormaPago"), s("Ventanilla")}, {s("BancoDomiciliado"), s("Banco d'Andorra")},
                    {s("NumeroCuenta"), s("0030001")}, {s("iban"), s("AD1200012030200359100100")}, {s("BancoExtranjero"), s("S")},
                    {s("FechaRegistro"), registro}, {s("HoraRegistro"), h}});
  // A request whose bank section is not pending; it must stay out of the window's count.
  solicitudCambio(e, 1, 43, {{s("CambioSeccionBanco"), s("No")}});
  // Same customer number in another company, with a holder name found nowhere else, so that a
  // query that forgets the company shows up in the results.
  solicitudCambio(e, 2, 40, {{s("CambioSeccionBanco"), s("SI")}, {s("TitularNombre"), s("DE LA OTRA EMPRESA")},
                    {s("FechaRegistro"), registro}, {s("HoraRegistro"), h}});
}

// Reads the stored value straight from the database, so a check does not depend on what the form
// shows. The company is fixed at 1.
QVariant abonadoCol(BasesCambios& b, int cliente, const char* columna) {
  return valor(*b.ctx.ConexionEmpresa, n::Abonados, s(columna), QStringLiteral("Empresa = 1 AND CodAbonado = %1").arg(cliente), {});
}
QVariant solicitudCol(BasesCambios& b, int cliente, const char* columna) {
  return valor(*b.ctx.ConexionEmpresa, n::WEBIDatosRegistrados, s(columna),
               QStringLiteral("Empresa = 1 AND CodigoCliente = %1").arg(cliente), {});
}

// Needs the pdftotext program on the path. The -layout option keeps the columns beside each other,
// which the comparison of both sides relies on, and the final dash sends the text to standard
// output. If the program cannot start the result is empty, and the checks on the sheet's contents
// fail.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once for each of
// its rows. Each test body builds its own databases and form, so a test may drop tables or add
// triggers without preparing anything for the next one.
class PruebaCambioDomiciliacion : public QObject {
  Q_OBJECT

 private slots:
  // Checks the state on opening and how it changes with Editar, Cancelar and Siguiente, on one
  // form and in that order.
  void apertura() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    QCOMPARE(f.objectName(), s("FrmWIDatosRegistradosDomiciliacion"));
    QCOMPARE(f.windowTitle(), s("Domiciliación Bancaria"));
    // Customers 40, 41 and 42. Customer 43 is not pending and the other row of customer 40 belongs
    // to company 2.
    QCOMPARE(f.controlador().cuenta(), 3);
    QCOMPARE(caja(&f, "COD")->text(), s("40"));
    // The contract side: names from the codes, the account and IBAN split.
    QCOMPARE(caja(&f, "TxtPago")->text(), s("Ventanilla"));
    QCOMPARE(caja(&f, "TxtBanco")->text(), s("Banco d'Andorra"));
    // The stored 00300001110000000001 cut 4, 4, 2 and 10.
    QCOMPARE(textos(&f, false, 0, 3), (QStringList{s("0030"), s("0001"), s("11"), s("0000000001")}));
    QCOMPARE(iban(&f, 0)->text(), s("AD12"));
    QVERIFY(cee(&f, 0)->isChecked());
    // The requested side.
    QCOMPARE(caja(&f, "TxtPago1")->text(), s("Domiciliación bancaria"));
    QCOMPARE(textos(&f, false, 4, 7), (QStringList{s("2100"), s("0418"), s("45"), s("0200051332")}));
    // Twenty-four characters make six groups, so the last three boxes stay empty.
    QCOMPARE(textos(&f, true, 8, 16), (QStringList{s("ES91"), s("2100"), s("0418"), s("4502"), s("0005"), s("1332"), {}, {}, {}}));
    QVERIFY(!cee(&f, 7)->isChecked());
    QVERIFY(!f.marcado(s("TxtPago1")) && !f.marcado(s("TxtBanco1")));
    QCOMPARE(caja(&f, "TxtFechaRegistro")->text(), s("06/05/2024"));
    QCOMPARE(caja(&f, "TxtHoraRegistro")->text(), s("11:05"));
    QCOMPARE(caja(&f, "TxtPasWord")->echoMode(), QLineEdit::Password);
    // The opening state: remarks and the picker take input; the "Ok" buttons never do.
    QVERIFY(!f.findChild<QPlainTextEdit*>(s("TxtObs"))->isReadOnly());
    QVERIFY(f.findChild<QDateEdit*>(s("DTPicker1(3)"))->isEnabled());
    QVERIFY(!boton(&f, "CmdOkPago")->isEnabled() && !boton(&f, "CmdOkBanco")->isEnabled());
    QVERIFY(!boton(&f, "CmdBuscar(0)")->isEnabled());
    QVERIFY(!cee(&f, 7)->isEnabled());
    // Editing opens the look-up buttons and the foreign mark and closes the transfer, so a
    // transfer cannot start from a half-finished edit.
    f.Editar();
    QVERIFY(boton(&f, "CmdBuscar(5)")->isEnabled() && cee(&f, 7)->isEnabled());
    QVERIFY(!boton(&f, "CmdTraspasar")->isEnabled() && !boton(&f, "CmdOkPago")->isEnabled());
    // Cancelling does not return to the opening state: the remarks and the date picker took input
    // when the form opened and are locked afterwards.
    f.Cancelar();
    QVERIFY(f.findChild<QPlainTextEdit*>(s("TxtObs"))->isReadOnly());
    QVERIFY(!f.findChild<QDateEdit*>(s("DTPicker1(3)"))->isEnabled());
    // Unknown names are red.
    f.Siguiente();
    QVERIFY(f.marcado(s("TxtPago1")) && f.marcado(s("TxtBanco1")));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Each row gives a stored account and IBAN and the boxes expected from them, and each case runs
  // for the company window and for the web viewer.
  void particiones_data() {
    QTest::addColumn<bool>("web");
    QTest::addColumn<QVariant>("numero");
    QTest::addColumn<QVariant>("ibanGuardado");
    QTest::addColumn<QStringList>("partes");
    QTest::addColumn<QStringList>("grupos");
    const QStringList vacias{{}, {}, {}, {}};
    const QStringList nueve{{}, {}, {}, {}, {}, {}, {}, {}, {}};
    for (bool web : {false, true}) {
      const char* v = web ? "web " : "";
      // Three characters do not complete the bank part, so no account box is filled. The IBAN is
      // Null and gives nine empty groups.
      QTest::addRow("%s3 caracteres", v) << web << QVariant(s("210")) << QVariant() << vacias << nueve;
      // An account part is shown only when complete: 2100041 gives 2100, and the remaining 041 is
      // dropped because the branch needs four digits.
      QTest::addRow("%s7 caracteres", v) << web << QVariant(s("2100041")) << QVariant(s("ES91"))
                                          << QStringList{s("2100"), {}, {}, {}}
                                          << QStringList{s("ES91"), {}, {}, {}, {}, {}, {}, {}, {}};
      // Ten characters complete the first three parts exactly and leave none for the number.
      QTest::addRow("%s10 caracteres", v) << web << QVariant(s("2100041845")) << QVariant(s("ES9121000418450200051332"))
                                           << QStringList{s("2100"), s("0418"), s("45"), {}}
                                           << QStringList{s("ES91"), s("2100"), s("0418"), s("4502"), s("0005"), s("1332"), {}, {}, {}};
      // What follows the twentieth digit, here 99, is not shown. The IBAN works differently from
      // the account: its 26 characters give six full groups and an incomplete seventh, 12, which
      // is shown.
      QTest::addRow("%s22 caracteres", v) << web << QVariant(s("2100041845020005133299")) << QVariant(s("AD120001203020035910010012"))
                                           << QStringList{s("2100"), s("0418"), s("45"), s("0200051332")}
                                           << QStringList{s("AD12"), s("0001"), s("2030"), s("2003"), s("5910"), s("0100"), s("12"), {}, {}};
      // The longest case, eight groups of four and one of two, fills all nine boxes. The account
      // is Null and gives four empty parts.
      QTest::addRow("%s34 de IBAN", v) << web << QVariant() << QVariant(s("MT84MALT011000012345MTLCAST001SABC"))
                                        << vacias
                                        << QStringList{s("MT84"), s("MALT"), s("0110"), s("0001"), s("2345"), s("MTLC"), s("AST0"),
                                                       s("01SA"), s("BC")};
    }
  }
  // The same account and IBAN are stored on the contract side and on the request side, so one
  // expected list serves for both.
  void particiones() {
    QFETCH(bool, web);
    QFETCH(QVariant, numero);
    QFETCH(QVariant, ibanGuardado);
    QFETCH(QStringList, partes);
    QFETCH(QStringList, grupos);
    BasesCambios b;
    // Held through the common base so that the checks after the branch run unchanged on either
    // window.
    std::unique_ptr<VentanaFicha> f;
    if (web) {
      cambioWeb(*b.ctx.ConexionWeb, 40, {{s("CambioSeccionBanco"), s("SI")}, {s("NumeroCuenta"), numero}, {s("iban"), ibanGuardado},
                                          {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 0)}});
      // In the viewer the contract side is read from this web table, not from the company's
      // customers.
      demo::insertar(*b.ctx.ConexionWeb, n::DatosRegistrados, {s("CodigoCliente"), s("NumeroCuenta"), s("iban")}, {40, numero, ibanGuardado});
      f = std::make_unique<FrmCambioDomiciliacionWeb>(b.ctx);
    } else {
      abonado(*b.ctx.ConexionEmpresa, 1, 40, {{s("NumCuenta"), numero}, {s("iban"), ibanGuardado}, {s("BancoExtranjero"), s("s")}});
      solicitudCambio(*b.ctx.ConexionEmpresa, 1, 40, {{s("CambioSeccionBanco"), s("SI")}, {s("NumeroCuenta"), numero}, {s("iban"), ibanGuardado},
                                              {s("BancoExtranjero"), s("s")}});
      f = std::make_unique<FrmCambioDomiciliacion>(b.ctx);
      // A small "s" is no foreign bank.
      QVERIFY(!cee(f.get(), 0)->isChecked() && !cee(f.get(), 7)->isChecked());
    }
    // The same splits on both sides.
    QCOMPARE(textos(f.get(), false, 0, 3), partes);
    QCOMPARE(textos(f.get(), false, 4, 7), partes);
    // Groups 0 to 7 and then box 17, the contract's ninth group.
    QCOMPARE(textos(f.get(), true, 0, 7, true), grupos);
    QCOMPARE(textos(f.get(), true, 8, 16), grupos);
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Goes through the rules in sequence on one form; each step starts from the boxes the previous
  // one left.
  void cuentaEIban() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Despite its name this is the requested payment method's box. It only serves as a place to
    // send the focus to, so that the account and IBAN boxes lose it.
    QLineEdit* obs = caja(&f, "TxtPago1");
    // Browse mode: leaving changes nothing.
    ponerCuenta(&f, {s("0000"), s("0000"), s("00"), s("0000000000")});
    // The account on screen is now all zeros, yet the IBAN keeps ES91, because the form is not
    // being edited.
    salir(cuenta(&f, 7), obs);
    QCOMPARE(iban(&f, 8)->text(), s("ES91"));
    f.Editar();
    asentar();
    ponerCuenta(&f, {s("2100"), s("0418"), s("45"), s("0200051332")});
    // Twenty-eight characters of a wrong IBAN, so box 14 is filled as well. The derived one has
    // six groups, and the check below also shows that leaving the account replaces the whole IBAN
    // and empties that seventh group.
    ponerIban(&f, s("XX00999999999999999999999999"));
    salir(cuenta(&f, 7), obs);
    QCOMPARE(textos(&f, true, 8, 16), (QStringList{s("ES91"), s("2100"), s("0418"), s("4502"), s("0005"), s("1332"), {}, {}, {}}));
    ponerCuenta(&f, {s("0000"), s("0000"), s("00"), s("0000000000")});
    // Leaving the second account box derives the IBAN too. For an account of zeros the check is
    // worked out on 142800, the zeros followed by ES as 1428 and 00: its remainder by 97 is 16,
    // and 98 less 16 gives 82.
    salir(cuenta(&f, 5), obs);
    QCOMPARE(iban(&f, 8)->text(), s("ES82"));
    // Nineteen characters: nothing changes.
    ponerCuenta(&f, {s("2100"), s("0418"), s("45"), s("020005133")});
    salir(cuenta(&f, 7), obs);
    QCOMPARE(iban(&f, 8)->text(), s("ES82"));
    // The groups of the IBAN rewrite its check digits only.
    ponerIban(&f, s("XX0021000418450200051332"));
    salir(iban(&f, 11), obs);
    QCOMPARE(textos(&f, true, 8, 10), (QStringList{s("ES91"), s("2100"), s("0418")}));
    // One character less, 23 in all: the check digits are not worked out and XX00 stays.
    iban(&f, 13)->setText(s("133"));
    iban(&f, 8)->setText(s("XX00"));
    salir(iban(&f, 11), obs);
    QCOMPARE(iban(&f, 8)->text(), s("XX00"));
    // A foreign bank: the boxes are the user's; unticking derives the Spanish IBAN again.
    ponerCuenta(&f, {s("2100"), s("0418"), s("45"), s("0200051332")});
    // The click is aimed near the left edge because a check box reacts only on its mark and label,
    // and the middle of a wide one may miss both.
    QTest::mouseClick(cee(&f, 7), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(cee(&f, 7)->isChecked());
    ponerIban(&f, s("AD1200012030200359100100"));
    // The account is complete and a derivation would give ES91; with the foreign mark ticked the
    // typed AD12 stays.
    salir(cuenta(&f, 7), obs);
    QCOMPARE(iban(&f, 8)->text(), s("AD12"));
    // Unticking acts at once, with no focus change: the account still in the boxes gives ES91
    // again.
    QTest::mouseClick(cee(&f, 7), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!cee(&f, 7)->isChecked());
    QCOMPARE(iban(&f, 8)->text(), s("ES91"));
    // Letters never reach an account box, typed or pasted; they do reach an IBAN box.
    cuenta(&f, 4)->clear();
    QTest::keyClicks(cuenta(&f, 4), s("2a1"));
    QCOMPARE(cuenta(&f, 4)->text(), s("21"));
    cuenta(&f, 4)->clear();
    // The paste is filtered, not refused: 2x1 leaves 21, the same as typing it.
    QApplication::clipboard()->setText(s("2x1"));
    cuenta(&f, 4)->paste();
    QCOMPARE(cuenta(&f, 4)->text(), s("21"));
    iban(&f, 14)->clear();
    QTest::keyClicks(iban(&f, 14), s("AB"));
    QCOMPARE(iban(&f, 14)->text(), s("AB"));
    // Enter: NumCuenta(3) to the requested payment method, (7) to the remarks, TxtIban(16) to 17.
    for (const auto& [de, a] : {std::pair{s("NumCuenta(3)"), s("TxtPago1")}, {s("NumCuenta(7)"), s("TxtObs")},
                                {s("TxtIban(16)"), s("TxtIban(17)")}, {s("TxtIban(17)"), s("TxtIban(17)")},
                                {s("TxtEmailSum"), s("TxtPago1")}, {s("TxtHoraRegistro"), s("TxtHoraRegistro")}}) {
      f.findChild<QWidget*>(de)->setFocus();
      asentar();
      // The key goes to whichever widget holds the focus, as it would for a user.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      asentar();
      QCOMPARE(QApplication::focusWidget()->objectName(), a);
    }
  }

  // Leaving a box that is neither an account nor an IBAN box while editing (the remarks are a
  // plain-text box, not a line box) recomputes neither.
  void salirDeOtrasCajas_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("observaciones") << s("TxtObs");
    QTest::newRow("hora de registro") << s("TxtHoraRegistro");
  }
  // The account is complete and so is the IBAN, and recomputing from either would give ES91. The
  // check digits staying at XX00 shows that neither rule ran.
  void salirDeOtrasCajas() {
    QFETCH(QString, control);
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Editar();
    asentar();
    ponerIban(&f, s("XX0021000418450200051332"));
    salir(f.findChild<QWidget*>(control), caja(&f, "TxtPago1"));
    // Makes sure that the focus did move; otherwise the unchanged IBAN would prove nothing.
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtPago1"));
    QCOMPARE(textos(&f, true, 8, 10), (QStringList{s("XX00"), s("2100"), s("0418")}));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Each row gives the IBAN, the foreign mark and the account's check-digit box, then the exact
  // messages expected and whether the customer is written.
  void compuertas_data() {
    QTest::addColumn<QString>("ibanTexto");
    QTest::addColumn<bool>("extranjero");
    QTest::addColumn<QString>("parteSeis");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("escrito");
    const QString hecho = s("Datos Traspasados");
    // No IBAN at all is accepted; the length rules apply only to one that has been typed.
    QTest::newRow("IBAN vacío") << QString() << false << s("45") << QStringList{hecho} << true;
    // For a foreign bank fewer than 24 characters gives a notice, and the transfer goes on.
    QTest::newRow("IBAN de 20 extranjero")
        << s("AD120001203020035910") << true << s("45") << QStringList{s("El IBAN grabado tiene menos de 24 caracteres"), hecho} << true;
    QTest::newRow("IBAN de 23") << s("ES912100041845020005133") << false << s("45") << QStringList{s("Código IBAN incompleto")} << false;
    // Only the length is checked here: check digits of 00 pass and are written as typed.
    QTest::newRow("IBAN de 24 con dígitos erróneos") << s("ES0021000418450200051332") << false << s("45") << QStringList{hecho} << true;
    // One character too many is refused with a different message from the one for too few.
    QTest::newRow("IBAN de 25") << s("ES91210004184502000513321") << false << s("45") << QStringList{s("Código IBAN incorrecto")} << false;
    // A complete foreign IBAN does not replace the account: with its check digits empty the
    // transfer is refused.
    QTest::newRow("cuenta incompleta con IBAN extranjero completo")
        << s("AD1200012030200359100100") << true << QString()
        << QStringList{s("Debe introducir todos los datos del Número de Cuenta")} << false;
  }
  // The boxes are changed without Editar or Grabar, so the rows that are written also show that
  // the transfer takes the IBAN from the screen and not from the stored request.
  void compuertas() {
    QFETCH(QString, ibanTexto);
    QFETCH(bool, extranjero);
    QFETCH(QString, parteSeis);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, escrito);
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    ponerIban(&f, ibanTexto);
    cee(&f, 7)->setChecked(extranjero);
    cuenta(&f, 6)->setText(parteSeis);
    // The answer to the confirmation is prepared in advance; it has to be set before the transfer
    // asks for it.
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), mensajes);
    // A refused transfer must leave the contract's former IBAN in place.
    QCOMPARE(abonadoCol(b, 40, "iban").toString(), escrito ? ibanTexto : s("AD1200012030200359100100"));
    QCOMPARE(abonadoCol(b, 40, "ActualizarWeb").toString(), escrito ? s("S") : QString());
    // The section is marked "No" and the row is kept, because the holder section of customer 40 is
    // still pending.
    QCOMPARE(solicitudCol(b, 40, "CambioSeccionBanco").toString(), escrito ? s("No") : s("SI"));
  }

  // Customer 41 has both names unknown, but only one message appears: the payment method is
  // checked first, stops the transfer and takes the focus.
  void ambosNombresRojos() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Siguiente();
    b.dialogos.responder({true});
    f.Traspasar();
    asentar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("La Forma de Pago no es correcta")});
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtPago1"));
    QVERIFY(abonadoCol(b, 41, "ActualizarWeb").isNull());
  }

  void columnasDelTraspaso() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    // The holder section is closed and the representative's opened with a lower-case mark, so only
    // that mark can keep the row after the transfer.
    e.ejecutar(s("UPDATE WEBIDatosRegistrados SET CambioTitular = 'No', CambioRepresentante = 'si' WHERE Empresa = 1 AND CodigoCliente = 40"));
    FrmCambioDomiciliacion f(b.ctx);
    // Parts typed short are padded in NumCuenta; the account number is stored as typed.
    ponerCuenta(&f, {s("21"), s("0418"), s("5"), s("200051332")});
    ponerIban(&f, QString());
    // A date picked and not saved never reaches the customer.
    caja(&f, "TxtFechaRegistro")->setText(s("01/01/2030"));
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(abonadoCol(b, 40, "NumCuenta").toString(), s("00210418050200051332"));
    QCOMPARE(abonadoCol(b, 40, "Csucursal").toInt(), 418);
    QCOMPARE(abonadoCol(b, 40, "DC").toInt(), 5);
    QCOMPARE(abonadoCol(b, 40, "ncta").toString(), s("200051332"));
    // The code found for the requested payment method's name.
    QCOMPARE(abonadoCol(b, 40, "TipoCobro").toInt(), 1);
    // The bank code comes from the requested bank's name, CaixaBank. The 21 typed in the account
    // box would have given another value.
    QCOMPARE(abonadoCol(b, 40, "CodBanco").toInt(), 2100);
    QCOMPARE(abonadoCol(b, 40, "iban").toString(), QString());
    QCOMPARE(abonadoCol(b, 40, "BancoExtranjero").toString(), QString());
    // The date is the one stored in the request, not the 2030 one set in the box.
    QCOMPARE(aFecha(abonadoCol(b, 40, "FechaModificacionBanco")), QDate(2024, 5, 6));
    QCOMPARE(abonadoCol(b, 40, "Agenda").toString(), s("Nueva cuenta"));
    QCOMPARE(abonadoCol(b, 40, "ComunicarCliente").toString(), s("S"));
    // The representative section still waits: the row stays, out of this window.
    QCOMPARE(solicitudCol(b, 40, "CambioSeccionBanco").toString(), s("No"));
    QCOMPARE(f.controlador().cuenta(), 2);
    QCOMPARE(caja(&f, "COD")->text(), s("41"));
    // The bank with an apostrophe; no remarks and no date leave Agenda and the date alone.
    e.ejecutar(s("UPDATE WEBIDatosRegistrados SET Observaciones = '', FechaRegistro = NULL WHERE Empresa = 1 AND CodigoCliente = 42"));
    abonado(e, 1, 44, {});
    e.ejecutar(s("UPDATE Abonados SET Agenda = 'se queda', FechaModificacionBanco = NULL WHERE Empresa = 1 AND CodAbonado = 42"));
    f.Ultimo();
    // The stored account has only seven digits; without the full twenty the transfer would be
    // refused.
    ponerCuenta(&f, {s("0030"), s("0001"), s("11"), s("0000000001")});
    b.dialogos.limpiar();
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(abonadoCol(b, 42, "CodBanco").toInt(), 30);
    QCOMPARE(abonadoCol(b, 42, "TipoCobro").toInt(), 2);
    QCOMPARE(abonadoCol(b, 42, "BancoExtranjero").toString(), s("S"));
    QCOMPARE(abonadoCol(b, 42, "Agenda").toString(), s("se queda"));
    QVERIFY(abonadoCol(b, 42, "FechaModificacionBanco").isNull());
    // Nothing else pending: the row is gone.
    QCOMPARE(e.valor(s("SELECT COUNT(*) FROM WEBIDatosRegistrados WHERE Empresa = 1 AND CodigoCliente = 42")).toInt(), 0);
    // The transferred request was the last one, so the form falls back to the one that remains
    // before it.
    QCOMPARE(caja(&f, "COD")->text(), s("41"));
  }

  // Makes the second half of the transfer fail and checks that the first half does not stay
  // written.
  void traspasoQueFallaNoDejaNada() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    // The trigger rejects an update of the request. Customer 40 has the holder section pending, so
    // settling it is an update and not a delete, and the trigger does fire.
    e.ejecutar(s("CREATE TRIGGER t BEFORE UPDATE ON WEBIDatosRegistrados BEGIN SELECT RAISE(ABORT, 'solicitud bloqueada'); END"));
    FrmCambioDomiciliacion f(b.ctx);
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first().startsWith(s("No se han podido traspasar los datos.")));
    // Contract, mark and request are all as before, so the transfer can be tried again.
    QCOMPARE(abonadoCol(b, 40, "NumCuenta").toString(), s("00300001110000000001"));
    QVERIFY(abonadoCol(b, 40, "ActualizarWeb").isNull());
    QCOMPARE(solicitudCol(b, 40, "CambioSeccionBanco").toString(), s("SI"));
  }

  // Deletes two requests in turn, one with another section pending and one without, since the
  // result in the table differs.
  void borrarConOtraSeccionPendiente() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    b.dialogos.responder({true});
    f.Borrar();
    // The holder section still waits: the request stays for the holder window.
    QCOMPARE(solicitudCol(b, 40, "CambioSeccionBanco").toString(), s("No"));
    QCOMPARE(solicitudCol(b, 40, "CambioTitular").toString(), s("SI"));
    QCOMPARE(f.controlador().cuenta(), 2);
    QCOMPARE(caja(&f, "COD")->text(), s("41"));
    b.dialogos.responder({true});
    f.Borrar();
    // Customer 41 had no other section pending, so the row itself goes.
    QCOMPARE(b.ctx.ConexionEmpresa->valor(s("SELECT COUNT(*) FROM WEBIDatosRegistrados WHERE Empresa = 1 AND CodigoCliente = 41")).toInt(), 0);
  }

  // The first column is a box name, or one of the words cuenta, iban and cee for the controls that
  // need their own way of being filled. An expected value without content means Null; one holding
  // an empty text means empty text, and the two are not interchangeable here.
  void grabar_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("esperado");
    const QVariant nulo;
    QTest::newRow("forma de pago vacía: nulo") << s("TxtPago1") << QString() << s("FormaPago") << nulo;
    // Blanks are trimmed after the choice of Null: an empty box is stored as Null, one with only
    // blanks as an empty text.
    QTest::newRow("forma de pago de blancos: vacía") << s("TxtPago1") << s("   ") << s("FormaPago") << QVariant(QString());
    QTest::newRow("banco recortado") << s("TxtBanco1") << s(" CaixaBank ") << s("BancoDomiciliado") << QVariant(s("CaixaBank"));
    QTest::newRow("cuenta vacía: nulo") << s("cuenta") << QString() << s("NumeroCuenta") << nulo;
    // The bars separate the four account boxes. Three empty ones and the number give just the
    // number, with no zeros put in for the missing parts.
    QTest::newRow("sólo el número") << s("cuenta") << s("|||0200051332") << s("NumeroCuenta") << QVariant(s("0200051332"));
    // An empty IBAN is stored as empty text, whereas an empty account is stored as Null.
    QTest::newRow("IBAN vacío: texto vacío") << s("iban") << QString() << s("iban") << QVariant(QString());
    QTest::newRow("IBAN con dígitos erróneos") << s("iban") << s("ES0021000418450200051332") << s("iban")
                                               << QVariant(s("ES0021000418450200051332"));
    QTest::newRow("sin CEE: texto vacío") << s("cee") << QString() << s("BancoExtranjero") << QVariant(QString());
    QTest::newRow("observaciones vacías: nulo") << s("TxtObs") << QString() << s("Observaciones") << nulo;
  }
  // Fills one control, saves and reads the column back from the table.
  void grabar() {
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, columna);
    QFETCH(QVariant, esperado);
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.Editar();
    if (control == QLatin1String("cuenta")) ponerCuenta(&f, texto.split(QLatin1Char('|')));
    else if (control == QLatin1String("iban")) ponerIban(&f, texto);
    else if (control == QLatin1String("cee")) {
      // The request's Null stays Null on a save that changes nothing; one that changes a box writes
      // the unticked mark as the empty text.
      cee(&f, 7)->setChecked(false);
      caja(&f, "TxtBanco1")->setText(s("Banco d'Andorra"));
    }
    else if (control == QLatin1String("TxtObs")) f.findChild<QPlainTextEdit*>(control)->setPlainText(texto);
    else caja(&f, control)->setText(texto);
    f.Grabar();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    QVERIFY(!f.enEdicion());
    const QVariant v = valor(*b.ctx.ConexionEmpresa, n::WEBIDatosRegistrados, columna, s("Empresa = 1 AND CodigoCliente = 40"), {});
    // Null and empty text both read as an empty string, so comparing the texts alone would not
    // tell them apart. A Null expectation is checked here and the opposite case two lines below.
    if (esperado.isNull()) QVERIFY2(v.isNull(), qPrintable(v.toString()));
    else QCOMPARE(v.toString(), esperado.toString());
    QVERIFY(!v.isNull() || esperado.isNull());
    // After a save the form stays on the same request.
    QCOMPARE(caja(&f, "COD")->text(), s("40"));
  }

  // A refused save stores nothing, not even the bank name, which was changed at the same time, and
  // leaves the form in edit mode so the user can correct it.
  void grabarQueNoPasa() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.Editar();
    ponerIban(&f, s("ES912100041845020005133"));
    caja(&f, "TxtBanco1")->setText(s("Otro"));
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Código IBAN incompleto")});
    QVERIFY(f.enEdicion());
    QCOMPARE(solicitudCol(b, 40, "BancoDomiciliado").toString(), s("CaixaBank"));
    // A foreign IBAN shorter than 24 is only a notice.
    b.dialogos.limpiar();
    // The same 23 characters that were refused are now accepted, because the foreign mark turns
    // the refusal into a notice.
    cee(&f, 7)->setChecked(true);
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("El IBAN grabado tiene menos de 24 caracteres")});
    QVERIFY(!f.enEdicion());
    QCOMPARE(solicitudCol(b, 40, "BancoExtranjero").toString(), s("S"));
  }

  void busquedas() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Editar();
    // A search text with a quote is a value like any other.
    caja(&f, "TxtNomBanco")->setText(s("d'A"));
    // The text in the bank name box filters the list; the apostrophe must neither break the query
    // nor change what it finds.
    f.Buscar(4);
    QCOMPARE(f.lista().filas(), 1);
    QCOMPARE(f.lista().valor(0, 1).toString(), s("Banco d'Andorra"));
    // Choosing a row fills both the code and the name.
    f.lista().elegir(0);
    asentar();
    QCOMPARE(caja(&f, "TxtCodBanco")->text(), s("30"));
    QCOMPARE(caja(&f, "TxtNomBanco")->text(), s("Banco d'Andorra"));
    f.Buscar(3);
    QCOMPARE(f.lista().filas(), 2);
    // Asking for the same list again while it is open closes it.
    f.Buscar(3);
    QVERIFY(!f.lista().visible());
    // The payment-method code: digits only, typed or pasted; an unknown code empties both boxes.
    QLineEdit* cod = caja(&f, "TxtCodPago");
    cod->setFocus();
    asentar();
    QTest::keyClicks(cod, s("1a"));
    QApplication::clipboard()->setText(s("x' OR 1=1"));
    cod->paste();
    // Typing 1a leaves 1, and the pasted text adds only its two digits, which gives 111, a code
    // that does not exist.
    QCOMPARE(cod->text(), s("111"));
    QTest::keyClick(cod, Qt::Key_Return);
    asentar();
    QCOMPARE(cod->text(), QString());
    QCOMPARE(caja(&f, "TxtNomPago")->text(), QString());
    // The focus stays in the code box so that another code can be typed at once; a known code
    // moves it on to the bank's.
    QCOMPARE(QApplication::focusWidget(), cod);
    QTest::keyClicks(cod, s("2"));
    QTest::keyClick(cod, Qt::Key_Return);
    asentar();
    QCOMPARE(caja(&f, "TxtNomPago")->text(), s("Ventanilla"));
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtCodBanco"));
    // A name that cannot be looked up is red, and the transfer would refuse it.
    b.ctx.ConexionEmpresa->ejecutar(QStringLiteral("DROP TABLE %1").arg(b.ctx.ConexionEmpresa->citar(n::TablaBan2)));
    caja(&f, "TxtBanco1")->setText(s("Banco Nuevo"));
    QVERIFY(f.marcado(s("TxtBanco1")));
  }

  // The marks are checked again on a tab change only after AltaTarvinoC has been called, so the
  // order of the two tab changes around that call is the point of the test.
  void vueltaDelProgramaDeFacturacion() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    f.Siguiente();
    QVERIFY(f.marcado(s("TxtBanco1")));
    auto* tabs = f.findChild<QTabWidget*>(s("SSTab1"));
    // The bank added meanwhile in the billing program loses its mark at the next tab change only.
    demo::insertar(*b.ctx.ConexionEmpresa, n::TablaBan2, {s("ban2-emp"), s("ban2-cod"), s("ban2-nom")}, {1, 77, s("Banco Fantasma")});
    // The bank already exists in the table, but this tab change comes before the call and leaves
    // the mark.
    tabs->setCurrentIndex(1);
    QVERIFY(f.marcado(s("TxtBanco1")));
    f.AltaTarvinoC(true);
    QCOMPARE(b.dialogos.mensajes().size(), 1);  // no billing program in the tests: said, not fatal
    tabs->setCurrentIndex(0);
    QVERIFY(!f.marcado(s("TxtBanco1")));
    // The payment method is still unknown, so the new check removes the mark of the bank alone and
    // does not simply clear both.
    QVERIFY(f.marcado(s("TxtPago1")));
  }

  // Removes the payment methods' table while the form is open and then moves between requests, as
  // the contract side cannot be loaded without it.
  void contratoQueNoSePuedeLeer() {
    BasesCambios b;
    filas(b);
    FrmCambioDomiciliacion f(b.ctx);
    QCOMPARE(caja(&f, "TxtPago")->text(), s("Ventanilla"));
    b.ctx.ConexionEmpresa->ejecutar(QStringLiteral("DROP TABLE %1").arg(b.ctx.ConexionEmpresa->citar(n::Tablafpago)));
    b.dialogos.limpiar();
    f.Ultimo();
    QCOMPARE(caja(&f, "COD")->text(), s("42"));
    QVERIFY(b.dialogos.mensajes().size() >= 1);
    b.dialogos.limpiar();
    f.Primero();
    // One message for the contract; nothing of it stays.
    QCOMPARE(b.dialogos.mensajes().size(), 2);  // the contract, and the red check of the payment method
    // The contract boxes are emptied: details of a customer shown earlier must not stay beside
    // another request.
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), QString());
    QCOMPARE(cuenta(&f, 0)->text(), QString());
    QVERIFY(!cee(&f, 0)->isChecked());
  }

  void hoja() {
    BasesCambios b;
    filas(b);
    QTemporaryDir salida;
    // The destination is set for the whole process, not for this form, and points to a folder that
    // is deleted with the test.
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    FrmCambioDomiciliacion f(b.ctx);
    f.Imprimir();
    // Put back before the checks, since a failed check leaves the function at once and would pass
    // the PDF destination on to later tests.
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    const QString texto = pdfATexto(salida.filePath(s("FichaClienteDomiciliacionWebI.pdf")));
    for (const char* visto : {"ROSA NAVARRO", "Ventanilla", "Banco d'Andorra", "AD1200012030200359100100", "CaixaBank",
                              "ES9121000418450200051332", "Domiciliación bancaria", "Nueva cuenta"})
      QVERIFY2(texto.contains(s(visto)), visto);
    // Company 2 has a request with the same customer number, so the sheet has to filter by company
    // as well.
    QVERIFY(!texto.contains(s("DE LA OTRA EMPRESA")));
    // The contract's bank details beside the requested ones.
    const QString error = ladoALado(texto, {s("Contrato"), s("Solicitud")},
                                    {{s("Cliente"), s("40"), s("40")},
                                     {s("Nombre"), s("ROSA NAVARRO"), s("ROSA NAVARRO")},
                                     {s("Población"), s("Sevilla"), {}},
                                     {s("Forma de pago"), s("Ventanilla"), s("Domiciliación bancaria")},
                                     {s("Banco"), s("Banco d'Andorra"), s("CaixaBank")},
                                     {s("Cuenta"), s("30 1 11 00300001110000000001"), kCuenta},
                                     {s("IBAN"), s("AD1200012030200359100100"), kIban}});
    QVERIFY2(error.isEmpty(), qPrintable(error + s("\n") + texto));
    // Printing must leave no auxiliary table or view behind in the database.
    QCOMPARE(b.ctx.ConexionEmpresa->valor(s("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('view', 'table') AND name LIKE '%Informe%'")).toInt(), 0);
  }

  void visor() {
    BasesCambios b;
    Conexion& w = *b.ctx.ConexionWeb;
    // On the web side the contract already holds names and one full account number, where the
    // company's customer has codes.
    demo::insertar(w, n::DatosRegistrados, {s("CodigoCliente"), s("TitularNombre"), s("FormaPago"), s("BancoDomiciliado"), s("NumeroCuenta")},
                   {40, s("ROSA WEB"), s("Ventanilla"), s("Banco d'Andorra"), s("00300001110000000001")});
    cambioWeb(w, 40, {{s("CambioSeccionBanco"), s("si")}, {s("FormaPago"), s("Domiciliación bancaria")}, {s("NumeroCuenta"), kCuenta},
                      {s("iban"), kIban}, {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41)}});
    cambioWeb(w, 41, {{s("CambioSeccionBanco"), s("NO")}, {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41)}});
    FrmCambioDomiciliacionWeb f(b.ctx);
    QCOMPARE(f.windowTitle(), s("Cambios Domiciliación Bancaria Web"));
    // Only customer 40 counts: its mark is a lower-case "si", and customer 41 has "NO".
    QCOMPARE(f.controlador().cuenta(), 1);
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), s("ROSA WEB"));
    QCOMPARE(caja(&f, "TxtBanco")->text(), s("Banco d'Andorra"));
    QCOMPARE(textos(&f, false, 0, 3), (QStringList{s("0030"), s("0001"), s("11"), s("0000000001")}));
    QCOMPARE(iban(&f, 8)->text(), s("ES91"));
    QCOMPARE(caja(&f, "TxtPasWord")->echoMode(), QLineEdit::Password);
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void visorConTiempoAgotadoQuedaAbierto() {
    // Table locks and the two session limits used below belong to MariaDB; the SQLite databases of
    // the other tests cannot reproduce this.
    REQUIERE_MARIADB();
    BasesCambios b(true);
    cambioWeb(*b.ctx.ConexionWeb, 40, {{s("CambioSeccionBanco"), s("SI")}, {s("FechaRegistro"), dia(2024, 5, 6)},
                                        {s("HoraRegistro"), hora(9, 41)}});
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    // A write lock also keeps other sessions from reading the table, so the form's own connection
    // has to wait when it loads.
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(n::DatosModificados)));
    // Both limits are in seconds: one bounds the wait for the lock and the other the whole
    // statement. Without them the constructor would wait for a lock that this same test releases
    // only afterwards.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    // Cleared first, so that finding it true at the end shows that this window set it.
    b.ctx.FalloCarga = false;
    FrmCambioDomiciliacionWeb f(b.ctx);
    // Released only after the constructor has returned, since the lock must cover the whole load.
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Fallo en la conexión web. Inténtelo de nuevo")});
    QVERIFY(b.ctx.FalloCarga);
    // Open and empty: the opener only skips bringing it to the front.
    QVERIFY(f.property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(caja(&f, "COD")->text(), QString());
    QCOMPARE(f.controlador().cuenta(), 0);
  }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated meta-object code has to be
// included here, after the declaration.
PRUEBA_MAIN(PruebaCambioDomiciliacion)
#include "prueba_cambio_domiciliacion.moc"
