/*
 * Keeps the columns of four tables as X-macro lists, so that an index and a column name cannot
 * drift apart. Each list is expanded twice: here with a CW_ENUM macro into an enum of positions,
 * and in the .cpp with a CW_NOMBRE macro into the text list returned by nombres(). A caller hands
 * nombres() to a source or a table copy and then addresses the values by enumerator. Both
 * expansions walk the same list, so adding, removing or moving an entry changes index and name
 * together.
 */
#pragma once
// Column lists of the customer and contract phase, held as data: the company columns read and
// the web columns written, in the order they are written.
#include "export/comun/columnas_macros.h"

#include <QStringList>

// The entries take two arguments because a column name is not always a valid identifier: EMail
// stands for "E-mail" and Tension for "Tensión". The position in the list is the index, so Agente
// is 0, CodAbonado 1 and Nif 2, and an entry put in the middle shifts those after it. That is
// harmless while code uses the enumerators and breaks code that holds plain numbers. Every row but
// the last must end in a backslash, and a // comment inside the list would swallow the rows below
// it, as lines are joined before comments are removed.
#define CW_COLUMNAS_ABONADO(X)                                                                            \
  X(Agente, "Agente") X(CodAbonado, "CodAbonado") X(Nif, "Nif") X(Ciudad, "Ciudad") X(Domicilio, "Domicilio") \
  X(NumDomicilio, "NumDomicilio") X(Extnumerodomici1, "Extnumerodomici1") X(AmpExtension1, "AmpExtension1")   \
  X(Distripostal, "Distripostal") X(Tel1, "Tel1") X(Tel2, "Tel2") X(Fax, "Fax") X(EMail, "E-mail")            \
  X(ReferenciaCatastral, "ReferenciaCatastral") X(CNAE, "CNAE") X(ProvinciaSum, "ProvinciaSum")              \
  X(NombreTitular, "NombreTitular") X(PoblacionTitular, "PoblacionTitular") X(CalleTitular, "CalleTitular")  \
  X(NumeroTitular, "NumeroTitular") X(ExtensionTitular, "ExtensionTitular")                                  \
  X(AclaradorTitular, "AclaradorTitular") X(CodigoPostalTitular, "CodigoPostalTitular")                      \
  X(ProvinciaTitular, "ProvinciaTitular") X(TelefonoTitular, "TelefonoTitular") X(MovilTitular, "MovilTitular") \
  X(FaxTitular, "FaxTitular") X(EmailTitular, "EmailTitular")                                                \
  X(NombreFactu, "NombreFactu") X(ProvinciaFactu, "ProvinciaFactu") X(CiudadFactu, "CiudadFactu")            \
  X(CalleFactu, "CalleFactu") X(NumeroFactu, "NumeroFactu") X(ExtensionFactu, "ExtensionFactu")              \
  X(CodPostalFactu, "CodPostalFactu") X(PaisFactu, "PaisFactu") X(TfnoFactu, "TfnoFactu")                    \
  X(MovilFactu, "MovilFactu") X(EmailFactu, "EmailFactu") X(FaxFactu, "FaxFactu") X(DNIFactu, "DNIFactu")    \
  X(NombreEnvio, "NombreEnvio") X(CiudadEnvio, "CiudadEnvio") X(CalleEnvio, "CalleEnvio")                    \
  X(NumeroEnvio, "NumeroEnvio") X(ExtensionEnvio, "ExtensionEnvio") X(ProvinciaEnvio, "ProvinciaEnvio")      \
  X(CodPostalEnvio, "CodPostalEnvio") X(PaisEnvio, "PaisEnvio") X(TfnoEnvio, "TfnoEnvio")                    \
  X(MovilEnvio, "MovilEnvio") X(EmailEnvio, "EmailEnvio") X(FaxEnvio, "FaxEnvio") X(DNIEnvio, "DNIEnvio")    \
  X(NombrePagador, "NombrePagador") X(ProvinciaPagador, "ProvinciaPagador") X(Agenda, "Agenda")              \
  X(CiudadPagador, "CiudadPagador") X(CallePagador, "CallePagador") X(NumeroPagador, "NumeroPagador")        \
  X(ExtensionPagador, "ExtensionPagador") X(CodPostalPagador, "CodPostalPagador") X(PaisPagador, "PaisPagador") \
  X(TfnoPagador, "TfnoPagador") X(MovilPagador, "MovilPagador") X(EmailPagador, "EmailPagador")              \
  X(FaxPagador, "FaxPagador") X(DNIPagador, "DNIPagador") X(Responsable, "Responsable") X(DNI, "DNI")         \
  X(Poliza, "Poliza") X(CUPS, "CUPS") X(TipoCobro, "TipoCobro") X(CodBanco, "CodBanco")                      \
  X(NumCuenta, "NumCuenta") X(TarifaCualificado, "TarifaCualificado") X(TarifaPeaje, "TarifaPeaje")          \
  X(GrupoML, "GrupoML") X(Pot1, "Pot1") X(Pot2, "Pot2") X(Pot3, "Pot3") X(Pot4, "Pot4") X(Pot5, "Pot5")      \
  X(Pot6, "Pot6") X(Pckw_ab, "Pckw_ab") X(Tension, "Tensión") X(talqreac, "talqreac")                        \
  X(Discriminador, "Discriminador") X(Maxisn, "Maxisn") X(modo, "modo") X(NumFases, "NumFases")              \
  X(ContReac, "ContReac") X(AutorizacionWeb, "AutorizacionWeb") X(AcFactura, "AcFactura")                    \
  X(FechaAltaComer, "FechaAltaComer") X(FechaBaja, "FechaBaja") X(EmpPeaje, "EmpPeaje") X(iban, "iban")      \
  X(BancoExtranjero, "BancoExtranjero")

