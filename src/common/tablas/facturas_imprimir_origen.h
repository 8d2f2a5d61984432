#pragma once
// Where each column of the web invoice print table comes from in the company database: the
// invoice print selection is built from this, keyed to the one column list of the table.
#include <QString>
#include <vector>

namespace tablas::facturas_imprimir {

// The company tables of the print selection (and the two look-ups read only under aliases).
enum class Origen {
  ReciboGrafico, FacturaPeaje, Abonados, FacturaPeajeLineas, EmpresasDistribuidoras,
  ReclamacionesFacturasTextos, FacturaElectronicatextos, OrdenLibretas, RecibosCaja, TablaIvaEmp, Empresa,
  Tablafpago, CiudadesFactu,
  SinTabla,   // named without a table: whichever joined table holds it
  Calculada,  // an expression over several columns
};

// The computed columns.
enum class Calculo { Ninguno, Ndomicilio1, Ndomicilio2, DomicilioFactu, ExisteCodigoQR };

struct OrigenColumna {
  QString columna;       // the print table's column (the selection's output name)
  Origen origen;
  QString columnaFuente; // the source column (the same name unless aliased)
  Calculo calculo = Calculo::Ninguno;
};

// One entry per column of definicion(), in its order.
const std::vector<OrigenColumna>& origenes();

// The columns one company table gives under their own or another name, as source names.
QStringList columnasDe(Origen origen);

}  // namespace tablas::facturas_imprimir
