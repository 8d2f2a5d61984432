/*
 * Writes a requested technical-data change into the customer's row in Abonados and withdraws the
 * request, all in one transaction. The request is checked first and the customer second; then the
 * columns and their values are collected in two parallel lists that become a single UPDATE. Tariff
 * and voltage arrive as names and are turned into codes on the way.
 */
#include "requests/datos_tecnicos/traspaso_suministro.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "requests/comun/cambios_comun.h"


namespace {
const QString kSeccion = QStringLiteral("CambioSeccionDatosTecnicos");

// "SI" -> "Si", an empty text stays empty, none gives "No".
QVariant siNo(const QVariant& v) {
  return v.isNull() ? QVariant(QStringLiteral("No")) : textoOVacio(cambios::MayusculaInicial(v.toString()));
}
}  // namespace

ResultadoTraspasoSuministro TraspasarSuministro(Conexion& c, int empresa, const FilaFicha& s) {
  // Opened before the first check, so the checks and the writes belong together. The early returns
  // leave without confirmar, having written nothing.
  Transaccion t(c);
  const QVariant cliente = s.valor(QStringLiteral("CodigoCliente"));
  if (!cambios::SolicitudVigente(c, empresa, s, kSeccion)) return ResultadoTraspasoSuministro::NoExisteSolicitud;
  Consulta abonado = c.consulta(QStringLiteral("SELECT TarifaPeaje FROM %1 WHERE Empresa = ? AND CodAbonado = ?")
                                    .arg(c.citar(nombres::Abonados)),
                                {empresa, cliente});
  if (!abonado.siguiente()) return ResultadoTraspasoSuministro::NoExisteAbonado;
  const QVariant peaje = abonado.valor(0);

  QStringList asignaciones;
  QVariantList valores;
  // Adds a column and its value together; the placeholders are positional, so the two lists must
  // never get out of step.
  auto poner = [&](const QString& columna, const QVariant& v) {
    asignaciones << c.citar(columna) + QStringLiteral(" = ?");
    valores << v;
  };
  // Names are values: a quote in a tariff or voltage name is only a character of it.
  const QVariant tarifa = s.valor(QStringLiteral("TarifaContratada"));
  QVariant codigoTarifa;
  if (!tarifa.isNull())
    codigoTarifa = c.valor(QStringLiteral("SELECT TarifaML FROM %1 WHERE Empresa = ? AND Descripcion = ?")
                               .arg(c.citar(nombres::TarifasML)),
                           {empresa, tarifa});
  poner(QStringLiteral("TarifaCualificado"), codigoTarifa);
  const QVariant potencia = s.valor(QStringLiteral("PotenciaContratada"));
  poner(QStringLiteral("Pckw_ab"), potencia);
  if (!peaje.isNull()) {
    Consulta p = c.consulta(QStringLiteral("SELECT P1Punta, P2Llano, P3Valle, P4, P5 FROM %1 WHERE Empresa = ? AND Codigo = ?")
                                .arg(c.citar(nombres::TarifasPeajes)),
                            {empresa, peaje});
    // With "S", "N", "S", null and "N" in the five columns, only Pot1 and Pot3 receive the
    // requested power.
    if (p.siguiente())
      for (int i = 0; i < 5; ++i)
        // Exactly "S": a small "s", "N", an empty text or null leave the period's power alone.
        if (!p.valor(i).isNull() && p.valor(i).toString() == QLatin1String("S"))
          poner(QStringLiteral("Pot%1").arg(i + 1), potencia);
  }
  const QVariant tension = s.valor(QStringLiteral("TipoTension"));
  QVariant codigoTension;
  if (!tension.isNull())
    codigoTension = c.valor(QStringLiteral("SELECT Codigo FROM %1 WHERE Empresa = ? AND Descripcion = ?")
                                .arg(c.citar(nombres::TensionSuministro)),
                            {empresa, tension});
  poner(QStringLiteral("Tensión"), codigoTension);
  const QVariant fases = s.valor(QStringLiteral("Fases"));
  // A request without phases writes 0, not null.
  poner(QStringLiteral("NumFases"), fases.isNull() ? QVariant(0) : fases);
  const QVariant discriminador = s.valor(QStringLiteral("Discriminador"));
  poner(QStringLiteral("Discriminador"), discriminador.isNull() ? QVariant() : discriminador);
  poner(QStringLiteral("Maxisn"), siNo(s.valor(QStringLiteral("Maximetro"))));
  bool numero = false;
  // Mode is text in the request and a number in the contract: " 2 " gives 2, while null or "x"
  // gives 0.
  const int modo = s.valor(QStringLiteral("Modo")).toString().trimmed().toInt(&numero);
  poner(QStringLiteral("modo"), numero ? modo : 0);
  poner(QStringLiteral("ContREac"), siNo(s.valor(QStringLiteral("Reactiva"))));
  const QString obs = cambios::TextoColumna(s.valor(QStringLiteral("Observaciones")));
  // Empty remarks leave the customer's existing Agenda untouched; otherwise the new text replaces
  // it.
  if (!obs.isEmpty()) poner(QStringLiteral("Agenda"), obs);
  poner(QStringLiteral("ActualizarWeb"), QStringLiteral("S"));
  poner(QStringLiteral("ComunicarCliente"), QStringLiteral("S"));
  // Added after the last poner call, because the WHERE placeholders follow those of the SET list.
  valores << empresa << cliente;
  c.ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE Empresa = ? AND CodAbonado = ?")
                 .arg(c.citar(nombres::Abonados), asignaciones.join(QStringLiteral(", "))),
             valores);
  // Runs before confirmar, so the contract change and the withdrawal of the request take effect
  // together.
  cambios::RetirarSeccion(c, empresa, cliente, kSeccion);
  t.confirmar();
  return ResultadoTraspasoSuministro::Hecho;
}