// Contract columns, read from Abonados for the current version and from [Abonados Historico]
// for the past ones (FechaAlta for the first, FechaTraspaso for the second).
#define CW_COLUMNAS_CONTRATO(X)                                                                           \
  X(CodAbonado, "CodAbonado") X(NombreTitular, "NombreTitular") X(Nif, "nif") X(Tension, "tensión")           \
  X(AcFactura, "acfactura") X(Poliza, "Poliza") X(FechaAlta, "FechaAlta") X(FechaTraspaso, "FechaTraspaso")  \
  X(FechaBaja, "FechaBaja") X(TarifaPeaje, "TarifaPeaje") X(Pckw_ab, "Pckw_ab") X(Maxisn, "Maxisn")          \
  X(Modo, "Modo") X(NumCuenta, "NumCuenta") X(iban, "iban") X(BancoExtranjero, "BancoExtranjero")            \
  X(ContReac, "ContReac") X(Tipocliente, "Tipocliente") X(AutorizacionWeb, "AutorizacionWeb")                \
  X(UltimoCambioContrato, "UltimoCambioContrato") X(UltimoCambioComercial, "UltimoCambioComercial")          \
  X(LimiteDerechosExtension, "LimiteDerechosExtension") X(FechaAltaPuntoSuministro, "FechaAltaPuntoSuministro") \
  X(UltimaLectura, "UltimaLectura")

