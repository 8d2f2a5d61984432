#pragma once
// The decimal box rule (TeclaDecimal): "," and "." typed or pasted become the decimal comma, any
// other character but a digit is dropped, and leaving the box writes a number that reads through
// the mask "###,##0.0…" (thousands grouped with ".", the given decimals after ","). A text that is
// no number stays as typed. The numbers follow the program's Spanish settings.
#include <QString>
#include <optional>

class QLineEdit;

// Reads "1.234,5", "1234,5" or "0,5"; nothing for an empty text or one that is no number ("1,2,3").
std::optional<double> LeerDecimal(const QString& texto);
// The mask "###,##0" followed by `decimales` decimals: 1234.5 with 2 gives "1.234,50".
QString FormatearDecimal(double valor, int decimales);

// Installs the key filter and the leave formatting on the box (they live as long as the box).
void TeclaDecimal(QLineEdit* caja, int decimales);
