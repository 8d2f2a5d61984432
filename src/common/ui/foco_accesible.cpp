#include "common/ui/foco_accesible.h"

#include <QAccessible>
#include <QWidget>
#include <optional>

namespace {
QAccessible::UpdateHandler siguiente = nullptr;

// A focus a reader would be told of that is not there: of a control not shown or without the
// keyboard focus. Menus tell their items' focus themselves, without the keyboard focus (as Qt knows).
bool focoFalso(const QAccessibleEvent* e) {
  if (e->type() != QAccessible::Focus) return false;
  auto* w = qobject_cast<QWidget*>(e->object());
  if (!w || w->inherits("QMenu") || w->inherits("QMenuBar")) return false;
  return !w->isVisible() || !w->hasFocus();
}

void filtrar(QAccessibleEvent* e) {
  if (focoFalso(e) || (!siguiente && !QAccessible::isActive())) return;
  // Passed on through Qt's own way in, with this handler out of it for the while. Qt has already
  // brought a table's cache of cells up to date with a change of its model before it called here:
  // passed on as it is the change would be applied twice; as a change of data it leaves the cache
  // alone (Qt's AT-SPI bridge passes none of them on).
  std::optional<QAccessibleTableModelChangeEvent> datos;
  if (e->type() == QAccessible::TableModelChanged) {
    const auto* cambio = static_cast<const QAccessibleTableModelChangeEvent*>(e);
    if (e->object()) datos.emplace(e->object(), QAccessibleTableModelChangeEvent::DataChanged);
    else datos.emplace(e->accessibleInterface(), QAccessibleTableModelChangeEvent::DataChanged);
    datos->setFirstRow(cambio->firstRow());
    datos->setLastRow(cambio->lastRow());
    datos->setFirstColumn(cambio->firstColumn());
    datos->setLastColumn(cambio->lastColumn());
  }
  QAccessible::installUpdateHandler(siguiente);
  QAccessible::updateAccessibility(datos ? &*datos : e);
  QAccessible::installUpdateHandler(filtrar);
}
}  // namespace

void InstalarFocoAccesible() {
  static const bool instalado = (siguiente = QAccessible::installUpdateHandler(filtrar), true);
  Q_UNUSED(instalado);
}
