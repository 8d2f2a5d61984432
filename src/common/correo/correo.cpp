#include "common/correo/correo.h"

#include "common/ini.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <curl/curl.h>

namespace correo {

namespace {

QByteArray base64Lineas(const QByteArray& datos) {
  const QByteArray b = datos.toBase64();
  QByteArray r;
  r.reserve(b.size() + b.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76) r += b.mid(i, 76) + "\r\n";
  return r;
}

// A header value in UTF-8 (RFC 2047) when it is not plain ASCII.
QByteArray cabecera(const QString& texto) {
  bool ascii = true;
  for (QChar c : texto)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return texto.toLatin1();
  return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

struct Lectura {
  const QByteArray* datos;
  qsizetype pos = 0;
};

size_t leer(char* destino, size_t tam, size_t n, void* usuario) {
  auto* l = static_cast<Lectura*>(usuario);
  const qsizetype quedan = l->datos->size() - l->pos;
  const qsizetype k = qMin<qsizetype>(quedan, static_cast<qsizetype>(tam * n));
  memcpy(destino, l->datos->constData() + l->pos, static_cast<size_t>(k));
  l->pos += k;
  return static_cast<size_t>(k);
}

struct IniciaCurl {
  IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

AjustesCorreo leerAjustes(const QString& ficheroIni) {
  const FicheroIni ini(ficheroIni);
  const QString s = QStringLiteral("CORREO");
  AjustesCorreo a;
  a.servidor = ini.leer(s, QStringLiteral("Servidor"), {});
  a.usuario = ini.leer(s, QStringLiteral("Usuario"), {});
  a.clave = ini.leer(s, QStringLiteral("Clave"), {});
  a.remitente = ini.leer(s, QStringLiteral("Remitente"), {});
  const QString seg = ini.leer(s, QStringLiteral("Seguridad"), QStringLiteral("NINGUNA")).toUpper();
  if (seg == QLatin1String("NINGUNA") || seg.isEmpty())
    a.seguridad = Seguridad::Ninguna;
  else if (seg == QLatin1String("STARTTLS"))
    a.seguridad = Seguridad::StartTls;
  else if (seg == QLatin1String("SSL"))
    a.seguridad = Seguridad::Ssl;
  else
    throw ErrorCorreo(QStringLiteral("La clave Seguridad de la sección CORREO debe ser NINGUNA, STARTTLS o SSL"));
  const QString puerto = ini.leer(s, QStringLiteral("Puerto"), {});
  a.puerto = a.seguridad == Seguridad::Ssl ? 465 : (a.seguridad == Seguridad::StartTls ? 587 : 25);
  if (!puerto.isEmpty()) {
    bool ok = false;
    const int p = puerto.toInt(&ok);
    if (!ok || p < 1 || p > 65535)
      throw ErrorCorreo(QStringLiteral("La clave Puerto de la sección CORREO debe ser un número de 1 a 65535"));
    a.puerto = p;
  }
  if (!a.remitente.isEmpty() && !direccionValida(a.remitente))
    throw ErrorCorreo(QStringLiteral("La clave Remitente de la sección CORREO no es una dirección válida"));
  return a;
}

bool direccionValida(const QString& d) {
  static const QRegularExpression forma(QStringLiteral("^[^@\\s,;<>()\"\\[\\]\\\\]+@[^@\\s,;<>()\"\\[\\]\\\\]+\\.[^@\\s,;<>()\"\\[\\]\\\\]+$"));
  return d.size() <= 254 && forma.match(d).hasMatch();
}

QByteArray componer(const AjustesCorreo& a, const Mensaje& m) {
  const QByteArray frontera = "=_consolaweb_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  QByteArray r;
  r += "Date: " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
  r += "From: <" + a.remitente.toLatin1() + ">\r\n";
  r += "To: <" + m.destinatario.toLatin1() + ">\r\n";
  r += "Subject: " + cabecera(m.asunto) + "\r\n";
  r += "MIME-Version: 1.0\r\n";
  r += "Content-Type: multipart/mixed; boundary=\"" + frontera + "\"\r\n\r\n";
  r += "--" + frontera + "\r\n";
  r += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  r += base64Lineas(m.cuerpo.toUtf8());
  if (!m.adjunto.isEmpty()) {
    QFile f(m.adjunto);
    if (!f.open(QIODevice::ReadOnly))
      throw ErrorCorreo(QStringLiteral("No se puede leer el documento adjunto %1").arg(QFileInfo(m.adjunto).fileName()));
    const QString nombre = QFileInfo(m.adjunto).fileName();
    const QByteArray tipo = QMimeDatabase().mimeTypeForFile(m.adjunto).name().toLatin1();
    r += "--" + frontera + "\r\n";
    r += "Content-Type: " + tipo + "; name=\"" + cabecera(nombre) + "\"\r\n";
    r += "Content-Transfer-Encoding: base64\r\n";
    r += "Content-Disposition: attachment; filename=\"" + cabecera(nombre) + "\"\r\n\r\n";
    r += base64Lineas(f.readAll());
  }
  r += "--" + frontera + "--\r\n";
  return r;
}

void enviar(const AjustesCorreo& a, const Mensaje& m) {
  if (!a.configurado())
    throw ErrorCorreo(QStringLiteral("No se ha configurado el servidor de correo (sección CORREO del fichero de configuración)"));
  if (!direccionValida(m.destinatario))
    throw ErrorCorreo(QStringLiteral("La dirección de correo «%1» no es válida").arg(m.destinatario.simplified()));
  const QByteArray mensaje = componer(a, m);
  static IniciaCurl inicio;
  CURL* c = curl_easy_init();
  if (!c) throw ErrorCorreo(QStringLiteral("No se puede preparar el envío de correo"));
  char error[CURL_ERROR_SIZE] = {0};
  const QByteArray url = QStringLiteral("%1://%2:%3")
                             .arg(a.seguridad == Seguridad::Ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                  a.servidor)
                             .arg(a.puerto)
                             .toUtf8();
  const QByteArray de = "<" + a.remitente.toLatin1() + ">";
  const QByteArray para = "<" + m.destinatario.toLatin1() + ">";
  const QByteArray usuario = a.usuario.toUtf8(), clave = a.clave.toUtf8();
  curl_slist* destinatarios = curl_slist_append(nullptr, para.constData());
  Lectura lectura{&mensaje};
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, leer);
  curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(a.segundosEspera));
  if (a.seguridad == Seguridad::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!a.usuario.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
  }
  const CURLcode r = curl_easy_perform(c);
  curl_slist_free_all(destinatarios);
  curl_easy_cleanup(c);
  if (r != CURLE_OK) {
    QString detalle = QString::fromUtf8(error).trimmed();
    if (detalle.isEmpty()) detalle = QString::fromUtf8(curl_easy_strerror(r));
    if (!a.clave.isEmpty()) detalle.replace(a.clave, QStringLiteral("****"));
    throw ErrorCorreo(QStringLiteral("No se ha podido enviar el correo a %1: %2").arg(m.destinatario, detalle));
  }
}

}  // namespace correo
