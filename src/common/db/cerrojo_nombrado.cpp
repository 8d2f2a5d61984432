#include "common/db/cerrojo_nombrado.h"

#include "common/db/conexion.h"

#include <QCryptographicHash>
#include <QLockFile>
#include <algorithm>

namespace {
// MariaDB's lock names are server-wide and at most 64 characters: the database's name in it, as a
// digest when it would not fit.
QString nombreCerrojo(const QString& tarea, const QString& base) {
  const QString prefijo = QStringLiteral("consolaweb.%1.").arg(tarea);
  if (prefijo.size() + base.size() <= 64) return prefijo + base;
  return prefijo + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Md5).toHex());
}
}  // namespace

CerrojoNombrado::CerrojoNombrado(Conexion& conexion, const QString& tarea, int segundos)
    : conexion_(conexion), nombre_(nombreCerrojo(tarea, conexion.parametros().baseDatos)) {
  // The wait stays within the time a statement may wait for its answer.
  const int espera = std::clamp(segundos, 0, std::max(0, conexion.parametros().segundosRespuesta - 5));
  switch (conexion.motor()) {
    case Motor::MySQL:
      tomado_ = conexion.valor(QStringLiteral("SELECT GET_LOCK(?, ?)"), {nombre_, espera}).toInt() == 1;
      break;
    case Motor::SQLite:
      fichero_ = std::make_unique<QLockFile>(conexion.parametros().baseDatos + QLatin1Char('.') + tarea + QStringLiteral(".lock"));
      // However long a task takes, the lock is not stale while its process lives.
      fichero_->setStaleLockTime(0);
      tomado_ = fichero_->tryLock(espera * 1000);
      break;
    case Motor::SQLServer:
      tomado_ = true;  // the web office is MySQL/MariaDB; SQLite stands in for it in the demo
      break;
  }
}

CerrojoNombrado::~CerrojoNombrado() {
  if (!tomado_) return;
  if (conexion_.motor() == Motor::MySQL) {
    try {
      if (conexion_.abierta()) conexion_.valor(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nombre_});
    } catch (const std::exception&) {
      // A lost session has released it already.
    }
  } else if (fichero_) {
    fichero_->unlock();
  }
}
