/*
 * Runs outside programs for the tests and hands back what they leave behind as text, JSON or
 * paths. The SMTP server is a child process that shares a temporary folder with its object: the
 * script writes there, and the accessors read the folder afresh at each call. The print system has
 * no process of its own: its constructor writes shell scripts into a folder and registers their
 * paths, and from then on scripts and object communicate only through small files in that folder.
 * The PDF helpers each run one program to its end.
 */
#include "procesos_prueba.h"

#include "common/cartas/combinacion.h"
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

ServidorSmtp::ServidorSmtp(const OpcionesSmtp& o) {
  {
    // Listening on port 0 makes the system pick a free port. The inner scope closes this socket
    // before the script is told to bind the same number. If listening fails, no process is started
    // and `listo_` stays false.
    QTcpServer libre;
    if (!libre.listen(QHostAddress::LocalHost, 0)) return;
    puerto_ = libre.serverPort();
  }
  // Debian's python3 has python3-aiosmtpd, whatever python3 comes first on the PATH.
  const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
  proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList argumentos{fuentes() + QStringLiteral("/scripts/servidor_smtp.py"), QString::number(puerto_), dir_.path(),
                         QStringLiteral("--json")};
  if (o.smtputf8) argumentos << QStringLiteral("--smtputf8");
  if (o.tls) argumentos << QStringLiteral("--tls");
  // Without a user no login option is passed at all, and `clave` is ignored.
  if (!o.usuario.isEmpty()) argumentos << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--clave") << o.clave;
  if (o.loginSinTls) argumentos << QStringLiteral("--login-sin-tls");
  proceso_.start(python, argumentos);
  if (!proceso_.waitForStarted(10000)) return;
  QElapsedTimer t;
  t.start();
  QByteArray salida;
  while (t.elapsed() < 20000 && proceso_.state() == QProcess::Running) {
    proceso_.waitForReadyRead(200);
    // The output is accumulated because one read may end in the middle of the word: "LIS" and then
    // "TO" still match. After 20 seconds, or once the process ends, the loop gives up with
    // `listo_` false.
    salida += proceso_.readAllStandardOutput();
    if (salida.contains("LISTO")) {
      listo_ = true;
      return;
    }
  }
}

ServidorSmtp::~ServidorSmtp() { parar(); }

void ServidorSmtp::parar() {
  // Lets a test stop the server itself and the destructor call this again without effect.
  if (proceso_.state() == QProcess::NotRunning) return;
  // The script first sees the end of its input and has ten seconds to finish; it is killed only
  // after that.
  proceso_.closeWriteChannel();
  if (!proceso_.waitForFinished(10000)) {
    proceso_.kill();
    proceso_.waitForFinished(5000);
  }
}

QList<QJsonObject> ServidorSmtp::mensajes() const {
  QList<QJsonObject> r;
  QDir d(dir_.path());
  // The order of the messages is that of their file names.
  for (const QString& f : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile fichero(d.filePath(f));
    if (fichero.open(QIODevice::ReadOnly)) r << QJsonDocument::fromJson(fichero.readAll()).object();
  }
  return r;
}

