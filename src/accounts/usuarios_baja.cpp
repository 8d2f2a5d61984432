/*
 * Lists the logins of withdrawn customers in a per-user work table and deletes their rows from the
 * web office. The table is filled from the company database by a single INSERT ... SELECT. The
 * removal uses both databases: it first confirms the codes against the company's customers, then
 * deletes the confirmed ones on the web inside one transaction. The outcome, including a failure,
 * comes back in a ResultadoAnulacion instead of as an exception.
 */
#include "accounts/usuarios_baja.h"

#include "common/calle_cliente.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"

#include <QSet>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
// Most codes bound in one statement, so a long list does not grow a statement without limit: 1200
// codes go as 500, 500 and 200.
constexpr int kPorSentencia = 500;

// Placeholders for an IN list: 3 gives "?,?,?". The callers ask only for non-empty slices, so the
// list is never "IN ()".
QString marcas(int n) {
  QStringList m;
  for (int i = 0; i < n; ++i) m << u("?");
  return m.join(QLatin1Char(','));
}
}  // namespace

QString NombreTablaUsuario(const QString& prefijo, const Contexto& ctx) {
  return u("%1_%2_%3").arg(prefijo, ctx.CodigoEmpresaActual.trimmed()).arg(ctx.CodigoUsuarioActual);
}

// Getting the connection is inside the try too, so this can run while another error is being
// handled without replacing it.
void BorrarTablaUsuario(Contexto& ctx, const QString& tabla) {
  try {
    Conexion& c = ctx.empresa();
    c.ejecutar(c.dialecto().borrarTablaSiExiste(tabla));
  } catch (...) {
  }
}

void ConstruirUsuariosBaja(Contexto& ctx, const QString& tabla, const QDate& desde) {
  Conexion& c = ctx.empresa();
  const Dialecto& d = c.dialecto();
  using namespace col;
  const DefTabla def{tabla,
                     {entero(u("Codigo")), ntexto(u("Nombre"), 100), ntexto(u("Direccion"), 140), ntexto(u("Poblacion"), 50),
                      ntexto(u("Usuario"), 15), ntexto(u("Password"), 20)},
                     {}};
  // A table left by an earlier run under the same name would make the create fail.
  c.ejecutar(d.borrarTablaSiExiste(tabla));
  for (const QString& sql : d.crearTabla(def)) c.ejecutar(sql);
  try {
    auto q = [&](const char* x) { return c.citar(u(x)); };
    // In standard SQL a NULL operand makes the whole concatenation NULL, so one missing part would
    // wipe out the address.
    auto vacio = [&](const QString& e) { return d.siNulo(e, u("''")); };
    // Street, number (left out when 0 or empty), the two additions; blanks between them always.
    const QString numero = u("CASE WHEN %1 IS NULL OR %1=0 THEN '' ELSE %2 END")
                               .arg(u("a.") + q("NumDomicilio"), d.concatenar({d.aTexto(u("a.") + q("NumDomicilio"), 10), u("' '")}));
    // The number brings its own trailing blank. Street "Mayor", number 12 and first addition "A"
    // give "Mayor 12 A "; with number 0 they give "Mayor A ".
    const QString direccion = d.concatenar({vacio(u("dm.") + q("NombreCalle")), u("' '"), numero,
                                            vacio(u("a.") + q("Extnumerodomici1")), u("' '"), vacio(u("a.") + q("AmpExtension1"))});
    // The SELECT must follow the column order of `def`, as the insert pairs them by position.
    // cp.Cliente is the join key, so NULL there means no stored login: the row then shows the
    // customer code as user and the Nif as password. A stored login with a Null password stays
    // Null. Each arg() call fills the lowest numbers still open, up to nine at a time, so moving
    // an argument shifts the ones after it.
    const QString sql =
        u("INSERT INTO %1 (%2) SELECT a.%3, a.%4, %5, ci.%6, CASE WHEN cp.%7 IS NULL THEN %8 ELSE cp.%9 END, "
          "CASE WHEN cp.%7 IS NULL THEN a.%10 ELSE cp.%11 END FROM %12 a %13"
          "LEFT JOIN %17 ci ON a.%16=ci.%16 AND a.%15=ci.%14 "
          "LEFT JOIN %18 cp ON cp.%16=a.%16 AND cp.%7=a.%3 "
          "WHERE a.%16=? AND a.%19='Baja' AND a.%20>=?")
            .arg(c.citar(tabla), def.nombresColumnas().join(QLatin1Char(',')), q("CodAbonado"), q("NombreAbonado"), direccion,
                 q("texto-Ciudad"), q("Cliente"), d.aTexto(u("a.") + q("CodAbonado"), 15), q("Usuario"))
            .arg(q("Nif"), q("Password"), c.citar(nombres::Abonados),
                 UnirCalleCliente(d, u("dm"), u("a"), u("Ciudad"), u("Domicilio")), q("Codigo"), q("Ciudad"),
                 q("Empresa"), c.citar(nombres::Ciudades), c.citar(nombres::ClientesPassword))
            .arg(q("Condabo"), q("FechaBaja"));
    c.ejecutar(sql, {ctx.codigoEmpresa(), c.adaptar(desde)});
  } catch (...) {
    // Drops the half-made table, then passes on the original error, which the drop cannot hide.
    BorrarTablaUsuario(ctx, tabla);
    throw;
  }
}

