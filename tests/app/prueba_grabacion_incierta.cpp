// Every window where a clerk saves, when the company's answer to the save's COMMIT does not come in
// time (a real relay between the program and the test server): the server did it and the answer was
// held, or it never got it. Either way the clerk is told the outcome is unknown and what to check,
// never that nothing was saved. The next save reads what is stored before it writes: the clerk's own
// saved row is neither stored twice nor told as changed by another user; a save that was not done is
// done then; a row another clerk changed meanwhile is left as it is and said so. A correction typed
// after the unknown outcome is what the next save writes, once, over the row the first one stored
// (or as a new row when it stored none); out of edit mode the window shows what is stored.
#include "aplicacion_prueba.h"
#include "accounts/frm_crea_usuario_pas_cli.h"
#include "accounts/frm_modif_contrasenas.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "entorno_cuentas.h"
#include "fixturas_cambios.h"
#include "requests/certificados/frm_solicitud.h"
#include "fixturas_titular.h"
#include "requests/domiciliacion/frm_cambio_domiciliacion.h"
#include "requests/titular/frm_titular.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }

// One run: the databases, the relay and the window, and what the written tables should hold.
struct Caso {
  prueba::Intermediario intermediario;
  std::unique_ptr<fixturas::Bases> bases;
  std::unique_ptr<EntornoCuentas> cuentas;
  std::unique_ptr<Conexion> directa;  // the company database, not through the relay
  std::unique_ptr<QWidget> ventana;
  // What the written tables hold (`guardado`): before the save, once the first save was done,
  // after the second save, after it when another clerk changed the row in between, and after it
  // when the clerk typed a correction in between.
  QStringList antes, hecha, final, ajeno, corregida;
  // What the window shows after the second save (as rows of `guardado`).
  QStringList mostrada;
  DialogosGuion& dialogos() { return bases ? bases->dialogos : cuentas->dialogos; }
  Contexto& ctx() { return bases ? bases->ctx : cuentas->ctx; }
  // The company connection (or `web`'s) goes through the relay from now on, and waits 2 seconds
  // for an answer; `directa` reaches the same database straight.
  void porIntermediario(bool web = false) {
    std::unique_ptr<Conexion>& c = web ? ctx().ConexionWeb : ctx().ConexionEmpresa;
    directa = std::make_unique<Conexion>(c->parametros());
    directa->abrir();
    ParametrosConexion p = intermediario.por(c->parametros());
    p.segundosRespuesta = 2;
    c = std::make_unique<Conexion>(p);
    c->abrir();
  }
  QStringList filas(const QString& sql, Conexion* c = nullptr) {
    QStringList r;
    Consulta q = (c ? *c : *directa).consulta(sql);
    while (q.siguiente()) {
      QStringList f;
      for (int i = 0; i < q.columnas(); ++i) f << q.valor(i).toString();
      r << f.join(QLatin1Char('|'));
    }
    return r;
  }
  template <typename T>
  T* hijo(const char* nombre) {
    return ventana->findChild<T*>(s(nombre));
  }
  void pulsar(const char* boton) {
    QAbstractButton* b = hijo<QAbstractButton>(boton);
    QVERIFY2(b && b->isEnabled(), boton);
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

struct Grabador {
  std::function<void(Caso&)> preparar;                // databases, window, what the clerk types
  std::function<void(Caso&)> grabar;                  // the clerk's save
  std::function<QStringList(Caso&)> guardado;         // what the written tables hold
  QString comprobar;                                  // what the unknown outcome says to check
  std::function<QStringList(bool hecha)> segunda;     // what the second save says
  std::function<void(Caso&)> otro = nullptr;          // another clerk's change, between the saves
  QString dichoConOtro = {};                          // what the second save then says
  bool edita = true;                                  // the save is made in edit mode (a transfer is not)
  // A statement the save writes once: none again after a save that was done, unless to write a
  // correction.
  QString escritura = {};
  QString patron = QStringLiteral("^COMMIT");  // the statement whose answer is held or lost
  std::function<QStringList(Caso&)> mostrado = nullptr;  // what the window shows, as rows of `guardado`
  // The clerk's correction after the unknown outcome, typed key by key (it sets `corregida` and
  // `mostrada`), what the save then says, and whether it writes `escritura` once more.
  std::function<void(Caso&)> corregir = nullptr;
  std::function<QStringList(bool hecha)> dichoCorregida = [](bool) { return QStringList{}; };
  bool corregidaEscribe = true;
  std::function<void(Caso&)> grabarCorregida = nullptr;  // the save of the correction, when not `grabar`
};

// "Solicitud Facturas": one request of customer 3, as a record window lists them.
void solicitudes(Caso& c) {
  c.bases = std::make_unique<fixturas::Bases>(true);
  fixturas::solicitud(*c.bases->ctx.ConexionEmpresa, nombres::WEBISolicitudFacturas, 1, 3, fixturas::dia(2024, 1, 1),
                      fixturas::dia(2024, 6, 30), fixturas::dia(2024, 7, 1), fixturas::hora(10, 30), s("inicial"));
  c.porIntermediario();
  c.ventana = std::make_unique<FrmSolicitud>(c.ctx(), VarianteSolicitud::Facturas);
  c.ventana->show();
}

// The holder change's customer and every request, as stored.
QStringList titularGuardado(Caso& c) {
  return c.filas(s("SELECT CodAbonado, NombreAbonado, ActualizarWeb FROM %1 WHERE empresa = 1 AND CodAbonado = 13")
                     .arg(c.directa->citar(nombres::Abonados))) +
         c.filas(s("SELECT 'solicitud', CodigoCliente, CambioTitular FROM %1 WHERE Empresa = 1 ORDER BY CodigoCliente")
                     .arg(c.directa->citar(nombres::WEBIDatosRegistrados)));
}

QStringList solicitudesGuardadas(Caso& c) {
  return c.filas(s("SELECT NumeroCliente, Observaciones FROM %1 WHERE Empresa = 1 ORDER BY NumeroCliente")
                     .arg(c.directa->citar(nombres::WEBISolicitudFacturas)));
}

void teclear(QWidget* caja, const QString& texto) {
  caja->setFocus(Qt::OtherFocusReason);
  if (auto* l = qobject_cast<QLineEdit*>(caja)) l->selectAll();
  QTest::keyClicks(caja, texto);
}

// Remarks typed over whatever the box holds.
void teclearObservaciones(Caso& c, const QString& texto) {
  auto* obs = c.hijo<QPlainTextEdit>("TxtObs");
  obs->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(obs, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(obs, texto);
  QCOMPARE(obs->toPlainText(), texto);
}

// A record window's customer box and remarks, as "cliente|observaciones".
std::function<QStringList(Caso&)> clienteYObservaciones(const char* cliente) {
  return [cliente](Caso& c) {
    return QStringList{c.hijo<QLineEdit>(cliente)->text() + QLatin1Char('|') + c.hijo<QPlainTextEdit>("TxtObs")->toPlainText()};
  };
}

QString siHecha() {
  return s("La grabación anterior sí llegó a hacerse: los datos ya estaban grabados y no se han vuelto a grabar. Se "
           "muestra el registro tal como está guardado.");
}

// What a record window's unknown outcome says to check, and what its second save says.
QString grabarOtraVez() { return s("Al pulsar Grabar otra vez se leerá antes el registro tal como está guardado"); }
QStringList segundaDeFicha(bool hecha) { return hecha ? QStringList{siHecha()} : QStringList{}; }

// "Password de Comercializadoras" over a web database reached through the relay: ACME's login and
// BETA's.
void comercializadoras(Caso& c, bool conAcme) {
  c.cuentas = std::make_unique<EntornoCuentas>(s("incierta_com"), true);
  Conexion& w = c.cuentas->web();
  for (const auto& [nombre, usuario, clave] : {std::tuple{"ACME", "ana", "a1"}, std::tuple{"BETA", "bea", "b0"}}) {
    if (!conAcme && QLatin1String(nombre) == QLatin1String("ACME")) continue;
    demo::insertar(w, nombres::PasswordComercializadoras, {s("NombreEmpresa"), s("Usuario"), s("Password")},
                   {s(nombre), s(usuario), s(clave)});
  }
  c.porIntermediario(true);
  c.ventana = std::make_unique<FrmPasCom>(c.ctx());
  c.ventana->show();
}

QStringList comercializadorasGuardadas(Caso& c) {
  return c.filas(s("SELECT NombreEmpresa, Usuario, Password FROM %1 ORDER BY NombreEmpresa")
                     .arg(c.directa->citar(nombres::PasswordComercializadoras)));
}

// The grid's current row, as "nombre|usuario|password".
QStringList comercializadoraMostrada(Caso& c) {
  auto* rejilla = c.hijo<QTableView>("TdbgridDatos");
  const QModelIndex i = rejilla->currentIndex();
  QStringList f;
  for (int col = 0; col < 3; ++col) f << rejilla->model()->index(i.row(), col).data().toString();
  return {f.join(QLatin1Char('|'))};
}

void teclearClaveComercializadora(Caso& c, const char* clave, const char* tabla) {
  teclear(c.hijo<QLineEdit>("TxtPasword"), s(clave));
  c.corregida = {s(tabla), s("BETA|bea|b0")};
  c.mostrada = {s(tabla)};
}

const QString kHechaComercializadora =
    s("La grabación anterior sí llegó a hacerse: los datos ya estaban grabados y no se han vuelto a grabar.");

const std::map<QString, Grabador>& grabadores() {
  static const std::map<QString, Grabador> g = {
      // A new request typed in a record window.
      {s("ficha, alta"),
       {.preparar =
            [](Caso& c) {
              solicitudes(c);
              c.antes = {s("3|inicial")};
              c.hecha = c.final = {s("3|inicial"), s("8|nueva")};
              c.mostrada = {s("8|nueva")};
              c.pulsar("cmdAltas");
              const std::pair<const char*, const char*> cajas[] = {{"TxtCodCli", "8"},         {"TxtFecha", "01/01/2024"},
                                                                   {"TxtFechaFin", "30/06/2024"}, {"TxtFechaR", "01/07/2024"},
                                                                   {"TxtHoraR", "09:00"}};
              for (const auto& [caja, texto] : cajas) {
                teclear(c.hijo<QLineEdit>(caja), s(texto));
                QCOMPARE(c.hijo<QLineEdit>(caja)->text(), s(texto));
              }
              teclear(c.hijo<QPlainTextEdit>("TxtObs"), s("nueva"));
            },
        .grabar = [](Caso& c) { c.pulsar("CmdGrabar"); },
        .guardado = solicitudesGuardadas,
        .comprobar = grabarOtraVez(),
        .segunda = segundaDeFicha,
        .escritura = s("^(INSERT INTO|UPDATE)\\W+WEBISolicitudFacturas\\b"),
        .mostrado = clienteYObservaciones("TxtCodCli"),
        // The new request's remarks: the row the first save stored takes them (no second request),
        // or the request is stored with them.
        .corregir =
            [](Caso& c) {
              teclearObservaciones(c, s("corregida"));
              c.corregida = {s("3|inicial"), s("8|corregida")};
              c.mostrada = {s("8|corregida")};
            }}},
      // A request's remarks changed in a record window.
      {s("ficha, cambio"),
       {.preparar =
            [](Caso& c) {
              solicitudes(c);
              c.antes = {s("3|inicial")};
              c.hecha = c.final = c.mostrada = {s("3|inicial revisada")};
              c.ajeno = {s("3|AJENA")};
              c.pulsar("cmdEditar");
              auto* obs = c.hijo<QPlainTextEdit>("TxtObs");
              obs->setFocus(Qt::OtherFocusReason);
              obs->moveCursor(QTextCursor::End);
              QTest::keyClicks(obs, s(" revisada"));
            },
        .grabar = [](Caso& c) { c.pulsar("CmdGrabar"); },
        .guardado = solicitudesGuardadas,
        .comprobar = grabarOtraVez(),
        .segunda = segundaDeFicha,
        .otro =
            [](Caso& c) {
              c.directa->ejecutar(s("UPDATE %1 SET Observaciones = 'AJENA' WHERE Empresa = 1 AND NumeroCliente = 3")
                                      .arg(c.directa->citar(nombres::WEBISolicitudFacturas)));
            },
        .dichoConOtro = s("Los datos de este registro han cambiado desde que se mostraron: otro usuario o la recepción de la "
                          "Web los ha grabado.\nNo se ha grabado nada."),
        .escritura = s("^UPDATE\\W+WEBISolicitudFacturas\\b"),
        .mostrado = clienteYObservaciones("TxtCodCli"),
        // Typed back to what was read: the row the first save changed goes back to it.
        .corregir =
            [](Caso& c) {
              teclearObservaciones(c, s("inicial"));
              c.corregida = c.mostrada = {s("3|inicial")};
            }}},
      // A received change request's remarks, saved from its review window (its own save, the same rule).
      {s("ficha de cambio"),
       {.preparar =
            [](Caso& c) {
              auto b = std::make_unique<fixturas::BasesCambios>(true);
              Conexion& e = *b->ctx.ConexionEmpresa;
              fixturas::abonado(e, 1, 40, {{s("NombreAbonado"), s("ROSA NAVARRO")}});
              fixturas::solicitudCambio(e, 1, 40,
                                        {{s("CambioSeccionBanco"), s("SI")}, {s("FormaPago"), s("Domiciliación bancaria")},
                                         {s("BancoDomiciliado"), s("CaixaBank")}, {s("NumeroCuenta"), s("21000418450200051332")},
                                         {s("iban"), s("ES9121000418450200051332")}, {s("Observaciones"), s("inicial")},
                                         {s("FechaRegistro"), fixturas::dia(2024, 5, 6)},
                                         {s("HoraRegistro"), fixturas::hora(11, 5, 20)}});
              c.bases = std::move(b);
              c.porIntermediario();
              c.ventana = std::make_unique<FrmCambioDomiciliacion>(c.ctx());
              c.ventana->show();
              c.antes = {s("40|inicial")};
              c.hecha = c.final = c.mostrada = {s("40|inicial revisada")};
              c.pulsar("cmdEditar");
              auto* obs = c.hijo<QPlainTextEdit>("TxtObs");
              obs->setFocus(Qt::OtherFocusReason);
              obs->moveCursor(QTextCursor::End);
              QTest::keyClicks(obs, s(" revisada"));
            },
        .grabar = [](Caso& c) { c.pulsar("CmdGrabar"); },
        .guardado =
            [](Caso& c) {
              return c.filas(s("SELECT CodigoCliente, Observaciones FROM %1 WHERE Empresa = 1 AND CodigoCliente = 40")
                                 .arg(c.directa->citar(nombres::WEBIDatosRegistrados)));
            },
        .comprobar = grabarOtraVez(),
        .segunda = segundaDeFicha,
        .escritura = s("^UPDATE\\W+WEBIDatosRegistrados\\b"),
        .mostrado = clienteYObservaciones("COD"),
        .corregir =
            [](Caso& c) {
              teclearObservaciones(c, s("corregida"));
              c.corregida = c.mostrada = {s("40|corregida")};
            }}},
      // The web's password changes applied to the company's logins.
      {s("cambios de contraseña"),
       {.preparar =
            [](Caso& c) {
              c.cuentas = std::make_unique<EntornoCuentas>(s("incierta_cc"), true, true);
              for (int cliente : {1, 2}) {
                c.cuentas->login(1, cliente, s("VIEJA%1").arg(cliente));
                demo::insertar(c.cuentas->web(), nombres::CambioContrasenaWeb,
                               {s("Cliente"), s("Usuario"), s("ContraseñaAntigua"), s("ContraseñaActual")},
                               {cliente, QString::number(cliente), s("VIEJA%1").arg(cliente), s("NUEVA%1").arg(cliente)});
              }
              c.antes = {s("1|VIEJA1"), s("2|VIEJA2"), s("web|2")};
              c.hecha = {s("1|NUEVA1"), s("2|NUEVA2"), s("web|2")};
              c.final = {s("1|NUEVA1"), s("2|NUEVA2"), s("web|0")};
              c.porIntermediario();
              c.ventana = std::make_unique<FrmModifContrasenas>(c.ctx());
              c.ventana->show();
            },
        .grabar =
            [](Caso& c) {
              c.dialogos().responder({true});
              c.pulsar("CmdGrabar");
            },
        .guardado =
            [](Caso& c) {
              return c.filas(s("SELECT Cliente, Password FROM ClientesPassword WHERE Empresa = 1 ORDER BY Cliente")) +
                     c.filas(s("SELECT 'web', COUNT(*) FROM %1").arg(c.cuentas->web().citar(nombres::CambioContrasenaWeb)),
                             &c.cuentas->web());
            },
        .comprobar = s("Compruebe en la empresa la contraseña de los clientes 1, 2."),
        .segunda = [](bool) { return QStringList{s("Datos Actualizados")}; }}},
      // The customers' logins saved from their list: one stored (its password changed in the grid),
      // one new.
      {s("usuarios y contraseñas"),
       {.preparar =
            [](Caso& c) {
              c.cuentas = std::make_unique<EntornoCuentas>(s("incierta_uc"), false, true);
              for (int cliente : {1, 2}) c.cuentas->abonado(1, cliente, s("Alta"), {}, s("1111111%1A").arg(cliente));
              c.cuentas->login(1, 1, s("GUARDADA"));
              c.porIntermediario();
              c.ventana = std::make_unique<FrmCreaUsuarioPasCli>(c.ctx());
              c.ventana->show();
              c.pulsar("CmdVisu");
              QSqlTableModel* m = static_cast<FrmCreaUsuarioPasCli*>(c.ventana.get())->modelo();
              QCOMPARE(m->rowCount(), 2);
              const int clave = m->fieldIndex(s("Password"));
              QVERIFY(m->setData(m->index(0, clave), s("CAMBIADA")));
              const QString generada = m->index(1, clave).data().toString();
              QVERIFY(!generada.isEmpty());
              c.antes = {s("1|1|GUARDADA")};
              c.hecha = c.final = c.mostrada = {s("1|1|CAMBIADA"), s("2|2|") + generada};
            },
        .grabar =
            [](Caso& c) {
              c.dialogos().responder({true});
              c.pulsar("CmdGrabar");
            },
        .guardado =
            [](Caso& c) {
              return c.filas(s("SELECT Cliente, Usuario, Password FROM ClientesPassword WHERE Empresa = 1 ORDER BY Cliente"));
            },
        .comprobar = s("Al grabar otra vez se leen antes las guardadas"),
        .segunda = [](bool) { return QStringList{s("Datos Grabados")}; },
        .mostrado =
            [](Caso& c) {
              QSqlTableModel* m = static_cast<FrmCreaUsuarioPasCli*>(c.ventana.get())->modelo();
              QStringList r;
              for (int i = 0; i < m->rowCount(); ++i) {
                QStringList f;
                for (const char* col : {"Codigo", "Usuario", "Password"}) f << m->index(i, m->fieldIndex(s(col))).data().toString();
                r << f.join(QLatin1Char('|'));
              }
              r.sort();
              return r;
            },
        // Typed over the first customer's password cell, as a clerk does, and left with Return.
        .corregir =
            [](Caso& c) {
              c.ventana->activateWindow();
              QVERIFY(QTest::qWaitForWindowActive(c.ventana.get()));
              QSqlTableModel* m = static_cast<FrmCreaUsuarioPasCli*>(c.ventana.get())->modelo();
              auto* rejilla = c.hijo<QTableView>("TdbgridDatos");
              rejilla->setFocus();
              rejilla->setCurrentIndex(m->index(0, m->fieldIndex(s("Password"))));
              QTest::keyClicks(rejilla, s("C"));
              QTest::keyClicks(QApplication::focusWidget(), s("ORREGIDA"));
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              QCOMPARE(m->index(0, m->fieldIndex(s("Password"))).data().toString(), s("CORREGIDA"));
              c.corregida = c.mostrada = {s("1|1|CORREGIDA"), c.final.at(1)};
            },
        .dichoCorregida = [](bool) { return QStringList{s("Datos Grabados")}; }}},
      // A retailer's web login typed as a new one: its INSERT is a write of its own, no transaction.
      {s("comercializadora, alta"),
       {.preparar =
            [](Caso& c) {
              comercializadoras(c, false);
              c.antes = {s("BETA|bea|b0")};
              c.hecha = c.final = {s("ACME|ana|a1"), s("BETA|bea|b0")};
              c.mostrada = {s("ACME|ana|a1")};
              c.pulsar("cmdAltas");
              const std::pair<const char*, const char*> cajas[] = {
                  {"TxtEmpresa", "ACME"}, {"TxtUsuario", "ana"}, {"TxtPasword", "a1"}};
              for (const auto& [caja, texto] : cajas) teclear(c.hijo<QLineEdit>(caja), s(texto));
            },
        .grabar = [](Caso& c) { c.pulsar("CmdGrabar"); },
        .guardado = comercializadorasGuardadas,
        .comprobar = s("Al pulsar Grabar otra vez se leerá antes lo guardado en la web"),
        .segunda = [](bool hecha) { return hecha ? QStringList{kHechaComercializadora} : QStringList{}; },
        .escritura = s("^(INSERT INTO|UPDATE)\\W+PasswordComercializadoras\\b"),
        .patron = s("^INSERT INTO\\W+PasswordComercializadoras\\b"),
        .mostrado = comercializadoraMostrada,
        // The password: the login the first save stored takes it (no second copy), or the login is
        // stored with it.
        .corregir = [](Caso& c) { teclearClaveComercializadora(c, "a2", "ACME|ana|a2"); }}},
      // A retailer's web password changed.
      {s("comercializadora, cambio"),
       {.preparar =
            [](Caso& c) {
              comercializadoras(c, true);
              c.antes = {s("ACME|ana|a1"), s("BETA|bea|b0")};
              c.hecha = c.final = {s("ACME|ana|a2"), s("BETA|bea|b0")};
              c.mostrada = {s("ACME|ana|a2")};
              c.ajeno = {s("ACME|ana|AJENA"), s("BETA|bea|b0")};
              QCOMPARE(comercializadoraMostrada(c), QStringList{s("ACME|ana|a1")});
              c.pulsar("cmdEditar");
              teclear(c.hijo<QLineEdit>("TxtPasword"), s("a2"));
            },
        .grabar = [](Caso& c) { c.pulsar("CmdGrabar"); },
        .guardado = comercializadorasGuardadas,
        .comprobar = s("Al pulsar Grabar otra vez se leerá antes lo guardado en la web"),
        .segunda = [](bool hecha) { return hecha ? QStringList{kHechaComercializadora} : QStringList{}; },
        .otro =
            [](Caso& c) {
              c.directa->ejecutar(s("UPDATE %1 SET Password = 'AJENA' WHERE NombreEmpresa = 'ACME'")
                                      .arg(c.directa->citar(nombres::PasswordComercializadoras)));
            },
        .dichoConOtro = s("No se ha grabado nada: el registro ya no está en la web como se mostraba (otro usuario lo ha "
                          "cambiado o borrado)."),
        .escritura = s("^UPDATE\\W+PasswordComercializadoras\\b"),
        .mostrado = comercializadoraMostrada,
        .corregir = [](Caso& c) { teclearClaveComercializadora(c, "a3", "ACME|ana|a3"); }}},
      // A received holder change transferred into its customer's row: the request is then gone.
      {s("traspaso de titular"),
       {.preparar =
            [](Caso& c) {
              c.bases = std::make_unique<fixturas::Bases>(true);
              fixturas::prepararTitular(*c.bases);
              for (int cliente : {13, 14}) fixturas::cambio(*c.bases->ctx.ConexionEmpresa, 1, cliente);
              c.porIntermediario();
              c.ventana = std::make_unique<FrmTitular>(c.ctx());
              c.ventana->show();
              c.antes = {s("13|TRECE|N"), s("solicitud|13|SI"), s("solicitud|14|SI")};
              c.hecha = c.final = {s("13|TITULAR 13|S"), s("solicitud|14|SI")};
              c.ajeno = {s("13|AJENO|S"), s("solicitud|14|SI")};
            },
        .grabar =
            [](Caso& c) {
              c.dialogos().responder({true});
              c.pulsar("CmdTraspasar");
            },
        .guardado = titularGuardado,
        .comprobar = s("Al pulsar Traspasar otra vez se leerán antes el cliente y la solicitud tal como están guardados"),
        .segunda =
            [](bool hecha) {
              return QStringList{hecha ? s("El traspaso anterior sí llegó a hacerse: el cliente ya tiene los datos de la "
                                           "solicitud y la solicitud ya estaba traspasada; no se ha vuelto a traspasar nada. "
                                           "Se muestran las solicitudes tal como están guardadas.")
                                       : s("Datos Traspasados")};
            },
        // The customer's name changed after the transfer that was done.
        .otro =
            [](Caso& c) {
              c.directa->ejecutar(s("UPDATE %1 SET NombreAbonado = 'AJENO' WHERE empresa = 1 AND CodAbonado = 13")
                                      .arg(c.directa->citar(nombres::Abonados)));
            },
        .dichoConOtro = s("Este registro ya no existe: otro usuario o la recepción de la Web lo ha borrado o cambiado desde "
                          "que se mostró.\nNo se ha traspasado nada. Se muestran los datos tal como están ahora."),
        .edita = false,
        .escritura = s("^UPDATE\\W+Abonados\\b"),
        // A remark typed on the request since: a transfer that was done took the request with it,
        // and nothing is written; one that was not leaves the request there to take the remark.
        .corregir =
            [](Caso& c) {
              c.pulsar("cmdEditar");
              teclearObservaciones(c, s("nota"));
              c.corregida = titularGuardado(c);
              // The window's own save writes its flags as "Si" or "No".
              c.corregida.replaceInStrings(QRegularExpression(s("^(solicitud\\|13\\|)SI$")), s("\\1Si"));
            },
        .dichoCorregida =
            [](bool hecha) {
              return hecha ? QStringList{s("El traspaso anterior sí llegó a hacerse: el cliente ya tiene los datos de la "
                                           "solicitud, y la solicitud, ya traspasada, no está entre las pendientes. No se ha "
                                           "grabado nada de lo escrito en ella. Se muestran las solicitudes tal como están "
                                           "guardadas.")}
                           : QStringList{};
            },
        .corregidaEscribe = false,
        .grabarCorregida = [](Caso& c) { c.pulsar("CmdGrabar"); }}},
  };
  return g;
}

// Whether the window is in edit mode, where it has one.
std::optional<bool> enEdicion(Caso& c) {
  if (auto* f = qobject_cast<VentanaFicha*>(c.ventana.get())) return f->enEdicion();
  if (qobject_cast<FrmPasCom*>(c.ventana.get())) return c.hijo<QAbstractButton>("CmdGrabar")->isEnabled();
  return std::nullopt;
}
}  // namespace

class PruebaGrabacionIncierta : public QObject {
  Q_OBJECT
 private slots:
  void grabacionIncierta_data() {
    QTest::addColumn<QString>("grabador");
    QTest::addColumn<bool>("hecha");      // the server did the COMMIT (its answer held) or never got it
    QTest::addColumn<bool>("otro");       // another clerk changes the row before the second save
    QTest::addColumn<bool>("corregida");  // the clerk types a correction before the second save
    for (const auto& [nombre, g] : grabadores()) {
      for (bool hecha : {true, false})
        QTest::addRow("%s, %s", qPrintable(nombre), hecha ? "hecha" : "no hecha") << nombre << hecha << false << false;
      if (g.otro) QTest::addRow("%s, cambiada por otro", qPrintable(nombre)) << nombre << true << true << false;
      if (g.corregir)
        for (bool hecha : {true, false})
          QTest::addRow("%s, corregida, %s", qPrintable(nombre), hecha ? "hecha" : "no hecha")
              << nombre << hecha << false << true;
    }
  }
  void grabacionIncierta() {
    REQUIERE_MARIADB();
    QFETCH(QString, grabador);
    QFETCH(bool, hecha);
    QFETCH(bool, otro);
    QFETCH(bool, corregida);
    const Grabador& g = grabadores().at(grabador);
    Caso c;
    QVERIFY(c.intermediario.listo());
    g.preparar(c);
    if (QTest::currentTestFailed()) return;
    c.dialogos().limpiar();
    QCOMPARE(g.guardado(c), c.antes);

    if (hecha) c.intermediario.retener(g.patron);
    else c.intermediario.tragar(g.patron);
    g.grabar(c);
    QCOMPARE((hecha ? c.intermediario.retenidas() : c.intermediario.tragadas()).size(), 1);
    QCOMPARE(g.guardado(c), hecha ? c.hecha : c.antes);
    // Told once, as unknown, with what to check; never as nothing saved. Each line a sentence.
    QStringList m = c.dialogos().mensajes();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().startsWith(s("No se sabe si ")) &&
                 m.first().contains(s("no ha respondido en 2 segundos mientras se escribía")) && m.first().contains(g.comprobar),
             qPrintable(m.first()));
    for (const QString& linea : m.first().split(QLatin1Char('\n')))
      QVERIFY2(linea.endsWith(QLatin1Char('.')), qPrintable(linea));
    for (const char* x : {"No se ha actualizado ninguna", "No se han podido", "No se han grabado las", "Datos Grabados",
                          "Datos Actualizados"})
      QVERIFY2(!m.first().contains(s(x)), qPrintable(m.first()));
    c.dialogos().limpiar();

    if (otro) g.otro(c);
    if (corregida) g.corregir(c);
    if (QTest::currentTestFailed()) return;
    const auto escrituras = [&] {
      const QRegularExpression x(g.escritura, QRegularExpression::CaseInsensitiveOption);
      return c.intermediario.sentencias().filter(x).size();
    };
    const qsizetype escritas = g.escritura.isEmpty() ? 0 : escrituras();
    if (corregida && g.grabarCorregida) g.grabarCorregida(c);
    else g.grabar(c);
    QCOMPARE(c.dialogos().mensajes(), otro ? QStringList{g.dichoConOtro} : corregida ? g.dichoCorregida(hecha) : g.segunda(hecha));
    const QStringList guardado = g.guardado(c);
    QCOMPARE(guardado, otro ? c.ajeno : corregida ? c.corregida : c.final);
    if (const std::optional<bool> edicion = enEdicion(c)) QCOMPARE(*edicion, otro && g.edita);
    // Out of edit mode the window shows what is stored.
    if (g.mostrado && !otro) {
      const QStringList mostrado = g.mostrado(c);
      QCOMPARE(mostrado, c.mostrada);
      for (const QString& fila : mostrado) QVERIFY2(guardado.contains(fila), qPrintable(fila));
    }
    // Written once in all: not again when the first one was done (or another clerk's stands), but
    // a correction is.
    if (!g.escritura.isEmpty())
      QCOMPARE(escrituras() - escritas, corregida ? (g.corregidaEscribe ? 1 : 0) : hecha ? 0 : 1);
  }
};

PRUEBA_MAIN(PruebaGrabacionIncierta)
#include "prueba_grabacion_incierta.moc"
