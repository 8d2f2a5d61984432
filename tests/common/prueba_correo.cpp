// The mail layer against a real local SMTP server (python3-aiosmtpd).
#include "common/correo/correo.h"
#include "procesos_prueba.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class PruebaCorreo : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  correo::AjustesCorreo ajustes(int puerto) {
    correo::AjustesCorreo a;
    a.servidor = QStringLiteral("127.0.0.1");
    a.puerto = puerto;
    a.remitente = QStringLiteral("oficina@electrica.example");
    a.segundosEspera = 10;
    return a;
  }
  QString adjunto() {
    const QString ruta = dir.filePath(QStringLiteral("Registrados7.odt"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(5000, 'x'));
    return ruta;
  }

 private slots:
  void enviaAsuntoCuerpoYAdjunto() {
    prueba::ServidorSmtp s;
    QVERIFY2(s.listo(), "No arranca el servidor SMTP (python3-aiosmtpd)");
    const QString cuerpo = QStringLiteral("Estimado cliente:\r\n.\r\nSus datos registrados van adjuntos. Ñandú");
    for (const QString& d : {QStringLiteral("uno@cliente.example"), QStringLiteral("dos@cliente.example")})
      correo::enviar(ajustes(s.puerto()), {d, QStringLiteral("Modificaciones Oficina Virtual"), cuerpo, adjunto()});
    const QList<QJsonObject> m = s.mensajes();
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("uno@cliente.example"));
    QCOMPARE(m[1][QStringLiteral("para")].toArray().at(0).toString(), QStringLiteral("dos@cliente.example"));
    QCOMPARE(m[0][QStringLiteral("de")].toString(), QStringLiteral("oficina@electrica.example"));
    QCOMPARE(m[0][QStringLiteral("asunto")].toString(), QStringLiteral("Modificaciones Oficina Virtual"));
    QCOMPARE(m[0][QStringLiteral("cuerpo")].toString().trimmed(), cuerpo);
    const QJsonArray adj = m[0][QStringLiteral("adjuntos")].toArray();
    QCOMPARE(adj.size(), 1);
    QCOMPARE(adj[0][QStringLiteral("nombre")].toString(), QStringLiteral("Registrados7.odt"));
    QCOMPARE(adj[0][QStringLiteral("bytes")].toInt(), 5000);
  }

  // A refused recipient and a stopped server are errors; the password never shows in them.
  void fallosDelServidor() {
    prueba::ServidorSmtp s;
    QVERIFY(s.listo());
    correo::AjustesCorreo a = ajustes(s.puerto());
    a.clave = QStringLiteral("Secreta#99");
    try {
      correo::enviar(a, {QStringLiteral("rechazo@cliente.example"), QStringLiteral("A"), QStringLiteral("B"), {}});
      QFAIL("aceptado");
    } catch (const correo::ErrorCorreo& e) {
      QVERIFY(e.texto().contains(QStringLiteral("rechazo@cliente.example")));
    }
    s.parar();
    try {
      correo::enviar(a, {QStringLiteral("uno@cliente.example"), QStringLiteral("A"), QStringLiteral("B"), {}});
      QFAIL("enviado sin servidor");
    } catch (const correo::ErrorCorreo& e) {
      QVERIFY(!e.texto().contains(QStringLiteral("Secreta")));
    }
    QCOMPARE(s.mensajes().size(), 0);
  }

  void direcciones_data() {
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("valida");
    QTest::newRow("normal") << QStringLiteral("ana.gil@correo.example") << true;
    QTest::newRow("salto de linea") << QStringLiteral("ana@correo.example\r\nBcc: otro@x.example") << false;
    QTest::newRow("dos buzones coma") << QStringLiteral("ana@correo.example,luis@correo.example") << false;
    QTest::newRow("dos buzones punto y coma") << QStringLiteral("ana@correo.example;luis@correo.example") << false;
    QTest::newRow("con nombre") << QStringLiteral("Ana <ana@correo.example>") << false;
    QTest::newRow("sin arroba") << QStringLiteral("ana.correo.example") << false;
    QTest::newRow("vacia") << QString() << false;
  }
  void direcciones() {
    QFETCH(QString, direccion);
    QFETCH(bool, valida);
    QCOMPARE(correo::direccionValida(direccion), valida);
    if (!valida)
      QVERIFY_THROWS_EXCEPTION(correo::ErrorCorreo,
                               correo::enviar(ajustes(1), {direccion, QStringLiteral("A"), QStringLiteral("B"), {}}));
  }

  void ajustesDelFichero_data() {
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<bool>("configurado");
    QTest::addColumn<bool>("error");
    QTest::newRow("sin seccion") << QString() << false << false;
    QTest::newRow("completa") << QStringLiteral("[CORREO]\r\nServidor=127.0.0.1\r\nPuerto=2525\r\nRemitente=a@b.example\r\n") << true << false;
    QTest::newRow("puerto malo") << QStringLiteral("[CORREO]\r\nServidor=x\r\nPuerto=abc\r\n") << false << true;
    QTest::newRow("seguridad mala") << QStringLiteral("[CORREO]\r\nSeguridad=TLS9\r\n") << false << true;
  }
  void ajustesDelFichero() {
    QFETCH(QString, seccion);
    QFETCH(bool, configurado);
    QFETCH(bool, error);
    const QString ini = dir.filePath(QStringLiteral("c.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(seccion.toUtf8());
    f.close();
    if (error) {
      QVERIFY_THROWS_EXCEPTION(correo::ErrorCorreo, correo::leerAjustes(ini));
      return;
    }
    const correo::AjustesCorreo a = correo::leerAjustes(ini);
    QCOMPARE(a.configurado(), configurado);
    if (configurado) QCOMPARE(a.puerto, 2525);
  }
};

QTEST_MAIN(PruebaCorreo)
#include "prueba_correo.moc"
