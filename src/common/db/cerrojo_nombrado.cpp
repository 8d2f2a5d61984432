#include "common/db/cerrojo_nombrado.h"

#include "common/db/conexion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QSysInfo>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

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

// This workstation: its host and the system user the program runs as (clerks sharing one host each
// have their own).
QString usuarioSistema() {
  const passwd* cuenta = getpwuid(geteuid());
  return cuenta ? QString::fromLocal8Bit(cuenta->pw_name) : QString::number(geteuid());
}

// The name of this workstation's mark for the lock `nombre`: a lock name of its own (at most 64
// characters), which no other workstation's run takes.
QString marcaDe(const QString& nombre) {
  const QString puesto = nombre + QLatin1Char('\n') + QSysInfo::machineHostName() + QLatin1Char('\n') + usuarioSistema();
  return QStringLiteral("consolaweb.puesto.") +
         QString::fromLatin1(QCryptographicHash::hash(puesto.toUtf8(), QCryptographicHash::Md5).toHex());
}

// "127.0.0.1:41532" is the host and the port the session came from: the host is the workstation.
QString sinPuerto(const QString& host) {
  const qsizetype i = host.lastIndexOf(QLatin1Char(':'));
  if (i < 0) return host;
  bool numero = false;
  host.mid(i + 1).toInt(&numero);
  return numero ? host.left(i) : host;
}
}  // namespace

QString TenedorCerrojo::segunServidor(const QString& servidor) const {
  if (sesion <= 0) return {};
  if (!visto)
    return QStringLiteral("%1 no dice de quién es su sesión %2, que tiene la reserva").arg(servidor, QString::number(sesion));
  QString s = QStringLiteral("según %1, es su sesión %2, del usuario «%3» desde «%4»")
                  .arg(servidor, QString::number(sesion), usuario, equipo);
  if (usuario == usuarioPropio && equipo == equipoPropio)
    s += QStringLiteral(", los mismos con que entra este puesto");
  else
    s += QStringLiteral("; este puesto entra como «%1» desde «%2»").arg(usuarioPropio, equipoPropio);
  return s;
}

CerrojoNombrado::CerrojoNombrado(Conexion& conexion, const QString& tarea, int segundos)
    : conexion_(conexion),
      nombre_(nombreCerrojo(tarea, conexion.parametros().baseDatos)),
      marca_(marcaDe(nombre_)),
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
      if (!tomado_) quienTieneElFichero();
      break;
    case Motor::SQLServer:
      tomado_ = true;  // the web office is MySQL/MariaDB; SQLite stands in for it in the demo
      break;
  }
}

bool CerrojoNombrado::tomar() {
  tenedor_ = {};
  for (int vez = 0; vez < 2; ++vez) {
    if (conexion_.valor(QStringLiteral("SELECT GET_LOCK(?, ?)"), {nombre_, vez == 0 ? espera_ : 0}).toInt() == 1) {
      marcar();
      return true;
    }
    if (quienLoTiene()) return false;
    // Let go between the wait and the question: asked for once more.
  }
  tenedor_.quien = TenedorCerrojo::Quien::Desconocido;
  return false;
}

void CerrojoNombrado::marcar() {
  // A run of this workstation that has just let the lock go lets its mark go right after it: a
  // moment's wait for it, within the lock's own.
  marcado_ = conexion_.valor(QStringLiteral("SELECT GET_LOCK(?, ?)"), {marca_, std::min(espera_, 1)}).toInt() == 1;
  conexion_.tenerCerrojo(nombre_, enPalabras);
  if (!enCurso_) {
    enCurso_ = std::make_unique<QLockFile>(QDir::temp().filePath(marca_ + QStringLiteral(".lock")));
    enCurso_->setStaleLockTime(0);
    if (!enCurso_->tryLock(0)) enCurso_.reset();
  }
}

