/*
 * Replaces the miscellaneous invoices of a year or date range on the web with those of the company
 * database. selecciones() builds the queries for headers and lines together with their counts, two
 * FuenteEmpresa read them, and mapearCabecera() and mapearLinea() turn each source row into a web
 * row. ExportarFacturasVariosGeneral drives it inside one web phase: it opens the sources, deletes
 * the old web lines, then the old headers, and copies headers first and lines after. Each line is
 * written to two tables, the second with one more column. The enums and name lists at the top are
 * tied by position and must change together.
 */
#include "export/general/facturas_varios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/nombres_tablas.h"
#include "common/ui/progreso.h"
#include "common/varios.h"
#include "common/web/formas_campo.h"
#include "export/comun/copia_tabla_web.h"
#include "export/general/exportacion_general.h"
#include "export/comun/fase_web.h"
#include "export/general/filtro_facturas.h"
#include "export/comun/fuente_empresa.h"

#include <cmath>

namespace {
// Header source, in selection order.
enum {
  // Positions in columnasCabecera. The four bases and the four VAT amounts are runs reached by
  // offset: hBase1 is 19, so hIva1 is 23 and hTotalBruto 27. A column added before or inside a run
  // must be added to the name list at the same place.
  hFecha, hNumero, hCliente, hFechaAlta, hRaz, hDir, hPos, hPob, hProvincia, hPoliza, hNombreTitular,
  hDireccionTitular, hPoblacionTitular, hCif, hCups, hPag, hFpaText, hBanco, hCuenta, hBase1, hIva1 = hBase1 + 4,
  hTotalBruto = hIva1 + 4, hTotalFactura, hTipoIva, hObservaciones
};
// Names as the query returns them, so DireccionTitular and PoblacionTitular are the aliases given
// in selecciones(), not columns of the source tables. A name that the query does not return would
// read as not set instead of failing.
const QStringList columnasCabecera{
    QStringLiteral("Fac_Fechama"), QStringLiteral("fac_numero"), QStringLiteral("fac_cliente"), QStringLiteral("FechaAlta"),
    QStringLiteral("cli-raz"), QStringLiteral("cli-dir"), QStringLiteral("cli-pos"), QStringLiteral("cli-pob"),
    QStringLiteral("prov-nom"), QStringLiteral("Poliza"), QStringLiteral("NombreTitular"), QStringLiteral("DireccionTitular"),
    QStringLiteral("PoblacionTitular"), QStringLiteral("cli-cif"), QStringLiteral("cups"), QStringLiteral("cli-pag"),
    QStringLiteral("fpa-text"), QStringLiteral("ban2-nom"), QStringLiteral("cli-cta"), QStringLiteral("fap_base1"),
    QStringLiteral("fap_base2"), QStringLiteral("fap_base3"), QStringLiteral("fap_base4"), QStringLiteral("fap_ivaimporte1"),
    QStringLiteral("fap_ivaimporte2"), QStringLiteral("fap_ivaimporte3"), QStringLiteral("fap_ivaimporte4"),
    QStringLiteral("fap_totalbruto"), QStringLiteral("fap_totalfactura"), QStringLiteral("iva-iva"),
    QStringLiteral("Fac_Observaciones")};

// FacturasVarios, in filling order.
enum {
  // Positions in columnasVarios, from vEmpresa at 0 to vTotalFactura at 28; a FilaWeb is filled
  // through them.
  vEmpresa, vFecha, vCodCliente, vFechaAlta, vNumSerie, vNumFactura, vTipo, vNombre, vDireccion, vCP, vPoblacion,
  vProvincia, vPoliza, vNombreTitular, vDireccionTitular, vPoblacionTitular, vDNI, vCUPS, vFormaPago, vEntidad,
  vNumCuenta, vObservaciones, vBaseImponible, vRetenciones, vImporteRetenciones, vIva, vImporteIva, vSumaImporte,
  vTotalFactura
};
const QStringList columnasVarios{
    QStringLiteral("Empresa"), QStringLiteral("Fecha"), QStringLiteral("CodCliente"), QStringLiteral("FechaAlta"),
    QStringLiteral("NumSerie"), QStringLiteral("NumFactura"), QStringLiteral("Tipo"), QStringLiteral("Nombre"),
    QStringLiteral("Direccion"), QStringLiteral("CP"), QStringLiteral("Poblacion"), QStringLiteral("Provincia"),
    QStringLiteral("Poliza"), QStringLiteral("NombreTitular"), QStringLiteral("DireccionTitular"),
    QStringLiteral("PoblacionTitular"), QStringLiteral("DNI"), QStringLiteral("CUPS"), QStringLiteral("FormaPago"),
    QStringLiteral("Entidad"), QStringLiteral("NumCuenta"), QStringLiteral("Observaciones"), QStringLiteral("BaseImponible"),
    QStringLiteral("Retenciones"), QStringLiteral("ImporteRetenciones"), QStringLiteral("Iva"), QStringLiteral("ImporteIva"),
    QStringLiteral("SumaImporte"), QStringLiteral("TotalFactura")};

// Line source and both line tables.
enum { lNumero, lLinea, lDescripcion, lAge, lCantidad, lPrecio, lDto, lIva, lImporte };
// The line query selects every column of Facturas_Linea, and these names pick out the wanted ones,
// so the column order of that table does not matter.
const QStringList columnasLineaFuente{QStringLiteral("fal_numero"), QStringLiteral("fal_linea"),
                                      QStringLiteral("fal_descripcion"), QStringLiteral("fal_age"),
                                      QStringLiteral("fal_cantidad"), QStringLiteral("fal_Precio"),
                                      QStringLiteral("fal_Dto1"), QStringLiteral("fal_Iva"), QStringLiteral("fal_importe")};
// wImporte is 10, one past the ten names of columnasLinea. It is valid only in a row of the detail
// table, whose list gets "Importe" appended.
enum { wEmpresa, wNumFactura, wLinea, wConcepto, wNota, wCantidad, wPrecio, wDescuento, wIVA, wComision, wImporte };
const QStringList columnasLinea{QStringLiteral("Empresa"), QStringLiteral("NumFactura"), QStringLiteral("Linea"),
                                QStringLiteral("Concepto"), QStringLiteral("Nota"), QStringLiteral("Cantidad"),
                                QStringLiteral("Precio"), QStringLiteral("Descuento"), QStringLiteral("IVA"),
                                QStringLiteral("Comision")};

// The four queries of a run and the values they share. All of them have the same three
// placeholders in the same order (company, start, end), so `valores` serves each one.
struct Selecciones {
  QString cabecera, lineas, cuentaCabecera, cuentaLineas;
  QVariantList valores;
};

// Builds rows and counts from the same joins and condition, so that the progress total agrees with
// the rows that will be read.
Selecciones selecciones(const Conexion& e, int empresa, const filtro_facturas::RangoAnio& periodo) {
  // The names must be quoted for the engine: several contain a hyphen, and an unquoted cli-raz
  // would be read as a subtraction.
  auto q = [&](const char* s) { return e.citar(QString::fromUtf8(s)); };
  auto c = [&](const char* t, const char* col) { return q(t) + QLatin1Char('.') + q(col); };
  auto on = [&](const char* t1, const char* c1, const char* t2, const char* c2) { return c(t1, c1) + QStringLiteral(" = ") + c(t2, c2); };
  QStringList lista{c("Facturas_Cabecera", "Fac_Fechama"), c("Facturas_Cabecera", "fac_numero"),
                    c("Facturas_Cabecera", "fac_cliente"), c("TablaClientes", "FechaAlta"), c("TablaClientes", "cli-raz"),
                    c("TablaClientes", "cli-dir"), c("TablaClientes", "cli-pos"), c("TablaClientes", "cli-pob"),
                    c("TablaProvincias", "prov-nom"), c("Abonados", "Poliza"), c("Abonados", "NombreTitular"),
                    c("Domicilios", "NombreCalle") + QStringLiteral(" AS ") + q("DireccionTitular"),
                    c("Ciudades", "texto-ciudad") + QStringLiteral(" AS ") + q("PoblacionTitular"),
                    c("TablaClientes", "cli-cif"), c("Abonados", "cups"), c("TablaClientes", "cli-pag"),
                    c("Tablafpago", "fpa-text"), c("TablaBan2", "ban2-nom"), c("TablaClientes", "cli-cta")};
  for (const char* s : {"fap_base1", "fap_base2", "fap_base3", "fap_base4", "fap_ivaimporte1", "fap_ivaimporte2",
                        "fap_ivaimporte3", "fap_ivaimporte4", "fap_totalbruto", "fap_totalfactura"})
    lista << c("Facturas_Pie", s);
  lista << c("TablaIvaEmp", "iva-iva") << c("Facturas_Cabecera", "Fac_Observaciones");
  // LEFT JOIN keeps an invoice whose customer, footer, contract or any other related row is
  // missing; those fields arrive null. In turn, a related table with two matching rows gives the
  // invoice twice. The text has 29 markers, filled in order by table name and join conditions, and
  // Domicilios takes three conditions where the others take two, so a join added in the middle
  // means renumbering the markers after it.
  const QString uniones =
      QStringLiteral("%1 LEFT JOIN %2 ON %3 AND %4 LEFT JOIN %5 ON %6 AND %7 LEFT JOIN %8 ON %9 AND %10 "
                     "LEFT JOIN %11 ON %12 AND %13 LEFT JOIN %14 ON %15 AND %16 LEFT JOIN %17 ON %18 AND %19 "
                     "LEFT JOIN %20 ON %21 AND %22 AND %23 LEFT JOIN %24 ON %25 AND %26 LEFT JOIN %27 ON %28 AND %29")
          .arg(q("Facturas_Cabecera"), q("TablaClientes"), on("Facturas_Cabecera", "fac_empresa", "TablaClientes", "cli-emp"),
               on("Facturas_Cabecera", "fac_cliente", "TablaClientes", "cli-cli"), q("Facturas_Pie"),
               on("Facturas_Cabecera", "fac_empresa", "Facturas_Pie", "fap_empresa"),
               on("Facturas_Cabecera", "fac_numero", "Facturas_Pie", "fap_numero"), q("Abonados"),
               on("Facturas_Cabecera", "fac_empresa", "Abonados", "empresa"),
               on("Facturas_Cabecera", "fac_cliente", "Abonados", "codabonado"), q("Tablafpago"),
               on("TablaClientes", "cli-emp", "Tablafpago", "fpa-emp"), on("TablaClientes", "cli-pag", "Tablafpago", "fpa-cod"),
               q("TablaBan2"), on("TablaClientes", "cli-emp", "TablaBan2", "ban2-emp"),
               on("TablaClientes", "cli-cli", "TablaBan2", "ban2-cod"), q("Ciudades"),
               on("Abonados", "empresa", "Ciudades", "empresa"), on("Abonados", "PoblacionTitular", "Ciudades", "Codigo"),
               q("Domicilios"), on("Abonados", "empresa", "Domicilios", "empresa"),
               on("Abonados", "PoblacionTitular", "Domicilios", "Ciudad"), on("Abonados", "CalleTitular", "Domicilios", "Codigo"),
               q("TablaIvaEmp"), on("Facturas_Cabecera", "fac_empresa", "TablaIvaEmp", "iva-emp"),
               on("Facturas_Cabecera", "fac_iva", "TablaIvaEmp", "iva-cla"), q("TablaProvincias"),
               on("TablaClientes", "cli-emp", "TablaProvincias", "prov-emp"),
               on("TablaClientes", "cli-prov", "TablaProvincias", "prov-cod"));
  // The end is exclusive, so an invoice of the last day with a time of day still enters and one
  // dated exactly at the end does not. %2 appears twice but is one column, which leaves three
  // values to bind.
  const QString donde = QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ?").arg(c("Facturas_Cabecera", "fac_empresa"),
                                                                           c("Facturas_Cabecera", "Fac_Fechama"));
  const QString orden = QStringLiteral(" ORDER BY ") + c("Facturas_Cabecera", "fac_numero");
  // The period is tested on the header's date, so the lines need the join to be filtered by it.
  // INNER leaves out lines without a header.
  const QString lineas = QStringLiteral("%1 INNER JOIN %2 ON %3 AND %4")
                             .arg(q("Facturas_Cabecera"), q("Facturas_Linea"),
                                  on("Facturas_Cabecera", "fac_empresa", "Facturas_Linea", "fal_empresa"),
                                  on("Facturas_Cabecera", "fac_numero", "Facturas_Linea", "fal_numero"));
  Selecciones s;
  s.cabecera = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(lista.join(QStringLiteral(", ")), uniones, donde) + orden;
  s.cuentaCabecera = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(uniones, donde);
  s.lineas = QStringLiteral("SELECT %1.* FROM %2 WHERE %3").arg(q("Facturas_Linea"), lineas, donde) + orden;
  s.cuentaLineas = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(lineas, donde);
  s.valores = {empresa, periodo.desde, periodo.hasta};
  return s;
}

