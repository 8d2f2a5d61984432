/*
 * Publishes one web consumption row per accepted invoice, working by column position: two enums
 * index the source row and the web row, and two column lists must keep the same order. The phase
 * first resolves which source columns exist, counts the invoices and opens the company query, and
 * only then clears or prepares the web table. copiarFilas pulls the rows, a callback drops those
 * not marked "A", and mapear fills the web row from the rest. A year run deletes the period before
 * copying, while a range run replaces row by row through a key.
 */
#include "export/general/fase_certificados.h"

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

namespace {
// Source columns, in this order: ReciboGrafico's, then FacturaPeaje's.
enum Fuente {
  // These positions must match recibo + columnasPeaje(): nine invoice columns at 0 to 8, AM at 9,
  // then blocks of six periods starting at 10, 16 and 22. Period p of a block is read as start +
  // p, so a column inserted in only one of the two places shifts the reads after it.
  CodAbonado, NumFactura, BimLectura, Fecha, Periodo, AnioLectura, NombreTarifa, Pckw_ab, TipoPeriodo,
  AM, TotConsumoP1, TotConsumoReacP1 = TotConsumoP1 + 6, LecturaMaxP1 = TotConsumoReacP1 + 6,
  NumFuente = LecturaMaxP1 + 6
};
// Converted with fromUtf8 when the list is built, because AñoLectura is not plain ASCII.
const char* const columnasRecibo[] = {"CodAbonado", "NumFactura", "BimLectura", "Fecha", "Periodo",
                                      "AñoLectura", "NombreTarifa", "pckw_ab", "TipoPeriodo"};

// Expands a pattern for periods 1 to 6: "P%1Activa" gives P1Activa up to P6Activa, in the order
// the enum offsets rely on.
QStringList serie(const char* patron) {
  QStringList l;
  for (int p = 1; p <= 6; ++p) l << QString::fromUtf8(patron).arg(p);
  return l;
}

QStringList columnasPeaje() {
  return QStringList{QStringLiteral("AM")} + serie("TotConsumoP%1") + serie("TotConsumoReacP%1") + serie("LecturaMaxP%1");
}

// Web columns, in the order they are set.
enum Web {
  // Must follow columnasWeb() position by position: eight single columns at 0 to 7, blocks of six
  // at 8, 14 and 20, then the two totals at 26 and 27 and the period type at 28.
  wNumeroCliente, wNumFactura, wBimestre, wFechaFactura, wPeriodoTexto, wAnio, wTarifa, wPotencia,
  wP1Activa, wP1ReActiva = wP1Activa + 6, wMaximetro1 = wP1ReActiva + 6, wTotalActiva = wMaximetro1 + 6,
  wTotalReactiva, wPeriodo
};
QStringList columnasWeb() {
  return QStringList{QStringLiteral("NumeroCliente"), QStringLiteral("NumFactura"), QStringLiteral("Bimestre"),
                     QStringLiteral("FechaFactura"), QStringLiteral("PeriodoTexto"), QStringLiteral("Anio"),
                     QStringLiteral("Tarifa"), QStringLiteral("Potencia")} +
         serie("P%1Activa") + serie("P%1ReActiva") + serie("Maximetro%1") +
         QStringList{QStringLiteral("TotalActiva"), QStringLiteral("TotalReactiva"), QStringLiteral("Periodo")};
}

void avisarFaltan(ControlErrores& errores, const QString& tabla, const QStringList& faltan) {
  for (const QString& c : faltan)
    errores.informar(ErrorBD(CategoriaError::Otra,
                             QStringLiteral("La tabla «%1» no tiene la columna «%2»; no se ha exportado.").arg(tabla, c)));
}

// A period value, or 0 when Null; a column the source lacks stays not set (and adds nothing).
double periodo(FilaWeb& f, int c, const QVariant& v) {
  // An invalid value stands for an absent column and a Null one for an empty cell. With 120, Null
  // and 80 in three periods and a fourth column absent, the sum is 200, the Null period is written
  // as 0 and the fourth is left unset.
  if (!v.isValid()) return 0;
  const QVariant valor = v.isNull() ? QVariant(0) : v;
  f.poner(c, valor);
  return valor.toDouble();
}

void mapear(const FuenteEmpresa& s, FilaWeb& f) {
  using namespace forma;
  // Several fields below are set only under a condition, so the row has to start empty or a
  // skipped field could keep a value from an earlier use.
  f.vaciar();
  siNoNulo(f, wNumeroCliente, s[CodAbonado]);
  comoEsta(f, wNumFactura, s[NumFactura]);
  comoEsta(f, wBimestre, s[BimLectura]);
  siNoNulo(f, wFechaFactura, fechaHora(s[Fecha]));
  siNoNulo(f, wPeriodoTexto, s[Periodo]);
  siNoNulo(f, wAnio, s[AnioLectura]);
  izquierdaSiNoNulo(f, wTarifa, s[NombreTarifa], 20);
  // Power has three outcomes: an absent column leaves the field unset, a Null writes 0, and a
  // value is written after rounding.
  if (s[Pckw_ab].isValid()) {
    double potencia = s[Pckw_ab].isNull() ? 0.0 : s[Pckw_ab].toDouble();
    f.poner(wPotencia, s[Pckw_ab].isNull() ? 0.0 : RedondearImporte(potencia, 3));
  }
  double activa = 0, reactiva = 0;
  for (int p = 0; p < 6; ++p) activa += periodo(f, wP1Activa + p, s[TotConsumoP1 + p]);
  for (int p = 0; p < 6; ++p) reactiva += periodo(f, wP1ReActiva + p, s[TotConsumoReacP1 + p]);
  // The return value is dropped on purpose here: maximeter readings are published per period but
  // have no total.
  for (int p = 0; p < 6; ++p) periodo(f, wMaximetro1 + p, s[LecturaMaxP1 + p]);
  // Both totals are written even when no period column exists, in which case they are 0.
  f.poner(wTotalActiva, activa);
  f.poner(wTotalReactiva, reactiva);
  comoEsta(f, wPeriodo, s[TipoPeriodo]);
}

QString lineaFactura(const QVariant& numero, const QVariant& fecha) {
  return QStringLiteral("Nº Factura: %1   Fecha: %2").arg(numero.toString(), aFecha(fecha).toString(QStringLiteral("dd/MM/yyyy")));
}
}  // namespace

