/*
 * Builds the SQL text of a join from customer to street; nothing is run here.
 */
#include "common/calle_cliente.h"

#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"

QString UnirCalleCliente(const Dialecto& d, const QString& alias, const QString& cliente, const QString& columnaCiudad,
                         const QString& columnaCalle) {
  const QString dom = d.citar(nombres::Domicilios);
  // A null zone counts as 0 on both sides: with zones null and 3 the minimum is 0, so the row with
  // the null zone is joined.
  const QString zona = QStringLiteral("COALESCE(%1.Zona, 0)");
  return QStringLiteral(" LEFT JOIN %1 %2 ON %2.Empresa = %3.Empresa AND %2.Ciudad = %3.%4 AND %2.Codigo = %3.%5"
                        " AND %6 = (SELECT MIN(%7) FROM %1 z%2 WHERE z%2.Empresa = %2.Empresa AND z%2.Ciudad = %2.Ciudad"
                        " AND z%2.Codigo = %2.Codigo) ")
      .arg(dom, alias, cliente, d.citar(columnaCiudad), d.citar(columnaCalle), zona.arg(alias),
           zona.arg(QStringLiteral("z") + alias));
}
