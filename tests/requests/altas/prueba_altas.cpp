// The received-registrations window and the web registrations viewer on the registration sheet:
// their rows, the sheet's display rules, the Enter keys, the printed sheet and the web time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/registro_ventanas.h"
#include "fixturas_suministro.h"
#include "requests/altas/fichas_altas.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using namespace fixturas;

namespace {
// These names are keys twice over: the registry creates a window by them, and tests compare
// against kWeb to decide which table gets the rows and what the sheet must show.
const QString kRecibidas = QStringLiteral("FrmWIDatosRegistrados");
const QString kWeb = QStringLiteral("FrmDatosRegistradosAMWeb");
const QString kAntigua = QStringLiteral("FrmAltaNuevaWeb");

// Handling one event can post another, for example when a focus change follows a key press, so a
// single pass may stop too early. Tests call this after moving the focus or pressing Return and
// before asking which box has it.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Opens a window the way the program does, through the registry and the context of the test's
// databases, and owns it until the end of the test. The databases must be declared before it, as
// the tests do, so that the window is destroyed first.
struct Ventana {
  Ventana(BasesSuministro& b, const QString& nombre) : w(registroSuministro().crear(nombre, b.ctx)) {
    // Null when the registered window is not a VentanaFicha. The form tests check it explicitly;
    // the others use it straight away to move between rows.
    f = qobject_cast<VentanaFicha*>(w.get());
    w->show();
    (void)QTest::qWaitForWindowActive(w.get());
  }
  // Finds a box by object name whatever its kind, trying line edits, then combos, then plain text.
  // A missing box gives a marker instead of an empty string, so a test that expects an empty box
  // can't pass because the box was renamed or removed.
  QString texto(const QString& n) const {
    if (auto* l = w->findChild<QLineEdit*>(n)) return l->text();
    if (auto* c = w->findChild<QComboBox*>(n)) return c->currentText();
    if (auto* p = w->findChild<QPlainTextEdit*>(n)) return p->toPlainText();
    return QStringLiteral("<no existe>");
  }
  // Every text of the sheet, by box.
  QMap<QString, QString> hoja() const {
    // An editable combo holds a line edit of its own, which is skipped here because the combo's
    // text goes in under the combo's name. TxtObs is a plain text box that neither loop reaches,
    // so it is added by hand.
    QMap<QString, QString> r;
    for (QLineEdit* l : w->findChildren<QLineEdit*>())
      if (!l->objectName().isEmpty() && !qobject_cast<QComboBox*>(l->parentWidget())) r.insert(l->objectName(), l->text());
    for (QComboBox* c : w->findChildren<QComboBox*>()) r.insert(c->objectName(), c->currentText());
    r.insert(QStringLiteral("TxtObs"), texto(QStringLiteral("TxtObs")));
    return r;
  }
  std::unique_ptr<QWidget> w;
  VentanaFicha* f = nullptr;
};

// A registration in the company table (with its company) or in the web inbox.
void alta(BasesSuministro& b, bool web, int empresa, int cliente, const QVariantMap& mas = {}) {
  // Works on a copy of the caller's columns, in which the client code given as an argument
  // replaces any in the map. For the web inbox the company argument is ignored, so those calls
  // pass 0 or 1 without any effect.
  QVariantMap v = mas;
  v.insert(QStringLiteral("CodigoCliente"), cliente);
  if (web) {
    fila(*b.ctx.ConexionWeb, nombres::AltaNueva, v);
  } else {
    v.insert(QStringLiteral("Empresa"), empresa);
    // The date and time are filled in only when the caller did not name the column. A column given
    // with a Null value counts as named, so a test can still store a Null date. Web rows get no
    // such defaults, which is why mostrar leaves both boxes out when it compares the two sheets.
    if (!v.contains(QStringLiteral("FechaRegistro"))) v.insert(QStringLiteral("FechaRegistro"), QDate(2024, 5, 6).startOfDay());
    if (!v.contains(QStringLiteral("HoraRegistro")))
      v.insert(QStringLiteral("HoraRegistro"), QDateTime(QDate(1899, 12, 30), QTime(10, 0)));
    fila(*b.ctx.ConexionEmpresa, nombres::WEBIAltaNueva, v);
  }
}

// Needs the pdftotext tool on the path. The -layout option keeps a caption and its value on one
// line, which the pattern in fichaComoPantalla relies on, and the final dash sends the text to
// standard output. If the tool can't start the result is empty, so callers must look for some
// expected text before checking that other text is absent.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of it.
// Each run builds its own databases and windows, so no row or message passes from one test to the
// next; the forced print destination is the shared state that a test has to put back itself.
class PruebaAltas : public QObject {
  Q_OBJECT

