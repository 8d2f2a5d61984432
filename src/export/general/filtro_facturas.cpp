/*
 * Builds the SQL text and the bound values that pick one company's printed invoices over a run of
 * days. A year or a date range first becomes a half-open period, which condicionFacturas turns
 * into a WHERE condition with its values and a key order. facturasDelPeriodo wraps that condition
 * in a left join to the tariff detail and sets an order of its own. Nothing is executed here: the
 * caller runs the text and must bind the values in the order given.
 */
#include "export/general/filtro_facturas.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

namespace filtro_facturas {

// The names are paired by position, so both lists must keep the same key order: for i = 1 with
// Recibo against Peaje the term is a.AñoLectura = b.Año, with each column quoted by the
// connection.
QString igualClave(const Conexion& e, const QString& a, NombresClave na, const QString& b, NombresClave nb) {
  static const char* const recibo[] = {"Empresa", "AñoLectura", "BimLectura", "CodAbonado", "NumFactura"};
  static const char* const peaje[] = {"Empresa", "Año", "Mes", "CodAbonado", "NumFactura"};
  const char* const* x = na == NombresClave::Recibo ? recibo : peaje;
  const char* const* y = nb == NombresClave::Recibo ? recibo : peaje;
  QStringList l;
  for (int i = 0; i < 5; ++i)
    l << QStringLiteral("%1.%2 = %3.%4").arg(a, e.citar(QString::fromUtf8(x[i])), b, e.citar(QString::fromUtf8(y[i])));
  return l.join(QStringLiteral(" AND "));
}

// 2023 gives [2023-01-01, 2024-01-01). The upper limit of 9998 keeps the exclusive end within year
// 9999.
RangoAnio rangoAnio(int anio) {
  const QDate desde(anio, 1, 1);
  if (anio < 1 || anio > 9998 || !desde.isValid())
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("El año %1 no es válido.").arg(anio));
  return {desde, QDate(anio + 1, 1, 1)};
}

QString Seleccion::sql(const QString& columnas) const {
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(columnas, desde, donde, orden);
}

// Shares the FROM and WHERE of sql(), so the same `valores` bind both statements.
QString Seleccion::sqlCuenta() const { return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(desde, donde); }

RangoAnio periodoFacturas(const EjecucionExportacion& x) {
  if (!x.porRango) return rangoAnio(x.anio);
  if (!x.desde.isValid() || !x.hasta.isValid())
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("El periodo de fechas no es válido."));
  // Both dates pass through unchanged, so `hasta` is the exclusive end: an invoice dated on that
  // day is not selected.
  return {x.desde, x.hasta};
}

Seleccion facturasDelAnio(const Conexion& e, int codigoEmpresa, int anio, FiltroFacturas filtro) {
  return facturasDelPeriodo(e, codigoEmpresa, rangoAnio(anio), filtro);
}

Seleccion facturasDelPeriodo(const Conexion& e, int codigoEmpresa, const RangoAnio& periodo, FiltroFacturas filtro) {
  const QString r = e.citar(aliasRecibo), p = e.citar(aliasPeaje);
  auto de = [&](const QString& alias, const char* columna) {
    return alias + QLatin1Char('.') + e.citar(QString::fromUtf8(columna));
  };
  // Takes the bare alias, because condicionFacturas quotes it itself. Its conditions touch only
  // the printed invoice: one on the joined detail would drop the invoices that have none.
  const CondicionFacturas c = condicionFacturas(e, aliasRecibo, codigoEmpresa, periodo, filtro);
  Seleccion s;
  s.desde = QStringLiteral("%1 %2 LEFT JOIN %3 %4 ON %5")
                .arg(e.citar(nombres::ReciboGrafico), r, e.citar(nombres::FacturaPeaje), p,
                     igualClave(e, r, NombresClave::Recibo, p, NombresClave::Peaje));
  s.donde = c.sql;
  s.valores = c.valores;
  // Replaces the five-column key order in c.orden, which this selection does not use.
  s.orden = de(r, "NumFactura");
  return s;
}

}  // namespace filtro_facturas

CondicionFacturas condicionFacturas(const Conexion& e, const QString& alias, int codigoEmpresa, int anio,
                                    FiltroFacturas filtro) {
  return condicionFacturas(e, alias, codigoEmpresa, filtro_facturas::rangoAnio(anio), filtro);
}

CondicionFacturas condicionFacturas(const Conexion& e, const QString& alias, int codigoEmpresa,
                                    const filtro_facturas::RangoAnio& rango, FiltroFacturas filtro) {
  const QString r = e.citar(alias) + QLatin1Char('.');
  auto c = [&](const char* columna) { return r + e.citar(QString::fromUtf8(columna)); };
  CondicionFacturas x;
  // A date range instead of year(): portable, and the index on the date can serve it.
  x.sql = QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?").arg(c("Empresa"), c("Fecha"));
  // Same order as the three markers above. A filter appends its marker and its value together, so
  // the two stay in step.
  x.valores = {codigoEmpresa, rango.desde, rango.hasta};
  switch (filtro) {
    case FiltroFacturas::Todas: break;
    case FiltroFacturas::Cartera:
      // In the portfolio: the invoice number is one of the company's receipt numbers.
      x.sql += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ?)")
                   .arg(c("NumFactura"), e.citar(QStringLiteral("numero_recibo")), e.citar(nombres::Recibo),
                        e.citar(QStringLiteral("codigo_Empresa")));
      // Markers are positional, so the subquery needs the company again: company 7 in 2023 with
      // this filter binds 7, 2023-01-01, 2024-01-01, 7.
      x.valores << codigoEmpresa;
      break;
    // siNulo turns a Null file name into an empty text, so the one comparison leaves out both Null
    // and empty names.
    case FiltroFacturas::Pdf:
      // Listed with the name of its PDF file.
      x.sql += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ? AND %5 <> '')")
                   .arg(c("NumFactura"), e.citar(QStringLiteral("factura")), e.citar(nombres::FacturasPDFClientes),
                        e.citar(QStringLiteral("empresa")),
                        e.dialecto().siNulo(e.citar(QStringLiteral("nombrepdf")), QStringLiteral("''")));
      x.valores << codigoEmpresa;
      break;
  }
  // The printed invoices' own key order: the engine walks the key instead of sorting the wide print
  // rows, so memory stays flat however many invoices the year holds.
  x.orden = QStringLiteral("%1, %2, %3, %4, %5")
                .arg(c("Empresa"), c("AñoLectura"), c("BimLectura"), c("CodAbonado"), c("NumFactura"));
  return x;
}
