// "Comunicaciones a Clientes": the lists by channel, the e-mail run against a real SMTP server, the
// letter and fax runs through scripts that behave as the print system does, the flags that fall
// only for the customers that were told, a customer never told twice, the documents (owner-only,
// removed once used) and where the templates are looked for.
#include "aplicacion_prueba.h"
#include "accounts/cartas_web.h"
#include "accounts/comunicaciones.h"
#include "accounts/frm_comunicaciones.h"
#include "bd_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"
#include "common/cartas/impresion.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/varios.h"
#include "fixturas_cuentas.h"
#include "grafias_prueba.h"
#include "procesos_prueba.h"
#include "common/ui/limite_tecleo.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using fixturas::abonado;

namespace {

void poblar(fixturas::Cuentas& f) {
  auto cliente = [&](int emp, int cod, const QVariant& email, const QVariant& fax, const QVariant& marca) {
    QVariantMap a = abonado(emp, cod, QStringLiteral("CLIENTE %1").arg(cod));
    a.insert(QStringLiteral("E-mail"), email);
    a.insert(QStringLiteral("Fax"), fax);
    a.insert(QStringLiteral("ComunicarCliente"), marca);
    f.abonado(a);
  };
  const QString s = QStringLiteral("S");
  cliente(1, 1, QStringLiteral("uno@x.example"), QVariant(), s);
  cliente(1, 2, QStringLiteral("rechazo@x.example"), QVariant(), s);
  cliente(1, 3, QStringLiteral("   "), QStringLiteral("955000003"), s);
  cliente(1, 4, QVariant(), QStringLiteral("  "), s);
  cliente(1, 5, QStringLiteral("cinco@x.example"), QVariant(), QStringLiteral("N"));
  cliente(1, 6, QStringLiteral("seis@x.example"), QVariant(), QVariant());
  cliente(1, 7, QStringLiteral("siete@x.example\r\nBcc: otro@x.example"), QVariant(), s);
  cliente(1, 8, QStringLiteral("ocho@x.example"), QVariant(), s);
  // The test server's latin1 columns cannot hold it.
  if (f.ctx.empresa().motor() == Motor::SQLite) cliente(1, 9, QStringLiteral("łucja@x.example"), QVariant(), s);
  cliente(2, 1, QStringLiteral("otra@x.example"), QVariant(), s);
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebEmail.odt")), QString(),
                         {QStringLiteral("Estimado cliente:"), QStringLiteral("Le adjuntamos sus datos registrados.")});
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebCarta.odt")), QStringLiteral("CartasWeb"),
                         {QStringLiteral("«TextoFecha»"), QStringLiteral("«NombreEnvio»"), QStringLiteral("«DireccionEnvio»")});
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebFax.odt")), QStringLiteral("FaxWeb"),
                         {QStringLiteral("«Fecha»"), QStringLiteral("De: «NombreEmpresa»"),
                          QStringLiteral("A: «NombreCliente» («Fax»)")});
}

// One customer to be told by letter (no e-mail, no fax), with the demo's templates: the little
// every engine takes.
void clienteCarta(fixturas::Cuentas& f, int codigo, const QVariantMap& valores) {
  QVariantMap a = abonado(1, codigo, QStringLiteral("ANA GIL"));
  a.insert(QStringLiteral("ComunicarCliente"), QStringLiteral("S"));
  a.insert(valores);
  f.abonado(a);
  demo::crearPlantillasCartas(f.carpetaCartas);
}

// Asks for the letter of `codigo` as a clerk does: the letters' option, the customer's row, Aceptar.
bool pedirCarta(fixturas::Cuentas& f, FrmComunicaciones& w, int codigo) {
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) return false;
  QTest::mouseClick(w.findChild<QRadioButton*>(QStringLiteral("OptCarta")), Qt::LeftButton);
  auto* grid = w.findChild<QTableView*>(QStringLiteral("TdbgridDatos"));
  int fila = -1;
  for (int i = 0; i < static_cast<int>(w.lista().size()); ++i)
    if (w.lista()[static_cast<size_t>(i)].codigo == codigo) fila = i;
  if (fila < 0) return false;
  grid->scrollTo(grid->model()->index(fila, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(fila, 0)).center());
  if (w.seleccion().size() != 1 || w.seleccion().front().codigo != codigo) return false;
  f.dialogos.responder({true});
  f.dialogos.responderImpresora(QStringLiteral("Oficina"));
  QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CmdGrabar")), Qt::LeftButton);
  return true;
}

QList<int> codigos(const std::vector<ClienteComunicar>& l) {
  QList<int> r;
  for (const ClienteComunicar& c : l) r << c.codigo;
  return r;
}

QString marca(Conexion& e, int empresa, int codigo) {
  return e.valor(QStringLiteral("SELECT ComunicarCliente FROM Abonados WHERE Empresa=? AND CodAbonado=?"), {empresa, codigo})
      .toString();
}

