/*
 * Turns one customer or contract record of the company database into a row for the web tables.
 * CodigosContratos::cargar must run first: it loads the code tables from which the two mapping
 * functions take names for cities, streets, tariffs, banks and the like. Each mapping function
 * empties the row it is given and then sets it column by column. The helper chosen for a column
 * decides what a Null or an unknown code does: write Null, write an empty text or a fixed value,
 * or leave the column unset. Values shared by a whole run, such as the registration time and the
 * company name, come in through ComunesFila.
 */
#include "export/general/mapeo_contratos.h"

#include "common/control_errores.h"
#include "common/varios.h"
#include "common/web/formas_campo.h"
#include "export/general/columnas_contratos.h"
#include "export/comun/fuente_empresa.h"

#include <cmath>

using namespace forma;

// Each table gets its company column, its key columns and the columns to return. The order of the
// lists matters: buscar() takes the keys, and the callers index the result, in the order written
// here.
void CodigosContratos::cargar(Conexion& e, ControlErrores& err, int emp) {
  const auto L = [](const char* s) { return QString::fromUtf8(s); };
  ciudades = TablaCodigos(e, err, L("Ciudades"), L("empresa"), {L("Codigo")}, {L("texto-Ciudad")}, emp);
  // Streets need two keys, city and then street code, so a lookup by street code alone is not
  // enough.
  domicilios = TablaCodigos(e, err, L("Domicilios"), L("empresa"), {L("Ciudad"), L("Codigo")}, {L("NombreCalle")}, emp,
                            e.citar(L("Zona")) + L(" = 1"));
  provincias = TablaCodigos(e, err, L("TablaProvincias"), L("prov-emp"), {L("prov-cod")}, {L("prov-nom")}, emp);
  formasPago = TablaCodigos(e, err, L("Tablafpago"), L("fpa-emp"), {L("fpa-cod")}, {L("fpa-text")}, emp);
  bancos = TablaCodigos(e, err, L("TablaBan2"), L("ban2-emp"), {L("ban2-cod")}, {L("ban2-nom")}, emp);
  tarifasML = TablaCodigos(e, err, L("TarifasML"), L("Empresa"), {L("TarifaML")}, {L("Descripcion")}, emp);
  peajes = TablaCodigos(e, err, L("TarifasPeajes"), L("Empresa"), {L("Codigo")}, {L("Texto")}, emp);
  tensiones = TablaCodigos(e, err, L("TensionSuministro"), L("Empresa"), {L("Codigo")}, {L("Descripcion")}, emp);
  // Returns two columns: at(0) is the name and at(1) the price, which mapearDatosRegistrados
  // relies on.
  alquileres = TablaCodigos(e, err, L("tipos alquiler"), L("Empresa"), {L("CodAlquiler")},
                            {L("Nombre"), L("PrecioActual")}, emp);
  distribuidoras = TablaCodigos(e, err, L("EmpresasDistribuidoras"), L("Empresa"), {L("Codigo")}, {L("Nombre")}, emp);
}

// Keeps a customer's rows together, and in transfer order where that date column exists.
// `existentes` must hold lower-case names, since the test is for "fechatraspaso". The alias goes
// in as it is given, so the caller quotes it if needed.
QString ordenHistorico(const Conexion& e, const QString& alias, const QSet<QString>& existentes) {
  QString r = alias + QLatin1Char('.') + e.citar(QStringLiteral("CodAbonado"));
  if (existentes.contains(QStringLiteral("fechatraspaso")))
    r += QStringLiteral(", ") + alias + QLatin1Char('.') + e.citar(QStringLiteral("FechaTraspaso"));
  return r;
}

// Splits one instant into a date at midnight and a time without seconds: 10:42:37 gives 00:00 and
// 10:42 of the same day. The company name is cut to 70 characters.
ComunesFila::ComunesFila(const QDateTime& ahora, const QString& nombre, bool login)
    : fechaRegistro(QDateTime(ahora.date(), QTime(0, 0))),
      horaRegistro(QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()))),
      nombreEmpresa(nombre.left(70)), conLogin(login) {}

