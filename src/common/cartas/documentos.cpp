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
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace cartas {

namespace {
QMutex cerrojo;
std::unique_ptr<QTemporaryDir> carpeta;

const QString kPrefijo = QStringLiteral("consolaweb-");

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
}

bool procesoVivo(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }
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
    if (pid <= 0 || pid == QCoreApplication::applicationPid() || procesoVivo(pid)) continue;
    if (QDir(f.absoluteFilePath()).removeRecursively()) ++eliminadas;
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
  if (!carpeta) {
    // QTemporaryDir makes it 0700 and removes it, with its files, when the program ends. The
    // process id in its name tells a later run whether its owner is gone.
    auto d = std::make_unique<QTemporaryDir>(
        QDir(QDir::tempPath()).filePath(kPrefijo + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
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
