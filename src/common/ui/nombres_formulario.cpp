#include "common/ui/nombres_formulario.h"

#include "common/ui/limite_tecleo.h"

#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

void NombresFormulario(QWidget* formulario) {
  static const QRegularExpression elemento(QStringLiteral("^([A-Za-z][A-Za-z0-9]*)_(\\d+)_?$"));
  for (QWidget* w : formulario->findChildren<QWidget*>()) {
    if (const QVariant nombre = w->property("nombre"); nombre.isValid())
      w->setObjectName(nombre.toString());
    else if (const auto m = elemento.match(w->objectName()); m.hasMatch())
      w->setObjectName(QStringLiteral("%1(%2)").arg(m.captured(1), m.captured(2)));
  }
  AplicarLimitesTecleo(formulario);
}
