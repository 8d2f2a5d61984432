#include "common/ui/accesible/acciones_lector.h"

#include "common/ui/entrada_trabajo.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QWidget>

namespace {
// Where Qt's bridge serves every accessible object, on the connection it names so.
const QString kRuta = QStringLiteral("/org/a11y/atspi/accessible");
const QString kConexion = QStringLiteral("a11y");

// Whether a call acts rather than asks. AT-SPI names its calls by their verb: what reads begins
// with Get or Is (or is Contains, Introspect); what acts with one of these. A property is read with
// Get, set with Set.
bool actua(const QDBusMessage& m) {
  const QString miembro = m.member();
  if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties")) return miembro == QLatin1String("Set");
  static const char* const verbos[] = {"Do",  "Set", "Grab",   "Insert",   "Delete", "Cut",   "Paste",
                                       "Add", "Remove", "Select", "Deselect", "Clear",  "Scroll"};
  for (const char* v : verbos)
    if (miembro.startsWith(QLatin1String(v))) return true;
  return false;
}

// The control a call is made to: the object of the path's interface or of the nearest interface
// above it that has a widget (a cell, a tab, a menu entry have none of their own); `objeto`, the
// path's own object (a menu entry's action). The application itself ("root") is none.
const QWidget* controlDe(const QString& ruta, const QObject** objeto) {
  *objeto = nullptr;
  bool numero = false;
  const QAccessible::Id id = ruta.mid(kRuta.size() + 1).toUInt(&numero);
  if (!numero) return nullptr;
  QAccessibleInterface* i = QAccessible::accessibleInterface(id);
  if (i && i->isValid()) *objeto = i->object();
  for (int paso = 0; i && i->isValid() && paso < 64; ++paso, i = i->parent())
    if (QObject* o = i->object(); o && o->isWidgetType()) return static_cast<QWidget*>(o);
  return nullptr;
}

class Puerta : public QDBusVirtualObject {
 public:
  explicit Puerta(QDBusVirtualObject* puente) : QDBusVirtualObject(puente), puente_(puente) {}

  QString introspect(const QString& ruta) const override { return puente_ ? puente_->introspect(ruta) : QString(); }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& conexion) override {
    if (!puente_) return false;
    const QObject* objeto = nullptr;
    if (!actua(m) || !BajoElTrabajo(controlDe(m.path(), &objeto))) return puente_->handleMessage(m, conexion);
    // Not done: every call that acts answers whether it did, but a property's set, which answers
    // nothing.
    if (m.isReplyRequired())
      conexion.send(m.interface() == QLatin1String("org.freedesktop.DBus.Properties") ? m.createReply()
                                                                                        : m.createReply(QVariant(false)));
    if (m.member() == QLatin1String("DoAction") || m.member() == QLatin1String("DoActionName"))
      RechazadoPorElTrabajo(MarcadoCierre(objeto) ? Rechazo::Cierre : Rechazo::AccionLector);
    return true;
  }

 private:
  QPointer<QDBusVirtualObject> puente_;
};
}  // namespace

void GuardarAccionesLector() {
  QDBusConnection bus(kConexion);
  if (!bus.isConnected()) return;
  auto* puente = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kRuta));
  if (!puente || dynamic_cast<Puerta*>(puente)) return;
  // The bridge's own object leaves the path for the door, which hands it every call it lets by.
  auto* puerta = new Puerta(puente);
  bus.unregisterObject(kRuta);
  if (!bus.registerVirtualObject(kRuta, puerta, QDBusConnection::SubPath)) {
    bus.registerVirtualObject(kRuta, puente, QDBusConnection::SubPath);
    delete puerta;
  }
}