bool CerrojoNombrado::quienLoTiene() {
  QVariant sesion, marcada;
  {
    Consulta c = conexion_.consulta(QStringLiteral("SELECT IS_USED_LOCK(?), IS_USED_LOCK(?)"), {nombre_, marca_});
    if (c.siguiente()) {
      sesion = c.valor(0);
      marcada = c.valor(1);
    }
  }
  if (sesion.isNull() || sesion.toLongLong() <= 0) return false;
  TenedorCerrojo& t = tenedor_;
  t.sesion = sesion.toLongLong();
  {
    // An account without the right to see other accounts' sessions sees its own only.
    Consulta c = conexion_.consulta(
        QStringLiteral("SELECT ID = CONNECTION_ID(), USER, HOST FROM information_schema.PROCESSLIST WHERE ID IN (?, CONNECTION_ID())"),
        {t.sesion});
    while (c.siguiente()) {
      const bool propia = c.valor(0).toInt() == 1;
      (propia ? t.usuarioPropio : t.usuario) = c.valor(1).toString();
      (propia ? t.equipoPropio : t.equipo) = sinPuerto(c.valor(2).toString());
      if (!propia) t.visto = true;
    }
  }
  // The holder's address as the server sees it, beside this session's: from another, it is another
  // workstation, whatever its host name and system user (machines made from one image share both,
  // and with them the mark).
  if (t.visto && !t.equipoPropio.isEmpty() && t.equipo.compare(t.equipoPropio, Qt::CaseInsensitive) != 0) {
    t.quien = TenedorCerrojo::Quien::OtroPuesto;
  } else if (conexion_.sesionDejada(t.sesion)) {
    t.quien = TenedorCerrojo::Quien::SesionDejada;
  } else if (!marcada.isNull() && marcada.toLongLong() == t.sesion) {
    // This workstation's: a run under way holds the workstation's lock file (this process's own
    // runs too), one whose program has gone does not.
    bool enMarcha = enCurso_ != nullptr;
    if (!enMarcha) {
      QLockFile f(QDir::temp().filePath(marca_ + QStringLiteral(".lock")));
      f.setStaleLockTime(0);
      enMarcha = !f.tryLock(0);
      if (!enMarcha) f.unlock();
    }
    t.quien = enMarcha ? TenedorCerrojo::Quien::EstePuesto : TenedorCerrojo::Quien::SesionDejada;
  } else {
    t.quien = TenedorCerrojo::Quien::OtroPuesto;
  }
  return true;
}

void CerrojoNombrado::quienTieneElFichero() {
  qint64 pid = 0;
  QString host, programa;
  const bool sabido = fichero_->getLockInfo(&pid, &host, &programa);
  tenedor_.quien = sabido && host == QSysInfo::machineHostName() ? TenedorCerrojo::Quien::EstePuesto
                                                                  : TenedorCerrojo::Quien::OtroPuesto;
}

void CerrojoNombrado::comprobar() {
  if (!tomado_ || conexion_.motor() != Motor::MySQL || !conexion_.sesionPerdida()) return;
  // What was under way when it was lost has failed (the connection refused to go on without it);
  // the next step may begin under the lock taken again, unless another run has it now. The server
  // may not have ended the lost session yet, and until it does that session still holds the lock.
  conexion_.soltarCerrojo(nombre_);
  tomado_ = false;
  marcado_ = false;  // gone with the session too
  tomado_ = tomar();
  if (tomado_) return;
  enCurso_.reset();  // the task stops here
  const QString base = conexion_.baseEnMensajes();
  QString texto;
  switch (tenedor_.quien) {
    case TenedorCerrojo::Quien::Nadie:
    case TenedorCerrojo::Quien::SesionDejada:
      texto = QStringLiteral("Se perdió la conexión con %1, y con ella %2: lo sigue teniendo la sesión perdida, que el servidor "
                             "todavía no ha cerrado (no hay otro puesto en esta tarea). La tarea se detiene aquí; vuelva a "
                             "ejecutarla dentro de unos momentos.")
                  .arg(base, enPalabras);
      break;
    case TenedorCerrojo::Quien::EstePuesto:
      texto = QStringLiteral("Se perdió la conexión con %1, y con ella %2, y ahora lo tiene otra ventana del programa en este "
                             "mismo puesto: la tarea se detiene aquí. Vuelva a ejecutarla cuando la otra termine.")
                  .arg(base, enPalabras);
      break;
    case TenedorCerrojo::Quien::OtroPuesto: {
      const QString segun = tenedor_.segunServidor(QStringLiteral("el servidor"));
      texto = QStringLiteral("Se perdió la conexión con %1, y con ella %2, y ahora lo tiene otro puesto%3: la tarea se detiene "
                             "aquí. Vuelva a ejecutarla cuando el otro puesto termine.")
                  .arg(base, enPalabras, segun.isEmpty() ? QString() : QStringLiteral(" (") + segun + QLatin1Char(')'));
      break;
    }
    case TenedorCerrojo::Quien::Desconocido:
      texto = QStringLiteral("Se perdió la conexión con %1, y con ella %2, y no se ha podido tomar de nuevo: el servidor lo dio "
                             "dos veces por tenido y, al preguntarle quién lo tenía, ya estaba libre, así que no se sabe quién "
                             "lo tiene. La tarea se detiene aquí; vuelva a ejecutarla dentro de unos momentos.")
                  .arg(base, enPalabras);
      break;
  }
  ErrorBD e(CategoriaError::Conexion, texto);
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
  enCurso_.reset();
}

CerrojoNombrado::~CerrojoNombrado() {
  if (!tomado_) return;
  if (conexion_.motor() == Motor::MySQL) {
    if (conexion_.tiemposAgotadosDelServidor() != agotados_) abandonar();
    else conexion_.liberarCerrojo(nombre_, marcado_ ? marca_ : QString());
  } else if (fichero_) {
    fichero_->unlock();
  }
}
