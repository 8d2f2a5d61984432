/*
 * Puts one event filter on each decimal box: a typed point enters as a comma, and leaving the box
 * runs a check that its text reads as a number. AplicarCajasDecimales names each filter after its
 * box, and ValorNumerico finds it by that name, so both ways of checking show the same message.
 */
#include "common/ui/valor_numerico.h"

#include "common/dialogos.h"
#include "common/ui/guarda_salida.h"
#include "common/ui/tecla_decimal.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

QString TextoDecimalSimple(double valor) {
  // Fixed notation with the fewest digits that read back as the same double: 0.1 gives "0,1" and
  // 1e-7 gives "0,0000001", with no exponent.
  QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

namespace {
class FiltroDecimal : public QObject {
 public:
  FiltroDecimal(QWidget* ventana, Dialogos& dialogos, CajaDecimal caja)
      : QObject(ventana), dialogos_(dialogos), caja_(std::move(caja)) {}

  bool comprobar(QLineEdit* l) {
    const QString t = l->text();
    if (t.isEmpty()) return true;
    if (LeerDecimal(t)) return true;
    const GuardaSalida guarda;
    dialogos_.mensaje(caja_.mensaje, {}, Dialogos::Icono::Informacion);
    l->setFocus(Qt::OtherFocusReason);
    l->selectAll();
    return false;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* ev) override {
    auto* l = qobject_cast<QLineEdit*>(o);
    if (!l) return false;
    if (ev->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(ev);
      if (k->text() == QLatin1String(".") && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // insert replaces any selection, as typing does. The key is consumed even in a read-only
        // box, so the point itself never gets in.
        if (!l->isReadOnly()) l->insert(QStringLiteral(","));
        return true;
      }
    } else if (SalidaDeCaja(ev)) {
      // The box may be destroyed before the check runs; the pointer is then null and the check is
      // skipped.
      QPointer<QLineEdit> caja(l);
      ComprobarTrasSalir(this, [this, caja] {
        if (caja) comprobar(caja);
      });
    }
    return false;
  }

 private:
  Dialogos& dialogos_;
  CajaDecimal caja_;
};
}  // namespace

void AplicarCajasDecimales(QWidget* ventana, Dialogos& dialogos, const QList<CajaDecimal>& cajas) {
  for (const CajaDecimal& c : cajas) {
    auto* l = ventana->findChild<QLineEdit*>(c.caja);
    if (!l) continue;
    auto* f = new FiltroDecimal(ventana, dialogos, c);
    f->setObjectName(QStringLiteral("FiltroDecimal_") + c.caja);
    l->installEventFilter(f);
  }
}

bool ValorNumerico(QWidget* ventana, Dialogos& dialogos, const QString& caja) {
  auto* l = ventana->findChild<QLineEdit*>(caja);
  // A name with no such box counts as valid.
  if (!l) return true;
  // Only AplicarCajasDecimales names objects so.
  if (auto* f = ventana->findChild<QObject*>(QStringLiteral("FiltroDecimal_") + caja, Qt::FindDirectChildrenOnly))
    return static_cast<FiltroDecimal*>(f)->comprobar(l);
  // A box without a filter is checked with the default message.
  FiltroDecimal temporal(nullptr, dialogos, CajaDecimal{caja});
  return temporal.comprobar(l);
}
