#include "export/ventanas_proceso.h"

#include "common/ui/abridor_ventanas.h"

#include <QAbstractButton>
#include <QStyle>
#include <QToolButton>

namespace {
void nombreIndexado(QWidget* w) {
  const QString n = w->objectName();
  const qsizetype i = n.lastIndexOf(QLatin1Char('_'));
  if (i > 0) w->setObjectName(n.left(i) + QLatin1Char('(') + n.mid(i + 1) + QLatin1Char(')'));
}
}  // namespace

void prepararVentanaProceso(QWidget* ventana, const QList<QWidget*>& elementos) {
  auto* salir = ventana->findChild<QToolButton*>(QStringLiteral("CmdSalir"));
  auto* ayuda3 = ventana->findChild<QToolButton*>(QStringLiteral("SSCommand3_0"));
  auto* ayuda4 = ventana->findChild<QToolButton*>(QStringLiteral("SSCommand4_0"));
  if (salir) {
    salir->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogCloseButton));
    QObject::connect(salir, &QToolButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
  }
  for (QToolButton* a : {ayuda3, ayuda4})
    if (a) {
      a->setIcon(ventana->style()->standardIcon(QStyle::SP_DialogHelpButton));
      nombreIndexado(a);
    }
  if (auto* cancelar = ventana->findChild<QAbstractButton*>(QStringLiteral("CmdCancel")))
    QObject::connect(cancelar, &QAbstractButton::clicked, ventana, [ventana] { CerrarFormulario(ventana); });
  for (QWidget* w : elementos) nombreIndexado(w);
}
