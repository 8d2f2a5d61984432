// "Comunicaciones a Clientes": the lists by channel, the e-mail run against a real SMTP server, the
// letter and fax runs through a recording print launcher, and the flags that fall only for the
// customers that were told.
#include "accounts/cartas_web.h"
#include "accounts/comunicaciones.h"
#include "accounts/frm_comunicaciones.h"
#include "bd_prueba.h"
#include "common/cartas/combinacion.h"
#include "common/cartas/impresion.h"
#include "common/db/nombres_tablas.h"
#include "fixturas_cuentas.h"
#include "procesos_prueba.h"
#include "common/ui/limite_tecleo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
  cliente(2, 1, QStringLiteral("otra@x.example"), QVariant(), s);
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebEmail.odt")), QString(),
                         {QStringLiteral("Estimado cliente:"), QStringLiteral("Le adjuntamos sus datos registrados.")});
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebCarta.odt")), QStringLiteral("CartasWeb"),
                         {QStringLiteral("«TextoFecha»"), QStringLiteral("«NombreEnvio»"), QStringLiteral("«DireccionEnvio»")});
  cartas::crearPlantilla(QDir(f.carpetaCartas).filePath(QStringLiteral("WebFax.odt")), QStringLiteral("FaxWeb"),
                         {QStringLiteral("«Fecha»"), QStringLiteral("De: «NombreEmpresa»"),
                          QStringLiteral("A: «NombreCliente» («Fax»)")});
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

