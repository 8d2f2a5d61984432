// Every registered record window against its declaration and its form, and the behaviour they
// share (designed states, modes, Escape, Enter chains, list ends, the web time-out), a row each; and
// the buttons over a list still being read.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_empresa.h"
#include "common/tablas/tablas_web_buzones.h"
#include "common/ui/abridor_ventanas.h"
#include "common/ui/aspecto_ventana.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/registro_ventanas.h"
#include "demo/tablas.h"
#include "fixturas_solicitudes.h"
#include "requests/certificados/frm_solicitud.h"
#include "requests/comun/registro_requests.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include "common/ui/abridor_ventanas.h"

#include <QtTest>

using namespace fixturas;

namespace {
// The lambda fills the registry on the first call and the same object is returned ever after, so
// the row names in ventanas() and the windows the tests create come from one list.
RegistroVentanas& registro() {
  static RegistroVentanas r = [] {
    RegistroVentanas x;
    registrarVentanasSolicitudes(x);
    return x;
  }();
  return r;
}

// Layouts of every table a record window may name.
const DefTabla* layout(const QString& tabla) {
  // The list is built once and not changed afterwards, so the pointers layout() hands out into it
  // stay valid for the whole run.
  static const std::vector<DefTabla> todas = [] {
    std::vector<DefTabla> v = tablas::buzonesSolicitudes();
    // The three request tables differ in name alone here: one function gives the layout for
    // whichever name it receives.
    for (const QString& t : {nombres::WEBISolicitudCertificadoConsumo, nombres::WEBISolicitudCertificadoEconomico,
                             nombres::WEBISolicitudFacturas})
      v.push_back(tablas::defWEBISolicitud(t));
    v.push_back(fixturas::defNoticiasWeb());
    v.push_back(tablas::defWebiNoticias());
    v.push_back(tablas::defWEBILecturasClientes());
    for (const DefTabla& t : demo::tablasWebOficina()) v.push_back(t);
    for (const DefTabla& t : demo::tablasSugerenciasWeb()) v.push_back(t);
    v.push_back(tablas::defWebiSugerencias());
    return v;
  }();
  // Names are compared without regard to case and the first match wins. A table that is not in the
  // list gives null, which declaracionYFormulario reports as a failure with the table's name.
  for (const DefTabla& t : todas)
    if (t.nombre.compare(tabla, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// Each company table gets customers 3 and 7 for company 1 and customer 1 for company 2; each web
// table gets customers 3 and 9. Customer 1 would sort before 3, so a window that forgot the
// company filter would open on the wrong row.
void filasDePrueba(Bases& b) {
  for (const QString& t : {nombres::WEBISolicitudCertificadoConsumo, nombres::WEBISolicitudCertificadoEconomico,
                           nombres::WEBISolicitudFacturas}) {
    // The 15 seconds matter: the window shows 10:30, and grabarComprueba later types 10:30 and
    // expects it to clash with this row.
    solicitud(*b.ctx.ConexionEmpresa, t, 1, 3, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(10, 30, 15),
              QStringLiteral("Línea uno\nLínea dos"));
    solicitud(*b.ctx.ConexionEmpresa, t, 1, 7, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(8, 5, 59));
    solicitud(*b.ctx.ConexionEmpresa, t, 2, 1, dia(2024, 2, 1), dia(2024, 2, 29), dia(2024, 3, 1), hora(8, 5));
  }
  for (const QString& t : {nombres::SolicitudCertificadoConsumo, nombres::SolicitudCertificadoEconomico, nombres::SolicitudFacturas}) {
    solicitudWeb(*b.ctx.ConexionWeb, t, 3, dia(2024, 1, 1), dia(2024, 7, 1), hora(9, 41, 30));
    solicitudWeb(*b.ctx.ConexionWeb, t, 9, dia(2024, 1, 1), dia(2024, 7, 2), hora(9, 0));
  }
}

// The search goes through all descendants by object name and type. It gives null when the name
// belongs to another kind of control, which is why loops over the declared fields test the result
// before using it.
QLineEdit* caja(QWidget* w, const char* n) { return w->findChild<QLineEdit*>(QLatin1String(n)); }
QAbstractButton* boton(QWidget* w, const QString& n) { return w->findChild<QAbstractButton*>(n); }

// Focus changes can queue more work, which may queue more in turn. Several rounds let that work
// finish before a test reads the focus or a text.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A form that lacks what its declaration names.
class VentanaIncompleta : public VentanaFicha {
 public:
  // No control is created before preparar() runs, so a complete declaration meets an empty form
  // and the exception leaves through this constructor.
  VentanaIncompleta(Contexto& ctx, const DeclaracionFicha& d) : VentanaFicha(ctx, d, nullptr) { preparar(); }
};
}  // namespace

// Qt Test runs the private slots and takes the rows of a test from the slot of the same name
// ending in _data; ventanas() stands outside the slots so that it is not run as a test. Each test
// builds its own Bases and reads the messages gathered in b.dialogos, which pile up until
// limpiar() is called, so some counts below include earlier messages.
class PruebaVentanasFicha : public QObject {
  Q_OBJECT

  void ventanas(bool todas = false) {
    // One text column holds the registered name, which also names the row. The filter is
    // case-sensitive: FrmSolFactuWeb passes, a name without "Sol" is left out unless todas is
    // true.
    QTest::addColumn<QString>("ventana");
    // The shared behaviour below is that of the request windows; the others have their own tests.
    for (const QString& n : registro().nombres())
      if (todas || n.contains(QLatin1String("Sol"))) QTest::newRow(qPrintable(n)) << n;
  }

 private slots:
  void declaracionYFormulario_data() { ventanas(true); }
  void declaracionYFormulario() {
    QFETCH(QString, ventana);
    Bases b;
    // The window is declared after Bases, so it is destroyed first, while the context and
    // connections it was given still exist.
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY2(f, "not a record window");
    const DeclaracionFicha& d = f->declaracion();
    QCOMPARE(d.ventana, ventana);
    const QStringList problemas = VentanaFicha::comprobarFormulario(f, d);
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    const DefTabla* t = layout(d.tabla);
    QVERIFY2(t, qPrintable(d.tabla));
    // Gathers each column the declaration uses, for key, order, company, fields and probe, and
    // looks them up together in the table's layout. Fields with an empty column are tied to no
    // column of the table and are passed over.
    QStringList columnas = d.clave + d.orden;
    if (!d.columnaEmpresa.isEmpty()) columnas << d.columnaEmpresa;
    for (const CampoFicha& c : d.campos)
      if (!c.columna.isEmpty()) columnas << c.columna;
    for (const ColumnaSondeo& s : d.sondeo) {
      columnas << s.columna;
      // A probe compares a column with what a control holds, so the control must be one of the
      // declared fields too.
      QVERIFY2(d.campo(s.control), qPrintable(s.control));
    }
    for (const QString& c : columnas) QVERIFY2(t->columna(c), qPrintable(d.tabla + QLatin1Char('.') + c));
    for (const EslabonFicha& e : d.cadena) QVERIFY2(f->findChild<QWidget*>(e.siguiente), qPrintable(e.siguiente));
    for (const QString& foco : {d.focoAlta, d.focoEdicion, d.focoGrabado, d.focoSondeo})
      if (!foco.isEmpty()) QVERIFY2(f->findChild<QWidget*>(foco), qPrintable(foco));
    // A form need not have all the buttons of the bar: those it lacks are passed over, and the
    // ones present must carry the expected tool tip.
    for (const VentanaFicha::BotonBarra& bb : VentanaFicha::botonesBarra())
      if (auto* x = boton(f, QLatin1String(bb.control))) {
        const QString ayuda = QLatin1String(bb.control) == QLatin1String("cmdImprimir") ? d.ayudaImprimir
                                                                                        : QString::fromUtf8(bb.tooltip);
        // The command's key follows the tool tip (none for the help buttons).
        const QKeySequence tecla = TeclaAccion(ayuda);
        // With a key, the blanks around the help text go before the key is added: a text "Abc "
        // with key F5 is expected as "Abc (F5)". Without a key the text must be unchanged, blanks
        // included.
        QCOMPARE(x->toolTip(), tecla.isEmpty() ? ayuda
                                               : QString(ayuda).trimmed() + QStringLiteral(" (") +
                                                     tecla.toString(QKeySequence::NativeText) + QLatin1Char(')'));
      }
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void controlQueFaltaEsUnError() {
    Bases b;
    DeclaracionFicha d = declaracionSolicitud(VarianteSolicitud::Facturas);
    QVERIFY_THROWS_EXCEPTION(ErrorFormulario, VentanaIncompleta(b.ctx, d));
  }

  void comportamiento_data() { ventanas(); }
  void comportamiento() {
    QFETCH(QString, ventana);
    Bases b;
    filasDePrueba(b);
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    auto* f = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY(f);
    const DeclaracionFicha& d = f->declaracion();
    w->show();
    // Key presses and focus checks need the active window; without this wait focusWidget() could
    // still be null.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(b.dialogos.mensajes().isEmpty());

    // Designed states: every box locked, save and cancel disabled, pickers enabled, the grid hidden.
    for (const CampoFicha& c : d.campos)
      if (auto* l = caja(f, qPrintable(c.control))) QVERIFY2(l->isReadOnly(), qPrintable(c.control));
    // The remarks are a QPlainTextEdit, which caja() cannot find, so the loop above does not cover
    // them.
    QVERIFY(f->findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->isReadOnly());
    for (const CampoFicha& c : d.campos)
      if (!c.selector.isEmpty()) QVERIFY(f->findChild<QDateEdit*>(c.selector)->isEnabled());
    QCOMPARE(caja(f, "TxtCodCli")->text(), QStringLiteral("3"));
    // The read-only viewers show the web row stored at 09:41:30, the other windows the company row
    // of 10:30:15; both drop the seconds.
    QCOMPARE(caja(f, "TxtHoraR")->text(), d.soloLectura ? QStringLiteral("09:41") : QStringLiteral("10:30"));

    // The ends of the list.
    f->Anterior();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("No hay mas Registros")});
    f->Ultimo();
    f->Siguiente();
    QCOMPARE(b.dialogos.mensajes().size(), 2);
    QCOMPARE(b.dialogos.mensajes().last(), QStringLiteral("No hay mas Registros"));
    // Positions count from 1: the fixtures give each window two rows, and moving past the last one
    // leaves it on the second.
    QCOMPARE(f->controlador().posicion(), 2);
    f->Primero();

    if (!d.soloLectura) {
      QVERIFY(!boton(f, QStringLiteral("CmdGrabar"))->isEnabled());
      QVERIFY(!boton(f, QStringLiteral("cmdCancelar(0)"))->isEnabled());
      QVERIFY(!boton(f, QStringLiteral("CmdBuscar(0)"))->isEnabled());
      QVERIFY(f->findChild<QTableView*>(QStringLiteral("TdbgridBuscar"))->isHidden());
      // Escape does nothing in browse mode.
      QTest::keyClick(caja(f, "TxtCodCli"), Qt::Key_Escape);
      QVERIFY(!f->enEdicion());
      // The new-record button unlocks exactly the editable boxes.
      boton(f, QStringLiteral("cmdAltas"))->click();
      asentar();
      QVERIFY(f->enEdicion());
      for (const CampoFicha& c : d.campos) {
        if (auto* l = caja(f, qPrintable(c.control))) QCOMPARE(l->isReadOnly(), !c.editable);
      }
      QCOMPARE(QApplication::focusWidget(), caja(f, "TxtCodCli"));
      QCOMPARE(caja(f, "TxtFechaFin")->text(), QString());
      QCOMPARE(caja(f, "TxtFecha")->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
      QVERIFY(boton(f, QStringLiteral("CmdBuscar(2)"))->isEnabled());
      QVERIFY(!boton(f, QStringLiteral("cmdSalir"))->isEnabled());
      // Escape cancels in edit mode: the shown request comes back.
      QTest::keyClick(caja(f, "TxtCodCli"), Qt::Key_Escape);
      QVERIFY(!f->enEdicion());
      QCOMPARE(caja(f, "TxtCodCli")->text(), QStringLiteral("3"));
    }

    // The Enter chain, with real key presses, from the customer box to the remarks.
    caja(f, "TxtCodCli")->setFocus();
    asentar();
    // Each Enter goes to whatever has the focus, not to a named box, so one wrong step makes the
    // comparison fail at that point. The remarks come last and are checked after the loop.
    const char* cadena[] = {"TxtFecha", "TxtFechaFin", "TxtFechaR", "TxtHoraR"};
    for (const char* siguiente : cadena) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      asentar();
      QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(siguiente));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    asentar();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TxtObs"));
    // Still the two messages from the ends of the list: passing through the date and hour boxes
    // raised none.
    QCOMPARE(b.dialogos.mensajes().size(), 2);
  }

  void grabarComprueba() {
    Bases b;
    filasDePrueba(b);
    // One long scenario on a single window: each step starts from the mode, texts and stored rows
    // that the previous one left, so steps cannot be moved or dropped alone.
    FrmSolicitud f(b.ctx, VarianteSolicitud::Facturas);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Altas();
    // Key filters, typed and pasted: digits in the customer box, digits and ":" in the hour box.
    QTest::keyClicks(caja(&f, "TxtCodCli"), QStringLiteral("1a 2-"));
    QCOMPARE(caja(&f, "TxtCodCli")->text(), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3x4"));
    caja(&f, "TxtCodCli")->paste();
    QCOMPARE(caja(&f, "TxtCodCli")->text(), QStringLiteral("1234"));
    caja(&f, "TxtCodCli")->clear();
    caja(&f, "TxtHoraR")->clear();
    QTest::keyClicks(caja(&f, "TxtHoraR"), QStringLiteral("1/2:3a"));
    QCOMPARE(caja(&f, "TxtHoraR")->text(), QStringLiteral("12:3"));
    // The hour is completed when the focus leaves the box, so the box must hold the focus first:
    // "930" becomes "09:30" once the customer box takes it.
    caja(&f, "TxtHoraR")->setText(QStringLiteral("930"));
    caja(&f, "TxtHoraR")->setFocus();
    asentar();
    caja(&f, "TxtCodCli")->setFocus();
    asentar();
    QCOMPARE(caja(&f, "TxtHoraR")->text(), QStringLiteral("09:30"));
    QTest::keyClicks(caja(&f, "TxtNomCli"), QStringLiteral("O'B"));
    QCOMPARE(caja(&f, "TxtNomCli")->text(), QStringLiteral("O'B"));
    caja(&f, "TxtNomCli")->clear();
    b.dialogos.limpiar();
    // Only the first missing box is reported.
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Debe introducir un Cliente")});
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtCodCli"));
    // A final date that is not a date never reaches the probe.
    caja(&f, "TxtCodCli")->setText(QStringLiteral("3"));
    caja(&f, "TxtFechaFin")->setText(QStringLiteral("31/02/2024"));
    b.dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("La Fecha no es correcta")});
    QVERIFY(f.enEdicion());
    // The same customer, days and minute as a stored request.
    caja(&f, "TxtFecha")->setText(QStringLiteral("01/01/2024"));
    caja(&f, "TxtFechaFin")->setText(QStringLiteral("30/06/2024"));
    caja(&f, "TxtFechaR")->setText(QStringLiteral("01/07/2024"));
    caja(&f, "TxtHoraR")->setText(QStringLiteral("10:30"));
    b.dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Los datos ya Existen")});
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtHoraR"));
    QCOMPARE(caja(&f, "TxtHoraR")->selectedText(), QStringLiteral("10:30"));
    // Another minute is saved: browse mode, focus on the new-record button, the texts as typed.
    caja(&f, "TxtHoraR")->setText(QStringLiteral("10:31"));
    b.dialogos.limpiar();
    f.Grabar();
    QVERIFY(b.dialogos.mensajes().isEmpty());
    QVERIFY(!f.enEdicion());
    QCOMPARE(QApplication::focusWidget(), boton(&f, QStringLiteral("cmdAltas")));
    // The count covers both companies: the three fixture rows and the new one.
    QCOMPARE(fixturas::filas(*b.ctx.ConexionEmpresa, nombres::WEBISolicitudFacturas), 4);
    // The new row is second of the company's three, after the 10:30 request of the same customer
    // and before customer 7.
    QCOMPARE(f.controlador().posicion(), 2);

    // The final date gets the leave check of the first date.
    f.Editar();
    b.dialogos.limpiar();
    caja(&f, "TxtFechaFin")->setFocus();
    asentar();
    caja(&f, "TxtFechaFin")->setText(QStringLiteral("32/13/2024"));
    caja(&f, "TxtFechaR")->setFocus();
    asentar();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("La Fecha no es correcta")});
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtFechaFin"));
    // A short date is completed on leaving: "1/7/24" becomes "01/07/2024".
    caja(&f, "TxtFechaFin")->setText(QStringLiteral("1/7/24"));
    f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->setFocus();
    asentar();
    QCOMPARE(caja(&f, "TxtFechaFin")->text(), QStringLiteral("01/07/2024"));

