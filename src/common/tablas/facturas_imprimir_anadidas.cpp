// Columns that the later processes add to the web invoice print table, in statement order.
#include "common/tablas/facturas_imprimir.h"
#include "common/tablas/facturas_imprimir_datos.h"

namespace tablas::facturas_imprimir {

namespace {
constexpr Forma M = Forma::Mayusculas;
constexpr Forma B2 = Forma::DobleBlanco;
constexpr Forma SN = Forma::SinNull;
constexpr Forma N = Forma::Normal;
constexpr bool D = true;

const TramoAnadido p4[] = {
    {"TextoEnerAccesoP#", 1, 6, "varchar(50)"},
    {"ImporteEnerAccesoP#", 1, 6, "float", N, D},
    {"PrecioEnerAccesoP#", 1, 6, "float", N, D},
    {"PrecioPotP#", 1, 6, "Float", M, D},
    {"PrecioEnerP#", 1, 6, "Float", M, D},
    {"PotFactP#", 1, 6, "Float", M, D},
};

const TramoAnadido p11[] = {
    {"FechaVencimiento", 0, 0, "datetime"},
    {"TextoNoche", 0, 0, "varchar(50)"},
    {"TextoPotAccesoP#", 1, 6, "varchar(50)"},
    {"ImportePotAccesoP#", 1, 6, "float"},
    {"PrecioPotAccesoP#", 1, 6, "float"},
};

const TramoAnadido p14[] = {
    {"PrecioPotAccesoP#", 4, 6, "float"},
    {"TelefonoSeguridad", 0, 0, "nvarchar(50)"},
    {"NombreTitular", 0, 0, "varchar(100)"},
    {"DireccionCompletaTitular", 0, 0, "varchar(100)"},
    {"CodPostalTitular", 0, 0, "varchar(10)"},
    {"CiudadTitular", 0, 0, "varchar(50)"},
    {"TextoBOEATR", 0, 0, "varchar(100)"},
    {"Observaciones", 0, 0, "varchar(160)"},
    {"Dictamen", 0, 0, "varchar(160)"},
    {"AnulaaFra", 0, 0, "int"},
    {"AnuladaPorFra", 0, 0, "int"},
    {"ReferenciaExt1", 0, 0, "nvarchar(3)"},
    {"TextoFPago", 0, 0, "nvarchar(60)"},
    {"Mes#", 13, 14, "nvarchar(50)"},
    {"An#", 13, 14, "nvarchar(10)"},
    {"Con#", 13, 14, "nvarchar(10)"},
    {"TipoFacturaBOE", 0, 0, "int"},
    {"Telegestion", 0, 0, "nvarchar(1)"},
    {"FechaCargo", 0, 0, "datetime"},
    {"NombreTarifaPeaje", 0, 0, "nvarchar(20)"},
    {"CodigoTarifaPeaje", 0, 0, "int"},
    {"TextoPotPrecio#", 1, 2, "nvarchar(100)"},
    {"ImportePotPrecio#", 1, 2, "float"},
    {"NombreEmpresaDistribuidora", 0, 0, "nvarchar(40)"},
    {"TextoPeajePotPrecio#", 1, 2, "nvarchar(100)"},
    {"ImportePeajePotPrecio#", 1, 2, "float"},
    {"ConsumoElevadoP#", 1, 6, "int"},
    {"TextoTarvinoConstanteP#", 1, 6, "nvarchar(100)"},
    {"ImporteTarvinoConstanteP#", 1, 6, "nvarchar(100)"},
    {"IndexadoGrupo", 0, 0, "int"},
    {"IndexadoTexto", 0, 0, "nvarchar(100)"},
    {"IndexadoImporte", 0, 0, "float"},
};

const TramoAnadido p20[] = {
    {"IndexadoGrupo", 0, 0, "int"},
    {"IndexadoTexto", 0, 0, "varchar(100)"},
    {"IndexadoImporte", 0, 0, "float"},
};

const TramoAnadido p23[] = {
    {"ImporteTarvinoRenovacionP#", 1, 6, "float"},
    {"ImportePotenciaRenovacionP#", 1, 6, "float"},
    {"Propia", 0, 0, "nvarchar(1)"},
    {"Conserjeria", 0, 0, "nvarchar(50)"},
    {"Comunidad", 0, 0, "nvarchar(50)"},
    {"Telefono", 0, 0, "nvarchar(50)"},
    {"PaginaWeb", 0, 0, "nvarchar(30)"},
    {"EntidadAlternativa", 0, 0, "nvarchar(50)"},
    {"TelefonoEA", 0, 0, "nvarchar(50)"},
    {"CargoIndexadoPotencia", 0, 0, "float"},
    {"CargoIndexadoTarvino", 0, 0, "float"},
    {"PrecioIndexadoP#", 1, 3, "float"},
    {"OficinaContable", 0, 0, "nvarchar(60)"},
    {"OficinaContableAbreviado", 0, 0, "nvarchar(10)"},
    {"OrganosGestor", 0, 0, "nvarchar(60)"},
    {"OrganosGestorAbreviado", 0, 0, "nvarchar(10)"},
    {"UnidadTramitadora", 0, 0, "nvarchar(60)"},
    {"UnidadTramitadoraAbreviado", 0, 0, "nvarchar(10)"},
    {"CodAlquiler", 0, 0, "int"},
    {"TipoIVA", 0, 0, "NVARCHAR(2)"},
    {"WebCCH", 0, 0, "nvarchar(100)"},
    {"PrecioAlquilerDia", 0, 0, "float"},
    {"DomicilioFactu", 0, 0, "nvarchar(100)"},
    {"CodPostalFactu", 0, 0, "nvarchar(5)"},
    {"CiudadFactu", 0, 0, "nvarchar(60)"},
    {"NombreFactu", 0, 0, "nvarchar(60)"},
    {"WebAccesoTG", 0, 0, "nvarchar(100)"},
    {"ImporteFamilia#", 1, 12, "float"},
    {"ImporteFamilia99", 0, 0, "float"},
};

const TramoAnadido p26[] = {
    {"kWhContratados", 0, 0, "float"},
    {"kWhConsumidosTotales", 0, 0, "float"},
    {"SaldokWh", 0, 0, "float"},
    {"BOE2013TextoPeriodoRegula", 0, 0, "varchar(100)"},
    {"BOE2013TextoParametrosFacturacion", 0, 0, "varchar(100)"},
    {"BOE2013TextoNumeroFacturas", 0, 0, "varchar(100)"},
    {"BOE2013Texto12013", 0, 0, "varchar(100)"},
    {"BOE2013Texto42013", 0, 0, "varchar(100)"},
    {"BOE2013TextoTotal", 0, 0, "varchar(100)"},
    {"BOE2013Importe12013", 0, 0, "float"},
    {"BOE2013Importe42013", 0, 0, "float"},
    {"BOE2013ImporteTotal", 0, 0, "float"},
    {"BOE2013TextoSuplemento", 0, 0, "varchar(100)"},
};

const TramoAnadido p30[] = {
    {"TextoBonoSocial", 0, 0, "varchar(500)", B2},
    {"ConceptoAdicionalExtraSinIVA#", 1, 2, "varchar(80)", B2},
    {"ImporteAdicionalExtraSinIVA#", 1, 2, "float", B2},
    {"TextoPlazoBS", 0, 0, "varchar(100)", B2},
    {"SerieContadorActiva", 0, 0, "varchar(20)", B2},
};

const TramoAnadido p31[] = {
    {"TextoPotencia22", 0, 0, "varchar(5)", B2},
};

const TramoAnadido p33[] = {
    {"PrecioHonorariosP#", 1, 6, "float"},
    {"VariosTipoReport", 0, 0, "nvarchar(1)", SN},
};

const TramoAnadido p34[] = {
    {"Autoconsumo", 0, 0, "varchar(1)", Forma::MinusculasNULL},
    {"ExcedenteP#", 1, 6, "float"},
    {"PrecioExcedenteP#", 1, 6, "float"},
    {"ImporteExcedenteP#", 1, 6, "float"},
    {"TextoExcedenteP#", 1, 6, "varchar(100)"},
    {"TExtoExcedenteNoCompP#", 1, 6, "varchar(100)"},
    {"ImporteExcedenteNoCompP#", 1, 6, "float"},
    {"AplazamientoPagoFacturas", 0, 0, "int"},
    {"FechaIniAplazamientoPagoFacturas", 0, 0, "DateTime"},
    {"FechaFinAplazamientoPagoFacturas", 0, 0, "DateTime"},
    {"Regularizadora", 0, 0, "varchar(1)"},
    {"ImporteEnerActivaP#", 1, 6, "float"},
    {"ImporteEnerAccesoActivaP#", 1, 6, "float"},
    {"ImporteEnerReActivaP#", 1, 6, "float"},
    {"ConsumoRegularizadoActivaP#", 1, 6, "float"},
    {"BonoSocialRegularizado", 0, 0, "float"},
    {"TextoPotInfAñoP#", 1, 6, "varchar(100)"},
    {"ImportePotInfAñoP#", 1, 6, "float"},
    {"PrecioPotInfAñoP#", 1, 6, "float"},
    {"TextoEnerCapacitivaP6", 0, 0, "varchar(100)"},
    {"TotConsumoCapacitivaP6", 0, 0, "float"},
    {"PrecioEnerCapacitivaP6", 0, 0, "float"},
    {"ImporteEnerCapacitivaP6", 0, 0, "float"},
    {"TextoCargoEnerP#", 1, 6, "varchar(100)"},
    {"PrecioCargoEnerP#", 1, 6, "float"},
    {"ImporteCargoEnerP#", 1, 6, "float"},
    {"TextoCargoPotP#", 1, 6, "varchar(100)"},
    {"PrecioCargoPotP#", 1, 6, "float"},
    {"ImporteCargoPotP#", 1, 6, "float"},
    {"RecargoInfAno", 0, 0, "float"},
    {"RecargoInfAnoRegula", 0, 0, "float"},
    {"TextoPotInfAñoRegulaP#", 1, 6, "varchar(100)"},
    {"PrecioPotInfAñoRegulaP#", 1, 6, "float"},
    {"ImportePotInfAñoRegulaP#", 1, 6, "float"},
};

const TramoAnadido p36[] = {
    {"SalidaP1Ant", 0, 0, "float", Forma::BlancoFinal},
    {"SalidaP#Ant", 2, 6, "float", SN},
    {"SalidaP#Act", 1, 6, "float", SN},
    {"SalidaP#Consumo", 1, 6, "float", SN},
    {"PotenciaMaxAñoP#", 1, 6, "float", Forma::MinusculasSinNull},
    {"FechaInicioPotencia", 0, 0, "datetime", Forma::MinusculasSinNull},
    {"CodigoQR", 0, 0, "TEXT(4000)", Forma::MinusculasSinNull},
    {"CodigoQRImagen", 0, 0, "LONGBLOB"},
    {"ExisteCodigoQR", 0, 0, "TEXT(10)", Forma::MinusculasSinNull},
};

const TramoAnadido p38[] = {
    {"Agente", 0, 0, "Int"},
    {"PrecioAjusteGasP#", 1, 6, "float"},
    {"TextoAjusteGas", 0, 0, "nvarchar(100)", SN},
};

const TramoAnadido p39[] = {
    {"BolsaPendienteP#", 1, 6, "float"},
    {"IsAjusteCapGas", 0, 0, "int"},
    {"PromedioAjuste", 0, 0, "float"},
    {"EfectoReductor", 0, 0, "float"},
    {"ConsumoMedioCP", 0, 0, "float"},
};

const TramoAnadido p40[] = {
    {"BolsaPendienteProxP#", 1, 6, "float"},
};

struct PorProceso {
  int proceso;
  const TramoAnadido* tramos;
  std::size_t n;
};

const PorProceso porProceso[] = {
    {4, p4, std::size(p4)},    {11, p11, std::size(p11)}, {14, p14, std::size(p14)}, {20, p20, std::size(p20)},
    {23, p23, std::size(p23)}, {26, p26, std::size(p26)}, {30, p30, std::size(p30)}, {31, p31, std::size(p31)},
    {33, p33, std::size(p33)}, {34, p34, std::size(p34)}, {36, p36, std::size(p36)}, {38, p38, std::size(p38)},
    {39, p39, std::size(p39)}, {40, p40, std::size(p40)},
};
}  // namespace

std::vector<Columna> anadidas(int proceso) {
  std::vector<Columna> r;
  for (const PorProceso& p : porProceso)
    if (p.proceso == proceso) r = expandir(p.tramos, p.n);
  return r;
}

std::vector<int> procesosConAnadidas() {
  std::vector<int> r;
  for (const PorProceso& p : porProceso) r.push_back(p.proceso);
  return r;
}

}  // namespace tablas::facturas_imprimir
