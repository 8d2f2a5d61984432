#include "common/cartas/documentos.h"

#include "common/cartas/combinacion.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <memory>

namespace cartas {

namespace {
QMutex cerrojo;
std::unique_ptr<QTemporaryDir> carpeta;
}  // namespace

QString carpetaDocumentos() {
  QMutexLocker l(&cerrojo);
  if (!carpeta) {
    // QTemporaryDir makes it 0700 and removes it, with its files, when the program ends.
    auto d = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("consolaweb-XXXXXX")));
    if (!d->isValid())
      throw ErrorCartas(QStringLiteral("No se puede crear la carpeta de los documentos (%1)").arg(d->errorString()));
    carpeta = std::move(d);
  }
  return carpeta->path();
}

QString rutaDocumento(const QString& nombre) { return QDir(carpetaDocumentos()).filePath(nombre); }

void soloPropietario(const QString& fichero) {
  QFile::setPermissions(fichero, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void eliminarDocumento(const QString& fichero) {
  if (!fichero.isEmpty()) QFile::remove(fichero);
}

}  // namespace cartas
