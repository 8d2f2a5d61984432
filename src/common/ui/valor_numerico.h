#pragma once
// Decimal boxes under Spanish settings: a typed "." becomes the decimal comma, and leaving the box
// checks that its text is a number (the form it is rewritten in is its mask's: a record window's
// `CampoFicha::mascara`).
#include <QList>
#include <QString>
#include <optional>

class Dialogos;
class QWidget;

// Numbers are read and written by LeerDecimal and FormatearDecimal (common/ui/tecla_decimal).
// A value as the plain regional conversion shows it: no grouping, only the decimals it has
// (1234.5 gives "1234,5", 7 gives "7").
QString TextoDecimalSimple(double valor);

// One decimal box of a window.
struct CajaDecimal {
  QString caja;  // objectName of the QLineEdit
  QString mensaje = QStringLiteral("Introduzca un valor numérico");
};

// A typed "." becomes "," in each box, and leaving a box runs ValorNumerico: an empty text or a
// number passes; anything else shows the message with the information icon and the focus comes
// back with the text selected, as typed.
void AplicarCajasDecimales(QWidget* ventana, Dialogos& dialogos, const QList<CajaDecimal>& cajas);
// The leave check of one box, as leaving it runs it; true when the text is empty or a number.
bool ValorNumerico(QWidget* ventana, Dialogos& dialogos, const QString& caja);
