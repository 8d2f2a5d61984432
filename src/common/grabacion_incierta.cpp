#include "common/grabacion_incierta.h"

#include "common/control_errores.h"
#include "common/db/fila_leida.h"
#include "common/fichas/fila_cambiada.h"

#include <QHash>

bool GrabacionIncierta::MismosValores(const QVariantMap& a, const QVariantMap& b) {
  QHash<QString, QVariant> x;
  for (auto it = a.cbegin(); it != a.cend(); ++it) x.insert(it.key().toLower(), it.value());
  QHash<QString, QVariant> y;
  for (auto it = b.cbegin(); it != b.cend(); ++it) y.insert(it.key().toLower(), it.value());
  if (x.size() != y.size()) return false;
  for (auto it = x.cbegin(); it != x.cend(); ++it) {
    const auto otro = y.constFind(it.key());
    if (otro == y.cend() || !MismoValorLeido(it.value(), *otro)) return false;
  }
  return true;
}

QString GrabacionIncierta::textoSinLeer(const std::exception& e, const QString& accion) const {
  const Textos t = pendiente_ ? pendiente_->textos : Textos{};
  return QStringLiteral("No se ha podido leer %1 para saber si %2 llegó a hacerse: no se ha %3 nada.\n%4")
      .arg(t.donde, t.anterior, accion, ComoFrase(ControlErrores::descripcion(e)));
}

GrabacionIncierta::Resolucion GrabacionIncierta::resolver(const QVariantMap& ahora, const QString& accion) {
  Resolucion r;
  if (!pendiente_) return r;
  Desenlace d = Desenlace::NoHecha;
  try {
    d = pendiente_->comprobar(r.fila);
  } catch (const FilaCambiada&) {
    pendiente_.reset();
    throw;
  } catch (const std::exception& e) {
    // Nothing is known yet: the next write reads again.
    r.paso = Paso::SinLeer;
    r.mensaje = textoSinLeer(e, accion);
    return r;
  }
  if (d == Desenlace::NoHecha) {
    pendiente_.reset();
    r.fila.clear();
    return r;
  }
  if (pendiente_->escritas.isEmpty() && !ahora.isEmpty() && !pendiente_->textos.hechaAntesDeOtra.isEmpty()) {
    // Done, and what the clerk saves now is no correction of it: the row it was meant for went
    // with the transfer.
    r.paso = Paso::YaGrabada;
    r.mensaje = pendiente_->textos.hechaAntesDeOtra.arg(accion);
    pendiente_.reset();
    return r;
  }
  if (MismosValores(ahora, pendiente_->escritas)) {
    r.paso = Paso::YaGrabada;
    r.mensaje = pendiente_->textos.hecha;
    pendiente_.reset();
    return r;
  }
  // A correction typed since: the row that save stored is now the row the clerk's save changes.
  r.paso = Paso::Adoptar;
  return r;
}
