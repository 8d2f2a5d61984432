// The grids edited in place: display of prices and powers, the keys each column takes, Enter and
// its end-of-row move, the key rules of new rows, line breaks stored as "<br>", refused rows.
#include "aplicacion_prueba.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "fixturas_mantenimiento.h"
#include "common/ui/limite_tecleo.h"
#include "maintenance/frm_mantenimiento_web.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace n = nombres;
using fixturas::fila;
using R = FrmMantenimientoWeb::Rejilla;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

void elegir(FrmMantenimientoWeb& v, const char* opcion) {
  v.findChild<QRadioButton*>(L(opcion))->setChecked(true);
  v.Ok();
}

// A grid panel with three rows of its table, keys 1 to 3, and where a clerk types into them.
struct FilasRejilla {
  const char* opcion;   // option that opens the panel; nullptr: a panel no option opens
  QString tabla, clave;
  QStringList columnas;
  QList<QVariantList> filas;
  int columna;          // a grid column typed into
  QString cambiada;     // the table column of that grid column
  const char* caja = nullptr;  // an editor box showing the current row's `cambiada`
};

// The window shown and active, on the panel of grid `r`; the grid, or null when the window never
// became active.
RejillaTablaWeb* abrirRejilla(FrmMantenimientoWeb& v, R r, const FilasRejilla& f) {
  v.show();
  if (!QTest::qWaitForWindowActive(&v)) return nullptr;
  if (f.opcion) elegir(v, f.opcion);
  else v.MostrarPanelOculto(r);
  return v.rejilla(r);
}

FilasRejilla filasRejilla(R r) {
  auto tres = [](const QVariantList& a, const QVariantList& b, const QVariantList& c) { return QList<QVariantList>{a, b, c}; };
  switch (r) {
    case R::Ciudades:
      return {"OptCiudades", n::CiudadesSuministro, L("IdCiudad"), {L("IdCiudad"), L("Ciudad")},
              tres({1, L("Uno")}, {2, L("Dos")}, {3, L("Tres")}), 1, L("Ciudad"), "txtCiudad"};
    case R::Potencias:
      return {"OptPotencias", n::PotenciasNormalizadas, L("IdTarifa"), {L("IdTarifa"), L("Potencia"), L("Tension")},
              tres({1, 1.5, L("Uno")}, {2, 2.5, L("Dos")}, {3, 3.5, L("Tres")}), 2, L("Tension")};
    case R::Direcciones:
      return {"OptDirec", n::DireccionesEmail, L("idEmail"), {L("idEmail"), L("Email")},
              tres({1, L("Uno")}, {2, L("Dos")}, {3, L("Tres")}), 1, L("Email")};
    case R::TipoTension:
      return {"OptTipoTension", n::TipoTension, L("IdTension"), {L("IdTension"), L("Descripcion")},
              tres({1, L("Uno")}, {2, L("Dos")}, {3, L("Tres")}), 2, L("Descripcion")};
    case R::Entidades:
      return {"OptEntidades", n::EntidadesBancarias, L("CodigoInterno"), {L("CodigoInterno"), L("NombreBanco")},
              tres({1, L("Uno")}, {2, L("Dos")}, {3, L("Tres")}), 1, L("NombreBanco")};
    case R::LOPD:
      return {nullptr, n::TextoLOPD, L("idLOPD"), {L("idLOPD"), L("Texto"), L("Idioma")},
              tres({1, L("Uno"), L("ES")}, {2, L("Dos"), L("ES")}, {3, L("Tres"), L("ES")}), 1, L("Texto")};
    case R::TipoAlquiler:
      return {nullptr, n::TipoAlquiler, L("Codigo"), {L("Codigo"), L("Descripcion")},
              tres({L("1"), L("Uno")}, {L("2"), L("Dos")}, {L("3"), L("Tres")}), 2, L("Descripcion")};
    case R::Tarifas:
      return {"OptTarifas", n::TarifasDetalles, L("IdTarifa"), {L("IdTarifa"), L("Tarifa")},
              tres({1, L("Uno")}, {2, L("Dos")}, {3, L("Tres")}), 1, L("Tarifa")};
    default: qFatal("sin filas para la rejilla %d", int(r));
  }
}

// The exit button of a grid's panel.
const char* salirDe(R r) {
  switch (r) {
    case R::Ciudades: return "CmdSalirCiudades";
    case R::Potencias: return "CmdSalirPotencias";
    case R::Direcciones: return "CmdSalirDirec";
    case R::TipoTension: return "CmdSalirTension";
    case R::Entidades: return "CmdSalirEntidades";
    case R::LOPD: return "CmdSalirLOPD";
    case R::TipoAlquiler: return "CmdSalirAlquiler";
    case R::Tarifas: return "CmdSalirTarifas";
    default: qFatal("sin botón de salida para la rejilla %d", int(r));
  }
}

void clicCelda(QTableView* vista, const QModelIndex& i) {
  QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(i).center());
}
// A click on a row's header (its record selector).
void clicCabecera(QTableView* vista, int fila) {
  QHeaderView* h = vista->verticalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->width() / 2, h->sectionViewportPosition(fila) + h->sectionSize(fila) / 2));
}
}  // namespace

