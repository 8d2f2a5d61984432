/*
 * Builds two queries on the company connection that share one column layout, then copies their
 * rows one at a time into a table on the web connection. The query builders only compose text and
 * bound values; one local routine runs each query twice, first to count and then to read, and
 * replaces a row already written for the same receipt and customer. Result flags set around the
 * commit choose the closing message.
 */
#include "export/apoyo/actualizar_deuda.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "common/varios.h"
#include "export/comun/fase_web.h"

#include <QSqlError>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The order must match the values of `fila` in ActualizarDeuda, which are paired with these names
// by position: 14 names, 14 values.
const QStringList columnasWeb{u("NumeroRecibo"),     u("NumeroFactura"),    u("FechaFactura"),   u("TipoRecibo"),
                              u("TipoFactura"),      u("NumeroCliente"),    u("NombreCliente"),  u("DireccionCliente"),
                              u("PoblacionCliente"), u("EstadoImpagado"),   u("FechaImpagado"),  u("ImportePendiente"),
                              u("EstadoRecibo"),     u("ImporteGastos")};

// The receipt columns both phases read, in this order; the unpaid-receipt ones are Null in the
// pending phase, which has no Impagados entry by definition.
QString columnasOrigen(const Conexion& e, bool conImpagado) {
  auto c = [&](const char* alias, const char* col) { return QString::fromLatin1(alias) + QLatin1Char('.') + e.citar(u(col)); };
  QStringList l{c("r", "Numero_recibo"), c("r", "codigo_factura"), c("r", "fecha_factura"), c("r", "TipoFactura"),
                c("r", "Codigo_cliente"), c("tc", "cli-raz"), c("tc", "cli-dir"), c("tc", "cli-pob")};
  // Both branches add exactly three columns, in the same order, so that they land at positions 8
  // to 10 whichever phase reads them.
  if (conImpagado) l << c("i", "Estado_Impagado") << c("i", "Fecha_Impagado") << c("i", "Importe_Gastos");
  // Named: the count reads the selection as a derived table, whose columns need names of their own.
  else
    l << QStringLiteral("NULL AS %1").arg(e.citar(u("Estado_Impagado"))) << QStringLiteral("NULL AS %1").arg(e.citar(u("Fecha_Impagado")))
      << QStringLiteral("NULL AS %1").arg(e.citar(u("Importe_Gastos")));
  // Last, at position 11, where the copy loop looks for the amount; a column added before it
  // shifts the numbers used there.
  l << c("r", "Importe");
  return l.join(QStringLiteral(", "));
}

// A LEFT JOIN, so a receipt without a customer record still comes out, with Null name, address and
// town. The text starts with a blank because callers append it straight after another condition.
QString unirClientes(const Conexion& e) {
  return QStringLiteral(" LEFT JOIN %1 tc ON tc.%2 = r.%3 AND tc.%4 = r.%5")
      .arg(e.citar(nombres::TablaClientes), e.citar(u("cli-emp")), e.citar(u("codigo_empresa")), e.citar(u("cli-cli")),
           e.citar(u("Codigo_cliente")));
}

// The receipt's entry in another table: same company, receipt number and customer.
QString mismoRecibo(const Conexion& e, const char* alias, const char* empresa, const char* numero, const char* cliente) {
  // Column names are parameters because the tables spell them differently; the receipts side is
  // fixed, so the surrounding query must give that table the alias `r`.
  const QString a = QString::fromLatin1(alias) + QLatin1Char('.');
  return QStringLiteral("%1%2 = r.%3 AND %1%4 = r.%5 AND %1%6 = r.%7")
      .arg(a, e.citar(u(empresa)), e.citar(u("codigo_empresa")), e.citar(u(numero)), e.citar(u("Numero_recibo")),
           e.citar(u(cliente)), e.citar(u("Codigo_cliente")));
}

// A query and the values for its "?" marks, in the order the marks appear in the text. Kept
// together because the count and the read both need them.
struct Consultas {
  QString sql;
  QVariantList valores;
};

