// The keyboard of every registered window, with real key presses: each shared piece has one table
// whose rows are found in the windows themselves (every window that uses the piece), so a window
// that gains a date box or a look-up list is tested without a new row.
#include "common/ui/caja_fecha.h"
#include "common/ui/fichas/ventana_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "requests/titular/fichas_titular.h"
#include "ventanas_demo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

namespace {
// Lets deferred leave checks run.
void asentar() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QWidget* foco() { return QApplication::focusWidget(); }

QString nombre(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(nadie)"); }

// Every (window, control) of the registered windows whose control answers `es`.
template <class Es>
void filasDeControles(VentanasDemo& demo, Es es) {
  QTest::addColumn<QString>("ventana");
  QTest::addColumn<QString>("control");
  for (const QString& v : demo.nombres()) {
    std::unique_ptr<QWidget> w = demo.crear(v);
    for (QWidget* c : w->findChildren<QWidget*>())
      if (es(c)) QTest::newRow(qPrintable(v + QLatin1String(": ") + c->objectName())) << v << c->objectName();
  }
  demo.dialogos().limpiar();
}
}  // namespace

class PruebaTeclado : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { demo_ = std::make_unique<VentanasDemo>(); }
  void init() { demo_->dialogos().limpiar(); }

  // Date boxes: Tab and Shift+Tab move on, editing keys work, a wrong date is reported at once
  // whichever way the box is left (and the focus comes back), a right one is rewritten, and Enter
  // does what the window's chain says.
  void cajasFecha_data() {
    filasDeControles(*demo_, [](QWidget* c) { return DefinicionCajaFecha(c) != nullptr; });
  }
  void cajasFecha() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    PrepararEdicion(w.get(), control);
    auto* caja = w->findChild<QLineEdit*>(control);
    QVERIFY(caja);
    MostrarPestanaDe(caja);
    if (!caja->isVisible()) QSKIP("la caja no se muestra en esta ventana");
    const CajaFecha def = *DefinicionCajaFecha(caja);
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();

