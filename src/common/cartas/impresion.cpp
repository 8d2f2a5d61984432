#include "common/cartas/impresion.h"

#include "common/cartas/combinacion.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace cartas {

namespace {
QString programa = QStringLiteral("soffice");
AbridorDocumentos abridor;
}  // namespace

void fijarProgramaImpresion(const QString& p) { programa = p.isEmpty() ? QStringLiteral("soffice") : p; }
QString programaImpresion() { return programa; }

QStringList argumentosImpresion(const QString& fichero, const QString& impresora) {
  return {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--pt"), impresora,
          QFileInfo(fichero).absoluteFilePath()};
}

void imprimirDocumento(const QString& fichero, const QString& impresora) {
  const QString nombre = QFileInfo(fichero).fileName();
  if (!QFileInfo(fichero).isFile())
    throw ErrorCartas(QStringLiteral("No existe el documento %1").arg(nombre));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa, argumentosImpresion(fichero, impresora));
  if (!p.waitForStarted(15000))
    throw ErrorCartas(QStringLiteral("No se puede iniciar la impresión de %1 (%2)").arg(nombre, programa));
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished(5000);
    throw ErrorCartas(QStringLiteral("La impresión de %1 no ha terminado a tiempo").arg(nombre));
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw ErrorCartas(QStringLiteral("No se ha podido imprimir %1").arg(nombre));
}

void fijarAbridorDocumentos(AbridorDocumentos a) { abridor = std::move(a); }

bool abrirDocumento(const QString& fichero) {
  if (abridor) return abridor(fichero);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fichero).absoluteFilePath()));
}

}  // namespace cartas
