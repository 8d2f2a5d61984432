// The retailer logins (web on MariaDB) and the web password changes window.
#include "aplicacion_prueba.h"
#include "accounts/frm_modif_contrasenas.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "entorno_cuentas.h"

#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }

QStringList filasComercializadoras(EntornoCuentas& e) {
  QStringList r;
  Consulta q = e.web().consulta(s("SELECT NombreEmpresa, Usuario, Password FROM PasswordComercializadoras ORDER BY NombreEmpresa, Usuario"));
  while (q.siguiente()) r << q.valor(0).toString() + QLatin1Char('|') + q.valor(1).toString() + QLatin1Char('|') + q.valor(2).toString();
  return r;
}

void escribir(FrmPasCom& w, const QString& nombre, const QString& usuario, const QString& clave) {
  w.findChild<QLineEdit*>(s("TxtEmpresa"))->setText(nombre);
  w.findChild<QLineEdit*>(s("TxtUsuario"))->setText(usuario);
  w.findChild<QLineEdit*>(s("TxtPasword"))->setText(clave);
}

void cambio(EntornoCuentas& e, const QVariant& cliente, const QVariant& usuario, const QVariant& antigua, const QVariant& actual) {
  demo::insertar(e.web(), nombres::CambioContrasenaWeb, {s("Cliente"), s("Usuario"), s("ContraseñaAntigua"), s("ContraseñaActual")},
                 {cliente, usuario, antigua, actual});
}
}  // namespace

