// Demo change requests of the bank-detail and technical-data sections: received ones in the
// company table WEBIDatosRegistrados (a valid IBAN, wrong check digits, a foreign IBAN, an account
// part missing, unknown payment, bank and tariff names, a bank with an apostrophe, another section
// pending), pending ones in the web inbox, the customers' published rows, the code tables of the
// technical sheet and the meters of a few customers. After the schema processes (IBAN columns).
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>

namespace demo {

namespace {
namespace n = nombres;
QString u(const char* s) { return QString::fromUtf8(s); }
// A time of day on 30 December 1899, day zero of OLE dates; the registration day goes in a
// separate column.
QDateTime hora(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

// One bank-detail request. Payment method and bank are names as text, not codes, so whoever
// imports the row has to look them up. The texts are UTF-8 and pass through u() when inserted.
// Empty ones stay empty strings here, unlike the two optional fields of Tecnico, which become
// null.
struct Banco {
  int cliente;
  const char* pago;
  const char* banco;
  // Twenty digits in a full Spanish account: four for the bank, four for the branch, two check
  // digits and ten for the account itself. Customer 73 has only the first ten digits.
  const char* cuenta;
  const char* iban;
  // "S" marks the one row whose IBAN starts with a country code other than ES.
  const char* extranjero;
  const char* titular;  // another section pending
};
// Customers 70 and 71 ask for the same account, and their IBANs differ only in the check digits,
// 91 against 00. The position in the array matters: it sets the registration day and hour, and
// only the first row gets a remark.
const Banco kBancos[] = {
    {70, "Domiciliación bancaria", "CaixaBank", "21000418450200051332", "ES9121000418450200051332", "", "No"},
    {71, "Domiciliación bancaria", "BBVA", "21000418450200051332", "ES0021000418450200051332", "", "No"},
    {72, "Domiciliación bancaria", "Banco d'Andorra", "00300001110000000001", "AD1200012030200359100100", "S", "No"},
    {73, "Domiciliación bancaria", "CaixaBank", "2100041845", "", "", "No"},
    {74, "Pago en especie", "Banco Inexistente", "01820000000000000000", "ES0201820000000000000000", "", "No"},
    {75, "Transferencia", "Unicaja Banco", "21030000000000000001", "", "", "SI"},
};

// One technical-data request. Tariff and voltage are texts to be matched against codes, like the
// bank names above. An empty maximetro or reactiva is stored as null.
struct Tecnico {
  int empresa, cliente;
  const char* tarifa;
  double potencia;
  const char* tension;
  int fases;
  const char* maximetro;
  const char* modo;
  const char* reactiva;
  const char* banco;  // another section pending
};
// Customer code 80 appears under companies 1 and 2, so the requests can be told apart only by
// company and customer together. Customer 82 is the sparse case, with zero power and two nulls,
// and customer 83 has a bank change pending too.
const Tecnico kTecnicos[] = {
    {1, 80, "Hogar Tres Periodos", 5.75, "400 V trifásica", 3, "SI", "2", "NO", "No"},
    {1, 81, "Tarifa Plana Noche", 3.3, "230 V monofásica", 1, "NO", "1", "NO", "No"},
    {1, 82, "Hogar Estable", 0, "110 V", 1, "", "A", "", "No"},
    {1, 83, "Empresa 6 Periodos", 15000, "Alta tensión 20 kV", 3, "SI", "3", "SI", "SI"},
    {2, 80, "Hogar Estable", 4.6, "230 V monofásica", 1, "NO", "1", "NO", "No"},
};

// Tells whether a row meets the condition. The text of donde goes into the SQL as it is, so the
// caller quotes its names and passes values through v for the question marks. Both texts are
// placed by a single arg call, so a percent sign inside donde isn't taken for a place marker.
bool hay(Conexion& c, const QString& tabla, const QString& donde, const QVariantList& v) {
  return c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.citar(tabla), donde), v).toLongLong() > 0;
}
}  // namespace