 private slots:
  void formulario_data() {
    QTest::addColumn<QString>("ventana");
    QTest::newRow("recibidas") << kRecibidas;
    QTest::newRow("web") << kWeb;
  }
  void formulario() {
    QFETCH(QString, ventana);
    const bool web = ventana == kWeb;
    BasesSuministro b;
    Ventana v(b, ventana);
    QVERIFY(v.f);
    // An empty result means that the check found nothing to report between the built form and its
    // own declaration.
    QVERIFY(VentanaFicha::comprobarFormulario(v.f, v.f->declaracion()).isEmpty());
    QCOMPARE(v.w->windowTitle(), web ? QStringLiteral("Cambios Titular Web") : QStringLiteral("Datos Alta Nueva"));
    QCOMPARE(v.w->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(),
             web ? QStringLiteral("Cambios Titular Web") : QStringLiteral("Alta Nueva"));
    QCOMPARE(v.w->findChild<QTabWidget*>()->currentIndex(), 0);
    // isHidden is true only for a widget hidden explicitly. Testing visibility instead would also
    // count boxes that merely sit on a tab that is not in front.
    for (const char* n : {"FraDatosEnv", "FraInfoEnv", "FraTipoSolicitudes", "TxtPaisTit", "TxtPaisFactu", "TxtPaisPaga"})
      QVERIFY2(v.w->findChild<QWidget*>(QLatin1String(n))->isHidden(), n);
    // The user and password boxes are hidden in the received window and shown in the web one,
    // where the password is also masked. The print button goes the other way and exists only in
    // the received window.
    for (const char* n : {"TxtUsuario", "TxtPasWord"})
      QCOMPARE(v.w->findChild<QWidget*>(QLatin1String(n))->isHidden(), !web);
    QCOMPARE(v.w->findChild<QLineEdit*>(QStringLiteral("TxtPasWord"))->echoMode(),
             web ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(v.w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir")) != nullptr, !web);
    // The client code is locked against editing, whereas the remarks box stays writable.
    QVERIFY(v.w->findChild<QLineEdit*>(QStringLiteral("COD"))->isReadOnly());
    QVERIFY(!v.w->findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->isReadOnly());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void filas_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QStringList>("clientes");
    // Rows go in as 5 and 2 for company 1, plus client 1 for company 2. The window must give 2 and
    // 5: ordered by client, with the other company's row left out.
    QTest::newRow("recibidas de la empresa") << kRecibidas << QStringList{QStringLiteral("2"), QStringLiteral("5")};
    // The inbox has no company filter, so all three rows appear. They are inserted as 4, 6, 1, and
    // client 6 has both the earlier date and the lower Dni than client 4, so 1, 4, 6 can only come
    // from ordering by client, not by insertion, date or Dni.
    QTest::newRow("todo el buzon") << kWeb << QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6")};
  }
  void filas() {
    QFETCH(QString, ventana);
    QFETCH(QStringList, clientes);
    BasesSuministro b;
    alta(b, false, 1, 5);
    alta(b, false, 1, 2);
    alta(b, false, 2, 1);
    alta(b, true, 0, 4, {{QStringLiteral("FechaRegistro"), QDate(2024, 2, 1).startOfDay()}, {QStringLiteral("Dni"), QStringLiteral("B")}});
    alta(b, true, 0, 6, {{QStringLiteral("FechaRegistro"), QDate(2024, 1, 1).startOfDay()}, {QStringLiteral("Dni"), QStringLiteral("A")}});
    alta(b, true, 0, 1);
    Ventana v(b, ventana);
    QStringList vistos{v.texto(QStringLiteral("COD"))};
    // The window already shows its first row when it opens, so the walk needs one step fewer than
    // there are clients.
    for (int i = 1; i < clientes.size(); ++i) {
      v.f->Siguiente();
      vistos << v.texto(QStringLiteral("COD"));
    }
    QCOMPARE(vistos, clientes);
    // The last row is client 6, stored with Dni A, so the other boxes have moved along with the
    // code.
    if (ventana == kWeb) QCOMPARE(v.texto(QStringLiteral("TxtDNICli")), QStringLiteral("A"));
    // One step past the end gives a single message and leaves the last row on the sheet.
    v.f->Siguiente();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("No hay mas Registros")});
    QCOMPARE(v.texto(QStringLiteral("COD")), clientes.last());
  }

