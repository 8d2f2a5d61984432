#pragma once
// The new-registration windows over the registration sheet: the received registrations of the
// company (FrmWIDatosRegistrados) and the web inbox (FrmDatosRegistradosAMWeb), and the sheet's
// display, MostrarAltaNueva, which both share.
#include "common/fichas/declaracion_ficha.h"

#include <QStringList>

class Dialogos;
class Dialecto;
class FilaFicha;
class QWidget;

const DeclaracionFicha& declaracionDatosRegistrados();
const DeclaracionFicha& declaracionDatosRegistradosWeb();

// Fills the sheet's boxes from a row (the power the framework shows through its declared mask,
// "###,##0.00"): plain columns as text (whole numbers in digits), the holder's, billing and payer's
// house numbers empty when zero, the date and hour masks, the account split only for 20 characters or more, the IBAN in groups
// of four, "No" for a null "Maxímetro" or "Reactiva", the country boxes emptied. A box's length
// limit keeps the first characters. Columns the row lacks empty their boxes and are reported once.
void MostrarAltaNueva(QWidget* hoja, const FilaFicha& fila, Dialogos& dialogos);
// The account code's four boxes: bank, branch, check digits and the last ten; all empty below 20.
QStringList PartirCuenta(const QString& cuenta);
// The IBAN's nine boxes: groups of four, the last of two; characters after the 34th dropped.
QStringList PartirIban(const QString& iban);

// The sheet's selection: the company's registration of one customer code (numbers of ours).
QString SeleccionFichaAlta(const Dialecto& d, int empresa, qint64 codigoCliente);
