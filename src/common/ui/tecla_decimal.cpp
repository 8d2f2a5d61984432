#include "common/ui/tecla_decimal.h"

#include "common/ui/filtro_teclas.h"
#include "common/varios.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

std::optional<double> LeerDecimal(const QString& texto) {
  // Groups of three after the first, or no grouping at all; one comma at most.
  static const QRegularExpression numero(
      QStringLiteral("^\\s*([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)?(?:,(\\d*))?\\s*$"));
  const auto m = numero.match(texto);
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
  QString entero = m.captured(2);
  entero.remove(QLatin1Char('.'));
  const QString c = m.captured(1) + (entero.isEmpty() ? QStringLiteral("0") : entero) + QLatin1Char('.') +
                    (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
  bool ok = false;
  const double v = c.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString FormatearDecimal(double valor, int decimales) {
  return TextoNumeroMascara(valor, QStringLiteral("###,##0") +
                                       (decimales > 0 ? QLatin1Char('.') + QString(decimales, QLatin1Char('0')) : QString()));
}

namespace {
class FormatoAlSalir : public QObject {
 public:
  FormatoAlSalir(QLineEdit* caja, int decimales) : QObject(caja), caja_(caja), decimales_(decimales) {}
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (o == caja_ && ev->type() == QEvent::FocusOut && !caja_->text().isEmpty())
      if (const auto v = LeerDecimal(caja_->text())) caja_->setText(FormatearDecimal(*v, decimales_));
    return QObject::eventFilter(o, ev);
  }

 private:
  QLineEdit* caja_;
  int decimales_;
};
}  // namespace

void TeclaDecimal(QLineEdit* caja, int decimales) {
  if (!caja) return;
  FiltroTeclas f;
  f.control = caja->objectName();
  f.tipo = TipoFiltro::DigitosYSeparador;
  f.separador = QLatin1Char(',');
  f.separadores = QStringLiteral(",.");
  f.unSoloSeparador = false;
  AplicarFiltroTeclas(caja, f);
  caja->installEventFilter(new FormatoAlSalir(caja, decimales));
}
