/*
 * Builds a MIME message in memory, hands it to an SMTP server through libcurl and turns a failure
 * into a Spanish sentence. Envio checks the recipient first and, just for mailbox names outside
 * ASCII, asks the server whether it takes them; componer() then writes the message and leer()
 * feeds it to libcurl piece by piece. A Curl object owns the handle, the recipient list and the
 * buffers of one exchange. depurar() records the dialogue in its Conversacion, which supplies both
 * the server's capabilities and the details explicar() reports.
 */
#include "common/correo/correo.h"

#include "common/ini.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>

namespace correo {

namespace {

// Base64 cut into lines of 76 characters, as MIME requires: 100 bytes give 136 characters, so one
// line of 76 and one of 60. The last line gets its CRLF too, so the boundary that follows starts
// on a line of its own.
QByteArray base64Lineas(const QByteArray& datos) {
  const QByteArray b = datos.toBase64();
  QByteArray r;
  r.reserve(b.size() + b.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76) r += b.mid(i, 76) + "\r\n";
  return r;
}

// Only 32 to 126 pass: tabs and line breaks count as not ASCII, so textoCabecera() encodes a
// subject holding one and it cannot start a new header line.
bool esAscii(const QString& t) {
  for (QChar c : t)
    if (c.unicode() > 126 || c.unicode() < 32) return false;
  return true;
}

// A header text: as it is when plain ASCII, else UTF-8 encoded words (RFC 2047) of at most 36
// bytes each, folded one to a line, so no line passes 76 characters and no character is split.
QByteArray textoCabecera(const QString& texto) {
  // Plain text holding "=?" is encoded as well, or a mail program could take it for an encoded
  // word.
  if (esAscii(texto) && !texto.contains(QLatin1String("=?"))) return texto.toLatin1();
  QList<QByteArray> palabras;
  QByteArray trozo;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    QString c(texto.at(i));
    // A character outside the basic plane is two QChars; they are joined before the conversion,
    // since half a pair has no UTF-8 form.
    if (texto.at(i).isHighSurrogate() && i + 1 < texto.size()) c += texto.at(++i);
    const QByteArray b = c.toUtf8();
    // 36 bytes make 48 base64 characters, 60 with the "=?UTF-8?B?" and "?=" around them, which
    // leaves room for "Subject: ". Twenty "ñ" are 40 bytes: 18 go in the first word and 2 in the
    // second.
    if (trozo.size() + b.size() > 36) {
      palabras << trozo;
      trozo.clear();
    }
    trozo += b;
  }
  if (!trozo.isEmpty()) palabras << trozo;
  QByteArray r;
  for (const QByteArray& p : palabras) {
    // The blank after the line break marks a continuation of the header; readers drop it between
    // two encoded words, so the text joins up again.
    if (!r.isEmpty()) r += "\r\n ";
    r += "=?UTF-8?B?" + p.toBase64() + "?=";
  }
  return r;
}

// A file name as a MIME parameter: quoted when ASCII, else RFC 2231 (and an encoded word for
// mail programs that only read `name`).
QByteArray parametroNombre(const char* parametro, const QString& nombre) {
  if (esAscii(nombre)) {
    QByteArray n = nombre.toLatin1();
    // Backslashes go first: done second, the ones just put before the quotes would be doubled.
    n.replace("\\", "\\\\").replace("\"", "\\\"");
    return QByteArray(parametro) + "=\"" + n + "\"";
  }
  // "año.pdf" becomes filename*=UTF-8''a%C3%B1o.pdf. The characters listed stay as they are; "%",
  // "'" and "*" are not among them because they belong to the parameter's syntax.
  if (qstrcmp(parametro, "filename") == 0)
    return "filename*=UTF-8''" + nombre.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
  return QByteArray(parametro) + "=\"=?UTF-8?B?" + nombre.toUtf8().toBase64() + "?=\"";
}

// RFC 5322 date: English names and the numeric offset from UTC.
QByteArray fechaCabecera(const QDateTime& t) {
  // The sign is taken apart from the amount so hours and minutes divide as positives: -12600
  // seconds gives 210 minutes, written "-0330".
  const int s = t.offsetFromUtc();
  const int m = qAbs(s) / 60;
  return QLocale::c().toString(t, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
         QStringLiteral("%1%2%3").arg(s < 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0')).toLatin1();
}

struct Direccion {
  QString local, dominio;
  QByteArray dominioAce;  // the domain as DNS knows it (IDNA)
  bool valida = false;
};

// Splits at the last "@". A missing "@" or an empty name before it returns with every field empty
// and valida false; a domain that toAce() cannot convert leaves valida false with local and
// dominio filled.
Direccion partir(const QString& d) {
  Direccion r;
  const qsizetype arroba = d.lastIndexOf(QLatin1Char('@'));
  if (arroba <= 0) return r;
  r.local = d.left(arroba);
  r.dominio = d.mid(arroba + 1);
  r.dominioAce = esAscii(r.dominio) ? r.dominio.toLatin1() : QUrl::toAce(r.dominio);
  r.valida = !r.dominioAce.isEmpty();
  return r;
}

// The mailbox for the envelope: the name as written (UTF-8), the domain as DNS knows it.
QByteArray sobre(const Direccion& d) { return d.local.toUtf8() + "@" + d.dominioAce; }
// The mailbox for a header: as written with SMTPUTF8, else in ASCII.
QByteArray enCabecera(const Direccion& d, const QString& escrita, bool utf8) {
  // The ASCII form is exact only for an ASCII mailbox name, since toLatin1() loses characters
  // outside Latin-1. enviar() keeps to this by passing utf8 whenever either address needs it.
  return utf8 ? escrita.toUtf8() : d.local.toLatin1() + "@" + d.dominioAce;
}

// A read position over bytes it does not own: they must stay alive and unchanged for the whole
// transfer.
struct Lectura {
  const QByteArray* datos;
  qsizetype pos = 0;
};

// libcurl calls this until it returns 0, which ends the message. With 20000 bytes and room for
// 16384, the calls return 16384, 3616 and 0.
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

// What the server said and the last command sent (its verb only: an AUTH line holds the password).
struct Conversacion {
  QList<QByteArray> respuestas;
  QByteArray ultimaOrden;
  QByteArray ordenRechazada;     // the command the last refusal (4xx, 5xx) answered
  QSet<QByteArray> capacidades;  // of the last EHLO
  bool enEhlo = false;
};

// libcurl calls this with each command sent and each reply received; anything else, such as the
// message data or its own notes, is ignored.
int depurar(CURL*, curl_infotype tipo, char* datos, size_t n, void* usuario) {
  auto* c = static_cast<Conversacion*>(usuario);
  const QByteArray texto(datos, static_cast<qsizetype>(n));
  if (tipo == CURLINFO_HEADER_OUT) {
    c->ultimaOrden = texto.trimmed().split(' ').value(0).toUpper();
    c->enEhlo = c->ultimaOrden == "EHLO";
    // After STARTTLS the client says EHLO again and the server may announce a different list, so
    // the earlier one is dropped.
    if (c->enEhlo) c->capacidades.clear();
  } else if (tipo == CURLINFO_HEADER_IN) {
    // One call may bring several reply lines.
    for (const QByteArray& l : texto.split('\n')) {
      const QByteArray linea = l.trimmed();
      if (linea.isEmpty()) continue;
      c->respuestas << linea;
      if (linea.startsWith('4') || linea.startsWith('5')) c->ordenRechazada = c->ultimaOrden;
      // The keyword starts after the code and its separator: "250-SIZE 1000" stores SIZE and "250
      // SMTPUTF8" stores SMTPUTF8. The server's greeting line puts its first word in the set too,
      // which does no harm to a lookup by keyword.
      if (c->enEhlo && linea.startsWith("250") && linea.size() > 4)
        c->capacidades.insert(linea.mid(4).split(' ').value(0).toUpper());
    }
  }
  return 0;
}

// Not copyable: a second owner would free the handle twice, and libcurl holds the addresses of
// `error` and `conversacion` in this very object.
class Curl {
 public:
  Curl() {
    // A local static is built once, even with several threads, so the global set-up is done before
    // the first handle is made.
    static IniciaCurl inicio;
    c_ = curl_easy_init();
    if (!c_) throw ErrorCorreo(QStringLiteral("No se puede preparar el envío de correo"));
  }
  ~Curl() {
    curl_slist_free_all(destinatarios_);
    curl_easy_cleanup(c_);
  }
  Curl(const Curl&) = delete;
  Curl& operator=(const Curl&) = delete;
  CURL* get() const { return c_; }
  // curl_slist_append() copies the text, so a temporary may be passed; it returns the head of the
  // list, which has to be kept.
  void destinatario(const QByteArray& d) { destinatarios_ = curl_slist_append(destinatarios_, d.constData()); }
  curl_slist* destinatarios() const { return destinatarios_; }
  char error[CURL_ERROR_SIZE] = {0};
  Conversacion conversacion;
  QByteArray url, usuario, clave, ca;  // libcurl keeps pointers to them

 private:
  CURL* c_;
  curl_slist* destinatarios_ = nullptr;
};

// The connection options every exchange shares: server, TLS, login, time-outs, the conversation.
QByteArray urlServidor(const AjustesCorreo& a) {
  QUrl u;
  u.setScheme(a.seguridad == Seguridad::Ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"));
  u.setHost(a.servidor);
  u.setPort(a.puerto);
  return u.toEncoded();
}

// Used by both the capability query and the sending, so the two reach the server with the same
// security and login. The caller adds what is its own before performing.
void preparar(Curl& c, const AjustesCorreo& a) {
  CURL* h = c.get();
  c.url = urlServidor(a);
  c.usuario = a.usuario.toUtf8();
  c.clave = a.clave.toUtf8();
  c.ca = a.ficheroCA.toLocal8Bit();
  curl_easy_setopt(h, CURLOPT_URL, c.url.constData());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, c.error);
  // Without this libcurl may use signals for its time-outs, which is unsafe in a program with
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
  // Covers the whole exchange, connection included, so a large attachment on a slow line has to
  // fit in it too.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(a.segundosEspera));
  // depurar() is called only in verbose mode. Without it no capability would be seen, SMTPUTF8
  // would look unsupported and explicar() would lose the server's replies.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, depurar);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &c.conversacion);
  // With CURLUSESSL_ALL a server that offers no STARTTLS ends the exchange with
  // CURLE_USE_SSL_FAILED, before any login, instead of carrying on in clear.
  if (a.seguridad != Seguridad::Ninguna) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!c.ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, c.ca.constData());
  // The user name decides whether there is a login: a password alone is not handed over.
  if (!a.usuario.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, c.usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, c.clave.constData());
  }
}

QString sinClave(QString t, const AjustesCorreo& a) {
  // An empty password is skipped because replacing an empty text would put asterisks between all
  // the characters.
  if (!a.clave.isEmpty()) t.replace(a.clave, QStringLiteral("****"));
  return t;
}

// A failure in Spanish: what went wrong, then the server's refusal or libcurl's text.
QString explicar(CURLcode r, const Curl& c, const AjustesCorreo& a) {
  QString que;
  // The refused command goes first: after a refusal libcurl may still send QUIT, and the last
  // command would then say nothing about the cause.
  const QByteArray orden =
      c.conversacion.ordenRechazada.isEmpty() ? c.conversacion.ultimaOrden : c.conversacion.ordenRechazada;
  switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
      que = QStringLiteral("no se encuentra el servidor de correo %1").arg(a.servidor);
      break;
    case CURLE_COULDNT_CONNECT:
      que = QStringLiteral("no se puede conectar con el servidor de correo %1 (puerto %2)").arg(a.servidor).arg(a.puerto);
      break;
    case CURLE_OPERATION_TIMEDOUT:
      que = QStringLiteral("el servidor de correo no ha respondido a tiempo");
      break;
    case CURLE_LOGIN_DENIED:
      que = QStringLiteral("el servidor de correo no ha aceptado el usuario o la clave");
      break;
    case CURLE_USE_SSL_FAILED:
      que = QStringLiteral("el servidor de correo no ofrece conexión cifrada (STARTTLS) y la configuración la exige");
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      que = QStringLiteral("el certificado del servidor de correo no es de confianza");
      break;
    case CURLE_SSL_CONNECT_ERROR:
      que = QStringLiteral("no se ha podido establecer la conexión cifrada con el servidor de correo");
      break;
    default:
      // The command is looked at before the connection codes because libcurl can report a refused
      // address as a send error, which would read as a lost connection.
      if (orden == "RCPT") que = QStringLiteral("el servidor de correo ha rechazado la dirección del destinatario");
      else if (orden == "MAIL") que = QStringLiteral("el servidor de correo ha rechazado el remitente");
      else if (orden == "DATA") que = QStringLiteral("el servidor de correo no ha aceptado el mensaje");
      else if (orden == "AUTH") que = QStringLiteral("el servidor de correo no ha aceptado el usuario o la clave");
      else if (r == CURLE_SEND_ERROR || r == CURLE_RECV_ERROR || r == CURLE_GOT_NOTHING)
        que = QStringLiteral("se ha perdido la conexión con el servidor de correo");
      else
        que = QStringLiteral("el envío ha fallado");
  }
  // The server's own refusal when there is one, else libcurl's text.
  QString detalle;
  // Searched from the end, so with several refusals the latest is quoted.
  for (qsizetype i = c.conversacion.respuestas.size() - 1; i >= 0; --i) {
    const QByteArray& l = c.conversacion.respuestas.at(i);
    if (l.startsWith('4') || l.startsWith('5')) {
      detalle = QStringLiteral("respuesta del servidor: %1").arg(QString::fromUtf8(l));
      break;
    }
  }
  if (detalle.isEmpty()) {
    QString t = QString::fromUtf8(c.error).trimmed();
    if (t.isEmpty()) t = QString::fromUtf8(curl_easy_strerror(r));
    detalle = QStringLiteral("detalle: %1").arg(t);
  }
  // Masked once the sentence is whole, so the server's text and libcurl's pass through it as well.
  return sinClave(que + QStringLiteral(" (") + detalle + QLatin1Char(')'), a);
}