// From now on the customers' flags cannot be written (until the trigger "bloqueo" is dropped).
void bloquearMarcas(Conexion& e) {
  if (e.motor() == Motor::SQLite)
    e.ejecutar(QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE OF ComunicarCliente ON Abonados "
                              "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
  else
    e.ejecutar(QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE ON Abonados FOR EACH ROW "
                              "IF NOT (NEW.ComunicarCliente <=> OLD.ComunicarCliente) THEN "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bloqueado'; END IF"));
}

// The record of customers told whose flag is still up.
QString ficheroMarcas() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
      .filePath(QStringLiteral("comunicados_sin_marca.txt"));
}
QStringList lineasMarcas() {
  QFile f(ficheroMarcas());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The e-mail list's row of one customer.
std::vector<ClienteComunicar> soloCliente(Contexto& ctx, int codigo) {
  std::vector<ClienteComunicar> r;
  for (const ClienteComunicar& c : ClientesComunicar(ctx, CanalComunicacion::Email))
    if (c.codigo == codigo) r.push_back(c);
  return r;
}

// Selects the rows of these codes in this order.
void seleccionar(FrmComunicaciones& w, const QList<int>& cods) {
  auto* grid = w.findChild<QTableView*>(QStringLiteral("TdbgridDatos"));
  grid->clearSelection();
  for (int c : cods)
    for (int i = 0; i < static_cast<int>(w.lista().size()); ++i)
      if (w.lista()[static_cast<size_t>(i)].codigo == c)
        grid->selectionModel()->select(grid->model()->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Customer 8 mailed with `linea` already in the record of customers told: the run sends without
// a failure and lowers his flag, whether or not the record keeps him from being mailed again.
void enviarTrasAnotacion(Contexto& ctx, const QString& linea) {
  QDir().mkpath(QFileInfo(ficheroMarcas()).path());
  {
    QFile fichero(ficheroMarcas());
    QVERIFY(fichero.open(QIODevice::Append));
    fichero.write((linea + QLatin1Char('\n')).toUtf8());
  }
  const ResultadoComunicacion r = EnviarCorreos(ctx, soloCliente(ctx, 8));
  QCOMPARE(r.errores, QStringList());
  QCOMPARE(r.hechos, 1);
}

// Documents of this program's run left in the private folder (none should stay once used).
QStringList documentosQueQuedan() {
  return QDir(cartas::carpetaDocumentos()).entryList({QStringLiteral("*.odt"), QStringLiteral("*.pdf")}, QDir::Files);
}

}  // namespace

class PruebaComunicaciones : public QObject {
  Q_OBJECT

  QTemporaryDir datosUsuario_;

 private slots:
  // The record of customers told lives in this user's data folder: a private one for the tests
  // (the child processes inherit it).
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("CONSOLAWEB_PRUEBA_HIJO")) qputenv("XDG_DATA_HOME", datosUsuario_.path().toUtf8());
  }

  void listasPorCanal_data() {
    QTest::addColumn<int>("canal");
    QTest::addColumn<QList<int>>("esperados");
    QTest::newRow("email") << int(CanalComunicacion::Email) << QList<int>{1, 2, 7, 8, 9};
    QTest::newRow("fax") << int(CanalComunicacion::Fax) << QList<int>{3};
    QTest::newRow("carta") << int(CanalComunicacion::Carta) << QList<int>{3, 4};
  }
  void listasPorCanal() {
    QFETCH(int, canal);
    QFETCH(QList<int>, esperados);
    fixturas::Cuentas f;
    poblar(f);
    // Every customer's street is recorded under two zones: still one row each, the zone-1 name.
    const std::vector<ClienteComunicar> l = ClientesComunicar(f.ctx, static_cast<CanalComunicacion>(canal));
    QCOMPARE(codigos(l), esperados);
    QVERIFY(l.front().direccion.startsWith(QStringLiteral("Calle Feria  3 ")));
  }

  void ventana() {
    fixturas::Cuentas f;
    poblar(f);
    FrmComunicaciones w(f.ctx);
    auto* ciudad = w.findChild<QLineEdit*>(QStringLiteral("TxtCiudadFecha"));
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("OptEmail"))->isChecked());
    QVERIFY(!ciudad->isEnabled());
    QCOMPARE(LimiteTecleo(ciudad), 100);
    QCOMPARE(codigos(w.lista()), (QList<int>{1, 2, 7, 8, 9}));
    w.findChild<QRadioButton*>(QStringLiteral("OptCarta"))->click();
    QVERIFY(ciudad->isEnabled());
    ciudad->setText(QStringLiteral("Sevilla"));
    QCOMPARE(codigos(w.lista()), (QList<int>{3, 4}));
    w.findChild<QRadioButton*>(QStringLiteral("OptFax"))->click();
    QVERIFY(!ciudad->isEnabled());
    QVERIFY(ciudad->text().isEmpty());
    // Navigation stops at both ends without a message.
    auto* grid = w.findChild<QTableView*>(QStringLiteral("TdbgridDatos"));
    w.findChild<QToolButton*>(QStringLiteral("cmdSiguiente"))->click();
    QCOMPARE(grid->currentIndex().row(), 0);
    // No selection, then No to the question: nothing happens.
    w.CmdGrabar_Click();
    QCOMPARE(f.dialogos.mensajes(), QStringList{QStringLiteral("No ha seleccionado ningún Registro")});
    seleccionar(w, {3});
    w.CmdGrabar_Click();
    QCOMPARE(f.dialogos.preguntas(), QStringList{QStringLiteral("¿Desea imprimir los Faxes?")});
    QCOMPARE(f.dialogos.dialogosImpresion, 0);
    QCOMPARE(marca(f.ctx.empresa(), 1, 3), QStringLiteral("S"));
    // Cancelling the print dialog: nothing written.
    f.dialogos.responder({true});
    f.dialogos.responderImpresora(std::nullopt);
    seleccionar(w, {3});
    w.CmdGrabar_Click();
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("Se ha seleccionado Cancelar."));
    QCOMPARE(marca(f.ctx.empresa(), 1, 3), QStringLiteral("S"));
    QVERIFY(!f.ctx.empresa().existeTabla(tablaFaxUsuario(f.ctx)));
  }

  // E-mails in selection order with subject, body from the template and one attachment; a refused
  // recipient, an address with a line break, a mailbox name the server cannot take as written and
  // a stopped server keep the flag, each said in Spanish with the customer's number. The
  // documents do not outlive the run.
  void correos() {
    prueba::ServidorSmtp smtp;
    QVERIFY2(smtp.listo(), "No arranca el servidor SMTP (python3-aiosmtpd)");
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    FrmComunicaciones w(f.ctx);
    seleccionar(w, {8, 2, 7, 9, 1});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    const QList<QJsonObject> m = smtp.mensajes();
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("ocho@x.example"));
    QCOMPARE(m[1][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("uno@x.example"));
    QCOMPARE(m[0][QStringLiteral("asunto")].toString(), QStringLiteral("Modificaciones Oficina Virtual"));
    QCOMPARE(m[0][QStringLiteral("cuerpo")].toString().trimmed(),
             QStringLiteral("Estimado cliente:\r\nLe adjuntamos sus datos registrados."));
    const QJsonArray adj = m[0][QStringLiteral("adjuntos")].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0][QStringLiteral("nombre")].toString(), QStringLiteral("Registrados8.odt"));
    for (const QString& orden : smtp.ordenes()) QVERIFY2(!orden.contains(QStringLiteral("ucja")), qPrintable(orden));
    QCOMPARE(documentosQueQuedan(), QStringList());
    Conexion& e = f.ctx.empresa();
    QCOMPARE(marca(e, 1, 8), QStringLiteral("N"));
    QCOMPARE(marca(e, 1, 1), QStringLiteral("N"));
    for (int c : {2, 7, 9}) QCOMPARE(marca(e, 1, c), QStringLiteral("S"));
    QCOMPARE(marca(e, 2, 1), QStringLiteral("S"));
    const QString fin = f.dialogos.mensajes().last();
    QVERIFY2(fin.startsWith(QStringLiteral("Correos enviados: 2. Sin enviar: 3")), qPrintable(fin));
    QVERIFY2(fin.contains(QStringLiteral("Cliente 2: No se ha podido enviar el correo a rechazo@x.example: el servidor de "
                                         "correo ha rechazado la dirección del destinatario (respuesta del servidor: 550")),
             qPrintable(fin));
    QVERIFY(fin.contains(QStringLiteral("Cliente 7: La dirección de correo «siete@x.example Bcc: otro@x.example» no es válida")));
    QVERIFY(fin.contains(QStringLiteral("Cliente 9: La dirección de correo «łucja@x.example» lleva letras que no son ASCII")));
    QCOMPARE(codigos(w.lista()), (QList<int>{2, 7, 9}));
    // The server stops: the flag stays and the clerk reads why in Spanish.
    smtp.parar();
    e.ejecutar(QStringLiteral("UPDATE Abonados SET ComunicarCliente='S' WHERE Empresa=1 AND CodAbonado=8"));
    w.CargarClientesComunicar();
    seleccionar(w, {8});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    QCOMPARE(marca(e, 1, 8), QStringLiteral("S"));
    QVERIFY(f.dialogos.mensajes().last().startsWith(QStringLiteral("Correos enviados: 0. Sin enviar: 1")));
    QVERIFY(f.dialogos.mensajes().last().contains(
        QStringLiteral("Cliente 8: No se ha podido enviar el correo a ocho@x.example: no se puede conectar con el servidor de correo 127.0.0.1")));
  }

  // A server that announces SMTPUTF8 takes the mailbox exactly as written.
  void correoInternacional() {
    prueba::OpcionesSmtp o;
    o.smtputf8 = true;
    prueba::ServidorSmtp smtp(o);
    QVERIFY(smtp.listo());
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    const std::vector<ClienteComunicar> sel = soloCliente(f.ctx, 9);
    const ResultadoComunicacion r = EnviarCorreos(f.ctx, sel);
    QCOMPARE(r.hechos, 1);
    QCOMPARE(smtp.mensajes().size(), 1);
    QCOMPARE(smtp.mensajes()[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("łucja@x.example"));
    QCOMPARE(marca(f.ctx.empresa(), 1, 9), QStringLiteral("N"));
  }

  // The server took the mail but the flag cannot fall: the customer's number is said, the mail is
  // not sent again, and a later run only lowers the flag.
  void marcaQueNoBaja() {
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    Conexion& e = f.ctx.empresa();
    bloquearMarcas(e);
    FrmComunicaciones w(f.ctx);
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
      if (vuelta == 2) e.ejecutar(QStringLiteral("DROP TRIGGER bloqueo"));
      w.CargarClientesComunicar();
      QVERIFY(codigos(w.lista()).contains(8));
      seleccionar(w, {8});
      f.dialogos.responder({true});
      w.CmdGrabar_Click();
      QCOMPARE(smtp.mensajes().size(), 1);
      const QString fin = f.dialogos.mensajes().last();
      if (vuelta < 2) {
        QVERIFY2(fin.contains(QStringLiteral("Cliente 8: ya se le ha comunicado, pero no se ha podido quitar su marca de comunicar")),
                 qPrintable(fin));
        QCOMPARE(marca(e, 1, 8), QStringLiteral("S"));
      } else {
        QCOMPARE(fin, QStringLiteral("Datos Enviados"));
        QCOMPARE(marca(e, 1, 8), QStringLiteral("N"));
      }
    }
    QCOMPARE(codigos(w.lista()).contains(8), false);
  }

  // The server took the mail, the flag could not fall, and the program ended (a child process):
  // the next run, after the restart, only lowers the flag and sends nothing again.
  void marcaTrasReinicio() {
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    Conexion& e = f.ctx.empresa();
    bloquearMarcas(e);
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("CONSOLAWEB_PRUEBA_HIJO"), f.dir.path());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("envioEnProcesoHijo")});
    QVERIFY(hijo.waitForFinished(60000));
    QVERIFY2(hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0, hijo.readAllStandardOutput().constData());
    QCOMPARE(smtp.mensajes().size(), 1);
    QCOMPARE(marca(e, 1, 8), QStringLiteral("S"));
    e.ejecutar(QStringLiteral("DROP TRIGGER bloqueo"));
    const std::vector<ClienteComunicar> sel = soloCliente(f.ctx, 8);
    QCOMPARE(sel.size(), size_t(1));
    const ResultadoComunicacion r = EnviarCorreos(f.ctx, sel);
    QCOMPARE(r.hechos, 1);
    QCOMPARE(r.errores, QStringList());
    QCOMPARE(smtp.mensajes().size(), 1);
    QCOMPARE(marca(e, 1, 8), QStringLiteral("N"));
    // Once the flag is down the record is gone: a new change is told again.
    e.ejecutar(QStringLiteral("UPDATE Abonados SET ComunicarCliente='S' WHERE Empresa=1 AND CodAbonado=8"));
    QCOMPARE(EnviarCorreos(f.ctx, sel).hechos, 1);
    QCOMPARE(smtp.mensajes().size(), 2);
  }

  // The record names the company database as its server reports it (the SQLite file's own path):
  // the same database reached under another spelling (another socket path, a link, a relative path)
  // only lowers the flag of a customer told before, and does not tell him again.
  void otraGrafia_data() { prueba::filasOtraGrafia(); }
  void otraGrafia() {
    QFETCH(bool, mariadb);
    QFETCH(QString, como);
    if (mariadb) REQUIERE_MARIADB();
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f(mariadb);
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    bloquearMarcas(f.ctx.empresa());
    QCOMPARE(EnviarCorreos(f.ctx, soloCliente(f.ctx, 8)).sinMarca, 1);
    QCOMPARE(smtp.mensajes().size(), 1);
    f.ctx.empresa().ejecutar(QStringLiteral("DROP TRIGGER bloqueo"));
    const ParametrosConexion antes = f.ctx.empresa().parametros();
    const ParametrosConexion otra = prueba::otraGrafia(antes, como, f.dir);
    QVERIFY(otra.baseDatos != antes.baseDatos || otra.socket != antes.socket);
    f.ctx.ConexionEmpresa = std::make_unique<Conexion>(otra);
    f.ctx.empresa().abrir();
    const std::vector<ClienteComunicar> sel = soloCliente(f.ctx, 8);
    QCOMPARE(sel.size(), size_t(1));
    const ResultadoComunicacion r = EnviarCorreos(f.ctx, sel);
    QCOMPARE(r.errores, QStringList());
    QCOMPARE(r.hechos, 1);
    QCOMPARE(smtp.mensajes().size(), 1);
    QCOMPARE(marca(f.ctx.empresa(), 1, 8), QStringLiteral("N"));
  }

  // A record written by the earlier version names the database by the connection's spelling. Read
  // conservatively, it still keeps the customer from being told twice when it names this database
  // (the same path, or a link to it) with his company and code, and goes once his flag is down; a
  // record of another company or database neither stops the mail nor goes.
  void anotacionAnterior_data() {
    QTest::addColumn<QString>("como");    // how the earlier record named the database
    QTest::addColumn<int>("empresa");
    QTest::addColumn<bool>("comunicado");  // whether the customer is told now
    QTest::newRow("la misma ruta") << QStringLiteral("misma") << 1 << false;
    QTest::newRow("un enlace a ella") << QStringLiteral("enlace") << 1 << false;
    QTest::newRow("otra empresa") << QStringLiteral("misma") << 2 << true;
    QTest::newRow("otra base") << QStringLiteral("otra") << 1 << true;
  }
  void anotacionAnterior() {
    QFETCH(QString, como);
    QFETCH(int, empresa);
    QFETCH(bool, comunicado);
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    const ParametrosConexion p = f.ctx.empresa().parametros();
    QString ruta = p.baseDatos;
    if (como == QLatin1String("enlace")) ruta = prueba::otraGrafia(p, como, f.dir).baseDatos;
    else if (como == QLatin1String("otra")) ruta = f.dir.filePath(QStringLiteral("otra.sqlite"));
    // As the earlier version wrote it: engine, server, socket, database as spelt, company, customer.
    const QString linea = QStringLiteral("%1|%2|%3|%4|%5|8").arg(int(p.motor)).arg(p.servidor, p.socket, ruta).arg(empresa);
    enviarTrasAnotacion(f.ctx, linea);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(smtp.mensajes().size(), comunicado ? 1 : 0);
    QCOMPARE(marca(f.ctx.empresa(), 1, 8), QStringLiteral("N"));
    QCOMPARE(lineasMarcas().contains(linea), comunicado);
  }

  // A record this program wrote named a MariaDB server by its host name and port too, and the port
  // changes when the server is started again otherwise (0 without networking): a record written
  // while the server listened elsewhere still keeps the customer from being told twice, and goes
  // once his flag is down.
  void anotacionConPuerto_data() {
    QTest::addColumn<QString>("puerto");  // as the record names the server's port
    QTest::newRow("el de ahora") << QStringLiteral("@@port");
    QTest::newRow("otro, con red") << QStringLiteral("3306");
    QTest::newRow("sin red") << QStringLiteral("0");
  }
  void anotacionConPuerto() {
    REQUIERE_MARIADB();
    QFETCH(QString, puerto);
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f(true);
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    const QString base = f.ctx.empresa()
                             .valor(QStringLiteral("SELECT CONCAT_WS('|', 'mysql', CONCAT(@@hostname, ':', %1), @@datadir, DATABASE())")
                                        .arg(puerto))
                             .toString();
    const QString linea = QStringLiteral("2\t%1\t1\t8").arg(base);
    enviarTrasAnotacion(f.ctx, linea);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(smtp.mensajes().size(), 0);
    QCOMPARE(marca(f.ctx.empresa(), 1, 8), QStringLiteral("N"));
    QVERIFY(!lineasMarcas().contains(linea));
  }

  // The child of marcaTrasReinicio: customer 8 over the parent's files, then the process ends.
  void envioEnProcesoHijo() {
    const QString carpeta = qEnvironmentVariable("CONSOLAWEB_PRUEBA_HIJO");
    if (carpeta.isEmpty()) QSKIP("Solo en el proceso hijo de marcaTrasReinicio");
    DialogosGuion dialogos;
    Contexto ctx{dialogos};
    ctx.ConexionEmpresa = abrirSqlite(QDir(carpeta).filePath(QStringLiteral("empresa.sqlite")));
    ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(1);
    ctx.CodigoUsuarioActual = 7;
    ctx.config.DirectorioBase = carpeta + QLatin1Char('/');
    ctx.config.CarpetaPrograma = QDir(carpeta).filePath(QStringLiteral("programa"));
    ctx.config.FicheroIni = QDir(carpeta).filePath(QStringLiteral("consolaweb.ini"));
    const std::vector<ClienteComunicar> sel = soloCliente(ctx, 8);
    QCOMPARE(sel.size(), size_t(1));
    const ResultadoComunicacion r = EnviarCorreos(ctx, sel);
    QCOMPARE(r.sinMarca, 1);
    QVERIFY2(r.errores.value(0).contains(QStringLiteral("No se le volverá a comunicar")), qPrintable(r.errores.join(QLatin1Char('\n'))));
  }

  // Nothing is sent without settings or without a readable body; all sent says "Datos Enviados".
  void correosSinAjustesOSinCuerpo() {
    prueba::ServidorSmtp smtp;
    QVERIFY(smtp.listo());
    fixturas::Cuentas f;
    poblar(f);
    FrmComunicaciones w(f.ctx);
    f.configurarCorreo(0);
    seleccionar(w, {1});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    QVERIFY(f.dialogos.mensajes().last().startsWith(QStringLiteral("No se ha configurado el servidor de correo")));
    f.configurarCorreo(smtp.puerto());
    QFile::remove(QDir(f.carpetaCartas).filePath(QStringLiteral("WebEmail.odt")));
    seleccionar(w, {1});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    QVERIFY(f.dialogos.mensajes().last().startsWith(QStringLiteral("No se puede leer el texto del correo")));
    QCOMPARE(smtp.mensajes().size(), 0);
    QCOMPARE(marca(f.ctx.empresa(), 1, 1), QStringLiteral("S"));
    cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebEmail.odt")), QString(), {QStringLiteral("Hola")});
    seleccionar(w, {1});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    QCOMPARE(f.dialogos.mensajes().last(), QStringLiteral("Datos Enviados"));
    QCOMPARE(smtp.mensajes().size(), 1);
  }

  // Letters: each document goes to the print system (owner-only), then the merged letters of
  // those it took; a customer counts as printed only with job ids for both.
  void cartas_data() {
    QTest::addColumn<QString>("fallo");
    QTest::addColumn<QStringList>("titulos");  // the jobs taken, by title
    QTest::addColumn<QString>("marca3");
    QTest::addColumn<QString>("marca4");
    QTest::addColumn<QString>("mensaje");      // in the closing message
    QTest::newRow("todo bien") << QString() << QStringList{QStringLiteral("Registrados4.odt"), QStringLiteral("Registrados3.odt"),
                                                           QStringLiteral("Cartas_1_7.odt")}
                               << QStringLiteral("N") << QStringLiteral("N") << QString();
    QTest::newRow("documento ilegible")
        << QStringLiteral("Registrados3") << QStringList{QStringLiteral("Registrados4.odt"), QStringLiteral("Cartas_1_7.odt")}
        << QStringLiteral("S") << QStringLiteral("N")
        << QStringLiteral("Cliente 3: No se ha podido preparar Registrados3.odt para imprimir: LibreOffice no lo ha podido abrir "
                          "(Error: source file could not be loaded)");
    QTest::newRow("cartas ilegibles")
        << QStringLiteral("Cartas_*") << QStringList{QStringLiteral("Registrados4.odt"), QStringLiteral("Registrados3.odt")}
        << QStringLiteral("S") << QStringLiteral("S")
        << QStringLiteral("Cliente 4: las cartas no se han impreso: No se ha podido preparar Cartas_1_7.odt para imprimir");
    QTest::newRow("cola parada") << QStringLiteral("parada") << QStringList() << QStringLiteral("S") << QStringLiteral("S")
                                 << QStringLiteral("Cliente 4: La impresora «Oficina» no ha aceptado Registrados4.odt "
                                                   "(lp: lp: The printer or class does not exist.)");
  }
  void cartas() {
    QFETCH(QString, fallo);
    QFETCH(QStringList, titulos);
    QFETCH(QString, marca3);
    QFETCH(QString, marca4);
    QFETCH(QString, mensaje);
    fixturas::Cuentas f;
    poblar(f);
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Oficina")});
    if (fallo == QLatin1String("parada")) impresion.pararImpresoras();
    else if (!fallo.isEmpty()) impresion.fallarConversion(fallo);
    FrmComunicaciones w(f.ctx);
    w.findChild<QRadioButton*>(QStringLiteral("OptCarta"))->click();
    w.findChild<QLineEdit*>(QStringLiteral("TxtCiudadFecha"))->setText(QStringLiteral("L'Hospitalet, 5 de julio de 2024"));
    seleccionar(w, {4, 3});
    f.dialogos.responder({true});
    f.dialogos.responderImpresora(QStringLiteral("Oficina"));
    w.CmdGrabar_Click();
    QStringList hechos;
    for (const QString& t : impresion.trabajos()) {
      const QStringList campos = t.split(QLatin1Char('|'));
      hechos << campos.value(1);
      QCOMPARE(campos.value(0), QStringLiteral("Oficina"));
      QCOMPARE(campos.value(3), QStringLiteral("600"));  // what reaches the printer is the owner's alone
    }
    QCOMPARE(hechos, titulos);
    for (const QString& c : impresion.convertidos()) QVERIFY2(c.endsWith(QStringLiteral("|600")), qPrintable(c));
    if (titulos.contains(QStringLiteral("Cartas_1_7.odt"))) {
      // The merged letters are those of the customers whose documents were printed.
      const QString texto = impresion.textoTrabajo(int(titulos.size()));
      QVERIFY(texto.contains(QStringLiteral("CLIENTE 4")));
      QCOMPARE(texto.contains(QStringLiteral("CLIENTE 3")), marca3 == QLatin1String("N"));
      QVERIFY(texto.contains(QStringLiteral("L'Hospitalet, 5 de julio de 2024")));
    }
    Conexion& e = f.ctx.empresa();
    QCOMPARE(marca(e, 1, 3), marca3);
    QCOMPARE(marca(e, 1, 4), marca4);
    const QString fin = f.dialogos.mensajes().value(f.dialogos.mensajes().size() - 1);
    if (mensaje.isEmpty()) QVERIFY2(f.dialogos.mensajes().isEmpty(), qPrintable(fin));
    else QVERIFY2(fin.contains(mensaje), qPrintable(fin));
    QCOMPARE(documentosQueQuedan(), QStringList());
  }

  // The demo's letter printed through the real LibreOffice, the window driven by clicks: the paper
  // keeps the template's blank between the postal code and the town.
  void cartaDeLaDemoImpresa_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void cartaDeLaDemoImpresa() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    if (!prueba::hayLibreOffice()) QSKIP("Sin LibreOffice (scripts/install-deps lo instala)");
    fixturas::Cuentas f(mariadb);
    clienteCarta(f, 20, {{QStringLiteral("Ciudad"), 3}, {QStringLiteral("DistriPostal"), QStringLiteral("41720")}});
    demo::insertar(f.ctx.empresa(), nombres::Ciudades,
                   {QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("texto-ciudad"), QStringLiteral("Provincia")},
                   {1, 3, QStringLiteral("Los Palacios y Villafranca"), 41});
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Oficina")}, true);
    FrmComunicaciones w(f.ctx);
    QVERIFY(pedirCarta(f, w, 20));
    const QStringList trabajos = impresion.trabajos();
    QCOMPARE(trabajos.size(), 2);
    QCOMPARE(trabajos.last().split(QLatin1Char('|')).value(1), QStringLiteral("Cartas_1_7.odt"));
    const QString texto = prueba::textoPdf(impresion.pdfTrabajo(2));
    QVERIFY2(texto.contains(QStringLiteral("41720 Los Palacios y Villafranca")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("ANA GIL")), qPrintable(texto));
  }

  // The registered-data document printed with a letter shows each power in the form of the supply
  // window's power box (three decimals), the contracted and the maximum power alike.
  void potenciasDelDocumento_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }
  void potenciasDelDocumento() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    clienteCarta(f, 4, {{QStringLiteral("PCKW_AB"), 4.6}, {QStringLiteral("PotenciaMaxima"), 5.75}});
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Oficina")});
    FrmComunicaciones w(f.ctx);
    QVERIFY(pedirCarta(f, w, 4));
    QCOMPARE(impresion.trabajos().value(0).split(QLatin1Char('|')).value(1), QStringLiteral("Registrados4.odt"));
    const QString texto = impresion.textoTrabajo(1).split(QStringLiteral("\r\n")).join(QLatin1Char('|'));
    QVERIFY2(texto.contains(QStringLiteral("|Potencia|4,600|")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("|Potencia máxima|5,750|")), qPrintable(texto));
  }

  // A printer the print system does not know is said once, before anything is printed or lowered.
  void impresoraQueNoExiste() {
    fixturas::Cuentas f;
    poblar(f);
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Oficina")});
    FrmComunicaciones w(f.ctx);
    w.findChild<QRadioButton*>(QStringLiteral("OptFax"))->click();
    seleccionar(w, {3});
    f.dialogos.responder({true});
    f.dialogos.responderImpresora(QStringLiteral("Almacén"));
    w.CmdGrabar_Click();
    QCOMPARE(f.dialogos.mensajes(),
             QStringList{QStringLiteral("La impresora «Almacén» no existe en el sistema de impresión (lpstat: lpstat: Invalid "
                                        "destination name in list \"Almacén\".). No se ha impreso nada.")});
    QCOMPARE(impresion.convertidos(), QStringList());
    QCOMPARE(impresion.trabajos(), QStringList());
    QCOMPARE(marca(f.ctx.empresa(), 1, 3), QStringLiteral("S"));
    QCOMPARE(codigos(w.lista()), QList<int>{3});
  }

  // Faxes: the rows carry the company name (with its apostrophe) and the date line.
  void faxes() {
    fixturas::Cuentas f;
    poblar(f);
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Fax 1")});
    ResultadoComunicacion r = ImprimirComunicaciones(f.ctx, CanalComunicacion::Fax, ClientesComunicar(f.ctx, CanalComunicacion::Fax),
                                                    QStringLiteral("Fax 1"), QString());
    QCOMPARE(r.hechos, 1);
    QCOMPARE(r.fallidos, 0);
    const QList<QVariantMap> fx = fixturas::filas(f.ctx.empresa(), tablaFaxUsuario(f.ctx), QStringLiteral("Orden"));
    QCOMPARE(fx.size(), 1);
    QCOMPARE(fx[0].value(QStringLiteral("nombreempresa")).toString(), f.ctx.NombreEmpresaActual);
    QCOMPARE(fx[0].value(QStringLiteral("fecha")).toString(), LineaFechaFax(QDate::currentDate()));
    QCOMPARE(fx[0].value(QStringLiteral("fax")).toString(), QStringLiteral("955000003"));
    QCOMPARE(impresion.trabajos().size(), 2);
    QCOMPARE(MensajeFinal(CanalComunicacion::Fax, r), QString());
    // A missing template stops before anything is printed.
    QFile::remove(QDir(f.carpetaCartas).filePath(QStringLiteral("WebFax.odt")));
    f.ctx.empresa().ejecutar(QStringLiteral("UPDATE Abonados SET ComunicarCliente='S' WHERE CodAbonado=3"));
    r = ImprimirComunicaciones(f.ctx, CanalComunicacion::Fax, ClientesComunicar(f.ctx, CanalComunicacion::Fax),
                               QStringLiteral("Fax 1"), QString());
    QVERIFY(r.detenido);
    QCOMPARE(f.dialogos.mensajes().last(), cartas::kNoExisteCarta);
    QCOMPARE(impresion.trabajos().size(), 2);
  }

  // Templates are looked for in the program folder's CartasWeb first, then in the base folder's.
  void plantillas_data() {
    QTest::addColumn<bool>("enPrograma");
    QTest::addColumn<bool>("enBase");
    QTest::newRow("en las dos") << true << true;
    QTest::newRow("solo en la del programa") << true << false;
    QTest::newRow("solo en la base") << false << true;
    QTest::newRow("en ninguna") << false << false;
  }
  void plantillas() {
    QFETCH(bool, enPrograma);
    QFETCH(bool, enBase);
    fixturas::Cuentas f;
    poblar(f);
    const QString programa = QDir(f.ctx.config.CarpetaPrograma).filePath(QStringLiteral("CartasWeb"));
    QCOMPARE(CarpetasPlantillas(f.ctx), (QStringList{programa, f.carpetaCartas}));
    QDir().mkpath(programa);
    const QString base = QDir(f.carpetaCartas).filePath(QStringLiteral("WebCarta.odt"));
    QFile::remove(base);
    if (enPrograma)
      cartas::crearPlantilla(QDir(programa).filePath(QStringLiteral("WebCarta.odt")), QStringLiteral("CartasWeb"),
                             {QStringLiteral("Plantilla del programa"), QStringLiteral("«NombreEnvio»")});
    if (enBase)
      cartas::crearPlantilla(base, QStringLiteral("CartasWeb"), {QStringLiteral("Plantilla de la base"), QStringLiteral("«NombreEnvio»")});
    QDir(f.dir.path()).mkpath(QStringLiteral("cups"));
    prueba::SistemaImpresion impresion(f.dir.filePath(QStringLiteral("cups")), {QStringLiteral("Oficina")});
    std::vector<ClienteComunicar> sel;
    for (const ClienteComunicar& c : ClientesComunicar(f.ctx, CanalComunicacion::Carta))
      if (c.codigo == 4) sel.push_back(c);
    const ResultadoComunicacion r = ImprimirComunicaciones(f.ctx, CanalComunicacion::Carta, sel, QStringLiteral("Oficina"), QString());
    if (!enPrograma && !enBase) {
      QVERIFY(r.detenido);
      QCOMPARE(impresion.trabajos(), QStringList());
      return;
    }
    QCOMPARE(r.hechos, 1);
    QVERIFY(impresion.textoTrabajo(2).startsWith(enPrograma ? QStringLiteral("Plantilla del programa")
                                                            : QStringLiteral("Plantilla de la base")));
  }

  // The registered-data document: the customer's data, his street once, owner-only.
  void documentoRegistrados() {
    fixturas::Cuentas f;
    poblar(f);
    const QString doc = GenerarDocumentoRegistrados(f.ctx, 4);
    QCOMPARE(QFileInfo(doc).fileName(), QStringLiteral("Registrados4.odt"));
    QCOMPARE(QFileInfo(doc).absolutePath(), QFileInfo(cartas::carpetaDocumentos()).absoluteFilePath());
    const QFileDevice::Permissions grupoYOtros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(doc).permissions() & grupoYOtros, QFileDevice::Permissions());
    QVERIFY(QFileInfo(doc).permissions() & QFileDevice::ReadOwner);
    const QString texto = cartas::textoDocumento(doc);
    QCOMPARE(texto.count(QStringLiteral("CLIENTE 4")), 1);
    QVERIFY(texto.contains(QStringLiteral("Calle Feria")));
    QVERIFY(!texto.contains(QStringLiteral("zona rural")));
    cartas::eliminarDocumento(doc);
  }

  void lineaFecha_data() {
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("linea");
    QTest::newRow("julio") << QDate(2024, 7, 5) << QStringLiteral("5 de julio de 2024");
    QTest::newRow("diciembre") << QDate(2023, 12, 31) << QStringLiteral("31 de diciembre de 2023");
  }
  void lineaFecha() {
    QFETCH(QDate, dia);
    QFETCH(QString, linea);
    QCOMPARE(LineaFechaFax(dia), linea);
  }
};

PRUEBA_MAIN(PruebaComunicaciones)
#include "prueba_comunicaciones.moc"