void ExportarCertificadoConsumoGeneral(EjecucionExportacion& x) {
  ejecutarFase(x, QStringLiteral("Histórico Consumos e Importes"), [&](FaseWeb& fase) {
    namespace ff = filtro_facturas;
    Conexion& e = x.ctx.empresa();
    const ff::RangoAnio periodo = ff::periodoFacturas(x);
    const ff::Seleccion sel = ff::facturasDelPeriodo(e, x.ctx.codigoEmpresa(), periodo, x.opciones.filtro);

    QStringList recibo;
    for (const char* c : columnasRecibo) recibo << QString::fromUtf8(c);
    QStringList faltanRecibo, faltanPeaje;
    QString columnas = listaSeleccion(e, ff::aliasRecibo, recibo, columnasTabla(e, nombres::ReciboGrafico), &faltanRecibo);
    const QString peaje = listaSeleccion(e, ff::aliasPeaje, columnasPeaje(), columnasTabla(e, nombres::FacturaPeaje), &faltanPeaje);
    // An empty list must not leave a dangling comma in the SELECT.
    if (!peaje.isEmpty()) columnas += QStringLiteral(", ") + peaje;
    // Without the key columns there is nothing to publish.
    if (faltanRecibo.contains(QStringLiteral("NumFactura")) || faltanPeaje.contains(QStringLiteral("AM")))
      throw ErrorBD(CategoriaError::Otra, QStringLiteral("Las tablas de facturas no tienen las columnas NumFactura y AM."));
    // Reached only when both key columns exist; other missing columns are reported and the export
    // goes on without them.
    avisarFaltan(x.errores, nombres::ReciboGrafico, faltanRecibo);
    avisarFaltan(x.errores, nombres::FacturaPeaje, faltanPeaje);

    const qint64 total = e.valor(sel.sqlCuenta(), sel.valores).toLongLong();
    // The full name list is passed, absent columns included, so that the enum positions hold
    // whatever the SELECT could provide.
    FuenteEmpresa facturas(e, sel.sql(columnas), sel.valores, recibo + columnasPeaje());

    x.progreso.fase(x.porRango ? QStringLiteral("Histórico Consumos e Importes")
                               : QStringLiteral("Actualizando Consumos e Importes"),
                    total);
    Conexion& web = fase.web();
    // A range replaces each published invoice's certificate rows (certificates of invoices no longer
    // marked "A" stay as they are); a year is cleared and written again.
    if (x.porRango) {
      fase.empezar();
    } else {
      const QString fechaFactura = web.citar(QStringLiteral("FechaFactura"));
      // The range is half-open: rows dated exactly at hasta are not deleted.
      fase.vaciar(nombres::CertificadoConsumo, QStringLiteral("%1 >= ? AND %1 < ?").arg(fechaFactura),
                  {periodo.desde, periodo.hasta});
    }
    CopiaTablaWeb copia(web, nombres::CertificadoConsumo, columnasWeb(), x.errores);
    if (x.porRango)
      copia.reemplazarPorClave({QStringLiteral("NumeroCliente"), QStringLiteral("Anio"), QStringLiteral("Bimestre"),
                                QStringLiteral("NumFactura")});
    copiarFilas(
        fase, copia, [&] { return facturas.siguiente(); },
        [&] { return lineaFactura(facturas[NumFactura], facturas[Fecha]); },
        [&](FilaWeb& fila) {
          // Only invoices whose access-tariff detail is marked exactly "A" carry certificate data.
          const QVariant am = facturas[AM];
          // The match is case-sensitive and untrimmed, so "a" or "A " is left out just like Null.
          if (am.isNull() || am.toString() != QLatin1String("A")) return false;
          // The values must come in the order of the names given to reemplazarPorClave: customer,
          // year, two-month period, invoice.
          if (x.porRango)
            copia.clave({facturas[CodAbonado].toLongLong(), facturas[AnioLectura].toLongLong(),
                         facturas[BimLectura].toLongLong(), facturas[NumFactura].toLongLong()});
          mapear(facturas, fila);
          return true;
        });
  });
}
