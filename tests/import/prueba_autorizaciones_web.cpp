// The web-data consent window: the customer look-up, the combo keys, one customer's and every
// customer's consent, the print panel and the rows of the consent list.
#include "aplicacion_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "entorno_importacion.h"
#include "import/autorizaciones_web.h"
#include "import/frm_actu_auto_web.h"

#include <QApplication>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableView>
#include <QToolButton>

namespace n = nombres;

namespace {
// A null that still carries its type, so customer 11's consent and condition go into the insert as
// NULL and not as an empty text; nuloEntero does the same for the city and street codes.
QVariant nuloTexto() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant nuloEntero() { return QVariant(QMetaType(QMetaType::Int)); }

// Both databases are on SQLite here: false is passed for the web side and the company side
// defaults to it, so these tests need no MariaDB server. Each Entorno works on its own copies, so
// a test can change or drop tables without disturbing the next one.
struct Entorno : EntornoImportacion {
  Entorno() : EntornoImportacion(QStringLiteral("autoriza"), false) {
    struct A {
      int empresa, codigo;
      const char* nombre;
      QVariant condicion, ciudad, domicilio, autorizacion;
    };
    // Customer 10 is the complete case; 11 has null condition, street and consent; 12 is
    // withdrawn; 13 has a street code but no city, and its condition in lower case. Code 10 is
    // repeated in company 2 with another name, so a query that forgets the company shows it.
    // Changing a row shifts the counts and texts expected further down.
    const A abonados[] = {
        {1, 10, "JOSÉ ÁLVAREZ PEÑA", QStringLiteral("Alta"), 1, 5, QStringLiteral("S")},
        {1, 11, "ANA O'NEILL", nuloTexto(), 1, nuloEntero(), nuloTexto()},
        {1, 12, "DADO DE BAJA", QStringLiteral("Baja"), 1, 5, QStringLiteral("S")},
        {1, 13, "SIN CIUDAD", QStringLiteral("alta"), nuloEntero(), 5, QStringLiteral("N")},
        {2, 10, "OTRA EMPRESA", QStringLiteral("Alta"), 1, 5, QStringLiteral("S")},
    };
    for (const A& a : abonados)
      empresa(n::Abonados, {{QStringLiteral("Empresa"), a.empresa}, {QStringLiteral("CodAbonado"), a.codigo},
                            {QStringLiteral("NombreAbonado"), QString::fromUtf8(a.nombre)}, {QStringLiteral("Condabo"), a.condicion},
                            {QStringLiteral("Ciudad"), a.ciudad}, {QStringLiteral("Domicilio"), a.domicilio},
                            {QStringLiteral("NumDomicilio"), 7}, {QStringLiteral("AutorizacionWeb"), a.autorizacion}});
    // The only city there is: customers 10, 11 and 12 get Écija and 41400 from it, while 13,
    // without a city code, gets neither.
    empresa(QStringLiteral("Ciudades"), {{QStringLiteral("empresa"), 1}, {QStringLiteral("Codigo"), 1},
                                         {QStringLiteral("texto-Ciudad"), QStringLiteral("Écija")},
                                         {QStringLiteral("codigo-postal"), QStringLiteral("41400")}});
    // The same street code in two zones. The window's look-up is expected to show just the zone 1
    // name, whereas the printed list gives a row for each zone.
    for (int zona : {1, 2})
      empresa(QStringLiteral("Domicilios"), {{QStringLiteral("empresa"), 1}, {QStringLiteral("Ciudad"), 1}, {QStringLiteral("Codigo"), 5},
                                             {QStringLiteral("Zona"), zona},
                                             {QStringLiteral("NombreCalle"), zona == 1 ? QStringLiteral("Calle Mayor") : QStringLiteral("Ronda")}});
    // 99 exists in the web tables but not in Abonados, which makes five web rows against the four
    // customers of company 1. The starting "X" is neither "S" nor "N", so a row that was written
    // can be told from one left alone.
    for (int c : {10, 11, 12, 13, 99}) {
      web(n::DatosRegistrados, {{QStringLiteral("CodigoCliente"), c}, {QStringLiteral("AutorizacionWeb"), QStringLiteral("X")}});
      web(n::DatosRD, {{QStringLiteral("CodigoCliente"), c}, {QStringLiteral("AutorizacionWeb"), QStringLiteral("X")}});
    }
  }
  // Chooses the connection by the table: Abonados is in the company database, the other two in the
  // web one. A null consent reads as an empty text, and `donde` goes into the SQL as it is, so it
  // has to be a complete condition.
  QString letra(const QString& tabla, const QString& donde) {
    Conexion& c = tabla == n::Abonados ? empresa() : web();
    return c.valor(QStringLiteral("SELECT AutorizacionWeb FROM %1 WHERE %2").arg(c.citar(tabla), donde)).toString();
  }
};

// Searches by object name through the whole tree of children. T must be the widget's class or a
// base of it (CmdGrabar is fetched both as QToolButton and as QWidget); otherwise the result is
// null, and the tests use it straight away.
template <typename T>
T* hijo(QWidget& w, const char* nombre) {
  return w.findChild<T*>(QString::fromUtf8(nombre));
}
}  // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row of it.
// Tests share no members: each builds its own window and context, so they can run alone or in
// another order.
class PruebaAutorizacionesWeb : public QObject {
  Q_OBJECT
 private slots:
  void alAbrir() {
    DialogosGuion d;
    // This context has no connections, so the window must be able to open without touching a
    // database. The combo key and print panel tests rely on the same.
    Contexto ctx(d);
    FrmActuAutoWeb w(ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral("Autorizaciones Visualizar Datos Web"));
    QCOMPARE(hijo<QComboBox>(w, "ComboAuto")->currentText(), QString());
    QCOMPARE(hijo<QComboBox>(w, "ComboAuto1")->count(), 2);
    // The window is not shown in this test, so isVisible() would be false for every child;
    // isHidden() tells whether the widget itself was hidden.
    QVERIFY(hijo<QWidget>(w, "TdbgridBuscar")->isHidden());
    QVERIFY(hijo<QWidget>(w, "PanelImprimir")->isHidden());
    QVERIFY(hijo<QLineEdit>(w, "TxtDirCli")->isReadOnly());
    QCOMPARE(hijo<QToolButton>(w, "CmdGrabar")->toolTip(), QStringLiteral("Grabar Autorización"));
    QCOMPARE(hijo<QCheckBox>(w, "ChkNet")->text(), QStringLiteral("Clientes Tarvino.NET"));
    QVERIFY(hijo<QToolButton>(w, "CmdBuscar(2)"));
  }

