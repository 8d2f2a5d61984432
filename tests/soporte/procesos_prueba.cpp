#include "procesos_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QWidget>

namespace prueba {

namespace {
QString fuentes() { return qEnvironmentVariable("CONSOLAWEB_FUENTES", QStringLiteral(".")); }
}  // namespace

ServidorSmtp::ServidorSmtp() {
  {
    QTcpServer libre;
    if (!libre.listen(QHostAddress::LocalHost, 0)) return;
    puerto_ = libre.serverPort();
  }
  // Debian's python3 has python3-aiosmtpd, whatever python3 comes first on the PATH.
  const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
  proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  proceso_.start(python, {fuentes() + QStringLiteral("/tests/common/servidor_smtp.py"), QString::number(puerto_),
                          dir_.path()});
  if (!proceso_.waitForStarted(10000)) return;
  QElapsedTimer t;
  t.start();
  QByteArray salida;
  while (t.elapsed() < 20000 && proceso_.state() == QProcess::Running) {
    proceso_.waitForReadyRead(200);
    salida += proceso_.readAllStandardOutput();
    if (salida.contains("LISTO")) {
      listo_ = true;
      return;
    }
  }
}

ServidorSmtp::~ServidorSmtp() { parar(); }

void ServidorSmtp::parar() {
  if (proceso_.state() == QProcess::NotRunning) return;
  proceso_.closeWriteChannel();
  if (!proceso_.waitForFinished(10000)) {
    proceso_.kill();
    proceso_.waitForFinished(5000);
  }
}

QList<QJsonObject> ServidorSmtp::mensajes() const {
  QList<QJsonObject> r;
  QDir d(dir_.path());
  for (const QString& f : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile fichero(d.filePath(f));
    if (fichero.open(QIODevice::ReadOnly)) r << QJsonDocument::fromJson(fichero.readAll()).object();
  }
  return r;
}

bool hayLibreOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QString convertirPdf(const QString& documento, const QString& carpeta) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("soffice"),
          {QStringLiteral("-env:UserInstallation=file://") + QDir(carpeta).filePath(QStringLiteral("perfil_lo")),
           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
           QStringLiteral("pdf"), QStringLiteral("--outdir"), carpeta, documento});
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  const QString pdf = QDir(carpeta).filePath(QFileInfo(documento).completeBaseName() + QStringLiteral(".pdf"));
  return QFileInfo::exists(pdf) ? pdf : QString();
}

QString textoPdf(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString textoPintado(QWidget* widget, const QString& carpeta) {
  const QString fichero = QDir(carpeta).filePath(QStringLiteral("pintado.pdf"));
  {
    QPdfWriter pdf(fichero);
    pdf.setResolution(96);
    widget->render(&pdf);
  }
  return textoPdf(fichero);
}

QString guionRegistro(const QString& carpeta, const QString& registro, int salida) {
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("lanzador_%1.sh").arg(salida));
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  f.write(QStringLiteral("#!/bin/sh\nIFS='|'\necho \"$*\" >> '%1'\nexit %2\n").arg(registro).arg(salida).toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  return ruta;
}

QStringList lineasRegistro(const QString& registro) {
  QFile f(registro);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace prueba
