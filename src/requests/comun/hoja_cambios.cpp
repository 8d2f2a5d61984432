/*
 * Writes the SELECT behind each printed review sheet and sends it to the report layer. Both sheets
 * start from the request row and share the contract columns, the request columns and the basic
 * joins; each then adds its own section, and the technical one also five meter slots. Printing
 * first reads the customer number from the row shown, then asks whether that request may still be
 * printed, and only then builds the query. Column aliases are the link with the report, so they
 * must stay unique and unchanged.
 */
#include "requests/comun/hoja_cambios.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/dialogos.h"
#include "common/db/conexion.h"
#include "common/db/dialecto.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "common/informes/informe.h"
#include "requests/comun/cambios_comun.h"

#include <QTime>

namespace hojas {

namespace {
namespace n = nombres;

// Columns of the contract and of the request that both sheets print.
QString columnasComunes(const Dialecto& d) {
  // Ends with a comma and a space because more columns always follow. Names holding a hyphen, such
  // as codigo-postal, must go through citar, or SQL would read the hyphen as a minus.
  return QStringLiteral(
             "a.CodAbonado AS ClienteAbonado, a.Poliza AS PolizaAbonado, a.NombreAbonado AS NombreAbonado, "
             "a.Nif AS NifAbonado, dm.NombreCalle AS DomicilioAbonado, a.NumDomicilio AS NumeroAbonado1, "
             "a.Extnumerodomici1 AS PisoAbonado, a.ExtNumerodomici2 AS ExtAmpliAbonado, ci.%1 AS CodigoPostalAbonado, "
             "ci.%2 AS CiudadAbonado, a.Tel1 AS Telefono1Abonado, a.Tel2 AS Telefono2Abonado, a.CUPS AS CupsAbonado, ")
             .arg(d.citar(QStringLiteral("codigo-postal")), d.citar(QStringLiteral("texto-ciudad")));
}

QString columnasSolicitud(const Dialecto& d) {
  // Has no trailing comma, unlike columnasComunes, so whatever is added after it has to start with
  // one.
  return QStringLiteral(
             "a.Poliza AS Poliza, w.FechaRegistro AS FechaRegistro, w.HoraRegistro AS HoraRegistro, w.CodigoCliente AS Cliente, "
             "w.TitularNombre AS Nombre, w.TitularDNI AS NIF, w.TitularCalle AS Domicilio, w.TitularNumero AS Numero, "
             "w.TitularExtension AS Piso, w.TitularAclarador AS ExtAmpli, w.TitularCP AS CodigoPostal, "
             "w.TitularPoblacion AS Ciudad, w.TitularTelefono1 AS Telefono1, w.TitularTelefono2 AS Telefono2, w.CUPS AS Cups, "
             "w.EnvioNombre AS Nombre2, w.EnvioCalle AS Domicilio2, w.EnvioNumero AS Numero2, w.EnvioExtension AS Piso2, "
             "w.EnvioPoblacion AS Ciudad2, w.EnvioProvincia AS Provincia2, w.EnvioTelefono1 AS Telefono12, "
             "w.EnvioTelefono2 AS Telefono22, w.EnvioFax AS Fax2, w.EnvioEmail AS %1, "
             "w.RepresentanteEmpresa AS Responsable, w.DNIRepresentante AS Dni, w.Observaciones AS Observaciones")
      .arg(d.citar(QStringLiteral("E-mail2")));
}

// The request and its customer, with the customer's street (zone 1) and town.
QString unionesComunes(const Dialecto& d) {
  // Left joins keep the request on the sheet even if its customer, street or town is not found;
  // the contract columns are then null. The street is matched by code, town and zone together,
  // since a code repeated in another town or zone would bring a second row. The aliases w, a, dm
  // and ci are used by the column lists.
  return QStringLiteral(
             " FROM %1 w LEFT JOIN %2 a ON a.Empresa = w.Empresa AND a.CodAbonado = w.CodigoCliente"
             " LEFT JOIN %3 dm ON dm.Empresa = a.Empresa AND dm.Codigo = a.Domicilio AND dm.Ciudad = a.Ciudad AND dm.Zona = 1"
             " LEFT JOIN %4 ci ON ci.Empresa = a.Empresa AND ci.Codigo = a.Ciudad")
      .arg(d.citar(n::WEBIDatosRegistrados), d.citar(n::Abonados), d.citar(n::Domicilios), d.citar(n::Ciudades));
}

QString seleccionSuministro(const Dialecto& d, int empresa, qint64 cliente) {
  QString columnas = columnasComunes(d) +
                     QStringLiteral(
                         "a.Maxisn AS MaximetroAbonado, a.modo AS ModoAbonado, a.CentroTransformacion AS CodCentroAbonado, "
                         "ct.NombreCentro AS NomCentroAbonado, a.Circuito AS CircuitoAbonado, ct.NombreCircuito AS NomCircuitoAbonado, "
                         "a.TipoCAja AS TipoCajaAbonado, ca.AbrCajaAcometida AS AbrCajaAcometidaAbonado, "
                         "lg.Nombre AS LineaAcometidaAbonado, ts.Descripcion AS TipoTensionAbonado, a.NumFases AS NumeroFasesAbonado, "
                         "tm.Descripcion AS TarifaAbonado, a.Pckw_ab AS PContratoAbonado, a.PCKWNOC AS PNocturnaAbonado, "
                         "a.PotenciaMaxima AS PMaximaAbonado, a.Discriminador AS DiscriAbonado, a.ContReac AS ReacAbonado, ") +
                     columnasSolicitud(d) +
                     QStringLiteral(", w.TipoTension AS TipoTension, w.Fases AS Fases, w.TarifaContratada AS TarifaContratada, "
                                    "w.PotenciaContratada AS PotenciaContratada, w.Discriminador AS Discriminador, "
                                    "w.Reactiva AS Reactiva, w.Maximetro AS Maximetro, w.Modo AS Modo");
  // The arg call belongs to the literal just before it, not to the text from unionesComunes. Its
  // six values fill the placeholders by number, so a new join must keep list and numbers in step.
  QString uniones = unionesComunes(d) +
                    QStringLiteral(
                        " LEFT JOIN %1 ct ON ct.Empresa = a.Empresa AND ct.CodCentro = a.CentroTransformacion AND ct.Circuito = a.Circuito"
                        " LEFT JOIN %2 ca ON ca.Empresa = a.Empresa AND ca.CodCajaAcometida = a.TipoCAja"
                        " LEFT JOIN %3 lg ON lg.Empresa = a.Empresa AND lg.Centro = a.CentroTransformacion"
                        " AND lg.Circuito = a.Circuito AND lg.Caja = a.NumCaja AND lg.Linea = a.LineaGeneral"
                        " LEFT JOIN %4 ts ON ts.Empresa = a.Empresa AND ts.Codigo = a.%5"
                        " LEFT JOIN %6 tm ON tm.Empresa = a.Empresa AND tm.TarifaML = a.TarifaCualificado")
                        .arg(d.citar(n::CentrosTransformacion), d.citar(n::CajasAcometida), d.citar(n::LineaGeneral),
                             d.citar(n::TensionSuministro), d.citar(QStringLiteral("Tensión")), d.citar(n::TarifasML));
  // Meter slots: the customer's device of type 1 and class n, one per class (the first by serial
  // number when several share a class), with its owner, brand and voltage names.
  for (int s = 1; s <= 5; ++s) {
    // Each slot needs its own aliases because the same four tables are joined five times; slot 2
    // uses c2, p2, m2 and v2.
    const QString c = QStringLiteral("c%1").arg(s), p = QStringLiteral("p%1").arg(s), m = QStringLiteral("m%1").arg(s),
                  v = QStringLiteral("v%1").arg(s);
    // The first arg fills the four table aliases and the second puts the slot number in %5. Slot 2
    // gives c2.Numero AS Numero12 and m2.Descripcion AS Marca2. The extra 1 in Numero1 matters:
    // plain Numero2 is already the alias of the request's EnvioNumero.
    columnas += QStringLiteral(", %1.Numero AS Numero1%5, %1.Tipo AS Tipo%5, %1.Relacion AS Relacion%5, %2.Descripcion AS Marca%5, "
                               "%1.Amperios AS Amperios%5, %3.Descripcion AS Voltios%5, %1.Ad AS AnaDig%5, "
                               "%1.NumPrecinto AS Precinto%5, %1.Instal AS Instalacion%5, %4.Descripcion AS Propietario%5")
                    .arg(c, m, v, p)
                    .arg(s);
    // Eight names are filled in one pass and the slot number then replaces both %9. The subquery
    // keeps the lowest serial of the class: with 100 and 200 in class 3, slot 3 shows 100. Without
    // it rows would multiply, two meters in class 1 and three in class 2 giving six rows. A class
    // with no meter makes MIN null, so nothing joins and the slot's columns stay null.
    uniones += QStringLiteral(
                   " LEFT JOIN %1 %2 ON %2.Empresa = w.Empresa AND %2.Abonado = w.CodigoCliente AND %2.TipoAparato = 1"
                   " AND %2.ClaseAparato = %9 AND %2.NumeroSerie = (SELECT MIN(x.NumeroSerie) FROM %1 x WHERE x.Empresa = w.Empresa"
                   " AND x.Abonado = w.CodigoCliente AND x.TipoAparato = 1 AND x.ClaseAparato = %9)"
                   " LEFT JOIN %3 %4 ON %4.Empresa = %2.Empresa AND %4.Codigo = %2.Propiedad"
                   " LEFT JOIN %5 %6 ON %6.Empresa = %2.Empresa AND %6.Codigo = %2.Marca"
                   " LEFT JOIN %7 %8 ON %8.Empresa = %2.Empresa AND %8.Codigo = %2.Voltios")
                   .arg(d.citar(n::Contadores), c, d.citar(n::Propiedades), p, d.citar(n::Marcas), m, d.citar(n::Voltios), v)
                   .arg(s);
  }
  // Company and customer enter the text as integers, so they need no quotes. The section mark is
  // tested here again, so a request whose mark is no longer SI yields no row.
  return QStringLiteral("SELECT ") + columnas + uniones +
         QStringLiteral(" WHERE w.Empresa = %1 AND w.CodigoCliente = %2 AND UPPER(w.CambioSeccionDatosTecnicos) = 'SI'")
             .arg(empresa)
             .arg(cliente);
}

QString seleccionDomiciliacion(const Dialecto& d, int empresa, qint64 cliente) {
  const QString columnas =
      columnasComunes(d) +
      QStringLiteral("fp.%1 AS FormaDePagoAbonado, b.%2 AS BancoAbonado, a.CodBanco AS EntidadAbonado, "
                     "a.Csucursal AS SucursalAbonado, a.DC AS DCAbonado, a.NumCuenta AS NumCuentaAbonado, a.iban AS IbanAbonado, ")
          .arg(d.citar(QStringLiteral("fpa-text")), d.citar(QStringLiteral("ban2-nom"))) +
      columnasSolicitud(d) +
      QStringLiteral(", w.FormaPago AS FormaPago, w.BancoDomiciliado AS BancoDomiciliado, w.NumeroCuenta AS NumeroCuenta, "
                     "w.iban AS Iban");
  // Payment method and bank are looked up from the contract's TipoCobro and CodBanco. The
  // requested ones need no join, as the request row stores them itself.
  const QString uniones = unionesComunes(d) +
                          QStringLiteral(" LEFT JOIN %1 fp ON fp.%2 = a.Empresa AND fp.%3 = a.TipoCobro"
                                         " LEFT JOIN %4 b ON b.%5 = a.Empresa AND b.%6 = a.CodBanco")
                              .arg(d.citar(n::Tablafpago), d.citar(QStringLiteral("fpa-emp")), d.citar(QStringLiteral("fpa-cod")),
                                   d.citar(n::TablaBan2), d.citar(QStringLiteral("ban2-emp")), d.citar(QStringLiteral("ban2-cod")));
  return QStringLiteral("SELECT ") + columnas + uniones +
         QStringLiteral(" WHERE w.Empresa = %1 AND w.CodigoCliente = %2 AND UPPER(w.CambioSeccionBanco) = 'SI'")
             .arg(empresa)
             .arg(cliente);
}
}  // namespace

// Any value other than Suministro falls to the bank sheet, so a new kind of sheet needs its own
// branch here.
QString SeleccionHoja(Hoja hoja, const Dialecto& d, int empresa, qint64 cliente) {
  return hoja == Hoja::Suministro ? seleccionSuministro(d, empresa, cliente) : seleccionDomiciliacion(d, empresa, cliente);
}

void ImprimirHoja(Contexto& ctx, Hoja hoja, const FilaFicha& solicitud, QWidget* padre) {
  ControlErrores ce(ctx.dialogos());
  const bool suministro = hoja == Hoja::Suministro;
  bool ok = false;
  // The customer number comes from the stored row. If it does not convert, ok stays false, the
  // check against the database is skipped and the message set below is shown instead.
  const qint64 numero = solicitud.valor(QStringLiteral("CodigoCliente")).toLongLong(&ok);
  QString motivo = ok ? QString() : QStringLiteral("No se puede leer la solicitud: no se imprime la ficha");
  // Two different ways to stop: a failed check returns at once, as paso has dealt with the error,
  // while a check that ran but found an obstacle leaves its text in motivo for the message that
  // follows. An empty motivo means the sheet may be printed.
  if (ok && !ce.paso([&] {
        motivo = cambios::MotivoSinHoja(ctx.empresa(), ctx.codigoEmpresa(), solicitud,
                                        {suministro ? QStringLiteral("CambioSeccionDatosTecnicos") : QStringLiteral("CambioSeccionBanco")});
      }))
    return;
  if (!motivo.isEmpty()) {
    ctx.dialogos().mensaje(motivo);
    return;
  }
  informes::PeticionInforme p;
  p.informe = suministro ? QStringLiteral("FichaClienteSuministroWebI") : QStringLiteral("FichaClienteDomiciliacionWebI");
  p.vista = suministro ? QStringLiteral("InformeSuministro") : QStringLiteral("InformeDomiciliacion");
  p.seleccion = SeleccionHoja(hoja, ctx.empresa().dialecto(), ctx.codigoEmpresa(), numero);
  p.formulas.insert(QStringLiteral("Empresa"), ctx.NombreEmpresaActual);
  p.formulas.insert(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
  // Printing runs inside paso as well, so an error from the report layer does not leave this
  // function.
  ce.paso([&] { informes::imprimir(ctx, p, padre); });
}

}  // namespace hojas