// Unpaid: an Impagados entry whose state is neither "P" nor "CA" (a Null state fails both tests).
Consultas impagados(const Conexion& e, int empresa) {
  const QString estado = QStringLiteral("i.") + e.citar(u("Estado_Impagado"));
  // The inner join gives a row for each matching entry, so a receipt with two open ones comes out
  // twice and the copy loop has to settle it.
  return {QStringLiteral("SELECT %1 FROM %2 r INNER JOIN %3 i ON %4%5 WHERE r.%6 = ? AND %7 <> 'P' AND %7 <> 'CA'")
              .arg(columnasOrigen(e, true), e.citar(nombres::Recibo), e.citar(nombres::Impagados),
                   mismoRecibo(e, "i", "codigo_empresa", "Numero_recibo", "codigo_cliente"), unirClientes(e),
                   e.citar(u("codigo_empresa")), estado),
          {empresa}};
}

// Pending: state "PE", no Impagados entry at all, at least one collection entry (once, however
// many), a payment method not collected by direct debit and, unless every one is wanted, invoiced
// on or before the bound day.
Consultas pendientes(const Conexion& e, int empresa, const QDate& limite) {
  Consultas c;
  // Filled in two steps because one arg call takes at most nine texts: the first replaces %1 to
  // %9, the second %10 to %14. The payment method is a LEFT JOIN with a Null replaced by '', so a
  // receipt with no method found passes the "<> 'S'" test instead of dropping out on a Null
  // comparison.
  c.sql = QStringLiteral("SELECT %1 FROM %2 r LEFT JOIN %3 fp ON fp.%4 = r.%5 AND fp.%6 = r.%7%8 WHERE r.%5 = ? AND r.%9 = 'PE' "
                         "AND NOT EXISTS (SELECT 1 FROM %10 i WHERE %11) AND EXISTS (SELECT 1 FROM %12 rc WHERE %13) AND %14 <> 'S'")
              .arg(columnasOrigen(e, false), e.citar(nombres::Recibo), e.citar(nombres::Tablafpago), e.citar(u("fpa-emp")),
                   e.citar(u("codigo_empresa")), e.citar(u("fpa-cod")), e.citar(u("forma_de_pago")), unirClientes(e),
                   e.citar(u("situacion_efecto")))
              .arg(e.citar(nombres::Impagados), mismoRecibo(e, "i", "codigo_empresa", "Numero_recibo", "codigo_cliente"),
                   e.citar(nombres::RecibosCaja), mismoRecibo(e, "rc", "Codigo_Empresa", "numero_recibo", "Codigo_cliente"),
                   e.dialecto().siNulo(QStringLiteral("fp.") + e.citar(u("fpa-rem")), QStringLiteral("''")));
  c.valores = {empresa};
  if (limite.isValid()) {
    // "On or before that day", whatever the hour: before the start of the next one.
    c.sql += QStringLiteral(" AND r.%1 < ?").arg(e.citar(u("fecha_factura")));
    // Appended after the company, as its mark comes last in the text. With today at 31 March the
    // caller passes 1 March and the bound is 2 March at 00:00, so an invoice of 1 March at 18:00
    // is in.
    c.valores << QDateTime(limite.addDays(1), QTime(0, 0));
  }
  return c;
}
}  // namespace