void comprobarAjustes(const AjustesCorreo& a) {
  if (!a.configurado())
    throw ErrorCorreo(QStringLiteral("No se ha configurado el servidor de correo (sección CORREO del fichero de configuración)"));
}

}  // namespace

AjustesCorreo leerAjustes(const QString& ficheroIni) {
  const FicheroIni ini(ficheroIni);
  const QString s = QStringLiteral("CORREO");
  AjustesCorreo a;
  a.servidor = ini.leer(s, QStringLiteral("Servidor"), {});
  a.usuario = ini.leer(s, QStringLiteral("Usuario"), {});
  a.clave = ini.leer(s, QStringLiteral("Clave"), {});
  a.remitente = ini.leer(s, QStringLiteral("Remitente"), {});
  // Upper-cased, so "starttls" is taken as STARTTLS; any other unknown word throws instead of
  // falling back to a weaker mode.
  const QString seg = ini.leer(s, QStringLiteral("Seguridad"), {}).toUpper();
  if (seg.isEmpty())
    // A login travels encrypted unless the file says otherwise.
    a.seguridad = a.usuario.isEmpty() ? Seguridad::Ninguna : Seguridad::StartTls;
  else if (seg == QLatin1String("NINGUNA"))
    a.seguridad = Seguridad::Ninguna;
  else if (seg == QLatin1String("STARTTLS"))
    a.seguridad = Seguridad::StartTls;
  else if (seg == QLatin1String("SSL"))
    a.seguridad = Seguridad::Ssl;
  else
    throw ErrorCorreo(QStringLiteral("La clave Seguridad de la sección CORREO debe ser NINGUNA, STARTTLS o SSL"));
  const QString puerto = ini.leer(s, QStringLiteral("Puerto"), {});
  // The default port follows the security just settled, so this comes after it: a file with
  // Usuario but neither Seguridad nor Puerto gets StartTls and 587. It does not work the other
  // way: Puerto=465 alone does not turn on Ssl.
  a.puerto = a.seguridad == Seguridad::Ssl ? 465 : (a.seguridad == Seguridad::StartTls ? 587 : 25);
  if (!puerto.isEmpty()) {
    bool ok = false;
    const int p = puerto.toInt(&ok);
    if (!ok || p < 1 || p > 65535)
      throw ErrorCorreo(QStringLiteral("La clave Puerto de la sección CORREO debe ser un número de 1 a 65535"));
    a.puerto = p;
  }
  // A missing sender is accepted here; comprobarAjustes() refuses it when something is about to be
  // sent.
  if (!a.remitente.isEmpty() && !direccionValida(a.remitente))
    throw ErrorCorreo(QStringLiteral("La clave Remitente de la sección CORREO no es una dirección válida"));
  return a;
}

