// Withdrawn customers: the per-user work table and its list, the removal of their web data (on
// MariaDB) and the print.
#include "aplicacion_prueba.h"
#include "accounts/frm_anula_usuarios_baja.h"
#include "accounts/usuarios_baja.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "entorno_cuentas.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }
const QDate kDesde(2024, 2, 1);

// Company 1: 101 and 102 left after the date (101 with a login), 103 on the date with no house
// number, 104 before it, 105 withdrawn without a date, 106 active; company 2: 101 withdrawn.
void clientes(EntornoCuentas& e) {
  e.abonado(1, 101, s("Baja"), kDesde.addDays(3), s("11111111A"));
  e.abonado(1, 102, s("Baja"), kDesde.addDays(10), s("22222222B"));
  e.abonado(1, 103, s("Baja"), kDesde, s("33333333C"), {}, 0);
  e.abonado(1, 104, s("Baja"), kDesde.addDays(-1), s("44444444D"));
  e.abonado(1, 105, s("Baja"), {}, s("55555555E"));
  e.abonado(1, 106, s("Alta"), {}, s("66666666F"));
  e.abonado(2, 101, s("Baja"), kDesde.addDays(3), s("99999999Z"));
  e.login(1, 101, s("CLAVEUNO"));
  e.login(2, 102, s("OTRAEMPR"));
}

// A row for each customer in each of the twelve web tables.
void publicar(EntornoCuentas& e, const QList<int>& codigos) {
  for (const TablaAnulacion& t : TablasAnulacion())
    for (int c : codigos) demo::insertar(e.web(), t.tabla, {t.columna, s("Dato")}, {c, s("x")});
}

QList<int> quedan(EntornoCuentas& e, const TablaAnulacion& t) {
  QList<int> r;
  Consulta q = e.web().consulta(s("SELECT %1 FROM %2 ORDER BY 1").arg(e.web().citar(t.columna), e.web().citar(t.tabla)));
  while (q.siguiente()) r << q.valor(0).toInt();
  return r;
}

