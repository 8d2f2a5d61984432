/*
 * Builds the layouts of the tables that the web office shows its customers: registered data,
 * contracts, technical supply data, invoices, multi-point logins and tariffs. Long tables start
 * with a braced list and then gain columns from loops and, for DatosRegistrados, from the address
 * helper bloque; the order of those steps is the column order of the result. Some tables use a
 * business key and others an automatic Id, which decides whether the layout itself can reject a
 * repeated row. The functions are independent and keep no state between calls.
 */
#include "common/tablas/tablas_web.h"

#include "common/db/nombres_tablas.h"

namespace tablas {

namespace {
using namespace col;
// Needed for both the loop variables and names with ñ, such as "Contraseña", which must be decoded
// as UTF-8.
QString n(const char* s) { return QString::fromUtf8(s); }

// Name, town, street, number, extension, aclarador, postal code, province, phones, e-mail and
// identity number of one address block of DatosRegistrados.
void bloque(std::vector<DefColumna>& c, const char* p, bool conPais, int extension) {
  // The prefix is joined to each suffix, so "Envio" yields EnvioNombre, EnvioPoblacion and so on:
  // 13 columns, or 14 with Pais. The name is 100 wide here against 50 in the inbox groups, so a
  // published name may be too long for an inbox.
  const QString s = n(p);
  c.push_back(texto(s + QStringLiteral("Nombre"), 100));
  c.push_back(texto(s + QStringLiteral("Poblacion"), 50));
  c.push_back(texto(s + QStringLiteral("Calle"), 50));
  c.push_back(entero(s + QStringLiteral("Numero")));
  c.push_back(texto(s + QStringLiteral("Extension"), extension));
  c.push_back(texto(s + QStringLiteral("Aclarador"), 20));
  c.push_back(texto(s + QStringLiteral("CP"), 10));
  c.push_back(texto(s + QStringLiteral("Provincia"), 50));
  if (conPais) c.push_back(texto(s + QStringLiteral("Pais"), 50));
  c.push_back(texto(s + QStringLiteral("Telefono1"), 15));
  c.push_back(texto(s + QStringLiteral("Telefono2"), 15));
  c.push_back(texto(s + QStringLiteral("Fax"), 15));
  c.push_back(texto(s + QStringLiteral("Email"), 50));
  c.push_back(texto(s + QStringLiteral("DNI"), 15));
}
}  // namespace

// One row per customer, keyed by CodigoCliente, with 126 columns: 18 initial ones, 55 from the
// address blocks, 31 of contract data, 18 period columns and 4 about companies.
DefTabla defDatosRegistrados() {
  DefTabla datos{nombres::DatosRegistrados,
                 {entero(n("CodigoCliente"), false), texto(n("Usuario"), 15), texto(n("Password"), 15),
                  texto(n("DNI"), 15), texto(n("SuministroNombre"), 50), texto(n("SuministroCiudad"), 50),
                  texto(n("SuministroCalle"), 50), entero(n("SuministroNumero")), texto(n("SuministroExtension"), 20),
                  texto(n("SuministroExtension2"), 50), texto(n("SuministroCP"), 10),
                  texto(n("SuministroTelefono1"), 15), texto(n("SuministroTelefono2"), 15),
                  texto(n("SuministroFax"), 15), texto(n("SuministroEmail"), 50),
                  texto(n("SuministroReferenciaCatastral"), 25), texto(n("SuministroCNAE"), 10),
                  texto(n("SuministroProvincia"), 50)},
                 {n("CodigoCliente")}};
  // The holder's block leaves out Pais, so it has 13 columns and the other three have 14. Code
  // that walks the four prefixes must not ask for TitularPais.
  bloque(datos.columnas, "Titular", false, 20);
  bloque(datos.columnas, "Factura", true, 20);
  bloque(datos.columnas, "Envio", true, 20);
  bloque(datos.columnas, "Pagador", true, 20);
  // The loop variable's type matters little to the list: its elements must all be DefColumna for
  // the braces to form one initializer list, and each is copied out before being appended.
  for (DefColumna c :
       {memo(n("Observaciones")), texto(n("RepresentanteEmpresa"), 100), texto(n("DNIRepresentante"), 15),
        texto(n("NumeroPoliza"), 20), texto(n("CUPS"), 22), texto(n("FormaPago"), 50), texto(n("BancoDomiciliado"), 50),
        texto(n("NumeroCuenta"), 30), texto(n("TarifaContratada"), 20), texto(n("ComercializadoraProducto"), 20),
        texto(n("TarifaContratadaAcceso"), 20), entero(n("TarifaContratadaML")), entero(n("GrupoTarifaML")),
        real(n("PotenciaContratadaP1")), real(n("PotenciaContratadaP2")), real(n("PotenciaContratadaP3")),
        real(n("PotenciaContratadaP4")), real(n("PotenciaContratadaP5")), real(n("PotenciaContratadaP6")),
        real(n("PotenciaContratada")), texto(n("TipoTension"), 50), texto(n("TipoAlquiler"), 50),
        texto(n("Discriminador"), 1), real(n("ImporteAlquiler")), texto(n("Maximetro"), 2), texto(n("Modo"), 1),
        fecha(n("FechaRegistro")), fecha(n("HoraRegistro")), entero(n("Fases")), texto(n("Reactiva"), 2),
        texto(n("AutorizacionWeb"), 1)})
    datos.columnas.push_back(c);
  // Yields P1Activa to P6Activa, then Reactiva and Maximetro likewise. They are two-character
  // texts, whereas the same names in LecturaClientes are doubles holding readings; the two tables
  // cannot be copied into each other by name.
  for (const char* k : {"Activa", "Reactiva", "Maximetro"})
    for (int p = 1; p <= 6; ++p) datos.columnas.push_back(texto(QStringLiteral("P%1").arg(p) + n(k), 2));
  for (DefColumna c : {fecha(n("ComercializadoraFechaAlta")), fecha(n("ComercializadoraFechaBaja")),
                       texto(n("EmpresaDistribuidora"), 100), texto(n("ComercializadoraNombre"), 70)})
    datos.columnas.push_back(c);
  return datos;
}

// The automatic Id lets a customer have several contracts, current and past. It also means that
// the key does not catch the same contract inserted twice.
DefTabla defContratosPDF() {
  return {nombres::ContratosPDF,
          {autonum(n("Id")), entero(n("NumeroCliente"), false), texto(n("TitularNombre"), 100),
           texto(n("TitularDNI"), 15), texto(n("TipoTension"), 20), texto(n("Periodos"), 2),
           texto(n("NumeroPoliza"), 20), fecha(n("FechaAlta")), fecha(n("FechaBaja")),
           texto(n("Tarifa"), 50), real(n("Potencia")), entero(n("Discriminacion")),
           texto(n("Maximetro"), 2), texto(n("Modo"), 1), texto(n("DomiciliacionBancaria"), 30),
           texto(n("Reactiva"), 2), entero(n("TipoCliente")), texto(n("AutorizacionWeb"), 1),
           fecha(n("UltimoCambioContrato")), fecha(n("UltimoCambioComercial")),
           fecha(n("LimiteDerechosExtension")), fecha(n("FechaAltaPuntoSuministro")),
           fecha(n("UltimaLectura")), texto(n("Historico"), 1)},
          {n("Id")}};
}

// Technical data with 39 columns and, as in ContratosPDF, an automatic key, so CodigoCliente may
// repeat.
DefTabla defDatosRD() {
  DefTabla rd{nombres::DatosRD,
              {autonum(n("Id")), entero(n("CodigoCliente"), false), texto(n("CUPS"), 22), texto(n("Usuario"), 15),
               texto(n("Password"), 15), texto(n("EmpresaDistribuidora"), 100), texto(n("EmpresaComercializadora"), 100),
               texto(n("SuministroNombre"), 100), texto(n("SuministroCiudad"), 50), texto(n("SuministroProvincia"), 50),
               texto(n("SuministroCalle"), 50), entero(n("SuministroNumero")), texto(n("SuministroExtension"), 20),
               texto(n("SuministroCP"), 10), texto(n("Tarifa"), 50), doble(n("PotenciaMaximaBoletin")),
               doble(n("PotenciaMaximaActa")), texto(n("Tension"), 50), entero(n("TipoPuntoMedida")),
               entero(n("TipoPerfil")), doble(n("DerechosExtension")), doble(n("DerechosAccesos")),
               texto(n("PropiedadEquipoMedida"), 1), texto(n("PropiedadInterruptor"), 1),
               doble(n("PotenciaContratada")), doble(n("PotenciaContratada2")), doble(n("PotenciaContratada3"))},
              {n("Id")}};
  // Adds PotenciaPeriodo1 to PotenciaPeriodo6, separate from PotenciaContratada,
  // PotenciaContratada2 and PotenciaContratada3 above; neither series is derived from the other
  // here.
  for (int p = 1; p <= 6; ++p) rd.columnas.push_back(doble(QStringLiteral("PotenciaPeriodo%1").arg(p)));
  for (DefColumna c : {texto(n("AutorizacionWeb"), 1), fecha(n("UltimoCambioContrato")), fecha(n("FechaAltaSuministro")),
                       fecha(n("UltimoCambioComercial")), fecha(n("LimiteDerechosExtension")), fecha(n("UltimaLectura"))})
    rd.columnas.push_back(c);
  return rd;
}

// Invoice summaries, 34 columns. The key combines customer, period, year and invoice, so several
// invoices may share a period; its four columns pass false.
DefTabla defFacturasPDF() {
  DefTabla t{nombres::FacturasPDF,
             {entero(n("NumeroCliente"), false), texto(n("NumeroPoliza"), 20), entero(n("NumeroFactura"), false),
              fecha(n("FechaFactura")), texto(n("PeriodoTexto"), 50), entero(n("NumeroPeriodo"), false),
              entero(n("AnioPeriodo"), false), doble(n("ImporteBase")), doble(n("ImporteIva")), doble(n("ImporteFactura")),
              texto(n("Periodo"), 10), entero(n("TipoFactura")), texto(n("Tarifa"), 30), doble(n("Potencia"))},
             {n("NumeroCliente"), n("NumeroPeriodo"), n("AnioPeriodo"), n("NumeroFactura")}};
  // With p = 4 and "ReActiva" the name becomes ConsumoP4ReActiva. Consumption is an integer here
  // but a double in CertificadoConsumo, so a value such as 12.5 would lose its decimals.
  for (const char* s : {"Activa", "ReActiva"})
    for (int p = 1; p <= 6; ++p) t.columnas.push_back(entero(QStringLiteral("ConsumoP%1%2").arg(p).arg(n(s))));
  for (const char* s : {"ImporteActiva", "ImporteReactiva", "ImporteMaximetro", "ImporteDescuentos", "ImporteCargos",
                        "ImporteTerminoPotencia", "ImporteImpuesto", "ImporteAlquilerEquipos"})
    t.columnas.push_back(doble(n(s)));
  return t;
}

// One multi-point login per tax number; the web office keeps its own lock flag.
DefTabla defContrasenasMultipuntosWeb() {
  DefColumna bloqueada = texto(n("Bloqueada"), 1);
  // The inner quotes belong to the value: they make it an SQL text literal, while a bare N would
  // read as an identifier. The default is set on the column before the braced list copies it into
  // the table.
  bloqueada.defecto = QStringLiteral("'N'");
  return {nombres::ContrasenasMultipuntos, {texto(n("cif"), 20, false), texto(n("Contraseña"), 20), bloqueada}, {n("cif")}};
}

// Empresa and TarifaML are also the first two key columns of the group, concept, exception and
// step tables, so those rows can be joined to their tariff.
DefTabla defTarifasMLWeb() {
  return {nombres::TarifasML,
          {entero(n("Empresa"), false), entero(n("TarifaML"), false), texto(n("Descripcion"), 50)},
          {n("Empresa"), n("TarifaML")}};
}

}  // namespace tablas