QStringList ServidorSmtp::ordenes() const {
  QFile f(QDir(dir_.path()).filePath(QStringLiteral("ordenes.log")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ServidorSmtp::certificado() const { return QDir(dir_.path()).filePath(QStringLiteral("certificado.pem")); }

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
  // The result is judged by the file, not by the exit code. Only the last extension is replaced:
  // carta.v2.odt is looked for as carta.v2.pdf.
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
    // The inner scope destroys the writer before pdftotext opens the file, so the PDF is complete
    // by then.
    QPdfWriter pdf(fichero);
    // Makes one widget pixel 1/96 inch, so 480 pixels take 5 inches; at the writer's much finer
    // default the page would come out tiny.
    pdf.setResolution(96);
    widget->render(&pdf);
  }
  return textoPdf(fichero);
}

QString guionRegistro(const QString& carpeta, const QString& registro, int salida) {
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("lanzador_%1.sh").arg(salida));
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  // With IFS set to "|", "$*" joins the arguments with that character: a and b are noted as a|b.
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

namespace {
void guion(const QString& ruta, const QString& texto) {
  QFile f(ruta);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(texto.toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}
}  // namespace

SistemaImpresion::SistemaImpresion(const QString& carpeta, const QStringList& impresoras, bool oficinaReal)
    : carpeta_(carpeta) {
  QDir d(carpeta);
  const QString lista = d.filePath(QStringLiteral("impresoras.txt"));
  {
    QFile f(lista);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString& i : impresoras) f.write((i + QLatin1Char('\n')).toUtf8());
  }
  cartas::ProgramasImpresion p;
  p.consulta = d.filePath(QStringLiteral("lpstat"));
  // grep compares whole lines as fixed text, so a printer "HP" is not found through "HP2", nor is
  // a dot in a name taken as a pattern.
  guion(p.consulta, QStringLiteral("#!/bin/sh\n"
                                   "if [ \"$1\" = -p ] && grep -qxF -- \"$2\" '%1'; then echo \"printer $2 is idle.\"; exit 0; fi\n"
                                   "echo \"lpstat: Invalid destination name in list \\\"$2\\\".\" >&2; exit 1\n")
                        .arg(lista));
  p.envio = d.filePath(QStringLiteral("lp"));
  const QString trabajos = d.filePath(QStringLiteral("trabajos.txt"));
  // Arguments must come as -d printer -t title file. The job number is the count of lines already
  // noted plus one: after two jobs the next is 3, copied to trabajo-3.pdf. The copy remains
  // readable even if the caller deletes its own file.
  guion(p.envio, QStringLiteral("#!/bin/sh\n"
                                "[ \"$1\" = -d ] && [ \"$3\" = -t ] || { echo 'lp: bad arguments' >&2; exit 2; }\n"
                                "if [ -f '%1.parada' ] || ! grep -qxF -- \"$2\" '%2'; then\n"
                                "  echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
                                "n=1; [ -f '%1' ] && n=$(( $(wc -l < '%1') + 1 ))\n"
                                "printf '%s|%s|%s|%s|%s\\n' \"$2\" \"$4\" \"$5\" \"$(stat -c %a \"$5\")\" \"$(head -c 4 \"$5\")\" >> '%1'\n"
                                "cp \"$5\" \"$(dirname '%1')/trabajo-$n.pdf\"\n"
                                "echo \"request id is $2-$n (1 file(s))\"\n")
                     .arg(trabajos, lista));
  if (oficinaReal) {
    p.oficina = QStringLiteral("soffice");
  } else {
    p.oficina = d.filePath(QStringLiteral("soffice"));
    // The six arguments before the output folder are dropped by position, so the caller must keep
    // the order that convertirPdf also uses. The pattern file is read for each document, so a
    // change applies at once; without the file the pattern is *FALLA*. The "PDF" is the four bytes
    // %PDF followed by the document itself, which textoTrabajo relies on.
    guion(p.oficina, QStringLiteral("#!/bin/sh\n"
                                    "shift 6; dir=\"$1\"; shift\n"
                                    "for f in \"$@\"; do\n"
                                    "  b=$(basename \"$f\"); b=\"${b%.*}\"\n"
                                    "  [ -f \"$f\" ] && echo \"$f|$(stat -c %a \"$f\")\" >> '%1'\n"
                                    "  patron=$(cat '%2' 2>/dev/null || echo '*FALLA*')\n"
                                    "  case \"$b\" in $patron) echo 'Error: source file could not be loaded' >&2; continue;; esac\n"
                                    "  [ -f \"$f\" ] || { echo 'Error: source file could not be loaded' >&2; continue; }\n"
                                    "  { printf '%%PDF'; cat \"$f\"; } > \"$dir/$b.pdf\"\n"
                                    "  echo \"convert $f -> $dir/$b.pdf using filter : writer_pdf_Export\"\n"
                                    "done\n")
                          .arg(d.filePath(QStringLiteral("convertidos.txt")), d.filePath(QStringLiteral("falla.txt"))));
  }
  cartas::fijarProgramasImpresion(p);
}

// Sets default programs, not those in force before, so the lives of two of these objects must not
// overlap.
SistemaImpresion::~SistemaImpresion() { cartas::fijarProgramasImpresion({}); }

QStringList SistemaImpresion::trabajos() const { return lineasRegistro(QDir(carpeta_).filePath(QStringLiteral("trabajos.txt"))); }
QString SistemaImpresion::textoTrabajo(int n) const {
  QFile pdf(QDir(carpeta_).filePath(QStringLiteral("trabajo-%1.pdf").arg(n)));
  if (!pdf.open(QIODevice::ReadOnly)) return {};
  const QString odt = QDir(carpeta_).filePath(QStringLiteral("trabajo-%1.odt").arg(n));
  QFile copia(odt);
  if (!copia.open(QIODevice::WriteOnly)) return {};
  // Skips the four bytes the converter script put in front, which leaves the original document.
  // This holds only for its output, not for a PDF from the real LibreOffice.
  copia.write(pdf.readAll().mid(4));
  copia.close();
  return cartas::textoDocumento(odt);
}

QString SistemaImpresion::pdfTrabajo(int n) const { return QDir(carpeta_).filePath(QStringLiteral("trabajo-%1.pdf").arg(n)); }

// The script notes a document before it tries the failure pattern, so one made to fail is listed
// too; one that does not exist is not.
QStringList SistemaImpresion::convertidos() const {
  return lineasRegistro(QDir(carpeta_).filePath(QStringLiteral("convertidos.txt")));
}
void SistemaImpresion::fallarConversion(const QString& patron) {
  QFile f(QDir(carpeta_).filePath(QStringLiteral("falla.txt")));
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(patron.toUtf8());
}

// Only the existence of this file counts: the lp script looks for it at every job. The lpstat
// script does not, so the printers are still reported as known.
void SistemaImpresion::pararImpresoras() {
  QFile f(QDir(carpeta_).filePath(QStringLiteral("trabajos.txt.parada")));
  f.open(QIODevice::WriteOnly);
}

}  // namespace prueba