bool direccionValida(const QString& d) {
  // Demands exactly one "@" and a dot inside the domain, so a bare host name is refused.
  static const QRegularExpression forma(QStringLiteral("^[^@\\s,;<>()\"\\[\\]\\\\]+@[^@\\s,;<>()\"\\[\\]\\\\]+\\.[^@\\s,;<>()\"\\[\\]\\\\]+$"));
  if (d.size() > 254 || !forma.match(d).hasMatch()) return false;
  // In this pattern "$" also matches before a final line break, so an address ending in one gets
  // past it and is stopped here. Invisible format characters, such as a zero-width space, are
  // stopped too.
  for (QChar c : d)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
  return partir(d).valida;
}

// An address that partir() cannot split has an empty name and gives false, so validity has to be
// checked separately.
bool requiereSmtpUtf8(const QString& d) { return !esAscii(partir(d).local); }

QByteArray componer(const AjustesCorreo& a, const Mensaje& m, bool utf8) {
  const Direccion de = partir(a.remitente), para = partir(m.destinatario);
  // Base64 has no "_", so this boundary cannot turn up inside an encoded part, whatever the text
  // or the file holds.
  const QByteArray frontera = "=_consolaweb_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
  QByteArray r;
  r += "Date: " + fechaCabecera(QDateTime::currentDateTime()) + "\r\n";
  r += "From: <" + enCabecera(de, a.remitente, utf8) + ">\r\n";
  r += "To: <" + enCabecera(para, m.destinatario, utf8) + ">\r\n";
  r += "Subject: " + textoCabecera(m.asunto) + "\r\n";
  r += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
       QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16) + "@" +
       (de.dominioAce.isEmpty() ? QByteArray("consolaweb.invalid") : de.dominioAce) + ">\r\n";
  r += "MIME-Version: 1.0\r\n";
  // Multipart even without an attachment: the text is then its single part.
  r += "Content-Type: multipart/mixed; boundary=\"" + frontera + "\"\r\n\r\n";
  r += "--" + frontera + "\r\n";
  r += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  r += base64Lineas(m.cuerpo.toUtf8());
  if (!m.adjunto.isEmpty()) {
    QFile f(m.adjunto);
    // enviar() composes before it opens the sending connection, so an unreadable file stops the
    // message before any of it goes out.
    if (!f.open(QIODevice::ReadOnly))
      throw ErrorCorreo(QStringLiteral("No se puede leer el documento adjunto %1").arg(QFileInfo(m.adjunto).fileName()));
    const QString nombre = QFileInfo(m.adjunto).fileName();
    // Guessed from the file's name and content.
    const QByteArray tipo = QMimeDatabase().mimeTypeForFile(m.adjunto).name().toLatin1();
    r += "--" + frontera + "\r\n";
    r += "Content-Type: " + tipo + "; " + parametroNombre("name", nombre) + "\r\n";
    r += "Content-Transfer-Encoding: base64\r\n";
    r += "Content-Disposition: attachment; " + parametroNombre("filename", nombre) + "\r\n\r\n";
    r += base64Lineas(f.readAll());
  }
  // The two dashes after the boundary close the message; with them missing a reader may take it as
  // cut short.
  r += "--" + frontera + "--\r\n";
  return r;
}

