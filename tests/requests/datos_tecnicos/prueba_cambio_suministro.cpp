// "Tipos de Suministro" and its web viewer: the display of both sides, the transfer into the
// contract (period powers, choices, remarks, the request's settle, one transaction), the save's
// values and checks, the delete that keeps another pending section, the look-ups and red names,
// the keys of the boxes, the review sheet read back from its PDF and the viewer's time-out.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "procesos_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/lista_busqueda.h"
#include "demo/tablas.h"
#include "fixturas_cambios.h"
#include "requests/datos_tecnicos/frm_cambio_suministro.h"
#include "requests/datos_tecnicos/frm_cambio_suministro_web.h"
#include "requests/datos_tecnicos/traspaso_suministro.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace fixturas;

namespace {
namespace n = nombres;
// The texts and several column names, such as Tensión, have accents, so they must be read as
// UTF-8; as Latin-1 each accented letter would turn into two others.
QString s(const char* t) { return QString::fromUtf8(t); }

// The look-ups go by object name and control type together, and give null when either does not
// match.
QLineEdit* caja(QWidget* w, const char* nombre) { return w->findChild<QLineEdit*>(QString::fromUtf8(nombre)); }
QComboBox* lista(QWidget* w, const char* nombre) { return w->findChild<QComboBox*>(QString::fromUtf8(nombre)); }
QAbstractButton* boton(QWidget* w, const char* nombre) { return w->findChild<QAbstractButton*>(QString::fromUtf8(nombre)); }
// Leaving a box and entering the next may queue further work; three rounds let it run before the
// focus or a text is compared.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Company 1: three pending technical requests (customers 20, 21, 22), one already settled (23);
// company 2: one of customer 20.
void filas(BasesCambios& b) {
  Conexion& e = *b.ctx.ConexionEmpresa;
  // The contract differs from the request below in power, voltage, phases, discriminator,
  // maximeter and mode, so a test can tell which side a box shows. The five period powers start at
  // 1.0, which makes it visible which of them a transfer overwrites.
  abonado(e, 1, 20, {{s("NombreAbonado"), s("ANA PÉREZ")}, {s("Ciudad"), 1}, {s("Domicilio"), 1}, {s("Tarifa"), 1},
                     {s("Pckw_ab"), 0.0}, {s("Tensión"), 1}, {s("NumFases"), 1}, {s("Discriminador"), s("1")},
                     {s("Maxisn"), s("No")}, {s("modo"), s("1")}, {s("ContReac"), s("No")}, {s("talqreac"), 1},
                     {s("TarifaPeaje"), 1}, {s("Pot1"), 1.0}, {s("Pot2"), 1.0}, {s("Pot3"), 1.0}, {s("Pot4"), 1.0},
                     {s("Pot5"), 1.0}, {s("Agenda"), s("agenda vieja")}, {s("CentroTransformacion"), 5}, {s("Circuito"), 2}});
  abonado(e, 1, 21, {{s("NombreAbonado"), s("LUIS GIL")}, {s("Pckw_ab"), 3.3}});
  // Same customer number in another company, with no contracted power: it must still be null after
  // company 1's customer 20 is transferred.
  abonado(e, 2, 20, {{s("NombreAbonado"), s("OTRA EMPRESA")}});
  const QDateTime registro = dia(2024, 5, 6), h = hora(9, 41, 30);
  solicitudCambio(e, 1, 20, {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("TarifaContratada"), s("Hogar Estable")},
                    {s("PotenciaContratada"), 5.75}, {s("TipoTension"), s("400 V trifásica")}, {s("Fases"), 3},
                    {s("Discriminador"), s("2")}, {s("Maximetro"), s("SI")}, {s("Modo"), s("3")}, {s("Reactiva"), s("NO")},
                    {s("Observaciones"), s("Subir potencia")}, {s("Usuario"), s("ana")}, {s("Password"), s("SECRETO")},
                    {s("DNI"), s("12345678Z")}, {s("FechaRegistro"), registro}, {s("HoraRegistro"), h},
                    {s("TitularNombre"), s("ANA PÉREZ")}});
  // The flag in lower case must count as pending too. The bank section also waits, which decides
  // what a delete does to this row; the tariff name is unknown and the requested power is zero.
  solicitudCambio(e, 1, 21, {{s("CambioSeccionDatosTecnicos"), s("si")}, {s("CambioSeccionBanco"), s("SI")},
                    {s("TarifaContratada"), s("Tarifa Inexistente")}, {s("PotenciaContratada"), 0.0},
                    {s("FechaRegistro"), registro}, {s("HoraRegistro"), h}});
  // Customer 22 has no row in Abonados and its request is given no hour, for the cases where one
  // side is missing.
  solicitudCambio(e, 1, 22, {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("PotenciaContratada"), 1234.5},
                    {s("FechaRegistro"), registro}});
  solicitudCambio(e, 1, 23, {{s("CambioSeccionDatosTecnicos"), s("No")}});
  solicitudCambio(e, 2, 20, {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("TitularNombre"), s("DE LA OTRA EMPRESA")}});
}