// Fills the web row of one invoice from the current source row. `v` is reused between invoices, so
// it is emptied first; otherwise a null field, which is skipped here, would keep the value of the
// invoice before.
void mapearCabecera(const FuenteEmpresa& f, int empresa, FilaWeb& v) {
  v.vaciar();
  v.poner(vEmpresa, empresa);
  if (!f[hFecha].isNull()) v.poner(vFecha, forma::fechaHora(f[hFecha]));
  // A null customer is written as 0, unlike the dates around it, which are left unset when null.
  v.poner(vCodCliente, f[hCliente].isNull() ? QVariant(0) : f[hCliente]);
  if (!f[hFechaAlta].isNull()) v.poner(vFechaAlta, forma::fechaHora(f[hFechaAlta]));
  v.poner(vNumSerie, 0);
  v.poner(vNumFactura, f[hNumero]);
  v.poner(vTipo, forma::vacio());
  forma::izquierdaSiNoNulo(v, vNombre, f[hRaz], 60);
  forma::izquierdaSiNoNulo(v, vDireccion, f[hDir], 60);
  forma::comoEsta(v, vCP, f[hPos]);
  forma::izquierdaSiNoNulo(v, vPoblacion, f[hPob], 60);
  forma::izquierdaSiNoNulo(v, vProvincia, f[hProvincia], 60);
  // Whole number, halves to the even neighbour.
  if (!f[hPoliza].isNull()) {
    // Beyond 64 bits it goes as the number it is, and the web column takes or refuses it.
    const double poliza = std::nearbyint(f[hPoliza].toDouble());
    // For example, 12.5 has become 12 and 13.5 has become 14 by this point. The optional is empty
    // when the rounded value does not fit in 64 bits.
    const std::optional<qint64> entero = EnteroEnRango(poliza);
    v.poner(vPoliza, entero ? QVariant(qlonglong(*entero)) : QVariant(poliza));
  }
  forma::izquierdaSiNoNulo(v, vNombreTitular, f[hNombreTitular], 60);
  forma::izquierdaSiNoNulo(v, vDireccionTitular, f[hDireccionTitular], 60);
  forma::izquierdaSiNoNulo(v, vPoblacionTitular, f[hPoblacionTitular], 60);
  forma::izquierdaSiNoNulo(v, vDNI, f[hCif], 9);
  forma::izquierdaSiNoNulo(v, vCUPS, f[hCups], 22);
  forma::izquierdaSiNoNulo(v, vFormaPago, f[hFpaText], 60);
  forma::izquierdaSiNoNulo(v, vEntidad, f[hBanco], 60);
  forma::izquierdaSiNoNulo(v, vNumCuenta, f[hCuenta], 20);
  forma::comoEsta(v, vObservaciones, f[hObservaciones]);
  // Base i and VAT amount i belong to the same rate slot of the invoice footer, so both arrays
  // must be taken in the same order.
  const QVariant bases[4] = {f[hBase1], f[hBase1 + 1], f[hBase1 + 2], f[hBase1 + 3]};
  const QVariant cuotas[4] = {f[hIva1], f[hIva1 + 1], f[hIva1 + 2], f[hIva1 + 3]};
  const ImportesVarios im = importesVarios(bases, cuotas);
  v.poner(vBaseImponible, im.base);
  // The source query has no withholding columns, so both fields are written as 0.
  v.poner(vRetenciones, 0);
  v.poner(vImporteRetenciones, 0);
  forma::comoEsta(v, vIva, f[hTipoIva]);
  v.poner(vImporteIva, im.iva);
  // The two totals come straight from the footer and are not recomputed from the base and VAT
  // above, so they need not add up with them.
  forma::comoEsta(v, vSumaImporte, f[hTotalBruto]);
  forma::comoEsta(v, vTotalFactura, f[hTotalFactura]);
}

