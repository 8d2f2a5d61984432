// The mail layer against a real local SMTP server (python3-aiosmtpd, scripts/servidor_smtp.py):
// what travels, to which mailbox, over which connection, and what the clerk reads when it fails.
#include "aplicacion_prueba.h"
#include "common/correo/correo.h"
#include "procesos_prueba.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// With no recipients this gives an empty text, so a comparison fails cleanly instead of reading
// past the end.
QString primerDestinatario(const QJsonObject& m) { return m[QStringLiteral("para")].toArray().at(0).toString(); }
QString cabeceras(const QJsonObject& m) { return m[QStringLiteral("cabeceras")].toString(); }
}  // namespace

// Most tests start their own local server, send through correo::enviar and then read back what the
// server noted: the messages it took and the commands it saw. The address and settings tables need
// no server and check the validation and the reading of the file on their own.
class PruebaCorreo : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Settings for a plain connection without login; the security mode stays at the default of
  // AjustesCorreo. Tests that need a login or TLS read their settings from a file instead.
  correo::AjustesCorreo ajustes(int puerto) {
    correo::AjustesCorreo a;
    a.servidor = QStringLiteral("127.0.0.1");
    a.puerto = puerto;
    a.remitente = QStringLiteral("oficina@electrica.example");
    a.segundosEspera = 20;
    return a;
  }
  // Writes the attachment and returns its path; the file is closed on return, so its 5000 bytes
  // are on disk before enviar reads them. The same name overwrites the earlier file.
  QString adjunto(const QString& nombre = QStringLiteral("Registrados7.odt")) {
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(5000, 'x'));
    return ruta;
  }
  // Every call rewrites the same file, so settings must be read before the next call. Truncating
  // keeps the end of a longer earlier text from staying behind a shorter one.
  QString ini(const QString& texto) {
    const QString ruta = dir.filePath(QStringLiteral("c.ini"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto.toUtf8());
    return ruta;
  }

 private slots:
  // Subject, text and attachment arrive whole; every byte that travels is ASCII, the date carries
  // a numeric offset and each header line stays within 76 characters.
  void enviaAsuntoCuerpoYAdjunto() {
    prueba::ServidorSmtp s;
    QVERIFY2(s.listo(), "No arranca el servidor SMTP (python3-aiosmtpd)");
    // The line with a lone dot is the SMTP end-of-message mark, so it has to be escaped on the
    // way; if it were not, the text after it would be lost. The accents and the euro sign force an
    // encoding, since the bytes sent must be ASCII.
    const QString cuerpo = QStringLiteral("Estimado cliente:\r\n.\r\nSus datos registrados van adjuntos. Ñandú, pingüino, «€».");
    // Longer than 76 characters and with letters outside ASCII, so the subject must be both
    // encoded and folded over several lines, and still read back as one.
    const QString asunto = QStringLiteral("Modificaciones Oficina Virtual: señor Muñoz, año %1 — comunicación de cambios en su contrato de suministro")
                               .arg(2026);
    // One call per recipient, so the server must hold two separate messages in this order, each
    // naming its own mailbox.
    for (const QString& d : {QStringLiteral("uno@cliente.example"), QStringLiteral("dos@cliente.example")})
      correo::enviar(ajustes(s.puerto()), {d, asunto, cuerpo, adjunto(QStringLiteral("Registrados Año 7.odt"))});
    const QList<QJsonObject> m = s.mensajes();
    QCOMPARE(m.size(), 2);
    QCOMPARE(primerDestinatario(m[0]), QStringLiteral("uno@cliente.example"));
    QCOMPARE(primerDestinatario(m[1]), QStringLiteral("dos@cliente.example"));
    QCOMPARE(m[0][QStringLiteral("de")].toString(), QStringLiteral("oficina@electrica.example"));
    QCOMPARE(m[0][QStringLiteral("asunto")].toString(), asunto);
    // Trimmed because line ends may be added after the body in transport; everything between is
    // compared exactly.
    QCOMPARE(m[0][QStringLiteral("cuerpo")].toString().trimmed(), cuerpo);
    QVERIFY(!m[0][QStringLiteral("ocho_bits")].toBool());
    QVERIFY(!m[0][QStringLiteral("smtputf8")].toBool());
    const QJsonArray adj = m[0][QStringLiteral("adjuntos")].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0][QStringLiteral("nombre")].toString(), QStringLiteral("Registrados Año 7.odt"));
    QCOMPARE(adj[0][QStringLiteral("bytes")].toInt(), 5000);
    // Split into physical lines, so a folded header counts as several entries and the limit of 76
    // applies to each of them.
    const QStringList c = cabeceras(m[0]).split(QStringLiteral("\r\n"));
    static const QRegularExpression fecha(
        QStringLiteral("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                       "\\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"));
    // Exactly one match, so a missing date and a repeated one both fail. The day and month names
    // must be the English ones, whatever the language of the machine.
    QCOMPARE(c.filter(fecha).size(), 1);
    // The part after the at sign is the domain of the sender address given in ajustes.
    QCOMPARE(c.filter(QRegularExpression(QStringLiteral("^Message-ID: <[^@>]+@electrica\\.example>$"))).size(), 1);
    for (const QString& linea : c) QVERIFY2(linea.size() <= 76, qPrintable(linea));
  }

  // An address reaches exactly the mailbox written: a mailbox name outside ASCII only through a
  // server that announces SMTPUTF8, otherwise refused before any recipient is named; a domain
  // outside ASCII goes as DNS knows it.
  void direccionesInternacionales_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("smtputf8");
    QTest::addColumn<QString>("recibido");  // the RCPT the server saw; empty: refused
    QTest::addColumn<bool>("conOpcion");    // MAIL asked for SMTPUTF8
    // Two letters are tried because é exists in Latin-1 and ł does not; neither may be replaced by
    // a plain letter, which would name another mailbox.
    QTest::newRow("ł sin SMTPUTF8") << QStringLiteral("łucja@correo.es") << false << QString() << false;
    QTest::newRow("é sin SMTPUTF8") << QStringLiteral("josé@correo.es") << false << QString() << false;
    QTest::newRow("ł con SMTPUTF8") << QStringLiteral("łucja@correo.es") << true << QStringLiteral("łucja@correo.es") << true;
    QTest::newRow("é con SMTPUTF8") << QStringLiteral("josé@correo.es") << true << QStringLiteral("josé@correo.es") << true;
    // Only the domain has a letter outside ASCII. Its xn-- form is plain ASCII, so the message
    // goes out through a server without SMTPUTF8.
    QTest::newRow("dominio ñ") << QStringLiteral("ana@españa.example") << false << QStringLiteral("ana@xn--espaa-rta.example") << false;
    // The server offers the extension, but a plain address must not ask for it.
    QTest::newRow("ascii con SMTPUTF8") << QStringLiteral("ana@correo.es") << true << QStringLiteral("ana@correo.es") << false;
  }
  void direccionesInternacionales() {
    QFETCH(QString, direccion);
    QFETCH(bool, smtputf8);
    QFETCH(QString, recibido);
    QFETCH(bool, conOpcion);
    prueba::OpcionesSmtp o;
    o.smtputf8 = smtputf8;
    // The options go to the constructor, so they must be set before the server is created.
    prueba::ServidorSmtp s(o);
    QVERIFY(s.listo());
    const correo::Mensaje m{direccion, QStringLiteral("Aviso"), QStringLiteral("Hola"), {}};
    if (recibido.isEmpty()) {
      try {
        correo::enviar(ajustes(s.puerto()), m);
        QFAIL("enviado a un buzón que el servidor no puede tomar tal cual");
      } catch (const correo::ErrorCorreo& e) {
        // The message quotes the address as it was written, not a converted form, and names the
        // extension that is needed.
        QVERIFY2(e.texto().startsWith(QStringLiteral("La dirección de correo «%1»").arg(direccion)), qPrintable(e.texto()));
        QVERIFY(e.texto().contains(QStringLiteral("SMTPUTF8")));
      }
      QCOMPARE(s.mensajes().size(), 0);
      // Having no stored message is not enough: the refusal must come before any RCPT, so the
      // server never hears of a mailbox.
      for (const QString& orden : s.ordenes()) QVERIFY2(!orden.startsWith(QStringLiteral("RCPT")), qPrintable(orden));
      return;
    }
    correo::enviar(ajustes(s.puerto()), m);
    const QList<QJsonObject> r = s.mensajes();
    QCOMPARE(r.size(), 1);
    QCOMPARE(primerDestinatario(r[0]), recibido);
    QCOMPARE(r[0][QStringLiteral("smtputf8")].toBool(), conOpcion);
    // The header must agree with the envelope: the converted domain in the "dominio ñ" row, the
    // original letters when SMTPUTF8 was used.
    QVERIFY(cabeceras(r[0]).contains(QStringLiteral("To: <%1>").arg(conOpcion ? direccion : recibido)));
    // Only a message sent as SMTPUTF8 carries 8-bit bytes (its address).
    QCOMPARE(r[0][QStringLiteral("ocho_bits")].toBool(), conOpcion);
  }

  // With a login set, the password travels only over TLS unless the file says NINGUNA.
  void loginYCifrado_data() {
    // Holds a whole line with its line end, so an empty value adds nothing to the file, not even a
    // blank line.
    QTest::addColumn<QString>("seguridad");  // the Seguridad line of the file; empty: none
    QTest::addColumn<bool>("servidorTls");
    QTest::addColumn<bool>("confiar");       // the client trusts the server's certificate
    QTest::addColumn<QString>("error");      // expected start of the failure; empty: sent
    QTest::addColumn<QString>("login");      // the AUTH line the server noted; empty: none
    // A login without a Seguridad line means StartTls. This server offers no TLS, so sending must
    // stop before AUTH, and the empty login column checks just that.
    QTest::newRow("sin Seguridad, servidor sin TLS")
        << QString() << false << false << QStringLiteral("No se ha podido enviar el correo a uno@cliente.example: el servidor de correo no ofrece conexión cifrada")
        << QString();
    QTest::newRow("sin Seguridad, servidor con TLS") << QString() << true << true << QString() << QStringLiteral("AUTH PLAIN tls=1");
    // TLS is offered, but the client is not given the certificate, so it must give up before the
    // password is sent.
    QTest::newRow("sin Seguridad, certificado desconocido")
        << QString() << true << false << QStringLiteral("No se ha podido enviar el correo a uno@cliente.example: el certificado del servidor de correo no es de confianza")
        << QString();
    // The one case where the password may go unencrypted, because the file asks for it; the server
    // then notes tls=0.
    QTest::newRow("NINGUNA dicho en el fichero") << QStringLiteral("Seguridad=NINGUNA\r\n") << false << false << QString()
                                                  << QStringLiteral("AUTH PLAIN tls=0");
  }
  void loginYCifrado() {
    QFETCH(QString, seguridad);
    QFETCH(bool, servidorTls);
    QFETCH(bool, confiar);
    QFETCH(QString, error);
    QFETCH(QString, login);
    prueba::OpcionesSmtp o;
    o.tls = servidorTls;
    o.usuario = QStringLiteral("oficina");
    o.clave = QStringLiteral("Secreta#99");
    // A server without TLS is set to take a login anyway, so in the first row only the client's
    // own rule holds the password back, and the NINGUNA row can log in.
    o.loginSinTls = !servidorTls;
    prueba::ServidorSmtp s(o);
    QVERIFY(s.listo());
    // The settings go through the real file reader, so the default chosen for a missing Seguridad
    // line is tested together with its effect on sending.
    correo::AjustesCorreo a = correo::leerAjustes(ini(QStringLiteral("[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=%1\r\n%2"
                                                                      "Usuario=oficina\r\nClave=Secreta#99\r\n"
                                                                      "Remitente=oficina@electrica.example\r\n")
                                                           .arg(s.puerto())
                                                           .arg(seguridad)));
    QCOMPARE(a.seguridad, seguridad.isEmpty() ? correo::Seguridad::StartTls : correo::Seguridad::Ninguna);
    // Without this the server's certificate is unknown to the client and the TLS connection is
    // refused.
    if (confiar) a.ficheroCA = s.certificado();
    const correo::Mensaje m{QStringLiteral("uno@cliente.example"), QStringLiteral("A"), QStringLiteral("B"), {}};
    if (!error.isEmpty()) {
      try {
        correo::enviar(a, m);
        QFAIL("enviado");
      } catch (const correo::ErrorCorreo& e) {
        QVERIFY2(e.texto().startsWith(error), qPrintable(e.texto()));
        // The error text may reach the screen, so not even the first part of the password may
        // appear in it.
        QVERIFY(!e.texto().contains(QStringLiteral("Secreta")));
      }
      QCOMPARE(s.mensajes().size(), 0);
    } else {
      correo::enviar(a, m);
      QCOMPARE(s.mensajes().size(), 1);
      QCOMPARE(s.mensajes()[0][QStringLiteral("tls")].toBool(), servidorTls);
    }
    // Checked for successes and failures alike: a send that failed after offering the password
    // would show up here as an AUTH line.
    const QStringList auth = s.ordenes().filter(QRegularExpression(QStringLiteral("^AUTH")));
    QCOMPARE(auth, login.isEmpty() ? QStringList() : QStringList{login});
  }

  // Failures read in Spanish, the server's refusal or libcurl's text after; never the password.
  void fallosEnCastellano() {
    prueba::ServidorSmtp s;
    QVERIFY(s.listo());
    correo::AjustesCorreo a = ajustes(s.puerto());
    // No user is set, so this password is not for logging in; it is there to be searched for in
    // the error text below.
    a.clave = QStringLiteral("Secreta#99");
    try {
      // The local server answers this mailbox with a 550, and its reply must appear word for word
      // after the Spanish explanation.
      correo::enviar(a, {QStringLiteral("rechazo@cliente.example"), QStringLiteral("A"), QStringLiteral("B"), {}});
      QFAIL("aceptado");
    } catch (const correo::ErrorCorreo& e) {
      QCOMPARE(e.texto(), QStringLiteral("No se ha podido enviar el correo a rechazo@cliente.example: el servidor de correo ha "
                                         "rechazado la dirección del destinatario (respuesta del servidor: 550 5.1.1 "
                                         "Destinatario rechazado: buzon inexistente)"));
    }
    // From here nothing listens on the port, which gives a connection failure; the port number is
    // still needed for the expected message.
    s.parar();
    try {
      correo::enviar(a, {QStringLiteral("uno@cliente.example"), QStringLiteral("A"), QStringLiteral("B"), {}});
      QFAIL("enviado sin servidor");
    } catch (const correo::ErrorCorreo& e) {
      // Only the start is compared, because the detail that follows is the library's own text and
      // can vary.
      QVERIFY2(e.texto().startsWith(QStringLiteral("No se ha podido enviar el correo a uno@cliente.example: no se puede conectar "
                                                   "con el servidor de correo 127.0.0.1 (puerto %1) (detalle: ")
                                        .arg(s.puerto())),
               qPrintable(e.texto()));
      QVERIFY(!e.texto().contains(QStringLiteral("Secreta")));
    }
    // Also covers the first attempt: a rejected recipient must leave no message behind.
    QCOMPARE(s.mensajes().size(), 0);
  }

  void direcciones_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("valida");
    QTest::newRow("normal") << QStringLiteral("ana.gil@correo.example") << true;
    // Accents are valid as far as the form goes; whether a given server can carry them is decided
    // when sending.
    QTest::newRow("acentos") << QStringLiteral("josé.muñoz@correo.example") << true;
    // A line break would end the To header and start another, here a Bcc to a second mailbox.
    QTest::newRow("salto de linea") << QStringLiteral("ana@correo.example\r\nBcc: otro@x.example") << false;
    QTest::newRow("tabulador vertical") << QStringLiteral("ana\v@correo.example") << false;
    // One message goes to one mailbox, so lists are refused with either separator.
    QTest::newRow("dos buzones coma") << QStringLiteral("ana@correo.example,luis@correo.example") << false;
    QTest::newRow("dos buzones punto y coma") << QStringLiteral("ana@correo.example;luis@correo.example") << false;
    QTest::newRow("con nombre") << QStringLiteral("Ana <ana@correo.example>") << false;
    QTest::newRow("sin arroba") << QStringLiteral("ana.correo.example") << false;
    QTest::newRow("vacia") << QString() << false;
  }
  // The same invalid address is tried twice: on the check alone, and through enviar, which must
  // throw ErrorCorreo and not return normally.
  void direcciones() {
    QFETCH(QString, direccion);
    QFETCH(bool, valida);
    QCOMPARE(correo::direccionValida(direccion), valida);
    if (!valida)
      QVERIFY_THROWS_EXCEPTION(correo::ErrorCorreo,
                               correo::enviar(ajustes(1), {direccion, QStringLiteral("A"), QStringLiteral("B"), {}}));
  }

  // When Puerto is missing, the port follows the security mode: 25 for none, 587 for StartTls and
  // 465 for SSL. A port in the file wins, as 2525 does in "completa".
  void ajustesDelFichero_data() {
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<bool>("configurado");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("seguridad");
    QTest::addColumn<int>("puerto");
    using S = correo::Seguridad;
    // A file without the section is not an error; it gives settings that report themselves as not
    // configured.
    QTest::newRow("sin seccion") << QString() << false << false << int(S::Ninguna) << 25;
    QTest::newRow("completa") << QStringLiteral("[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\nRemitente=a@b.example\r\n") << true
                              << false << int(S::Ninguna) << 2525;
    // The user alone changes the mode to StartTls, and with it the port from 25 to 587.
    QTest::newRow("usuario sin Seguridad")
        << QStringLiteral("[CORREO]\r\nServidor=x.example\r\nUsuario=u\r\nClave=c\r\nRemitente=a@b.example\r\n") << true << false
        << int(S::StartTls) << 587;
    // The value is accepted in lower case, and a user without a Clave line is still a valid
    // configuration.
    QTest::newRow("usuario con NINGUNA")
        << QStringLiteral("[CORREO]\r\nServidor=x.example\r\nSeguridad=ninguna\r\nUsuario=u\r\nRemitente=a@b.example\r\n") << true
        << false << int(S::Ninguna) << 25;
    QTest::newRow("SSL") << QStringLiteral("[CORREO]\r\nServidor=x.example\r\nSeguridad=SSL\r\nRemitente=a@b.example\r\n") << true
                         << false << int(S::Ssl) << 465;
    // In the three error rows the last two values are fillers, since the test returns before
    // comparing them.
    QTest::newRow("puerto malo") << QStringLiteral("[CORREO]\r\nServidor=x\r\nPuerto=abc\r\n") << false << true << 0 << 0;
    QTest::newRow("seguridad mala") << QStringLiteral("[CORREO]\r\nSeguridad=TLS9\r\n") << false << true << 0 << 0;
    QTest::newRow("remitente malo") << QStringLiteral("[CORREO]\r\nServidor=x\r\nRemitente=a@b\r\n") << false << true << 0 << 0;
  }
  void ajustesDelFichero() {
    QFETCH(QString, seccion);
    QFETCH(bool, configurado);
    QFETCH(bool, error);
    QFETCH(int, seguridad);
    QFETCH(int, puerto);
    const QString fichero = ini(seccion);
    if (error) {
      QVERIFY_THROWS_EXCEPTION(correo::ErrorCorreo, correo::leerAjustes(fichero));
      return;
    }
    const correo::AjustesCorreo a = correo::leerAjustes(fichero);
    QCOMPARE(a.configurado(), configurado);
    QCOMPARE(int(a.seguridad), seguridad);
    QCOMPARE(a.puerto, puerto);
  }
};

PRUEBA_MAIN(PruebaCorreo)
#include "prueba_correo.moc"
