#pragma once
// The review sheets of received change requests ("FichaClienteSuministroWebI",
// "FichaClienteDomiciliacionWebI") through the report layer: the stored request of the session's
// company, by its key, beside the customer's contract; the technical sheet adds the customer's
// meters of type 1, one slot per class 1 to 5. The work view is the report layer's own (per
// company and user), dropped after the print.
#include <QString>
#include <QVariant>

class Contexto;
class Dialecto;
class FilaFicha;
class QWidget;

namespace hojas {

enum class Hoja { Suministro, Domiciliacion };

// The SELECT of the sheet's view for the company's request of the customer (two numbers of ours)
// while its section waits.
QString SeleccionHoja(Hoja hoja, const Dialecto& d, int empresa, qint64 cliente);

// Prints the sheet of the request as the window shows it (the stored row, not the boxes). A request
// gone, changed since it was shown or whose section no longer waits prints nothing and says so.
// Errors are shown, never thrown.
void ImprimirHoja(Contexto& ctx, Hoja hoja, const FilaFicha& solicitud, QWidget* padre);

}  // namespace hojas