// Reads the number of billed periods, picks which of P1 to P6 that number covers, then derives the
// reactive and maximeter flags from those same periods.
BanderasPeriodos banderasPeriodos(const QVariant& acFactura, const QVariant& contReac, const QVariant& maxisn) {
  BanderasPeriodos b;
  // A whole number as the billing suite rounds it (half to even); Null counts as 0.
  long periodos = 0;
  if (!acFactura.isNull()) {
    bool ok = false;
    // Text is trimmed and must be a number as a whole with a decimal point: " 3 " is accepted,
    // while "2,5" and an empty text are not.
    const double d = acFactura.typeId() == QMetaType::QString ? acFactura.toString().trimmed().toDouble(&ok)
                                                               : acFactura.toDouble(&ok);
    // Text that is not a number, NaN, infinity and values beyond the 32-bit range end here, before
    // any flag is worked out; the caller tells this case apart by periodosValidos.
    if (!ok || !std::isfinite(d) || d < -2147483648.5 || d > 2147483647.5) {
      b.periodosValidos = false;
      return b;
    }
    // Under the default rounding mode 2.5 becomes 2, but 3.5 becomes 4, which matches no case
    // below.
    periodos = std::lrint(d);
  }
  std::array<bool, 6> facturados{};
  // Index 0 is P1. Zero or one period means P2 alone, two means P2 and P3, three means P1 to P3,
  // and six means all. Any other number, such as 4, leaves every period off without being marked
  // invalid.
  switch (periodos) {
    case 0: case 1: facturados = {false, true, false, false, false, false}; break;
    case 2: facturados = {false, true, true, false, false, false}; break;
    case 3: facturados = {true, true, true, false, false, false}; break;
    case 6: facturados = {true, true, true, true, true, true}; break;
    default: break;
  }
  // The match is exact: "SI" or "Sí" counts as no, and so does Null.
  const bool reactiva = !contReac.isNull() && contReac.toString() == QLatin1String("Si");
  const bool maximetro = !maxisn.isNull() && maxisn.toString() == QLatin1String("Si");
  // Reactive and maximeter can only be on where the period is billed: 2 periods with reactive "Si"
  // and maximeter "No" give active and reactive for P2 and P3, and no maximeter.
  for (size_t i = 0; i < 6; ++i) {
    b.activa[i] = facturados[i];
    b.reactiva[i] = facturados[i] && reactiva;
    b.maximetro[i] = facturados[i] && maximetro;
  }
  return b;
}

namespace {
namespace A = abonado;
namespace D = datos_registrados;

// Found and not Null: its first n characters; otherwise not set.
void buscarIzquierda(FilaWeb& fila, int c, const QVariantList* r, int n) {
  // `r` is the looked-up row, a null pointer when the code is unknown; at(0) is the first returned
  // column.
  if (r && !r->at(0).isNull()) fila.poner(c, izquierda(r->at(0), n));
}
// Found: the value as it is (Null writes Null); no row: not set.
void buscarComoEsta(FilaWeb& fila, int c, const QVariantList* r) {
  if (r) fila.poner(c, r->at(0));
}
// Found: the value, an empty text for Null (or not set, when `nuloVacio` is false); no row: not set.
void buscarOVacio(FilaWeb& fila, int c, const QVariantList* r, bool nuloVacio) {
  if (!r) return;
  if (!r->at(0).isNull()) fila.poner(c, r->at(0));
  else if (nuloVacio) fila.poner(c, vacio());
}
// Found and not Null: the value; otherwise not set.
void buscarSiNoNulo(FilaWeb& fila, int c, const QVariantList* r) {
  if (r && !r->at(0).isNull()) fila.poner(c, r->at(0));
}
// House numbers: the value when it reads as a number, else not set.
void numeroSiNumerico(FilaWeb& fila, int c, const QVariant& v) {
  const QVariant n = numerico(v);
  if (n.isValid()) fila.poner(c, n);
}
const QVariant si = QStringLiteral("Si");
const QVariant no = QStringLiteral("No");
const QVariant enero1900 = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
const QVariant letraS = QStringLiteral("S");
const QVariant letraN = QStringLiteral("N");
}  // namespace