    // A row another user removed meanwhile: the write is refused, edit mode and the typed values stay.
    b.ctx.ConexionEmpresa->ejecutar(QStringLiteral("DELETE FROM WEBISolicitudFacturas WHERE NumeroCliente = 3 AND Empresa = 1 AND HoraRegistro >= ?"),
                                    {hora(10, 31)});
    f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->setPlainText(QStringLiteral("cambiado"));
    b.dialogos.limpiar();
    f.Grabar();
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY2(b.dialogos.mensajes().first().startsWith(QStringLiteral("Este registro ya no existe")) &&
                 b.dialogos.mensajes().first().contains(QStringLiteral("No se ha grabado nada")),
             qPrintable(b.dialogos.mensajes().first()));
    QVERIFY(f.enEdicion());
    QCOMPARE(f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->toPlainText(), QStringLiteral("cambiado"));
  }

  void listaDeBusqueda() {
    Bases b;
    filasDePrueba(b);
    FrmSolicitud f(b.ctx, VarianteSolicitud::Consumo);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Altas();
    ListaBusqueda& l = f.lista();
    // The same button opens its list and, pressed again, closes it; abierta() gives the name of
    // the button whose list is showing.
    f.Buscar(0);
    QCOMPARE(l.abierta(), QStringLiteral("CmdBuscar(0)"));
    QCOMPARE(l.filas(), 3);  // this company's rows only, by number
    QCOMPARE(l.valor(0, 0).toInt(), 3);
    f.Buscar(0);
    QVERIFY(!l.visible());
    // "%" and "_" typed are wildcards of the containing search; a quote is a plain character.
    caja(&f, "TxtNomCli")->setText(QStringLiteral("O'NEI"));
    f.Buscar(1);
    QCOMPARE(l.filas(), 1);
    QCOMPARE(l.valor(0, 1).toString(), QStringLiteral("JUAN O'NEILL"));
    f.Buscar(1);
    QVERIFY(!l.visible());
    caja(&f, "TxtNomCli")->setText(QStringLiteral("50%"));
    f.Buscar(1);
    QCOMPARE(l.abierta(), QStringLiteral("CmdBuscar(1)"));
    QCOMPARE(l.filas(), 1);
    caja(&f, "TxtNomCli")->setText(QStringLiteral("M"));
    // List 1 is still open here: another button's list takes its place in one step instead of
    // closing it.
    f.Buscar(2);
    QCOMPARE(l.filas(), 1);
    QCOMPARE(l.valor(0, 1).toString(), QStringLiteral("MARÍA LÓPEZ GARCÍA"));
    // Enter in the grid picks the row: code, name, address and town are filled together, the list
    // closes and the focus moves on to the first date.
    l.rejilla()->setFocus();
    QTest::keyClick(l.rejilla(), Qt::Key_Return);
    asentar();
    QVERIFY(!l.visible());
    QCOMPARE(caja(&f, "TxtCodCli")->text(), QStringLiteral("3"));
    QCOMPARE(caja(&f, "TxtNomCli")->text(), QStringLiteral("MARÍA LÓPEZ GARCÍA"));
    QCOMPARE(caja(&f, "TxtDirCli")->text(), QStringLiteral("Calle Real"));
    QCOMPARE(caja(&f, "TxtPobCli")->text(), QStringLiteral("Sevilla"));
    QCOMPARE(QApplication::focusWidget(), caja(&f, "TxtFecha"));
    QVERIFY(b.dialogos.mensajes().isEmpty());
  }

  void visorConTiempoAgotado_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("tabla");
    // The window is paired with the web table it reads, because the lock has to fall on that very
    // table for the load to wait.
    QTest::newRow("FrmSolConsumoWeb") << QStringLiteral("FrmSolConsumoWeb") << nombres::SolicitudCertificadoConsumo;
    QTest::newRow("FrmSolFactuWeb") << QStringLiteral("FrmSolFactuWeb") << nombres::SolicitudFacturas;
    QTest::newRow("FrmSolEcoWeb") << QStringLiteral("FrmSolEcoWeb") << nombres::SolicitudCertificadoEconomico;
  }
  void visorConTiempoAgotado() {
    QFETCH(QString, ventana);
    QFETCH(QString, tabla);
    // The test depends on table locks and session time-outs of the server, which SQLite does not
    // offer.
    REQUIERE_MARIADB();
    Bases b(true);
    // A second connection holds the table; the viewer's statements may wait one second.
    Conexion otra(b.ctx.ConexionWeb->parametros());
    otra.abrir();
    otra.ejecutar(QStringLiteral("LOCK TABLES %1 WRITE").arg(otra.citar(tabla)));
    // One setting limits the wait for the lock and the other the running time of a statement, both
    // in seconds, so the load gives up quickly instead of waiting for the server's defaults.
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    b.ctx.ConexionWeb->ejecutar(QStringLiteral("SET SESSION max_statement_time = 1"));
    b.ctx.FalloCarga = false;
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    // The window loads while it is being created, so the lock is held until crear() returns and is
    // released before the checks.
    otra.ejecutar(QStringLiteral("UNLOCK TABLES"));
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("Fallo en la conexión web. Inténtelo de nuevo")});
    QCOMPARE(b.dialogos.registro.first().titulo, QStringLiteral("BRASQUEL SYSTEM, S.L."));
    QVERIFY(b.ctx.FalloCarga);
    // It stays open with its boxes empty; the opener only skips bringing it to the front.
    QVERIFY(w->property(kAbiertaTrasFalloCarga).toBool());
    QCOMPARE(caja(w.get(), "TxtCodCli")->text(), QString());
  }

  // A web session the server closed before the viewer opens (its idle time-out, or killed as a
  // restart kills them) is opened again: the viewer reads its rows, with no message.
  void visorTrasSesionCerrada_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<prueba::FinSesion>("fin");
    for (const char* v : {"FrmSolConsumoWeb", "FrmSolFactuWeb", "FrmSolEcoWeb"}) {
      QTest::addRow("%s, inactividad", v) << QString::fromLatin1(v) << prueba::FinSesion::Inactividad;
      QTest::addRow("%s, kill", v) << QString::fromLatin1(v) << prueba::FinSesion::Kill;
    }
  }
  void visorTrasSesionCerrada() {
    QFETCH(QString, ventana);
    QFETCH(prueba::FinSesion, fin);
    REQUIERE_MARIADB();
    Bases b(true);
    filasDePrueba(b);
    // The order counts: the fixture rows go in through this same connection, so its session is
    // ended after them and just before the viewer opens.
    prueba::terminarSesion(*b.ctx.ConexionWeb, fin);
    b.ctx.FalloCarga = false;
    std::unique_ptr<QWidget> w(registro().crear(ventana, b.ctx));
    QVERIFY2(b.dialogos.mensajes().isEmpty(), qPrintable(b.dialogos.mensajes().join(QLatin1Char('\n'))));
    QVERIFY(!b.ctx.FalloCarga);
    QCOMPARE(caja(w.get(), "TxtCodCli")->text(), QStringLiteral("3"));
  }

  // The buttons over a list read two keys at a time: the ends say so, a delete shows the row that
  // took the deleted one's place, a save shows the saved row, as over a list read whole.
  void botonesConClavesPorLlegar_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void botonesConClavesPorLlegar() {
    QFETCH(bool, mariadb);
    if (mariadb && !prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");
    // The page sizes belong to the class, not to one window. The guard puts the old ones back even
    // when a failed check returns early, and, being declared first, it does so after the window
    // and the databases are gone.
    const ControladorFicha::Paginas antes = ControladorFicha::fijarPaginas({2, 2});
    const auto restaurar = qScopeGuard([&] { ControladorFicha::fijarPaginas(antes); });
    Bases b(mariadb);
    // Stored out of order on purpose: the walk 1 to 7 below can then come only from the list's own
    // sorting.
    for (int cliente : {4, 7, 1, 6, 2, 5, 3})
      solicitud(*b.ctx.ConexionEmpresa, nombres::WEBISolicitudFacturas, 1, cliente, dia(2024, 1, 1), dia(2024, 6, 30),
                dia(2024, 7, 1), hora(9, 0));
    FrmSolicitud f(b.ctx, VarianteSolicitud::Facturas);
    const auto cliente = [&] { return caja(&f, "TxtCodCli")->text(); };
    QCOMPARE(cliente(), QStringLiteral("1"));
    // Some keys must still be unread here, otherwise the jump to the last row would not test
    // reading by pages.
    QVERIFY(f.controlador().clavesLeidas() < 7);
    f.Ultimo();
    QCOMPARE(cliente(), QStringLiteral("7"));
    f.Siguiente();
    QCOMPARE(b.dialogos.mensajes(), QStringList{QStringLiteral("No hay mas Registros")});
    QCOMPARE(cliente(), QStringLiteral("7"));
    for (int i = 6; i >= 1; --i) {
      f.Anterior();
      QCOMPARE(cliente(), QString::number(i));
    }
    f.Anterior();
    QCOMPARE(b.dialogos.mensajes().size(), 2);
    QCOMPARE(cliente(), QStringLiteral("1"));

    f.Ultimo();
    f.Anterior();
    f.Anterior();
    QCOMPARE(cliente(), QStringLiteral("5"));
    // Answers the delete's question with yes. The window stands on 5, so 6 must take its place and
    // the step back must reach 4.
    b.dialogos.responder({true});
    f.Borrar();
    QCOMPARE(cliente(), QStringLiteral("6"));
    f.Anterior();
    QCOMPARE(cliente(), QStringLiteral("4"));

    f.Altas();
    caja(&f, "TxtCodCli")->setText(QStringLiteral("8"));
    caja(&f, "TxtFecha")->setText(QStringLiteral("01/01/2024"));
    caja(&f, "TxtFechaFin")->setText(QStringLiteral("30/06/2024"));
    caja(&f, "TxtFechaR")->setText(QStringLiteral("01/07/2024"));
    caja(&f, "TxtHoraR")->setText(QStringLiteral("09:00"));
    f.Grabar();
    QVERIFY(!f.enEdicion());
    QCOMPARE(cliente(), QStringLiteral("8"));
    f.Siguiente();
    QCOMPARE(b.dialogos.mensajes().size(), 3);
    f.Anterior();
    QCOMPARE(cliente(), QStringLiteral("7"));
    QCOMPARE(b.dialogos.mensajes().size(), 3);
    // With 5 deleted and 8 added the list is 1 2 3 4 6 7 8, where customer 7 is sixth of seven.
    QCOMPARE(f.controlador().posicion(), 6);
    QCOMPARE(f.controlador().cuenta(), 7);
  }

  // "Solicitud Facturas" keeps the list it read at opening: requests another clerk stores before its
  // first and after its last are not shown by the four buttons until a save reads the list again;
  // one stored after that save waits for the next.
  void navegacionSobreLaListaLeida_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<int>("pagina");  // keys read at a time
    // A page of 2 splits the three requests over several reads and a page of 64 takes them in one;
    // the result must be the same.
    for (bool m : {false, true})
      for (int pagina : {2, 64}) QTest::addRow("%s, páginas de %d", m ? "mariadb" : "sqlite", pagina) << m << pagina;
  }
  void navegacionSobreLaListaLeida() {
    QFETCH(bool, mariadb);
    QFETCH(int, pagina);
    if (mariadb && !prueba::hayMariaDB()) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");
    const ControladorFicha::Paginas antes = ControladorFicha::fijarPaginas({pagina, pagina});
    const auto restaurar = qScopeGuard([&] { ControladorFicha::fijarPaginas(antes); });
    Bases b(mariadb);
    const auto guardar = [](Conexion& c, int cliente) {
      solicitud(c, nombres::WEBISolicitudFacturas, 1, cliente, dia(2024, 1, 1), dia(2024, 6, 30), dia(2024, 7, 1), hora(9, 0));
    };
    // The gaps leave room for the other clerk's requests: 9099 sorts before the first and 9200
    // after the last.
    for (int cliente : {9101, 9105, 9110}) guardar(*b.ctx.ConexionEmpresa, cliente);
    FrmSolicitud f(b.ctx, VarianteSolicitud::Facturas);
    const auto cliente = [&] { return caja(&f, "TxtCodCli")->text(); };
    QCOMPARE(cliente(), QStringLiteral("9101"));
    Conexion otro(b.ctx.ConexionEmpresa->parametros());
    otro.abrir();
    guardar(otro, 9099);
    guardar(otro, 9200);
    // Walks the whole list forwards and backwards and gives the customers seen in ascending order.
    // When both walks agree the result is one list, such as "9101 9105 9110"; otherwise both are
    // given with " / " between them, so that a failure shows where they differ.
    const auto recorrer = [&] {
      QStringList vistos;
      f.Primero();
      vistos << cliente();
      // An end is recognised by a new message, not by a repeated customer. Six steps are more than
      // the longest list here needs, and they stop the loop if the message never comes.
      for (int i = 0; i < 6; ++i) {
        const int antes = int(b.dialogos.mensajes().size());
        f.Siguiente();
        if (b.dialogos.mensajes().size() > antes) break;
        vistos << cliente();
      }
      f.Ultimo();
      QStringList atras{cliente()};
      for (int i = 0; i < 6; ++i) {
        const int antes = int(b.dialogos.mensajes().size());
        f.Anterior();
        if (b.dialogos.mensajes().size() > antes) break;
        atras.prepend(cliente());
      }
      return vistos == atras ? vistos.join(QLatin1Char(' ')) : vistos.join(QLatin1Char(' ')) + QStringLiteral(" / ") + atras.join(QLatin1Char(' '));
    };
    QCOMPARE(recorrer(), QStringLiteral("9101 9105 9110"));
    // A save reads the list again: what was stored before it is listed now.
    f.Primero();
    f.Siguiente();
    f.Editar();
    f.findChild<QPlainTextEdit*>(QStringLiteral("TxtObs"))->setPlainText(QStringLiteral("cambiado"));
    f.Grabar();
    QVERIFY(!f.enEdicion());
    QCOMPARE(cliente(), QStringLiteral("9105"));
    // Stored after the save, so the next walk must show 9099 and 9200 but not 9098.
    guardar(otro, 9098);
    QCOMPARE(recorrer(), QStringLiteral("9099 9101 9105 9110 9200"));
  }
};

PRUEBA_MAIN(PruebaVentanasFicha)
#include "prueba_ventanas_ficha.moc"
