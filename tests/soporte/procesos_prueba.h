#pragma once
// Real programs the tests start: a local SMTP server (python3-aiosmtpd), headless LibreOffice,
// pdftotext, and a print launcher script that records its arguments.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

namespace prueba {

// The SMTP server of tests/common/servidor_smtp.py on a free local port; stops when destroyed.
class ServidorSmtp {
 public:
  ServidorSmtp();
  ~ServidorSmtp();
  bool listo() const { return listo_; }
  int puerto() const { return puerto_; }
  // Messages accepted so far, in order (JSON: de, para, asunto, cuerpo, adjuntos).
  QList<QJsonObject> mensajes() const;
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

}  // namespace prueba