// Selects the rows of these codes in this order.
void seleccionar(FrmComunicaciones& w, const QList<int>& cods) {
  auto* grid = w.findChild<QTableView*>(QStringLiteral("TdbgridDatos"));
  grid->clearSelection();
  for (int c : cods)
    for (int i = 0; i < static_cast<int>(w.lista().size()); ++i)
      if (w.lista()[static_cast<size_t>(i)].codigo == c)
        grid->selectionModel()->select(grid->model()->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A launcher that records its document and fails for the customer 3's document.
QString lanzadorQueFalla(const QString& carpeta, const QString& registro) {
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("lanzador_falla.sh"));
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  f.write(QStringLiteral("#!/bin/sh\necho \"$4|$5\" >> '%1'\ncase \"$5\" in *Registrados3.odt) exit 2;; esac\nexit 0\n")
              .arg(registro)
              .toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return ruta;
}

}  // namespace

class PruebaComunicaciones : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { cartas::fijarProgramaImpresion({}); }

  void listasPorCanal_data() {
    QTest::addColumn<int>("canal");
    QTest::addColumn<QList<int>>("esperados");
    QTest::newRow("email") << int(CanalComunicacion::Email) << QList<int>{1, 2, 7, 8};
    QTest::newRow("fax") << int(CanalComunicacion::Fax) << QList<int>{3};
    QTest::newRow("carta") << int(CanalComunicacion::Carta) << QList<int>{3, 4};
  }
  void listasPorCanal() {
    QFETCH(int, canal);
    QFETCH(QList<int>, esperados);
    fixturas::Cuentas f;
    poblar(f);
    QCOMPARE(codigos(ClientesComunicar(f.ctx, static_cast<CanalComunicacion>(canal))), esperados);
  }

  void ventana() {
    fixturas::Cuentas f;
    poblar(f);
    FrmComunicaciones w(f.ctx);
    auto* ciudad = w.findChild<QLineEdit*>(QStringLiteral("TxtCiudadFecha"));
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("OptEmail"))->isChecked());
    QVERIFY(!ciudad->isEnabled());
    QCOMPARE(LimiteTecleo(ciudad), 100);
    QCOMPARE(codigos(w.lista()), (QList<int>{1, 2, 7, 8}));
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
  // recipient, an address with a line break and a stopped server keep the flag.
  void correos() {
    prueba::ServidorSmtp smtp;
    QVERIFY2(smtp.listo(), "No arranca el servidor SMTP (python3-aiosmtpd)");
    fixturas::Cuentas f;
    poblar(f);
    f.configurarCorreo(smtp.puerto());
    FrmComunicaciones w(f.ctx);
    seleccionar(w, {8, 2, 7, 1});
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
    QVERIFY(cartas::textoDocumento(QDir(f.carpetaCartas).filePath(QStringLiteral("Registrados8.odt"))).contains(QStringLiteral("CLIENTE 8")));
    Conexion& e = f.ctx.empresa();
    QCOMPARE(marca(e, 1, 8), QStringLiteral("N"));
    QCOMPARE(marca(e, 1, 1), QStringLiteral("N"));
    QCOMPARE(marca(e, 1, 2), QStringLiteral("S"));
    QCOMPARE(marca(e, 1, 7), QStringLiteral("S"));
    QCOMPARE(marca(e, 2, 1), QStringLiteral("S"));
    const QString fin = f.dialogos.mensajes().last();
    QVERIFY(fin.startsWith(QStringLiteral("Correos enviados: 2. Sin enviar: 2")));
    QCOMPARE(codigos(w.lista()), (QList<int>{2, 7}));
    // The server stops: the flag stays.
    smtp.parar();
    e.ejecutar(QStringLiteral("UPDATE Abonados SET ComunicarCliente='S' WHERE Empresa=1 AND CodAbonado=8"));
    w.CargarClientesComunicar();
    seleccionar(w, {8});
    f.dialogos.responder({true});
    w.CmdGrabar_Click();
    QCOMPARE(marca(e, 1, 8), QStringLiteral("S"));
    QVERIFY(f.dialogos.mensajes().last().startsWith(QStringLiteral("Correos enviados: 0. Sin enviar: 1")));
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

  // Letters: each document printed on the chosen printer, then the merged letters of those that
  // went out; the one whose document failed keeps its flag and is not in the letters.
  void cartas() {
    fixturas::Cuentas f;
    poblar(f);
    const QString registro = f.dir.filePath(QStringLiteral("impresiones.txt"));
    cartas::fijarProgramaImpresion(lanzadorQueFalla(f.dir.path(), registro));
    FrmComunicaciones w(f.ctx);
    w.findChild<QRadioButton*>(QStringLiteral("OptCarta"))->click();
    w.findChild<QLineEdit*>(QStringLiteral("TxtCiudadFecha"))->setText(QStringLiteral("L'Hospitalet, 5 de julio de 2024"));
    seleccionar(w, {4, 3});
    f.dialogos.responder({true});
    f.dialogos.responderImpresora(QStringLiteral("Oficina"));
    w.CmdGrabar_Click();
    const QStringList impresos = prueba::lineasRegistro(registro);
    QCOMPARE(impresos.size(), 3);
    QVERIFY(impresos[0].endsWith(QStringLiteral("Registrados4.odt")));
    QVERIFY(impresos[1].endsWith(QStringLiteral("Registrados3.odt")));
    QVERIFY(impresos[2].startsWith(QStringLiteral("Oficina|")));
    const QString cartasOdt = impresos[2].section(QLatin1Char('|'), 1);
    const QString texto = cartas::textoDocumento(cartasOdt);
    QVERIFY(texto.contains(QStringLiteral("CLIENTE 4")));
    QVERIFY(!texto.contains(QStringLiteral("CLIENTE 3")));
    QVERIFY(texto.contains(QStringLiteral("L'Hospitalet, 5 de julio de 2024")));
    Conexion& e = f.ctx.empresa();
    QCOMPARE(marca(e, 1, 4), QStringLiteral("N"));
    QCOMPARE(marca(e, 1, 3), QStringLiteral("S"));
    QVERIFY(f.dialogos.mensajes().last().startsWith(QStringLiteral("Clientes impresos: 1. Sin imprimir: 1")));
    QCOMPARE(codigos(w.lista()), QList<int>{3});
  }

  // Faxes: the rows carry the company name (with its apostrophe) and the date line.
  void faxes() {
    fixturas::Cuentas f;
    poblar(f);
    const QString registro = f.dir.filePath(QStringLiteral("impresiones.txt"));
    cartas::fijarProgramaImpresion(prueba::guionRegistro(f.dir.path(), registro));
    ResultadoComunicacion r = ImprimirComunicaciones(f.ctx, CanalComunicacion::Fax, ClientesComunicar(f.ctx, CanalComunicacion::Fax),
                                                    QStringLiteral("Fax 1"), QString());
    QCOMPARE(r.hechos, 1);
    QCOMPARE(r.fallidos, 0);
    const QList<QVariantMap> fx = fixturas::filas(f.ctx.empresa(), tablaFaxUsuario(f.ctx), QStringLiteral("Orden"));
    QCOMPARE(fx.size(), 1);
    QCOMPARE(fx[0].value(QStringLiteral("nombreempresa")).toString(), f.ctx.NombreEmpresaActual);
    QCOMPARE(fx[0].value(QStringLiteral("fecha")).toString(), LineaFechaFax(QDate::currentDate()));
    QCOMPARE(fx[0].value(QStringLiteral("fax")).toString(), QStringLiteral("955000003"));
    QCOMPARE(prueba::lineasRegistro(registro).size(), 2);
    QCOMPARE(MensajeFinal(CanalComunicacion::Fax, r), QString());
    // A missing template stops before anything is printed.
    QFile::remove(QDir(f.carpetaCartas).filePath(QStringLiteral("WebFax.odt")));
    f.ctx.empresa().ejecutar(QStringLiteral("UPDATE Abonados SET ComunicarCliente='S' WHERE CodAbonado=3"));
    r = ImprimirComunicaciones(f.ctx, CanalComunicacion::Fax, ClientesComunicar(f.ctx, CanalComunicacion::Fax),
                               QStringLiteral("Fax 1"), QString());
    QVERIFY(r.detenido);
    QCOMPARE(f.dialogos.mensajes().last(), cartas::kNoExisteCarta);
    QCOMPARE(prueba::lineasRegistro(registro).size(), 2);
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

QTEST_MAIN(PruebaComunicaciones)
#include "prueba_comunicaciones.moc"
