#pragma once
// The mail layer: one message with one attachment to one recipient, by SMTP through libcurl.
// Settings come from the CORREO section of the configuration file. No password ever reaches a
// message text.
#include <QString>
#include <stdexcept>

namespace correo {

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
  // Whether a server and a sender are set: unset, nothing is sent.
  bool configurado() const { return !servidor.isEmpty() && !remitente.isEmpty(); }
};

// Reads [CORREO] Servidor, Puerto, Seguridad (NINGUNA, STARTTLS, SSL), Usuario, Clave, Remitente.
// A bad port or security word throws ErrorCorreo with a Spanish message.
AjustesCorreo leerAjustes(const QString& ficheroIni);

// A single mailbox (local@domain), with no line break, blank, comma, semicolon or angle bracket.
bool direccionValida(const QString& direccion);

struct Mensaje {
  QString destinatario;
  QString asunto;
  QString cuerpo;     // plain text
  QString adjunto;    // path of the file attached; empty for none
};

// The message as it travels (MIME, base64 parts).
QByteArray componer(const AjustesCorreo& a, const Mensaje& m);

// Sends one message; returns once the server accepted it. Throws ErrorCorreo otherwise.
void enviar(const AjustesCorreo& a, const Mensaje& m);

}  // namespace correo