bool Envio::servidorAdmiteUtf8() {
  // Asked once for each Envio. A failed query throws before utf8_ is set, so the next call asks
  // again.
  if (utf8_) return *utf8_;
  comprobarAjustes(a_);
  // A connection that only greets: libcurl says EHLO (and STARTTLS, and logs in) and stops.
  Curl c;
  preparar(c, a_);
  curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode r = curl_easy_perform(c.get());
  if (r != CURLE_OK)
    throw ErrorCorreo(QStringLiteral("No se ha podido consultar el servidor de correo: %1").arg(explicar(r, c, a_)));
  utf8_ = c.conversacion.capacidades.contains("SMTPUTF8");
  return *utf8_;
}

void Envio::comprobarDestinatario(const QString& direccion) {
  // The address quoted may hold anything at this point; simplified() turns its line breaks and
  // runs of blanks into single spaces so the message stays on one line.
  if (!direccionValida(direccion))
    throw ErrorCorreo(QStringLiteral("La dirección de correo «%1» no es válida").arg(direccion.simplified()));
  // The order keeps the network out of it for ASCII names: the right side runs only when the left
  // is true.
  if (requiereSmtpUtf8(direccion) && !servidorAdmiteUtf8())
    throw ErrorCorreo(QStringLiteral("La dirección de correo «%1» lleva letras que no son ASCII antes de la arroba y el "
                                     "servidor de correo no admite direcciones así (SMTPUTF8): no se ha enviado, para "
                                     "que no llegue a otro buzón")
                          .arg(direccion));
}