    // Tab and Shift+Tab leave an empty box (or the one shown) with no message.
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      caja->setFocus();
      QCOMPARE(foco(), caja);
      QTest::keyClick(caja, m ? Qt::Key_Backtab : Qt::Key_Tab, m);
      asentar();
      QVERIFY2(foco() != caja, qPrintable(nombre(foco())));
      QCOMPARE(d.mensajes(), QStringList());
    }
    if (caja->isReadOnly()) return;  // a viewer's box: nothing can be typed

    // Editing keys.
    caja->setFocus();
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("01/02/2024"));
    QCOMPARE(caja->text(), QStringLiteral("01/02/2024"));
    QTest::keyClick(caja, Qt::Key_Home);
    QTest::keyClick(caja, Qt::Key_Delete);
    QCOMPARE(caja->text(), QStringLiteral("1/02/2024"));
    QTest::keyClick(caja, Qt::Key_End);
    QTest::keyClick(caja, Qt::Key_Backspace);
    QCOMPARE(caja->text(), QStringLiteral("1/02/202"));
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(caja->selectedText(), QStringLiteral("1/02/202"));
    QTest::keyClick(caja, Qt::Key_Delete);
    QCOMPARE(caja->text(), QString());
    if (def.soloFecha) {
      QTest::keyClicks(caja, QStringLiteral("3a-1 x"));
      QCOMPARE(caja->text(), QStringLiteral("31"));
      caja->clear();
    }

    // A wrong date left by Tab, by Shift+Tab or by Enter: the message at once, the focus back.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> salidas = {
        {Qt::Key_Tab, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, {}}};
    for (const auto& [tecla, mod] : salidas) {
      caja->setFocus();
      caja->clear();
      QTest::keyClicks(caja, QStringLiteral("31/02/2026"));
      QTest::keyClick(caja, tecla, mod);
      asentar();
      QVERIFY2(d.mensajes() == QStringList{def.mensaje},
               qPrintable(QKeySequence(tecla | mod).toString() + QLatin1String(": ") + d.todo().join(QLatin1Char('|'))));
      QCOMPARE(foco(), caja);
      QCOMPARE(caja->selectedText(), QStringLiteral("31/02/2026"));
      d.limpiar();
    }

    // A right date and Enter: rewritten, and the focus where the window's chain goes.
    caja->clear();
    QTest::keyClicks(caja, QStringLiteral("1/2/2024"));
    QTest::keyClick(caja, Qt::Key_Return);
    asentar();
    QCOMPARE(caja->text(), QStringLiteral("01/02/2024"));
    QCOMPARE(d.mensajes(), QStringList());
    if (def.intro == CajaFecha::Intro::Comprobar) QCOMPARE(foco(), caja);
    else QCOMPARE(nombre(foco()), def.destino);
  }

  // Look-up lists: an open list has the keyboard; the arrows move the selection, Enter picks the
  // row as a double click does, Escape closes the list without a pick (and without cancelling the
  // record's edit); the focus goes back to where it was.
  void listasBusqueda_data() {
    static const QRegularExpression boton(QStringLiteral("^(Cmd|Btn)Buscar\\(\\d+\\)$"));
    filasDeControles(*demo_, [](QWidget* c) {
      return qobject_cast<QAbstractButton*>(c) && boton.match(c->objectName()).hasMatch() &&
             c->window()->findChild<ListaBusqueda*>();
    });
  }
  void listasBusqueda() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* b = w->findChild<QAbstractButton*>(control);
    auto* lista = w->findChild<ListaBusqueda*>();
    QVERIFY(b && lista);
    if (!b->isEnabled()) PrepararEdicion(w.get(), control);
    MostrarPestanaDe(b);
    if (!b->isVisible() || !b->isEnabled()) QSKIP("el botón no se puede pulsar en esta ventana");
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    const bool edicion = ficha && ficha->enEdicion();
    b->setFocus();
    QTest::mouseClick(b, Qt::LeftButton);
    asentar();
    if (!lista->visible()) QSKIP("el botón no abre una lista con estos datos");
    QTableView* rejilla = lista->rejilla();
    QCOMPARE(foco(), rejilla);
    QCOMPARE(lista->abierta(), control);
    QVERIFY(lista->filas() > 0);
    QCOMPARE(rejilla->currentIndex().row(), 0);
    int fila = 0;
    if (lista->filas() > 1) {
      QTest::keyClick(rejilla, Qt::Key_Down);
      fila = 1;
      QCOMPARE(rejilla->currentIndex().row(), 1);
      QCOMPARE(rejilla->selectionModel()->selectedRows().value(0).row(), 1);
    }
    const QVariant codigo = lista->valor(fila, 0);

    // Escape closes the list without a pick; the record stays in its mode.
    QSignalSpy elegidos(lista, &ListaBusqueda::elegido);
    QTest::keyClick(rejilla, Qt::Key_Escape);
    asentar();
    QVERIFY(!lista->visible());
    QCOMPARE(elegidos.count(), 0);
    QCOMPARE(foco(), b);
    if (ficha) QCOMPARE(ficha->enEdicion(), edicion);

    // Open again, move and Enter: the row is picked.
    QTest::mouseClick(b, Qt::LeftButton);
    asentar();
    QVERIFY(lista->visible());
    QCOMPARE(foco(), rejilla);
    if (fila == 1) QTest::keyClick(rejilla, Qt::Key_Down);
    QTest::keyClick(rejilla, Qt::Key_Return);
    asentar();
    QVERIFY(!lista->visible());
    QCOMPARE(elegidos.count(), 1);
    QCOMPARE(elegidos.at(0).at(0).toString(), control);
    QCOMPARE(elegidos.at(0).at(1), codigo);
    QVERIFY(foco() != rejilla);
    if (ficha) QCOMPARE(ficha->enEdicion(), edicion);
  }

  // A box with a leave check (date, hour, decimal) holding a wrong value: leaving it by Tab shows
  // its message once and brings the focus back; a click on Cancelar then cancels without a
  // message and discards the text, and the shown value passes its check.
  void cancelarDescartaLoTecleado_data() {
    filasDeControles(*demo_, [](QWidget* c) { return !textoErroneo(c).isEmpty(); });
  }
  void cancelarDescartaLoTecleado() {
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    QVERIFY(ficha);
    if (ficha->controlador().cuenta() > 0) ficha->Editar();
    else ficha->Altas();
    auto* caja = w->findChild<QLineEdit*>(control);
    MostrarPestanaDe(caja);
    if (caja->isReadOnly() || !caja->isVisible()) QSKIP("la caja no se edita en esta ventana");
    const QString mostrado = caja->text();
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, textoErroneo(caja));
    QTest::keyClick(caja, Qt::Key_Tab);
    asentar();
    QCOMPARE(d.mensajes().size(), 1);
    QCOMPARE(foco(), caja);
    d.limpiar();
    auto* cancelar = w->findChild<QAbstractButton*>(QStringLiteral("cmdCancelar(0)"));
    QTest::mouseClick(cancelar, Qt::LeftButton);
    asentar();
    QCOMPARE(d.mensajes(), QStringList());
    QVERIFY(!ficha->enEdicion());
    QCOMPARE(caja->text(), mostrado);
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_Tab);
    asentar();
    QCOMPARE(d.mensajes(), QStringList());
  }

  // The IBAN boxes: a letter typed into an account group of a Spanish IBAN is reported when the box
  // is left (the check digits cannot be computed; the country box is left "ES"); digits give them.
  void ibanConLetra_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<int>("primera");  // index of the country box of the requested IBAN
    QTest::newRow("Datos Titular") << "FrmWIDatosRegistradosTitular" << 0;
    QTest::newRow("Domiciliación Bancaria") << "FrmWIDatosRegistradosDomiciliacion" << 8;
  }
  void ibanConLetra() {
    QFETCH(QString, ventana);
    QFETCH(int, primera);
    std::unique_ptr<QWidget> w = demo_->abrir(ventana);
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    ficha->Editar();
    auto* cee = w->findChild<QAbstractButton*>(QStringLiteral("ChkOpcion(7)"));
    if (cee->isChecked()) cee->click();
    auto iban = [&](int i) { return w->findChild<QLineEdit*>(QStringLiteral("TxtIban(%1)").arg(primera + i)); };
    const QStringList grupos{QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("4502"), QStringLiteral("0005"),
                             QStringLiteral("1332")};
    for (int i = 0; i < 5; ++i) iban(i + 1)->setText(grupos[i]);
    MostrarPestanaDe(iban(3));
    DialogosGuion& d = demo_->dialogos();
    d.limpiar();
    iban(3)->setFocus();
    iban(3)->selectAll();
    QTest::keyClicks(iban(3), QStringLiteral("45A2"));
    QTest::keyClick(iban(3), Qt::Key_Tab);
    asentar();
    QCOMPARE(iban(3)->text(), QStringLiteral("45A2"));
    QCOMPARE(iban(0)->text(), QStringLiteral("ES"));
    QCOMPARE(d.mensajes().size(), 1);
    QVERIFY2(d.mensajes().at(0).contains(QStringLiteral("IBAN")), qPrintable(d.mensajes().at(0)));
    // Digits again: leaving the box computes the check digits, with no message.
    iban(3)->setText(QStringLiteral("4502"));
    d.limpiar();
    iban(3)->setFocus();
    iban(3)->selectAll();
    QTest::keyClicks(iban(3), QStringLiteral("4502"));
    QTest::keyClick(iban(3), Qt::Key_Tab);
    asentar();
    QCOMPARE(iban(0)->text(), QStringLiteral("ES91"));
    QCOMPARE(d.mensajes(), QStringList());
  }

  // "Datos Titular": a save that stops at a required box brings that box's tab forward and puts the
  // focus in it (the code box stands above the tabs: the tab stays).
  void titularRequeridos_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("pestana");
    QTest::newRow("código") << "COD" << "Debe introducir un Código" << 2;
    QTest::newRow("fecha") << "TxtFechaRegistro" << "Debe introducir Fecha de Registro" << 1;
    QTest::newRow("hora") << "TxtHoraRegistro" << "Debe introducir Hora de Registro" << 1;
  }
  void titularRequeridos() {
    QFETCH(QString, caja);
    QFETCH(QString, mensaje);
    QFETCH(int, pestana);
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmWIDatosRegistradosTitular"));
    auto* ficha = qobject_cast<VentanaFicha*>(w.get());
    ficha->Editar();
    auto* pestanas = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    pestanas->setCurrentIndex(2);
    w->findChild<QLineEdit*>(caja)->clear();
    demo_->dialogos().limpiar();
    QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("CmdGrabar")), Qt::LeftButton);
    asentar();
    QCOMPARE(demo_->dialogos().mensajes(), QStringList{mensaje});
    QCOMPARE(pestanas->currentIndex(), pestana);
    QCOMPARE(nombre(foco()), caja);
    QVERIFY(ficha->enEdicion());
    ficha->Cancelar();
  }

  // "Datos Titular": the Tab key runs through the boxes in the window's order, skipping the boxes of
  // the tabs behind; the remarks box passes Tab on.
  void titularTabulacion() {
    std::unique_ptr<QWidget> w = demo_->abrir(QStringLiteral("FrmWIDatosRegistradosTitular"));
    const QStringList orden = titular::ordenTabulacion();
    QStringList visto;
    QWidget* desde = w->findChild<QWidget*>(orden.first());
    for (QWidget* x = desde;;) {
      if (orden.contains(x->objectName()) && !visto.contains(x->objectName())) visto << x->objectName();
      x = x->nextInFocusChain();
      if (x == desde) break;
    }
    QCOMPARE(visto, orden);
    auto* pestanas = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const QList<std::tuple<int, QString, QString>> pasos = {
        {0, QStringLiteral("TxtPasWord"), QStringLiteral("TxtCalleSum")},
        {0, QStringLiteral("TxtEmailSum"), QStringLiteral("TxtNombreTit")},
        {0, QStringLiteral("TxtDNITit"), QStringLiteral("TxtNombreFactu")},
        {1, QStringLiteral("TxtDNIPaga"), QStringLiteral("TxtPago")},
        {1, QStringLiteral("TxtIban(8)"), QStringLiteral("TxtObs")},
        {1, QStringLiteral("TxtObs"), QStringLiteral("TxtRep")},
        {1, QStringLiteral("TxtDNI"), QStringLiteral("TxtFechaRegistro")},
    };
    for (const auto& [pestana, de, a] : pasos) {
      pestanas->setCurrentIndex(pestana);
      QWidget* x = w->findChild<QWidget*>(de);
      x->setFocus();
      QTest::keyClick(x, Qt::Key_Tab);
      asentar();
      QCOMPARE(nombre(foco()), a);
    }
  }

 private:
  // A value the box's leave check refuses; empty for a box without one (or outside an editing
  // record window).
  static QString textoErroneo(QWidget* c) {
    auto* ficha = qobject_cast<VentanaFicha*>(c->window());
    if (!ficha || ficha->declaracion().soloLectura || !qobject_cast<QLineEdit*>(c)) return {};
    if (DefinicionCajaFecha(c)) return QStringLiteral("31/02/2026");
    if (ficha->findChild<QObject*>(QStringLiteral("FiltroDecimal_") + c->objectName(), Qt::FindDirectChildrenOnly))
      return QStringLiteral("1.234,5");
    const CampoFicha* campo = ficha->declaracion().campo(c->objectName());
    if (campo && campo->tipo == TipoCampo::Hora && campo->comprobarAlSalir) return QStringLiteral("2599");
    return {};
  }

  std::unique_ptr<VentanasDemo> demo_;
};

QTEST_MAIN(PruebaTeclado)
#include "prueba_teclado.moc"
