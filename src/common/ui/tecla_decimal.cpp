#include "common/ui/tecla_decimal.h"

#include "common/ui/filtro_teclas.h"
#include "common/varios.h"

#include <QLineEdit>
#include <QLocale>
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

std::optional<double> LeerNumeroCaja(const QString& texto) {
  if (const auto d = LeerDecimal(texto)) return d;
  bool ok = false;
  const double x = QLocale::c().toDouble(texto.trimmed(), &ok);
  if (ok && std::isfinite(x)) return x;
  return std::nullopt;
}

QString FormatearDecimal(double valor, int decimales) {
  return TextoNumeroMascara(valor, QStringLiteral("###,##0") +
                                       (decimales > 0 ? QLatin1Char('.') + QString(decimales, QLatin1Char('0')) : QString()));
}

void TeclaDecimal(QLineEdit* caja) {
  if (!caja) return;
  FiltroTeclas f;
  f.control = caja->objectName();
  f.tipo = TipoFiltro::DigitosYSeparador;
  f.separador = QLatin1Char(',');
  f.separadores = QStringLiteral(",.");
  f.unSoloSeparador = false;
  AplicarFiltroTeclas(caja, f);
}