void Envio::enviar(const Mensaje& m) {
  comprobarAjustes(a_);
  comprobarDestinatario(m.destinatario);
  if (requiereSmtpUtf8(a_.remitente) && !servidorAdmiteUtf8())
    throw ErrorCorreo(QStringLiteral("El remitente «%1» lleva letras que no son ASCII y el servidor de correo no admite "
                                     "direcciones así (SMTPUTF8)")
                          .arg(a_.remitente));
  // One such address is enough to write both as they are; the checks above have already made sure
  // the server takes them.
  const bool utf8 = requiereSmtpUtf8(m.destinatario) || requiereSmtpUtf8(a_.remitente);
  const QByteArray mensaje = componer(a_, m, utf8);
  Curl c;
  preparar(c, a_);
  // libcurl asks for SMTPUTF8 itself when an address is not ASCII and the server offers it.
  const QByteArray de = "<" + sobre(partir(a_.remitente)) + ">";
  c.destinatario("<" + sobre(partir(m.destinatario)) + ">");
  // `mensaje`, `de` and `lectura` are read during curl_easy_perform(), so they have to live until
  // it returns.
  Lectura lectura{&mensaje};
  curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, de.constData());
  curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, c.destinatarios());
  curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, leer);
  curl_easy_setopt(c.get(), CURLOPT_READDATA, &lectura);
  // Makes libcurl send a message, with MAIL, RCPT and DATA, instead of only issuing a command.
  curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
  const CURLcode r = curl_easy_perform(c.get());
  if (r != CURLE_OK)
    throw ErrorCorreo(QStringLiteral("No se ha podido enviar el correo a %1: %2").arg(m.destinatario, explicar(r, c, a_)));
}

// Each call starts a new Envio and forgets what the server announced; a run of messages should
// share one Envio.
void enviar(const AjustesCorreo& a, const Mensaje& m) { Envio(a).enviar(m); }

}  // namespace correo
