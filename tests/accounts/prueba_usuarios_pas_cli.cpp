// The two password windows: the users list with its filters, stored and generated logins, save,
// delete and print; the multi-point list with its points, minimum, rebuild and print; the letters
// panel; the filter boxes and look-ups of each window.
#include "aplicacion_prueba.h"
#include "accounts/cartas_web.h"
#include "accounts/usuarios_pas_cli.h"
#include "accounts/contrasenas_multipuntos.h"
#include "accounts/filtros_contrasenas.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "accounts/frm_visu_contra_multi.h"
#include "bd_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/impresion.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/aspecto_ventana.h"
#include "common/informes/informe.h"
#include "common/ui/lista_busqueda.h"
#include "common/ui/panel_progreso.h"
#include "common/ui/progreso.h"
#include "demo/generador.h"
#include "demo/tablas.h"
#include "fixturas_cuentas.h"
#include "procesos_prueba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using fixturas::abonado;

namespace {

// Taken once when the program starts. The leaving dates stored by poblar and the cut-off dates the
// tests pass in come from this same day, so a run that crosses midnight still compares like with
// like.
const QDate kHoy = QDate::currentDate();

// The customers shared by most tests here. Of company 1, the active ones are 100, 150, 200, 201,
// 202 and 301; 300 and 400 exist to be left out. Adding or changing a customer moves the expected
// lists, the row counts of 6 and the multi-point counts further down.
void poblar(fixturas::Cuentas& f) {
  Conexion& e = f.ctx.empresa();
  // Nif, Condabo and the leaving date are passed as QVariant so that a customer can hold NULL in
  // them, as BEATRIZ does in Condabo and HUGO in Nif. The joining date falls back to 2010, which
  // lets the filter on that date pick out BEATRIZ alone.
  auto cli = [&](int cod, const QString& nombre, const QVariant& nif, const QVariant& condabo, const QVariant& baja,
                 const QDate& alta = QDate(2010, 1, 1)) {
    QVariantMap a = abonado(1, cod, nombre);
    a.insert(QStringLiteral("Nif"), nif);
    a.insert(QStringLiteral("Condabo"), condabo);
    a.insert(QStringLiteral("FechaBaja"), baja);
    a.insert(QStringLiteral("FechaAlta"), alta.startOfDay());
    // Odd codes go to group 1 and even ones to group 2, so only 201 and 301 are in group 1. The
    // letters test counts on this when it asks for group 2.
    a.insert(QStringLiteral("GrupoFacturacion"), cod % 2 ? 1 : 2);
    f.abonado(a);
  };
  cli(100, QStringLiteral("ANA O'NEILL"), QStringLiteral("12345678Z"), QStringLiteral("Alta"), QVariant());
  cli(150, QStringLiteral("BEATRIZ"), QStringLiteral("X1234567L"), QVariant(), QVariant(), QDate(2021, 5, 1));
  // The three ages sit around the cut-off of 36 months: 35 is inside, 36 falls on the limit day
  // itself and still counts, and 37 is out. The dates are relative to kHoy because fixed ones
  // would grow too old and change the result.
  cli(200, QStringLiteral("CARLOS"), QStringLiteral("M1"), QStringLiteral("Baja"), kHoy.addMonths(-35).startOfDay());
  cli(201, QStringLiteral("DANIEL"), QStringLiteral("M1"), QStringLiteral("Alta"), QVariant());
  cli(202, QStringLiteral("ELENA"), QStringLiteral("M1"), QStringLiteral("Baja"), kHoy.addMonths(-36).startOfDay());
  cli(300, QStringLiteral("FERNANDO"), QStringLiteral("M2"), QStringLiteral("Baja"), kHoy.addMonths(-37).startOfDay());
  cli(301, QStringLiteral("GLORIA"), QStringLiteral("M2"), QStringLiteral("Alta"), QVariant());
  // Withdrawn but with no leaving date, so there is nothing to compare with the cut-off; the
  // expected lists leave him out.
  cli(400, QStringLiteral("HUGO"), QVariant(), QStringLiteral("Baja"), QVariant());
  // The same code as ANA in another company, with a login of its own stored below. A query that
  // forgot the company would give ANA the user "otra", or list code 100 twice.
  f.abonado(abonado(2, 100, QStringLiteral("OTRA EMPRESA")));
  const QStringList cp{QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"),
                       QStringLiteral("Password"), QStringLiteral("Fecha"), QStringLiteral("Hora")};
  demo::insertar(e, nombres::ClientesPassword, cp,
                 {1, 150, QStringLiteral("beatriz"), QStringLiteral("GUARDADA"), QStringLiteral("01/03/2024"), QStringLiteral("10:15")});
  demo::insertar(e, nombres::ClientesPassword, cp, {2, 100, QStringLiteral("otra"), QStringLiteral("OTRA"), QVariant(), QVariant()});
  const QStringList cm{QStringLiteral("Empresa"), QStringLiteral("Cif"), QString::fromUtf8("Contraseña")};
  // M1 is the tax number of 200, 201 and 202, and M2 that of 300 and 301. As 300 left too long
  // ago, M1 has three active points and M2 one, the figures the minimum is tested against.
  demo::insertar(e, nombres::ContrasenasMultipuntos, cm, {1, QStringLiteral("M1"), QStringLiteral("CLAVEM1")});
  demo::insertar(e, nombres::ContrasenasMultipuntos, cm, {1, QStringLiteral("M2"), QStringLiteral("CLAVEM2")});
  const QStringList cg{QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
  demo::insertar(e, nombres::GruposFacturacion, cg, {1, 1, QStringLiteral("Mensual")});
  demo::insertar(e, nombres::GruposFacturacion, cg, {1, 2, QStringLiteral("Bimestral O'Brien")});
  // A group of company 2: typing its code 3 in a window of company 1 must find nothing.
  demo::insertar(e, nombres::GruposFacturacion, cg, {2, 3, QStringLiteral("Otra empresa")});
}

// Reads the work table that Visualizar filled, not the model of a window. It is sorted by code, so
// the first row is customer 100 after poblar.
QList<QVariantMap> lista(fixturas::Cuentas& f) {
  return fixturas::filas(f.ctx.empresa(), tablaUsuarios(f.ctx), QStringLiteral("Codigo"));
}
// The maps are read with lower-case column names. A name that is not in the map gives an invalid
// QVariant and so a 0, which means a misspelt column shows up as a list of zeros and not as an
// error.
QList<int> codigos(const QList<QVariantMap>& l, const char* col = "codigo") {
  QList<int> r;
  for (const QVariantMap& m : l) r << m.value(QString::fromLatin1(col)).toInt();
  return r;
}

}  // namespace

// Each test builds its own database and windows, so tests share no rows. What they do share is
// process-wide: the function that opens documents, the forced print destination and the clipboard.
// A test that changes one of the first two has to have it put back.
class PruebaUsuariosPasCli : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test and each data row. The openers set by the letters tests hold
  // a reference to a local list, so one left in place would write to a list that no longer exists.
  void cleanup() { cartas::fijarAbridorDocumentos({}); }