  // `codigo` is what is put in the code box and `queda` what must remain there after the look-up:
  // the same code when the customer is accepted, nothing when it is not.
  void buscarCliente_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("calle");
    QTest::addColumn<QString>("poblacion");
    QTest::addColumn<QString>("autorizacion");
    // Code 10 is in both companies, so the expected name also proves that the look-up keeps to the
    // session company.
    QTest::newRow("con consentimiento, calle de la zona 1") << "10" << "10" << "JOSÉ ÁLVAREZ PEÑA" << "Calle Mayor" << "Écija" << "SI";
    QTest::newRow("consentimiento nulo, sin calle") << "11" << "11" << "ANA O'NEILL" << "" << "Écija" << "NO";
    QTest::newRow("dado de baja: se borra") << "12" << "" << "" << "" << "" << "";
    // The lower-case "alta" counts as active. The street code 5 is not enough to find a street,
    // because streets belong to a city.
    QTest::newRow("sin ciudad: ni calle ni población") << "13" << "13" << "SIN CIUDAD" << "" << "" << "NO";
    QTest::newRow("no existe: se borra") << "999" << "" << "" << "" << "" << "";
    // 99 has rows in both web tables and none in Abonados, so being known to the web is not enough
    // to be found.
    QTest::newRow("de otra empresa no cuenta") << "99" << "" << "" << "" << "" << "";
  }
  void buscarCliente() {
    QFETCH(QString, codigo);
    QFETCH(QString, queda);
    QFETCH(QString, nombre);
    QFETCH(QString, calle);
    QFETCH(QString, poblacion);
    QFETCH(QString, autorizacion);
    Entorno e;
    FrmActuAutoWeb w(e.ctx);
    // An old name is left in the box so that a failed look-up has something to erase; otherwise
    // the empty result would prove nothing.
    hijo<QLineEdit>(w, "TxtNomCli")->setText(QStringLiteral("antes"));
    hijo<QLineEdit>(w, "TxtCodCli")->setText(codigo);
    w.buscarCliente();
    QCOMPARE(hijo<QLineEdit>(w, "TxtCodCli")->text(), queda);
    QCOMPARE(hijo<QLineEdit>(w, "TxtNomCli")->text(), nombre);
    QCOMPARE(hijo<QLineEdit>(w, "TxtDirCli")->text(), calle);
    QCOMPARE(hijo<QLineEdit>(w, "TxtPobCli")->text(), poblacion);
    QCOMPARE(hijo<QComboBox>(w, "ComboAuto")->currentText(), autorizacion);
    // A code that is not found clears the boxes without telling the user anything.
    QVERIFY(e.dialogos.todo().isEmpty());
  }

  // Leaving the code box looks the customer up; a withdrawn one is erased and the focus comes back.
  void dejarLaCaja() {
    Entorno e;
    FrmActuAutoWeb w(e.ctx);
    w.show();
    // Focus changes are only delivered to an active window, and the rest of the test depends on
    // them.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* codigo = hijo<QLineEdit>(w, "TxtCodCli");
    codigo->setFocus();
    // The letter is refused by the box, which leaves 12, the withdrawn customer.
    QTest::keyClicks(codigo, QStringLiteral("1a2"));
    QCOMPARE(codigo->text(), QStringLiteral("12"));
    hijo<QLineEdit>(w, "TxtNomCli")->setFocus();
    QCOMPARE(codigo->text(), QString());
    // The code is erased at once, but the focus may come back later, through the event loop, hence
    // the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), codigo);
    QTest::keyClicks(codigo, QStringLiteral("10"));
    QTest::keyClick(codigo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo<QComboBox>(w, "ComboAuto"));
    QCOMPARE(hijo<QLineEdit>(w, "TxtNomCli")->text(), QStringLiteral("JOSÉ ÁLVAREZ PEÑA"));
    QVERIFY(e.dialogos.todo().isEmpty());
  }

  void teclasCombos() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmActuAutoWeb w(ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (const char* nombre : {"ComboAuto", "ComboAuto1"}) {
      auto* combo = hijo<QComboBox>(w, nombre);
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_S);
      QCOMPARE(combo->currentText(), QStringLiteral("SI"));
      QTest::keyClick(combo, Qt::Key_N, Qt::ShiftModifier);
      QCOMPARE(combo->currentText(), QStringLiteral("NO"));
      // None of these keys may change the choice. NO is the second entry, so an Up that reached
      // the combo's default handling would move it to SI.
      QTest::keyClick(combo, Qt::Key_X);
      QTest::keyClick(combo, Qt::Key_Down);
      QTest::keyClick(combo, Qt::Key_Up);
      QCOMPARE(combo->currentText(), QStringLiteral("NO"));
      QTest::keyClick(combo, Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(w, "CmdGrabar"));
      // Tab and Shift+Tab leave the combo, the choice kept.
      for (Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Backtab}) {
        combo->setFocus();
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent together.
        QTest::keyClick(combo, tecla, tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget() != combo);
        QCOMPARE(combo->currentText(), QStringLiteral("NO"));
      }
    }
  }

  // One customer: all three tables, the code bound as a number; "N" for a null consent.
  void grabarUno() {
    Entorno e;
    FrmActuAutoWeb w(e.ctx);
    auto* grabar = hijo<QToolButton>(w, "CmdGrabar");
    grabar->click();
    QCOMPARE(e.dialogos.mensajes(), QStringList{QStringLiteral("Debe seleccionar un Cliente")});
    // Setting the text does not run the look-up, so the consent combo is still empty and the
    // second check answers. The two messages fix the order: customer first, consent after.
    hijo<QLineEdit>(w, "TxtCodCli")->setText(QStringLiteral("11"));
    grabar->click();
    QCOMPARE(e.dialogos.mensajes().last(), QStringLiteral("Debe seleccionar Autorización"));
    w.buscarCliente();
    QCOMPARE(hijo<QComboBox>(w, "ComboAuto")->currentText(), QStringLiteral("NO"));
    e.dialogos.limpiar();
    // A refused question must write nothing: customer 11's consent is still null, read here as an
    // empty text.
    e.dialogos.responder({false});
    grabar->click();
    QVERIFY(e.letra(n::Abonados, QStringLiteral("Empresa = 1 AND CodAbonado = 11")).isEmpty());
    e.dialogos.responder({true});
    grabar->click();
    QCOMPARE(e.dialogos.preguntas().last(),
             QStringLiteral("¿Desea modificar el Campo Autorización del Cliente seleccionado en la Web y en Tarvino?"));
    // The messages were cleared before the refusal, so this exact list also shows that refusing
    // gave no message.
    QCOMPARE(e.dialogos.mensajes(), QStringList{QStringLiteral("Datos Modificados")});
    QCOMPARE(e.letra(n::Abonados, QStringLiteral("Empresa = 1 AND CodAbonado = 11")), QStringLiteral("N"));
    QCOMPARE(e.letra(n::DatosRegistrados, QStringLiteral("CodigoCliente = 11")), QStringLiteral("N"));
    QCOMPARE(e.letra(n::DatosRD, QStringLiteral("CodigoCliente = 11")), QStringLiteral("N"));
    // Customer 10 keeps its "X", so the web update is limited to the chosen code.
    QCOMPARE(e.letra(n::DatosRD, QStringLiteral("CodigoCliente = 10")), QStringLiteral("X"));
    QCOMPARE(e.letra(n::Abonados, QStringLiteral("Empresa = 2 AND CodAbonado = 10")), QStringLiteral("S"));
  }

  // A failed update is reported and "Datos Modificados" is not shown.
  void grabarFallido() {
    Entorno e;
    // Without this table one of the three updates must fail, while the other two can still be
    // done.
    e.web().ejecutar(QStringLiteral("DROP TABLE DatosRD"));
    FrmActuAutoWeb w(e.ctx);
    hijo<QLineEdit>(w, "TxtCodCli")->setText(QStringLiteral("10"));
    w.buscarCliente();
    hijo<QComboBox>(w, "ComboAuto")->setCurrentIndex(1);
    e.dialogos.responder({true});
    hijo<QToolButton>(w, "CmdGrabar")->click();
    QCOMPARE(e.dialogos.mensajes().size(), 1);
    QVERIFY(e.dialogos.mensajes()[0] != QStringLiteral("Datos Modificados"));
    // The failure does not undo the other tables: Abonados goes from "S" to "N" and
    // DatosRegistrados from "X" to "N".
    QCOMPARE(e.letra(n::Abonados, QStringLiteral("Empresa = 1 AND CodAbonado = 10")), QStringLiteral("N"));
    QCOMPARE(e.letra(n::DatosRegistrados, QStringLiteral("CodigoCliente = 10")), QStringLiteral("N"));
  }

  void todos_data() {
    QTest::addColumn<bool>("net");
    QTest::addColumn<bool>("web");
    QTest::newRow("solo Tarvino.NET") << true << false;
    QTest::newRow("solo Web") << false << true;
    QTest::newRow("los dos") << true << true;
  }
  void todos() {
    QFETCH(bool, net);
    QFETCH(bool, web);
    Entorno e;
    FrmActuAutoWeb w(e.ctx);
    auto* ok = hijo<QPushButton>(w, "CmdOk");
    // The three clicks walk through the checks in order: first some group of customers, then a
    // consent, and only then the question.
    ok->click();
    QCOMPARE(e.dialogos.mensajes(), QStringList{QStringLiteral("Debe seleccionar Clientes Web y/o Clientes Tarvino.NET")});
    hijo<QCheckBox>(w, "ChkNet")->setChecked(net);
    hijo<QCheckBox>(w, "ChkWeb")->setChecked(web);
    ok->click();
    QCOMPARE(e.dialogos.mensajes().last(), QStringLiteral("Debe seleccionar Autorización"));
    hijo<QComboBox>(w, "ComboAuto1")->setCurrentIndex(1);
    e.dialogos.limpiar();
    e.dialogos.responder({true});
    ok->click();
    QCOMPARE(e.dialogos.preguntas(), QStringList{QStringLiteral("¿Desea modificar el Campo Autorización de todos los clientes?")});
    QCOMPARE(e.dialogos.mensajes(), QStringList{QStringLiteral("Datos Modificados")});
    const qint64 abonadosN = e.cuenta(e.empresa(), n::Abonados, QStringLiteral("Empresa = 1 AND AutorizacionWeb = 'N'"));
    // With Tarvino.NET chosen the four customers of company 1 end with "N", the withdrawn one
    // included. Without it only 13 has it, from the starting data.
    QCOMPARE(abonadosN, net ? 4 : 1);
    QCOMPARE(e.letra(n::Abonados, QStringLiteral("Empresa = 2")), QStringLiteral("S"));
    // All five web rows change, 99 among them, so the web update does not depend on the customer
    // being in Abonados. When web is not chosen they all keep "X" and the count is 0.
    for (const QString& t : {n::DatosRegistrados, n::DatosRD})
      QCOMPARE(e.cuenta(e.web(), t, QStringLiteral("AutorizacionWeb = 'N'")), web ? 5 : 0);
  }

  // The print panel opens with "Clientes Autorizados" chosen, hands the choice to the report layer
  // and closes with its cancel button.
  void panelImpresion() {
    DialogosGuion d;
    Contexto ctx(d);
    FrmActuAutoWeb w(ctx);
    QList<bool> impresas;
    // The recorder takes the place of the real printing, so no report or database is needed here.
    // It receives true for customers with consent and false for those without.
    w.imprimirLista = [&](bool autorizados) { impresas << autorizados; };
    hijo<QToolButton>(w, "cmdImprimir")->click();
    auto* panel = hijo<QWidget>(w, "PanelImprimir");
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(224, 192));
    hijo<QRadioButton>(w, "OptSin")->setChecked(true);
    hijo<QToolButton>(w, "BtnImprimir")->click();
    // Printing leaves the panel open; only the cancel button closes it.
    QVERIFY(!panel->isHidden());
    hijo<QToolButton>(w, "BtnCancelar")->click();
    QVERIFY(panel->isHidden());
    hijo<QToolButton>(w, "cmdImprimir")->click();
    // OptSin was the last choice, so opening the panel again resets it to OptCon and does not
    // remember it.
    QVERIFY(hijo<QRadioButton>(w, "OptCon")->isChecked());
    hijo<QToolButton>(w, "BtnImprimir")->click();
    QCOMPARE(impresas, (QList<bool>{false, true}));
  }

  // The list's rows: the session company only, withdrawn customers included, null consent with the
  // customers without it, one row per zone of the street.
  void seleccionLista() {
    Entorno e;
    auto codigos = [&](bool autorizados) {
      // The function returns the SQL text without an order; sorting by the first and third columns
      // is added so that the two streets of one customer always come out in the same sequence.
      Consulta c = e.empresa().consulta(SeleccionActuAutoWeb(e.ctx, autorizados) + QStringLiteral(" ORDER BY 1, 3"));
      QStringList r;
      while (c.siguiente())
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(c.valor(QStringLiteral("CodAbonado")).toString(), c.valor(QStringLiteral("NombreAbonado")).toString(),
                      c.valor(QStringLiteral("DomicilioAbonado")).toString(), c.valor(QStringLiteral("CodigoPostalAbonado")).toString(),
                      c.valor(QStringLiteral("CiudadAbonado")).toString());
      return r;
    };
    // Two customers by two zones make four rows.
    QCOMPARE(codigos(true), (QStringList{QStringLiteral("10 JOSÉ ÁLVAREZ PEÑA Calle Mayor 41400 Écija"),
                                         QStringLiteral("10 JOSÉ ÁLVAREZ PEÑA Ronda 41400 Écija"),
                                         QStringLiteral("12 DADO DE BAJA Calle Mayor 41400 Écija"),
                                         QStringLiteral("12 DADO DE BAJA Ronda 41400 Écija")}));
    // Missing values become empty texts between the spaces: 11 has two spaces where the street
    // would be, and 13 ends in three, having no street, postal code or city.
    QCOMPARE(codigos(false), (QStringList{QStringLiteral("11 ANA O'NEILL  41400 Écija"), QStringLiteral("13 SIN CIUDAD   ")}));
  }

  // The list printed through the report layer and read back from the PDF: the chosen customers of the
  // session company, the company name with its quote, the title the option chooses, no view left.
  void listaEnPdf() {
    Entorno e;
    e.ctx.NombreEmpresaActual = QStringLiteral("Eléctrica O'Brien, S.L.");
    QTemporaryDir salida;
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    FrmActuAutoWeb w(e.ctx);
    hijo<QToolButton>(w, "cmdImprimir")->click();
    hijo<QRadioButton>(w, "OptSin")->setChecked(true);
    hijo<QToolButton>(w, "BtnImprimir")->click();
    // The destination is shared by the program, so it is put back before the first check: a
    // QCOMPARE that fails leaves the function at once and later tests would go on printing to this
    // folder.
    informes::forzarDestino(informes::Destino::Vista, QString());
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QProcess p;
    // Needs pdftotext on the machine; the last "-" sends the text to standard output. If it cannot
    // be started, waitForFinished returns false and the test fails there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), salida.filePath(QStringLiteral("ActuAutoWeb.pdf")),
                                          QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(QStringLiteral("Eléctrica O'Brien, S.L.")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Clientes sin Autorización")));
    QVERIFY(texto.contains(QStringLiteral("ANA O'NEILL")));
    QVERIFY(texto.contains(QStringLiteral("SIN CIUDAD")));
    QVERIFY(!texto.contains(QStringLiteral("JOSÉ ÁLVAREZ")));
    QVERIFY(!texto.contains(QStringLiteral("OTRA EMPRESA")));
    // The company side is SQLite here, so sqlite_master lists its views; printing must not leave
    // one behind.
    QCOMPARE(e.empresa().valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
  }

  // The look-up list: active customers of the session company, the typed name bound (a quote is a
  // quote), the same button closes its list, a pick fills the customer as leaving the code box does.
  void listaBusqueda() {
    Entorno e;
    FrmActuAutoWeb w(e.ctx);
    w.show();
    auto* rejilla = hijo<QTableView>(w, "TdbgridBuscar");
    hijo<QToolButton>(w, "CmdBuscar(0)")->click();
    QVERIFY(!rejilla->isHidden());
    QCOMPARE(rejilla->model()->rowCount(), 3);  // 10, 11 and 13: not the withdrawn one nor the other company's
    hijo<QToolButton>(w, "CmdBuscar(0)")->click();
    QVERIFY(rejilla->isHidden());
    // The spaces around the text are ignored, as is the case, and the match may be in the middle
    // of the name: "o'ne" finds "ANA O'NEILL".
    hijo<QLineEdit>(w, "TxtNomCli")->setText(QStringLiteral(" o'ne "));
    hijo<QToolButton>(w, "CmdBuscar(1)")->click();
    QCOMPARE(rejilla->model()->rowCount(), 1);
    QCOMPARE(rejilla->model()->index(0, 1).data().toString(), QStringLiteral("ANA O'NEILL"));
    rejilla->setFocus();
    QTest::keyClick(rejilla, Qt::Key_Return);
    QVERIFY(rejilla->isHidden());
    QCOMPARE(hijo<QLineEdit>(w, "TxtCodCli")->text(), QStringLiteral("11"));
    // The town was not typed or set by the test, so it shows that the pick fills in the customer's
    // other data and not just the code.
    QCOMPARE(hijo<QLineEdit>(w, "TxtPobCli")->text(), QStringLiteral("Écija"));
    QCOMPARE(e.dialogos.mensajes(), QStringList());
  }
};

// The class declares Q_OBJECT in a .cpp, so the moc output has to be included in this same file,
// after the class.
PRUEBA_MAIN(PruebaAutorizacionesWeb)
#include "prueba_autorizaciones_web.moc"
