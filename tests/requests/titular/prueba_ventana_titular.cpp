// "Datos Titular" offscreen: the list, delete, save, transfer with its gates and repositioning,
// red marks, the Enter chain, the code boxes, the look-ups; and the web viewer's time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/abridor_ventanas.h"
#include "common/informes/informe.h"
#include "common/ui/lista_busqueda.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "fixturas_titular.h"
#include "requests/titular/frm_titular.h"
#include "requests/titular/frm_titular_web.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

using namespace fixturas;

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }
QLineEdit* caja(QWidget* w, const QString& n) { return w->findChild<QLineEdit*>(n); }
QCheckBox* casilla(QWidget* w, const QString& n) { return w->findChild<QCheckBox*>(n); }
QTabWidget* pestanas(QWidget* w) { return w->findChild<QTabWidget*>(s("SSTab1")); }
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
std::unique_ptr<Bases> bases(bool mariadb = false) {
  auto b = std::make_unique<Bases>(mariadb);
  prepararTitular(*b);
  return b;
}
// Five listed requests (3, 7, 12, 13, 14), one of the bank section only (15) and one of company 2.
// Shows the request at `posicion` as the clerk reaches it, through the navigation buttons.
void irA(FrmTitular& f, int posicion) {
  f.Primero();
  for (int i = 1; i < posicion; ++i) f.Siguiente();
}
void cinco(Conexion& c) {
  for (int k : {3, 7, 12, 13, 14}) cambio(c, 1, k);
  cambio(c, 1, 15, {{s("CambioTitular"), s("No")}, {s("CambioSeccionBanco"), s("SI")}});
  cambio(c, 2, 3);
}
}  // namespace

class PruebaVentanaTitular : public QObject {
  Q_OBJECT