  void fechaLimite_data() {
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("limite");
    // Three years before 29 February 2024 there is no such day, so the limit falls back to 28
    // February 2021. addMonths(-36), used for ELENA's date, clamps the same way, which keeps her
    // on the limit whatever day the tests run.
    QTest::newRow("29 de febrero") << QDate(2024, 2, 29) << QDate(2021, 2, 28);
    QTest::newRow("31 de mayo") << QDate(2024, 5, 31) << QDate(2021, 5, 31);
  }
  void fechaLimite() {
    QFETCH(QDate, hoy);
    QFETCH(QDate, limite);
    QCOMPARE(FechaCorteActivos(hoy), limite);
  }

  void filtrosDeLaLista_data() {
    QTest::addColumn<QVariant>("desde");
    QTest::addColumn<QVariant>("hasta");
    QTest::addColumn<QDate>("alta");
    QTest::addColumn<QList<int>>("esperados");
    // An invalid QVariant stands for a limit not given and a null QDate for no joining date, so
    // the first row asks for the list with no filter at all.
    QTest::newRow("todos los activos") << QVariant() << QVariant() << QDate() << QList<int>{100, 150, 200, 201, 202, 301};
    // Both ends belong to the range: 150 and 201 are listed, 202 is not.
    QTest::newRow("de 150 a 201") << QVariant(150) << QVariant(201) << QDate() << QList<int>{150, 200, 201};
    QTest::newRow("desde fecha de alta") << QVariant() << QVariant() << QDate(2020, 1, 1) << QList<int>{150};
  }
  // Active customers of the company (a leaving date of 35 or 36 months passes, 37 does not).
  void filtrosDeLaLista() {
    QFETCH(QVariant, desde);
    QFETCH(QVariant, hasta);
    QFETCH(QDate, alta);
    QFETCH(QList<int>, esperados);
    fixturas::Cuentas f;
    poblar(f);
    FiltroUsuarios fl;
    // The limit is set only when the row gives one. Converting an invalid QVariant would give 0,
    // and the filter would then hold a real limit of 0 in place of none.
    if (desde.isValid()) fl.desde = desde.toLongLong();
    if (hasta.isValid()) fl.hasta = hasta.toLongLong();
    fl.fechaAlta = alta;
    VisualizarUsuarios(f.ctx, fl, FechaCorteActivos(kHoy));
    QCOMPARE(codigos(lista(f)), esperados);
  }

  // Stored logins shown with date and time; the others get their code as user and a password of
  // 8 capitals, never the NIF, all different and none already stored.
  void contrasenasGeneradas() {
    fixturas::Cuentas f;
    poblar(f);
    // A draw that would give a stored password first: drawn again.
    int n = 0;
    const QString guardada = QStringLiteral("GUARDADA");
    // Stands in for the random source. The first eight draws return the positions in the alphabet
    // of the letters of GUARDADA, which BEATRIZ already has stored, so the first password made is
    // a taken one. From the ninth draw on the numbers are truly random. This relies on one draw
    // for each letter.
    auto azar = [&](quint32 limite) -> quint32 {
      const int i = n++;
      if (i < 8) return quint32(contrasenas::alfabeto.indexOf(guardada.at(i)));
      return QRandomGenerator::global()->bounded(limite);
    };
    VisualizarUsuarios(f.ctx, {}, FechaCorteActivos(kHoy), azar);
    const QList<QVariantMap> l = lista(f);
    QSet<QString> vistas;
    // Eight capitals, Ñ included. The pattern takes no digits, so a tax number such as 12345678Z
    // or M1 can never match it; this is how the test proves that the NIF is not used as password.
    static const QRegularExpression forma(QStringLiteral("^[A-ZÑ]{8}$"));
    for (const QVariantMap& m : l) {
      const int cod = m.value(QStringLiteral("codigo")).toInt();
      const QString pw = m.value(QStringLiteral("password")).toString();
      // BEATRIZ is the one customer with a stored login, so hers is checked against what was
      // stored and the loop moves on. The checks below hold for generated logins only.
      if (cod == 150) {
        QCOMPARE(pw, guardada);
        QCOMPARE(m.value(QStringLiteral("usuario")).toString(), QStringLiteral("beatriz"));
        QCOMPARE(m.value(QStringLiteral("fecha")).toString(), QStringLiteral("01/03/2024"));
        QCOMPARE(m.value(QStringLiteral("hora")).toString(), QStringLiteral("10:15"));
        continue;
      }
      QCOMPARE(m.value(QStringLiteral("usuario")).toString(), QString::number(cod));
      QVERIFY2(forma.match(pw).hasMatch(), qPrintable(pw));
      // Fails if the password forced by the first eight draws was accepted and not drawn again.
      QVERIFY(pw != guardada);
      QVERIFY(!vistas.contains(pw));
      vistas.insert(pw);
      // A generated login has not been saved yet, so it has no date to show.
      QVERIFY(m.value(QStringLiteral("fecha")).isNull());
    }
    QCOMPARE(l[0].value(QStringLiteral("direccion")).toString(), QStringLiteral("Calle Feria 3 1A Bloque 2"));
  }