class PruebaRejillasMantenimiento : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
  // A warning of Qt is a fault of the grid (an editor closed twice, an edit that failed).
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

  // A bank edited as a clerk does: typing opens the cell's editor, Enter in it goes one cell to
  // the right, Enter in the last column writes the row and goes to the next row's code.
  void edicionBancoConTeclas() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco"), L("CodigoOficial")}, {1, L("Uno"), L("0001")});
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco"), L("CodigoOficial")}, {2, L("Dos"), L("0002")});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    elegir(v, "OptEntidades");
    RejillaTablaWeb* g = v.rejilla(R::Entidades);
    QTableView* vista = g->vista();
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(g->index(0, 1)).center());
    auto editor = [&] { return vista->viewport()->findChild<QLineEdit*>(); };
    QTest::keyClick(vista, Qt::Key_S);
    QVERIFY(editor());
    QTest::keyClicks(editor(), L("x"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(vista->currentIndex(), g->index(0, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(editor());
    QTest::keyClick(editor(), Qt::Key_Backspace);  // F2 edits in place: the last character
    QTest::keyClicks(editor(), L("9"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(vista->currentIndex(), g->index(1, 0));
    QVERIFY(!g->hayPendientes());
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("NombreBanco"), L("CodigoInterno")),
             (QVariantList{L("Unosx"), L("Dos")}));
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("CodigoOficial"), L("CodigoInterno")),
             (QVariantList{L("0009"), L("0002")}));
    QCOMPARE(b.dialogos.mensajes(), QStringList());
  }


  void correoSesentaCaracteres_data() {
    QTest::addColumn<int>("largo");      // characters of the address
    QTest::addColumn<int>("columna");
    QTest::addColumn<bool>("conF2");     // the cell's editor opened first; otherwise typing opens it
    QTest::addColumn<QString>("teclas"); // "\b" Backspace, ">" End
    QTest::addColumn<QString>("queda");  // the edited cell's text afterwards
    const QString a59(59, QLatin1Char('a')), a60(60, QLatin1Char('a'));
    QTest::newRow("clave, dirección de 60") << 60 << 0 << false << L("5") << L("1");
    QTest::newRow("clave, dirección de 59") << 59 << 0 << false << L("5") << L("5");
    QTest::newRow("clave en su editor, dirección de 60") << 60 << 0 << true << L("5") << L("1");
    QTest::newRow("clave en su editor, retroceso") << 60 << 0 << true << L("\b") << QString();
    // Typed over, the address is replaced: the limit reads what the key joins.
    QTest::newRow("dirección de 60") << 60 << 1 << false << L("xy") << L("xy");
    QTest::newRow("dirección de 59") << 59 << 1 << false << L("x") << L("x");
    QTest::newRow("dirección de 60 en su editor") << 60 << 1 << true << L("x") << a60;
    QTest::newRow("dirección en su editor: retroceso y otra") << 60 << 1 << true << L("\bxy") << a59 + L("x");
  }
  void borrarFilaConTeclas_data() {
    QTest::addColumn<int>("rejilla");
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("bajas");  // the grid deletes rows
    const std::pair<R, const char*> rejillas[] = {
        {R::Ciudades, "ciudades"},   {R::Potencias, "potencias"},        {R::Direcciones, "direcciones"},
        {R::TipoTension, "tensión"}, {R::Entidades, "bancos"},           {R::LOPD, "lopd"},
        {R::TipoAlquiler, "alquiler"}, {R::Tarifas, "tarifas precios"}};
    for (const auto& [r, nombre] : rejillas)
      for (bool mariadb : {false, true})
        QTest::newRow(QStringLiteral("%1 %2").arg(L(nombre), mariadb ? L("MariaDB") : L("SQLite")).toUtf8())
            << int(r) << mariadb << (r != R::Tarifas);
  }
  // Every grid that deletes rows does it the Windows way, one row at a time: the row is selected by
  // its header or Shift+Space, Delete asks, and Yes takes it from the web table only as it was
  // shown. Delete on a cell, or after Ctrl+A, deletes nothing; the tariff prices grid deletes no row.
  void borrarFilaConTeclas() {
    QFETCH(int, rejilla);
    QFETCH(bool, mariadb);
    QFETCH(bool, bajas);
    if (mariadb) REQUIERE_MARIADB();
    const QString pregunta = L("¿Desea eliminar el Registro seleccionado?");
    fixturas::Mantenimiento b(mariadb);
    const R r = R(rejilla);
    const FilasRejilla f = filasRejilla(r);
    for (const QVariantList& valores : f.filas) fila(b.web(), f.tabla, f.columnas, valores);
    auto claves = [&] { return fixturas::columna(b.web(), f.tabla, f.clave, f.clave); };
    const QVariantList todas = claves();
    QCOMPARE(todas.size(), 3);
    FrmMantenimientoWeb v(b.ctx);
    RejillaTablaWeb* g = abrirRejilla(v, r, f);
    QVERIFY(g);
    QTableView* vista = g->vista();
    const int lineas = g->rowCount();

    // Delete on a cell: a cell is not a row.
    clicCelda(vista, g->index(1, f.columna));
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.todo(), QStringList());
    if (!bajas) {
      clicCabecera(vista, 1);
      QTest::keyClick(vista, Qt::Key_Delete);
      QTest::keyClick(vista, Qt::Key_Space, Qt::ShiftModifier);
      QTest::keyClick(vista, Qt::Key_Delete);
      QCOMPARE(b.dialogos.todo(), QStringList());
      QCOMPARE(claves(), todas);
      return;
    }
    // Ctrl+A selects no rows: one row at a time, nothing asked or deleted.
    QTest::keyClick(vista, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.todo(), QStringList());
    QCOMPARE(claves(), todas);
    // Shift with the mouse or the arrows selects no rows either.
    clicCabecera(vista, 0);
    QTest::mouseClick(vista->verticalHeader()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(vista->verticalHeader()->width() / 2,
                             vista->verticalHeader()->sectionViewportPosition(2) + vista->verticalHeader()->sectionSize(2) / 2));
    QCOMPARE(vista->selectionModel()->selectedRows(), QModelIndexList{g->index(2, 0)});
    QTest::keyClick(vista, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(vista->selectionModel()->selectedRows(), QModelIndexList());
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.todo(), QStringList());
    QCOMPARE(claves(), todas);

    // The row's header selects it and gives the grid the focus; No keeps the row.
    v.findChild<QAbstractButton*>()->setFocus();
    clicCabecera(vista, 1);
    QVERIFY(vista->selectionModel()->isRowSelected(1, {}));
    QVERIFY(vista->hasFocus());
    b.dialogos.responder({false});
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.preguntas(), QStringList{pregunta});
    QCOMPARE(claves(), todas);
    QCOMPARE(g->rowCount(), lineas);
    b.dialogos.limpiar();

    // A row typed into, then selected by its header: Yes deletes it, and nothing typed is written.
    clicCelda(vista, g->index(1, f.columna));
    QTest::keyClicks(vista, L("7"));
    clicCabecera(vista, 1);
    b.dialogos.responder({true});
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.preguntas(), QStringList{pregunta});
    QCOMPARE(b.dialogos.mensajes(), QStringList());
    QCOMPARE(claves(), (QVariantList{todas[0], todas[2]}));
    QCOMPARE(g->rowCount(), lineas - 1);
    QVERIFY(!g->hayPendientes());
    // The row that followed is current, for the grid, its table and the panel's editor.
    QCOMPARE(vista->currentIndex().row(), 1);
    QCOMPARE(g->tabla().posicion(), 1);
    QCOMPARE(g->index(1, f.columna).data().toString(), L("Tres"));
    if (f.caja) QCOMPARE(v.findChild<QLineEdit*>(L(f.caja))->text(), L("Tres"));
    b.dialogos.limpiar();

    // Changed behind the grid since it was shown: not deleted, said, and shown as stored.
    Conexion& w = b.web();
    w.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(w.citar(f.tabla), w.citar(f.cambiada), w.citar(f.clave)),
               {L("Otra"), todas[2]});
    clicCelda(vista, g->index(1, f.columna));
    QTest::keyClick(vista, Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(vista->selectionModel()->isRowSelected(1, {}));
    b.dialogos.responder({true});
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.preguntas(), QStringList{pregunta});
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QVERIFY2(b.dialogos.mensajes().first().startsWith(L("Este registro ya no existe como se mostraba")),
             qPrintable(b.dialogos.mensajes().first()));
    QCOMPARE(claves(), (QVariantList{todas[0], todas[2]}));
    QCOMPARE(g->index(1, f.columna).data().toString(), L("Otra"));
    b.dialogos.limpiar();

    // Shift+Space on a cell of the row as it is now: Yes deletes it.
    clicCelda(vista, g->index(1, f.columna));
    QTest::keyClick(vista, Qt::Key_Space, Qt::ShiftModifier);
    b.dialogos.responder({true});
    QTest::keyClick(vista, Qt::Key_Delete);
    QCOMPARE(b.dialogos.todo(), QStringList{pregunta});
    QCOMPARE(claves(), QVariantList{todas[0]});
    QCOMPARE(g->rowCount(), lineas - 2);
    QCOMPARE(vista->currentIndex().row(), 0);
    QVERIFY(b.dialogos.sinRespuestasPendientes());
    QCOMPARE(b.dialogos.preguntasSinGuion, 0);
  }

  // The e-mail grid: while the address holds exactly 60 characters no key but Backspace and Enter
  // is taken in either cell of the row, whichever is current; a key typed over the address
  // replaces it, so the limit does not stop it.
  void correoSesentaCaracteres() {
    QFETCH(int, largo);
    QFETCH(int, columna);
    QFETCH(bool, conF2);
    QFETCH(QString, teclas);
    QFETCH(QString, queda);
    fixturas::Mantenimiento b;
    fila(b.web(), n::DireccionesEmail, {L("idEmail"), L("Email")}, {1, QString(largo, QLatin1Char('a'))});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    elegir(v, "OptDirec");
    RejillaTablaWeb* g = v.rejilla(R::Direcciones);
    QTableView* vista = g->vista();
    vista->setCurrentIndex(g->index(0, columna));
    if (conF2) QTest::keyClick(vista, Qt::Key_F2);
    for (const QChar c : teclas) {
      QWidget* destino = vista->viewport()->findChild<QLineEdit*>();
      if (!destino) destino = vista;
      if (c == QLatin1Char('\b')) QTest::keyClick(destino, Qt::Key_Backspace);
      else if (c == QLatin1Char('>')) QTest::keyClick(destino, Qt::Key_End);
      else QTest::keyClick(destino, c.toLatin1());
    }
    auto* editor = vista->viewport()->findChild<QLineEdit*>();
    QCOMPARE(editor ? editor->text() : g->textoCelda(0, columna), queda);
    QCOMPARE(b.dialogos.mensajes(), QStringList());
  }

  // The data-protection grid's language is chosen from its list of five: the name shown, the code
  // stored, typed keys refused, the first language offered when the cell holds none of them.
  void idiomaLOPD() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TextoLOPD, {L("idLOPD"), L("Texto"), L("Idioma")}, {1, L("Uno"), L("ES")});
    fila(b.web(), n::TextoLOPD, {L("idLOPD"), L("Texto"), L("Idioma")}, {2, L("Dos"), L("xx")});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    v.MostrarPanelOculto(R::LOPD);
    RejillaTablaWeb* g = v.rejilla(R::LOPD);
    QTableView* vista = g->vista();
    QCOMPARE(g->index(0, 2).data().toString(), L("Español"));
    QCOMPARE(g->index(1, 2).data().toString(), L("xx"));
    vista->setCurrentIndex(g->index(0, 2));
    QTest::keyClicks(vista, L("GA"));
    QCOMPARE(vista->viewport()->findChild<QComboBox*>(), nullptr);
    QCOMPARE(g->textoCelda(0, 2), L("ES"));
    QTest::keyClick(vista, Qt::Key_F2);
    auto* lista = vista->viewport()->findChild<QComboBox*>();
    QVERIFY(lista);
    QStringList nombres;
    for (int i = 0; i < lista->count(); ++i) nombres << lista->itemText(i);
    QCOMPARE(nombres, (QStringList{L("Español"), L("Gallego"), L("Catalán"), L("Inglés"), L("Euskera")}));
    QCOMPARE(lista->currentText(), L("Español"));
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    QCOMPARE(g->index(0, 2).data().toString(), L("Gallego"));
    // The new-row line: the list starts on its first language.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vista->setCurrentIndex(g->index(2, 2));
    QTest::keyClick(vista, Qt::Key_F2);
    lista = vista->viewport()->findChild<QComboBox*>();
    QVERIFY(lista);
    QCOMPARE(lista->currentText(), L("Español"));
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(g->escribirPendientes());
    QCOMPARE(fixturas::columna(b.web(), n::TextoLOPD, L("Idioma"), L("idLOPD")), (QVariantList{L("GA"), L("xx"), L("ES")}));
    QCOMPARE(b.dialogos.mensajes(), QStringList());
  }


  // A row typed into a grid and left by a navigation button or the panel's exit button is written
  // as leaving the row would; one the web refuses keeps the panel open with what was typed.
  void salirEscribeLaFila() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {1, L("Uno")});
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {12, L("Doce")});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    elegir(v, "OptEntidades");
    RejillaTablaWeb* g = v.rejilla(R::Entidades);
    QTableView* vista = g->vista();
    vista->setCurrentIndex(g->index(0, 1));
    QTest::keyClick(vista, Qt::Key_F2);
    QTest::keyClicks(vista, L("s"));
    v.findChild<QAbstractButton*>(L("CmdDespuesEntidad"))->click();
    QCOMPARE(vista->currentIndex().row(), 1);
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("NombreBanco"), L("CodigoInterno")),
             (QVariantList{L("Unos"), L("Doce")}));
    QTest::keyClick(vista, Qt::Key_F2);
    QTest::keyClicks(vista, L("s"));
    v.findChild<QAbstractButton*>(L("CmdSalirEntidades"))->click();
    QCOMPARE(v.panelVisible()->objectName(), L("PanelPrincipal"));
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("NombreBanco"), L("CodigoInterno")),
             (QVariantList{L("Unos"), L("Doces")}));
    elegir(v, "OptEntidades");
    vista->setCurrentIndex(g->index(0, 0));
    QTest::keyClick(vista, Qt::Key_F2);
    QTest::keyClicks(vista, L("2"));  // 12: the other bank's code
    v.findChild<QAbstractButton*>(L("CmdSalirEntidades"))->click();
    QCOMPARE(b.dialogos.mensajes(), QStringList{L("Los datos ya existen")});
    QCOMPARE(v.panelVisible()->objectName(), L("PanelEntidades"));
    QCOMPARE(g->textoCelda(0, 0), L("12"));
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("CodigoInterno"), L("CodigoInterno")), (QVariantList{1, 12}));
  }

  // Prices: 0 shows empty, others with six decimals grouped in the regional separators; powers with
  // three, after the tariff's name.
  void presentacion() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TarifasDetalles, {L("IdTarifa"), L("Tarifa"), L("PotenciaP1"), L("PotenciaP2")}, {1, L("2.0TD"), 0.0, 1234.5});
    fila(b.web(), n::PotenciasNormalizadas, {L("IdTarifa"), L("Potencia")}, {1, 1234.5});
    fila(b.web(), n::PotenciasNormalizadas, {L("IdTarifa"), L("Potencia")}, {9, 2.0});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptTarifas");
    RejillaTablaWeb* t = v.rejilla(R::Tarifas);
    QCOMPARE(t->index(0, 2).data().toString(), QString());
    QCOMPARE(t->index(0, 3).data().toString(), L("1.234,500000"));
    QCOMPARE(t->index(0, 4).data().toString(), QString());  // Null
    v.VolverOpciones();
    elegir(v, "OptPotencias");
    RejillaTablaWeb* p = v.rejilla(R::Potencias);
    QCOMPARE(p->index(0, 0).data().toString(), L("2.0TD"));  // the tariff's name
    QCOMPARE(p->index(1, 0).data().toString(), L("9"));      // no such tariff: the number
    QCOMPARE(p->index(0, 1).data().toString(), L("1.234,500"));
    // The columns a screen reader walks: the five shown, each under its heading.
    QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(p->vista());
    QVERIFY(tabla && tabla->tableInterface());
    QStringList titulos;
    for (int c = 0; c < tabla->tableInterface()->columnCount(); ++c) {
      QVERIFY(!p->vista()->isColumnHidden(c));
      titulos << tabla->tableInterface()->columnDescription(c);
    }
    QCOMPARE(titulos, (QStringList{L("Tarifa"), L("Potencia"), L("Tension"), L("Intensidad"), L("Fases")}));
  }

  // Every column of every grid has a heading a reader says over its cells; a column bound to
  // nothing says so.
  void titulosDeColumnas() {
    fixturas::Mantenimiento b;
    FrmMantenimientoWeb v(b.ctx);
    for (int r = 0; r <= int(R::TipoAlquiler); ++r) {
      RejillaTablaWeb* g = v.rejilla(R(r));
      QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(g->vista());
      QVERIFY(tabla && tabla->tableInterface());
      for (int c = 0; c < g->columnCount(); ++c)
        QVERIFY2(!tabla->tableInterface()->columnDescription(c).trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1: la columna %2 no tiene título").arg(g->vista()->objectName()).arg(c)));
    }
    QCOMPARE(v.rejilla(R::TipoTension)->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), L("Sin datos"));
  }

  void teclas_data() {
    QTest::addColumn<int>("rejilla");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QChar>("tecla");
    QTest::addColumn<QChar>("resultado");
    const QChar no;
    QTest::newRow("precio: punto es coma") << int(R::Tarifas) << 3 << L("1") << QChar('.') << QChar(',');
    QTest::newRow("precio: letra") << int(R::Tarifas) << 3 << L("1") << QChar('a') << no;
    QTest::newRow("precio: menos") << int(R::Tarifas) << 3 << L("1") << QChar('-') << no;
    QTest::newRow("tarifa: 10 caracteres") << int(R::Tarifas) << 0 << L("1234567890") << QChar('1') << no;
    QTest::newRow("tarifa: 9 caracteres") << int(R::Tarifas) << 0 << L("123456789") << QChar('x') << QChar('x');
    QTest::newRow("banco: código letra") << int(R::Entidades) << 0 << L("") << QChar('a') << no;
    QTest::newRow("banco: oficial 4") << int(R::Entidades) << 2 << L("0049") << QChar('1') << no;
    QTest::newRow("banco: oficial letra") << int(R::Entidades) << 2 << L("00") << QChar('A') << QChar('A');
    QTest::newRow("banco: nombre 41 pasa") << int(R::Entidades) << 1 << QString(41, 'x') << QChar('y') << QChar('y');
    QTest::newRow("tensión: 20") << int(R::TipoTension) << 2 << QString(20, 'x') << QChar('y') << no;
    QTest::newRow("tensión: fases letra") << int(R::TipoTension) << 3 << L("") << QChar('a') << no;
    QTest::newRow("alquiler: código letra") << int(R::TipoAlquiler) << 1 << L("") << QChar('A') << QChar('A');
    QTest::newRow("correo: 60") << int(R::Direcciones) << 1 << QString(60, 'x') << QChar('y') << no;
    QTest::newRow("lopd: idioma") << int(R::LOPD) << 2 << L("") << QChar('E') << no;
  }
  void teclas() {
    QFETCH(int, rejilla);
    QFETCH(int, columna);
    QFETCH(QString, texto);
    QFETCH(QChar, tecla);
    QFETCH(QChar, resultado);
    fixturas::Mantenimiento b;
    FrmMantenimientoWeb v(b.ctx);
    QCOMPARE(v.rejilla(R(rejilla))->filtrarTecla(columna, tecla, texto), resultado);
  }

  // A key a grid's cell cannot take is refused aloud, typed over the cell or into its editor: the
  // cell shows what it showed before the key, and a reader hears its column and what it admits
  // ("2,5" in "Fases" is not made 25 in silence); a key it takes is heard nothing of.
  void teclaRechazadaOida_data() {
    QTest::addColumn<int>("rejilla");
    QTest::addColumn<QStringList>("campos");   // the one row of its table
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<int>("columna");
    QTest::addColumn<bool>("conF2");           // its editor opened first; otherwise typing opens it
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("queda");        // shown by its editor, or by the cell
    QTest::addColumn<QString>("aviso");        // empty: none
    const QStringList tension{L("IdTension"), L("Descripcion"), L("Fases")};
    const QString enteros = L("«Fases» solo admite números enteros");
    QTest::newRow("tensión: fases, 2,5") << int(R::TipoTension) << tension << QVariantList{1, L("Uno"), 1} << 3 << false
                                         << L("2,5") << L("25") << enteros;
    QTest::newRow("tensión: fases en su editor") << int(R::TipoTension) << tension << QVariantList{1, L("Uno"), 3} << 3
                                                 << true << L(".") << L("3") << enteros;
    QTest::newRow("tensión: fases, cifra") << int(R::TipoTension) << tension << QVariantList{1, L("Uno"), 1} << 3 << false
                                           << L("3") << L("3") << QString();
    QTest::newRow("tensión: código, letra") << int(R::TipoTension) << tension << QVariantList{7, L("Uno"), 1} << 1 << false
                                            << L("a") << L("7") << L("«Código» solo admite números enteros");
    QTest::newRow("tensión: descripción llena") << int(R::TipoTension) << tension << QVariantList{1, QString(20, 'x'), 1}
                                                << 2 << true << L("y") << QString(20, 'x')
                                                << L("«Descripción» admite como mucho 20 caracteres");
    QTest::newRow("tensión: columna sin datos") << int(R::TipoTension) << tension << QVariantList{1, L("Uno"), 1} << 0
                                                << false << L("x") << QString() << L("«Sin datos» no admite texto");
    QTest::newRow("potencias: potencia, letra") << int(R::Potencias) << QStringList{L("IdTarifa"), L("Potencia")}
                                                << QVariantList{1, 1.5} << 1 << true << L("x") << L("1,5")
                                                << L("«Potencia» solo admite cifras y la coma decimal");
    QTest::newRow("correo: clave, la dirección llena") << int(R::Direcciones) << QStringList{L("idEmail"), L("Email")}
                                                       << QVariantList{1, QString(60, 'a')} << 0 << false << L("5") << L("1")
                                                       << L("«Dirección E-Mail» admite como mucho 60 caracteres");
    QTest::newRow("lopd: idioma") << int(R::LOPD) << QStringList{L("idLOPD"), L("Texto"), L("Idioma")}
                                  << QVariantList{1, L("Uno"), L("ES")} << 2 << false << L("g") << L("Español")
                                  << L("«Idioma» se elige de su lista, no se escribe");
  }
  void teclaRechazadaOida() {
    QFETCH(int, rejilla);
    QFETCH(QStringList, campos);
    QFETCH(QVariantList, valores);
    QFETCH(int, columna);
    QFETCH(bool, conF2);
    QFETCH(QString, teclas);
    QFETCH(QString, queda);
    QFETCH(QString, aviso);
    QStringList avisos;
    OirTeclasRechazadas([&avisos](const QString& a) { avisos << a; });
    const auto sinOido = qScopeGuard([] { OirTeclasRechazadas({}); });
    fixturas::Mantenimiento b;
    const R r = R(rejilla);
    const FilasRejilla f = filasRejilla(r);
    fila(b.web(), f.tabla, campos, valores);
    FrmMantenimientoWeb v(b.ctx);
    RejillaTablaWeb* g = abrirRejilla(v, r, f);
    QVERIFY(g);
    QTableView* vista = g->vista();
    vista->setFocus();
    vista->setCurrentIndex(g->index(0, columna));
    if (conF2) QTest::keyClick(vista, Qt::Key_F2);
    const auto editor = [vista]() -> QWidget* {
      if (auto* l = vista->viewport()->findChild<QLineEdit*>()) return l;
      return vista->viewport()->findChild<QComboBox*>();
    };
    for (const QChar c : teclas) QTest::keyClick(editor() ? editor() : vista, c.toLatin1());
    QWidget* e = editor();
    const QString mostrado = !e ? g->index(0, columna).data().toString()
                             : qobject_cast<QLineEdit*>(e) ? static_cast<QLineEdit*>(e)->text()
                                                           : static_cast<QComboBox*>(e)->currentText();
    QCOMPARE(mostrado, queda);
    QCOMPARE(avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(b.dialogos.todo(), QStringList());
  }

  // Typed into the grid: "." arrives as ","; ",," and Enter says so, leaves 0 and the cursor there;
  // an empty price becomes 0 silently; Enter in the last column of the last row stays on it, in column 0.
  void introPrecios() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TarifasDetalles, {L("IdTarifa"), L("Tarifa"), L("PotenciaP1")}, {1, L("A"), 1.0});
    fila(b.web(), n::TarifasDetalles, {L("IdTarifa"), L("Tarifa"), L("PotenciaP1")}, {2, L("B"), 2.0});
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    elegir(v, "OptTarifas");
    RejillaTablaWeb* g = v.rejilla(R::Tarifas);
    QTableView* vista = g->vista();
    vista->setCurrentIndex(g->index(1, 3));
    vista->setFocus();
    QTest::keyClicks(vista, L("3.5"));
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(g->textoCelda(1, 3), L("3,5"));
    QCOMPARE(vista->currentIndex(), g->index(1, 4));
    g->ponerCelda(1, 4, L(",,"));
    g->intro();
    QCOMPARE(b.dialogos.mensajes(), QStringList{L("Introduzca un valor numerico")});
    QCOMPARE(vista->currentIndex(), g->index(1, 4));
    QCOMPARE(g->textoCelda(1, 4), L("0"));
    vista->setCurrentIndex(g->index(1, 13));
    g->intro();  // empty: 0 without a message, then the row is written
    QCOMPARE(b.dialogos.mensajes().size(), 1);
    QCOMPARE(vista->currentIndex(), g->index(1, 0));
    QVERIFY(!g->hayPendientes());
    Consulta q = b.web().consulta(L("SELECT \"PotenciaP2\", \"PotenciaP3\", \"TarvinoP6\" FROM \"TarifasDetalles\" WHERE \"IdTarifa\" = 2"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.valor(0).toDouble(), 3.5);
    QCOMPARE(q.valor(1).toDouble(), 0.0);
    QCOMPARE(q.valor(2).toDouble(), 0.0);
  }

  // Voltage types: an empty code or an empty description on a new row gets the next code; an
  // existing row whose description is cleared keeps its code; Enter in "Fases" on the last row
  // lands on the new-row line, in "Código".
  void claveTension() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TipoTension, {L("IdTension"), L("Descripcion"), L("Fases")}, {40000, L("Alta"), 3});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptTipoTension");
    RejillaTablaWeb* g = v.rejilla(R::TipoTension);
    g->ponerCelda(1, 1, L("5"));  // a code typed, but no description
    g->ponerCelda(1, 3, L("1"));
    g->vista()->setCurrentIndex(g->index(1, 3));
    g->intro();
    QCOMPARE(fixturas::columna(b.web(), n::TipoTension, L("IdTension"), L("IdTension")), (QVariantList{40000, 40001}));
    QCOMPARE(g->vista()->currentIndex(), g->index(2, 1));
    g->ponerCelda(0, 2, QString());
    QVERIFY(g->escribirFila(0));
    QCOMPARE(fixturas::columna(b.web(), n::TipoTension, L("IdTension"), L("IdTension")), (QVariantList{40000, 40001}));
  }

  // Rental types: a typed code stays even with an empty description; an empty one gets the
  // highest code read as a number + 1.
  void claveAlquiler() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::TipoAlquiler, {L("Codigo"), L("Descripcion")}, {L("9"), L("Nueve")});
    fila(b.web(), n::TipoAlquiler, {L("Codigo"), L("Descripcion")}, {L("10"), L("Diez")});
    FrmMantenimientoWeb v(b.ctx);
    v.MostrarPanelOculto(R::TipoAlquiler);
    RejillaTablaWeb* g = v.rejilla(R::TipoAlquiler);
    g->ponerCelda(2, 1, L("A7"));
    QVERIFY(g->escribirFila(2));
    g->ponerCelda(3, 2, L("Sin código"));
    QVERIFY(g->escribirFila(3));
    QCOMPARE(fixturas::columna(b.web(), n::TipoAlquiler, L("Codigo"), L("Codigo")),
             (QVariantList{L("10"), L("11"), L("9"), L("A7")}));
  }

  // Data-protection texts: line breaks stored as "<br>", shown again as lines.
  void saltosLinea() {
    fixturas::Mantenimiento b;
    FrmMantenimientoWeb v(b.ctx);
    v.MostrarPanelOculto(R::LOPD);
    RejillaTablaWeb* g = v.rejilla(R::LOPD);
    g->ponerCelda(0, 1, L("  Primera\nSegunda\nTercera  "));
    QVERIFY(g->escribirFila(0));
    QCOMPARE(fixturas::columna(b.web(), n::TextoLOPD, L("Texto"), L("idLOPD")),
             (QVariantList{L("Primera<br>Segunda<br>Tercera")}));
    QCOMPARE(fixturas::columna(b.web(), n::TextoLOPD, L("idLOPD"), L("idLOPD")), (QVariantList{1}));
    v.MostrarPanelOculto(R::LOPD);
    QCOMPARE(g->index(0, 1).data().toString(), L("Primera\nSegunda\nTercera"));
  }

  // A row the web refuses is reported and keeps its edit: a bank code already there, then a
  // non-numeric code on Enter.
  void filaRechazada() {
    fixturas::Mantenimiento b;
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {1, L("Uno")});
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {2, L("Dos")});
    FrmMantenimientoWeb v(b.ctx);
    // On the screen, as the clerk has it: a grid off it says a refusal once it is shown again.
    v.show();
    elegir(v, "OptEntidades");
    RejillaTablaWeb* g = v.rejilla(R::Entidades);
    g->ponerCelda(1, 0, L("1"));
    g->vista()->setCurrentIndex(g->index(1, 2));
    g->intro();
    QCOMPARE(b.dialogos.mensajes(), QStringList{L("Los datos ya existen")});
    QVERIFY(g->pendiente(1));
    QCOMPARE(g->textoCelda(1, 0), L("1"));
    QCOMPARE(g->vista()->currentIndex(), g->index(1, 2));
    // A code that is no whole number is refused as the cell takes it: it keeps its value.
    g->vista()->setCurrentIndex(g->index(1, 0));
    g->ponerCelda(1, 0, L("x3"));
    g->intro();
    QCOMPARE(b.dialogos.mensajes().last(),
             L("La columna «Código» solo admite números enteros: «x3» no se ha admitido y no se ha grabado nada. Corríjalo en la "
               "celda, o pulse Escape para dejarla como estaba; hasta entonces no se sale de ella ni se cierra el panel."));
    QCOMPARE(g->textoCelda(1, 0), L("1"));
    g->ponerCelda(1, 0, QString());
    g->intro();
    QCOMPARE(b.dialogos.mensajes().last(), L("Introduzca un valor numerico"));
    QCOMPARE(g->textoCelda(1, 0), L("0"));
    g->ponerCelda(1, 0, L("3"));
    QVERIFY(g->escribirFila(1));
    QCOMPARE(fixturas::columna(b.web(), n::EntidadesBancarias, L("CodigoInterno"), L("CodigoInterno")), (QVariantList{1, 3}));
  }

  void rechazoConMotivo_data() { borrarFilaConTeclas_data(); }
  // A row the web refuses for a reason of its own (here a trigger's) is told with that reason after
  // a Spanish sentence, never as a repeated key; nothing is written and the row stays as typed.
  void rechazoConMotivo() {
    QFETCH(int, rejilla);
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    const R r = R(rejilla);
    fixturas::Mantenimiento b(mariadb);
    Conexion& w = b.web();
    const FilasRejilla f = filasRejilla(r);
    for (const QVariantList& x : f.filas) fila(w, f.tabla, f.columnas, x);
    const QString motivo = L("Fila bloqueada por la auditoria");
    if (mariadb)
      w.ejecutar(L("CREATE TRIGGER rechazo BEFORE UPDATE ON %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%2'")
                     .arg(w.citar(f.tabla), motivo));
    else
      w.ejecutar(L("CREATE TRIGGER rechazo BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END").arg(w.citar(f.tabla), motivo));
    const QVariantList antes = fixturas::columna(w, f.tabla, f.cambiada, f.clave);
    FrmMantenimientoWeb v(b.ctx);
    RejillaTablaWeb* g = abrirRejilla(v, r, f);
    QVERIFY(g);
    QTableView* vista = g->vista();
    vista->setFocus();
    vista->setCurrentIndex(g->index(0, f.columna));
    QTest::keyClicks(vista, L("7"));
    v.findChild<QAbstractButton*>(L(salirDe(r)))->click();
    const QStringList m = b.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(L("No se ha podido modificar filas de la tabla «%1»").arg(f.tabla)) &&
                 m.first().contains(L("Detalle del servidor: ")) && m.first().contains(motivo) &&
                 m.first().endsWith(L("No se ha grabado la fila: sigue en la rejilla como se ha escrito.")),
             qPrintable(m.first()));
    QVERIFY(v.panelVisible() != v.findChild<QWidget*>(L("PanelPrincipal")));
    QVERIFY(g->pendiente(0));
    QCOMPARE(g->textoCelda(0, f.columna), L("7"));
    QCOMPARE(fixturas::columna(w, f.tabla, f.cambiada, f.clave), antes);
  }

  void escrituraSinRespuesta_data() {
    QTest::addColumn<bool>("retener");
    QTest::newRow("respuesta perdida") << false;
    QTest::newRow("respuesta que no llega") << true;
  }
  // A grid's commit whose answer is lost or late: the clerk is told the outcome is unknown, the grid
  // shows what the web holds (the server did it), and nothing is sent again when the row is left.
  void escrituraSinRespuesta() {
    REQUIERE_MARIADB();
    QFETCH(bool, retener);
    prueba::Intermediario intermediario;
    QVERIFY(intermediario.listo());
    fixturas::Mantenimiento b(true);
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {1, L("Uno")});
    fila(b.web(), n::EntidadesBancarias, {L("CodigoInterno"), L("NombreBanco")}, {2, L("Dos")});
    const std::unique_ptr<Conexion> directa = b.webPor(intermediario, 2);
    FrmMantenimientoWeb v(b.ctx);
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    elegir(v, "OptEntidades");
    RejillaTablaWeb* g = v.rejilla(R::Entidades);
    QTableView* vista = g->vista();
    vista->setFocus();
    vista->setCurrentIndex(g->index(0, 1));
    if (retener) intermediario.retener(L("^COMMIT"));
    else intermediario.cortar(L("^COMMIT"));
    QTest::keyClicks(vista, L("Nuevo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE((retener ? intermediario.retenidas() : intermediario.cortadas()).size(), 1);
    const QStringList m = b.dialogos.mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().contains(L("mientras se escribía")) && m.first().contains(L("no se sabe si la escritura llegó a hacerse")) &&
                 m.first().contains(L("La rejilla vuelve a mostrar lo que la web tiene guardado ahora")),
             qPrintable(m.first()));
    QVERIFY(!m.first().contains(L("Los datos ya existen")));
    QVERIFY(!g->hayPendientes());
    const QVariantList guardados = fixturas::columna(*directa, n::EntidadesBancarias, L("NombreBanco"), L("CodigoInterno"));
    QCOMPARE(guardados, (QVariantList{L("Nuevo"), L("Dos")}));
    QCOMPARE(g->index(0, 1).data().toString(), L("Nuevo"));
    // Leaving the row again sends nothing more.
    vista->setCurrentIndex(g->index(1, 1));
    vista->setCurrentIndex(g->index(0, 1));
    QCOMPARE(intermediario.sentencias().filter(QRegularExpression(L("^UPDATE"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
    QCOMPARE(b.dialogos.mensajes().size(), 1);
  }

  // The offers view lists an offer once for each tariff of its type and position.
  void ofertas() {
    fixturas::Mantenimiento b;
    const QStringList c{L("IdTarifa"), L("Tarifa"), L("TipoPotencia"), L("Orden")};
    fila(b.web(), n::TarifasDetalles, c, {1, L("A"), 2, 1});
    fila(b.web(), n::TarifasDetalles, c, {2, L("B"), 2, 1});
    fila(b.web(), n::TarifasDetalles, c, {3, L("C"), 3, 1});
    fila(b.web(), n::Ofertas, {L("Grupo"), L("Orden"), L("PotenciaP1")}, {2, 1, 0.5});
    fila(b.web(), n::Ofertas, {L("Grupo"), L("Orden"), L("PotenciaP1")}, {9, 9, 0.7});
    FrmMantenimientoWeb v(b.ctx);
    elegir(v, "OptTarOf");
    RejillaTablaWeb* g = v.rejilla(R::Tarifas);
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->index(1, 1).data().toString(), L("B"));
    g->ponerCelda(1, 2, L("0,75"));
    QVERIFY(g->escribirFila(1));
    QCOMPARE(fixturas::columna(b.web(), n::Ofertas, L("PotenciaP1"), L("Grupo")).first().toDouble(), 0.75);
  }
};

PRUEBA_MAIN(PruebaRejillasMantenimiento)
#include "prueba_rejillas_mantenimiento.moc"