// Built once, on first use. Each table carries its own column because the customer code is called
// NumeroCliente in some and CodigoCliente in others.
const QList<TablaAnulacion>& TablasAnulacion() {
  static const QList<TablaAnulacion> t = {
      {nombres::CertificadoConsumo, u("NumeroCliente")},
      {nombres::ConsumosRD, u("CodigoCliente")},
      {nombres::ContratosPDF, u("NumeroCliente")},
      {nombres::DatosModificados, u("CodigoCliente")},
      {nombres::DatosRD, u("CodigoCliente")},
      {nombres::DatosRegistrados, u("CodigoCliente")},
      {nombres::FacturasPDF, u("NumeroCliente")},
      {nombres::Incidencias, u("NumeroCliente")},
      {nombres::LecturaClientes, u("NumeroCliente")},
      {nombres::SolicitudCertificadoConsumo, u("NumeroCliente")},
      {nombres::SolicitudCertificadoEconomico, u("NumeroCliente")},
      {nombres::SolicitudFacturas, u("NumeroCliente")},
  };
  return t;
}

ResultadoAnulacion AnularUsuariosBaja(Contexto& ctx, const QList<qint64>& codigos, const QDate& desde) {
  ResultadoAnulacion r;
  try {
    // Still withdrawn since the list's date? Someone may have reactivated a customer meanwhile.
    Conexion& e = ctx.empresa();
    QSet<qint64> confirmados;
    for (qsizetype k = 0; k < codigos.size(); k += kPorSentencia) {
      const QList<qint64> parte = codigos.mid(k, kPorSentencia);
      // Bound in the order of the question marks: company, date, then the codes of this slice.
      QVariantList v{ctx.codigoEmpresa(), e.adaptar(desde)};
      for (qint64 x : parte) v << x;
      Consulta q = e.consulta(u("SELECT %1 FROM %2 WHERE %3=? AND %4='Baja' AND %5>=? AND %1 IN (%6)")
                                  .arg(e.citar(u("CodAbonado")), e.citar(nombres::Abonados), e.citar(u("Empresa")),
                                       e.citar(u("Condabo")), e.citar(u("FechaBaja")), marcas(int(parte.size()))),
                              v);
      while (q.siguiente()) confirmados.insert(q.valor(0).toLongLong());
    }
    // Splits the request in its own order; a code the query did not return is kept, whatever the
    // reason. With no codes at all, nothing is deleted and the result is still complete.
    for (qint64 x : codigos) (confirmados.contains(x) ? r.anulados : r.conservados) << x;

    Conexion& w = ctx.web();
    // Sorted out before the transaction opens: a missing web table is reported and skipped, not
    // treated as a failure.
    QList<TablaAnulacion> presentes;
    for (const TablaAnulacion& t : TablasAnulacion()) {
      if (w.existeTabla(t.tabla)) presentes << t;
      else r.tablasFaltan << t.tabla;
    }
    if (!r.anulados.isEmpty()) {
      Transaccion tr(w);
      for (const TablaAnulacion& t : presentes)
        for (qsizetype k = 0; k < r.anulados.size(); k += kPorSentencia) {
          const QList<qint64> parte = r.anulados.mid(k, kPorSentencia);
          QVariantList v;
          for (qint64 x : parte) v << x;
          w.ejecutar(u("DELETE FROM %1 WHERE %2 IN (%3)").arg(w.citar(t.tabla), w.citar(t.columna), marcas(int(parte.size()))), v);
        }
      // Reached only after every table and slice went through, so an error on the last table also
      // holds back the deletes of the first.
      tr.confirmar();
    }
    r.completo = true;
  } catch (const ErrorBD& x) {
    r.error = x.mensaje();
    // Nothing was confirmed as removed, so the caller must not find codes here; conservados and
    // tablasFaltan keep what was found before the error.
    r.anulados.clear();
  } catch (const std::exception& x) {
    r.error = QString::fromUtf8(x.what());
    r.anulados.clear();
  }
  return r;
}