// Fills the ten columns that both line tables have in common, which is why it can serve either
// row. The amount is left to the caller, since the plain line table has no position for it. As
// with the headers, emptying the row first keeps values of the previous line out.
void mapearLinea(const FuenteEmpresa& f, int empresa, FilaWeb& w) {
  w.vaciar();
  w.poner(wEmpresa, empresa);
  forma::comoEsta(w, wNumFactura, f[lNumero]);
  forma::comoEsta(w, wLinea, f[lLinea]);
  forma::comoEsta(w, wConcepto, f[lDescripcion]);
  forma::izquierdaSiNoNulo(w, wNota, f[lAge], 250);
  forma::comoEsta(w, wCantidad, f[lCantidad]);
  forma::comoEsta(w, wPrecio, f[lPrecio]);
  forma::comoEsta(w, wDescuento, f[lDto]);
  forma::comoEsta(w, wIVA, f[lIva]);
  w.poner(wComision, 0);
}
}  // namespace

// Adds up the four rate slots. A base counts only when its VAT amount is present and not zero,
// while a VAT amount counts whenever it is present, even without a base. With bases 100, 50, null,
// 30 and amounts 21, 0, 5, null, the base is 100 (the 50 has zero VAT and the 30 has none) and the
// VAT is 21 + 0 + 5 = 26.
ImportesVarios importesVarios(const QVariant (&bases)[4], const QVariant (&cuotas)[4]) {
  ImportesVarios r;
  for (int i = 0; i < 4; ++i) {
    const bool hayCuota = !cuotas[i].isNull();
    if (hayCuota && !bases[i].isNull() && cuotas[i].toDouble() != 0) r.base += bases[i].toDouble();
    if (hayCuota) r.iva += cuotas[i].toDouble();
  }
  return r;
}

