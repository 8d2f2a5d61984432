#include "common/cartas/impresion.h"

#include "common/cartas/combinacion.h"
#include "common/cartas/documentos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace cartas {

namespace {

ProgramasImpresion programas;
AbridorDocumentos abridor;

struct Salida {
  int codigo = -1;
  QString texto;  // standard output and error, merged
};

// Runs a program of the print system with the C locale, so its answers read the same everywhere.
Salida ejecutar(const QString& programa, const QStringList& argumentos, int segundos) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  entorno.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  p.setProcessEnvironment(entorno);
  p.start(programa, argumentos);
  if (!p.waitForStarted(15000))
    throw ErrorCartas(QStringLiteral("No se puede ejecutar %1, que hace falta para imprimir").arg(programa));
  if (!p.waitForFinished(segundos * 1000)) {
    p.kill();
    p.waitForFinished(5000);
    throw ErrorCartas(QStringLiteral("%1 no ha terminado a tiempo").arg(programa));
  }
  Salida s;
  s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  s.texto = QString::fromLocal8Bit(p.readAll()).trimmed();
  return s;
}

// The program's lines worth showing after a Spanish sentence.
QString detalle(const QString& programa, const QString& texto) {
  const QString t = texto.simplified();
  return t.isEmpty() ? QString() : QStringLiteral(" (%1: %2)").arg(QFileInfo(programa).fileName(), t.left(300));
}

// LibreOffice's own complaints ("Error: source file could not be loaded"), without its chatter.
QString erroresOficina(const QString& texto) {
  QStringList r;
  for (const QString& l : texto.split(QLatin1Char('\n')))
    if (l.trimmed().startsWith(QLatin1String("Error"))) r << l.trimmed();
  r.removeDuplicates();
  return r.join(QLatin1String("; "));
}

}  // namespace

void fijarProgramasImpresion(const ProgramasImpresion& p) { programas = p; }
const ProgramasImpresion& programasImpresion() { return programas; }

void comprobarImpresora(const QString& impresora) {
  if (impresora.trimmed().isEmpty()) throw ErrorCartas(QStringLiteral("No se ha elegido ninguna impresora"));
  const Salida s = ejecutar(programas.consulta, {QStringLiteral("-p"), impresora}, 60);
  if (s.codigo != 0)
    throw ErrorCartas(QStringLiteral("La impresora «%1» no existe en el sistema de impresión%2")
                          .arg(impresora, detalle(programas.consulta, s.texto)));
}

std::vector<TrabajoImpresion> imprimirDocumentos(const QStringList& documentos, const QString& impresora) {
  std::vector<TrabajoImpresion> r;
  if (documentos.isEmpty()) return r;
  // The PDFs are personal data too: made in a folder of their own inside the private one.
  QTemporaryDir salida(QDir(carpetaDocumentos()).filePath(QStringLiteral("pdf-XXXXXX")));
  if (!salida.isValid()) throw ErrorCartas(QStringLiteral("No se puede crear la carpeta de impresión"));
  // A profile of this program's own, so a LibreOffice the user has open is left alone.
  const QString perfil = QDir(carpetaDocumentos()).filePath(QStringLiteral("perfil-libreoffice"));
  QStringList argumentos{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil).toString(),
                         QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("pdf"),
                         QStringLiteral("--outdir"),
                         salida.path()};
  for (const QString& d : documentos) argumentos << QFileInfo(d).absoluteFilePath();
  const Salida conversion = ejecutar(programas.oficina, argumentos, 120 + 10 * int(documentos.size()));
  const QString quejas = erroresOficina(conversion.texto);
  for (const QString& d : documentos) {
    TrabajoImpresion t;
    t.documento = d;
    const QString nombre = QFileInfo(d).fileName();
    const QString pdf = QDir(salida.path()).filePath(QFileInfo(d).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo(d).isFile()) {
      t.error = QStringLiteral("No existe el documento %1").arg(nombre);
    } else if (QFileInfo(pdf).size() <= 0) {
      t.error = QStringLiteral("No se ha podido preparar %1 para imprimir: LibreOffice no lo ha podido abrir%2")
                    .arg(nombre, quejas.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quejas));
    } else {
      soloPropietario(pdf);
      try {
        const Salida s = ejecutar(programas.envio, {QStringLiteral("-d"), impresora, QStringLiteral("-t"), nombre, pdf}, 120);
        static const QRegularExpression id(QStringLiteral("request id is (.+?)(?: \\(\\d+ file\\(s\\)\\))?\\s*$"),
                                           QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = id.match(s.texto);
        if (s.codigo == 0 && m.hasMatch())
          t.trabajo = m.captured(1);
        else
          t.error = QStringLiteral("La impresora «%1» no ha aceptado %2%3").arg(impresora, nombre, detalle(programas.envio, s.texto));
      } catch (const ErrorCartas& e) {
        t.error = e.texto();
      }
      eliminarDocumento(pdf);
    }
    r.push_back(t);
  }
  return r;
}

QString imprimirDocumento(const QString& fichero, const QString& impresora) {
  const TrabajoImpresion t = imprimirDocumentos({fichero}, impresora).front();
  if (!t.impreso()) throw ErrorCartas(t.error);
  return t.trabajo;
}

void fijarAbridorDocumentos(AbridorDocumentos a) { abridor = std::move(a); }

bool abrirDocumento(const QString& fichero) {
  if (abridor) return abridor(fichero);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fichero).absoluteFilePath()));
}

}  // namespace cartas
