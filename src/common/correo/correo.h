#pragma once
// The mail layer: one message with one attachment to one recipient, by SMTP through libcurl.
// Settings come from the CORREO section of the configuration file. An address goes out exactly
// as written: one whose mailbox name is not plain ASCII only to a server that announces SMTPUTF8.
// No password ever reaches a message text; with a login set, TLS is required unless the file
// says Seguridad=NINGUNA.
#include <QString>
#include <optional>
#include <stdexcept>

namespace correo {

// A mail failure, in Spanish; the server's or libcurl's own text may follow.
class ErrorCorreo : public std::runtime_error {
 public:
  explicit ErrorCorreo(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

enum class Seguridad { Ninguna, StartTls, Ssl };

struct AjustesCorreo {
  QString servidor;
  int puerto = 25;
  Seguridad seguridad = Seguridad::Ninguna;
  QString usuario;
  QString clave;
  QString remitente;
  int segundosEspera = 30;
  // Certificates of the authorities trusted for TLS (PEM); empty: the system's. Tests set their own.
  QString ficheroCA;
  // Whether a server and a sender are set: unset, nothing is sent.
  bool configurado() const { return !servidor.isEmpty() && !remitente.isEmpty(); }
};

// Reads [CORREO] Servidor, Puerto, Seguridad (NINGUNA, STARTTLS, SSL), Usuario, Clave, Remitente.
// Without Seguridad, a set Usuario means STARTTLS (the password never travels in clear unless the
// file says NINGUNA). A bad port, security word or sender throws ErrorCorreo (Spanish).
AjustesCorreo leerAjustes(const QString& ficheroIni);

// A single mailbox (local@domain), with no line break, blank, comma, semicolon or angle bracket.
bool direccionValida(const QString& direccion);
// Whether the mailbox name (before "@") holds characters outside ASCII, which only a server that
// announces SMTPUTF8 can take as written.
bool requiereSmtpUtf8(const QString& direccion);

struct Mensaje {
  QString destinatario;
  QString asunto;
  QString cuerpo;     // plain text
  QString adjunto;    // path of the file attached; empty for none
};

// The message as it travels: headers in ASCII (RFC 2047 words, a numeric Date offset) unless
// `utf8` (SMTPUTF8) lets the addresses go as written; the text in UTF-8, base64.
QByteArray componer(const AjustesCorreo& a, const Mensaje& m, bool utf8 = false);

// One run's sending: the settings and what the server announced, asked once.
class Envio {
 public:
  explicit Envio(AjustesCorreo a) : a_(std::move(a)) {}
  // Throws ErrorCorreo when the address cannot reach exactly that mailbox (malformed, or a
  // non-ASCII mailbox name and a server without SMTPUTF8). Asks the server only for such names.
  void comprobarDestinatario(const QString& direccion);
  // Sends one message; returns once the server accepted it. Throws ErrorCorreo otherwise.
  void enviar(const Mensaje& m);

 private:
  bool servidorAdmiteUtf8();
  AjustesCorreo a_;
  std::optional<bool> utf8_;
};

// One message with settings of its own.
void enviar(const AjustesCorreo& a, const Mensaje& m);

}  // namespace correo
