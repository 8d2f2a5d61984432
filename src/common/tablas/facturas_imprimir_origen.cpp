// Source of each print table column, as runs in table order: an entry covers the columns from the
// one after the previous entry up to the column it names; a third name makes that one column an
// alias of the source column; Calc marks a computed column.
#include "common/tablas/facturas_imprimir_origen.h"

#include "common/tablas/facturas_imprimir.h"

#include <stdexcept>

namespace tablas::facturas_imprimir {

namespace {
enum Etiqueta { RG, FP, AB, FL, ED, RT, FE, OL, RC, TI, EM, FPAGO, CF, ST, Calc };

struct Tramo {
  Etiqueta origen;
  const char* hasta;
  const char* fuente = nullptr;
};

const Tramo tramos[] = {
    {RG, "Empresa"},
    {RG, "CodAbonadoGrafico", "CodAbonado"},
    {RG, "CodPostal2"},
    {RG, "NumFacturaGrafico", "NumFactura"},
    {RG, "talqreac"},
    {RG, "BaseImponibleGrafico", "baseimponible"},
    {RG, "IvaGrafico", "iva"},
    {RG, "CUPS"},
    {AB, "Idioma", "Corte"},
    {AB, "acfactura"},
    {FP, "TotConsumoReacP6"},
    {Calc, "Ndomicilio1"},
    {Calc, "Ndomicilio2"},
    {AB, "ReferenciaCatastral"},
    {FP, "TextoExtraReactiva"},
    {RG, "Tarvino-Cal"},
    {OL, "numorden"},
    {RG, "e-dia"},
    {AB, "OrdenFacturacion"},
    {RG, "ImporteAdicional"},
    {ST, "ImporteExtra"},
    {FP, "ImporteDtoEnerP6"},
    {AB, "VencimientoContrato"},
    {FL, "PrecioUnitario"},
    {FL, "ImporteLinea", "Importe"},
    {RC, "situacion_efecto"},
    {RG, "Con12"},
    {AB, "Abo_NombreAbonado", "NombreAbonado"},
    {AB, "Abo_NombreTitular", "NombreTitular"},
    {AB, "Abo_NombreFactu", "NombreFactu"},
    {AB, "Abo_NombreEnvio", "NombreEnvio"},
    {AB, "Abo_NombrePagador", "NombrePagador"},
    {AB, "Abo_Nif", "nif"},
    {AB, "Abo_DNIFactu", "DNIFactu"},
    {AB, "Abo_DNIEnvio", "DNIEnvio"},
    {AB, "Abo_DniPagador", "DNIPagador"},
    {ED, "TelefonoAverias"},
    {RG, "BOE2012ImporteAbril"},
    {FP, "PotFactP6"},
    {RG, "TextoNoche"},
    {FP, "PrecioPotAccesoP6"},
    {ED, "TelefonoSeguridad"},
    {RG, "NombreTitular"},
    {RG, "DireccionCompletaTitular", "DireccionTitular"},
    {RG, "TextoBOEATR"},
    {AB, "Dictamen"},
    {RG, "AnuladaPorFra"},
    {AB, "ReferenciaExt1"},
    {FPAGO, "TextoFPago", "fpa-text"},
    {RG, "ImportePotPrecio2"},
    {ED, "NombreEmpresaDistribuidora", "Nombre"},
    {RG, "ImportePeajePotPrecio2"},
    {FP, "ImportePotenciaRenovacionP6"},
    {ED, "Propia"},
    {RT, "TelefonoEA"},
    {RG, "PrecioIndexadoP3"},
    {FE, "UnidadTramitadoraAbreviado"},
    {AB, "CodAlquiler", "TalqReac"},
    {TI, "TipoIVA"},
    {ED, "WebCCH"},
    {RG, "PrecioAlquilerDia"},
    {Calc, "DomicilioFactu"},
    {AB, "CodPostalFactu"},
    {CF, "CiudadFactu", "texto-ciudad"},
    {AB, "NombreFactu"},
    {ED, "WebAccesoTG", "WebCCH"},
    {RG, "PrecioHonorariosP6"},
    {AB, "VariosTipoReport"},
    {RG, "Autoconsumo"},
    {FP, "ImporteExcedenteNoCompP6"},
    {AB, "FechaFinAplazamientoPagoFacturas"},
    {RG, "Regularizadora"},
    {FP, "ImporteCargoPotP6"},
    {RG, "RecargoInfAnoRegula"},
    {FP, "SalidaP6Consumo"},
    {RG, "CodigoQRImagen"},
    {Calc, "ExisteCodigoQR"},
    {AB, "Agente"},
    {FP, "PrecioAjusteGasP6"},
    {EM, "TextoAjusteGas"},
    {RG, "BolsaPendienteP6"},
    {AB, "IsAjusteCapGas"},
    {RG, "BolsaPendienteProxP6"},
};

Origen aOrigen(Etiqueta e) {
  switch (e) {
    case RG: return Origen::ReciboGrafico;
    case FP: return Origen::FacturaPeaje;
    case AB: return Origen::Abonados;
    case FL: return Origen::FacturaPeajeLineas;
    case ED: return Origen::EmpresasDistribuidoras;
    case RT: return Origen::ReclamacionesFacturasTextos;
    case FE: return Origen::FacturaElectronicatextos;
    case OL: return Origen::OrdenLibretas;
    case RC: return Origen::RecibosCaja;
    case TI: return Origen::TablaIvaEmp;
    case EM: return Origen::Empresa;
    case FPAGO: return Origen::Tablafpago;
    case CF: return Origen::CiudadesFactu;
    case ST: return Origen::SinTabla;
    case Calc: return Origen::Calculada;
  }
  return Origen::SinTabla;
}

Calculo calculo(const QString& columna) {
  if (columna == QLatin1String("Ndomicilio1")) return Calculo::Ndomicilio1;
  if (columna == QLatin1String("Ndomicilio2")) return Calculo::Ndomicilio2;
  if (columna == QLatin1String("DomicilioFactu")) return Calculo::DomicilioFactu;
  if (columna == QLatin1String("ExisteCodigoQR")) return Calculo::ExisteCodigoQR;
  throw std::logic_error("columna calculada desconocida: " + columna.toStdString());
}
}  // namespace

const std::vector<OrigenColumna>& origenes() {
  static const std::vector<OrigenColumna> lista = [] {
    std::vector<OrigenColumna> r;
    const auto& columnas = definicion().columnas;
    std::size_t i = 0;
    for (const Tramo& t : tramos) {
      const QString hasta = QString::fromUtf8(t.hasta);
      const std::size_t inicio = i;
      while (i < columnas.size() && columnas[i].nombre.compare(hasta, Qt::CaseInsensitive) != 0) ++i;
      if (i == columnas.size() || (t.fuente && i != inicio))
        throw std::logic_error("origen de FacturasImprimir desalineado en " + hasta.toStdString());
      for (std::size_t k = inicio; k <= i; ++k) {
        OrigenColumna o{columnas[k].nombre, aOrigen(t.origen), columnas[k].nombre};
        if (t.fuente) o.columnaFuente = QString::fromUtf8(t.fuente);
        if (t.origen == Calc) o.calculo = calculo(o.columna);
        r.push_back(o);
      }
      ++i;
    }
    if (r.size() != columnas.size()) throw std::logic_error("origen de FacturasImprimir incompleto");
    return r;
  }();
  return lista;
}

QStringList columnasDe(Origen origen) {
  QStringList r;
  for (const OrigenColumna& o : origenes())
    if (o.origen == origen) r << o.columnaFuente;
  return r;
}

}  // namespace tablas::facturas_imprimir