void elegir(FrmAnulaUsuariosBaja& w, const QList<int>& codigos) {
  auto* rejilla = w.findChild<QTableView*>(s("TdbgridDatos"));
  for (int i = 0; i < w.modelo()->rowCount(); ++i)
    if (codigos.contains(w.modelo()->data(w.modelo()->index(i, 0)).toInt()))
      rejilla->selectionModel()->select(w.modelo()->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void listar(FrmAnulaUsuariosBaja& w, const QString& fecha) {
  auto* caja = w.findChild<QLineEdit*>(s("TxtFecha"));
  caja->setText(fecha);
  emit caja->editingFinished();
}

QStringList filas(FrmAnulaUsuariosBaja& w) {
  QStringList r;
  for (int i = 0; i < w.modelo()->rowCount(); ++i) {
    QStringList f;
    for (int c = 0; c < 6; ++c) f << w.modelo()->data(w.modelo()->index(i, c)).toString();
    r << f.join(QLatin1Char('|'));
  }
  return r;
}
}  // namespace

class PruebaUsuariosBaja : public QObject {
  Q_OBJECT
 private slots:
  // The list of the date typed: withdrawn since then, the company's login or the code and tax number,
  // the address without a house number of 0; the three orders.
  void lista() {
    EntornoCuentas e(s("baja_lista"));
    clientes(e);
    FrmAnulaUsuariosBaja w(e.ctx);
    QCOMPARE(w.modelo()->rowCount(), 0);
    QVERIFY(w.findChild<QRadioButton*>(s("OptCliente"))->isChecked());
    QVERIFY(w.findChild<QRadioButton*>(s("OptContraseña")));
    listar(w, s("1/2/2024"));
    QCOMPARE(w.findChild<QLineEdit*>(s("TxtFecha"))->text(), s("01/02/2024"));
    QCOMPARE(w.tabla(), s("TmpAnulaUsuariosBaja_1_15"));
    QCOMPARE(filas(w), (QStringList{s("101|Cliente 101|Calle Feria 7 2º Bajo|Sevilla|101|CLAVEUNO"),
                                    s("102|Cliente 102|Calle Feria 7 2º Bajo|Sevilla|102|22222222B"),
                                    s("103|Cliente 103|Calle Feria 2º Bajo|Sevilla|103|33333333C")}));
    w.findChild<QRadioButton*>(s("OptContraseña"))->click();
    QCOMPARE(w.modelo()->data(w.modelo()->index(0, 0)).toInt(), 102);
    // The same date again leaves the list and its selection alone.
    elegir(w, {101});
    listar(w, s("01/02/2024"));
    QCOMPARE(w.findChild<QTableView*>(s("TdbgridDatos"))->selectionModel()->selectedRows().size(), 1);
    listar(w, s("5/2/2024"));
    QCOMPARE(w.modelo()->rowCount(), 1);
    QCOMPARE(e.dialogos.mensajes(), QStringList());
  }

  // With the keyboard: Enter in the date builds its list; a date typed and not taken is never the
  // list the removal acts on (it is built, the selection made on the other is gone); a date
  // picked in the calendar builds its list too.
  void fechaConTeclado() {
    EntornoCuentas e(s("baja_teclado"));
    clientes(e);
    publicar(e, {101, 102, 103});
    FrmAnulaUsuariosBaja w(e.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* caja = w.findChild<QLineEdit*>(s("TxtFecha"));
    caja->setFocus();
    QTest::keyClicks(caja, s("1/2/2024"));
    QCOMPARE(w.modelo()->rowCount(), 0);
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(caja->text(), s("01/02/2024"));
    QCOMPARE(w.fechaLista(), kDesde);
    QCOMPARE(w.modelo()->rowCount(), 3);
    QVERIFY(caja->hasFocus());
    elegir(w, {101, 103});
    // A new date typed, and the removal pressed straight away (the button takes no focus).
    caja->selectAll();
    QTest::keyClicks(caja, s("5/2/2024"));
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.preguntas(), QStringList());
    QCOMPARE(e.dialogos.mensajes(),
             QStringList{s("La lista se ha vuelto a cargar para la fecha 05/02/2024. Seleccione de nuevo los clientes.")});
    QCOMPARE(w.fechaLista(), QDate(2024, 2, 5));
    QCOMPARE(filas(w).size(), 1);
    for (const TablaAnulacion& t : TablasAnulacion()) QCOMPARE(quedan(e, t), (QList<int>{101, 102, 103}));
    // An empty box: no list of that date, so no removal either.
    elegir(w, {102});
    caja->clear();
    e.dialogos.limpiar();
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.preguntas(), QStringList());
    QCOMPARE(e.contar(e.web(), nombres::DatosRegistrados), qint64(3));
    // The calendar: opened by its button, a date picked by keyboard reaches the box and builds its list.
    auto* picker = w.findChild<QDateEdit*>(s("DTPicker1"));
    picker->setDate(QDate(2024, 2, 4));
    w.findChild<QRadioButton*>(s("OptCliente"))->setFocus();
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendario = picker->calendarWidget();
    QTRY_VERIFY(calendario->isVisible());
    QTest::keyClick(calendario->focusWidget() ? calendario->focusWidget() : calendario, Qt::Key_Return);
    QTRY_VERIFY(!calendario->isVisible());
    QTRY_COMPARE(w.fechaLista(), QDate(2024, 2, 4));
    QCOMPARE(caja->text(), s("04/02/2024"));
    QCOMPARE(filas(w).size(), 2);
  }

  // Company 1 with user 15 and company 11 with user 5 each get a table of their own; the exit drops it.
  void tablasPorUsuario() {
    EntornoCuentas e(s("baja_nombres"));
    clientes(e);
    auto w1 = std::make_unique<FrmAnulaUsuariosBaja>(e.ctx);
    listar(*w1, s("01/02/2024"));
    e.ctx.CodigoEmpresaActual = s("11 ");
    e.ctx.CodigoUsuarioActual = 5;
    auto w2 = std::make_unique<FrmAnulaUsuariosBaja>(e.ctx);
    listar(*w2, s("01/02/2024"));
    QCOMPARE(w2->tabla(), s("TmpAnulaUsuariosBaja_11_5"));
    QVERIFY(e.empresa().existeTabla(s("TmpAnulaUsuariosBaja_1_15")));
    QVERIFY(e.empresa().existeTabla(s("TmpAnulaUsuariosBaja_11_5")));
    QCOMPARE(e.contar(e.empresa(), s("TmpAnulaUsuariosBaja_1_15")), qint64(3));
    w1.reset();
    QVERIFY(!e.empresa().existeTabla(s("TmpAnulaUsuariosBaja_1_15")));
    QVERIFY(e.empresa().existeTabla(s("TmpAnulaUsuariosBaja_11_5")));
  }

  void anulacion_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QList<int>>("quedanTras");
    QTest::addColumn<QString>("ultimo");
    QTest::newRow("dos clientes") << 0 << QList<int>{103, 104} << s("Proceso terminado");
    QTest::newRow("uno reactivado entretanto") << 1 << QList<int>{102, 103, 104} << s("Proceso terminado");
    QTest::newRow("una tabla falla: nada se borra") << 2 << QList<int>{101, 102, 103, 104} << s("No se ha borrado ningún dato");
  }
  void anulacion() {
    QFETCH(int, caso);
    QFETCH(QList<int>, quedanTras);
    QFETCH(QString, ultimo);
    REQUIERE_MARIADB();
    EntornoCuentas e(s("baja_web"), true);
    clientes(e);
    publicar(e, {101, 102, 103, 104});
    FrmAnulaUsuariosBaja w(e.ctx);
    listar(w, s("01/02/2024"));
    if (caso == 1) e.empresa().ejecutar(s("UPDATE Abonados SET Condabo='Alta' WHERE Empresa=1 AND CodAbonado=102"));
    if (caso == 2)
      e.web().ejecutar(s("CREATE TRIGGER falla BEFORE DELETE ON LecturaClientes FOR EACH ROW "
                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='tabla bloqueada'"));
    // Nothing chosen: nothing asked.
    w.Grabar();
    QCOMPARE(e.dialogos.mensajes(), QStringList{s("No ha seleccionado ningún Registro")});
    e.dialogos.limpiar();
    elegir(w, {101, 102});
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.preguntas(), QStringList{s("Se procede a dar de baja a toda la información \r\nExistente en la Página Web de los Clientes \r\nSeleccionados ")});
    for (const DialogosGuion::Registro& r : e.dialogos.registro)
      if (r.tipo == DialogosGuion::Registro::Pregunta) QCOMPARE(r.botones, DialogosGuion::Registro::AceptarCancelar);
    const QStringList m = e.dialogos.mensajes();
    QVERIFY2(!m.isEmpty() && m.last().startsWith(ultimo), qPrintable(m.join(s(" | "))));
    if (caso == 1) QVERIFY(m.first().contains(s("102")));
    for (const TablaAnulacion& t : TablasAnulacion()) QCOMPARE(quedan(e, t), quedanTras);
    // The list is not rebuilt: the removed customers still show.
    QCOMPARE(w.modelo()->rowCount(), 3);
  }

  // A web table that is missing is named once and skipped; the others are cleared.
  void tablaQueFalta() {
    EntornoCuentas e(s("baja_falta"));
    clientes(e);
    publicar(e, {101});
    e.web().ejecutar(s("DROP TABLE FacturasPDF"));
    const ResultadoAnulacion r = AnularUsuariosBaja(e.ctx, {101, 104}, kDesde);
    QVERIFY(r.completo);
    QCOMPARE(r.tablasFaltan, QStringList{s("FacturasPDF")});
    QCOMPARE(r.anulados, QList<qint64>{101});
    QCOMPARE(r.conservados, QList<qint64>{104});
    QCOMPARE(e.contar(e.web(), nombres::DatosRegistrados), qint64(0));
  }

  // The sheet: every row of the list, in the chosen order, under the title with the box's date; no view left.
  void hoja() {
    EntornoCuentas e(s("baja_hoja"));
    clientes(e);
    QTemporaryDir salida;
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    FrmAnulaUsuariosBaja w(e.ctx);
    w.Imprimir();  // empty list: nothing
    QVERIFY(!QFile::exists(salida.filePath(s("UsuariosBaja.pdf"))));
    listar(w, s("01/02/2024"));
    w.findChild<QRadioButton*>(s("OptDireccion"))->click();
    w.findChild<QToolButton*>(s("cmdImprimir"))->click();
    informes::forzarDestino(informes::Destino::Vista, QString());
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QVERIFY(QFile::exists(salida.filePath(s("UsuariosBaja.pdf"))));
    QVERIFY(!e.empresa().existeTabla(s("TmpUsuariosBaja_1_15")));
    QProcess p;
    p.start(s("pdftotext"), {s("-layout"), salida.filePath(s("UsuariosBaja.pdf")), s("-")});
    if (p.waitForFinished() && p.exitCode() == 0) {
      const QString texto = QString::fromUtf8(p.readAllStandardOutput());
      QVERIFY(texto.contains(s("Relación de Usuarios que han causado Baja desde 01/02/2024")));
      QVERIFY(texto.indexOf(s("Cliente 103")) < texto.indexOf(s("Cliente 101")));
      QVERIFY(texto.contains(s("CLAVEUNO")));
    }
  }
};

PRUEBA_MAIN(PruebaUsuariosBaja)
#include "prueba_usuarios_baja.moc"
