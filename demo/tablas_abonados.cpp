// The billing suite's customer table, its history and the code tables the exports read, as the
// suite has them before any schema process of this program runs (the columns those processes add
// are not here).
#include "demo/tablas.h"

namespace demo {

namespace {
using namespace col;
QString n(const char* s) { return QString::fromUtf8(s); }

// Every column of Abonados but the key, in groups; [Abonados Historico] has the same.
std::vector<DefColumna> columnasContrato() {
  std::vector<DefColumna> c = {
      // Identity, status and flags.
      texto(n("Condabo"), 10), fecha(n("FechaAlta")), fecha(n("FechaBaja")), texto(n("ApliMax"), 1),
      entero(n("Tipocliente")), entero(n("TipoCli")), entero(n("GrupoFacturacion")), entero(n("Agente")),
      texto(n("Poliza"), 20), texto(n("CUPS"), 22), fecha(n("FechaAltaComer")), entero(n("EmpPeaje")),
      memo(n("Agenda")), texto(n("Observaciones"), 255), texto(n("ActualizarWeb"), 1),
      // Supply point.
      texto(n("NombreAbonado"), 100), texto(n("segundonombre"), 100), texto(n("Nif"), 20), entero(n("Ciudad")),
      entero(n("Domicilio")), entero(n("NumDomicilio")), texto(n("Extnumerodomici1"), 20),
      texto(n("AmpExtension1"), 50), texto(n("ExtNumerodomici2"), 20), texto(n("Distripostal"), 10),
      entero(n("ProvinciaSum")), texto(n("Tel1"), 15), texto(n("Tel2"), 15), texto(n("Fax"), 15),
      texto(n("E-mail"), 50), texto(n("ReferenciaCatastral"), 25), texto(n("CNAE"), 10),
      // Holder.
      texto(n("NombreTitular"), 100), entero(n("PoblacionTitular")), entero(n("CalleTitular")),
      entero(n("NumeroTitular")), texto(n("ExtensionTitular"), 20), texto(n("AclaradorTitular"), 50),
      texto(n("CodigoPostalTitular"), 10), entero(n("ProvinciaTitular")), texto(n("TelefonoTitular"), 15),
      texto(n("MovilTitular"), 15), texto(n("FaxTitular"), 15), texto(n("EmailTitular"), 50),
      // Representative.
      texto(n("Responsable"), 100), texto(n("DNI"), 15),
      // Payment and bank.
      entero(n("TipoCobro")), entero(n("CodBanco")), entero(n("Csucursal")), entero(n("DC")), texto(n("ncta"), 10),
      texto(n("NumCuenta"), 30), texto(n("iban"), 34), texto(n("BancoExtranjero"), 1),
      fecha(n("FechaModificacionBanco")),
      // Tariff and powers.
      entero(n("TarifaCualificado")), entero(n("GrupoML")), entero(n("TarifaPeaje")), entero(n("Tarifa")),
      entero(n("AcFactura")), doble(n("Pot1")), doble(n("Pot2")), doble(n("Pot3")), doble(n("Pot4")), doble(n("Pot5")),
      doble(n("Pot6")), doble(n("Pckw_ab")), doble(n("PCKWNOC")), doble(n("PotenciaMaxima")), doble(n("PotMaxacomdia")),
      doble(n("PotMaximetro2")), doble(n("PotMaximetro3")), doble(n("PotenciaTransformador")),
      entero(n("PeriodoFacturacion")), entero(n("Temporada")),
      // Technical data.
      entero(n("Tensión")), texto(n("AltaTension"), 2), texto(n("BajaTension"), 2), entero(n("NumFases")),
      texto(n("Discriminador"), 5), texto(n("Maxisn"), 2), texto(n("ContReac"), 2), texto(n("modo"), 5),
      entero(n("talqreac")), entero(n("TipoCD")), entero(n("CentroTransformacion")), entero(n("Circuito")),
      entero(n("NumCaja")), entero(n("LineaGeneral")), entero(n("TipoCAja")),
      // Read by the invoice print image only.
      entero(n("Corte")), texto(n("Dictamen"), 50), entero(n("OrdenFacturacion")), texto(n("ReferenciaExt1"), 50),
      entero(n("VariosTipoReport")), fecha(n("VencimientoContrato")), texto(n("AplazamientoPagoFacturas"), 1),
      fecha(n("FechaIniAplazamientoPagoFacturas")), fecha(n("FechaFinAplazamientoPagoFacturas")),
      bit(n("IsAjusteCapGas")), entero(n("FacturaElectronicaManual")), entero(n("TipoIva")),
      // Read by the report of registered data only.
      texto(n("Nombre2Abonado"), 100), entero(n("Domicilio2")), entero(n("Num2Domicilio")), entero(n("Ciudad2")),
      texto(n("Tel11"), 15), texto(n("Tel22"), 15), texto(n("Fax2"), 15), texto(n("E-mail2"), 50),
      texto(n("calle"), 100), texto(n("localidad"), 50), texto(n("dispostal"), 10), texto(n("Telefono"), 15),
  };
  // Billing, mailing and payer blocks share one shape.
  for (const char* b : {"Factu", "Envio", "Pagador"}) {
    const QString s = n(b);
    const QString ciudad = s == QLatin1String("Factu") ? QStringLiteral("CiudadFactu") : QStringLiteral("Ciudad") + s;
    for (DefColumna d : {texto(QStringLiteral("Nombre") + s, 100), entero(ciudad), entero(QStringLiteral("Calle") + s),
                         texto(QStringLiteral("Numero") + s, 10), texto(QStringLiteral("Extension") + s, 50),
                         texto(QStringLiteral("CodPostal") + s, 10), entero(QStringLiteral("Provincia") + s),
                         texto(QStringLiteral("Pais") + s, 50), texto(QStringLiteral("Tfno") + s, 15),
                         texto(QStringLiteral("Movil") + s, 15), texto(QStringLiteral("Fax") + s, 15),
                         texto(QStringLiteral("Email") + s, 50), texto(QStringLiteral("DNI") + s, 15)})
      c.push_back(d);
  }
  return c;
}
}  // namespace

std::vector<DefTabla> tablasAbonados() {
  DefTabla abonados{n("Abonados"), {entero(n("Empresa"), false), entero(n("CodAbonado"), false)},
                    {n("Empresa"), n("CodAbonado")}};
  for (const DefColumna& c : columnasContrato()) abonados.columnas.push_back(c);
  // Several versions per contract and no key of its own.
  DefTabla historico{n("Abonados Historico"),
                     {entero(n("Empresa"), false), entero(n("CodAbonado"), false), fecha(n("FechaTraspaso"))},
                     {}};
  for (const DefColumna& c : columnasContrato()) historico.columnas.push_back(c);
  return {
      abonados,
      historico,
      {n("Ciudades"),
       {entero(n("empresa"), false), entero(n("Codigo"), false), texto(n("texto-Ciudad"), 50), entero(n("Provincia")),
        texto(n("codigo-postal"), 10)},
       {n("empresa"), n("Codigo")}},
      {n("Domicilios"),
       {entero(n("empresa"), false), entero(n("Ciudad"), false), entero(n("Codigo"), false), entero(n("Zona"), false),
        texto(n("NombreCalle"), 50)},
       {n("empresa"), n("Ciudad"), n("Codigo"), n("Zona")}},
      {n("TablaProvincias"), {entero(n("prov-emp"), false), entero(n("prov-cod"), false), texto(n("prov-nom"), 50)},
       {n("prov-emp"), n("prov-cod")}},
      {n("Tablafpago"),
       {entero(n("fpa-emp"), false), entero(n("fpa-cod"), false), texto(n("fpa-text"), 50), texto(n("fpa-rem"), 1)},
       {n("fpa-emp"), n("fpa-cod")}},
      {n("TablaBan2"), {entero(n("ban2-emp"), false), entero(n("ban2-cod"), false), texto(n("ban2-nom"), 50),
        texto(n("ban2-ent"), 4)},
       {n("ban2-emp"), n("ban2-cod")}},
      {n("TarifasPeajes"),
       {entero(n("Empresa"), false), entero(n("Codigo"), false), texto(n("Texto"), 50), texto(n("P1Punta"), 1),
        texto(n("P2Llano"), 1), texto(n("P3Valle"), 1), texto(n("P4"), 1), texto(n("P5"), 1)},
       {n("Empresa"), n("Codigo")}},
      {n("TarifasML"),
       {entero(n("Empresa"), false), entero(n("TarifaML"), false), texto(n("Descripcion"), 50),
        texto(n("FacturarReactiva"), 1)},
       {n("Empresa"), n("TarifaML")}},
      {n("TensionSuministro"),
       {entero(n("Empresa"), false), entero(n("Codigo"), false), texto(n("Descripcion"), 50), entero(n("Fases"))},
       {n("Empresa"), n("Codigo")}},
      {n("tipos alquiler"),
       {entero(n("Empresa"), false), entero(n("CodAlquiler"), false), texto(n("Nombre"), 50), doble(n("PrecioActual"))},
       {n("Empresa"), n("CodAlquiler")}},
      {n("EmpresasDistribuidoras"),
       {entero(n("Empresa"), false), entero(n("Codigo"), false), texto(n("Nombre"), 100), texto(n("Propia"), 1),
        texto(n("TelefonoAverias"), 15), texto(n("TelefonoSeguridad"), 15), texto(n("WebCCH"), 100)},
       {n("Empresa"), n("Codigo")}},
  };
}

}  // namespace demo