  // Each row stores one value in one column and lists the boxes to read with the text expected in
  // each, position by position; both lists must have the same length.
  void mostrar_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QStringList>("esperado");
    auto una = [](const char* c) { return QStringList{QLatin1String(c)}; };
    auto iban = [] {
      QStringList r;
      for (int i = 0; i < 9; ++i) r << QStringLiteral("TxtIban(%1)").arg(i);
      return r;
    };
    const QStringList cuenta{QStringLiteral("NumCuenta(0)"), QStringLiteral("NumCuenta(1)"), QStringLiteral("NumCuenta(2)"),
                             QStringLiteral("NumCuenta(3)")};
    // A supply number of 0 is shown as a number, while 0 in the holder's or payer's number, or in
    // the power, means none and leaves the box empty.
    QTest::newRow("numero de suministro 0") << "SuministroNumero" << QVariant(0) << una("TxtNumSum") << QStringList{"0"};
    QTest::newRow("numero del titular 0") << "TitularNumero" << QVariant(0) << una("TxtNumTit") << QStringList{""};
    QTest::newRow("numero de facturacion") << "FacturaNumero" << QVariant(12) << una("TxtNumFactu") << QStringList{"12"};
    QTest::newRow("numero del pagador 0") << "PagadorNumero" << QVariant(0) << una("TxtNumPaga") << QStringList{""};
    // Power is shown with two decimals, a decimal comma and dots for thousands: 3.3 becomes 3,30
    // and 100000 becomes 100.000,00.
    QTest::newRow("potencia 3.3") << "PotenciaContratada" << QVariant(3.3) << una("TxtPotencia") << QStringList{"3,30"};
    QTest::newRow("potencia 100000") << "PotenciaContratada" << QVariant(100000.0) << una("TxtPotencia") << QStringList{"100.000,00"};
    QTest::newRow("potencia 0") << "PotenciaContratada" << QVariant(0.0) << una("TxtPotencia") << QStringList{""};
    // The account is split 4-4-2-10 only when it has all 20 digits. One digit short leaves the
    // four boxes empty instead of showing a partial number; the older window behaves differently,
    // see mostrarAntigua_data.
    QTest::newRow("cuenta de 19") << "NumeroCuenta" << QVariant("2100041845020005133") << cuenta << QStringList{"", "", "", ""};
    QTest::newRow("cuenta de 20") << "NumeroCuenta" << QVariant("21000418450200051332") << cuenta
                                  << QStringList{"2100", "0418", "45", "0200051332"};
    // The IBAN is cut into groups of four across nine boxes, whatever its length. These 23
    // characters fill five boxes, put the remaining three, 6AB, in the sixth and leave the last
    // three empty.
    QTest::newRow("iban de 23") << "Iban" << QVariant("ES7921000813610123456AB") << iban()
                                << QStringList{"ES79", "2100", "0813", "6101", "2345", "6AB", "", "", ""};
    QTest::newRow("iban nulo") << "Iban" << QVariant() << iban() << QStringList{"", "", "", "", "", "", "", "", ""};
    // A stored text is shown as it is, even the single letter S, and only Null turns into No.
    QTest::newRow("maximetro S") << "Maximetro" << QVariant("S") << una("Combosino(2)") << QStringList{"S"};
    QTest::newRow("maximetro nulo") << "Maximetro" << QVariant() << una("Combosino(2)") << QStringList{"No"};
    QTest::newRow("reactiva nula") << "Reactiva" << QVariant() << una("Combosino(0)") << QStringList{"No"};
    // What the program shows is whole, longer than the box's typing limit or not.
    QTest::newRow("fases 10") << "Fases" << QVariant(10) << una("TxtFases") << QStringList{"10"};
    QTest::newRow("alquiler largo") << "TipoAlquiler" << QVariant("Contador en alquiler mensual") << una("TxtTipo")
                                    << QStringList{"Contador en alquiler mensual"};
    QTest::newRow("fecha") << "FechaRegistro" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))) << una("TxtFechaRegistro")
                           << QStringList{"05/03/2024"};
    // Only the time of day counts: the date part, 30/12/1899, is not shown and the seconds are
    // cut, so 9:05:41 reads 09:05.
    QTest::newRow("hora") << "HoraRegistro" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(9, 5, 41))) << una("TxtHoraRegistro")
                          << QStringList{"09:05"};
  }
  void mostrar() {
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QStringList, cajas);
    QFETCH(QStringList, esperado);
    // The same row from the company table and from the web inbox shows the same sheet.
    QMap<QString, QString> hojas[2];
    // Pass 0 uses the company table and the received window, pass 1 the inbox and the web viewer,
    // each with fresh databases.
    for (int web = 0; web < 2; ++web) {
      BasesSuministro b;
      // A first row with other values in every box the case looks at, then the case's row.
      alta(b, web, 1, 1, {{QStringLiteral("SuministroNumero"), 5}, {QStringLiteral("TitularNumero"), 5},
                          {QStringLiteral("PagadorNumero"), 5}, {QStringLiteral("PotenciaContratada"), 9.9},
                          {QStringLiteral("NumeroCuenta"), QStringLiteral("99999999999999999999")},
                          {QStringLiteral("Iban"), QStringLiteral("ES0000000000000000000000")},
                          {QStringLiteral("Maximetro"), QStringLiteral("Si")}, {QStringLiteral("Reactiva"), QStringLiteral("Si")},
                          {QStringLiteral("Fases"), 3}, {QStringLiteral("TipoAlquiler"), QStringLiteral("x")},
                          {QStringLiteral("FechaRegistro"), QDate(2020, 1, 1).startOfDay()}});
      alta(b, web, 1, 2, {{columna, valor}});
      Ventana v(b, web ? kWeb : kRecibidas);
      // The window opens on the first row, whose boxes are full, and then moves to the case's row.
      // A display that skipped Null or zero values would leave the first row's text behind and
      // fail here.
      v.f->Ultimo();
      for (int i = 0; i < cajas.size(); ++i) QCOMPARE(v.texto(cajas.at(i)), esperado.at(i));
      QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
      hojas[web] = v.hoja();
      hojas[web].remove(QStringLiteral("TxtFechaRegistro"));  // the company rows carry a date of their own
      hojas[web].remove(QStringLiteral("TxtHoraRegistro"));
    }
    // For the two date and time cases the comparison of whole sheets is left out; the box itself
    // has already been checked in both windows against the expected text.
    if (columna != QLatin1String("FechaRegistro") && columna != QLatin1String("HoraRegistro")) QCOMPARE(hojas[0], hojas[1]);
  }

  void filaNula() {
    BasesSuministro b;
    alta(b, true, 0, 1, {{QStringLiteral("TitularNombre"), QStringLiteral("ANTES")},
                         {QStringLiteral("FacturaCalle"), QStringLiteral("Calle Vieja")}});
    alta(b, true, 0, 2);
    Ventana v(b, kWeb);
    // Confirms that the first row really was on the sheet, so that the empty boxes after the move
    // prove they were cleared and not that they were never filled.
    QCOMPARE(v.texto(QStringLiteral("TxtNombreTit")), QStringLiteral("ANTES"));
    v.f->Siguiente();
    // After a row with billing data, a row whose columns are Null shows every filled box empty.
    QCOMPARE(v.texto(QStringLiteral("TxtNombreTit")), QString());
    QCOMPARE(v.texto(QStringLiteral("TxtCalleFactu")), QString());
    QCOMPARE(v.texto(QStringLiteral("Combosino(2)")), QStringLiteral("No"));
    QCOMPARE(v.texto(QStringLiteral("Combosino(0)")), QStringLiteral("No"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void columnaQueFalta() {
    BasesSuministro b;
    // An inbox the schema processes never reached: no postcodes and no IBAN.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("DROP TABLE AltaNueva"));
    // The new table has just these four columns, so a row stored in it can name no others.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("CREATE TABLE AltaNueva (CodigoCliente INTEGER, TitularNombre TEXT, "
                                               "FechaRegistro TEXT, HoraRegistro TEXT)"));
    alta(b, true, 0, 3, {{QStringLiteral("TitularNombre"), QStringLiteral("SIN IBAN")}});
    Ventana v(b, kWeb);
    // Many columns are missing, yet the user gets one message, not one for each, and the name box
    // is still filled: a missing column must not stop the rest of the sheet from loading.
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first().contains(QStringLiteral("Iban")));
    QCOMPARE(v.texto(QStringLiteral("TxtNombreTit")), QStringLiteral("SIN IBAN"));
    QCOMPARE(v.texto(QStringLiteral("TxtIban(0)")), QString());
  }

  void intro_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hacia");
    QTest::newRow("recibidas cliente") << kRecibidas << "COD" << "TxtDNICli";
    QTest::newRow("recibidas cuenta 0") << kRecibidas << "NumCuenta(0)" << "NumCuenta(1)";
    QTest::newRow("recibidas cuenta 3") << kRecibidas << "NumCuenta(3)" << "TxtTarifa";
    QTest::newRow("recibidas discriminador") << kRecibidas << "Combo1" << "Combosino(2)";
    QTest::newRow("web cliente") << kWeb << "COD" << "TxtDNICli";
  }
  void intro() {
    QFETCH(QString, ventana);
    QFETCH(QString, desde);
    QFETCH(QString, hacia);
    BasesSuministro b;
    // Apart from the client code and the Dni, the stored columns leave the starting boxes of this
    // test empty, which is what the check after typing counts on.
    alta(b, ventana == kWeb, 1, 7, {{QStringLiteral("Dni"), QStringLiteral("123")}});
    Ventana v(b, ventana);
    QWidget* w = v.w->findChild<QWidget*>(desde);
    // A widget on a tab that is not in front can't take the focus, so its tab has to be raised
    // before setFocus.
    MostrarPestanaDe(w);
    w->setFocus();
    asentar();
    // A digit and a letter are both typed, so a box that filters just one kind of character would
    // still be caught if it were not locked.
    QTest::keyClicks(w, QStringLiteral("9a"));
    QTest::keyClick(w, Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), hacia);
    // Locked: nothing typed changes the box.
    QCOMPARE(v.texto(desde), desde == QLatin1String("COD") ? QStringLiteral("7") : QString());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void ficha() {
    BasesSuministro b;
    alta(b, false, 1, 1, {{QStringLiteral("TitularNombre"), QStringLiteral("TITULAR UNO")},
                          {QStringLiteral("Password"), QStringLiteral("SecretoUno")}});
    alta(b, false, 1, 2, {{QStringLiteral("TitularNombre"), QStringLiteral("TITULAR DOS")}});
    // Same client code as the printed row but another company, so a sheet that selected by client
    // alone would print this one too.
    alta(b, false, 2, 1, {{QStringLiteral("TitularNombre"), QStringLiteral("OTRA EMPRESA")}});
    informes::forzarDestino(informes::Destino::Pdf, b.dir.path());
    Ventana v(b, kRecibidas);
    v.w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir"))->click();
    // The forced destination outlives the test, and a failing check returns at once. It is
    // therefore put back right after the click, before any check can leave it set for the
    // following tests.
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    const QString texto = pdfATexto(b.dir.filePath(QStringLiteral("FichaAltaWebI.pdf")));
    // This positive check also proves that the PDF was made and read. The absence checks below
    // would pass on an empty text, so they must stay after it.
    QVERIFY2(texto.contains(QStringLiteral("TITULAR UNO")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Eléctrica O'Brien, S.L.")));
    QVERIFY(!texto.contains(QStringLiteral("TITULAR DOS")));
    QVERIFY(!texto.contains(QStringLiteral("OTRA EMPRESA")));
    QVERIFY(!texto.contains(QStringLiteral("SecretoUno")));
    Conexion& e = *b.ctx.ConexionEmpresa;
    // Printing must leave nothing behind in the company database: no view, and no more than its
    // two tables.
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 2);
  }

  // A number whose 0 stands for none shows on the printed sheet as in its box: empty for 0 and Null.
  void fichaComoPantalla_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("linea");  // the value's caption on the sheet
    QTest::addColumn<QString>("esperado");
    QTest::newRow("titular 0") << "TitularNumero" << QVariant(0) << "TxtNumTit" << "Titular: Número" << "";
    // A Null that still carries the type Int, as opposed to the untyped Null used in mostrar_data.
    QTest::newRow("titular nulo") << "TitularNumero" << QVariant(QMetaType(QMetaType::Int)) << "TxtNumTit" << "Titular: Número" << "";
    QTest::newRow("titular 7") << "TitularNumero" << QVariant(7) << "TxtNumTit" << "Titular: Número" << "7";
    QTest::newRow("facturacion 0") << "FacturaNumero" << QVariant(0) << "TxtNumFactu" << "Facturación: Número" << "";
    QTest::newRow("pagador 0") << "PagadorNumero" << QVariant(0) << "TxtNumPaga" << "Pagador: Número" << "";
    QTest::newRow("pagador 12") << "PagadorNumero" << QVariant(12) << "TxtNumPaga" << "Pagador: Número" << "12";
    QTest::newRow("potencia 0") << "PotenciaContratada" << QVariant(0.0) << "TxtPotencia" << "Potencia" << "";
    QTest::newRow("potencia 3.3") << "PotenciaContratada" << QVariant(3.3) << "TxtPotencia" << "Potencia" << "3,30";
    // The supply's number is plain: its 0 is a number on both.
    QTest::newRow("suministro 0") << "SuministroNumero" << QVariant(0) << "TxtNumSum" << "Suministro: Número" << "0";
  }
  void fichaComoPantalla() {
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QString, caja);
    QFETCH(QString, linea);
    QFETCH(QString, esperado);
    BasesSuministro b;
    alta(b, false, 1, 1, {{columna, valor}});
    Ventana v(b, kRecibidas);
    // The same expected text is checked first in the box and then on the printed sheet, so the two
    // can't drift apart unnoticed.
    QCOMPARE(v.texto(caja), esperado);
    informes::forzarDestino(informes::Destino::Pdf, b.dir.path());
    v.w->findChild<QAbstractButton*>(QStringLiteral("cmdImprimir"))->click();
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    const QString texto = pdfATexto(b.dir.filePath(QStringLiteral("FichaAltaWebI.pdf")));
    // Finds the line that starts with the caption and captures what follows after at least two
    // spaces: in "Potencia     3,30" that is 3,30. Demanding two spaces keeps a longer caption
    // that begins with the same word from matching, and the optional group lets a caption with no
    // value match too.
    const QRegularExpression re(QStringLiteral("^\\s*%1(?:\\s{2,}(.*))?$").arg(QRegularExpression::escape(linea)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(texto);
    QVERIFY2(m.hasMatch(), qPrintable(texto));
    QCOMPARE(m.captured(1).trimmed(), esperado);
  }

  void visorConTiempoAgotado() {
    REQUIERE_MARIADB();
    BasesSuministro b(true);
    alta(b, true, 0, 5);
    // A second connection to the same server holds a write lock on the inbox table, so the
    // window's query has to wait. The row is stored before the lock is taken, since the test's own
    // insert would otherwise wait as well.
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(nombres::AltaNueva)));
    // Both limits are set to one second on the window's connection, so that its query gives up
    // quickly instead of waiting for the server's usual limits.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    b.ctx.FalloCarga = false;
    {
      // The load happens while the window is being created, so the lock is needed just for this
      // call and is released straight after it. The inner block destroys the failed window before
      // the second attempt.
      std::unique_ptr<QWidget> w(registroSuministro().crear(kWeb, b.ctx));
      otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
      QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
      QCOMPARE(b.dialogos.registro.first().titulo, QStringLiteral("BRASQUEL SYSTEM, S.L."));
      QVERIFY(b.ctx.FalloCarga);
      // Not kept open: the opener unloads it.
      QVERIFY(!w->property(kAbiertaTrasFalloCarga).toBool());
    }
    // The next choice loads.
    b.dialogos.limpiar();
    // The flag is lowered by hand so that the last check shows the second load did not raise it
    // again. A max_statement_time of 0 removes the limit in MariaDB.
    b.ctx.FalloCarga = false;
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 0"));
    Ventana v(b, kWeb);
    QCOMPARE(v.texto(QStringLiteral("COD")), QStringLiteral("5"));
    QVERIFY(!b.ctx.FalloCarga);
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // The older window over the web inbox.

  void antigua() {
    BasesSuministro b;
    alta(b, true, 0, 3);
    Ventana v(b, kAntigua);
    QVERIFY(v.f);
    QVERIFY(VentanaFicha::comprobarFormulario(v.f, v.f->declaracion()).isEmpty());
    QCOMPARE(v.w->windowTitle(), QStringLiteral("Datos Alta Web"));
    QCOMPARE(v.w->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(), QStringLiteral("Alta Nueva Web"));
    QCOMPARE(v.w->findChild<QLineEdit*>(QStringLiteral("TxtPasWord"))->echoMode(), QLineEdit::Password);
    // The division gives 16, so the date picker must be exactly 16 pixels wider than the text box
    // for the same date.
    QCOMPARE(v.w->findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"))->width(),
             v.w->findChild<QLineEdit*>(QStringLiteral("TxtFechaRegistro"))->width() + 240 / 15);
    QCOMPARE(v.texto(QStringLiteral("COD")), QStringLiteral("3"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void mostrarAntigua_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QStringList>("esperado");
    const QStringList cuenta{QStringLiteral("NumCuenta(0)"), QStringLiteral("NumCuenta(1)"), QStringLiteral("NumCuenta(2)"),
                             QStringLiteral("NumCuenta(3)")};
    // Unlike the newer windows, this one fills each account box as soon as its own group is
    // complete. Three digits show nothing; nine show 2100 and 0418 and drop the leftover 4; with
    // ten, the 45 appears as well.
    QTest::newRow("cuenta de 3") << "NumeroCuenta" << QVariant("210") << cuenta << QStringList{"", "", "", ""};
    QTest::newRow("cuenta de 9") << "NumeroCuenta" << QVariant("210004184") << cuenta << QStringList{"2100", "0418", "", ""};
    QTest::newRow("cuenta de 10") << "NumeroCuenta" << QVariant("2100041845") << cuenta << QStringList{"2100", "0418", "45", ""};
    QTest::newRow("cuenta de 20") << "NumeroCuenta" << QVariant("21000418450200051332") << cuenta
                                  << QStringList{"2100", "0418", "45", "0200051332"};
    // This window shows power with three decimals, so 1234.5 reads 1.234,500, but 0 still leaves
    // the box empty.
    QTest::newRow("potencia") << "PotenciaContratada" << QVariant(1234.5) << QStringList{"TxtPotencia"} << QStringList{"1.234,500"};
    QTest::newRow("potencia 0") << "PotenciaContratada" << QVariant(0.0) << QStringList{"TxtPotencia"} << QStringList{""};
    // The holder's name is also shown as the name on the supply.
    QTest::newRow("titular en el suministro") << "TitularNombre" << QVariant("ANA") << QStringList{"TxtNombreSum"} << QStringList{"ANA"};
    QTest::newRow("maximetro nulo") << "Maximetro" << QVariant() << QStringList{"Combosino(2)"} << QStringList{"No"};
    QTest::newRow("maximetro S") << "Maximetro" << QVariant("S") << QStringList{"Combosino(2)"} << QStringList{"S"};
    QTest::newRow("fecha nula") << "FechaRegistro" << QVariant() << QStringList{"TxtFechaRegistro"} << QStringList{""};
    QTest::newRow("fecha") << "FechaRegistro" << QVariant(QDate(2010, 3, 5).startOfDay()) << QStringList{"TxtFechaRegistro"}
                           << QStringList{"05/03/2010"};
  }
  void mostrarAntigua() {
    QFETCH(QString, columna);
    QFETCH(QVariant, valor);
    QFETCH(QStringList, cajas);
    QFETCH(QStringList, esperado);
    BasesSuministro b;
    // The first row fills the boxes under test with other values, so anything the second row fails
    // to overwrite or clear shows up after Ultimo.
    alta(b, true, 0, 1, {{QStringLiteral("NumeroCuenta"), QStringLiteral("99999999999999999999")},
                         {QStringLiteral("PotenciaContratada"), 7.0}, {QStringLiteral("TitularNombre"), QStringLiteral("X")},
                         {QStringLiteral("Maximetro"), QStringLiteral("Si")},
                         {QStringLiteral("FechaRegistro"), QDate(2020, 1, 1).startOfDay()}});
    alta(b, true, 0, 2, {{columna, valor}});
    Ventana v(b, kAntigua);
    // The policy and the transaction type are never written by the display.
    v.w->findChild<QLineEdit*>(QStringLiteral("TxtPoliza"))->setText(QStringLiteral("P-1"));
    v.f->Ultimo();
    for (int i = 0; i < cajas.size(); ++i) QCOMPARE(v.texto(cajas.at(i)), esperado.at(i));
    QCOMPARE(v.texto(QStringLiteral("TxtPoliza")), QStringLiteral("P-1"));
    QCOMPARE(v.texto(QStringLiteral("ComboTrans")), QString());
    // A date picker can't be empty, so with a Null date it shows today while the text box stays
    // blank. The fixed date repeats the one in the data row, so both must change together.
    if (columna == QLatin1String("FechaRegistro"))
      QCOMPARE(v.w->findChild<QDateEdit*>(QStringLiteral("DTPicker1(3)"))->date(),
               valor.isNull() ? QDate::currentDate() : QDate(2010, 3, 5));
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
  }

  // The last column is the index of the tab that must be in front after Return. The jumps are not
  // a simple chain: the voltage and phases boxes both lead to Combo1, and the account holder and
  // payment boxes both lead to TxtBanco.
  void teclasAntigua_data() {
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<int>("pestana");
    QTest::newRow("cliente") << "COD" << "TxtDNICli" << 0;
    QTest::newRow("password") << "TxtPasWord" << "TxtNombreSum" << 0;
    QTest::newRow("correo de facturacion") << "TxtEmailEnvio" << "TxtFechaRegistro" << 0;
    QTest::newRow("hora") << "TxtHoraRegistro" << "TxtCiudadHabitual" << 1;
    QTest::newRow("dni del representante") << "TxtDNI" << "TxtTitular" << 1;
    QTest::newRow("titular de la cuenta") << "TxtTitular" << "TxtBanco" << 1;
    QTest::newRow("cuenta 0") << "NumCuenta(0)" << "NumCuenta(1)" << 1;
    QTest::newRow("cuenta 3") << "NumCuenta(3)" << "TxtTarifa" << 2;
    QTest::newRow("potencia") << "TxtPotencia" << "TxtTipoTension" << 2;
    QTest::newRow("tension") << "TxtTipoTension" << "Combo1" << 2;
    QTest::newRow("fases") << "TxtFases" << "Combo1" << 2;
    QTest::newRow("maximetro") << "Combosino(2)" << "TxtModo" << 2;
    QTest::newRow("poliza") << "TxtPoliza" << "TxtPago" << 1;
    QTest::newRow("tipo de transaccion") << "ComboTrans" << "TxtCiudadHabitual" << 1;
    QTest::newRow("forma de pago") << "TxtPago" << "TxtBanco" << 1;
  }
  void teclasAntigua() {
    QFETCH(QString, desde);
    QFETCH(QString, hacia);
    QFETCH(int, pestana);
    BasesSuministro b;
    alta(b, true, 0, 1, {{QStringLiteral("PotenciaContratada"), 3.45}, {QStringLiteral("Maximetro"), QStringLiteral("L")},
                         {QStringLiteral("FechaRegistro"), QDate(2023, 2, 1).startOfDay()},
                         {QStringLiteral("HoraRegistro"), QDateTime(QDate(1899, 12, 30), QTime(9, 5))}});
    Ventana v(b, kAntigua);
    QWidget* w = v.w->findChild<QWidget*>(desde);
    MostrarPestanaDe(w);
    w->setFocus();
    asentar();
    // The starting boxes hold different texts, some from the row and some empty, so the test
    // compares with what was there before typing instead of a fixed value.
    const QString antes = v.texto(desde);
    // Typing changes no locked box, whatever the filter lets through.
    QTest::keyClicks(w, QStringLiteral("l7"));
    QCOMPARE(v.texto(desde), antes);
    QTest::keyClick(w, Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), hacia);
    QCOMPARE(v.w->findChild<QTabWidget*>()->currentIndex(), pestana);
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('|'))));
    // Leaving the power box keeps the display's mask, three decimals.
    if (desde == QLatin1String("TxtPotencia")) QCOMPARE(v.texto(QStringLiteral("TxtPotencia")), QStringLiteral("3,450"));
  }

  void antiguaConTiempoAgotado() {
    REQUIERE_MARIADB();
    BasesSuministro b(true);
    alta(b, true, 0, 5);
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(nombres::AltaNueva)));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    // The window is created directly, without the helper, and is never shown: the test only reads
    // its message, its state and its empty client box. It fails with the same message and flag as
    // the newer viewer, but it is marked to stay open.
    std::unique_ptr<QWidget> w(registroSuministro().crear(kAntigua, b.ctx));
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QVERIFY(b.ctx.FalloCarga);
    // It stays open and empty.
    QVERIFY(w->property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("COD"))->text(), QString());
  }
};

// The class has Q_OBJECT inside a .cpp file, so the code generated by moc must be included here,
// after the class definition.
PRUEBA_MAIN(PruebaAltas)
#include "prueba_altas.moc"