// Fills the registered-data row from a customer record. The row is emptied first, so a column that
// a helper leaves unset cannot keep the value of the customer mapped before.
void mapearDatosRegistrados(const FuenteEmpresa& f, const CodigosContratos& k, const ComunesFila& comunes,
                            FilaWeb& fila) {
  fila.vaciar();
  // Identity and web login.
  comoEsta(fila, D::Agente, f[A::Agente]);
  comoEsta(fila, D::CodigoCliente, f[A::CodAbonado]);
  // The login and password are read from the two positions just after the listed customer columns,
  // so conLogin may be set only when the source query adds them there, login first.
  if (comunes.conLogin) {
    // A credential goes whole: one the web column cannot hold is refused there and reported, never cut.
    valorOVacio(fila, D::Usuario, f[A::Total]);
    valorOVacio(fila, D::Password, f[A::Total + 1]);
  }
  // Cut to 15 characters here, while TitularDNI further down takes the same source without this
  // cut.
  izquierdaSiNoNulo(fila, D::DNI, f[A::Nif], 15);

  // Supply point.
  buscarIzquierda(fila, D::SuministroCiudad, k.ciudades.buscar(f[A::Ciudad]), 50);
  buscarIzquierda(fila, D::SuministroCalle, k.domicilios.buscar(f[A::Ciudad], f[A::Domicilio]), 50);
  // A field that is not valid leaves the column unset and a Null is written as Null. Otherwise the
  // sign is dropped, so -12 becomes 12, and the number goes out as an integer when EnteroEnRango
  // yields one, else as a double.
  if (const QVariant& n = f[A::NumDomicilio]; n.isValid()) {
    if (n.isNull()) fila.poner(D::SuministroNumero, n);
    else {
      const double d = std::fabs(n.toDouble());
      const std::optional<qint64> entero = EnteroEnRango(d);
      fila.poner(D::SuministroNumero, entero ? QVariant(qlonglong(*entero)) : QVariant(d));
    }
  }
  valorOVacio(fila, D::SuministroExtension, f[A::Extnumerodomici1]);
  valorOVacio(fila, D::SuministroExtension2, f[A::AmpExtension1]);
  valorOVacio(fila, D::SuministroCP, f[A::Distripostal]);
  valorOVacio(fila, D::SuministroTelefono1, f[A::Tel1]);
  valorOVacio(fila, D::SuministroTelefono2, f[A::Tel2]);
  valorOVacio(fila, D::SuministroFax, f[A::Fax]);
  valorOVacio(fila, D::SuministroEmail, f[A::EMail]);
  valorOVacio(fila, D::SuministroReferenciaCatastral, f[A::ReferenciaCatastral]);
  valorOVacio(fila, D::SuministroCNAE, f[A::CNAE]);
  buscarIzquierda(fila, D::SuministroProvincia, k.provincias.buscar(f[A::ProvinciaSum]), 50);

  // Holder.
  valorOVacio(fila, D::TitularNombre, f[A::NombreTitular]);
  // Unlike the supply city, the holder's is not cut, and a Null name in the code table is written
  // as Null.
  buscarComoEsta(fila, D::TitularPoblacion, k.ciudades.buscar(f[A::PoblacionTitular]));
  buscarComoEsta(fila, D::TitularCalle, k.domicilios.buscar(f[A::PoblacionTitular], f[A::CalleTitular]));
  // A holder without a house number gets 0.
  valorOFijo(fila, D::TitularNumero, f[A::NumeroTitular], 0);
  valorOVacio(fila, D::TitularExtension, f[A::ExtensionTitular]);
  izquierdaOVacio(fila, D::TitularAclarador, f[A::AclaradorTitular], 20);
  comoEsta(fila, D::TitularCP, f[A::CodigoPostalTitular]);
  buscarComoEsta(fila, D::TitularProvincia, k.provincias.buscar(f[A::ProvinciaTitular]));
  valorOVacio(fila, D::TitularTelefono1, f[A::TelefonoTitular]);
  valorOVacio(fila, D::TitularTelefono2, f[A::MovilTitular]);
  valorOVacio(fila, D::TitularFax, f[A::FaxTitular]);
  valorOVacio(fila, D::TitularEmail, f[A::EmailTitular]);
  valorOVacio(fila, D::TitularDNI, f[A::Nif]);

  // Billing address.
  valorOVacio(fila, D::FacturaNombre, f[A::NombreFactu]);
  buscarIzquierda(fila, D::FacturaProvincia, k.provincias.buscar(f[A::ProvinciaFactu]), 50);
  buscarComoEsta(fila, D::FacturaPoblacion, k.ciudades.buscar(f[A::CiudadFactu]));
  buscarComoEsta(fila, D::FacturaCalle, k.domicilios.buscar(f[A::CiudadFactu], f[A::CalleFactu]));
  // Text such as "s/n" leaves the column unset, so it never reaches the web as a number.
  numeroSiNumerico(fila, D::FacturaNumero, f[A::NumeroFactu]);
  izquierdaOVacio(fila, D::FacturaExtension, f[A::ExtensionFactu], 20);
  // No source field feeds this column; it is set to an empty text, as in the mailing and payer
  // blocks.
  fila.poner(D::FacturaAclarador, vacio());
  valorOVacio(fila, D::FacturaCP, f[A::CodPostalFactu]);
  valorOVacio(fila, D::FacturaPais, f[A::PaisFactu]);
  valorOVacio(fila, D::FacturaTelefono1, f[A::TfnoFactu]);
  valorOVacio(fila, D::FacturaTelefono2, f[A::MovilFactu]);
  valorOVacio(fila, D::FacturaEmail, f[A::EmailFactu]);
  valorOVacio(fila, D::FacturaFax, f[A::FaxFactu]);
  valorOVacio(fila, D::FacturaDNI, f[A::DNIFactu]);

  // Mailing address.
  valorOVacio(fila, D::EnvioNombre, f[A::NombreEnvio]);
  buscarComoEsta(fila, D::EnvioPoblacion, k.ciudades.buscar(f[A::CiudadEnvio]));
  buscarComoEsta(fila, D::EnvioCalle, k.domicilios.buscar(f[A::CiudadEnvio], f[A::CalleEnvio]));
  numeroSiNumerico(fila, D::EnvioNumero, f[A::NumeroEnvio]);
  izquierdaOVacio(fila, D::EnvioExtension, f[A::ExtensionEnvio], 20);
  fila.poner(D::EnvioAclarador, vacio());
  buscarIzquierda(fila, D::EnvioProvincia, k.provincias.buscar(f[A::ProvinciaEnvio]), 50);
  valorOVacio(fila, D::EnvioCP, f[A::CodPostalEnvio]);
  valorOVacio(fila, D::EnvioPais, f[A::PaisEnvio]);
  valorOVacio(fila, D::EnvioTelefono1, f[A::TfnoEnvio]);
  valorOVacio(fila, D::EnvioTelefono2, f[A::MovilEnvio]);
  valorOVacio(fila, D::EnvioEmail, f[A::EmailEnvio]);
  valorOVacio(fila, D::EnvioFax, f[A::FaxEnvio]);
  valorOVacio(fila, D::EnvioDNI, f[A::DNIEnvio]);

  // Payer.
  valorOVacio(fila, D::PagadorNombre, f[A::NombrePagador]);
  buscarIzquierda(fila, D::PagadorProvincia, k.provincias.buscar(f[A::ProvinciaPagador]), 50);
  valorOVacio(fila, D::Observaciones, f[A::Agenda]);
  // nombreNuloVacio matters only when the code is found but its name is Null: true writes an empty
  // text, false leaves the column unset. An unknown code leaves it unset either way.
  buscarOVacio(fila, D::PagadorPoblacion, k.ciudades.buscar(f[A::CiudadPagador]), comunes.nombreNuloVacio);
  buscarOVacio(fila, D::PagadorCalle, k.domicilios.buscar(f[A::CiudadPagador], f[A::CallePagador]), comunes.nombreNuloVacio);
  numeroSiNumerico(fila, D::PagadorNumero, f[A::NumeroPagador]);
  izquierdaOVacio(fila, D::PagadorExtension, f[A::ExtensionPagador], 20);
  fila.poner(D::PagadorAclarador, vacio());
  valorOVacio(fila, D::PagadorCP, f[A::CodPostalPagador]);
  valorOVacio(fila, D::PagadorPais, f[A::PaisPagador]);
  valorOVacio(fila, D::PagadorTelefono1, f[A::TfnoPagador]);
  valorOVacio(fila, D::PagadorTelefono2, f[A::MovilPagador]);
  valorOVacio(fila, D::PagadorEmail, f[A::EmailPagador]);
  valorOVacio(fila, D::PagadorFax, f[A::FaxPagador]);
  valorOVacio(fila, D::PagadorDNI, f[A::DNIPagador]);

  // Representative, policy and supply point.
  valorOVacio(fila, D::RepresentanteEmpresa, f[A::Responsable]);
  valorOVacio(fila, D::DNIRepresentante, f[A::DNI]);
  valorOVacio(fila, D::NumeroPoliza, f[A::Poliza]);
  valorOVacio(fila, D::CUPS, f[A::CUPS]);

  // Payment method and bank.
  buscarOVacio(fila, D::FormaPago, k.formasPago.buscar(f[A::TipoCobro]), comunes.nombreNuloVacio);
  buscarOVacio(fila, D::BancoDomiciliado, k.bancos.buscar(f[A::CodBanco]), comunes.nombreNuloVacio);
  // Hyphens and outer spaces are dropped: "1234-5678-90" becomes "1234567890". A Null account
  // leaves the column unset.
  if (const QVariant& c = f[A::NumCuenta]; !c.isNull())
    fila.poner(D::NumeroCuenta, c.toString().remove(QLatin1Char('-')).trimmed());

  // Tariff.
  if (const QVariantList* t = k.tarifasML.buscar(f[A::TarifaCualificado]); t && !t->at(0).isNull()) {
    fila.poner(D::TarifaContratada, izquierda(t->at(0), 20));
    // Both columns carry the same first 20 characters of the tariff description; the tariff code
    // itself goes to TarifaContratadaML.
    fila.poner(D::ComercializadoraProducto, izquierda(t->at(0), 20));
  }
  buscarIzquierda(fila, D::TarifaContratadaAcceso, k.peajes.buscar(f[A::TarifaPeaje]), 20);
  comoEsta(fila, D::TarifaContratadaML, f[A::TarifaCualificado]);
  comoEsta(fila, D::GrupoTarifaML, f[A::GrupoML]);

  // Contracted powers.
  for (int p = 0; p < 6; ++p) comoEsta(fila, D::PotenciaContratadaP1 + p, f[A::Pot1 + p]);
  // A single power kept apart from the six above, whose loop adds an offset to P1 and so needs P1
  // to P6 to be consecutive in both column lists.
  comoEsta(fila, D::PotenciaContratada, f[A::Pckw_ab]);

  // Technical data.
  buscarSiNoNulo(fila, D::TipoTension, k.tensiones.buscar(f[A::Tension]));
  // The raw rental code goes in first, so it remains when the lookup below finds no row; when it
  // finds one, the name is written over it.
  siNoNulo(fila, D::TipoAlquiler, f[A::talqreac]);
  izquierdaSiNoNulo(fila, D::Discriminador, f[A::Discriminador], 1);
  if (const QVariantList* r = k.alquileres.buscar(f[A::talqreac])) {
    fila.poner(D::TipoAlquiler, r->at(0));
    // Half the listed price is published, rounded to two decimals: 3.50 gives 1.75. A Null price
    // gives 0, and an unknown rental code leaves the amount unset.
    double importe = r->at(1).isNull() ? 0.0 : r->at(1).toDouble() / 2.0;
    fila.poner(D::ImporteAlquiler, r->at(1).isNull() ? 0.0 : RedondearImporte(importe, 2));
  }
  izquierdaSiNoNulo(fila, D::Maximetro, f[A::Maxisn], 2);
  izquierdaSiNoNulo(fila, D::Modo, f[A::modo], 1);
  fila.poner(D::FechaRegistro, comunes.fechaRegistro);
  fila.poner(D::HoraRegistro, comunes.horaRegistro);
  siNoNulo(fila, D::Fases, f[A::NumFases]);
  siNoNulo(fila, D::Reactiva, f[A::ContReac]);
  // A Null authorization is published as "N", so web access has to be granted explicitly.
  valorOFijo(fila, D::AutorizacionWeb, f[A::AutorizacionWeb], letraN);

  // Period flags.
  const BanderasPeriodos b = banderasPeriodos(f[A::AcFactura], f[A::ContReac], f[A::Maxisn]);
  // An unreadable period count does not stop the row: it is reported with the customer's code if
  // an error sink was given, and the mapping goes on.
  if (!b.periodosValidos && comunes.errores)
    comunes.errores->informar(ErrorBD(CategoriaError::Otra,
                                      QStringLiteral("Cliente %1: el número de periodos (AcFactura «%2») no es un número "
                                                     "entero; se publican todos los periodos a «No».")
                                          .arg(f[A::CodAbonado].toString(), f[A::AcFactura].toString())));
  for (size_t p = 0; p < 6; ++p) {
    // These offsets need the six columns of each kind to be consecutive, from P1 to P6.
    fila.poner(D::P1Activa + int(p), b.activa[p] ? si : no);
    fila.poner(D::P1Reactiva + int(p), b.reactiva[p] ? si : no);
    fila.poner(D::P1Maximetro + int(p), b.maximetro[p] ? si : no);
  }

  // Retailer dates, distributor and the last columns.
  siNoNulo(fila, D::ComercializadoraFechaAlta, fechaHora(f[A::FechaAltaComer]));
  siNoNulo(fila, D::ComercializadoraFechaBaja, fechaHora(f[A::FechaBaja]));
  buscarSiNoNulo(fila, D::EmpresaDistribuidora, k.distribuidoras.buscar(f[A::EmpPeaje]));
  fila.poner(D::ComercializadoraNombre, comunes.nombreEmpresa);
  comoEsta(fila, D::Iban, f[A::iban]);
  comoEsta(fila, D::BancoExtranjero, f[A::BancoExtranjero]);
}

