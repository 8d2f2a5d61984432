#include "import/cerrojo_importacion.h"

#include "common/db/conexion.h"

#include <QCryptographicHash>
#include <QLockFile>

namespace {
// MariaDB's lock names are server-wide and at most 64 characters: the database's name in it, as a
// digest when it would not fit.
QString nombreCerrojo(const QString& base) {
  const QString prefijo = QStringLiteral("consolaweb.recibir_web.");
  if (prefijo.size() + base.size() <= 64) return prefijo + base;
  return prefijo + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Md5).toHex());
}
}  // namespace

CerrojoImportacion::CerrojoImportacion(Conexion& web) : web_(web) {
  switch (web.motor()) {
    case Motor::MySQL:
      tomado_ = web.valor(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nombreCerrojo(web.parametros().baseDatos)}).toInt() == 1;
      break;
    case Motor::SQLite:
      fichero_ = std::make_unique<QLockFile>(web.parametros().baseDatos + QStringLiteral(".recibir-web.lock"));
      // However long a run takes, the lock is not stale while its process lives.
      fichero_->setStaleLockTime(0);
      tomado_ = fichero_->tryLock(0);
      break;
    case Motor::SQLServer:
      tomado_ = true;  // the web office is MySQL/MariaDB; SQLite stands in for it in the demo
      break;
  }
}

CerrojoImportacion::~CerrojoImportacion() {
  if (!tomado_) return;
  if (web_.motor() == Motor::MySQL) {
    try {
      if (web_.abierta()) web_.valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombreCerrojo(web_.parametros().baseDatos)});
    } catch (const std::exception&) {
      // A lost session has released it already.
    }
  } else if (fichero_) {
    fichero_->unlock();
  }
}