 private slots:
  // The bank window's digit check: an account part that is no number (web input such as markup)
  // stops the transfer before anything is written; digits and an empty account pass.
  void cuentaNoNumerica_data() {
    QTest::addColumn<QVariant>("cuenta");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<bool>("traspasa");
    QTest::newRow("marcas en la entidad") << QVariant(s("0049<i>x1050000000123")) << QString() << false;
    QTest::newRow("letra en la cuenta") << QVariant(s("004900010500000001A3")) << QString() << false;
    QTest::newRow("blanco en el control") << QVariant(s("00490001 50000000123")) << QString() << false;
    QTest::newRow("solo cifras") << QVariant(s("00490001050000000123")) << s("ES8000490001050000000123") << true;
    QTest::newRow("sin cuenta") << QVariant() << QString() << true;
  }
  void cuentaNoNumerica() {
    QFETCH(QVariant, cuenta);
    QFETCH(QString, iban);
    QFETCH(bool, traspasa);
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3, {{s("NumeroCuenta"), cuenta}, {s("Iban"), iban.isEmpty() ? QVariant() : QVariant(iban)}});
    const QStringList abonados = prueba::contenido(c, nombres::Abonados);
    FrmTitular f(b->ctx);
    b->dialogos.responder({true});
    f.Traspasar();
    if (traspasa) {
      QCOMPARE(b->dialogos.mensajes(), QStringList{s("Datos Traspasados")});
      return;
    }
    QCOMPARE(b->dialogos.mensajes(), QStringList{cuenta_bancaria::MensajeCuentaIncorrecta()});
    QCOMPARE(cuenta_bancaria::MensajeCuentaIncorrecta(), s("El Número de Cuenta no es correcto"));
    QCOMPARE(prueba::contenido(c, nombres::Abonados), abonados);
    QCOMPARE(fixturas::filas(c, nombres::WEBIDatosRegistrados), 1);
  }

  void listaYMuestra() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3,
           {{s("NumeroCuenta"), s("21000418450200051332")}, {s("Iban"), s("ES9121000418450200051332")},
            {s("TitularNumero"), 0}, {s("FacturaNumero"), 12}, {s("BancoExtranjero"), s("s")}, {s("Password"), s("secreta")},
            {s("CambioDomiciliacion"), s("si")}});
    cambio(c, 1, 7, {{s("CambioTitular"), s("No")}, {s("CambioSeccionBanco"), s("SI")}});
    cambio(c, 1, 12, {{s("CambioTitular"), s("si")}, {s("NumeroCuenta"), s("2100041845020005133")}});
    cambio(c, 2, 3);
    FrmTitular f(b->ctx);
    QCOMPARE(f.controlador().cuenta(), 2);
    QCOMPARE(caja(&f, s("COD"))->text(), s("3"));
    QCOMPARE(caja(&f, s("TxtNumTit"))->text(), QString());
    QCOMPARE(caja(&f, s("TxtNumFactu"))->text(), s("12"));
    QCOMPARE(caja(&f, s("NumCuenta(2)"))->text(), s("45"));
    QCOMPARE(caja(&f, s("NumCuenta(3)"))->text(), s("0200051332"));
    QCOMPARE(caja(&f, s("TxtIban(5)"))->text(), s("1332"));
    QCOMPARE(caja(&f, s("TxtIban(6)"))->text(), QString());
    QVERIFY(!casilla(&f, s("ChkOpcion(7)"))->isChecked());
    QVERIFY(casilla(&f, s("ChkDom"))->isChecked());
    QVERIFY(!casilla(&f, s("ChkFactu"))->isChecked());
    QCOMPARE(caja(&f, s("TxtFechaRegistro"))->text(), s("05/03/2024"));
    QCOMPARE(caja(&f, s("TxtHoraRegistro"))->text(), s("14:07"));
    // The password is masked and kept as it is.
    QCOMPARE(caja(&f, s("TxtPasWord"))->echoMode(), QLineEdit::Password);
    QCOMPARE(caja(&f, s("TxtPasWord"))->text(), s("secreta"));
    f.Siguiente();
    QCOMPARE(caja(&f, s("COD"))->text(), s("12"));
    QCOMPARE(caja(&f, s("NumCuenta(0)"))->text(), QString());  // 19 characters: not split
    QVERIFY(b->dialogos.mensajes().isEmpty());
  }

  void borrar() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cinco(c);
    c.ejecutar(s("UPDATE WEBIDatosRegistrados SET CambioSeccionBanco = 'SI' WHERE CodigoCliente = 13"));
    FrmTitular f(b->ctx);
    QCOMPARE(f.controlador().cuenta(), 5);
    // The third of five goes; the former fourth takes its place.
    irA(f, 3);
    b->dialogos.responder({true});
    f.Borrar();
    QCOMPARE(f.controlador().cuenta(), 4);
    QCOMPARE(caja(&f, s("COD"))->text(), s("13"));
    // A pending bank section keeps the row for its own window, without this window's flags.
    b->dialogos.responder({true});
    f.Borrar();
    QCOMPARE(f.controlador().cuenta(), 3);
    QCOMPARE(caja(&f, s("COD"))->text(), s("14"));
    const FilaFicha fila = filaCambio(c, 1, 13);
    QVERIFY(!fila.vacia());
    QCOMPARE(fila.valor(s("CambioTitular")).toString(), s("No"));
    QCOMPARE(fila.valor(s("CambioSeccionBanco")).toString(), s("SI"));
    QVERIFY(b->dialogos.mensajes().isEmpty());
  }

  void grabar() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cinco(c);
    FrmTitular f(b->ctx);
    f.controlador().irA(2);
    f.Siguiente();
    QCOMPARE(caja(&f, s("COD"))->text(), s("12"));
    f.Editar();
    // A half-typed account is refused before anything is written.
    caja(&f, s("NumCuenta(0)"))->setText(s("49"));
    f.Grabar();
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Debe introducir todos los datos del Número de Cuenta")});
    QVERIFY(f.enEdicion());
    QVERIFY(filaCambio(c, 1, 12).valor(s("NumeroCuenta")).isNull());
    // Filled parts are padded; the IBAN length rule refuses 23 characters.
    caja(&f, s("NumCuenta(1)"))->setText(s("1"));
    caja(&f, s("NumCuenta(2)"))->setText(s("5"));
    caja(&f, s("NumCuenta(3)"))->setText(s("123"));
    caja(&f, s("TxtIban(0)"))->setText(s("ES80"));
    caja(&f, s("TxtIban(5)"))->setText(s("012"));
    for (int i = 1; i < 5; ++i) caja(&f, s("TxtIban(%1)").arg(i))->setText(s("0000"));
    b->dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Código IBAN incompleto")});
    caja(&f, s("TxtIban(5)"))->setText(s("0123"));
    caja(&f, s("TxtNumTit"))->clear();
    b->dialogos.limpiar();
    f.Grabar();
    QVERIFY2(b->dialogos.mensajes().isEmpty(), qPrintable(b->dialogos.mensajes().join(QLatin1Char('|'))));
    QVERIFY(!f.enEdicion());
    FilaFicha fila = filaCambio(c, 1, 12);
    QCOMPARE(fila.valor(s("NumeroCuenta")).toString(), s("00490001050000000123"));
    QCOMPARE(fila.valor(s("Iban")).toString(), s("ES8000000000000000000123"));
    QCOMPARE(fila.valor(s("TitularNumero")).toInt(), 0);
    QCOMPARE(fila.valor(s("CambioTitular")).toString(), s("Si"));
    QCOMPARE(f.controlador().posicion(), 3);
    // Unticking every section takes the row out of the list: the window stands where a delete would.
    f.Editar();
    casilla(&f, s("ChkTit"))->setChecked(false);
    f.Grabar();
    QVERIFY(!f.enEdicion());
    QCOMPARE(filaCambio(c, 1, 12).valor(s("CambioTitular")).toString(), s("No"));
    QCOMPARE(f.controlador().cuenta(), 4);
    QCOMPARE(f.controlador().posicion(), 3);
    // The request standing in its place is shown: a later save must not write the boxes of the
    // request that left into it.
    QCOMPARE(caja(&f, s("COD"))->text(), s("13"));
  }

  void iban() {
    auto b = bases();
    cambio(*b->ctx.ConexionEmpresa, 1, 3, {{s("FechaRegistro"), QVariant()}});
    FrmTitular f(b->ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    pestanas(&f)->setCurrentIndex(1);
    // Browse mode computes nothing.
    caja(&f, s("NumCuenta(0)"))->setFocus();
    caja(&f, s("NumCuenta(0)"))->setText(s("2100"));
    caja(&f, s("NumCuenta(1)"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), QString());
    f.Editar();
    const QStringList partes{s("2100"), s("0418"), s("45"), s("0200051332")};
    for (int i = 0; i < 4; ++i) caja(&f, s("NumCuenta(%1)").arg(i))->setText(partes[i]);
    caja(&f, s("TxtIban(7)"))->setText(s("XXXX"));
    caja(&f, s("NumCuenta(3)"))->setFocus();
    asentar();
    f.findChild<QWidget*>(s("TxtObs"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), s("ES91"));
    QCOMPARE(caja(&f, s("TxtIban(5)"))->text(), s("1332"));
    QCOMPARE(caja(&f, s("TxtIban(7)"))->text(), QString());
    // Typed check digits are overwritten on leaving one of boxes 1 to 5, not box 0.
    caja(&f, s("TxtIban(0)"))->setText(s("ES00"));
    caja(&f, s("TxtIban(0)"))->setFocus();
    asentar();
    caja(&f, s("TxtIban(3)"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), s("ES00"));
    f.findChild<QWidget*>(s("TxtObs"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), s("ES91"));
    // A foreign account keeps what is typed; taking the tick away rebuilds it.
    casilla(&f, s("ChkOpcion(7)"))->click();
    caja(&f, s("TxtIban(0)"))->setText(s("DE89"));
    caja(&f, s("TxtIban(3)"))->setFocus();
    asentar();
    f.findChild<QWidget*>(s("TxtObs"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), s("DE89"));
    casilla(&f, s("ChkOpcion(7)"))->click();
    QCOMPARE(caja(&f, s("TxtIban(0)"))->text(), s("ES91"));
    // The missing date is reported on the tab that holds it.
    pestanas(&f)->setCurrentIndex(0);
    f.findChild<QAbstractButton*>(s("CmdGrabar"))->click();
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Debe introducir Fecha de Registro")});
    QCOMPARE(pestanas(&f)->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), caja(&f, s("TxtFechaRegistro")));
  }

  void traspasoFiltros() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    // A short IBAN and a red holder street: the IBAN rule speaks first.
    cambio(c, 1, 3, {{s("Iban"), s("ES91210004184502000513")}, {s("TitularCalle"), s("Camino de la Zona Dos")}});
    FrmTitular f(b->ctx);
    QVERIFY(f.marcado(s("TxtCalleTit")));  // zone 2 only: red, as the transfer would null it
    b->dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Código IBAN incompleto")});
    casilla(&f, s("ChkOpcion(7)"))->setChecked(true);
    b->dialogos.limpiar();
    b->dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b->dialogos.mensajes(), (QStringList{s("El IBAN grabado tiene menos de 24 caracteres"),
                                                  s("La Calle del Titular no es correcta")}));
    QCOMPARE(fixturas::filas(c, nombres::WEBIDatosRegistrados), 1);
    // A red payer street does not stop the transfer.
    caja(&f, s("TxtCalleTit"))->setText(s("Calle Real"));
    caja(&f, s("TxtCallePaga"))->setText(s("Calle Inventada"));
    QVERIFY(!f.marcado(s("TxtCalleTit")));
    QVERIFY(f.marcado(s("TxtCallePaga")));
    b->dialogos.limpiar();
    b->dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b->dialogos.mensajes(), (QStringList{s("El IBAN grabado tiene menos de 24 caracteres"), s("Datos Traspasados")}));
    QCOMPARE(fixturas::filas(c, nombres::WEBIDatosRegistrados), 0);
    QCOMPARE(abonado(c, 3, s("BancoExtranjero")).toString(), s("S"));
    // The only request gone: every box empty.
    QCOMPARE(caja(&f, s("COD"))->text(), QString());
    QCOMPARE(caja(&f, s("TxtCalleTit"))->text(), QString());
  }

  void traspasoRecoloca_data() {
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("despues");
    QTest::newRow("tercero de cinco") << 3 << "13";
    QTest::newRow("último") << 5 << "13";
    QTest::newRow("primero") << 1 << "7";
  }
  void traspasoRecoloca() {
    QFETCH(int, posicion);
    QFETCH(QString, despues);
    auto b = bases();
    cinco(*b->ctx.ConexionEmpresa);
    FrmTitular f(b->ctx);
    irA(f, posicion);
    b->dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(f.controlador().cuenta(), 4);
    QCOMPARE(caja(&f, s("COD"))->text(), despues);
  }

  void traspasoFallidoNoCambiaNada() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cinco(c);
    c.ejecutar(s("CREATE TRIGGER bloqueo BEFORE UPDATE ON Abonados BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    FrmTitular f(b->ctx);
    b->dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b->dialogos.mensajes().size(), 1);
    QVERIFY(b->dialogos.mensajes().first().startsWith(s("No se han podido traspasar los datos")));
    QCOMPARE(f.controlador().cuenta(), 5);
    QCOMPARE(filaCambio(c, 1, 3).valor(s("CambioTitular")).toString(), s("SI"));
    QCOMPARE(abonado(c, 3, s("NombreAbonado")).toString(), s("MARÍA LÓPEZ"));
  }

  void cadena_data() {
    QTest::addColumn<QString>("desde");
    QTest::addColumn<int>("pestana");
    QTest::addColumn<QString>("hacia");
    QTest::addColumn<int>("pestanaFinal");
    QTest::newRow("DNI de facturación cambia de pestaña") << "TxtDNIFactu" << 0 << "TxtNombreEnv" << 1;
    QTest::newRow("Password, pestaña 0") << "TxtPasWord" << 0 << "TxtTfnSum" << 0;
    QTest::newRow("Password, pestaña 1") << "TxtPasWord" << 1 << "TxtNombreEnv" << 1;
    QTest::newRow("Password, pestaña 2") << "TxtPasWord" << 2 << "TxtCodCiudad" << 2;
    QTest::newRow("punto de suministro") << "TxtCalleSum" << 0 << "TxtTfnSum" << 0;
    QTest::newRow("CUPS") << "TxtCUPS" << 0 << "TxtNombreTit" << 0;
    QTest::newRow("CP del pagador") << "TxtCPPaga" << 1 << "TxtPobPaga" << 1;
    QTest::newRow("última cuenta a observaciones") << "NumCuenta(3)" << 1 << "TxtObs" << 1;
    QTest::newRow("DNI del pagador") << "TxtDNIPaga" << 1 << "TxtPago" << 1;
  }
  void cadena() {
    QFETCH(QString, desde);
    QFETCH(int, pestana);
    QFETCH(QString, hacia);
    QFETCH(int, pestanaFinal);
    auto b = bases();
    cambio(*b->ctx.ConexionEmpresa, 1, 3);
    FrmTitular f(b->ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    pestanas(&f)->setCurrentIndex(pestana);
    QWidget* w = f.findChild<QWidget*>(desde);
    if (!w->isVisible()) pestanas(&f)->setCurrentIndex(desde.startsWith(s("TxtPas")) ? pestana : 1);
    w->setFocus();
    asentar();
    QTest::keyClick(w, Qt::Key_Return);
    asentar();
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), hacia);
    QCOMPARE(pestanas(&f)->currentIndex(), pestanaFinal);
  }

  void cajasDeCodigo() {
    auto b = bases();
    cambio(*b->ctx.ConexionEmpresa, 1, 3);
    FrmTitular f(b->ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Editar();
    pestanas(&f)->setCurrentIndex(2);
    // Digits only, pasted text included: nothing of the SQL reaches a statement.
    QLineEdit* cod = caja(&f, s("TxtCodCiudad"));
    cod->setFocus();
    QApplication::clipboard()->setText(s("1 or 1=1"));
    cod->paste();
    QCOMPARE(cod->text(), s("111"));
    caja(&f, s("TxtCodCalle"))->setFocus();
    asentar();
    QCOMPARE(cod->text(), QString());  // no town 111
    cod->setFocus();
    asentar();
    cod->setText(s("2"));
    caja(&f, s("TxtCodCalle"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtNomCiudad"))->text(), s("L'Hospitalet"));
    // Picks and the Ok button: names into the chosen block, no codes.
    caja(&f, s("TxtCodCalle"))->setText(s("7"));
    caja(&f, s("TxtCodProv"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, s("TxtNomCalle"))->text(), s("Carrer d'Amunt"));
    b->dialogos.responder({true});
    f.findChild<QAbstractButton*>(s("CmdOkDom"))->click();
    QCOMPARE(caja(&f, s("TxtPobTit"))->text(), s("L'Hospitalet"));
    QCOMPARE(caja(&f, s("TxtCalleTit"))->text(), s("Carrer d'Amunt"));
    QVERIFY(!f.marcado(s("TxtCalleTit")));
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Datos Aplicados")});
  }

  void busquedas() {
    auto b = bases();
    cambio(*b->ctx.ConexionEmpresa, 1, 3, {{s("TitularCalle"), s("CALLE DE LA REAL")}});
    FrmTitular f(b->ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(FrmTitular::palabras(s("AVDA DE LA CONSTITUCION")), (QStringList{s("AVDA"), s("CONSTITUCION")}));
    ListaBusqueda& l = f.lista();
    f.BuscarPalabras(0);  // browse mode: nothing
    QVERIFY(!l.visible());
    f.Editar();
    f.Buscar(0);
    QCOMPARE(l.abierta(), s("CmdBuscar(0)"));
    QCOMPARE(l.filas(), 2);  // this company's supply towns
    f.Buscar(0);
    QVERIFY(!l.visible());
    caja(&f, s("TxtNomCiudad"))->setText(s("Utr"));
    f.Buscar(1);
    QCOMPARE(l.filas(), 1);
    QCOMPARE(l.valor(0, 1).toString(), s("Utrera"));
    // Another button reloads the grid with its own list.
    f.Buscar(9);
    QCOMPARE(l.abierta(), s("CmdBuscar(9)"));
    QCOMPARE(l.filas(), 2);
    f.Buscar(3);  // streets without a town code
    QCOMPARE(b->dialogos.mensajes(), QStringList{s("Debe introducir una Ciudad")});
    // The word search: any word of four or more characters.
    f.BuscarPalabras(0);
    QCOMPARE(l.abierta(), s("BtnBuscar(0)"));
    QCOMPARE(l.filas(), 2);  // Calle Real and Calle Feria
    l.elegir(0);
    QCOMPARE(caja(&f, s("TxtCalleTit"))->text(), l.valor(0, 1).toString());
  }

  void recompruebaTrasTarvino() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3, {{s("TitularPoblacion"), s("Pueblo Nuevo")}});
    FrmTitular f(b->ctx);
    QVERIFY(f.marcado(s("TxtPobTit")));
    f.AltaTarvino(0);
    QVERIFY(f.revalidarPendiente());
    demo::insertar(c, nombres::Ciudades, {s("empresa"), s("Codigo"), s("texto-ciudad")}, {1, 9, s("Pueblo Nuevo")});
    pestanas(&f)->setCurrentIndex(1);
    QVERIFY(!f.marcado(s("TxtPobTit")));
    QVERIFY(!f.revalidarPendiente());
    // Once only: a later change of tab looks nothing up again.
    c.ejecutar(s("DELETE FROM Ciudades WHERE Codigo = 9"));
    pestanas(&f)->setCurrentIndex(0);
    QVERIFY(!f.marcado(s("TxtPobTit")));
  }

  void ficha() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3, {{s("TitularNombre"), s("NUEVA TITULAR DE LA UNO")}, {s("EnvioEmail"), s("envio@example.es")}});
    // The other company: same customer, day and minute.
    cambio(c, 2, 3, {{s("TitularNombre"), s("SOLICITUD DE LA DOS")}});
    FrmTitular f(b->ctx);
    const QString pdf = b->dir.filePath(s("ficha.pdf"));
    f.ImprimirFicha(int(informes::Destino::Pdf), pdf);
    QVERIFY2(b->dialogos.mensajes().isEmpty(), qPrintable(b->dialogos.mensajes().join(QLatin1Char('|'))));
    QProcess p;
    p.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
    QVERIFY(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(s("NUEVA TITULAR DE LA UNO")), qPrintable(texto));
    QVERIFY(texto.contains(s("MARÍA LÓPEZ")));  // the customer's current name
    QVERIFY(texto.contains(s("envio@example.es")));
    QVERIFY(!texto.contains(s("SOLICITUD DE LA DOS")));
    QVERIFY(!texto.contains(s("OTRA EMPRESA")));
    // The customer's street is recorded under zones 1 and 2: one sheet, the zone-1 name.
    QCOMPARE(texto.count(s("NUEVA TITULAR DE LA UNO")), 1);
    QVERIFY(texto.contains(s("Calle Real")));
    QVERIFY(!texto.contains(s("Camino de la Zona Dos")));
    // Nothing left behind in the company database.
    QCOMPARE(c.valor(s("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
    // A street recorded under zone 2 only is the customer's street all the same.
    demo::insertar(c, nombres::Domicilios, {s("empresa"), s("Ciudad"), s("Codigo"), s("Zona"), s("NombreCalle")},
                   {1, 1, 5, 2, s("Vereda Solo de Zona Dos")});
    c.ejecutar(s("UPDATE Abonados SET Domicilio = 5 WHERE Empresa = 1 AND CodAbonado = 3"));
    f.ImprimirFicha(int(informes::Destino::Pdf), pdf);
    p.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
    QVERIFY(p.waitForFinished());
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(s("Vereda Solo de Zona Dos")));
  }

  void datosDemo() {
    auto b = bases();
    Conexion& c = *b->ctx.ConexionEmpresa;
    c.ejecutar(s("DELETE FROM CiudadesSuministros"));
    demo::generarCambiosTitular(c, *b->ctx.ConexionWeb, {});
    FrmTitular f(b->ctx);
    QCOMPARE(f.controlador().cuenta(), 6);  // the bank-only request and company 2's are not listed
    FrmTitularWeb v(b->ctx);
    QCOMPARE(v.controlador().cuenta(), 5);
    // The viewer's own title, in the caption and over the boxes.
    QCOMPARE(v.windowTitle(), s("Cambios Titular Web"));
    QCOMPARE(v.findChild<QLabel*>(s("lblTitulo"))->text(), s("Cambios Titular Web"));
    // The web inbox has no IBAN columns: said once, not at every row.
    QCOMPARE(b->dialogos.mensajes().size(), 1);
    v.Siguiente();
    QCOMPARE(b->dialogos.mensajes().size(), 1);
  }

  void visorTiempoAgotado() {
    REQUIERE_MARIADB();
    auto b = bases(true);
    Conexion& w = *b->ctx.ConexionWeb;
    demo::insertar(w, nombres::DatosModificados,
                   {s("CodigoCliente"), s("TitularNombre"), s("CambioTitular"), s("FechaRegistro"), s("HoraRegistro")},
                   {3, s("WEB"), s("si"), QDate(2024, 3, 5).startOfDay(), QDateTime(QDate(1899, 12, 30), QTime(9, 0))});
    Conexion otra(w.parametros());
    otra.abrir();
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(nombres::DatosModificados)));
    w.ejecutar(s("SET SESSION lock_wait_timeout = 1"));
    w.ejecutar(s("SET SESSION max_statement_time = 1"));
    b->ctx.FalloCarga = false;
    {
      FrmTitularWeb v(b->ctx);
      QCOMPARE(b->dialogos.mensajes(), QStringList{s("Fallo en la conexión web. Inténtelo de nuevo")});
      QCOMPARE(b->dialogos.registro.first().titulo, s("BRASQUEL SYSTEM, S.L."));
      QVERIFY(b->ctx.FalloCarga);
      QVERIFY(!v.property(kAbiertaTrasFalloCarga).toBool());
    }
    otra.ejecutar(s("UNLOCK TABLES"));
    b->dialogos.limpiar();
    FrmTitularWeb v(b->ctx);
    QCOMPARE(caja(&v, s("COD"))->text(), s("3"));
    QCOMPARE(caja(&v, s("TxtNombreTit"))->text(), s("WEB"));
    QVERIFY(casilla(&v, s("ChkTit"))->isChecked());
  }
};

PRUEBA_MAIN(PruebaVentanaTitular)
#include "prueba_ventana_titular.moc"
