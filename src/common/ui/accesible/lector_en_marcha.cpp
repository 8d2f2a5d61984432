#include "common/ui/accesible/lector_en_marcha.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QVariantMap>

#include <atomic>

namespace {
const QString kServicio = QStringLiteral("org.a11y.Bus");
const QString kRuta = QStringLiteral("/org/a11y/bus");
const QString kEstado = QStringLiteral("org.a11y.Status");
const QString kPropiedades = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLectorActivo = QStringLiteral("ScreenReaderEnabled");
// The first answer comes in a millisecond from a bus that works; one that hangs costs this once.
constexpr int msPrimeraLectura = 250;
constexpr qint64 msEntreLecturas = 2000;
constexpr int msLimiteLectura = 5000;

std::atomic<bool> ultimaRespuesta{false};

QDBusMessage pregunta() {
  QDBusMessage m = QDBusMessage::createMethodCall(kServicio, kRuta, kPropiedades, QStringLiteral("Get"));
  m << kEstado << kLectorActivo;
  return m;
}
}  // namespace

// What the bus last said, on the GUI thread.
class EstadoLector : public QObject {
  Q_OBJECT
 public:
  EstadoLector() : QObject(QCoreApplication::instance()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kServicio, kRuta, kPropiedades, QStringLiteral("PropertiesChanged"), this,
                SLOT(cambiado(QString, QVariantMap, QStringList)));
    leido_.start();
    const QDBusMessage r = bus.call(pregunta(), QDBus::Block, msPrimeraLectura);
    if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
      poner(r.arguments().constFirst().value<QDBusVariant>().variant().toBool());
  }

  bool enMarcha() {
    if (!pendiente_ && leido_.elapsed() >= msEntreLecturas) leer();
    return valor_;
  }

 private slots:
  void cambiado(const QString& interfaz, const QVariantMap& cambios, const QStringList& invalidadas) {
    if (interfaz != kEstado) return;
    if (const auto v = cambios.constFind(kLectorActivo); v != cambios.constEnd()) {
      poner(v->toBool());
      leido_.start();
    } else if (invalidadas.contains(kLectorActivo) && !pendiente_) {
      leer();
    }
  }

 private:
  void poner(bool v) {
    valor_ = v;
    ultimaRespuesta = v;
  }
  // In the background: the answer comes in a later pass of the event loop, or never.
  void leer() {
    pendiente_ = true;
    leido_.start();
    auto* espera = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(pregunta(), msLimiteLectura), this);
    connect(espera, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
      pendiente_ = false;
      const QDBusPendingReply<QDBusVariant> r = *w;
      if (!r.isError()) poner(r.value().variant().toBool());
      w->deleteLater();
    });
  }

  bool valor_ = false;
  bool pendiente_ = false;
  QElapsedTimer leido_;  // since the last answer or question
};

bool LectorEnMarcha() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (QThread::currentThread() != app->thread()) return ultimaRespuesta;
  // Without accessibility no reader hears the program, and the session bus may not even be there.
  if (!QAccessible::isActive()) return false;
  static QPointer<EstadoLector> estado;
  if (!estado) {
    if (!QDBusConnection::sessionBus().isConnected()) return false;
    estado = new EstadoLector;
  }
  return estado->enMarcha();
}

#include "lector_en_marcha.moc"