  // Save adds and updates, skips empty passwords and keeps Fecha/Hora; delete takes the company's.
  void grabarYBorrar() {
    fixturas::Cuentas f;
    poblar(f);
    FrmCreaUsuarioPasCli w(f.ctx);
    // Saving before anything has been listed must stop at the notice. No answer has been queued
    // for a question, because none is expected here.
    w.Grabar();
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("No ha seleccionado ningún Registro"));
    w.Visualizar();
    QSqlTableModel* m = w.modelo();
    QCOMPARE(m->rowCount(), 6);
    // The person edits two cells: Beatriz's password, and empties Ana's.
    auto fila = [&](int cod) {
      for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toInt() == cod) return i;
      // With no such customer the row is -1, which makes an invalid index; setData then returns
      // false and the QVERIFY around it fails, so no other row is edited by mistake.
      return -1;
    };
    QVERIFY(m->setData(m->index(fila(150), m->fieldIndex(QStringLiteral("Password"))), QStringLiteral("NUEVA")));
    QVERIFY(m->setData(m->index(fila(100), m->fieldIndex(QStringLiteral("Password"))), QString()));
    QVERIFY(!(m->flags(m->index(0, m->fieldIndex(QStringLiteral("Nombre")))) & Qt::ItemIsEditable));
    // The answer is queued before the call because Grabar asks its question, and needs the reply,
    // while it runs.
    f.dialogos.responder({true});
    w.Grabar();
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("Datos Grabados"));
    Conexion& e = f.ctx.empresa();
    const QList<QVariantMap> cp = fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Empresa, Cliente"));
    // Sorted by company and then by customer, so the five of company 1 come first and the closing
    // 100 is the row of company 2. ANA's own 100 is missing from company 1 because her password
    // was emptied.
    QCOMPARE(codigos(cp, "cliente"), (QList<int>{150, 200, 201, 202, 301, 100}));
    QCOMPARE(cp[0].value(QStringLiteral("password")).toString(), QStringLiteral("NUEVA"));
    // Saving a new password over a stored login leaves the old date as it was. The next row,
    // customer 200, was added by this save and has no date.
    QCOMPARE(cp[0].value(QStringLiteral("fecha")).toString(), QStringLiteral("01/03/2024"));
    QVERIFY(cp[1].value(QStringLiteral("fecha")).isNull());
    // Delete all: its two lines, then only the other company's row is left.
    f.dialogos.responder({true});
    w.BorrarTodas();
    QCOMPARE(f.dialogos.preguntas().last(),
             QStringLiteral("Este proceso borra todas las contraseñas de usuario.\r\nSi lo ejecuta, las contraseñas "
                            "actuales quedarán eliminadas y las nuevas que pueden generarse no serán iguales a las actuales."));
    QCOMPARE(fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Cliente")).size(), 1);
    // With no login of this company left, listing again ends in this notice, even though the row
    // of company 2 is still in the table.
    w.Visualizar();
    QCOMPARE(f.dialogos.mensajes().last(), kSinTablaContrasenas);
  }

  void dosUsuariosGraban_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<bool>("aLaVez");
    for (bool m : {false, true})
      for (bool v : {false, true}) QTest::addRow("%s, %s", m ? "mariadb" : "sqlite", v ? "a la vez" : "uno tras otro") << m << v;
  }
  // Two clerks list the users while three customers have no login yet, and both save: the logins
  // stored are the first clerk's, and the second is told once why his are not, naming the
  // customers; never that they do not fit. One after the other, the second's save finds them
  // stored. At once (the first saves while the second's save is under way), MariaDB refuses the
  // second's as keys already stored; SQLite lets one writer at a time, and the second's save,
  // which read before the first one's commit, fails whole and writes nothing.
  void dosUsuariosGraban() {
    QFETCH(bool, mariadb);
    QFETCH(bool, aLaVez);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    for (int cod : {5, 10, 11, 12}) f.abonado(abonado(1, cod, QStringLiteral("CLIENTE %1").arg(cod)));
    Conexion& e = f.ctx.empresa();
    // One customer has a login from the start. Without it the company would have none stored, the
    // case that makes Visualizar end in the kSinTablaContrasenas notice at the end of
    // grabarYBorrar. It also gives both saves a row that neither clerk changed.
    demo::insertar(e, nombres::ClientesPassword,
                   {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                   {1, 5, QStringLiteral("cinco"), QStringLiteral("GUARDADA")});
    DialogosGuion dialogosB;
    Contexto b(dialogosB);
    // The second clerk has a connection of his own to the same database. With a shared one both
    // saves would run in the same session and could never collide. His dialogs are separate too,
    // so each clerk's messages can be checked alone.
    b.ConexionEmpresa = std::make_unique<Conexion>(e.parametros());
    b.empresa().abrir();
    b.CodigoEmpresaActual = f.ctx.CodigoEmpresaActual;
    b.NombreEmpresaActual = f.ctx.NombreEmpresaActual;
    b.CodigoUsuarioActual = f.ctx.CodigoUsuarioActual + 1;
    b.config = f.ctx.config;
    FrmCreaUsuarioPasCli wa(f.ctx), wb(b);
    wa.Visualizar();
    wb.Visualizar();
    QCOMPARE(wa.modelo()->rowCount(), 4);
    QCOMPARE(wb.modelo()->rowCount(), 4);
    // What the first clerk sees, copied before either save as "code:password" texts such as
    // "5:GUARDADA". The passwords of 10, 11 and 12 are random and differ in the two windows, so
    // this copy is the only way to know later whose were stored.
    QStringList deA;
    for (const QVariantMap& m : lista(f))
      deA << QStringLiteral("%1:%2").arg(m.value(QStringLiteral("codigo")).toInt()).arg(m.value(QStringLiteral("password")).toString());
    auto grabar = [](FrmCreaUsuarioPasCli& w, DialogosGuion& d) {
      d.responder({true});
      w.findChild<QToolButton*>(QStringLiteral("CmdGrabar"))->click();
    };
    if (aLaVez) {
      // The first clerk saves once the second clerk's save has read its first row.
      bool hecho = false;
      QProgressBar* barra = wb.findChild<PanelProgreso*>(QStringLiteral("Panelcreando"))->barra();
      // The progress bar gives a way into the middle of the second save. Its signal is delivered
      // as a direct call, so the whole of the first clerk's save runs inside the second's. The
      // value 0 is skipped because no row has been read by then, and the flag goes up before
      // saving so that later values do not start it again.
      QObject::connect(barra, &QProgressBar::valueChanged, &wb, [&](int v) {
        if (v < 1 || hecho) return;
        hecho = true;
        grabar(wa, f.dialogos);
      });
      grabar(wb, dialogosB);
      // Proves that the first save did run inside the second. If the bar stopped moving, these
      // rows would no longer test two saves at once.
      QVERIFY(hecho);
    } else {
      grabar(wa, f.dialogos);
      grabar(wb, dialogosB);
    }
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("Datos Grabados"));
    QStringList guardadas;
    for (const QVariantMap& m : fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Cliente")))
      if (m.value(QStringLiteral("empresa")).toInt() == 1)
        guardadas << QStringLiteral("%1:%2").arg(m.value(QStringLiteral("cliente")).toInt()).arg(m.value(QStringLiteral("password")).toString());
    // Both lists are in order of customer, so they compare item by item. Equality means that
    // nothing generated in the second window reached the table.
    QCOMPARE(guardadas, deA);
    QCOMPARE(guardadas.first(), QStringLiteral("5:GUARDADA"));
    const QString aviso = dialogosB.mensajes().last();
    // That text belongs to a value too long for its column, as in valorRechazado. A key that is
    // already taken must not be reported as such.
    QVERIFY2(!aviso.contains(QStringLiteral("no caben")), qPrintable(aviso));
    // Customer 5 is not named in the notices for 10, 11 and 12: his stored login is still the one
    // the second window read, so saving it again is no conflict.
    if (!aLaVez)
      QCOMPARE(aviso, QStringLiteral("Datos Grabados\n\nNo se han grabado los clientes 10, 11, 12: cada uno ha cambiado desde que se "
                                     "mostró la lista. Vuelva a visualizar los datos para verlos como están ahora."));
    else if (mariadb)
      QCOMPARE(aviso, QStringLiteral("Datos Grabados\n\nNo se han grabado 3 clientes (10, 11, 12): otro usuario ha grabado sus "
                                     "usuarios y contraseñas mientras se grababan estos, y se dejan los suyos. Vuelva a "
                                     "visualizar los datos para verlos como están ahora."));
    else
      QVERIFY2(aviso.startsWith(QStringLiteral("No se han grabado las contraseñas.\nNo se ha podido modificar filas de la tabla "
                                               "«ClientesPassword»")),
               qPrintable(aviso));
  }

  void grabarOtraVez_data() { muchasFilas_data(); }
  // The same list saved again and again: the logins it stored are its own each time, the new ones
  // saved as shown too; one typed since is written; one another user changed behind it is named and
  // kept.
  void grabarOtraVez() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    for (int cod : {5, 10, 11}) f.abonado(abonado(1, cod, QStringLiteral("CLIENTE %1").arg(cod)));
    Conexion& e = f.ctx.empresa();
    demo::insertar(e, nombres::ClientesPassword,
                   {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                   {1, 5, QStringLiteral("cinco"), QStringLiteral("GUARDADA")});
    FrmCreaUsuarioPasCli w(f.ctx);
    PrepararAspecto(&w);  // the commands' keys, as the menu opens it
    w.show();
    // The keys below go to QApplication::focusWidget(), which is null until a window of the
    // program is active; being merely visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);  // Visualizar
    QSqlTableModel* m = w.modelo();
    QCOMPARE(m->rowCount(), 3);
    auto* rejilla = w.findChild<QTableView*>(QStringLiteral("TdbgridDatos"));
    // Typed over the cell the arrows reach, as a clerk does, and left with Return.
    const auto teclear = [&](int fila, const QString& texto) {
      rejilla->setFocus();
      rejilla->setCurrentIndex(m->index(fila, m->fieldIndex(QStringLiteral("Password"))));
      // The first letter goes to the grid and opens the cell's editor, which then takes the focus;
      // the rest must go to that editor. For OTRA5 the grid gets "O" and the editor "TRA5", and
      // Return hands the text to the model.
      QTest::keyClicks(rejilla, texto.left(1));
      QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto grabar = [&] {
      f.dialogos.responder({true});
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);  // Grabar
      // Messages pile up over the saves of this test and are not cleared, so the last one is the
      // one that belongs to this save.
      return f.dialogos.mensajes().last();
    };
    const auto guardadas = [&] {
      QStringList r;
      for (const QVariantMap& x : fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Cliente")))
        r << QStringLiteral("%1:%2").arg(x.value(QStringLiteral("cliente")).toInt()).arg(x.value(QStringLiteral("password")).toString());
      return r;
    };
    const auto clave = [&](int fila) { return m->index(fila, m->fieldIndex(QStringLiteral("Password"))); };
    // Rows 1 and 2 are customers 10 and 11. Their generated passwords are copied before the first
    // save, to check that the table gets what was on screen.
    const QString nueva10 = clave(1).data().toString(), nueva11 = clave(2).data().toString();
    QCOMPARE(grabar(), QStringLiteral("Datos Grabados"));
    const QStringList primera{QStringLiteral("5:GUARDADA"), QStringLiteral("10:") + nueva10, QStringLiteral("11:") + nueva11};
    QCOMPARE(guardadas(), primera);
    // Nothing was edited between the two saves. The first one added 10 and 11, and the window has
    // to remember them as its own; otherwise this save would find logins it had not read and
    // report them as changed by someone else.
    QCOMPARE(grabar(), QStringLiteral("Datos Grabados"));
    QCOMPARE(guardadas(), primera);
    teclear(0, QStringLiteral("OTRA5"));
    teclear(1, QStringLiteral("OTRA10"));
    // Written straight to the table, so the window still holds the password it saved for customer
    // 11 as the one it knows.
    e.ejecutar(QStringLiteral("UPDATE ClientesPassword SET Password = 'WEB' WHERE Empresa = 1 AND Cliente = 11"));
    QCOMPARE(grabar(), QStringLiteral("Datos Grabados\n\nNo se ha grabado el cliente 11: ha cambiado desde que se mostró la lista. "
                                      "Vuelva a visualizar los datos para verlos como están ahora."));
    QCOMPARE(guardadas(), (QStringList{QStringLiteral("5:OTRA5"), QStringLiteral("10:OTRA10"), QStringLiteral("11:WEB")}));
    // The refusal repeats. Telling the clerk once does not make the foreign password the known
    // one, so a second press of the button cannot overwrite it; only listing again can. Customers
    // 5 and 10, saved a moment ago, raise no notice.
    QCOMPARE(grabar(), QStringLiteral("Datos Grabados\n\nNo se ha grabado el cliente 11: ha cambiado desde que se mostró la lista. "
                                      "Vuelva a visualizar los datos para verlos como están ahora."));
  }

  void muchasFilas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // A list longer than the save's batches: the logins changed behind it at the ends of the batches
  // and of the list are named and keep what was stored, every other one is written, and one whose
  // password the clerk emptied is left. The list then holds as read exactly the logins written.
  void muchasFilas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    Conexion& e = f.ctx.empresa();
    const int n = 700;
    // Customers with no login yet, inserted among the stored ones.
    const QList<int> sinLogin{151, 152, 450};
    {
      // One transaction for the 1397 inserts, 700 customers and 697 logins, since a commit for
      // each would be slow. The block also ends the transaction and both statements before the
      // window opens and uses the same connection.
      Transaccion t(e);
      Sentencia a(e, QStringLiteral("INSERT INTO Abonados (Empresa, CodAbonado, NombreAbonado, Ciudad, Domicilio, Condabo) "
                                    "VALUES (1, ?, ?, 1, 2, 'Alta')"));
      Sentencia p(e, QStringLiteral("INSERT INTO ClientesPassword (Empresa, Cliente, Usuario, Password) VALUES (1, ?, ?, ?)"));
      for (int i = 1; i <= n; ++i) {
        a.ejecutar({i, QStringLiteral("CLIENTE %1").arg(i)});
        if (!sinLogin.contains(i)) p.ejecutar({i, QStringLiteral("u%1").arg(i), QStringLiteral("CLAVE%1").arg(i)});
      }
      t.confirmar();
    }
    FrmCreaUsuarioPasCli w(f.ctx);
    w.Visualizar();
    QSqlTableModel* m = w.modelo();
    while (m->canFetchMore()) m->fetchMore();
    // QSqlTableModel may load its rows in blocks, hence the fetching above. Without it the count
    // could fall short of 700 and the edits below would miss the last rows.
    QCOMPARE(m->rowCount(), n);
    // Codes, not rows: row 0 is customer 1, hence the +1 below. They lie beside other special
    // codes (2 by 1, 299 by 300, 302 by 301, 699 by 700, 150 by 151), so a result credited to the
    // wrong neighbour is noticed. All five have a stored login.
    const QList<int> vacias{2, 150, 299, 302, 699};
    for (int fila = 0; fila < n; ++fila)
      QVERIFY(m->setData(m->index(fila, m->fieldIndex(QStringLiteral("Password"))),
                         vacias.contains(fila + 1) ? QString() : QStringLiteral("NUEVA%1").arg(fila + 1)));
    const QList<int> detras{1, 300, 301, 600, 700};
    // Done after the list was read and before the save, so the window still believes that the old
    // passwords are in the table.
    for (int c : detras)
      e.ejecutar(QStringLiteral("UPDATE ClientesPassword SET Password = 'OTRA' WHERE Empresa = 1 AND Cliente = ?"), {c});
    f.dialogos.responder({true});
    w.findChild<QToolButton*>(QStringLiteral("CmdGrabar"))->click();
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("Datos Grabados\n\nNo se han grabado los clientes 1, 300, 301, 600, 700: cada uno "
                                                          "ha cambiado desde que se mostró la lista. Vuelva a visualizar los "
                                                          "datos para verlos como están ahora."));
    const QList<QVariantMap> cp = fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Cliente"));
    // 697 logins were there and the save adds 151, 152 and 450, which makes 700. The emptied ones
    // already had a row and keep it, so they do not lower the count.
    QCOMPARE(cp.size(), n);
    for (const QVariantMap& x : cp) {
      const int c = x.value(QStringLiteral("cliente")).toInt();
      // For example, 300 keeps OTRA from the other user, 299 keeps CLAVE299 because its cell was
      // emptied, and 450, which had no login, now has NUEVA450.
      QCOMPARE(x.value(QStringLiteral("password")).toString(), detras.contains(c)   ? QStringLiteral("OTRA")
                                                               : vacias.contains(c) ? QStringLiteral("CLAVE%1").arg(c)
                                                                                    : QStringLiteral("NUEVA%1").arg(c));
    }
    for (const QVariantMap& x : fixturas::filas(e, tablaUsuarios(f.ctx), QStringLiteral("Codigo"))) {
      const int c = x.value(QStringLiteral("codigo")).toInt();
      // For customer 300 the list still says CLAVE300 although the table holds OTRA. That
      // difference is what lets a later save see the conflict again. An emptied one such as 299
      // was not written, so its value as read is unchanged too.
      QCOMPARE(x.value(QStringLiteral("passwordleido")).toString(),
               detras.contains(c) || vacias.contains(c) ? QStringLiteral("CLAVE%1").arg(c) : QStringLiteral("NUEVA%1").arg(c));
    }
  }

  // A value the company's table refuses (its passwords narrower than the list's) costs that
  // customer's row, told as such; the other rows of the save, stored and new, are written.
  void valorRechazado() {
    // SQLite does not enforce the length of a VARCHAR, so the refusal can only be brought about on
    // MariaDB.
    REQUIERE_MARIADB();
    fixturas::Cuentas f(true);
    for (int cod : {5, 6, 10}) f.abonado(abonado(1, cod, QStringLiteral("CLIENTE %1").arg(cod)));
    Conexion& e = f.ctx.empresa();
    // Ten characters let through CLAVE5, CORTA and a generated password of eight, but not
    // MUCHO-MAS-LARGA, which has fifteen.
    e.ejecutar(QStringLiteral("ALTER TABLE ClientesPassword MODIFY Password VARCHAR(10)"));
    for (int cod : {5, 6})
      demo::insertar(e, nombres::ClientesPassword,
                     {QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")},
                     {1, cod, QStringLiteral("u%1").arg(cod), QStringLiteral("CLAVE%1").arg(cod)});
    FrmCreaUsuarioPasCli w(f.ctx);
    w.Visualizar();
    QSqlTableModel* m = w.modelo();
    QCOMPARE(m->rowCount(), 3);
    const int password = m->fieldIndex(QStringLiteral("Password"));
    QVERIFY(m->setData(m->index(0, password), QStringLiteral("MUCHO-MAS-LARGA")));
    QVERIFY(m->setData(m->index(1, password), QStringLiteral("CORTA")));
    const QString nueva = m->index(2, password).data().toString();
    // Checks the ground of the test: if generated passwords grew past ten, customer 10 would be
    // refused as well and the counts in the message would be wrong for another reason.
    QVERIFY(nueva.size() <= 10);
    f.dialogos.responder({true});
    w.findChild<QToolButton*>(QStringLiteral("CmdGrabar"))->click();
    // The two saved are customer 6, an update, and customer 10, a new row; so a refused update
    // holds back neither kind.
    QCOMPARE(f.dialogos.mensajes().last(),
             QStringLiteral("Grabadas: 2. Sin grabar: 1.\n\nCliente 5: el usuario o la contraseña no caben en la tabla de contraseñas"));
    QStringList guardadas;
    for (const QVariantMap& x : fixturas::filas(e, nombres::ClientesPassword, QStringLiteral("Cliente")))
      guardadas << QStringLiteral("%1:%2").arg(x.value(QStringLiteral("cliente")).toInt()).arg(x.value(QStringLiteral("password")).toString());
    QCOMPARE(guardadas, (QStringList{QStringLiteral("5:CLAVE5"), QStringLiteral("6:CORTA"), QStringLiteral("10:") + nueva}));
  }

  // The print follows the option; the work table goes with the window.
  void imprimirYCerrar() {
    fixturas::Cuentas f;
    poblar(f);
    informes::forzarDestino(informes::Destino::Odt, f.dir.path());
    QString tabla;
    {
      // The window lives in this inner block so that its destructor has run by the time the test
      // looks for the work table below. The table's name is kept outside the block for that check.
      FrmCreaUsuarioPasCli w(f.ctx);
      w.Visualizar();
      tabla = tablaUsuarios(f.ctx);
      QVERIFY(f.ctx.empresa().existeTabla(tabla));
      w.findChild<QRadioButton*>(QStringLiteral("OptContraseña"))->click();
      w.Imprimir();
      const QString texto = cartas::textoDocumento(f.dir.filePath(QStringLiteral("UsuarioPasCli.odt")));
      QStringList claves;
      for (int i = 0; i < w.modelo()->rowCount(); ++i) claves << w.modelo()->index(i, 5).data().toString();
      QStringList ordenadas = claves;
      ordenadas.sort();
      QCOMPARE(claves, ordenadas);  // the grid follows the option too
      int desde = 0;
      // Each password is searched for from the place where the previous one was found, so finding
      // them all proves their order on the sheet as well as their presence.
      for (const QString& c : ordenadas) {
        const int p = texto.indexOf(c, desde);
        QVERIFY2(p >= 0, qPrintable(c));
        desde = p;
      }
    }
    // The destination is global; left on Odt, it would send the prints of later tests to a folder
    // that is deleted with this fixture.
    informes::forzarDestino(informes::Destino::Vista, {});
    QVERIFY(!f.ctx.empresa().existeTabla(tabla));
  }

  void multipuntos_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // M1 has three active points (200, 201, 202), M2 one (301). A minimum keeps CIFs with more
  // points; it stays across a rebuild, and the print shows what the grid shows.
  void multipuntos() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    poblar(f);
    FrmVisuContraMulti w(f.ctx);
    QCOMPARE(w.clientesVisibles(), (QList<int>{200, 201, 202, 301}));
    auto* puntos = w.findChild<QLineEdit*>(QStringLiteral("TxtPuntos"));
    // The minimum must be exceeded, not just reached: with 2, the three points of M1 pass; with 3
    // they do not and the list is empty; with 1, M1 passes and M2, with a single point, stays out.
    puntos->setText(QStringLiteral("2"));
    w.AplicarMinimo();
    QCOMPARE(w.clientesVisibles(), (QList<int>{200, 201, 202}));
    puntos->setText(QStringLiteral("3"));
    w.AplicarMinimo();
    QCOMPARE(w.clientesVisibles(), QList<int>{});
    puntos->setText(QStringLiteral("1"));
    w.AplicarMinimo();
    w.findChild<QCheckBox*>(QStringLiteral("ChkNifFactu"))->click();  // nobody has a billing NIF
    QCOMPARE(w.clientesVisibles(), QList<int>{});
    w.findChild<QCheckBox*>(QStringLiteral("ChkNifFactu"))->click();
    // Ticking and unticking the box rebuilt the list twice. The minimum of 1 must still be in
    // force, or customer 301 would be back.
    QCOMPARE(w.minimoPuntos(), 1);
    QCOMPARE(w.clientesVisibles(), (QList<int>{200, 201, 202}));
    // The list carries every column of the multi-point passwords, then the customer's; the grid
    // shows the window's five.
    const QStringList columnas{QStringLiteral("Empresa"), QStringLiteral("Cif"), QString::fromUtf8("Contraseña"),
                               QStringLiteral("Fecha"), QStringLiteral("Hora"), QStringLiteral("CodAbonado"),
                               QStringLiteral("NombreAbonado"), QStringLiteral("Condabo"), QStringLiteral("Password"),
                               QStringLiteral("Puntos")};
    QAbstractItemModel* lista = w.lista();
    QStringList enLista, enRejilla;
    auto* rejilla = w.findChild<QTableView*>(QStringLiteral("TDBGridDatos"));
    // Sorts the headings into two lists: visible columns by the label the clerk reads, and hidden
    // ones by their own name. A visible column leaves an empty text in the second list, so a name
    // found there is certain to be hidden.
    for (int i = 0; i < lista->columnCount(); ++i) {
      if (!rejilla->isColumnHidden(i)) enRejilla << lista->headerData(i, Qt::Horizontal).toString();
      enLista << (rejilla->isColumnHidden(i) ? lista->headerData(i, Qt::Horizontal).toString() : QString());
    }
    QCOMPARE(enRejilla, (QStringList{QStringLiteral("Contraseña MP"), QStringLiteral("Cliente"), QStringLiteral("Nombre"),
                                     QStringLiteral("Estado"), QStringLiteral("Contraseña")}));
    QCOMPARE(lista->columnCount(), int(columnas.size()));
    for (const QString& c : {QStringLiteral("Empresa"), QStringLiteral("Cif"), QStringLiteral("Fecha"), QStringLiteral("Hora"),
                             QStringLiteral("Puntos")})
      QVERIFY2(enLista.contains(c, Qt::CaseInsensitive), qPrintable(c));
    // The print reads the same rows and the list's columns but Puntos.
    Conexion& e = f.ctx.empresa();
    QList<int> impresos;
    // The print's query is wrapped as a subquery so that its columns and rows can be read without
    // printing. The order by tax number and then code matches that of the grid, which allows the
    // direct comparison of customers below.
    Consulta q = e.consulta(QStringLiteral("SELECT * FROM (%1) x ORDER BY Cif, CodAbonado")
                                .arg(seleccionImpresionMultipuntos(f.ctx, w.minimoPuntos())));
    QStringList deLaHoja;
    for (int i = 0; i < q.columnas(); ++i) deLaHoja << q.nombreColumna(i).toLower();
    QStringList esperadas;
    // Drops the last name, Puntos. Both sides are put in lower case, so the names and their order
    // count but not their capitals.
    for (const QString& c : columnas.mid(0, columnas.size() - 1)) esperadas << c.toLower();
    QCOMPARE(deLaHoja, esperadas);
    while (q.siguiente()) {
      impresos << q.valor(QStringLiteral("CodAbonado")).toInt();
      // With the minimum at 1 only the points of M1 are left, so each row read must carry the
      // password of M1.
      QCOMPARE(q.valor(QString::fromUtf8("Contraseña")).toString(), QStringLiteral("CLAVEM1"));
    }
    QCOMPARE(impresos, w.clientesVisibles());
    w.findChild<QRadioButton*>(QStringLiteral("OptCliente"))->click();
    QCOMPARE(w.clientesVisibles(), (QList<int>{200, 201, 202}));
    // The sheet prints them: the multi-point password and the customers.
    QTemporaryDir salida;
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    w.Imprimir();
    informes::forzarDestino(informes::Destino::Vista, {});
    QCOMPARE(f.dialogos.mensajes(), QStringList());
    const QString texto = prueba::textoPdf(salida.filePath(QString::fromUtf8("ContraseñasMultipuntos1.pdf")));
    QVERIFY2(texto.contains(QStringLiteral("CLAVEM1")) && texto.contains(QStringLiteral("DANIEL")), qPrintable(texto));
  }

  // The letters panel: its filters, "No hay datos", and the merged letters opened.
  void cartasDelPanel() {
    fixturas::Cuentas f;
    poblar(f);
    cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebUsuarios.odt")), QStringLiteral("CartasWeb"),
                           {QStringLiteral("«NombreEnvio»"), QStringLiteral("Usuario «Usuario» Clave «Password»")});
    QStringList abiertos;
    // Takes the place of the program that would open the letter: it notes the path and answers
    // true, as if the document had opened. The count of paths then tells how many documents were
    // opened.
    cartas::fijarAbridorDocumentos([&](const QString& d) { abiertos << d; return true; });
    FrmCreaUsuarioPasCli w(f.ctx);
    w.findChild<QLineEdit*>(QStringLiteral("TxtCodCli1"))->setText(QStringLiteral("500"));
    w.findChild<QToolButton*>(QStringLiteral("CmdImprimirCartas"))->click();
    // Opening the panel copies the window's code into the panel's own box. No customer is numbered
    // 500 or more, so the same value leads to the notice that there is no data.
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("TxtCodCli1C"))->text(), QStringLiteral("500"));
    QVERIFY(!w.filtros()->imprimirCartas());
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("No hay datos"));
    w.findChild<QLineEdit*>(QStringLiteral("TxtCodCli1C"))->clear();
    // Group 2 holds the even codes; 200 and 202 share a multi-point login and are left out.
    w.findChild<QLineEdit*>(QStringLiteral("TxtCodGrupo"))->setText(QStringLiteral("2"));
    w.findChild<QCheckBox*>(QStringLiteral("ChkNoMulti"))->setChecked(true);
    QVERIFY(w.filtros()->imprimirCartas());
    QCOMPARE(abiertos.size(), 1);
    // The active customers of group 2 are 100, 150, 200 and 202. Leaving out the multi-point ones
    // removes 200 and 202, which share M1, and two letters remain.
    QCOMPARE(codigos(fixturas::filas(f.ctx.empresa(), tablaCartasUsuario(f.ctx), QStringLiteral("Orden")), "cliente"),
             (QList<int>{100, 150}));
    const QString texto = cartas::textoDocumento(abiertos.first());
    QVERIFY(texto.contains(QStringLiteral("Usuario beatriz Clave GUARDADA")));
    // ANA has no login stored in company 1, and the letter must not borrow the one that customer
    // 100 has in company 2. A letter prints stored logins only, so both fields come out blank.
    QVERIFY(texto.contains(QStringLiteral("Usuario  Clave ")));  // no stored login: empty
    // A missing template: the merge says so and opens nothing.
    QFile::remove(QDir(f.carpetaCartas).filePath(QStringLiteral("WebUsuarios.odt")));
    QVERIFY(!w.filtros()->imprimirCartas());
    QCOMPARE(f.dialogos.mensajes().last(), cartas::kNoExisteCarta);
    // Still the one document from the earlier merge, so the failed one opened nothing.
    QCOMPARE(abiertos.size(), 1);
  }

  // The demo's password letter, asked for with key presses and clicks: the merged document and
  // the PDF LibreOffice makes of it keep the template's blank between the postal code and the town.
  void cartaDeLaDemo_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void cartaDeLaDemo() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    poblar(f);
    demo::crearPlantillasCartas(f.carpetaCartas);
    QStringList abiertos;
    cartas::fijarAbridorDocumentos([&](const QString& d) { abiertos << d; return true; });
    FrmCreaUsuarioPasCli w(f.ctx);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("CmdImprimirCartas")), Qt::LeftButton);
    auto* desde = w.findChild<QLineEdit*>(QStringLiteral("TxtCodCli1C"));
    desde->setFocus();
    QTest::keyClicks(desde, QStringLiteral("100"));
    QTest::keyClick(desde, Qt::Key_Return);
    // Return has moved the focus on from the first code box, so the second 100 is typed wherever
    // the focus now is, as a clerk would do it. With 100 at both ends the letter is for ANA alone.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("CmdPrint")), Qt::LeftButton);
    QCOMPARE(abiertos.size(), 1);
    const QStringList lineas = cartas::textoDocumento(abiertos.first()).split(QStringLiteral("\r\n"));
    // The list is searched for a whole line, so an extra or a missing blank between postal code
    // and town fails here.
    QVERIFY2(lineas.contains(QStringLiteral("41002 Sevilla")), qPrintable(lineas.join(QLatin1Char('|'))));
    // The skip comes after the merged document has been checked, so a machine without LibreOffice
    // still tests the merge and loses only the PDF part.
    if (!prueba::hayLibreOffice()) QSKIP("Sin LibreOffice (scripts/install-deps lo instala)");
    QTemporaryDir pdf;
    const QString texto = prueba::textoPdf(prueba::convertirPdf(abiertos.first(), pdf.path()));
    QVERIFY2(texto.contains(QStringLiteral("41002 Sevilla")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("ANA O'NEILL")), qPrintable(texto));
  }

  // Code boxes take digits only, pasted text included; leaving one shows its name or empties it;
  // look-up buttons open, close and pick; a quote in the search text is only text.
  void cajasYBusquedas_data() {
    QTest::addColumn<bool>("multipuntos");
    QTest::newRow("FrmCreaUsuarioPasCli") << false;
    QTest::newRow("FrmVisuContraMulti") << true;
  }
  void cajasYBusquedas() {
    QFETCH(bool, multipuntos);
    fixturas::Cuentas f;
    poblar(f);
    // Both windows are held as a plain QWidget so that one body can test the two. The casts below
    // go back to the real class, chosen by the same flag, to reach the filters.
    std::unique_ptr<QWidget> w(multipuntos ? static_cast<QWidget*>(new FrmVisuContraMulti(f.ctx))
                                           : static_cast<QWidget*>(new FrmCreaUsuarioPasCli(f.ctx)));
    FiltrosContrasenas* filtros = multipuntos ? static_cast<FrmVisuContraMulti*>(w.get())->filtros()
                                              : static_cast<FrmCreaUsuarioPasCli*>(w.get())->filtros();
    w->show();  // the pop-up is a child of the window
    QCOMPARE(w->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^CmdBuscar\\("))).size(), multipuntos ? 18 : 24);
    auto* cod = w->findChild<QLineEdit*>(QStringLiteral("TxtCodCli1C"));
    auto* nom = w->findChild<QLineEdit*>(QStringLiteral("TxtNomCli1C"));
    // Typed key by key, the letter and the quote are dropped and 100 remains.
    QTest::keyClicks(cod, QStringLiteral("1a0'0"));
    QCOMPARE(cod->text(), QStringLiteral("100"));
    cod->clear();
    QApplication::clipboard()->setText(QStringLiteral("1 OR 1=1"));
    cod->paste();
    // The digits of the pasted text are kept in their order: "1 OR 1=1" has three ones and becomes
    // 111.
    QCOMPARE(cod->text(), QStringLiteral("111"));
    cod->setText(QStringLiteral("100"));
    // Called directly because setText does not move the focus, so the box is never left in the way
    // that would start the look-up.
    filtros->buscarNombre(QStringLiteral("TxtCodCli1C"));
    QCOMPARE(nom->text(), QStringLiteral("ANA O'NEILL"));
    cod->setText(QStringLiteral("300"));  // left 37 months ago: as if it did not exist
    filtros->buscarNombre(QStringLiteral("TxtCodCli1C"));
    QVERIFY(cod->text().isEmpty());
    QVERIFY(nom->text().isEmpty());
    auto* grupo = w->findChild<QLineEdit*>(QStringLiteral("TxtCodGrupo"));
    grupo->setText(QStringLiteral("3"));  // another company's group
    filtros->buscarNombre(QStringLiteral("TxtCodGrupo"));
    QVERIFY(grupo->text().isEmpty());
    // Look-ups: button 13 searches the groups' names, a quote included.
    ListaBusqueda* l = filtros->lista();
    // The blanks around the text must not count: the search still finds the one group, quote and
    // all.
    w->findChild<QLineEdit*>(QStringLiteral("TxtNomGrupo"))->setText(QStringLiteral(" O'Brien "));
    filtros->pulsarBuscar(13);
    QVERIFY(l->visible());
    QCOMPARE(l->filas(), 1);
    QCOMPARE(l->valor(0, 1).toString(), QStringLiteral("Bimestral O'Brien"));
    // The same button pressed again while its list is open closes it.
    filtros->pulsarBuscar(13);
    QVERIFY(!l->visible());
    filtros->pulsarBuscar(6);  // customers by code
    QCOMPARE(l->valor(0, 0).toInt(), 100);
    // The look-up offers the same six active customers as the main list, so 300 and 400 cannot be
    // picked here either. Row 0 is 100 and row 1 is 150, the one chosen next.
    QCOMPARE(l->filas(), 6);
    l->elegir(1);
    QVERIFY(!l->visible());
    QCOMPARE(cod->text(), QStringLiteral("150"));
    QCOMPARE(nom->text(), QStringLiteral("BEATRIZ"));
    filtros->pulsarBuscar(14);  // groups from "M" on
    w->findChild<QLineEdit*>(QStringLiteral("TxtNomGrupo"))->setText(QStringLiteral("M"));
    // The text was changed while the list was open, so this press closes it and the next one opens
    // it again with the new text. From "M" on there is Mensual; Bimestral comes before it, and the
    // group of company 2 is not offered.
    filtros->pulsarBuscar(14);
    filtros->pulsarBuscar(14);
    QCOMPARE(l->filas(), 1);
    QCOMPARE(l->valor(0, 1).toString(), QStringLiteral("Mensual"));
  }
};

PRUEBA_MAIN(PruebaUsuariosPasCli)
#include "prueba_usuarios_pas_cli.moc"