ResultadoDeuda ActualizarDeuda(Contexto& ctx, const OpcionesDeuda& op, Progreso& progreso) {
  ResultadoDeuda r;
  Dialogos& d = ctx.dialogos();
  if (!d.preguntaDestructiva(QStringLiteral("¿Desea continuar el Proceso?"))) {
    r.cancelado = true;
    return r;
  }
  ControlErrores errores(d, ControlErrores::Variante::Mensaje);
  errores.agrupar(true);
  Conexion& e = ctx.empresa();
  Conexion& w = ctx.web();
  const int empresa = ctx.codigoEmpresa();
  const QDate hoy = op.hoy.isValid() ? op.hoy : QDate::currentDate();
  progreso.fase(QStringLiteral("Traspasando Datos"), 0);
  try {
    // Opened before the delete, so that emptying the table and both phases stand or fall together.
    Transaccion t(w);
    w.ejecutar(QStringLiteral("DELETE FROM ") + w.citar(nombres::RecibosPendientes));
    InsercionWebFila insercion(w, nombres::RecibosPendientes, columnasWeb, errores);
    // Within a phase one receipt may come twice (several open unpaid entries): the later replaces it.
    Sentencia borrar(w, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = 'P'")
                            .arg(w.citar(nombres::RecibosPendientes), w.citar(u("NumeroRecibo")), w.citar(u("NumeroCliente")),
                                 w.citar(u("EstadoRecibo"))));
    // Runs one phase: `tipo` goes into TipoRecibo, and `escritas` grows by one per accepted
    // insert, so a receipt that replaces its earlier row counts again.
    auto fase = [&](const QString& titulo, const Consultas& c, const char* tipo, qint64& escritas) {
      const qint64 total = e.valor(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(c.sql), c.valores).toLongLong();
      Consulta q = e.consulta(c.sql, c.valores);
      progreso.fase(titulo, total);
      qint64 n = 0;
      while (q.siguiente()) {
        // A Null amount is published as 0. Any other is rounded in place to two decimals, so 2.675
        // goes out as 2.68.
        double importe = q.valor(11).isNull() ? 0.0 : q.valor(11).toDouble();
        if (!q.valor(11).isNull()) RedondearImporte(importe, 2);
        borrar.ejecutar({q.valor(0), q.valor(4)});
        // Source positions are not in sequence here: 3 follows the receipt type, the amount from
        // 11 precedes the state, and the expenses from 10 close the row.
        const QVariantList fila{q.valor(0), q.valor(1), q.valor(2), QString::fromLatin1(tipo), q.valor(3), q.valor(4), q.valor(5),
                                q.valor(6), q.valor(7), q.valor(8), q.valor(9), importe, QStringLiteral("P"), q.valor(10)};
        // A refused row is only counted; the loop goes on and the rest can still be committed.
        if (insercion.escribir(fila)) ++escritas;
        else ++r.rechazados;
        progreso.avance(++n);
      }
      q.comprobarFin();
    };
    fase(QStringLiteral("Traspasando Impagados"), impagados(e, empresa), "I", r.impagados);
    fase(QStringLiteral("Traspasando Recibos"), pendientes(e, empresa, op.todos ? QDate() : hoy.addDays(-30)), "F", r.pendientes);
    t.confirmar();
    // Set only after the commit returns: if confirmar throws, this stays false and `incierto`
    // tells an unknown outcome from a plain failure.
    r.completado = true;
  } catch (const std::exception& ex) {
    errores.informar(ex);
    r.incierto = ControlErrores::resultadoIncierto(ex);
  }
  errores.mostrarResumen();
  // The order of the tests matters: refused rows come before other reported errors, so the count
  // is told when both occur. One refusal gives "1 recibo no se ha podido publicar.", three give "3
  // recibos no se han podido publicar."
  if (r.completado && r.rechazados == 0 && errores.fallos() == 0) r.mensajeFinal = QStringLiteral("Proceso Terminado");
  else if (r.completado && r.rechazados > 0)
    r.mensajeFinal = QStringLiteral("Proceso terminado con errores: ") +
                     Contar(r.rechazados, QStringLiteral("%n recibo no se ha podido publicar."),
                            QStringLiteral("%n recibos no se han podido publicar."));
  else if (r.completado)
    r.mensajeFinal = QStringLiteral("Proceso terminado, con los avisos mostrados.");
  else if (r.incierto)
    r.mensajeFinal = QStringLiteral("Proceso terminado con errores: no se sabe si la deuda publicada en la web se ha "
                                    "actualizado o sigue como estaba. Compruébelo antes de repetir el proceso.");
  else
    r.mensajeFinal = QStringLiteral("Proceso terminado con errores: la deuda publicada en la web no se ha modificado.");
  d.mensaje(r.mensajeFinal);
  progreso.terminar();
  return r;
}