class PruebaCuentasWeb : public QObject {
  Q_OBJECT
 private slots:
  void comercializadoras_data() {
    QTest::addColumn<int>("fila");  // -1: a new row
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("duplicado");
    QTest::addColumn<QStringList>("queda");
    const QString acmeAna = s("ACME|ana| a1 "), acmeJuan = s("ACME|juan|j1");
    QTest::newRow("par repetido") << -1 << s("acme") << s("JUAN") << s("x") << true << QStringList{acmeAna, acmeJuan};
    QTest::newRow("mismo usuario en otra") << -1 << s("BETA") << s("juan") << s("x") << false
                                           << QStringList{acmeAna, acmeJuan, s("BETA|juan|x")};
    QTest::newRow("solo cambia mayúsculas") << 1 << s("ACME") << s("Juan") << s("j1") << false
                                            << QStringList{acmeAna, s("ACME|Juan|j1")};
    QTest::newRow("usuario de otra fila") << 1 << s("ACME") << s("ana") << s("j1") << true << QStringList{acmeAna, acmeJuan};
    QTest::newRow("comillas") << -1 << s("LUZ D'ORO") << s("o'neil") << s(" p'w ") << false
                              << QStringList{acmeAna, acmeJuan, s("LUZ D'ORO|o'neil| p'w ")};
    QTest::newRow("nombre y usuario vacíos") << -1 << QString() << QString() << QString() << false
                                             << QStringList{s(" | |"), acmeAna, acmeJuan};
    QTest::newRow("la clave cargada conserva sus blancos") << 0 << s("ACME") << s("ana") << QString() << false
                                                           << QStringList{acmeAna, acmeJuan};
  }
  void comercializadoras() {
    QFETCH(int, fila);
    QFETCH(QString, nombre);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(bool, duplicado);
    QFETCH(QStringList, queda);
    REQUIERE_MARIADB();
    EntornoCuentas e(s("pascom"), true);
    const QStringList c{s("NombreEmpresa"), s("Usuario"), s("Password")};
    demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {s("ACME"), s("juan"), s("j1")});
    demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {s("ACME"), s("ana"), s(" a1 ")});
    FrmPasCom w(e.ctx);
    QCOMPARE(w.filas(), 2);
    auto* rejilla = w.findChild<QTableView*>(s("TdbgridDatos"));
    if (fila < 0) {
      w.findChild<QToolButton*>(s("cmdAltas"))->click();
    } else {
      MoverRejilla(rejilla, fila);
      w.findChild<QToolButton*>(s("cmdEditar"))->click();
      QCOMPARE(w.findChild<QLineEdit*>(s("TxtPasword"))->text(), fila == 0 ? s(" a1 ") : s("j1"));
    }
    QVERIFY(!w.findChild<QWidget*>(s("PanelDatos"))->isHidden());
    if (clave.isNull() && fila >= 0) clave = w.findChild<QLineEdit*>(s("TxtPasword"))->text();
    escribir(w, nombre, usuario, clave);
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.mensajes(), duplicado ? QStringList{s("Los datos ya existen")} : QStringList());
    QCOMPARE(w.findChild<QToolButton*>(s("CmdGrabar"))->isEnabled(), duplicado);
    QCOMPARE(filasComercializadoras(e), queda);
    if (!duplicado) {
      const QModelIndex i = rejilla->currentIndex();
      QCOMPARE(rejilla->model()->data(rejilla->model()->index(i.row(), 1)).toString(), usuario.isEmpty() ? s(" ") : usuario);
    }
  }

  // Rows whose name, user or password is Null are found again by the edit and the delete; a row
  // another clerk changed meanwhile is reported and nothing is written.
  void comercializadorasNulas_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void comercializadorasNulas() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoCuentas e(s("pascom_nulos"), mariadb);
    const QStringList c{s("NombreEmpresa"), s("Usuario"), s("Password")};
    demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {QVariant(), s("sinnombre"), s("p1")});
    demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {s("BETA"), QVariant(), QVariant()});
    demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {s("GAMMA"), s("g"), s("p3")});
    FrmPasCom w(e.ctx);
    QCOMPARE(w.filas(), 3);
    auto* rejilla = w.findChild<QTableView*>(s("TdbgridDatos"));
    auto* grabar = w.findChild<QToolButton*>(s("CmdGrabar"));
    // Edit the row without a name: that row is saved (an empty name is stored as one blank).
    MoverRejilla(rejilla, 0);
    w.Editar();
    w.findChild<QLineEdit*>(s("TxtPasword"))->setText(s("nueva"));
    grabar->click();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QVERIFY(!grabar->isEnabled());
    QCOMPARE(e.contar(e.web(), nombres::PasswordComercializadoras, s("NombreEmpresa IS NULL")), qint64(0));
    QCOMPARE(e.contar(e.web(), nombres::PasswordComercializadoras,
                      s("NombreEmpresa = ' ' AND Usuario = 'sinnombre' AND Password = 'nueva'")),
             qint64(1));
    // Delete the row without a user.
    MoverRejilla(rejilla, 1);
    e.dialogos.responder({true});
    w.Borrar();
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QCOMPARE(e.contar(e.web(), nombres::PasswordComercializadoras, s("NombreEmpresa = 'BETA'")), qint64(0));
    QCOMPARE(w.filas(), 2);
    // Another clerk changes GAMMA's password while it is being edited: nothing is written.
    MoverRejilla(rejilla, 1);
    w.Editar();
    e.web().ejecutar(s("UPDATE PasswordComercializadoras SET Password = 'otra' WHERE NombreEmpresa = 'GAMMA'"));
    w.findChild<QLineEdit*>(s("TxtPasword"))->setText(s("mia"));
    grabar->click();
    QCOMPARE(e.dialogos.mensajes(), QStringList{s("No se ha grabado nada: el registro ya no está en la web como se mostraba "
                                                  "(otro usuario lo ha cambiado o borrado).")});
    QVERIFY(grabar->isEnabled());  // edit mode stays, with what was typed
    QCOMPARE(w.findChild<QLineEdit*>(s("TxtPasword"))->text(), s("mia"));
    QCOMPARE(e.contar(e.web(), nombres::PasswordComercializadoras, s("Password = 'otra'")), qint64(1));
    w.Cancelar();
    // And a row deleted meanwhile is said, not silently skipped.
    e.dialogos.limpiar();
    e.web().ejecutar(s("DELETE FROM PasswordComercializadoras WHERE NombreEmpresa = 'GAMMA'"));
    e.dialogos.responder({true});
    w.Borrar();
    QCOMPARE(e.dialogos.mensajes(), QStringList{s("No se ha borrado nada: el registro ya no está en la web como se mostraba "
                                                  "(otro usuario lo ha cambiado o borrado).")});
    QCOMPARE(w.filas(), 1);
  }

  // Deleting the last row makes the new last row current; deleting the only one leaves the grid empty.
  void borrar() {
    REQUIERE_MARIADB();
    EntornoCuentas e(s("pascom_borrar"), true);
    const QStringList c{s("NombreEmpresa"), s("Usuario"), s("Password")};
    for (const char* u : {"a", "b", "c"}) demo::insertar(e.web(), nombres::PasswordComercializadoras, c, {s("X"), s(u), s("p")});
    FrmPasCom w(e.ctx);
    auto* rejilla = w.findChild<QTableView*>(s("TdbgridDatos"));
    MoverRejilla(rejilla, 2);
    e.dialogos.responder({true});
    w.Borrar();
    QCOMPARE(w.filas(), 2);
    QCOMPARE(w.filaActual(), 1);
    MoverRejilla(rejilla, 0);
    e.dialogos.responder({true});
    w.Borrar();
    QCOMPARE(w.filaActual(), 0);
    QCOMPARE(filasComercializadoras(e), QStringList{s("X|b|p")});
  }

  // Only the listed changes that were applied leave the web: a change for a customer without a login
  // and one that arrives while the window is open stay. Password alone changes.
  void cambios() {
    EntornoCuentas e(s("modif"));
    e.login(1, 1, s("VIEJAUNO"));
    e.login(1, 3, s("VIEJATRE"));
    e.login(2, 1, s("OTRAEMPR"));
    e.empresa().ejecutar(s("UPDATE ClientesPassword SET Fecha='01/01/2024', Hora='10:00' WHERE Empresa=1 AND Cliente=1"));
    demo::insertar(e.web(), nombres::DatosRegistrados, {s("CodigoCliente"), s("SuministroNombre")}, {1, s("ANA PÉREZ")});
    cambio(e, 1, s("1"), s("VIEJAUNO"), s("nueva1"));
    cambio(e, 1, s("1"), s("nueva1"), s("nueva2"));
    cambio(e, 2, s("2"), QVariant(), s("sinlogin"));
    FrmModifContrasenas w(e.ctx);
    QCOMPARE(w.objectName(), s("FrmModifContraseñas"));
    QCOMPARE(int(w.lista().size()), 3);
    QCOMPARE(w.lista().front().nombre.toString(), s("ANA PÉREZ"));
    cambio(e, 3, s("3"), s("VIEJATRE"), s("tarde"));  // after the list was read
    e.dialogos.responder({false});
    w.Grabar();
    QCOMPARE(e.contar(e.web(), nombres::CambioContrasenaWeb), qint64(4));
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.logins(1), (QStringList{s("1:nueva2"), s("3:VIEJATRE")}));
    QCOMPARE(e.logins(2), QStringList{s("1:OTRAEMPR")});
    QCOMPARE(e.empresa().valor(s("SELECT Fecha || ' ' || Hora FROM ClientesPassword WHERE Empresa=1 AND Cliente=1")).toString(),
             s("01/01/2024 10:00"));
    QStringList quedan;
    Consulta q = e.web().consulta(s("SELECT Cliente FROM Cambio_Contraseña ORDER BY Cliente"));
    while (q.siguiente()) quedan << q.valor(0).toString();
    QCOMPARE(quedan, (QStringList{s("2"), s("3")}));
    QVERIFY(e.dialogos.mensajes().last().startsWith(s("Datos Actualizados")));
    QCOMPARE(int(w.lista().size()), 2);
  }

  void cambiosQueSalenDeLaWeb_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // The applied changes leave the web together, and no row that was not one of them goes: rows that
  // came for the same customers after the list was read stay. Where MariaDB cannot tell such a row
  // from the applied one by its values (texts compared without regard to case), neither goes;
  // SQLite deletes the rows read by their rowids. Identical changes, and a change with no user, go
  // as the others.
  void cambiosQueSalenDeLaWeb() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoCuentas e(s("modif_salen"), mariadb, mariadb);
    for (int c = 1; c <= 5; ++c) e.login(1, c, s("V%1").arg(c));
    for (int c = 1; c <= 4; ++c) cambio(e, c, s("u%1").arg(c), s("V%1").arg(c), s("N%1").arg(c));
    cambio(e, 4, s("u4"), s("V4"), s("N4"));
    cambio(e, 5, QVariant(QMetaType(QMetaType::QString)), s("V5"), s("N5"));
    FrmModifContrasenas w(e.ctx);
    QCOMPARE(int(w.lista().size()), 6);
    cambio(e, 2, s("u2"), s("V2"), s("n2"));
    cambio(e, 3, s("u3"), s("V3"), s("OTRA3"));
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.mensajes().last(), s("Datos Actualizados"));
    QCOMPARE(e.logins(1), (QStringList{s("1:N1"), s("2:N2"), s("3:N3"), s("4:N4"), s("5:N5")}));
    QStringList quedan;
    Consulta q = e.web().consulta(s("SELECT Cliente, %1 FROM %2")
                                      .arg(e.web().citar(s("ContraseñaActual")), e.web().citar(nombres::CambioContrasenaWeb)));
    while (q.siguiente()) quedan << q.valor(0).toString() + QLatin1Char(':') + q.valor(1).toString();
    quedan.sort();
    const QStringList esperadas =
        mariadb ? QStringList{s("2:N2"), s("2:n2"), s("3:OTRA3")} : QStringList{s("2:n2"), s("3:OTRA3")};
    QCOMPARE(quedan, esperadas);
  }

  void pedidaDeNuevo_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  // A customer asks for B, then A, and, once the list is shown, for B again: the same row as his
  // first. The save applies the two listed and deletes those two rows alone; the next save applies
  // the third, and he ends on B. Two identical changes listed go, both.
  void pedidaDeNuevo() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    EntornoCuentas e(s("modif_otra_vez"), mariadb, mariadb);
    e.login(1, 1, s("A"));
    e.login(1, 2, s("V"));
    cambio(e, 1, s("u1"), s("A"), s("B"));
    cambio(e, 1, s("u1"), s("B"), s("A"));
    cambio(e, 2, s("u2"), s("V"), s("N"));
    cambio(e, 2, s("u2"), s("V"), s("N"));
    FrmModifContrasenas w(e.ctx);
    QCOMPARE(int(w.lista().size()), 4);
    // The list is ordered by customer alone: MariaDB may give a customer's changes in another order.
    QString ultima;
    for (const CambioContrasena& c : w.lista())
      if (c.cliente.toInt() == 1) ultima = c.actual.toString();
    cambio(e, 1, s("u1"), s("A"), s("B"));
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.dialogos.mensajes().last(), s("Datos Actualizados"));
    QCOMPARE(e.logins(1), (QStringList{s("1:") + ultima, s("2:N")}));
    QCOMPARE(e.contar(e.web(), nombres::CambioContrasenaWeb), qint64(1));
    QCOMPARE(int(w.lista().size()), 1);
    e.dialogos.responder({true});
    w.findChild<QToolButton*>(s("CmdGrabar"))->click();
    QCOMPARE(e.logins(1), (QStringList{s("1:B"), s("2:N")}));
    QCOMPARE(e.contar(e.web(), nombres::CambioContrasenaWeb), qint64(0));
  }

  // The print: a work table per company and user, as wide as its longest value, dropped at the end.
  void hoja() {
    EntornoCuentas e(s("modif_hoja"));
    cambio(e, 7, s("un-usuario-muy-largo-de-la-web"), s("a"), s("b"));
    QTemporaryDir salida;
    informes::forzarDestino(informes::Destino::Pdf, salida.path());
    FrmModifContrasenas w(e.ctx);
    w.findChild<QToolButton*>(s("cmdImprimir"))->click();
    informes::forzarDestino(informes::Destino::Vista, QString());
    QCOMPARE(e.dialogos.mensajes(), QStringList());
    QVERIFY(QFile::exists(salida.filePath(s("ModifContraseñas.pdf"))));
    QVERIFY(!e.empresa().existeTabla(s("TmpModifContraseñas_1_15")));
  }
};

PRUEBA_MAIN(PruebaCuentasWeb)
#include "prueba_cuentas_web.moc"
