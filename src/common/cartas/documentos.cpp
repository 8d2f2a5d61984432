#include "common/cartas/documentos.h"

#include "common/cartas/combinacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace cartas {

namespace {
QMutex cerrojo;
std::unique_ptr<QTemporaryDir> carpeta;
// This run's lock on the file kCerrojo of its folder, held while the folder lives: a start removes a
// folder only when it can take that lock, whatever the process id in its name says (another PID
// namespace sharing the temporary folder, or an id used again, would mislead it).
int cerrojoCarpeta = -1;

const QString kPrefijo = QStringLiteral("consolaweb-");
const QString kCerrojo = QStringLiteral(".cerrojo");

// The self-pipe: the handler only writes a byte; the GUI thread does the rest.
int tuberia[2] = {-1, -1};

void alSenal(int senal) {
  const int guardado = errno;
  const char c = char(senal);
  [[maybe_unused]] const ssize_t n = ::write(tuberia[0], &c, 1);
  errno = guardado;
}

void eliminarCarpeta() {
  QMutexLocker l(&cerrojo);
  carpeta.reset();  // QTemporaryDir removes it with its files
  if (cerrojoCarpeta >= 0) ::close(cerrojoCarpeta);
  cerrojoCarpeta = -1;
}

// Only for folders of earlier versions, which hold no lock file.
bool procesoVivo(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// The lock of the folder's file, taken without waiting; -1 when another run holds it or it cannot be
// opened. Not handed on to the programs this one starts.
int tomarCerrojo(const QByteArray& fichero, int banderas) {
  const int fd = ::open(fichero.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | banderas, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the open file `fd` is still the one at `fichero` (a start may have removed the folder while
// it held the lock for a moment).
bool sigueEnSuSitio(int fd, const QByteArray& fichero) {
  struct stat abierto {}, enCarpeta {};
  return ::fstat(fd, &abierto) == 0 && ::lstat(fichero.constData(), &enCarpeta) == 0 && abierto.st_dev == enCarpeta.st_dev &&
         abierto.st_ino == enCarpeta.st_ino;
}
}  // namespace

int eliminarCarpetasHuerfanas() {
  static const QRegularExpression nombre(QStringLiteral("^") + QRegularExpression::escape(kPrefijo) +
                                         QStringLiteral("(\\d+)-[A-Za-z0-9]{6}$"));
  int eliminadas = 0;
  const QDir temporal(QDir::tempPath());
  for (const QFileInfo& f : temporal.entryInfoList({kPrefijo + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const auto m = nombre.match(f.fileName());
    if (!m.hasMatch() || f.isSymLink() || f.ownerId() != ::getuid()) continue;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    const QByteArray fichero = QFile::encodeName(QDir(f.absoluteFilePath()).filePath(kCerrojo));
    // A live run holds its lock. The lock is taken (the file made when missing) before anything is
    // removed, so a run making its folder at this moment cannot lock it and makes another.
    bool existia = true;
    int fd = tomarCerrojo(fichero, 0);
    if (fd < 0 && errno == ENOENT) {
      existia = false;
      fd = tomarCerrojo(fichero, O_CREAT | O_EXCL);
    }
    if (fd < 0) continue;
    if (!existia && procesoVivo(pid)) {
      ::unlink(fichero.constData());
      ::close(fd);
      continue;
    }
    if (QDir(f.absoluteFilePath()).removeRecursively()) ++eliminadas;
    ::close(fd);
  }
  return eliminadas;
}

void prepararCarpetaDocumentos() {
  eliminarCarpetasHuerfanas();
  if (tuberia[0] >= 0 || !QCoreApplication::instance()) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, tuberia) != 0) return;
  auto* aviso = new QSocketNotifier(tuberia[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
    char c = 0, ultima = 0;
    while (::read(tuberia[1], &c, 1) > 0) ultima = c;
    eliminarCarpeta();
    // Every event loop ends (a dialog's too), as a signal's default action would end the program.
    QCoreApplication::exit(128 + ultima);
  });
  struct sigaction sa {};
  sa.sa_handler = alSenal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

QString carpetaDocumentos() {
  QMutexLocker l(&cerrojo);
  // QTemporaryDir makes it 0700 and removes it, with its files, when the program ends. The lock on
  // its file tells a later run that this one lives; a folder that a start took in the moment before
  // it was locked is left for another.
  QString motivo;
  for (int intento = 0; !carpeta && intento < 5; ++intento) {
    auto d = std::make_unique<QTemporaryDir>(
        QDir(QDir::tempPath()).filePath(kPrefijo + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (!d->isValid())
      throw ErrorCartas(QStringLiteral("No se puede crear la carpeta de los documentos (%1)").arg(d->errorString()));
    const QByteArray fichero = QFile::encodeName(QDir(d->path()).filePath(kCerrojo));
    const int fd = tomarCerrojo(fichero, O_CREAT);
    if (fd < 0) {
      motivo = QString::fromLocal8Bit(std::strerror(errno));
      continue;
    }
    if (!sigueEnSuSitio(fd, fichero)) {
      motivo = QStringLiteral("otra ejecución del programa la ha eliminado");
      ::close(fd);
      continue;
    }
    cerrojoCarpeta = fd;
    carpeta = std::move(d);
  }
  if (!carpeta) throw ErrorCartas(QStringLiteral("No se puede crear la carpeta de los documentos (%1)").arg(motivo));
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
