#pragma once
// The decimal box keys (TeclaDecimal): "," and "." typed or pasted become the decimal comma, any
// other character but a digit is dropped. What leaving the box writes is its mask's (a record
// window's `CampoFicha::mascara`). The numbers follow the program's Spanish settings.
#include <QString>
#include <optional>

class QLineEdit;

// Reads "1.234,5", "1234,5" or "0,5"; nothing for an empty text or one that is no number ("1,2,3").
std::optional<double> LeerDecimal(const QString& texto);
// What a number box may hold: LeerDecimal's forms, or a plain decimal point ("6.9", pasted from
// elsewhere or typed where any key is taken).
std::optional<double> LeerNumeroCaja(const QString& texto);
// The mask "###,##0" followed by `decimales` decimals: 1234.5 with 2 gives "1.234,50".
QString FormatearDecimal(double valor, int decimales);

// Installs the key filter on the box.
void TeclaDecimal(QLineEdit* caja);