// Works in two stages, each with its own transaction: first the company's code tables, customers,
// received requests and meters, then the web inbox and published rows. The company stage is
// confirmed before the web stage starts, so a failure in the second doesn't undo the first.
void generarCambiosSolicitados(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  {
    Transaccion t(empresa);
    // The bank is added only if code 30 is still free, as the table may already be filled. The
    // code rows after it are inserted without a check and need their codes to be unused. The names
    // must be quoted because a bare ban2-emp would read as a subtraction.
    if (!hay(empresa, n::TablaBan2, QStringLiteral("%1 = 1 AND %2 = 30").arg(empresa.citar(u("ban2-emp")), empresa.citar(u("ban2-cod"))), {}))
      insertar(empresa, n::TablaBan2, {u("ban2-emp"), u("ban2-cod"), u("ban2-nom")}, {1, 30, u("Banco d'Andorra")});
    // The first element spells out std::pair to give the list its type; the braces after it
    // convert to that type. Without it the loop would not compile.
    for (const auto& [cod, texto] : {std::pair{1, "2.0A General"}, {2, "2.0DHA Discriminación horaria"}, {3, "3.0A General"}})
      insertar(empresa, n::TarifasNormales, {u("empresa"), u("codtarifa"), u("texto")}, {1, cod, u(texto)});
    for (const auto& [cod, texto] : {std::pair{1, "Landis+Gyr"}, {2, "Itron"}, {3, "ZIV"}})
      insertar(empresa, n::Marcas, {u("Empresa"), u("Codigo"), u("Descripcion")}, {1, cod, u(texto)});
    for (const auto& [cod, texto] : {std::pair{1, "230 V"}, {2, "3x230/400 V"}})
      insertar(empresa, n::Voltios, {u("Empresa"), u("Codigo"), u("Descripcion")}, {1, cod, u(texto)});
    // Centre 7 with circuit 1 is the pair written to the customers in the technical loop below, so
    // that their codes find a name.
    insertar(empresa, n::CentrosTransformacion, {u("Empresa"), u("CodCentro"), u("Circuito"), u("NombreCentro"), u("NombreCircuito")},
             {1, 7, 1, u("CT Alameda"), u("Salida Norte")});
    // Code 2 is the TipoCAja given to the same customers.
    insertar(empresa, n::CajasAcometida, {u("Empresa"), u("CodCajaAcometida"), u("AbrCajaAcometida"), u("Descripcion")},
             {1, 2, u("CGP-7"), u("Caja general de protección")});
    insertar(empresa, n::LineaGeneral, {u("Empresa"), u("Centro"), u("Circuito"), u("Caja"), u("Linea"), u("Nombre")},
             {1, 7, 1, 4, 1, u("Línea Alameda 1")});

    const QStringList secciones{u("CambioSeccionBanco"), u("CambioSeccionDatosTecnicos"), u("CambioTitular")};
    // Runs on through both loops, 0 to 5 for the bank requests and 6 to 10 for the technical ones,
    // so the dates keep going back instead of starting again.
    int i = 0;
    for (const Banco& b : kBancos) {
      const QDate registro = hoy.addDays(-3 - i);
      // Gives the customer a known present account, different from the one requested, so that the
      // request shows a real change. A customer that doesn't exist is passed over without an
      // error, because the update then matches no row.
      empresa.ejecutar(QStringLiteral("UPDATE %1 SET TipoCobro = 2, CodBanco = 49, NumCuenta = ?, iban = ? WHERE Empresa = 1 AND CodAbonado = ?")
                           .arg(empresa.citar(n::Abonados)),
                       {u("00490001000000000001"), u("ES1200490001000000000001"), b.cliente});
      // Customer 70, with i = 0, is registered three days ago at 09:15; customer 75, with i = 5,
      // eight days ago at 14:15. The section flags are texts, "SI" or "No".
      insertar(empresa, n::WEBIDatosRegistrados,
               {u("Empresa"), u("CodigoCliente"), u("TitularNombre"), u("Usuario"), u("Password"), u("DNI"), u("FormaPago"),
                u("BancoDomiciliado"), u("NumeroCuenta"), u("iban"), u("BancoExtranjero"), u("Observaciones"), u("FechaRegistro"),
                u("HoraRegistro"), u("CambioSeccionBanco"), u("CambioSeccionDatosTecnicos"), u("CambioTitular")},
               {1, b.cliente, QStringLiteral("CLIENTE %1").arg(b.cliente), QStringLiteral("cli%1").arg(b.cliente), u("demo"),
                QStringLiteral("4500%1T").arg(b.cliente), u(b.pago), u(b.banco), u(b.cuenta), u(b.iban), u(b.extranjero),
                i == 0 ? u("Cambio de banco solicitado por teléfono.") : QString(), registro.startOfDay(), hora(9 + i, 15),
                u("SI"), u("No"), u(b.titular)});
      ++i;
    }
    for (const Tecnico& x : kTecnicos) {
      const QDate registro = hoy.addDays(-2 - i);
      // Only customers of company 1 are set to known present values. The row of company 2 gets its
      // request, but its customer is left as it was.
      if (x.empresa == 1)
        empresa.ejecutar(QStringLiteral("UPDATE %1 SET Tarifa = 1, %2 = 1, Pckw_ab = 3.3, NumFases = 1, Maxisn = 'No', modo = '1', "
                                        "ContReac = 'No', talqreac = 1, TarifaPeaje = 1, CentroTransformacion = 7, Circuito = 1, "
                                        "TipoCAja = 2, NumCaja = 4, LineaGeneral = 1 WHERE Empresa = 1 AND CodAbonado = ?")
                             .arg(empresa.citar(n::Abonados), empresa.citar(u("Tensión"))),
                         {x.cliente});
      // The bank columns are filled in every row although only customer 83 flags that section, so
      // filled columns alone don't mean a bank change. The hour is 10 + i % 8, which keeps it
      // between 10 and 17: i = 7 gives 17:40 and i = 8 goes back to 10:40.
      insertar(empresa, n::WEBIDatosRegistrados,
               {u("Empresa"), u("CodigoCliente"), u("TitularNombre"), u("Usuario"), u("Password"), u("TarifaContratada"),
                u("PotenciaContratada"), u("TipoTension"), u("Fases"), u("Maximetro"), u("Modo"), u("Reactiva"),
                u("Discriminador"), u("TipoAlquiler"), u("Observaciones"), u("FechaRegistro"), u("HoraRegistro"),
                u("CambioSeccionDatosTecnicos"), u("CambioSeccionBanco"), u("FormaPago"), u("BancoDomiciliado"),
                u("NumeroCuenta"), u("iban")},
               {x.empresa, x.cliente, QStringLiteral("CLIENTE %1").arg(x.cliente), QStringLiteral("cli%1").arg(x.cliente), u("demo"),
                u(x.tarifa), x.potencia, u(x.tension), x.fases, *x.maximetro ? QVariant(u(x.maximetro)) : QVariant(), u(x.modo),
                *x.reactiva ? QVariant(u(x.reactiva)) : QVariant(), u("2"), u("Alquiler Empresa"),
                u("Subir la potencia contratada."), registro.startOfDay(), hora(10 + i % 8, 40), u("SI"), u(x.banco),
                u("Domiciliación bancaria"), u("CaixaBank"), u("21000418450200051332"), u("ES9121000418450200051332")});
      ++i;
    }
    // Meters of customer 80: classes 1 to 5 of type 1, two of class 1, and one of another type.
    const QStringList cCont{u("Empresa"), u("Abonado"), u("NumeroSerie"), u("TipoAparato"), u("ClaseAparato"), u("Numero"), u("Tipo"),
                            u("Ad"), u("Relacion"), u("Amperios"), u("Instal"), u("NumPrecinto"), u("Propiedad"), u("Marca"), u("Voltios")};
    // The brand is clase % 3 + 1, so classes 1 to 5 get brands 2, 3, 1, 2 and 3, all of them among
    // the three added above. Class 1 has number 880001 and seal P501.
    for (int clase = 1; clase <= 5; ++clase)
      insertar(empresa, n::Contadores, cCont,
               {1, 80, QStringLiteral("DT80-%1").arg(clase), 1, clase, QStringLiteral("%1").arg(880000 + clase), u("CA3"), u("D"),
                u("1/1"), u("5-60"), u("Monofásica"), QStringLiteral("P%1").arg(500 + clase), 1, clase % 3 + 1, 1});
    // Shares type 1 and class 1 with DT80-1, so a search by type and class finds two meters and
    // has to choose.
    insertar(empresa, n::Contadores, cCont,
             {1, 80, u("DT80-9"), 1, 1, u("889999"), u("CA3"), u("A"), u("1/1"), u("10-40"), u("Monofásica"), u("P599"), 1, 2, 1});
    // Has class 1 as well, but type 2; a search by class alone would wrongly pick it up.
    insertar(empresa, n::Contadores, cCont,
             {1, 80, u("DT80-T"), 2, 1, u("770001"), u("ICP"), u("D"), u("-"), u("25"), u("Monofásica"), u("P600"), 1, 3, 1});
    t.confirmar();
  }
  Transaccion t(web);
  // Still in the web inbox, and the customers as the general export published them.
  const QStringList cMod{u("CodigoCliente"), u("Usuario"), u("Password"), u("DNI"), u("FormaPago"), u("BancoDomiciliado"),
                         u("NumeroCuenta"), u("iban"), u("TarifaContratada"), u("PotenciaContratada"), u("TipoTension"),
                         u("Fases"), u("Maximetro"), u("Modo"), u("Reactiva"), u("TipoAlquiler"), u("Observaciones"),
                         u("FechaRegistro"), u("HoraRegistro"), u("CambioSeccionBanco"), u("CambioSeccionDatosTecnicos")};
  // Customers 70, 72, 80 and 81 also have a received request in the company. The flags cover bank
  // only, technical only and both, and one is written in lower case, so a comparison has to ignore
  // case.
  const std::tuple<int, const char*, const char*, const char*> pendientes[] = {
      {70, "CaixaBank", "SI", "NO"}, {72, "Banco d'Andorra", "si", "NO"}, {80, "CaixaBank", "NO", "SI"}, {81, "BBVA", "SI", "SI"}};
  // Spreads the rows: customer 70 is registered today at 12:10, customer 81 three days ago at
  // 12:13. It also gives the house number, 10 to 13.
  int k = 0;
  for (const auto& [cliente, banco, secBanco, secTec] : pendientes) {
    // Account, tariff and power are the same in all four rows; customer, bank name, flags and time
    // are what vary.
    insertar(web, n::DatosModificados, cMod,
             {cliente, QStringLiteral("cli%1").arg(cliente), u("web"), QStringLiteral("4500%1T").arg(cliente), u("Domiciliación bancaria"),
              u(banco), u("21000418450200051332"), u("ES9121000418450200051332"), u("Hogar Tres Periodos"), 6.9, u("400 V trifásica"),
              3, u("SI"), u("2"), u("NO"), u("Propiedad Cliente"), u("Pendiente de importar."), hoy.addDays(-k).startOfDay(),
              hora(12, 10 + k), u(secBanco), u(secTec)});
    // A published row that already exists is kept as it is. A new one gets values unlike the
    // request, such as 3.3 against 6.9 for the power, so that a comparison of the two finds
    // changes.
    if (!hay(web, n::DatosRegistrados, u("CodigoCliente = ?"), {cliente}))
      insertar(web, n::DatosRegistrados,
               {u("CodigoCliente"), u("TitularNombre"), u("SuministroCiudad"), u("SuministroCalle"), u("SuministroNumero"),
                u("FormaPago"), u("BancoDomiciliado"), u("NumeroCuenta"), u("iban"), u("TarifaContratada"),
                u("PotenciaContratada"), u("TipoTension"), u("Fases"), u("Maximetro"), u("Modo"), u("Reactiva"), u("TipoAlquiler")},
               {cliente, QStringLiteral("CLIENTE %1").arg(cliente), u("Sevilla"), u("Calle Feria"), 10 + k, u("Ventanilla"),
                u("Banco Santander"), u("00490001000000000001"), u("ES1200490001000000000001"), u("Hogar Estable"), 3.3,
                u("230 V monofásica"), 1, u("No"), u("1"), u("No"), u("Alquiler Empresa")});
    ++k;
  }
  t.confirmar();
}

}  // namespace demo
