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

namespace {
// The wait stays within the time a statement may wait for its answer, with room for the answer
// itself: five seconds, or half the time when that is short (a short answer time still waits a little).
int esperaMaxima(int segundosRespuesta) {
  return std::max(0, segundosRespuesta - std::min(5, (segundosRespuesta + 1) / 2));
}
const QString enPalabras = QStringLiteral("el cerrojo que reserva esta tarea a un solo puesto");
}  // namespace

CerrojoNombrado::CerrojoNombrado(Conexion& conexion, const QString& tarea, int segundos)
    : conexion_(conexion),
      nombre_(nombreCerrojo(tarea, conexion.parametros().baseDatos)),
      espera_(std::clamp(segundos, 0, esperaMaxima(conexion.parametros().segundosRespuesta))),
      agotados_(conexion.tiemposAgotadosDelServidor()) {
  switch (conexion.motor()) {
    case Motor::MySQL:
      tomado_ = tomar();
      break;
    case Motor::SQLite:
      fichero_ = std::make_unique<QLockFile>(conexion.parametros().baseDatos + QLatin1Char('.') + tarea + QStringLiteral(".lock"));
      // However long a task takes, the lock is not stale while its process lives.
      fichero_->setStaleLockTime(0);
      tomado_ = fichero_->tryLock(espera_ * 1000);
      break;
    case Motor::SQLServer:
      tomado_ = true;  // the web office is MySQL/MariaDB; SQLite stands in for it in the demo
      break;
  }
}

bool CerrojoNombrado::tomar() {
  dejada_ = false;
  if (conexion_.valor(QStringLiteral("SELECT GET_LOCK(?, ?)"), {nombre_, espera_}).toInt() == 1) {
    conexion_.tenerCerrojo(nombre_, enPalabras);
    return true;
  }
  // Who holds it: a session of this program the server has not ended yet is no other workstation.
  const QVariant tenedor = conexion_.valor(QStringLiteral("SELECT IS_USED_LOCK(?)"), {nombre_});
  dejada_ = !tenedor.isNull() && conexion_.sesionDejada(tenedor.toLongLong());
  return false;
}

void CerrojoNombrado::comprobar() {
  if (!tomado_ || conexion_.motor() != Motor::MySQL || !conexion_.sesionPerdida()) return;
  // What was under way when it was lost has failed (the connection refused to go on without it);
  // the next step may begin under the lock taken again, unless another run has it now. The server
  // may not have ended the lost session yet, and until it does that session still holds the lock.
  conexion_.soltarCerrojo(nombre_);
  tomado_ = false;
  tomado_ = tomar();
  if (tomado_) return;
  ErrorBD e(CategoriaError::Conexion,
            dejada_ ? QStringLiteral("Se perdió la conexión con %1, y con ella %2: lo sigue teniendo la sesión perdida, que el "
                                     "servidor todavía no ha cerrado (no hay otro puesto en esta tarea). La tarea se detiene "
                                     "aquí; vuelva a ejecutarla dentro de unos momentos.")
                          .arg(conexion_.baseEnMensajes(), enPalabras)
                    : QStringLiteral("Se perdió la conexión con %1, y con ella %2, y ahora lo tiene otro puesto: la tarea se "
                                     "detiene aquí. Vuelva a ejecutarla cuando el otro puesto termine.")
                          .arg(conexion_.baseEnMensajes(), enPalabras));
  conexion_.ponerOrigen(e);
  throw e;
}

void CerrojoNombrado::abandonar() {
  if (!tomado_) return;
  tomado_ = false;
  if (conexion_.motor() == Motor::MySQL) {
    conexion_.soltarCerrojo(nombre_);
    conexion_.descartarSesion();
  } else if (fichero_) {
    fichero_->unlock();
  }
}

CerrojoNombrado::~CerrojoNombrado() {
  if (!tomado_) return;
  if (conexion_.motor() == Motor::MySQL) {
    if (conexion_.tiemposAgotadosDelServidor() != agotados_) abandonar();
    else conexion_.liberarCerrojo(nombre_);
  } else if (fichero_) {
    fichero_->unlock();
  }
}
