// The change-request editor and the suggestions windows on real databases: what each shows from
// its mapped columns, what a save writes (and refuses), Enter chains and keys, prints read back
// with pdftotext, and the web viewer's load that times out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/fechas_ficha.h"
#include "common/informes/informe.h"
#include "common/tablas/tablas_empresa.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/registro_ventanas.h"
#include "demo/tablas.h"
#include "fixturas_solicitudes.h"
#include "requests/datos_modificados/fichas_datos_modificados.h"
#include "requests/datos_modificados/frm_datos_modificados_web.h"
#include "requests/sugerencias_noticias/frm_noticias.h"
#include "requests/sugerencias_noticias/frm_sugerencias.h"
#include "requests/comun/registro_requests.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

using namespace fixturas;
namespace dm = datos_modificados;

namespace {
// The static is filled by the lambda on the first call, so the windows are registered once per
// process and each later call returns the same registry. Tests that create a window by name
// through it also exercise its registration.
RegistroVentanas& registro() {
  static RegistroVentanas r = [] {
    RegistroVentanas x;
    registrarVentanasSolicitudes(x);
    return x;
  }();
  return r;
}

using BasesAntiguas = Bases;

// The final "-" sends the text to standard output, where it is read once the process has ended;
// "-layout" keeps the columns of the page side by side. If the tool cannot start, the result is an
// empty string, on which a check that some text is absent would pass. For that reason each caller
// also checks a text that must be present.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Values are matched to these names by position, so each row handed to peticion() needs fifteen
// values in this order, with nulls for those it does not care about. Adding or moving a column
// means changing the row literals of mostrar, sondeo, borrar and fichaImpresa too.
const QStringList kColumnasPeticion{
    QStringLiteral("CodigoCliente"), QStringLiteral("Dni"),          QStringLiteral("SuministroNombre"),
    QStringLiteral("NumeroCuenta"),  QStringLiteral("PotenciaContratada"), QStringLiteral("TraforKva"),
    QStringLiteral("ImporteAlquiler"), QStringLiteral("Temporada"), QStringLiteral("BajaTension"),
    QStringLiteral("Maximetro"),     QStringLiteral("TipoTransaccion"), QStringLiteral("FechaBaja"),
    QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"), QStringLiteral("Observaciones")};

// Writes straight into the table without going through the editor, so a test can plant values as
// another program might have left them, such as a nine-digit account or a lower-case type letter.
void peticion(Conexion& web, const QVariantList& valores) { demo::insertar(web, nombres::DatosModificados, kColumnasPeticion, valores); }

// These three search the whole tree below the window, so boxes on tabs that are not in front are
// found as well. A name that does not exist gives a null pointer: most callers use the result at
// once, while noticiasWeb relies on the null to prove that a button was not made.
QLineEdit* caja(QWidget* w, const QString& n) { return w->findChild<QLineEdit*>(n); }
QComboBox* combo(QWidget* w, const QString& n) { return w->findChild<QComboBox*>(n); }
QAbstractButton* boton(QWidget* w, const QString& n) { return w->findChild<QAbstractButton*>(n); }
// A focus change or a key may queue work that queues more work in turn. Three passes of the event
// loop let that settle before a test looks at the focus, the current tab or the rewritten text.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
}  // namespace

// Every test that opens a window builds its own databases, so neither rows nor recorded messages
// pass from one test to the next. The databases are declared before the window, which is therefore
// destroyed first, while the context it was made from still exists. The print destination is the
// exception: it outlives a test, so each one that prints sets it back to Vista. A slot ending in
// _data supplies the rows for the slot of the same name, which runs once per row.
class PruebaVentanasAntiguas : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this slot before the others. Default-constructed QLocale objects made from here
  // on use the point for thousands and the comma for decimals, as the expected texts do, whatever
  // the machine is set to.
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  }

  // Value rules without widgets.
  void reglasDeValores() {
    // The account is cut into parts of 4, 4, 2 and 10 characters. Here 21000418450200051332 gives
    // 2100, 0418, 45 and 0200051332.
    QCOMPARE(dm::PartesCuenta(QStringLiteral("21000418450200051332")),
             (QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"), QStringLiteral("0200051332")}));
    QCOMPARE(dm::PartesCuenta(QStringLiteral("2100041845")),
             (QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"), QString()}));
    // A part appears only when it is complete: of these nine digits the first eight fill two
    // parts, and the lone 4 left over is dropped, not shown as half a part.
    QCOMPARE(dm::PartesCuenta(QStringLiteral("210004184")),
             (QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QString(), QString()}));
    QCOMPARE(dm::PartesCuenta(QStringLiteral("2100")), (QStringList{QStringLiteral("2100"), QString(), QString(), QString()}));
    // Even when no part is complete, the list still has four items, all empty, so it can be
    // indexed from 0 to 3 without asking for its size.
    QCOMPARE(dm::PartesCuenta(QStringLiteral("210")), (QStringList{QString(), QString(), QString(), QString()}));
    // The point is read as a thousands separator and the comma as the decimal sign, so "1.234,50"
    // is 1234.5 and not 1.2345.
    QCOMPARE(*dm::LeerImporte(QStringLiteral("1.234,50")), 1234.5);
    QCOMPARE(*dm::LeerImporte(QStringLiteral("3,464")), 3.464);
    // Text that is no number gives an empty result instead of 0, which lets a caller tell
    // unreadable text from a real zero.
    QVERIFY(!dm::LeerImporte(QStringLiteral("tres")));
    // Spaces around the name are ignored but its case is not: " Titular " gives T, while "titular"
    // gives no letter at all.
    QCOMPARE(dm::LetraTransaccion(QStringLiteral(" Titular ")), QStringLiteral("T"));
    QCOMPARE(dm::LetraTransaccion(QStringLiteral("titular")), QString());
    // Both an unknown letter and a null give -1, which for a Qt combo box means no selection. That
    // agrees with the blank type mostrar expects for a stored "t" or null.
    QCOMPARE(dm::IndiceTransaccion(QStringLiteral("t")), -1);
    QCOMPARE(dm::IndiceTransaccion(QVariant()), -1);
  }

  // Titles and the type New proposes, by mode letter.
  void letraModo_data() {
    // "titulo" is the text of the label inside the window and "caption" the title of the window
    // itself. They are kept apart because they differ for A, where the label names the bank order
    // and the window title does not.
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tipoAlta");
    const QString banco = QString::fromUtf8("Domiciliación Bancaria Web");
    QTest::newRow("A") << "A" << banco << "Datos Modificados Web" << "Alta";
    QTest::newRow("T") << "T" << "Datos Titular Web" << "Datos Titular Web" << "Titular";
    QTest::newRow("S") << "S" << "Tipos de Suministro Web" << "Tipos de Suministro Web" << "Tipo Suministro";
    QTest::newRow("B") << "B" << banco << banco << QString::fromUtf8("Domiciliación Bancaria");
    // This row and the two after it are the fallback: an unknown, lower-case or empty letter gets
    // the same two titles as A, but New then proposes no type, whereas A proposes "Alta".
    QTest::newRow("otra") << "X" << banco << "Datos Modificados Web" << "";
    QTest::newRow("minúscula") << "t" << banco << "Datos Modificados Web" << "";
    QTest::newRow("vacía") << "" << banco << "Datos Modificados Web" << "";
  }
  void letraModo() {
    QFETCH(QString, letra);
    QFETCH(QString, titulo);
    QFETCH(QString, caption);
    QFETCH(QString, tipoAlta);
    BasesAntiguas b;
    // The letter is set before the window is created, because the titles are checked straight
    // after construction.
    b.ctx.LetraModo = letra;
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmDatosRegistradosWeb"), b.ctx));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(), titulo);
    // As designed only the record buttons and exit are on screen.
    w->show();
    // isVisible() is false for every child until the window itself is shown, so without show()
    // this loop would prove nothing and the next one would fail. The button name passed as the
    // message tells which one broke the rule.
    for (const char* n : {"cmdAltas", "cmdEditar", "cmdBorrar", "cmdImprimir", "CmdGrabar", "cmdCancelar(0)"})
      QVERIFY2(!boton(w.get(), QLatin1String(n))->isVisible(), n);
    for (const char* n : {"cmdPrimero", "cmdAnterior", "cmdSiguiente", "cmdUltimo", "cmdSalir"})
      QVERIFY2(boton(w.get(), QLatin1String(n))->isVisible(), n);
    // click() acts on an enabled button even when it is hidden, so the command behind cmdAltas can
    // be tried although the loop above requires it to be off screen.
    boton(w.get(), QStringLiteral("cmdAltas"))->click();
    QCOMPARE(combo(w.get(), QStringLiteral("ComboTrans"))->currentText(), tipoAlta);
    QCOMPARE(combo(w.get(), QStringLiteral("Combosino(1)"))->currentText(), QStringLiteral("No"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // What a stored request shows, case by case.
  void mostrar_data() {
    QTest::addColumn<QVariantList>("fila");
    QTest::addColumn<QStringList>("cuenta");
    QTest::addColumn<QString>("potencia");
    QTest::addColumn<QString>("temporada");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("hora");
    const QVariant nulo;
    // Only the account, the power, the season, the type and the hour vary between cases. The two
    // fixed zeros are there to show that a stored 0 appears as an empty box, and the fixed nulls
    // that a missing yes/no value appears as "No".
    auto fila = [&](const QVariant& cuenta, const QVariant& potencia, const QVariant& temporada, const QVariant& tipo,
                    const QDateTime& h) {
      return QVariantList{3, QStringLiteral("123X"), QStringLiteral("ANA"), cuenta, potencia, 0.0, 0.0, temporada, nulo,
                          nulo, tipo, nulo, dia(2024, 3, 5), h, QStringLiteral("nota")};
    };
    // The hour 17:05:40 must read 17:05: the seconds are cut, since rounding would give 17:06. The
    // null season becomes "No", and the power keeps its three decimals.
    QTest::newRow("cuenta de 20") << fila(QStringLiteral("21000418450200051332"), 3.464, nulo, QStringLiteral("T"), hora(17, 5, 40))
                                  << QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"), QStringLiteral("0200051332")}
                                  << QStringLiteral("3,464") << QStringLiteral("No") << QStringLiteral("Titular") << QStringLiteral("17:05");
    // A power of 0 is shown empty. The stored season "N" stays "N" and is not turned into "No":
    // only a missing value gets the default, while a stored text is shown as it is.
    QTest::newRow("cuenta de 10") << fila(QStringLiteral("2100041845"), 0.0, QStringLiteral("N"), QStringLiteral("A"), hora(9, 0))
                                  << QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("45"), QString()}
                                  << QString() << QStringLiteral("N") << QStringLiteral("Alta") << QStringLiteral("09:00");
    // 1234.5 becomes "1.234,500", with the thousands point and always three decimals for the
    // power. The lower-case "t" matches no type, so the combo stays blank and no message appears.
    QTest::newRow("cuenta de 9") << fila(QStringLiteral("210004184"), 1234.5, QStringLiteral("Si"), QStringLiteral("t"), hora(9, 0))
                                 << QStringList{QStringLiteral("2100"), QStringLiteral("0418"), QString(), QString()}
                                 << QStringLiteral("1.234,500") << QStringLiteral("Si") << QString() << QStringLiteral("09:00");
    QTest::newRow("cuenta de 4") << fila(QStringLiteral("2100"), nulo, nulo, nulo, hora(9, 0))
                                 << QStringList{QStringLiteral("2100"), QString(), QString(), QString()} << QString()
                                 << QStringLiteral("No") << QString() << QStringLiteral("09:00");
    QTest::newRow("cuenta de 3") << fila(QStringLiteral("210"), nulo, nulo, QStringLiteral("X"), hora(9, 0))
                                 << QStringList{QString(), QString(), QString(), QString()} << QString()
                                 << QStringLiteral("No") << QString() << QStringLiteral("09:00");
  }
  void mostrar() {
    QFETCH(QVariantList, fila);
    QFETCH(QStringList, cuenta);
    QFETCH(QString, potencia);
    QFETCH(QString, temporada);
    QFETCH(QString, tipo);
    QFETCH(QString, hora);
    BasesAntiguas b;
    peticion(*b.ctx.ConexionWeb, fila);
    // The constructor alone loads and displays the first row. The window need not be shown here,
    // because the checks read texts and not visibility.
    FrmDatosRegistradosWeb f(b.ctx);
    QCOMPARE(caja(&f, QStringLiteral("COD"))->text(), QStringLiteral("3"));
    // The holder's name as the web office publishes it.
    QCOMPARE(caja(&f, QStringLiteral("TxtNombreTitular"))->text(), QStringLiteral("MARÍA WEB"));
    QCOMPARE(caja(&f, QStringLiteral("TxtNombreSum"))->text(), QStringLiteral("ANA"));
    for (int i = 0; i < 4; ++i) QCOMPARE(caja(&f, QStringLiteral("NumCuenta(%1)").arg(i))->text(), cuenta.at(i));
    QCOMPARE(caja(&f, QStringLiteral("TxtPotencia"))->text(), potencia);
    // The row holds 0.0 in this column, yet the box must be empty and not "0,00".
    QCOMPARE(caja(&f, QStringLiteral("TxtTrafor"))->text(), QString());
    QCOMPARE(combo(&f, QStringLiteral("Combosino(1)"))->currentText(), temporada);
    QCOMPARE(combo(&f, QStringLiteral("Combosino(0)"))->currentText(), QStringLiteral("No"));
    QCOMPARE(combo(&f, QStringLiteral("ComboTrans"))->currentText(), tipo);
    QCOMPARE(caja(&f, QStringLiteral("TxtHoraRegistro"))->text(), hora);
    QCOMPARE(caja(&f, QStringLiteral("TxtFechaRegistro"))->text(), QStringLiteral("05/03/2024"));
    // The stored end date is null and must come out as empty text. The date picker checked next
    // holds today's date instead, so the two must not be taken for one another.
    QCOMPARE(caja(&f, QStringLiteral("TxtBajaContrato"))->text(), QString());
    QCOMPARE(f.findChild<QDateEdit*>(QStringLiteral("DTPicker1(2)"))->date(), QDate::currentDate());
    QCOMPARE(f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->toPlainText(), QStringLiteral("nota"));
    QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("TxtPasWord"))->echoMode(), QLineEdit::Password);
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
  }

  // A new request through every kind of box, read back from the table, on both engines.
  void grabarNueva_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MariaDB") << true;
  }
  void grabarNueva() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    BasesAntiguas b(mariadb);
    b.ctx.LetraModo = QStringLiteral("B");
    FrmDatosRegistradosWeb f(b.ctx);
    f.show();
    f.Altas();
    // setText() sends no key events, so the filters that act on typing are bypassed. Grabar()
    // therefore receives the raw text and has to trim and convert it by itself.
    auto poner = [&](const char* n, const QString& t) { caja(&f, QLatin1String(n))->setText(t); };
    poner("COD", QStringLiteral("7"));
    poner("TxtDNICli", QStringLiteral("  12345678Z "));
    // The apostrophe would end an SQL string literal if the text were pasted unescaped into the
    // statement; it must come back from the table unchanged.
    poner("TxtNombreSum", QStringLiteral("JUAN O'NEILL"));
    poner("NumCuenta(0)", QStringLiteral("2100"));
    poner("NumCuenta(1)", QStringLiteral("0418"));
    poner("NumCuenta(2)", QStringLiteral("45"));
    poner("NumCuenta(3)", QStringLiteral("0200051332"));
    poner("TxtPotencia", QStringLiteral("3,464"));
    poner("TxtImporteAlquiler", QStringLiteral("1.234,5"));
    poner("TxtNumeroSum", QString());
    poner("TxtHoraRegistro", QStringLiteral("10:30"));
    poner("TxtFechaRegistro", QStringLiteral("05/03/2024"));
    combo(&f, QStringLiteral("Combo1"))->setCurrentIndex(0);
    f.Grabar();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    // A successful save leaves edit mode; the refused saves in sondeo must stay in it. Callers can
    // use enEdicion() to tell the two outcomes apart.
    QVERIFY(!f.enEdicion());
    Conexion& w = *b.ctx.ConexionWeb;
    Consulta q = w.consulta(QStringLiteral("SELECT Dni, SuministroNombre, NumeroCuenta, PotenciaContratada, ImporteAlquiler, "
                                           "TraforKva, SuministroNumero, FechaBaja, Discriminador, Temporada, TipoTransaccion, "
                                           "HoraRegistro, Observaciones FROM DatosModificados"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toString(), QStringLiteral("12345678Z"));
    QCOMPARE(q.valor(1).toString(), QStringLiteral("JUAN O'NEILL"));
    // The four boxes are joined again into one string of twenty digits, the reverse of the split
    // that PartesCuenta makes for display.
    QCOMPARE(q.valor(2).toString(), QStringLiteral("21000418450200051332"));
    QCOMPARE(q.valor(3).toDouble(), 3.464);
    QCOMPARE(q.valor(4).toDouble(), 1234.5);
    // No value was typed for this amount. An empty number box is stored as 0, whereas an empty
    // text or date, as in the two checks below, is stored as NULL.
    QCOMPARE(q.valor(5).toDouble(), 0.0);
    QVERIFY(q.valor(6).isNull());
    QVERIFY(q.valor(7).isNull());
    // toString() gives an empty string both for NULL and for empty text, so either passes here.
    // Columns that must be NULL are checked with isNull() instead.
    QCOMPARE(q.valor(8).toString(), QString());
    QCOMPARE(q.valor(9).toString(), QStringLiteral("No"));
    // The type was never chosen by hand: mode B made New propose it, and the save turned the name
    // in the combo into its letter.
    QCOMPARE(q.valor(10).toString(), QStringLiteral("B"));
    QCOMPARE(fichas::TextoHoraColumna(q.valor(11)), QStringLiteral("10:30"));
    QVERIFY(q.valor(12).isNull());
    QVERIFY(!q.siguiente());
    // The power survives a display and a second save untouched.
    f.Primero();
    // The second save writes whatever the box shows. With two decimals it would show 3,46 and the
    // table would end up with 3.46, so the display has to carry all three.
    QCOMPARE(caja(&f, QStringLiteral("TxtPotencia"))->text(), QStringLiteral("3,464"));
    f.Editar();
    f.Grabar();
    QCOMPARE(w.valor(QStringLiteral("SELECT PotenciaContratada FROM DatosModificados")).toDouble(), 3.464);
    // Still one row after two saves: the second one updated the request and did not insert
    // another.
    QCOMPARE(fixturas::filas(w, nombres::DatosModificados), 1);
  }

  // The duplicate probe: web table, to the minute, the transaction type part of the key.
  void sondeo() {
    BasesAntiguas b;
    Conexion& w = *b.ctx.ConexionWeb;
    const QVariant nulo;
    // Customer and day are the same in both rows, so only the type and the time can tell them
    // apart.
    auto fila = [&](const QString& tipo, const QDateTime& h) {
      return QVariantList{3, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, tipo, nulo, dia(2024, 3, 5), h, nulo};
    };
    // 10:30:15 here and 10:30:40 in the next row fall in the same minute. As keys compare to the
    // minute, the type letter is all that separates these two rows.
    peticion(w, fila(QStringLiteral("A"), hora(10, 30, 15)));
    peticion(w, fila(QStringLiteral("T"), hora(10, 30, 40)));
    FrmDatosRegistradosWeb f(b.ctx);
    f.show();
    // QApplication::focusWidget() is null while no window of the program is active, and the focus
    // is checked further down.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The first row (type A): unchanged key, no probe; the stored seconds stay.
    f.Editar();
    caja(&f, QStringLiteral("TxtDNICli"))->setText(QStringLiteral("X1"));
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    // A count of exactly 1 shows that the update reached the type A row and left alone the type T
    // row, which shares its customer, day and minute.
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM DatosModificados WHERE Dni = 'X1'")).toInt(), 1);
    // Only the type changed, to the neighbour's: refused, nothing written, edit mode kept.
    f.Primero();
    f.Editar();
    combo(&f, QStringLiteral("ComboTrans"))->setCurrentIndex(1);
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Los datos ya existen")});
    QVERIFY(f.enEdicion());
    QCOMPARE(combo(&f, QStringLiteral("ComboTrans"))->currentText(), QStringLiteral("Titular"));
    // Still the one row planted above: had the refused save been written, there would be two of
    // type T.
    QCOMPARE(w.valor(QStringLiteral("SELECT COUNT(*) FROM DatosModificados WHERE TipoTransaccion = 'T'")).toInt(), 1);
    // A new one at 10:30 of another type passes; at 10:30 type A (stored 10:30:15) does not.
    f.Cancelar();
    b.dialogos.limpiar();
    f.Altas();
    // The code is compared as a number, so "003" is the customer 3 of the planted rows. Compared
    // as text it would look like a free key and the save would go through.
    caja(&f, QStringLiteral("COD"))->setText(QStringLiteral("003"));
    caja(&f, QStringLiteral("TxtFechaRegistro"))->setText(QStringLiteral("05/03/2024"));
    caja(&f, QStringLiteral("TxtHoraRegistro"))->setText(QStringLiteral("10:30"));
    combo(&f, QStringLiteral("ComboTrans"))->setCurrentIndex(0);
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Los datos ya existen")});
    // After refusing a new request the window puts the focus in the hour box, so that the user can
    // change the key at once.
    QCOMPARE(QApplication::focusWidget(), caja(&f, QStringLiteral("TxtHoraRegistro")));
    // Index 2 is neither "Alta" (0) nor "Titular" (1), the two types already taken at this minute.
    // The key is free, so the save passes, no second message is added and the table grows to three
    // rows.
    combo(&f, QStringLiteral("ComboTrans"))->setCurrentIndex(2);
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QCOMPARE(fixturas::filas(w, nombres::DatosModificados), 3);
    // A value no number refuses the save before anything is written.
    f.Editar();
    // Typing letters in an amount box is filtered, as cadenaYTeclas shows, but setText() is not.
    // The save has to check the text again by itself.
    caja(&f, QStringLiteral("TxtTrafor"))->setText(QStringLiteral("abc"));
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().last(), QString::fromUtf8("El número no es correcto"));
    QVERIFY(f.enEdicion());
    // Required boxes, in order; the date brings its tab forward.
    f.Altas();
    // The code is missing, and the code is what the message asks for. Messages pile up from the
    // earlier steps, so from here on only the last one is compared.
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().last(), QString::fromUtf8("Debe introducir un Código"));
    caja(&f, QStringLiteral("COD"))->setText(QStringLiteral("9"));
    // New fills in a date by itself, so the box has to be emptied to reach this check.
    caja(&f, QStringLiteral("TxtFechaRegistro"))->clear();
    // Bringing the third tab to the front first gives the last check its meaning: index 0 can then
    // only come from the refusal moving to the tab that holds the date.
    f.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    f.Grabar();
    asentar();
    QCOMPARE(b.dialogos.mensajes().last(), QStringLiteral("Debe introducir Fecha de Registro"));
    QCOMPARE(f.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(), 0);
  }

  // Enter walks the chain across the tabs; digit boxes, letters of the yes/no combos.
  void cadenaYTeclas() {
    BasesAntiguas b;
    FrmDatosRegistradosWeb f(b.ctx);
    f.show();
    // Enter is sent to the widget that has the focus, and there is none until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Altas();
    asentar();
    auto* tab = f.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const QStringList tramo1{QStringLiteral("TxtDNICli"), QStringLiteral("TxtUsuario"), QStringLiteral("TxtPasWord"),
                             QStringLiteral("TxtNombreSum")};
    // Each key goes to the box where the previous one left the focus. The first one starts from
    // the box in which New placed it, so the starting point is tested along with the order.
    for (const QString& n : tramo1) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      asentar();
      QCOMPARE(QApplication::focusWidget()->objectName(), n);
    }
    caja(&f, QStringLiteral("TxtPoliza"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtFechaRegistro"));
    // Arriving by Enter selects the whole date, all ten characters of dd/mm/yyyy, so that typing
    // replaces it instead of adding to it.
    QCOMPARE(caja(&f, QStringLiteral("TxtFechaRegistro"))->selectedText().size(), 10);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtHoraRegistro"));
    // The hour box ends the first stretch.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtHoraRegistro"));
    combo(&f, QStringLiteral("ComboTrans"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    // The next box is on another tab, and a box on a tab behind cannot take the keyboard. The tab
    // has to come forward with the focus, which is why the index is checked too.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtPago"));
    QCOMPARE(tab->currentIndex(), 1);
    caja(&f, QStringLiteral("TxtBajaContrato"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtTipoTension"));
    QCOMPARE(tab->currentIndex(), 2);
    // Letters choose the yes/no items; "L" only in the third.
    auto* sino0 = combo(&f, QStringLiteral("Combosino(0)"));
    auto* sino2 = combo(&f, QStringLiteral("Combosino(2)"));
    sino0->setFocus();
    QTest::keyClick(sino0, Qt::Key_S);
    QCOMPARE(sino0->currentText(), QStringLiteral("Si"));
    QTest::keyClick(sino0, Qt::Key_L);
    // "L" is not an item of this combo, so the key must leave the earlier choice standing and not
    // clear it.
    QCOMPARE(sino0->currentText(), QStringLiteral("Si"));
    sino2->setFocus();
    QTest::keyClick(sino2, Qt::Key_L);
    QCOMPARE(sino2->currentText(), QStringLiteral("L"));
    QTest::keyClick(sino2, Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtModo"));
    // Digit boxes refuse typed and pasted letters; amounts take "." as ",".
    QTest::keyClicks(caja(&f, QStringLiteral("NumCuenta(0)")), QStringLiteral("2a1b00"));
    // The letters are dropped one by one as they arrive: of "2a1b00" only 2, 1, 0 and 0 remain.
    QCOMPARE(caja(&f, QStringLiteral("NumCuenta(0)"))->text(), QStringLiteral("2100"));
    caja(&f, QStringLiteral("TxtTrafor"))->setFocus();
    QTest::keyClicks(caja(&f, QStringLiteral("TxtTrafor")), QStringLiteral("12.5x"));
    // The point typed in "12.5x" turns into a comma and the x is refused. Left as a point it would
    // count as a thousands separator when the amount is read.
    QCOMPARE(caja(&f, QStringLiteral("TxtTrafor"))->text(), QStringLiteral("12,5"));
    // Leaving an amount box rewrites it; the power keeps three decimals.
    QTest::keyClick(caja(&f, QStringLiteral("TxtTrafor")), Qt::Key_Return);
    asentar();
    // An ordinary amount is rewritten with two decimals, 12,5 to 12,50. The same format on the
    // power would lose a digit of 3,464, hence its own case below.
    QCOMPARE(caja(&f, QStringLiteral("TxtTrafor"))->text(), QStringLiteral("12,50"));
    caja(&f, QStringLiteral("TxtPotencia"))->setText(QStringLiteral("3,464"));
    caja(&f, QStringLiteral("TxtPotencia"))->setFocus();
    QTest::keyClick(caja(&f, QStringLiteral("TxtPotencia")), Qt::Key_Return);
    asentar();
    QCOMPARE(caja(&f, QStringLiteral("TxtPotencia"))->text(), QStringLiteral("3,464"));
    // The one misspelt date message is kept.
    caja(&f, QStringLiteral("TxtAltaContrato"))->setText(QStringLiteral("31/02/2023"));
    caja(&f, QStringLiteral("TxtAltaContrato"))->setFocus();
    asentar();
    QTest::keyClick(caja(&f, QStringLiteral("TxtAltaContrato")), Qt::Key_Return);
    asentar();
    // The text has the shape of a date but the day does not exist, so a check of the shape alone
    // would let it through. Being the first message, it also shows that nothing earlier in the
    // walk raised one; value(0) gives an empty string if there is none, so the test fails without
    // reading past the end.
    QCOMPARE(b.dialogos.mensajes().value(0), QStringLiteral("La Fechan no es correcta"));
  }

  // The window deleted with the focus in a box of a tab not in front of the first: the focus leaves
  // its boxes while the window is half destroyed, and its tab follower may not run then.
  void borrarConElFocoDentro() {
    BasesAntiguas b;
    // Made on the heap so that the test chooses the moment of destruction, while the focus is
    // still inside.
    auto* f = new FrmDatosRegistradosWeb(b.ctx);
    // QPointer turns null when the object is destroyed, so it can be checked afterwards without
    // touching the deleted window.
    QPointer<FrmDatosRegistradosWeb> vigilada(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    auto* tab = f->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    caja(f, QStringLiteral("TxtTipoTension"))->setFocus();
    asentar();
    QCOMPARE(tab->currentIndex(), 2);
    delete f;
    // Runs whatever was still queued when the window went, so a call left pending for it would
    // show up here and not in a later test.
    asentar();
    QVERIFY(vigilada.isNull());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // Deleting repositions on the row that followed, or the new last one.
  void borrar() {
    BasesAntiguas b;
    const QVariant nulo;
    for (int c : {1, 2, 3})
      peticion(*b.ctx.ConexionWeb, {c, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, QStringLiteral("A"), nulo,
                                    dia(2024, 3, 5), hora(9, 0), nulo});
    FrmDatosRegistradosWeb f(b.ctx);
    // The window opens on customer 1 and this moves to 2, a row with neighbours on both sides. The
    // three deletions then cover a middle row, the last row and the only row.
    f.Siguiente();
    // The answer to the confirmation is queued before the deletion that asks for it. One is given
    // for each Borrar().
    b.dialogos.responder({true});
    f.Borrar();
    // Customer 2 is gone, and 3 followed it.
    QCOMPARE(caja(&f, QStringLiteral("COD"))->text(), QStringLiteral("3"));
    b.dialogos.responder({true});
    f.Borrar();
    // Customer 3 was the last row, so there is none after it and the window steps back to 1.
    QCOMPARE(caja(&f, QStringLiteral("COD"))->text(), QStringLiteral("1"));
    b.dialogos.responder({true});
    f.Borrar();
    // With no row left the boxes must be blank, not still showing the request just deleted.
    QCOMPARE(caja(&f, QStringLiteral("COD"))->text(), QString());
    QCOMPARE(fixturas::filas(*b.ctx.ConexionWeb, nombres::DatosModificados), 0);
  }

  // The sheet of a request that exists only on the web office.
  void fichaImpresa() {
    BasesAntiguas b;
    QTemporaryDir dir;
    // Sends prints to a file in this folder instead of the on-screen view. The folder is deleted
    // when dir goes out of scope, so the PDF must be read before the test ends.
    informes::forzarDestino(informes::Destino::Pdf, dir.path());
    const QVariant nulo;
    peticion(*b.ctx.ConexionWeb, {3, QStringLiteral("11111111H"), QStringLiteral("ANA O'NEILL"), QStringLiteral("21000418450200051332"),
                                  3.464, nulo, nulo, nulo, nulo, nulo, QStringLiteral("A"), nulo, dia(2024, 3, 5), hora(9, 0), nulo});
    // The second request has the same customer code and differs in date and type. A sheet selected
    // by customer alone would print both, and the last check of this test would catch it.
    peticion(*b.ctx.ConexionWeb, {3, nulo, QStringLiteral("OTRA PETICIÓN"), nulo, nulo, nulo, nulo, nulo, nulo, nulo,
                                  QStringLiteral("T"), nulo, dia(2024, 3, 6), hora(9, 0), nulo});
    FrmDatosRegistradosWeb f(b.ctx);
    f.ImprimirFicha();
    // Restored before any check, because a failed QVERIFY leaves the slot at once. Later tests
    // would otherwise go on printing into a folder that no longer exists.
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    const QString t = pdfATexto(dir.filePath(QStringLiteral("FichaClienteWebI.pdf")));
    QVERIFY2(t.contains(QStringLiteral("ANA O'NEILL")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("21000418450200051332")));
    QVERIFY(!t.contains(QStringLiteral("OTRA PETICIÓN")));
  }

  // Suggestions: display, the probe to the minute, a save, and the printed list.
  void sugerencias() {
    BasesAntiguas b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    const QStringList cols{QStringLiteral("Empresa"), QStringLiteral("CodigoCliente"), QStringLiteral("Tipo"),
                           QStringLiteral("Tema"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    demo::insertar(e, nombres::WebiSugerencias, cols, {1, 3, QStringLiteral("C"), QStringLiteral("Factura"), dia(2024, 1, 2), hora(10, 30, 15)});
    demo::insertar(e, nombres::WebiSugerencias, cols, {1, 7, QStringLiteral("p"), QStringLiteral("Corte"), dia(2024, 1, 3), hora(9, 0)});
    // The same customer code in another company: both the count of 2 and the printed list must
    // leave this row out, so the code alone is not enough to select by.
    demo::insertar(e, nombres::WebiSugerencias, cols, {2, 3, QStringLiteral("S"), QStringLiteral("DE OTRA EMPRESA"), dia(2024, 1, 3), hora(9, 0)});
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmWISugerencias"), b.ctx));
    auto* f = qobject_cast<FrmWISugerencias*>(w.get());
    QVERIFY(f);
    w->show();
    QCOMPARE(f->controlador().cuenta(), 2);
    // The name comes from the company's own customer data. The web viewers show "MARÍA WEB" for
    // the same customer 3, so the two sources cannot be confused.
    QCOMPARE(caja(f, QStringLiteral("TxtNomCli"))->text(), QStringLiteral("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(caja(f, QStringLiteral("TxtDirCli"))->text(), QStringLiteral("Calle Real"));
    QCOMPARE(caja(f, QStringLiteral("TxtPobCli"))->text(), QStringLiteral("Sevilla"));
    QCOMPARE(combo(f, QStringLiteral("ComboTipo"))->currentText(), QStringLiteral("Consulta"));
    f->Siguiente();
    // The second row holds a lower-case "p". As in the request editor, a letter that matches no
    // type leaves the combo blank without a message.
    QCOMPARE(combo(f, QStringLiteral("ComboTipo"))->currentText(), QString());
    // Edit without touching the key: no probe, the seconds stay.
    f->Primero();
    f->Editar();
    caja(f, QStringLiteral("TxtTema"))->setText(QStringLiteral("  Nuevo tema  "));
    f->Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    // The spaces around the typed subject are trimmed on saving, while those between the words
    // stay.
    QCOMPARE(e.valor(QStringLiteral("SELECT Tema FROM WebiSugerencias WHERE Empresa = 1 AND CodigoCliente = 3")).toString(),
             QStringLiteral("Nuevo tema"));
    QCOMPARE(fichas::TextoHoraColumna(e.valor(QStringLiteral("SELECT HoraRegistro FROM WebiSugerencias WHERE Empresa = 1 AND CodigoCliente = 3"))),
             QStringLiteral("10:30"));
    // A new one on a neighbour's key ("007" is 7, 09:00 to the minute): refused.
    f->Altas();
    caja(f, QStringLiteral("TxtCodCli"))->setText(QStringLiteral("007"));
    caja(f, QStringLiteral("TxtFechaR"))->setText(QStringLiteral("03/01/2024"));
    caja(f, QStringLiteral("TxtHoraR"))->setText(QStringLiteral("09:00"));
    f->Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Los datos ya existen")});
    QVERIFY(f->enEdicion());
    // One minute later the key is free. The window is still in edit mode after the refusal, so
    // changing the hour is enough to save again.
    caja(f, QStringLiteral("TxtHoraR"))->setText(QStringLiteral("09:01"));
    combo(f, QStringLiteral("ComboTipo"))->setCurrentIndex(3);
    f->Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    // The condition Tema = '' finds the new row only because an empty subject is stored as empty
    // text; a NULL would not match. It also keeps out the planted suggestion of customer 7, whose
    // subject is "Corte".
    QCOMPARE(e.valor(QStringLiteral("SELECT Tipo FROM WebiSugerencias WHERE CodigoCliente = 7 AND Tema = ''")).toString(),
             QStringLiteral("R"));
    // The printed list: this company's suggestions, one line each (the street has two zones).
    QTemporaryDir dir;
    informes::forzarDestino(informes::Destino::Pdf, dir.path());
    f->Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    const QString t = pdfATexto(dir.filePath(QStringLiteral("WISugerencias.pdf")));
    QVERIFY2(!t.contains(QStringLiteral("DE OTRA EMPRESA")), qPrintable(t));
    // Customer 3 has one suggestion, so the street must appear once. A join that took both zones
    // of the street would print the line twice.
    QCOMPARE(t.count(QStringLiteral("Calle Real")), 1);
    QVERIFY(!t.contains(QStringLiteral("Zona Dos")));
    QCOMPARE(b.dialogos.mensajes().size(), 1);
  }

  // The web suggestions viewer: spelled-out type, published name, street and town.
  void sugerenciasWeb() {
    BasesAntiguas b;
    demo::insertar(*b.ctx.ConexionWeb, nombres::Sugerencias,
                   {QStringLiteral("CodigoCliente"), QStringLiteral("Tipo"), QStringLiteral("Tema"), QStringLiteral("FechaRegistro"),
                    QStringLiteral("HoraRegistro")},
                   {3, QStringLiteral("S"), QStringLiteral("Web"), dia(2024, 1, 2), hora(8, 15, 40)});
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmSugerenciasWeb"), b.ctx));
    // The viewer has a plain text box where the maintenance window has a combo, so the stored "S"
    // must already be spelled out when it is shown.
    QCOMPARE(caja(w.get(), QStringLiteral("TxtTipo"))->text(), QStringLiteral("Sugerencia"));
    QCOMPARE(caja(w.get(), QStringLiteral("TxtNomCli"))->text(), QStringLiteral("MARÍA WEB"));
    QCOMPARE(caja(w.get(), QStringLiteral("TxtPobCli"))->text(), QStringLiteral("Sevilla"));
    QCOMPARE(caja(w.get(), QStringLiteral("TxtHoraR"))->text(), QStringLiteral("08:15"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // A real statement time-out while the web viewer loads.
  void sugerenciasWebTiempoAgotado() {
    REQUIERE_MARIADB();
    BasesAntiguas b(true);
    // A second session with the same parameters is needed, since a session is not blocked by its
    // own table lock.
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    // While this write lock is held, the viewer's read of the table from the other session has to
    // wait.
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(nombres::Sugerencias)));
    // This limits the wait for the lock, and the next statement the running time of a query, both
    // to one second, so the load ends soon whichever applies first. Both are session settings and
    // affect this connection only.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    // Cleared first, so that finding it true afterwards can only be due to this load.
    b.ctx.FalloCarga = false;
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmSugerenciasWeb"), b.ctx));
    // Released before the checks, so that a failing one does not leave the slot with the table
    // still locked. The window keeps its failed state all the same, as the navigation below shows.
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QCOMPARE(b.dialogos.registro.first().titulo, QStringLiteral("BRASQUEL SYSTEM, S.L."));
    QVERIFY(b.ctx.FalloCarga);
    // A failed load still gives a window, with empty boxes. The property on the window records how
    // it was opened, besides the flag left in the context.
    QVERIFY(w->property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(caja(w.get(), QStringLiteral("TxtCodCli"))->text(), QString());
    // Afterwards navigation says nothing.
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    // The table can be read again by now, but moving about must neither repeat the failure message
    // nor add the one about reaching the end.
    f->Siguiente();
    f->Ultimo();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
  }

  // The company's news: its own rows, jump by code, the proposed code, links, the probe, the print.
  void noticias() {
    Bases b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    const QStringList cols{QStringLiteral("Empresa"), QStringLiteral("id"), QStringLiteral("Titular"), QStringLiteral("Enlace"),
                           QStringLiteral("Publicada"), QStringLiteral("Fecha")};
    demo::insertar(e, nombres::WebiNoticias, cols, {1, 7, QStringLiteral("Corte en Feria"), QStringLiteral("http://www.x.es/http://y"), 1, dia(2024, 5, 1)});
    // Every optional column is null: the item must show as not published, with an empty date, and
    // without a message.
    demo::insertar(e, nombres::WebiNoticias, cols, {1, 41, QStringLiteral("Nueva oficina"), QVariant(), QVariant(), QVariant()});
    // Code 99 is higher than any code of company 1. It would spoil the proposed 42 if the maximum
    // were taken over all companies, and it must not be reachable by a jump.
    demo::insertar(e, nombres::WebiNoticias, cols, {2, 99, QStringLiteral("DE OTRA EMPRESA"), QVariant(), 1, QVariant()});
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmWINoticias"), b.ctx));
    auto* f = qobject_cast<FrmNoticias*>(w.get());
    QVERIFY(f);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(f->controlador().cuenta(), 2);
    QCOMPARE(caja(f, QStringLiteral("TxtEnlace"))->text(), QStringLiteral("www.x.es/http://y"));
    QCOMPARE(combo(f, QStringLiteral("ComboMostrar"))->currentText(), QStringLiteral("SI"));
    // The prefix stands in a box of its own, which is why the link box shows the address without
    // it.
    QCOMPARE(caja(f, QStringLiteral("Txtht"))->text(), QStringLiteral("http://"));
    f->Siguiente();
    QCOMPARE(combo(f, QStringLiteral("ComboMostrar"))->currentText(), QStringLiteral("NO"));
    QCOMPARE(caja(f, QStringLiteral("TxtFecha"))->text(), QString());
    f->Siguiente();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("No hay mas noticias")});
    // Jumps in browse mode: "007" is 7; an unknown code puts the shown one back.
    auto* codigo = caja(f, QStringLiteral("TxtCodNoticia"));
    QVERIFY(!codigo->isReadOnly());
    // Puts the text in the box and calls the jump directly, so the cases below depend on neither
    // the focus nor the Enter key.
    auto saltar = [&](const QString& t) {
      codigo->setText(t);
      f->SaltarACodigo();
    };
    saltar(QStringLiteral("007"));
    QCOMPARE(caja(f, QStringLiteral("TxtNomNoticia"))->text(), QStringLiteral("Corte en Feria"));
    QCOMPARE(codigo->text(), QStringLiteral("7"));
    saltar(QStringLiteral("55"));
    QCOMPARE(codigo->text(), QStringLiteral("7"));
    saltar(QStringLiteral("99"));  // another company's
    QCOMPARE(codigo->text(), QStringLiteral("7"));
    // Search text typed in the headline never becomes the headline: Edit shows the row again.
    caja(f, QStringLiteral("TxtNomNoticia"))->setText(QStringLiteral("busca'r"));
    f->Buscar(1);
    // The apostrophe in the search text must neither break the query nor raise a message: the
    // search simply finds nothing.
    QCOMPARE(f->lista().filas(), 0);
    f->Buscar(1);
    f->Editar();
    QCOMPARE(caja(f, QStringLiteral("TxtNomNoticia"))->text(), QStringLiteral("Corte en Feria"));
    caja(f, QStringLiteral("TxtEnlace"))->setText(QStringLiteral("ftp://a.es"));
    // Written with zeros the code is still 7, so the key counts as unchanged. Compared as text it
    // would look like a new key.
    codigo->setText(QStringLiteral("007"));
    f->Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QCOMPARE(e.valor(QStringLiteral("SELECT Enlace FROM WebiNoticias WHERE Empresa = 1 AND id = 7")).toString(), QStringLiteral("ftp://a.es"));
    // New proposes the highest code of the company plus one; a neighbour's code is refused.
    f->Altas();
    // The highest code of company 1 is 41, so 42 is proposed; the gaps below it are not filled.
    QCOMPARE(codigo->text(), QStringLiteral("42"));
    QCOMPARE(combo(f, QStringLiteral("ComboMostrar"))->currentText(), QStringLiteral("SI"));
    // "041" is 41, which is taken. Leading zeros must not get a duplicate past the probe.
    codigo->setText(QStringLiteral("041"));
    f->Grabar();
    QCOMPARE(b.dialogos.mensajes().last(), QStringLiteral("Los datos ya existen"));
    QVERIFY(f->enEdicion());
    codigo->setText(QStringLiteral("42"));
    caja(f, QStringLiteral("TxtEnlace"))->setText(QStringLiteral("www.b.es"));
    f->Grabar();
    QCOMPARE(e.valor(QStringLiteral("SELECT Enlace FROM WebiNoticias WHERE Empresa = 1 AND id = 42")).toString(), QStringLiteral("http://www.b.es"));
    QCOMPARE(e.valor(QStringLiteral("SELECT Publicada FROM WebiNoticias WHERE Empresa = 1 AND id = 42")).toInt(), 1);
    f->Altas();
    codigo->setText(QStringLiteral("43"));
    caja(f, QStringLiteral("TxtFecha"))->clear();
    f->Grabar();
    QVERIFY(e.valor(QStringLiteral("SELECT Enlace FROM WebiNoticias WHERE Empresa = 1 AND id = 43")).isNull());
    QVERIFY(e.valor(QStringLiteral("SELECT Fecha FROM WebiNoticias WHERE Empresa = 1 AND id = 43")).isNull());
    // The two messages are the end of the list and the refused 41. Nothing else, searches and
    // failed jumps included, may have added one.
    QCOMPARE(b.dialogos.mensajes().size(), 2);
    // The printed list: this company's news only.
    QTemporaryDir dir;
    informes::forzarDestino(informes::Destino::Pdf, dir.path());
    f->Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    const QString t = pdfATexto(dir.filePath(QStringLiteral("WiNoticias.pdf")));
    QVERIFY2(t.contains(QStringLiteral("Nueva oficina")), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral("DE OTRA EMPRESA")));
  }

  // The web news: browse only, on the maintenance window's columns.
  void noticiasWeb() {
    Bases b;
    // This table has neither a link nor a published column. The window must still open on it, with
    // the link box empty and the published combo at "NO".
    const QStringList cols{QStringLiteral("id"), QStringLiteral("titular"), QStringLiteral("texto"), QStringLiteral("fecha")};
    demo::insertar(*b.ctx.ConexionWeb, nombres::noticias, cols, {1, QStringLiteral("Aviso uno"), QStringLiteral("Texto"), dia(2024, 2, 3)});
    demo::insertar(*b.ctx.ConexionWeb, nombres::noticias, cols, {2, QStringLiteral("Aviso dos"), QVariant(), QVariant()});
    std::unique_ptr<QWidget> w(registro().crear(QStringLiteral("FrmNoticiasWeb"), b.ctx));
    auto* f = qobject_cast<FrmNoticias*>(w.get());
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("Avisos de Clientes"));
    // Here the button does not exist at all, unlike in the request editor, where the commands are
    // made and then hidden.
    QVERIFY(!boton(f, QStringLiteral("cmdAltas")));
    QCOMPARE(caja(f, QStringLiteral("TxtNomNoticia"))->text(), QStringLiteral("Aviso uno"));
    QCOMPARE(caja(f, QStringLiteral("TxtFecha"))->text(), QStringLiteral("03/02/2024"));
    QCOMPARE(caja(f, QStringLiteral("TxtEnlace"))->text(), QString());
    QVERIFY(caja(f, QStringLiteral("TxtEnlace"))->isReadOnly());
    QCOMPARE(combo(f, QStringLiteral("ComboMostrar"))->currentText(), QStringLiteral("NO"));
    caja(f, QStringLiteral("TxtCodNoticia"))->setText(QStringLiteral("2"));
    f->SaltarACodigo();
    QCOMPARE(caja(f, QStringLiteral("TxtNomNoticia"))->text(), QStringLiteral("Aviso dos"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // The older readings, company and web: the period columns, 0 shown empty, a save that keeps the
  // stored seconds of an untouched key, the web window's hidden commands, and the printed list.
  void lecturas_data() {
    QTest::addColumn<bool>("web");
    QTest::newRow("empresa") << false;
    QTest::newRow("web") << true;
  }
  void lecturas() {
    QFETCH(bool, web);
    Bases b;
    // One body drives both windows. The differences between them lie in the connection, the table,
    // the company column and what each may show.
    Conexion& c = web ? *b.ctx.ConexionWeb : *b.ctx.ConexionEmpresa;
    const QString tabla = web ? nombres::LecturaClientes : nombres::WEBILecturasClientes;
    QStringList cols{QStringLiteral("NumeroCliente"), QStringLiteral("FechaLectura"), QStringLiteral("P1Activa"),
                     QStringLiteral("P2Activa"), QStringLiteral("P3Activa"), QStringLiteral("P1Reactiva"),
                     QStringLiteral("P1Maximetro"), QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro")};
    // The web table has no company column. The name and its value are both added at the end, so
    // the positions of the others are the same in the two cases.
    if (!web) cols << QStringLiteral("Empresa");
    QVariantList fila{3, dia(2024, 4, 1), 1234.5, 0.0, 7.25, QVariant(), 3.0, dia(2024, 4, 2), hora(10, 30, 15)};
    if (!web) fila << 1;
    demo::insertar(c, tabla, cols, fila);
    // This reading belongs to company 2. The company window must hide it, and the web window,
    // which has no company to filter by, must show it: hence counts of 1 and 2.
    QVariantList otra{7, dia(2024, 4, 9), 11.0, 0.0, 0.0, 0.0, 0.0, dia(2024, 4, 2), hora(11, 0)};
    if (!web) otra << 2;
    demo::insertar(c, tabla, cols, otra);
    std::unique_ptr<QWidget> w(registro().crear(web ? QStringLiteral("FrmWILecturasClientesWeb") : QStringLiteral("FrmWILecturasClientes"), b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY(f);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(f->controlador().cuenta(), web ? 2 : 1);
    QCOMPARE(caja(f, QStringLiteral("TxtPunta"))->text(), QStringLiteral("1.234,50"));
    // The stored 0 is shown empty, and so is the null reactive reading two lines below; on screen
    // the two look alike.
    QCOMPARE(caja(f, QStringLiteral("TxtLlano"))->text(), QString());
    QCOMPARE(caja(f, QStringLiteral("TxtValle"))->text(), QStringLiteral("7,25"));
    QCOMPARE(caja(f, QStringLiteral("TxtReactiva"))->text(), QString());
    QCOMPARE(caja(f, QStringLiteral("TxtMax1"))->text(), QStringLiteral("3,00"));
    QCOMPARE(caja(f, QStringLiteral("TxtLDomes"))->text(), QString());
    QCOMPARE(caja(f, QStringLiteral("TxtNomCli"))->text(), web ? QStringLiteral("MARÍA WEB") : QStringLiteral("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(caja(f, QStringLiteral("TxtHoraR"))->text(), QStringLiteral("10:30"));
    if (web) {
      // With the record commands hidden, the exit button is where the web window leaves the focus.
      QCOMPARE(QApplication::focusWidget(), boton(f, QStringLiteral("cmdSalir")));
      QVERIFY(!boton(f, QStringLiteral("cmdEditar"))->isVisible());
    }
    // Edit (the web window's hidden button still works) and save.
    boton(f, QStringLiteral("cmdEditar"))->click();
    caja(f, QStringLiteral("TxtPunta"))->setText(QStringLiteral("2.000,5"));
    caja(f, QStringLiteral("TxtLDomes"))->setText(QStringLiteral("99"));
    boton(f, QStringLiteral("CmdGrabar"))->click();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    QVERIFY(!f->enEdicion());
    Consulta q = c.consulta(QStringLiteral("SELECT P1Activa, HoraRegistro, P2Activa FROM %1 WHERE NumeroCliente = 3").arg(c.citar(tabla)));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toDouble(), 2000.5);
    // The box shows only 10:30, so a save that rebuilt the hour from it would store second 0.
    // Finding 15 proves that the stored value was kept.
    QCOMPARE(aFechaHora(q.valor(1)).time().second(), 15);
    QVERIFY(!q.valor(2).isNull());  // a reading shown empty is stored 0
    QCOMPARE(q.valor(2).toDouble(), 0.0);
    // A reading that is no number is refused in edit mode, nothing written.
    boton(f, QStringLiteral("cmdEditar"))->click();
    caja(f, QStringLiteral("TxtMax2"))->setText(QStringLiteral("x"));
    boton(f, QStringLiteral("CmdGrabar"))->click();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QString::fromUtf8("El número no es correcto")});
    QVERIFY(f->enEdicion());
    // The refused save leaves the window in edit mode, so the edit is cancelled before printing.
    boton(f, QStringLiteral("cmdCancelar(0)"))->click();
    // The printed list: the company's readings, or every web reading.
    QTemporaryDir dir;
    informes::forzarDestino(informes::Destino::Pdf, dir.path());
    boton(f, QStringLiteral("cmdImprimir"))->click();
    informes::forzarDestino(informes::Destino::Vista, {});
    const QString t = pdfATexto(dir.filePath(QStringLiteral("WILecturasClientes.pdf")));
    QVERIFY2(t.contains(QStringLiteral("01/04/2024")), qPrintable(t));
    // 09/04/2024 is the date of the other company's reading, so it must be printed in the web case
    // and be absent in the company case.
    QCOMPARE(t.contains(QStringLiteral("09/04/2024")), web);
    QCOMPARE(b.dialogos.mensajes().size(), 1);
  }
};

// The class is declared with Q_OBJECT in a .cpp file, so its generated .moc has to be included
// here, after the class definition that it needs to see.
PRUEBA_MAIN(PruebaVentanasAntiguas)
#include "prueba_ventanas_antiguas.moc"
