#include "export/filtro_facturas.h"

#include "common/db/conexion.h"

#include <QDate>

CondicionFacturas condicionFacturas(const Conexion& e, const QString& alias, int codigoEmpresa, int anio,
                                    FiltroFacturas filtro) {
  const QString r = e.citar(alias) + QLatin1Char('.');
  auto c = [&](const char* columna) { return r + e.citar(QString::fromUtf8(columna)); };
  CondicionFacturas x;
  // A date range instead of year(): portable, and the index on the date can serve it.
  x.sql = QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?").arg(c("Empresa"), c("Fecha"));
  x.valores = {codigoEmpresa, QDate(anio, 1, 1), QDate(anio + 1, 1, 1)};
  switch (filtro) {
    case FiltroFacturas::Todas: break;
    case FiltroFacturas::Cartera:
      x.sql += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ?)")
                   .arg(c("NumFactura"), e.citar(QStringLiteral("numero_recibo")), e.citar(QStringLiteral("recibo")),
                        e.citar(QStringLiteral("codigo_Empresa")));
      x.valores << codigoEmpresa;
      break;
    case FiltroFacturas::Pdf:
      x.sql += QStringLiteral(" AND %1 IN (SELECT %2 FROM %3 WHERE %4 = ? AND %5 <> '')")
                   .arg(c("NumFactura"), e.citar(QStringLiteral("factura")), e.citar(QStringLiteral("facturaspdfclientes")),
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
