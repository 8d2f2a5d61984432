#pragma once
// Spanish domestic account numbers (entity 4, branch 4, control digits 2, account 10) and the IBAN
// built from them. Plain functions: every window with an account frame uses the same rules.
#include <QString>
#include <QStringList>
#include <array>

namespace cuenta_bancaria {

// The four parts of a domestic account: entity, branch, control digits, account number.
using PartesCuenta = std::array<QString, 4>;
// The nine IBAN boxes: eight groups of four characters and a last one of two.
using GruposIban = std::array<QString, 9>;

constexpr int kLongitudCuenta = 20;
constexpr int kLongitudIbanEs = 24;
constexpr int kLongitudIbanMaxima = 34;
constexpr std::array<int, 4> kAnchosCuenta{4, 4, 2, 10};
constexpr std::array<int, 9> kAnchosIban{4, 4, 4, 4, 4, 4, 4, 4, 2};

// Remainder of the decimal number that `numero` writes, divided by `modulo`, one digit at a time
// (no limit on the length). "0" for an empty text; the empty text when a character is no digit
// or `modulo` is not positive.
QString CalcularModulo(const QString& numero, int modulo);

// "ES" and the two check digits of the Spanish IBAN of a 20-character account:
// 98 - ((account & "142800") mod 97), written with two digits. Only "ES" when the account holds
// something that is no digit (the remainder cannot be computed).
QString CabeceraIbanEs(const QString& cuenta);

// The IBAN boxes of a Spanish account: nothing when the parts do not add up to 20 characters;
// else box 0 the header, boxes 1 to 5 the account in groups of four, boxes 6 to 8 empty.
bool CalcularIban(const PartesCuenta& partes, GruposIban& iban);

// The header recomputed from boxes 1 to 5 when each of them holds exactly four characters;
// false (box 0 untouched) otherwise.
bool RecalcularCabeceraIban(GruposIban& iban);

// What the clerk is told when the header just computed has no check digits (the account part
// holds something that is no digit: box 0 is left "ES"); empty when it has them.
QString AvisoCabeceraIban(const GruposIban& iban);

// The IBAN length rule applied before an account is saved or transferred.
struct ResultadoIban {
  bool pasa = true;
  QString mensaje;  // shown when not empty, refused or not
};
ResultadoIban ComprobarIban(const QString& iban, bool extranjero);
ResultadoIban ComprobarIban(const GruposIban& iban, bool extranjero);

QString UnirIban(const GruposIban& iban);
// A stored IBAN back into its nine boxes (characters beyond 34 are not shown).
GruposIban PartirIban(const QString& iban);

// A stored account number into its four parts: characters 1-4, 5-8, 9-10 and the last ten of a
// value of 20 or more characters; four empty parts for a shorter one.
PartesCuenta PartirCuenta(const QString& numeroCuenta);
// The parts joined as they stand.
QString UnirCuenta(const PartesCuenta& partes);
// A part holding only digits padded with leading zeros to `ancho` (49 -> "0049", a longer one
// keeps all its digits); an empty part stays empty, any other text is taken unchanged.
QString RellenarCeros(const QString& parte, int ancho);
// The parts joined, each padded to its width (4, 4, 2, 10).
QString CuentaConCeros(const PartesCuenta& partes);
// Every part holds something.
bool CuentaCompleta(const PartesCuenta& partes);
// The account is either wholly empty or has every part filled.
bool CuentaCompletaOVacia(const PartesCuenta& partes);
// "Debe introducir todos los datos del Número de Cuenta": an account with some part empty.
QString MensajeCuentaIncompleta();
// Every part holds only the digits 0 to 9 (an empty part passes): the check before a transfer
// writes an account, whose branch and control digits are stored as numbers.
bool CuentaSoloCifras(const PartesCuenta& partes);
// "El Número de Cuenta no es correcto": an account part that is no number.
QString MensajeCuentaIncorrecta();

}  // namespace cuenta_bancaria