// One argument serves as both enumerator and column text, so each name must be a valid C++
// identifier. A column with a hyphen or a space would need the two-argument form used for the
// customer columns, together with the matching CW_ENUM2 and CW_NOMBRE2 in the expansions. Names
// cannot be repeated either, since a second equal enumerator does not compile.
#define CW_COLUMNAS_DATOSREGISTRADOS(X)                                                                   \
  X(Agente) X(CodigoCliente) X(Usuario) X(Password) X(DNI) X(SuministroCiudad) X(SuministroCalle)           \
  X(SuministroNumero) X(SuministroExtension) X(SuministroExtension2) X(SuministroCP) X(SuministroTelefono1)  \
  X(SuministroTelefono2) X(SuministroFax) X(SuministroEmail) X(SuministroReferenciaCatastral)               \
  X(SuministroCNAE) X(SuministroProvincia) X(TitularNombre) X(TitularPoblacion) X(TitularCalle)              \
  X(TitularNumero) X(TitularExtension) X(TitularAclarador) X(TitularCP) X(TitularProvincia)                  \
  X(TitularTelefono1) X(TitularTelefono2) X(TitularFax) X(TitularEmail) X(TitularDNI) X(FacturaNombre)       \
  X(FacturaProvincia) X(FacturaPoblacion) X(FacturaCalle) X(FacturaNumero) X(FacturaExtension)               \
  X(FacturaAclarador) X(FacturaCP) X(FacturaPais) X(FacturaTelefono1) X(FacturaTelefono2) X(FacturaEmail)    \
  X(FacturaFax) X(FacturaDNI) X(EnvioNombre) X(EnvioPoblacion) X(EnvioCalle) X(EnvioNumero) X(EnvioExtension) \
  X(EnvioAclarador) X(EnvioProvincia) X(EnvioCP) X(EnvioPais) X(EnvioTelefono1) X(EnvioTelefono2)             \
  X(EnvioEmail) X(EnvioFax) X(EnvioDNI) X(PagadorNombre) X(PagadorProvincia) X(Observaciones)                \
  X(PagadorPoblacion) X(PagadorCalle) X(PagadorNumero) X(PagadorExtension) X(PagadorAclarador) X(PagadorCP)  \
  X(PagadorPais) X(PagadorTelefono1) X(PagadorTelefono2) X(PagadorEmail) X(PagadorFax) X(PagadorDNI)         \
  X(RepresentanteEmpresa) X(DNIRepresentante) X(NumeroPoliza) X(CUPS) X(FormaPago) X(BancoDomiciliado)       \
  X(NumeroCuenta) X(TarifaContratada) X(ComercializadoraProducto) X(TarifaContratadaAcceso)                  \
  X(TarifaContratadaML) X(GrupoTarifaML) X(PotenciaContratadaP1) X(PotenciaContratadaP2)                      \
  X(PotenciaContratadaP3) X(PotenciaContratadaP4) X(PotenciaContratadaP5) X(PotenciaContratadaP6)             \
  X(PotenciaContratada) X(TipoTension) X(TipoAlquiler) X(Discriminador) X(ImporteAlquiler) X(Maximetro)       \
  X(Modo) X(FechaRegistro) X(HoraRegistro) X(Fases) X(Reactiva) X(AutorizacionWeb) X(P1Activa) X(P2Activa)   \
  X(P3Activa) X(P4Activa) X(P5Activa) X(P6Activa) X(P1Reactiva) X(P2Reactiva) X(P3Reactiva) X(P4Reactiva)     \
  X(P5Reactiva) X(P6Reactiva) X(P1Maximetro) X(P2Maximetro) X(P3Maximetro) X(P4Maximetro) X(P5Maximetro)     \
  X(P6Maximetro) X(ComercializadoraFechaAlta) X(ComercializadoraFechaBaja) X(EmpresaDistribuidora)           \
  X(ComercializadoraNombre) X(Iban) X(BancoExtranjero)

// The first entries name the holder and the policy, the last one, Historico, has no counterpart
// among the contract columns read, so its value has to come from the code that fills the row.
#define CW_COLUMNAS_CONTRATOSPDF(X)                                                                       \
  X(NumeroCliente) X(TitularNombre) X(TitularDNI) X(TipoTension) X(Periodos) X(NumeroPoliza) X(FechaAlta)    \
  X(FechaBaja) X(Tarifa) X(Potencia) X(Discriminacion) X(Maximetro) X(Modo) X(DomiciliacionBancaria) X(Iban) \
  X(BancoExtranjero) X(Reactiva) X(TipoCliente) X(AutorizacionWeb) X(UltimoCambioContrato)                   \
  X(UltimoCambioComercial) X(LimiteDerechosExtension) X(FechaAltaPuntoSuministro) X(UltimaLectura) X(Historico)

namespace abonado {
// The list supplies the comma after each entry, the last one included, which is why Total follows
// it directly. Total must stay at the end: with no explicit values it equals the number of columns
// and can size a row. The enum is unscoped so that its members work as plain int indices, and the
// namespace keeps names such as Agente, CUPS or Total from clashing with those of the other lists.
enum Columna { CW_COLUMNAS_ABONADO(CW_ENUM2) Total };
// The text at position i belongs to enumerator i, and the list has Total entries. A new list is
// built on each call, so keep the result instead of calling this inside a row loop.
QStringList nombres();
}  // namespace abonado

namespace contrato {
// FechaAlta is 6, FechaTraspaso 7 and Total 24. Both dates have a position although each of the
// two source tables provides its own, so the one that a query does not return has to be handled as
// not set.
enum Columna { CW_COLUMNAS_CONTRATO(CW_ENUM2) Total };
QStringList nombres();
}  // namespace contrato

namespace datos_registrados {
// These positions differ from those of abonado even where the names agree: DNI is 4 here, while
// Nif is 2 there. An index of one list must not be used on a row of another, and the compiler will
// not notice it, since both convert to int.
enum Columna { CW_COLUMNAS_DATOSREGISTRADOS(CW_ENUM1) Total };
QStringList nombres();
}  // namespace datos_registrados

namespace contratos_pdf {
// NumeroCliente is 0, Historico 24 and Total 25.
enum Columna { CW_COLUMNAS_CONTRATOSPDF(CW_ENUM1) Total };
QStringList nombres();
}  // namespace contratos_pdf