// Runs as one phase named "Facturas Varios", the name under which its outcome is reported. The
// company side is prepared before empezar(), so an error raised there comes before any web row has
// been deleted.
void ExportarFacturasVariosGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Facturas Varios"), [&](FaseWeb& fase) {
    Conexion& e = x.ctx.empresa();
    ControlErrores& errores = x.errores;
    const int empresa = x.ctx.codigoEmpresa();
    // A year (or range) that is not one stops here.
    const filtro_facturas::RangoAnio anio = filtro_facturas::periodoFacturas(x);
    const Selecciones s = selecciones(e, empresa, anio);
    const QString prefijo = x.porRango ? QString() : QStringLiteral("Actualizando ");
    // Counted separately because the sources only move forward and cannot tell in advance how many
    // rows they hold; the totals feed the two progress bars.
    const qint64 totalCabeceras = e.valor(s.cuentaCabecera, s.valores).toLongLong();
    const qint64 totalLineas = e.valor(s.cuentaLineas, s.valores).toLongLong();
    FuenteEmpresa cabeceras(e, s.cabecera, s.valores, columnasCabecera);
    FuenteEmpresa lineas(e, s.lineas, s.valores, columnasLineaFuente);

    x.progreso.fase(prefijo + QStringLiteral("Facturas Información (Varios) "), totalCabeceras);
    Conexion& web = fase.web();
    fase.empezar();
    // Lines are found through the year's headers, so the headers go last; every company's rows go.
    // Each header's lines by the lines' key (the headers' key does not begin with the invoice, so a
    // look-up from each line would read the company's headers once a line).
    const QVariantList periodo{anio.desde, anio.hasta};
    const QString v = web.citar(nombres::FacturasVarios);
    const QString cEmpresa = web.citar(QStringLiteral("Empresa")), cFactura = web.citar(QStringLiteral("NumFactura")),
                  cFecha = web.citar(QStringLiteral("Fecha"));
    for (const QString& tabla : {nombres::FacturasVariosLineas, nombres::DetallesFacturasVarios}) {
      const QString l = web.citar(tabla);
      // Both forms delete the same rows with the same two dates: MySQL gets its DELETE with a
      // join, other engines a subquery on the pair of columns. Company and invoice number are
      // compared together, so a header 7 of company 1 in the period does not remove the lines of
      // an invoice 7 of company 2.
      web.ejecutar(web.motor() == Motor::MySQL
                       ? QStringLiteral("DELETE l FROM %1 l INNER JOIN %2 v ON v.%3 = l.%3 AND v.%4 = l.%4 "
                                        "WHERE v.%5 >= ? AND v.%5 < ?")
                             .arg(l, v, cEmpresa, cFactura, cFecha)
                       : QStringLiteral("DELETE FROM %1 WHERE (%3, %4) IN (SELECT %3, %4 FROM %2 WHERE %5 >= ? AND %5 < ?)")
                             .arg(l, v, cEmpresa, cFactura, cFecha),
                   periodo);
    }
    fase.vaciar(nombres::FacturasVarios, QStringLiteral("%1 >= ? AND %1 < ?").arg(web.citar(QStringLiteral("Fecha"))), periodo);

    {
      CopiaTablaWeb varios(web, nombres::FacturasVarios, columnasVarios, errores);
      // A header the web refuses (a street in several zones gives it twice) is named by its invoice.
      varios.nombrarFactura(QStringLiteral("NumFactura"));
      // The three callbacks work on the same source: siguiente() moves it, and the other two read
      // the row it stands on. The text identifies the row by invoice and date.
      copiarFilas(
          fase, varios, [&] { return cabeceras.siguiente(); },
          [&] {
            return QStringLiteral("Nº Factura: %1   Fecha: %2")
                .arg(cabeceras[hNumero].toString(), aFecha(cabeceras[hFecha]).toString(QStringLiteral("dd/MM/yyyy")));
          },
          [&](FilaWeb& fila) {
            mapearCabecera(cabeceras, empresa, fila);
            return true;
          });
    }

    x.progreso.fase(prefijo + QStringLiteral("Facturas Información (Líneas Varios) "), totalLineas);
    // Appending "Importe" to a copy of the line list puts it at position 10, which is wImporte;
    // the first ten positions stay equal in both tables.
    QStringList columnasDetalle = columnasLinea;
    columnasDetalle << QStringLiteral("Importe");
    CopiaTablaWeb lineasVarios(web, nombres::FacturasVariosLineas, columnasLinea, errores);
    CopiaTablaWeb detalles(web, nombres::DetallesFacturasVarios, columnasDetalle, errores);
    // Created from `detalles`, not from the line copy, so that it has room for the extra column.
    // The same row is reused for every line.
    FilaWeb detalle = detalles.nuevaFila();
    // Each line goes to both tables: the detail copy rides along the line copy.
    copiarFilas(
        fase, lineasVarios, [&] { return lineas.siguiente(); },
        [&] { return QStringLiteral("Nº Factura: %1   Línea: %2").arg(lineas[lNumero].toString(), lineas[lLinea].toString()); },
        [&](FilaWeb& linea) {
          mapearLinea(lineas, empresa, linea);
          // Mapped a second time because the two rows belong to different tables; mapearLinea()
          // empties `detalle`, so the amount has to be set after this call.
          mapearLinea(lineas, empresa, detalle);
          forma::comoEsta(detalle, wImporte, lineas[lImporte]);
          detalles.anadir(detalle);
          return true;
        });
    // copiarFilas() is given only the line copy, so the detail copy must be finished and added to
    // the phase's counts by hand. It is closed first, so that the counts are taken from a finished
    // copy.
    detalles.terminar();
    fase.contar(detalles);
  });
}