// The -layout option keeps the columns of the page side by side, which the row checks depend on,
// and "-" sends the text to standard output. If the tool cannot run the result is empty and the
// checks for expected texts fail. Pages are separated by a form feed.
QString pdfATexto(const QString& fichero) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Each test builds its own databases and windows, most of them with the rows of filas(). Windows
// are mostly driven through the methods behind their buttons, with the answers to questions queued
// by responder() beforehand; teclas() and unaFormaPorCaja() use real keys and clicks.
class PruebaCambioSuministro : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the other tests. The expected texts have a comma for decimals and a point for
  // thousands, as the Spanish locale does, so the result must not depend on the machine's own
  // settings.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

  void apertura() {
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    QCOMPARE(f.objectName(), s("FrmWIDatosRegistradosSuministro"));
    QCOMPARE(f.windowTitle(), s("Tipos de Suministro"));
    // Three of the five stored requests: customer 23's flag is "No" and the fifth belongs to
    // company 2.
    QCOMPARE(f.controlador().cuenta(), 3);
    QCOMPARE(caja(&f, "COD")->text(), s("20"));
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), s("ANA PÉREZ"));
    QCOMPARE(caja(&f, "TxtCalleSum")->text(), s("Calle Real"));
    // The customer row holds codes; the boxes show the names found for them, here tariff 1 and,
    // below, voltage 1.
    QCOMPARE(caja(&f, "TxtTarifa")->text(), s("2.0A General"));
    QCOMPARE(caja(&f, "TxtTipoTension")->text(), s("230 V"));
    QCOMPARE(caja(&f, "TxtPropiedad")->text(), s("Contador telegestionado"));
    // Contracted power zero shows as zero; the requested power with grouping and three decimals.
    QCOMPARE(caja(&f, "TxtPotencia")->text(), s("0,000"));
    QCOMPARE(caja(&f, "TxtPotencia1")->text(), s("5,750"));
    // The request holds "SI" and "NO" in capitals, and the boxes show them as their own entries
    // "Si" and "No".
    QCOMPARE(lista(&f, "Combosino(0)")->currentText(), s("Si"));
    QCOMPARE(lista(&f, "Combosino(1)")->currentText(), s("No"));
    QCOMPARE(lista(&f, "Combo11")->currentText(), s("2"));
    QCOMPARE(caja(&f, "TxtFechaRegistro")->text(), s("06/05/2024"));
    // The stored hour is 09:41:30; the seconds are not shown.
    QCOMPARE(caja(&f, "TxtHoraRegistro")->text(), s("09:41"));
    QCOMPARE(caja(&f, "TxtPasWord")->echoMode(), QLineEdit::Password);
    QVERIFY(!f.marcado(s("TxtTarifa1")));
    // Hidden as designed, and the states of browse mode.
    for (const char* oculto : {"TxtPropiedad1", "CmdBuscar(2)", "ComboTrans", "cmdAltas"})
      QVERIFY2(f.findChild<QWidget*>(s(oculto))->isHidden(), oculto);
    QVERIFY(!boton(&f, "CmdGrabar")->isEnabled());
    QVERIFY(!boton(&f, "CmdBuscar(0)")->isEnabled());
    QVERIFY(boton(&f, "CmdTraspasar")->isEnabled());
    QVERIFY(caja(&f, "TxtTarifa1")->isReadOnly());

    // An unknown tariff is red; a zero requested power is empty; the proper case of "si".
    f.Siguiente();
    QCOMPARE(caja(&f, "COD")->text(), s("21"));
    QVERIFY(f.marcado(s("TxtTarifa1")));
    QCOMPARE(caja(&f, "TxtPotencia1")->text(), QString());
    QCOMPARE(caja(&f, "TxtPotencia")->text(), s("3,300"));
    QCOMPARE(lista(&f, "Combosino(0)")->currentText(), s("No"));
    // A customer missing from Abonados: the contract side is empty, without a message.
    f.Siguiente();
    QCOMPARE(caja(&f, "COD")->text(), s("22"));
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), QString());
    QCOMPARE(caja(&f, "TxtPotencia")->text(), QString());
    QCOMPARE(caja(&f, "TxtPotencia1")->text(), s("1.234,500"));
    QCOMPARE(caja(&f, "TxtHoraRegistro")->text(), QString());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  // The contracted (review window) and published (web viewer) side show their values whole, longer
  // than the boxes' typing limits: reactive "No", a long tariff text, a power of 15000.
  void contratoEntero_data() {
    QTest::addColumn<bool>("web");
    QTest::newRow("revisión") << false;
    QTest::newRow("visor web") << true;
  }
  void contratoEntero() {
    QFETCH(bool, web);
    BasesCambios b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    Conexion& w = *b.ctx.ConexionWeb;
    const QString tarifa = s("Tarifa Plana Nocturna de Fin de Semana");
    // Both windows are record windows with the same names for the contract boxes, so one pointer
    // and one set of checks serve the two cases.
    std::unique_ptr<VentanaFicha> f;
    if (web) {
      demo::insertar(w, n::DatosRegistrados,
                     {s("CodigoCliente"), s("TarifaContratada"), s("PotenciaContratada"), s("Reactiva")},
                     {20, tarifa, 15000.0, s("No")});
      // The published values are shown beside a pending change, so the viewer needs this row as
      // well to have a record to stand on.
      cambioWeb(w, 20, {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("FechaRegistro"), dia(2024, 5, 6)},
                        {s("HoraRegistro"), hora(9, 41)}});
      f = std::make_unique<FrmCambioSuministroWeb>(b.ctx);
    } else {
      // The contract holds only code 7; the long text reaches the box through the tariff table.
      demo::insertar(e, n::TarifasNormales, {s("empresa"), s("codtarifa"), s("texto")}, {1, 7, tarifa});
      abonado(e, 1, 20, {{s("Tarifa"), 7}, {s("Pckw_ab"), 15000.0}, {s("ContReac"), s("No")}});
      solicitudCambio(e, 1, 20, {{s("CambioSeccionDatosTecnicos"), s("SI")}, {s("FechaRegistro"), dia(2024, 5, 6)},
                                 {s("HoraRegistro"), hora(9, 41)}});
      f = std::make_unique<FrmCambioSuministro>(b.ctx);
    }
    QCOMPARE(caja(f.get(), "TxtReactiva")->text(), s("No"));
    QCOMPARE(caja(f.get(), "TxtTarifa")->text(), tarifa);
    // 15000 is shown with grouping and three decimals, ten characters in all, none of them cut
    // off.
    QCOMPARE(caja(f.get(), "TxtPotencia")->text(), s("15.000,000"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void contratoQueNoSePuedeLeer() {
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    QCOMPARE(caja(&f, "TxtTarifa")->text(), s("2.0A General"));
    // The table goes after the window has opened and shown the contract, so the next read fails
    // with values already on screen. Primero() forces that read.
    b.ctx.ConexionEmpresa->ejecutar(QStringLiteral("DROP TABLE %1").arg(b.ctx.ConexionEmpresa->citar(n::TarifasNormales)));
    f.Primero();
    // One message, and nothing of the contract stays on screen.
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), QString());
    QCOMPARE(caja(&f, "TxtTarifa")->text(), QString());
    // The requested tariff comes from the request's own row, which can still be read, so that side
    // stays filled.
    QCOMPARE(caja(&f, "TxtTarifa1")->text(), s("Hogar Estable"));
  }

  // A row gives the request's fields, the customer's toll tariff, the columns expected in Abonados
  // afterwards and whether the request row must survive the transfer.
  void traspaso_data() {
    QTest::addColumn<QVariantMap>("solicitud");
    QTest::addColumn<QVariant>("peaje");
    QTest::addColumn<QVariantMap>("esperado");
    QTest::addColumn<bool>("quedaSolicitud");
    const QVariant nulo;
    // Toll tariff 1 has its first two periods marked, so 5.75 goes to Pot1 and Pot2 while Pot3 to
    // Pot5 keep 1.0. The tariff and voltage names are stored as their codes, both 2, and "SI"
    // becomes "Si".
    QTest::newRow("periodos S,S,N,null,null")
        << QVariantMap{{s("PotenciaContratada"), 5.75}, {s("Maximetro"), s("SI")}, {s("Modo"), s("3")},
                       {s("Reactiva"), s("NO")}, {s("Fases"), 3}, {s("Observaciones"), s("Nueva nota")},
                       {s("TarifaContratada"), s("Tarifa d'Or")}, {s("TipoTension"), s("400 V trifásica")},
                       {s("Discriminador"), s("2")}}
        << QVariant(1)
        << QVariantMap{{s("Pckw_ab"), 5.75}, {s("Pot1"), 5.75}, {s("Pot2"), 5.75}, {s("Pot3"), 1.0}, {s("Pot4"), 1.0},
                       {s("Pot5"), 1.0}, {s("Maxisn"), s("Si")}, {s("modo"), s("3")}, {s("ContREac"), s("No")},
                       {s("NumFases"), 3}, {s("Agenda"), s("Nueva nota")}, {s("TarifaCualificado"), 2},
                       {s("Tensión"), 2}, {s("Discriminador"), s("2")}, {s("ActualizarWeb"), s("S")},
                       {s("ComunicarCliente"), s("S")}}
        << false;
    // A period marked with a small s does not count, so Pot1 keeps 1.0 although the contracted
    // power becomes 4.4. Unknown names clear the old codes to null, mode "A" becomes 0, missing
    // phases become 0 and empty remarks leave the agenda alone. The representative's change,
    // flagged "si", keeps the request row.
    QTest::newRow("flags s minúscula, nombres desconocidos, nulos")
        << QVariantMap{{s("PotenciaContratada"), 4.4}, {s("TarifaContratada"), s("Ninguna")},
                       {s("CambioRepresentante"), s("si")}, {s("Modo"), s("A")}, {s("Observaciones"), QString()}}
        << QVariant(2)
        << QVariantMap{{s("Pckw_ab"), 4.4}, {s("Pot1"), 1.0}, {s("Pot5"), 1.0}, {s("Maxisn"), s("No")}, {s("modo"), s("0")},
                       {s("ContREac"), s("No")}, {s("NumFases"), 0}, {s("Agenda"), s("agenda vieja")},
                       {s("TarifaCualificado"), nulo}, {s("Tensión"), nulo}, {s("Discriminador"), nulo}}
        << true;
    // Without a toll tariff no period power is touched. A request without a power clears the
    // contracted one, and a bank flag of "No" does not hold the request row back.
    QTest::newRow("sin TarifaPeaje, potencia vacía")
        << QVariantMap{{s("Maximetro"), s("NO")}, {s("CambioSeccionBanco"), s("No")}} << QVariant()
        << QVariantMap{{s("Pckw_ab"), nulo}, {s("Pot1"), 1.0}, {s("Pot2"), 1.0}, {s("Maxisn"), s("No")}, {s("modo"), s("0")}}
        << false;
  }
  void traspaso() {
    QFETCH(QVariantMap, solicitud);
    QFETCH(QVariant, peaje);
    QFETCH(QVariantMap, esperado);
    QFETCH(bool, quedaSolicitud);
    BasesCambios b;
    Conexion& e = *b.ctx.ConexionEmpresa;
    // Tariff and voltage start at code 1, so a null found afterwards shows that the transfer
    // cleared them and not that they were never set.
    abonado(e, 1, 30, {{s("TarifaPeaje"), peaje}, {s("Pot1"), 1.0}, {s("Pot2"), 1.0}, {s("Pot3"), 1.0}, {s("Pot4"), 1.0},
                       {s("Pot5"), 1.0}, {s("Agenda"), s("agenda vieja")}, {s("TarifaCualificado"), 1}, {s("Tensión"), 1}});
    QVariantMap m = solicitud;
    // Added to each case here: it is the section being transferred, and so it must end as "No" or
    // disappear with the row.
    m.insert(s("CambioSeccionDatosTecnicos"), s("SI"));
    solicitudCambio(e, 1, 30, m);
    QCOMPARE(TraspasarSuministro(e, 1, fixturas::filaCambio(e, 1, 30)), ResultadoTraspasoSuministro::Hecho);
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
      const QVariant v = valor(e, n::Abonados, it.key(), s("Empresa = 1 AND CodAbonado = 30"), {});
      // Null is tested apart because as text it reads the same as an empty string, and the
      // comparison below could not tell the two.
      if (it.value().isNull()) QVERIFY2(v.isNull(), qPrintable(it.key()));
      else QCOMPARE(v.toString(), it.value().toString());
    }
    const QVariant flag = valor(e, n::WEBIDatosRegistrados, s("CambioSeccionDatosTecnicos"), s("Empresa = 1 AND CodigoCliente = 30"), {});
    if (quedaSolicitud) QCOMPARE(flag.toString(), s("No"));
    else QCOMPARE(fixturas::filas(e, n::WEBIDatosRegistrados), 4);  // the fixture's four holder rows only
    // Another company's customer of the same number is not touched, nor a missing one found.
    FilaFicha otra;
    // Customer 31 has no stored request, so the transfer must report that instead of writing
    // anything.
    otra.poner(s("CodigoCliente"), 31);
    QCOMPARE(TraspasarSuministro(e, 1, otra), ResultadoTraspasoSuministro::NoExisteSolicitud);
  }

  void traspasoEnLaVentana() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    FrmCambioSuministro f(b.ctx);
    // A red tariff stops it before anything is written.
    f.Siguiente();
    b.dialogos.responder({true});
    // The shown request is customer 21's, whose tariff name is unknown; the stored 3.3 proves that
    // the contract was left alone.
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("La Tarifa no es correcta")});
    QCOMPARE(valor(e, n::Abonados, s("Pckw_ab"), s("Empresa = 1 AND CodAbonado = 21"), {}).toDouble(), 3.3);
    // No: nothing happens.
    f.Primero();
    b.dialogos.limpiar();
    b.dialogos.responder({false});
    f.Traspasar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QCOMPARE(f.controlador().cuenta(), 3);
    // The first of three: the one that followed it takes its place.
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Datos Traspasados")});
    QCOMPARE(f.controlador().cuenta(), 2);
    QCOMPARE(caja(&f, "COD")->text(), s("21"));
    // The toll tariff of customer 20 marks the first period, so the requested 5.75 replaces the
    // 1.0 stored there.
    QCOMPARE(valor(e, n::Abonados, s("Pot1"), s("Empresa = 1 AND CodAbonado = 20"), {}).toDouble(), 5.75);
    QVERIFY(valor(e, n::Abonados, s("Pckw_ab"), s("Empresa = 2 AND CodAbonado = 20"), {}).isNull());
    // A customer missing from Abonados: nothing written, the request stays.
    f.Ultimo();
    b.dialogos.limpiar();
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("No existe en Abonados")});
    QCOMPARE(f.controlador().cuenta(), 2);
  }

  // One trigger blocks the customer's update and the other the request's delete. Whichever of the
  // two writes runs first, one of these cases fails with the other write already made, and only
  // undoing the transaction gives both rows back as they were.
  void traspasoQueFallaNoDejaNada_data() {
    QTest::addColumn<QString>("disparador");
    QTest::newRow("el cliente") << s("CREATE TRIGGER t BEFORE UPDATE ON Abonados BEGIN SELECT RAISE(ABORT, 'cliente bloqueado'); END");
    QTest::newRow("la solicitud")
        << s("CREATE TRIGGER t BEFORE DELETE ON WEBIDatosRegistrados BEGIN SELECT RAISE(ABORT, 'solicitud bloqueada'); END");
  }
  void traspasoQueFallaNoDejaNada() {
    QFETCH(QString, disparador);
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    FrmCambioSuministro f(b.ctx);
    // The trigger is created after the window has loaded. The one on delete fires because customer
    // 20 has no other section pending, so the transfer removes the row instead of changing its
    // flag.
    e.ejecutar(disparador);
    b.dialogos.responder({true});
    f.Traspasar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(b.dialogos.mensajes().first().startsWith(s("No se han podido traspasar los datos.")));
    // Both rows as they were: the customer's powers and the pending request.
    QCOMPARE(valor(e, n::Abonados, s("Pot1"), s("Empresa = 1 AND CodAbonado = 20"), {}).toDouble(), 1.0);
    QVERIFY(valor(e, n::Abonados, s("ActualizarWeb"), s("Empresa = 1 AND CodAbonado = 20"), {}).isNull());
    QCOMPARE(valor(e, n::WEBIDatosRegistrados, s("CambioSeccionDatosTecnicos"), s("Empresa = 1 AND CodigoCliente = 20"), {}).toString(), s("SI"));
    QCOMPARE(f.controlador().cuenta(), 3);
  }

  void borrarConOtraSeccionPendiente() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    FrmCambioSuministro f(b.ctx);
    // Moves to customer 21, whose request has the bank section pending as well.
    f.Siguiente();
    b.dialogos.responder({true});
    f.Borrar();
    // The bank section still waits: only this window's flag went.
    QCOMPARE(valor(e, n::WEBIDatosRegistrados, s("CambioSeccionDatosTecnicos"), s("Empresa = 1 AND CodigoCliente = 21"), {}).toString(), s("No"));
    QCOMPARE(valor(e, n::WEBIDatosRegistrados, s("CambioSeccionBanco"), s("Empresa = 1 AND CodigoCliente = 21"), {}).toString(), s("SI"));
    // The row still exists but is no longer pending for this window, so the list shrinks just as
    // it does after a real delete and the next request is shown.
    QCOMPARE(f.controlador().cuenta(), 2);
    QCOMPARE(caja(&f, "COD")->text(), s("22"));
    // Nothing else pending: the row goes; the last one deleted shows the new last.
    b.dialogos.responder({true});
    f.Borrar();
    QCOMPARE(e.valor(s("SELECT COUNT(*) FROM WEBIDatosRegistrados WHERE Empresa = 1 AND CodigoCliente = 22")).toInt(), 0);
    QCOMPARE(caja(&f, "COD")->text(), s("20"));
    // Each delete asks again, so each needs its own answer. This one empties the list: the boxes
    // must be blank and no message may appear.
    b.dialogos.responder({true});
    f.Borrar();
    QCOMPARE(f.controlador().cuenta(), 0);
    QCOMPARE(caja(&f, "COD")->text(), QString());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void grabar_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("esperado");
    const QVariant nulo;
    // Emptied boxes do not share one rule: the tariff is expected as an empty text, while power,
    // phases, mode, discriminator and remarks are expected as null.
    QTest::newRow("tarifa vacía: texto vacío") << s("TxtTarifa1") << QString() << s("TarifaContratada") << QVariant(QString());
    QTest::newRow("tarifa con blancos") << s("TxtTarifa1") << s("  Hogar Estable ") << s("TarifaContratada") << QVariant(s("Hogar Estable"));
    QTest::newRow("potencia vacía: nulo") << s("TxtPotencia1") << QString() << s("PotenciaContratada") << nulo;
    QTest::newRow("potencia con coma") << s("TxtPotencia1") << s("3,45") << s("PotenciaContratada") << QVariant(3.45);
    QTest::newRow("fases vacías: nulo") << s("TxtFases1") << QString() << s("Fases") << nulo;
    QTest::newRow("modo vacío: nulo") << s("TxtModo1") << QString() << s("Modo") << nulo;
    // A blank and nothing at all are different choices here: the blank is expected as an empty
    // text, the empty box below as null.
    QTest::newRow("discriminador en blanco") << s("Combo11") << s(" ") << s("Discriminador") << QVariant(QString());
    // The column takes one character, so of "45" only "4" is kept.
    QTest::newRow("discriminador largo: el primero") << s("Combo11") << s("45") << s("Discriminador") << QVariant(s("4"));
    QTest::newRow("discriminador vacío: nulo") << s("Combo11") << QString() << s("Discriminador") << nulo;
    QTest::newRow("observaciones vacías: nulo") << s("TxtObs") << QString() << s("Observaciones") << nulo;
  }
  void grabar() {
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, columna);
    QFETCH(QVariant, esperado);
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    f.Editar();
    QVERIFY(f.enEdicion());
    QWidget* w = f.findChild<QWidget*>(control);
    // The control decides how the text goes in: a line box, a combo box that accepts typed text
    // or, for the remarks, a plain text box.
    if (auto* l = qobject_cast<QLineEdit*>(w)) l->setText(texto);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(texto);
    else qobject_cast<QPlainTextEdit*>(w)->setPlainText(texto);
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QVERIFY(!f.enEdicion());
    const QVariant v = valor(*b.ctx.ConexionEmpresa, n::WEBIDatosRegistrados, columna, s("Empresa = 1 AND CodigoCliente = 20"), {});
    // Null is checked first, numbers are compared as numbers because their text may differ, and
    // the rest as text.
    if (esperado.isNull()) QVERIFY2(v.isNull(), qPrintable(v.toString()));
    else if (esperado.typeId() == QMetaType::Double) QCOMPARE(v.toDouble(), esperado.toDouble());
    else QCOMPARE(v.toString(), esperado.toString());
    // The request stays on screen and pending.
    QCOMPARE(caja(&f, "COD")->text(), s("20"));
    QCOMPARE(f.controlador().cuenta(), 3);
  }

  void grabarCompruebaAntesDeEscribir_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("fecha vacía") << s("TxtFechaRegistro") << QString() << s("Debe introducir Fecha de Registro");
    QTest::newRow("hora vacía") << s("TxtHoraRegistro") << QString() << s("Debe introducir Hora de Registro");
    // Blanks are not the same as an empty box: grabar() stores null for an empty power, but three
    // blanks are refused as a number.
    QTest::newRow("potencia de blancos") << s("TxtPotencia1") << s("   ") << s("La Potencia no es correcta");
    QTest::newRow("fases no numéricas") << s("TxtFases1") << s("x") << s("El número de Fases no es correcto");
    QTest::newRow("fecha imposible") << s("TxtFechaRegistro") << s("31/02/2024") << s("La Fecha no es correcta");
  }
  void grabarCompruebaAntesDeEscribir() {
    QFETCH(QString, control);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Editar();
    // A second, valid change goes in with the wrong value. If the save wrote anything before
    // checking, the stored tariff would no longer be "Hogar Estable".
    caja(&f, "TxtTarifa1")->setText(s("Tarifa d'Or"));
    // Puts the other tab in front, so that finding "Cambios" there afterwards is the work of the
    // refused save.
    f.findChild<QTabWidget*>(s("SSTab1"))->setCurrentIndex(0);
    f.findChild<QLineEdit*>(control)->setText(texto);
    // Setting the texts may already have raised messages; only those of the save are to be
    // compared.
    b.dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().value(0), mensaje);
    // Nothing written; edit mode and the typed values stay; the tab "Cambios" in front.
    QVERIFY(f.enEdicion());
    QCOMPARE(caja(&f, "TxtTarifa1")->text(), s("Tarifa d'Or"));
    QCOMPARE(f.findChild<QTabWidget*>(s("SSTab1"))->currentIndex(), 1);
    QCOMPARE(valor(*b.ctx.ConexionEmpresa, n::WEBIDatosRegistrados, s("TarifaContratada"), s("Empresa = 1 AND CodigoCliente = 20"), {}).toString(),
             s("Hogar Estable"));
  }

  void busquedasYNombres() {
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Editar();
    QCOMPARE(f.findChild<QTabWidget*>(s("SSTab1"))->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtTarifa1"));
    f.Buscar(0);
    QVERIFY(f.lista().visible());
    // The list opens at a place of its own for each search: the tariff's at height 184, the
    // voltage's at 240.
    QCOMPARE(f.lista().rejilla()->pos(), QPoint(96, 184));
    QCOMPARE(f.lista().filas(), 2);
    f.Buscar(0);
    QVERIFY(!f.lista().visible());
    f.Buscar(0);
    // The tariff list is open when the second search is asked for, so it must be replaced and
    // moved, not closed.
    f.Buscar(1);
    QCOMPARE(f.lista().rejilla()->pos(), QPoint(96, 240));
    // A pick writes the name, never the code, and moves on.
    f.lista().elegir(1);
    asentar();
    QCOMPARE(caja(&f, "TxtTipoTension1")->text(), s("400 V trifásica"));
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtFases1"));
    QVERIFY(!f.lista().visible());
    // A name with a quote is found; an unknown one is red; an emptied box is not.
    caja(&f, "TxtTarifa1")->setText(s("Tarifa d'Or"));
    QVERIFY(!f.marcado(s("TxtTarifa1")));
    caja(&f, "TxtTarifa1")->setText(s("Tarifa d'Oro"));
    QVERIFY(f.marcado(s("TxtTarifa1")));
    caja(&f, "TxtTarifa1")->clear();
    QVERIFY(!f.marcado(s("TxtTarifa1")));
    // A name that cannot be looked up is red, with the error shown.
    b.ctx.ConexionEmpresa->ejecutar(QStringLiteral("DROP TABLE %1").arg(b.ctx.ConexionEmpresa->citar(n::TensionSuministro)));
    caja(&f, "TxtTipoTension1")->setText(s("230 V"));
    QVERIFY(f.marcado(s("TxtTipoTension1")));
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.Cancelar();
    QVERIFY(!f.lista().visible());
  }

  void teclas() {
    BasesCambios b;
    filas(b);
    FrmCambioSuministro f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* tabs = f.findChild<QTabWidget*>(s("SSTab1"));
    // Enter in the contracted reactive box shows "Cambios" and goes to the requested tariff.
    caja(&f, "TxtModo")->setFocus();
    asentar();
    QTest::keyClick(caja(&f, "TxtModo"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtReactiva"));
    QTest::keyClick(caja(&f, "TxtReactiva"), Qt::Key_Return);
    asentar();
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtTarifa1"));
    // The hour's Enter: nowhere in browse mode, the save button while editing.
    caja(&f, "TxtHoraRegistro")->setFocus();
    asentar();
    QTest::keyClick(caja(&f, "TxtHoraRegistro"), Qt::Key_Return);
    // The save button is disabled in browse mode, so the chain has nowhere to go and the focus
    // stays.
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtHoraRegistro"));
    f.Editar();
    asentar();
    caja(&f, "TxtHoraRegistro")->setFocus();
    asentar();
    QTest::keyClick(caja(&f, "TxtHoraRegistro"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), boton(&f, "CmdGrabar"));
    // The yes/no boxes: letters choose, Enter moves on.
    lista(&f, "Combosino(0)")->setFocus();
    asentar();
    // Customer 20's request has "Si" here, so the letter really changes the choice.
    QTest::keyClick(lista(&f, "Combosino(0)"), Qt::Key_N);
    QCOMPARE(lista(&f, "Combosino(0)")->currentText(), s("No"));
    QTest::keyClick(lista(&f, "Combosino(0)"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtModo1"));
    // The requested mode takes the viewer's rule.
    QTest::keyClick(caja(&f, "TxtModo1"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), lista(&f, "Combosino(1)"));
    QTest::keyClick(lista(&f, "Combosino(1)"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), lista(&f, "ComboTipo"));
    f.Cancelar();
    // Leaving the contracted power shows it in the box's one mask.
    tabs->setCurrentIndex(0);
    caja(&f, "TxtPotencia")->setText(s("1234,5"));
    caja(&f, "TxtPotencia")->setFocus();
    asentar();
    caja(&f, "TxtTarifa")->setFocus();
    asentar();
    QCOMPARE(caja(&f, "TxtPotencia")->text(), s("1.234,500"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void hoja() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    const QStringList cCont{s("Empresa"), s("Abonado"), s("NumeroSerie"), s("TipoAparato"), s("ClaseAparato"), s("Numero"),
                            s("Propiedad"), s("Marca"), s("Voltios"), s("NumPrecinto")};
    // Six devices of type 1, one for each class from 1 to 6. The sheet has five columns, so CONT-1
    // to CONT-5 must be printed and CONT-6 must not.
    for (int clase = 1; clase <= 6; ++clase)
      demo::insertar(e, n::Contadores, cCont, {1, 20, QStringLiteral("S%1").arg(clase), 1, clase,
                                               QStringLiteral("CONT-%1").arg(clase), 1, 1, 1, QStringLiteral("PR%1").arg(clase)});
    // A second device of class 1, and one of another type: neither shows.
    demo::insertar(e, n::Contadores, cCont, {1, 20, s("S9"), 1, 1, s("CONT-DOBLE"), 1, 1, 1, s("PR9")});
    demo::insertar(e, n::Contadores, cCont, {1, 20, s("T1"), 2, 2, s("OTRO-TIPO"), 1, 1, 1, s("PRX")});
    QTemporaryDir salida;
    // The destination is shared by all reports, not set for one window. It goes back to the
    // preview straight after printing, before any check that could end the test early.
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    FrmCambioSuministro f(b.ctx);
    f.Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    const QString texto = pdfATexto(salida.filePath(s("FichaClienteSuministroWebI.pdf")));
    for (const char* visto : {"ANA PÉREZ", "Hogar Estable", "CT Alameda", "CONT-1", "CONT-2", "CONT-3", "CONT-4", "CONT-5",
                              "Landis", "PR5", "Subir potencia", "Eléctrica de Prueba"})
      QVERIFY2(texto.contains(s(visto)), visto);
    for (const char* oculto : {"CONT-6", "CONT-DOBLE", "OTRO-TIPO", "DE LA OTRA EMPRESA"}) QVERIFY2(!texto.contains(s(oculto)), oculto);
    // The contracted supply beside the requested one, the meters one beside the other.
    const struct {
      QStringList columnas;
      QList<QStringList> lineas;
    } bloques[] = {
        {{s("Contrato"), s("Solicitud")}, {{s("Nombre"), s("ANA PÉREZ"), s("ANA PÉREZ")}, {s("Población"), s("Sevilla"), {}}}},
        {{s("Contratados"), s("Solicitados")},
         {{s("Tarifa"), {}, s("Hogar Estable")},
          {s("Potencia"), s("0,000"), s("5,750")},
          {s("Tensión"), s("230 V"), s("400 V trifásica")},
          {s("Fases"), s("1"), s("3")},
          {s("Discriminador"), s("1"), s("2")},
          {s("Reactiva"), s("No"), s("NO")},
          {s("Maxímetro"), s("No"), s("SI")},
          {s("Modo"), s("1"), s("3")},
          {s("Centro de transformación"), s("5 CT Alameda")}}},
        {{s("Aparato 1"), s("Aparato 2"), s("Aparato 3"), s("Aparato 4"), s("Aparato 5")},
         {{s("Número"), s("CONT-1"), s("CONT-2"), s("CONT-3"), s("CONT-4"), s("CONT-5")},
          {s("Marca"), s("Landis"), s("Landis"), s("Landis"), s("Landis"), s("Landis")},
          {s("Precinto"), s("PR1"), s("PR2"), s("PR3"), s("PR4"), s("PR5")}}}};
    for (const auto& bloque : bloques) {
      const QString error = ladoALado(texto, bloque.columnas, bloque.lineas);
      QVERIFY2(error.isEmpty(), qPrintable(error + s("\n") + texto));
    }
    // The preview shows the sheet's first page as it prints.
    QString vista;
    // Queued before Imprimir() so that it runs inside the preview's own event loop: it reads the
    // painted page and then accepts the dialog, without which the test would wait for someone to
    // close it.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == s("VistaInforme") && d->isVisible()) {
          vista = prueba::textoPintado(d->findChild<QWidget*>(s("PaginaVistaPrevia")), salida.path());
          d->accept();
        }
    });
    f.Imprimir();
    // The two texts come from different sources with different spacing, so they are compared word
    // by word, and only up to the first form feed, which ends page one.
    const auto palabras = [](const QString& t) { return t.split(QRegularExpression(s("\\s+")), Qt::SkipEmptyParts); };
    QCOMPARE(palabras(vista), palabras(texto.split(QLatin1Char('\f')).first()));
    // Nothing left behind in the company database.
    QCOMPARE(e.valor(s("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
    // A request that is gone prints nothing and says so.
    e.ejecutar(s("DELETE FROM WEBIDatosRegistrados WHERE Empresa = 1 AND CodigoCliente = 20"));
    // The sheet printed earlier has to go, otherwise the last check would find that file and not
    // tell whether a new one was written.
    QFile::remove(salida.filePath(s("FichaClienteSuministroWebI.pdf")));
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    f.Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("No se puede leer la solicitud: no se imprime la ficha")});
    QVERIFY(!QFile::exists(salida.filePath(s("FichaClienteSuministroWebI.pdf"))));
  }

  // One form per power box: the contracted and the requested power read the same when loaded,
  // after the clerk goes through them, after a save and on the printed sheet, where the night and
  // maximum powers are printed in that form too. Driven by keys and the bar's buttons.
  void unaFormaPorCaja() {
    BasesCambios b;
    filas(b);
    Conexion& e = *b.ctx.ConexionEmpresa;
    // Changed before the window opens, because the contract is read on opening. 6.9, 4.6 and 5.75
    // have one or two decimals, so the three shown afterwards come from the format.
    e.ejecutar(s("UPDATE Abonados SET Pckw_ab = 6.9, PCKWNOC = 4.6, PotenciaMaxima = 5.75 WHERE Empresa = 1 AND CodAbonado = 20"));
    FrmCambioSuministro f(b.ctx);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* contratada = caja(&f, "TxtPotencia");
    auto* pedida = caja(&f, "TxtPotencia1");
    QCOMPARE(contratada->text(), s("6,900"));
    QCOMPARE(pedida->text(), s("5,750"));
    caja(&f, "TxtTarifa")->setFocus();
    asentar();
    QTest::keyClick(caja(&f, "TxtTarifa"), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), contratada);
    // Goes through the contracted power without typing: entering and leaving must not alter
    // "6,900".
    QTest::keyClick(contratada, Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtTipoTension"));
    QCOMPARE(contratada->text(), s("6,900"));
    QTest::mouseClick(boton(&f, "cmdEditar"), Qt::LeftButton);
    asentar();
    QVERIFY(f.enEdicion());
    pedida->setFocus();
    asentar();
    // With the old text selected, the typed "4,6" replaces "5,750" instead of being added to it.
    pedida->selectAll();
    QTest::keyClicks(pedida, s("4,6"));
    QTest::mouseClick(boton(&f, "CmdGrabar"), Qt::LeftButton);
    asentar();
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    QVERIFY(!f.enEdicion());
    // The column stores the plain number 4.6; the three decimals exist only in the box and on the
    // sheet.
    QCOMPARE(valor(e, n::WEBIDatosRegistrados, s("PotenciaContratada"), s("Empresa = 1 AND CodigoCliente = 20"), {}).toDouble(), 4.6);
    QCOMPARE(contratada->text(), s("6,900"));
    QCOMPARE(pedida->text(), s("4,600"));
    QTemporaryDir salida;
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    QTest::mouseClick(boton(&f, "cmdImprimir"), Qt::LeftButton);
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    const QString texto = pdfATexto(salida.filePath(s("FichaClienteSuministroWebI.pdf")));
    // The night and maximum powers have a value in the contract column alone, so their lines carry
    // one value where the power line carries two.
    const QString error = ladoALado(texto, {s("Contratados"), s("Solicitados")},
                                    {{s("Potencia"), s("6,900"), s("4,600")},
                                     {s("Potencia nocturna"), s("4,600")},
                                     {s("Potencia máxima"), s("5,750")}});
    QVERIFY2(error.isEmpty(), qPrintable(error + s("\n") + texto));
  }

  // The sheet prints the request the window shows: one changed since (another clerk, or the import
  // replacing it) prints nothing and says why.
  void hojaDeLaSolicitudMostrada_data() {
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("mensaje");
    // Only the holder's name changes, not the customer or the date, so the request must be
    // compared by its contents and not just by its key.
    QTest::newRow("otro puesto la corrige")
        << s("UPDATE WEBIDatosRegistrados SET TitularNombre = 'OTRA PERSONA' WHERE Empresa = 1 AND CodigoCliente = 20")
        << s("La solicitud ha cambiado desde que se mostró: no se imprime la ficha");
    QTest::newRow("la importación la sustituye")
        << s("UPDATE WEBIDatosRegistrados SET FechaRegistro = '2030-01-02', PotenciaContratada = 9.9 WHERE Empresa = 1 AND CodigoCliente = 20")
        << s("La solicitud ha cambiado desde que se mostró: no se imprime la ficha");
    // A transferred request no longer exists, which calls for the message about reading it, not
    // the one about a change.
    QTest::newRow("otro puesto la traspasa")
        << s("DELETE FROM WEBIDatosRegistrados WHERE Empresa = 1 AND CodigoCliente = 20")
        << s("No se puede leer la solicitud: no se imprime la ficha");
  }
  void hojaDeLaSolicitudMostrada() {
    QFETCH(QString, cambio);
    QFETCH(QString, mensaje);
    BasesCambios b;
    filas(b);
    QTemporaryDir salida;
    FrmCambioSuministro f(b.ctx);
    // The change is made after the window has loaded, so the window still holds the old values
    // when it is asked to print.
    b.ctx.ConexionEmpresa->ejecutar(cambio);
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    f.Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    QCOMPARE(b.dialogos.mensajes(), QStringList{mensaje});
    QVERIFY(!QFile::exists(salida.filePath(s("FichaClienteSuministroWebI.pdf"))));
  }

  void visor() {
    BasesCambios b;
    Conexion& w = *b.ctx.ConexionWeb;
    // The published power is zero and the box below stays empty, unlike the review window, where a
    // contracted zero is shown as "0,000".
    demo::insertar(w, n::DatosRegistrados, {s("CodigoCliente"), s("TitularNombre"), s("TarifaContratada"), s("PotenciaContratada")},
                   {20, s("ANA WEB"), s("2.0TD"), 0.0});
    cambioWeb(w, 20, {{s("CambioSeccionDatosTecnicos"), s("si")}, {s("TarifaContratada"), s("Hogar Estable")},
                      {s("PotenciaContratada"), 3.3}, {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41)},
                      {s("TipoAlquiler"), s("Propiedad Cliente")}});
    // Its flag is "NO", so this change is not listed, while the lower-case "si" of customer 20
    // counts: one record in all.
    cambioWeb(w, 21, {{s("CambioSeccionDatosTecnicos"), s("NO")}, {s("FechaRegistro"), dia(2024, 5, 6)}, {s("HoraRegistro"), hora(9, 41)}});
    FrmCambioSuministroWeb f(b.ctx);
    QCOMPARE(f.windowTitle(), s("Cambios Tipo de Suministro Web"));
    QCOMPARE(f.controlador().cuenta(), 1);
    QCOMPARE(caja(&f, "TxtNombreSum")->text(), s("ANA WEB"));
    QCOMPARE(caja(&f, "TxtPotencia")->text(), QString());
    QCOMPARE(caja(&f, "TxtPotencia1")->text(), s("3,300"));
    QCOMPARE(lista(&f, "Combosino(2)")->currentText(), s("No"));
    QCOMPARE(caja(&f, "TxtPropiedad1")->text(), s("Propiedad Cliente"));
    QCOMPARE(caja(&f, "TxtPasWord")->echoMode(), QLineEdit::Password);
    // Unlike the line boxes of the review window in browse mode, the remarks of this viewer are
    // not locked.
    QVERIFY(!f.findChild<QPlainTextEdit*>(s("TxtObs"))->isReadOnly());
    QVERIFY(f.findChild<QDateEdit*>(s("DTPicker1(3)"))->isHidden());
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void visorConTiempoAgotadoSeCierra() {
    REQUIERE_MARIADB();
    BasesCambios b(true);
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    // The lock is on the table of pending changes and is held by a second session, since a session
    // is not stopped by its own lock.
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(n::DatosModificados)));
    // Both limits are in seconds and apply to this session alone, so the load gives up soon
    // instead of waiting for the server's defaults.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    // Cleared first, so that finding it true afterwards can only come from this load.
    b.ctx.FalloCarga = false;
    FrmCambioSuministroWeb f(b.ctx);
    // The load happens in the constructor above, so the lock may be released only once that has
    // returned.
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{s("Fallo en la conexión web. Inténtelo de nuevo")});
    QVERIFY(b.ctx.FalloCarga);
    // This viewer closes: the opener deletes it.
    QVERIFY(!f.property(kAbiertaTrasFalloCarga).toBool());
  }
};

PRUEBA_MAIN(PruebaCambioSuministro)
#include "prueba_cambio_suministro.moc"
