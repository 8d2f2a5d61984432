/*
 * Writes a requested bank change into the customer's contract and settles the request. It first
 * confirms that the request is still pending and the customer exists, then turns names into codes,
 * updates the contract row and withdraws the bank section. Both writes share one transaction, so
 * they are confirmed together.
 */
#include "requests/domiciliacion/traspaso_domiciliacion.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "requests/comun/cambios_comun.h"

#include <QDateTime>

namespace {
// The pending check and the withdrawal must name the same section.
const QString kSeccion = QStringLiteral("CambioSeccionBanco");
}  // namespace

ResultadoTraspasoDomiciliacion TraspasarDomiciliacion(Conexion& c, int empresa, const FilaFicha& s,
                                                      const CuentaSolicitada& cuenta) {
  using namespace cuenta_bancaria;
  // The early returns below leave before confirmar and before the contract is updated.
  Transaccion t(c);
  const QVariant cliente = s.valor(QStringLiteral("CodigoCliente"));
  if (!cambios::SolicitudVigente(c, empresa, s, kSeccion)) return ResultadoTraspasoDomiciliacion::NoExisteSolicitud;
  const QVariant formaPago = s.valor(QStringLiteral("FormaPago")), banco = s.valor(QStringLiteral("BancoDomiciliado")),
                 obs = s.valor(QStringLiteral("Observaciones")), registro = s.valor(QStringLiteral("FechaRegistro"));
  if (c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Empresa = ? AND CodAbonado = ?").arg(c.citar(nombres::Abonados)),
              {empresa, cliente})
          .toLongLong() == 0)
    return ResultadoTraspasoDomiciliacion::NoExisteAbonado;

  // Codes by name: the names are values, an apostrophe is only a character of them.
  QVariant tipoCobro, codBanco;
  // A null name skips the query and leaves the code null, which is then written as such.
  if (!formaPago.isNull())
    tipoCobro = c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                            .arg(c.citar(QStringLiteral("fpa-cod")), c.citar(nombres::Tablafpago),
                                 c.citar(QStringLiteral("fpa-emp")), c.citar(QStringLiteral("fpa-text"))),
                        {empresa, formaPago});
  if (!banco.isNull())
    codBanco = c.valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                           .arg(c.citar(QStringLiteral("ban2-cod")), c.citar(nombres::TablaBan2),
                                c.citar(QStringLiteral("ban2-emp")), c.citar(QStringLiteral("ban2-nom"))),
                       {empresa, banco});
  QStringList asignaciones;
  QVariantList valores;
  // Adds a column and its value together, so the question marks and the bound values stay in step.
  auto poner = [&](const char* columna, const QVariant& v) {
    asignaciones << c.citar(QLatin1String(columna)) + QStringLiteral(" = ?");
    valores << v;
  };
  poner("TipoCobro", tipoCobro);
  poner("CodBanco", codBanco);
  // As a number, a branch of "0418" is stored as 418; NumCuenta keeps the zeros.
  poner("Csucursal", cuenta.partes[1].toLongLong());
  poner("DC", cuenta.partes[2].toLongLong());
  poner("NumCuenta", textoOVacio(CuentaConCeros(cuenta.partes)));
  // The date the request was registered as stored, never a date picked and not saved.
  if (!registro.isNull()) poner("FechaModificacionBanco", aFechaHora(registro));
  poner("iban", textoOVacio(cuenta.iban));
  poner("BancoExtranjero", cuenta.extranjero ? QVariant(QStringLiteral("S")) : textoVacio());
  poner("ncta", textoOVacio(cuenta.partes[3]));
  // Empty remarks leave the contract's Agenda untouched instead of blanking it.
  if (!cambios::TextoColumna(obs).isEmpty()) poner("Agenda", obs.toString());
  poner("ActualizarWeb", QStringLiteral("S"));
  poner("ComunicarCliente", QStringLiteral("S"));
  // The WHERE values go last because binding follows the order of the question marks.
  valores << empresa << cliente;
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND CodAbonado = ?")
                 .arg(c.citar(nombres::Abonados), asignaciones.join(QStringLiteral(", "))),
             valores);
  cambios::RetirarSeccion(c, empresa, cliente, kSeccion);
  // Confirmed only after the section is withdrawn, so a failure there also undoes the contract
  // update.
  t.confirmar();
  return ResultadoTraspasoDomiciliacion::Hecho;
}
