/*
 * Works out the check digits of Spanish IBANs and splits, joins, pads and checks account numbers
 * and IBANs held as groups of text. CalcularIban() and RecalcularCabeceraIban() fill the first
 * group through CabeceraIbanEs(), which relies on CalcularModulo(). An account with anything but
 * digits yields a bare "ES", which AvisoCabeceraIban() recognises by its length. ComprobarIban()
 * looks only at the length, not at the check digits. No state is kept between calls.
 */
#include "common/cuenta_bancaria.h"

namespace cuenta_bancaria {

// Long division digit by digit, since the whole number does not fit an integer: "1234" by 97 goes
// 1, 12, 26, 70. An empty number gives "0"; a non-digit or a modulus below 1 gives an empty text.
QString CalcularModulo(const QString& numero, int modulo) {
  if (modulo <= 0) return {};
  int resto = 0;
  for (const QChar c : numero) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    // Never more than 10 * (modulo - 1) + 9: no overflow for any int modulus up to ~2e8.
    resto = int((qint64(resto) * 10 + (c.unicode() - '0')) % modulo);
  }
  return QString::number(resto);
}

QString CabeceraIbanEs(const QString& cuenta) {
  // In the IBAN standard the country letters count as E=14 and S=28 and go behind the account,
  // followed by 00 in place of the check digits.
  const QString resto = CalcularModulo(cuenta + QStringLiteral("142800"), 97);
  if (resto.isEmpty()) return QStringLiteral("ES");
  // The remainder is 0 to 96, so the result is 2 to 98, padded to two digits. Twenty zeros leave
  // 16, which gives "ES82".
  return QStringLiteral("ES%1").arg(98 - resto.toInt(), 2, 10, QLatin1Char('0'));
}

bool CalcularIban(const PartesCuenta& partes, GruposIban& iban) {
  qsizetype suma = 0;
  for (const auto& p : partes) suma += p.size();
  // Only the total length is tested, and a false return leaves `iban` untouched.
  if (suma != kLongitudCuenta) return false;
  const QString cuenta = UnirCuenta(partes);
  iban[0] = CabeceraIbanEs(cuenta);
  for (int i = 0; i < 5; ++i) iban[size_t(i + 1)] = cuenta.mid(i * 4, 4);
  // Groups past the sixth are emptied so nothing stays from a longer IBAN held before.
  for (size_t i = 6; i < iban.size(); ++i) iban[i].clear();
  return true;
}

// Needs five full groups after the first, and changes nothing when one is not; groups past the
// sixth are left as they are.
bool RecalcularCabeceraIban(GruposIban& iban) {
  QString cuenta;
  for (size_t i = 1; i <= 5; ++i) {
    if (iban[i].size() != 4) return false;
    cuenta += iban[i];
  }
  iban[0] = CabeceraIbanEs(cuenta);
  return true;
}

QString AvisoCabeceraIban(const GruposIban& iban) {
  if (iban[0].size() == 4) return {};
  return QString::fromUtf8("No se pueden calcular los dígitos de control del IBAN: la cuenta lleva caracteres que no "
                           "son cifras.");
}

// An empty IBAN gets the same result as one of the Spanish length. With 10 characters a foreign
// one passes with a notice and a Spanish one fails; with 30 the foreign one passes and the Spanish
// one fails.
ResultadoIban ComprobarIban(const QString& iban, bool extranjero) {
  const qsizetype n = iban.size();
  if (n == 0 || n == kLongitudIbanEs) return {};
  if (n < kLongitudIbanEs) {
    if (extranjero) return {true, QStringLiteral("El IBAN grabado tiene menos de 24 caracteres")};
    return {false, QStringLiteral("Código IBAN incompleto")};
  }
  if (extranjero) return {};
  return {false, QStringLiteral("Código IBAN incorrecto")};
}

ResultadoIban ComprobarIban(const GruposIban& iban, bool extranjero) {
  return ComprobarIban(UnirIban(iban), extranjero);
}

QString UnirIban(const GruposIban& iban) {
  QString r;
  for (const auto& g : iban) r += g;
  return r;
}

GruposIban PartirIban(const QString& iban) {
  GruposIban g;
  int desde = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    // mid() past the end gives an empty text, so a short IBAN fills the first groups and leaves
    // the rest empty.
    g[i] = iban.mid(desde, kAnchosIban[i]);
    desde += kAnchosIban[i];
  }
  return g;
}

PartesCuenta PartirCuenta(const QString& numeroCuenta) {
  if (numeroCuenta.size() < kLongitudCuenta) return {};
  return {numeroCuenta.mid(0, 4), numeroCuenta.mid(4, 4), numeroCuenta.mid(8, 2), numeroCuenta.right(10)};
}

QString UnirCuenta(const PartesCuenta& partes) {
  return partes[0] + partes[1] + partes[2] + partes[3];
}

// "45" with width 4 becomes "0045". An empty part stays empty, so it still counts as missing; one
// with a non-digit or already wide enough comes back as it was.
QString RellenarCeros(const QString& parte, int ancho) {
  if (parte.isEmpty()) return parte;
  for (const QChar c : parte)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return parte;
  return parte.size() >= ancho ? parte : QString(ancho - parte.size(), QLatin1Char('0')) + parte;
}

QString CuentaConCeros(const PartesCuenta& partes) {
  QString r;
  for (size_t i = 0; i < partes.size(); ++i) r += RellenarCeros(partes[i], kAnchosCuenta[i]);
  return r;
}

static int PartesLlenas(const PartesCuenta& partes) {
  int llenas = 0;
  for (const auto& p : partes) llenas += p.isEmpty() ? 0 : 1;
  return llenas;
}

bool CuentaCompleta(const PartesCuenta& partes) {
  return PartesLlenas(partes) == int(partes.size());
}

// An untouched account is accepted, a half-filled one is not: 0 or 4 filled parts pass, 1 to 3
// fail.
bool CuentaCompletaOVacia(const PartesCuenta& partes) {
  const int llenas = PartesLlenas(partes);
  return llenas == 0 || llenas == int(partes.size());
}

QString MensajeCuentaIncompleta() {
  return QStringLiteral("Debe introducir todos los datos del Número de Cuenta");
}

// Empty parts pass, so completeness needs its own check. The range comparison takes only 0 to 9,
// where QChar::isDigit() would let other scripts' digits through.
bool CuentaSoloCifras(const PartesCuenta& partes) {
  for (const QString& p : partes)
    for (QChar c : p)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

QString MensajeCuentaIncorrecta() { return QStringLiteral("El Número de Cuenta no es correcto"); }

}  // namespace cuenta_bancaria
