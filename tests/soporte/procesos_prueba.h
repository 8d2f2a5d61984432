#pragma once
// Real programs the tests start: a local SMTP server (python3-aiosmtpd), headless LibreOffice,
// pdftotext, and a print launcher script that records its arguments.
#include "common/cartas/impresion.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

namespace prueba {

// What the test server announces and asks for.
struct OpcionesSmtp {
  bool smtputf8 = false;     // announces SMTPUTF8
  bool tls = false;          // offers STARTTLS (certificate for 127.0.0.1, see certificado())
  QString usuario, clave;    // a login it accepts
  bool loginSinTls = false;  // the login also over plain TCP
};

// The SMTP server of scripts/servidor_smtp.py on a free local port; stops when destroyed.
class ServidorSmtp {
 public:
  explicit ServidorSmtp(const OpcionesSmtp& opciones = {});
  ~ServidorSmtp();
  bool listo() const { return listo_; }
  int puerto() const { return puerto_; }
  // Messages accepted so far, in order (JSON: de, para, asunto, cuerpo, adjuntos, cabeceras,
  // ocho_bits, smtputf8, tls, login).
  QList<QJsonObject> mensajes() const;
  // The commands it answered, one a line ("EHLO tls=0", "STARTTLS", "AUTH PLAIN tls=1",
  // "MAIL <from> <options> tls=1", "RCPT <to>", "DATA 0001").
  QStringList ordenes() const;
  // The certificate it presents with TLS (PEM), to be trusted by the client.
  QString certificado() const;
  void parar();

 private:
  QTemporaryDir dir_;
  QProcess proceso_;
  int puerto_ = 0;
  bool listo_ = false;
};

// Whether LibreOffice can run here.
bool hayLibreOffice();
// Converts a document to PDF with headless LibreOffice (private profile); returns the PDF's path
// or an empty text.
QString convertirPdf(const QString& documento, const QString& carpeta);
// The text of a PDF (pdftotext) and its number of pages (form feeds + 1).
QString textoPdf(const QString& pdf);
// The text a widget paints (a report's preview page), rendered into a PDF in `carpeta` and read back
// as textoPdf reads a saved one.
QString textoPintado(QWidget* widget, const QString& carpeta);

// A launcher script in `carpeta` that appends its arguments (one line, separated by "|") to
// `registro` and exits with `salida`; returns its path.
QString guionRegistro(const QString& carpeta, const QString& registro, int salida = 0);
// Lines written by such a script.
QStringList lineasRegistro(const QString& registro);

// The print system for tests, where no CUPS runs: scripts that behave as `lpstat -p` (it knows
// only `impresoras`) and `lp` (for a known printer it answers "request id is <printer>-<n> (1
// file(s))" and notes the job; for another, "lp: The printer or class does not exist." and ends
// 1). The office program is the real LibreOffice with `oficinaReal`, else a script that writes a
// PDF per document and, for a document whose name holds "FALLA" or that does not exist, only
// LibreOffice's "Error: source file could not be loaded". Set while it lives.
class SistemaImpresion {
 public:
  SistemaImpresion(const QString& carpeta, const QStringList& impresoras, bool oficinaReal = false);
  ~SistemaImpresion();
  // Jobs taken, in order: printer|title|file|permission bits|first four bytes.
  QStringList trabajos() const;
  // The text of the n-th job's document (from 1), as the converter script hands it on ("%PDF" and
  // the ODT itself).
  QString textoTrabajo(int n) const;
  // The PDF the n-th job printed (from 1), as the converter made it.
  QString pdfTrabajo(int n) const;
  // Documents given to the converter, in order: path|permission bits.
  QStringList convertidos() const;
  void pararImpresoras();  // from now on lp refuses every job, as a stopped queue does
  // From now on the converter script fails for documents whose name (without extension) matches
  // the shell pattern (default "*FALLA*").
  void fallarConversion(const QString& patron);

 private:
  QString carpeta_;
};

}  // namespace prueba
