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
class QWidget;

namespace hojas {

enum class Hoja { Suministro, Domiciliacion };

// The SELECT of the sheet's view for the company's request of the customer (two numbers of ours).
QString SeleccionHoja(Hoja hoja, const Dialecto& d, int empresa, qint64 cliente);

// Prints the sheet of the request; a request that cannot be read (gone, or its customer no
// number) prints nothing and says so. Errors are shown, never thrown.
void ImprimirHoja(Contexto& ctx, Hoja hoja, const QVariant& cliente, QWidget* padre);

}  // namespace hojas
