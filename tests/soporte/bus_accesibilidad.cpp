/*
 * Two blocking calls on the session bus: one writes a property of org.a11y.Bus and turns an error
 * reply into text, the other asks the bus daemon which process owns that name.
 */
#include "bus_accesibilidad.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace prueba {

QString AnunciarLector(bool enMarcha) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
  // Properties.Set takes its value as a D-Bus variant, so the bool travels inside a QDBusVariant;
  // a bare bool would change the call's signature.
  m << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled") << QVariant::fromValue(QDBusVariant(enMarcha));
  const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
  return r.type() == QDBusMessage::ErrorMessage ? r.errorName() + QStringLiteral(": ") + r.errorMessage() : QString();
}

qint64 LanzadorDelBus() {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  if (!bus) return 0;
  const QDBusReply<uint> pid = bus->servicePid(QStringLiteral("org.a11y.Bus"));
  return pid.isValid() ? qint64(pid.value()) : 0;
}

}  // namespace prueba