// Fills the contract row for both current and past contracts; `historico` changes only the start
// date and the final flag. The source must be read with the columns of `contrato`, which are not
// those of the customer mapping.
void mapearContratoPDF(const FuenteEmpresa& f, const CodigosContratos& k, bool historico, FilaWeb& fila) {
  namespace C = contrato;
  namespace P = contratos_pdf;
  fila.vaciar();
  comoEsta(fila, P::NumeroCliente, f[C::CodAbonado]);
  siNoNulo(fila, P::TitularNombre, f[C::NombreTitular]);
  siNoNulo(fila, P::TitularDNI, f[C::Nif]);
  // Cut to 20 characters, while the registered-data row takes the same description whole.
  buscarIzquierda(fila, P::TipoTension, k.tensiones.buscar(f[C::Tension]), 20);
  valorOVacio(fila, P::Periodos, f[C::AcFactura]);
  comoEsta(fila, P::NumeroPoliza, f[C::Poliza]);
  // A past contract starts on its transfer date, and a Null there stays Null. A current one uses
  // its sign-up date, or 1 January 1900 when it has none.
  if (historico) comoEsta(fila, P::FechaAlta, fechaHora(f[C::FechaTraspaso]));
  else valorOFijo(fila, P::FechaAlta, fechaHora(f[C::FechaAlta]), enero1900);
  comoEsta(fila, P::FechaBaja, fechaHora(f[C::FechaBaja]));
  buscarComoEsta(fila, P::Tarifa, k.peajes.buscar(f[C::TarifaPeaje]));
  comoEsta(fila, P::Potencia, f[C::Pckw_ab]);
  // The same field as Periodos above; the two differ in the helper, which decides how a Null is
  // written.
  comoEsta(fila, P::Discriminacion, f[C::AcFactura]);
  comoEsta(fila, P::Maximetro, f[C::Maxisn]);
  comoEsta(fila, P::Modo, f[C::Modo]);
  // The account goes out as stored, hyphens included, unlike NumeroCuenta in the registered-data
  // row.
  comoEsta(fila, P::DomiciliacionBancaria, f[C::NumCuenta]);
  comoEsta(fila, P::Iban, f[C::iban]);
  comoEsta(fila, P::BancoExtranjero, f[C::BancoExtranjero]);
  comoEsta(fila, P::Reactiva, f[C::ContReac]);
  comoEsta(fila, P::TipoCliente, f[C::Tipocliente]);
  valorOFijo(fila, P::AutorizacionWeb, f[C::AutorizacionWeb], letraN);
  comoEsta(fila, P::UltimoCambioContrato, fechaHora(f[C::UltimoCambioContrato]));
  comoEsta(fila, P::UltimoCambioComercial, fechaHora(f[C::UltimoCambioComercial]));
  comoEsta(fila, P::LimiteDerechosExtension, fechaHora(f[C::LimiteDerechosExtension]));
  comoEsta(fila, P::FechaAltaPuntoSuministro, fechaHora(f[C::FechaAltaPuntoSuministro]));
  comoEsta(fila, P::UltimaLectura, fechaHora(f[C::UltimaLectura]));
  // "S" or "N" tells past contracts from current ones in the rows this function fills.
  fila.poner(P::Historico, historico ? letraS : letraN);
}
