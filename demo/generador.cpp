/*
 * Fills a company database with synthetic rows: the logins of two companies, then the code tables,
 * customers and contract history of company 1. The customers' random values come from one seeded
 * generator, so adding, removing or moving a draw changes the rows that follow it. Customers refer
 * to towns, streets and tariffs by number, and those numbers are the ones codigos stores, taken
 * from array positions or written out there. The customer rows are committed before the generators
 * of changes, invoices, export data and debt are called, since these work on customers that
 * already exist.
 */
#include "demo/generador.h"

#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "demo/generador_facturas.h"
#include "demo/tablas.h"

#include <algorithm>
#include <QDate>
#include <QRandomGenerator>
#include <memory>

namespace demo {

// Inserts without looking for existing rows, so it belongs right after the base tables are
// created, as crearBasesDemo does. Everything up to confirmar() is one transaction.
void generarLogin(Conexion& empresa) {
  Transaccion t(empresa);
  const QStringList cEmpresa{QStringLiteral("CODIGOEmpresa"), QStringLiteral("nombreempresa"), QStringLiteral("Año"),
                             QStringLiteral("Numero"), QStringLiteral("Cif"), QStringLiteral("Direccion"),
                             QStringLiteral("Poblacion")};
  insertar(empresa, QStringLiteral("Empresa"), cEmpresa,
           {1, QStringLiteral("Eléctrica del Guadalquivir, S.A."), 2024, 1, QStringLiteral("A41000016"),
            QStringLiteral("Avenida de la Constitución, 12"), QStringLiteral("Sevilla")});
  insertar(empresa, QStringLiteral("Empresa"), cEmpresa,
           {2, QStringLiteral("Distribuidora Eléctrica Montes de Toledo, S.L."), 2024, 1, QStringLiteral("B45000027"),
            QStringLiteral("Calle Real, 3"), QStringLiteral("Los Yébenes")});
  const QStringList cUsuario{QStringLiteral("empresa"), QStringLiteral("CodUsuario"), QStringLiteral("nomusuario"),
                             QStringLiteral("password")};
  struct U {
    int empresa, codigo;
    const char* nombre;
    const char* clave;
  };
  // User codes repeat between companies: 1 is ADMINISTRADOR in both, so a user is identified by
  // company and code together.
  const U usuarios[] = {{1, 1, "ADMINISTRADOR", "admin"}, {1, 2, "María Pérez Gálvez", "maria"},
                        {1, 3, "Jorge Ruiz Ortega", "jorge"}, {2, 1, "ADMINISTRADOR", "admin"},
                        {2, 4, "Lucía Martín Sanz", "lucia"}};
  for (const U& u : usuarios)
    insertar(empresa, QStringLiteral("usuarios"), cUsuario,
             {u.empresa, u.codigo, QString::fromUtf8(u.nombre), QString::fromUtf8(u.clave)});
  const QStringList cMenu{QStringLiteral("empresa"), QStringLiteral("Descripcion"), QStringLiteral("Usuario"),
                          QStringLiteral("Situacion")};
  // María cannot upgrade the schema; Jorge does not see "Varios" and cannot publish debt.
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Actualizar Base de Datos"), 2, QStringLiteral("I")});
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Varios"), 3, QStringLiteral("O")});
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Actualizar Deuda"), 3, QStringLiteral("I")});
  // Six rows, the same three codes for both companies, whereas generarEmpresa writes code tables
  // for company 1 only.
  for (int emp : {1, 2})
    for (const auto& [codigo, descripcion] : {std::pair{1, "Empresa distribuidora"}, std::pair{2, "Cliente"},
                                              std::pair{3, "Alquiler"}})
      insertar(empresa, QStringLiteral("propiedades"),
               {QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
               {emp, codigo, QString::fromUtf8(descripcion)});
  t.confirmar();
}



// A realistic company of N customers for the demo and the benchmarks: Spanish names with valid
// NIF letters, towns and streets of the province of Sevilla, access and retail tariffs, and
// leaving dates on both sides of the 36-month line. Streams every table through one prepared
// insert inside one transaction, so 100,000 customers need no more memory than 100.

namespace {
// The length of this array and of the ones below sets the range of a random draw, so adding an
// entry changes the generated customers even with the same seed.
const char* const nombres[] = {"Antonio", "Manuel", "José", "Francisco", "David", "Juan", "Javier", "Daniel",
                               "Carmen", "María", "Ana", "Isabel", "Laura", "Cristina", "Lucía", "Rocío",
                               "Pilar", "Dolores", "Alejandro", "Pablo", "Rafael", "Miguel", "Inmaculada", "Macarena"};
const char* const apellidos[] = {"García", "Rodríguez", "González", "Fernández", "López", "Martínez", "Sánchez",
                                 "Pérez", "Gómez", "Martín", "Jiménez", "Ruiz", "Hernández", "Díaz", "Moreno",
                                 "Muñoz", "Álvarez", "Romero", "Alonso", "Gutiérrez", "Navarro", "Torres",
                                 "Domínguez", "Vázquez", "Ramos", "Gil", "Ramírez", "Serrano", "Blanco", "Molina"};
// A town and its postcode, kept together so that a customer's address always pairs the two
// correctly.
struct Pueblo {
  const char* nombre;
  const char* cp;
};
// A town's code is its position plus one: Écija, the sixth, is stored as 6, and a customer with
// town 6 reads the postcode 41400 back from index 5. Reordering the entries renumbers the towns.
const Pueblo pueblos[] = {{"Sevilla", "41001"}, {"Dos Hermanas", "41700"}, {"Alcalá de Guadaíra", "41500"},
                          {"Utrera", "41710"}, {"Mairena del Aljarafe", "41927"}, {"Écija", "41400"},
                          {"La Rinconada", "41309"}, {"Los Palacios y Villafranca", "41720"}, {"Carmona", "41410"},
                          {"Morón de la Frontera", "41530"}, {"Lebrija", "41740"}, {"Tomares", "41940"},
                          {"Camas", "41900"}, {"Coria del Río", "41100"}, {"Lora del Río", "41440"},
                          {"Marchena", "41620"}, {"Osuna", "41640"}, {"Estepa", "41560"}};
// Numbered from 1 like the towns, and stored in full for each of them: 18 towns by 18 streets make
// 324 rows. Any pair of town and street drawn for a customer therefore exists.
const char* const calles[] = {"Calle Real", "Avenida de Andalucía", "Calle Feria", "Plaza de España", "Calle Sierpes",
                              "Calle San Fernando", "Avenida de la Constitución", "Calle Betis", "Calle Larga",
                              "Calle Nueva", "Calle Ancha", "Plaza Mayor", "Calle del Sol", "Calle Cervantes",
                              "Calle Blas Infante", "Calle Velázquez", "Calle Murillo", "Ronda de Triana"};
const char* const pisos[] = {"", "", "", "1º A", "2º B", "3º C", "Bajo", "4º D", "Ático"};

// The literals are UTF-8, and they include column names such as "Tensión" as well as people and
// towns. Read in another encoding, those columns would not be found.
QString u(const char* s) { return QString::fromUtf8(s); }

// The array's size is deduced from its type, and bounded(N) gives 0 to N - 1, so the index cannot
// leave the array. It uses one draw and returns a reference to the element, not a copy.
template <typename T, size_t N>
const T& elegir(QRandomGenerator& r, const T (&a)[N]) {
  return a[r.bounded(quint32(N))];
}

// The letter is the one at position number modulo 23. For 10000000 the remainder is 14, which
// gives Z and so "10000000Z". Shorter numbers are padded with zeros to eight digits.
QString nif(quint32 numero) {
  static const char letras[] = "TRWAGMYFPDXBNJZSQVHLCKE";
  return QStringLiteral("%1%2").arg(numero, 8, 10, QLatin1Char('0')).arg(QLatin1Char(letras[numero % 23]));
}

// Returned as text so that leading zeros survive. It takes n draws from the generator, so changing
// a length also shifts the values drawn afterwards.
QString digitos(QRandomGenerator& r, int n) {
  QString s;
  s.reserve(n);
  for (int i = 0; i < n; ++i) s += QChar(u'0' + r.bounded(10));
  return s;
}

// One prepared insert by column names.
Sentencia preparar(Conexion& c, const QString& tabla, const QStringList& columnas) {
  // Values handed to ejecutar are matched by position, so each row must follow the order of
  // columnas exactly.
  return Sentencia(c, sqlInsercionMultiple(c.dialecto(), tabla, columnas, 1));
}

// Writes the code tables the customers refer to, inside the transaction its caller has opened.
// Codes 1 to 3 of the access tariffs, retail tariffs and voltages line up with the customer type
// drawn in generarEmpresa, which stores that type directly as the tariff code.
void codigos(Conexion& c, int emp) {
  auto ciudades = preparar(c, u("Ciudades"), {u("empresa"), u("Codigo"), u("texto-Ciudad"), u("codigo-postal")});
  auto domicilios = preparar(c, u("Domicilios"), {u("empresa"), u("Ciudad"), u("Codigo"), u("Zona"), u("NombreCalle")});
  int i = 1;
  for (const Pueblo& p : pueblos) {
    ciudades.ejecutar({emp, i, u(p.nombre), u(p.cp)});
    // Restarts in each town, so street 1 exists 18 times and a street is found by town and code
    // together. All of these are in zone 1.
    int k = 1;
    for (const char* calle : calles) domicilios.ejecutar({emp, i, k++, 1, u(calle)});
    ++i;
  }
  auto prov = preparar(c, u("TablaProvincias"), {u("prov-emp"), u("prov-cod"), u("prov-nom")});
  for (auto [cod, nom] : {std::pair{41, "Sevilla"}, {11, "Cádiz"}, {14, "Córdoba"}, {21, "Huelva"}, {29, "Málaga"}})
    prov.ejecutar({emp, cod, u(nom)});
  auto fpago = preparar(c, u("Tablafpago"), {u("fpa-emp"), u("fpa-cod"), u("fpa-text")});
  // Code 1 is the collection type given to each generated customer, along with bank 2100 from the
  // list below.
  fpago.ejecutar({emp, 1, u("Domiciliación bancaria")});
  fpago.ejecutar({emp, 2, u("Ventanilla")});
  fpago.ejecutar({emp, 3, u("Transferencia")});
  auto bancos = preparar(c, u("TablaBan2"), {u("ban2-emp"), u("ban2-cod"), u("ban2-nom")});
  for (auto [cod, nom] : {std::pair{2100, "CaixaBank"}, {49, "Banco Santander"}, {182, "BBVA"}, {81, "Banco Sabadell"},
                          {3187, "Caja Rural del Sur"}, {2103, "Unicaja Banco"}})
    bancos.ejecutar({emp, cod, u(nom)});
  auto peajes = preparar(c, u("TarifasPeajes"), {u("Empresa"), u("Codigo"), u("Texto"), u("P1Punta"), u("P2Llano"), u("P3Valle")});
  peajes.ejecutar({emp, 1, u("2.0TD"), u("S"), u("S"), u("S")});
  peajes.ejecutar({emp, 2, u("3.0TD"), u("S"), u("S"), u("S")});
  peajes.ejecutar({emp, 3, u("6.1TD"), u("S"), u("S"), u("S")});
  auto ml = preparar(c, u("TarifasML"), {u("Empresa"), u("TarifaML"), u("Descripcion"), u("FacturarReactiva")});
  ml.ejecutar({emp, 1, u("Hogar Estable"), u("N")});
  ml.ejecutar({emp, 2, u("Hogar Tres Periodos"), u("N")});
  ml.ejecutar({emp, 3, u("Empresa 6 Periodos"), u("S")});
  auto tension = preparar(c, u("TensionSuministro"), {u("Empresa"), u("Codigo"), u("Descripcion"), u("Fases")});
  tension.ejecutar({emp, 1, u("230 V monofásica"), 1});
  tension.ejecutar({emp, 2, u("400 V trifásica"), 3});
  tension.ejecutar({emp, 3, u("Alta tensión 20 kV"), 3});
  auto alquiler = preparar(c, u("tipos alquiler"), {u("Empresa"), u("CodAlquiler"), u("Nombre"), u("PrecioActual")});
  alquiler.ejecutar({emp, 1, u("Contador monofásico telegestionado"), 0.81});
  alquiler.ejecutar({emp, 2, u("Contador trifásico telegestionado"), 1.36});
  alquiler.ejecutar({emp, 3, u("Equipo de medida indirecta"), 9.72});
  auto dist = preparar(c, u("EmpresasDistribuidoras"), {u("Empresa"), u("Codigo"), u("Nombre"), u("Propia"), u("TelefonoAverias")});
  dist.ejecutar({emp, 1, u("Distribuidora del Guadalquivir, S.L."), u("S"), u("900100200")});
  dist.ejecutar({emp, 2, u("Endesa Distribución Eléctrica, S.L."), u("N"), u("800760909")});
}
}  // namespace

// Works on a copy and leaves the caller's options alone. With `dia` on 1 March, no `ahora` and the
// clock at 10:30, `ahora` becomes 1 March at 10:30. Values already given are kept, even if they
// name different days, so fixing options that are already fixed changes nothing.
OpcionesGenerador OpcionesGenerador::fijadas() const {
  OpcionesGenerador o = *this;
  const QDateTime reloj = QDateTime::currentDateTime();
  o.dia = hoy();
  if (!o.ahora.isValid()) o.ahora = QDateTime(o.dia, reloj.time());
  return o;
}

// With neither field set, two calls on either side of midnight return different days, which is why
// the generators work from the result of fijadas().
QDate OpcionesGenerador::hoy() const {
  if (dia.isValid()) return dia;
  return ahora.isValid() ? ahora.date() : QDate::currentDate();
}

// Expects the base tables to exist and to hold no customers of company 1. Code tables, customers
// and history go into a single transaction, and the generators that build on them are called after
// it is committed.
void generarEmpresa(Conexion& c, const OpcionesGenerador& opciones) {
  // Options that crearBasesDemo has already fixed pass through unchanged. The call serves those
  // who come here directly.
  const OpcionesGenerador o = opciones.fijadas();
  QRandomGenerator r(o.semilla);
  const int emp = 1;
  const QDate hoy = o.hoy();
  Transaccion t(c);
  codigos(c, emp);

  const QStringList columnas = {
      u("Empresa"), u("CodAbonado"), u("Condabo"), u("FechaAlta"), u("FechaBaja"), u("ApliMax"), u("Tipocliente"),
      u("Agente"), u("Poliza"), u("CUPS"), u("FechaAltaComer"), u("EmpPeaje"), u("NombreAbonado"), u("Nif"),
      u("Ciudad"), u("Domicilio"), u("NumDomicilio"), u("Extnumerodomici1"), u("Distripostal"), u("ProvinciaSum"),
      u("Tel1"), u("E-mail"), u("NombreTitular"), u("PoblacionTitular"), u("CalleTitular"), u("NumeroTitular"),
      u("ExtensionTitular"), u("CodigoPostalTitular"), u("ProvinciaTitular"), u("TelefonoTitular"), u("EmailTitular"),
      u("NombreFactu"), u("CiudadFactu"), u("CalleFactu"), u("NumeroFactu"), u("CodPostalFactu"), u("ProvinciaFactu"),
      u("PaisFactu"), u("DNIFactu"), u("TipoCobro"), u("CodBanco"), u("NumCuenta"), u("iban"), u("BancoExtranjero"),
      u("TarifaCualificado"), u("GrupoML"), u("TarifaPeaje"), u("AcFactura"), u("Pot1"), u("Pot2"), u("Pot3"),
      u("Pckw_ab"), u("Tensión"), u("NumFases"), u("Discriminador"), u("Maxisn"), u("ContReac"), u("modo"),
      u("talqreac"), u("ActualizarWeb")};
  auto abonado = preparar(c, u("Abonados"), columnas);
  QStringList columnasHistorico = {u("Empresa"), u("CodAbonado"), u("FechaTraspaso"), u("NombreTitular"), u("Nif"),
                                   u("Tensión"), u("AcFactura"), u("Poliza"), u("TarifaPeaje"), u("Pckw_ab"),
                                   u("NumCuenta"), u("iban")};
  // Three kinds of rows go in here: a random fifth of the customers, each 25th customer, and the
  // late versions held in `tardias`. The date for each 25th stays between 1 January and today: for
  // customer 25 on 20 January, 25 % 20 = 5 gives 6 January. The second and third kinds never meet
  // in one customer, as multiples of 25 never leave remainder 4 when divided by 20.
  auto historico = preparar(c, u("Abonados Historico"), columnasHistorico);
  // Versions held back until all the customers are written, two for each 20 customers, so 20 rows
  // for the default 200. Customer 4 starts from 5 February three years ago and gets 5 April and 5
  // September. Base months end at March and days at 28, so adding seven months stays within the
  // year and the day always exists.
  std::vector<QVariantList> tardias;
  // The logins table is optional. It is looked up once before the loop, and `login` stays null
  // when it is absent.
  const bool conLogin = c.existeTabla(u("ClientesPassword"));
  std::unique_ptr<Sentencia> login;
  if (conLogin)
    login = std::make_unique<Sentencia>(preparar(c, u("ClientesPassword"), {u("Empresa"), u("Cliente"), u("Usuario"), u("Password")}));

  const QVariant nulo;
  const int nPueblos = int(std::size(pueblos));
  const int nCalles = int(std::size(calles));
  for (int i = 1; i <= o.clientes; ++i) {
    const QString nombre = u(elegir(r, nombres));
    const QString titular =
        QStringLiteral("%1 %2 %3").arg(nombre, u(elegir(r, apellidos)), u(elegir(r, apellidos))).toUpper();
    // The draw gives 10000000 to 99999998, always eight digits. Nothing prevents two customers
    // from drawing the same number.
    const QString dni = nif(10000000 + r.bounded(89999999));
    // Codes start at 1 to match codigos, hence the - 1 where the array is read for the postcode.
    const int pueblo = 1 + int(r.bounded(nPueblos));
    const int calle = 1 + int(r.bounded(nCalles));
    const QString cp = u(pueblos[pueblo - 1].cp);
    // Between 30 and 8029 days ago, so no customer is newer than 30 days.
    const QDate alta = hoy.addDays(-qint64(r.bounded(8000)) - 30);
    // About one in six has left; their leaving dates spread over six years, across the 36-month line.
    QVariant condicion = QStringLiteral("Alta"), baja = nulo;
    // One draw out of 100 decides the state: 0 to 14 left with a date, 15 and 16 left without one,
    // 17 to 19 have no state at all, and the remaining 80 are active. The dates reach back 2189
    // days at most, so about half fall on each side of the 36-month line.
    const quint32 suerte = r.bounded(100);
    if (suerte < 15) {
      condicion = QStringLiteral("Baja");
      baja = hoy.addDays(-qint64(r.bounded(6 * 365)));
    } else if (suerte < 17) {
      condicion = QStringLiteral("Baja");  // withdrawn, date never recorded
    } else if (suerte < 20) {
      condicion = nulo;
    }
    // The second draw happens only for the 15% that fail the first, so the shares are 85%, 13.5%
    // and 1.5%: about 170, 27 and 3 of 200 customers. Few customers means possibly none of type 3.
    const int tipo = r.bounded(100) < 85 ? 1 : (r.bounded(100) < 90 ? 2 : 3);  // 2.0TD, 3.0TD, 6.1TD
    const int periodos = tipo == 1 ? 3 : 6;
    // Type 1 runs from 2.3 to 8.05 in steps of 1.15, the others from 15 to 210 in steps of 5. The
    // lowest value stays above zero even after the 1.15 taken off for earlier contract versions.
    const double potencia = tipo == 1 ? 2.3 + 1.15 * r.bounded(6) : 15.0 + 5.0 * r.bounded(40);
    // The billing suite keeps the 20 digits unbroken.
    const QString cuenta = QStringLiteral("2100%1%2%3").arg(digitos(r, 4), digitos(r, 2), digitos(r, 10));
    const QString telefono = QStringLiteral("6%1").arg(digitos(r, 8));
    // The customer number keeps these distinct when names start alike: José as customer 12 gets
    // "jos12" before the @. Accents in the current names come after the third letter, so none gets
    // in.
    const QString correo = nombre.toLower().left(3) + QString::number(i) + QStringLiteral("@correo.es");
    const QVariant piso = u(elegir(r, pisos));
    // The values follow `columnas` one by one, and a braced list is evaluated from left to right,
    // so moving a value that draws also changes the data. Supply, holder and billing addresses
    // share town and street, but each draws its own number. The supply code contains the customer
    // number: customer 7 gets ES003100000007, four random digits and JN, 20 characters in all.
    abonado.ejecutar({emp, i, condicion, alta, baja, r.bounded(10) < 9 ? QVariant(QStringLiteral("C")) : QVariant(QStringLiteral("P")),
                      tipo, int(r.bounded(12)) + 1, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')),
                      QStringLiteral("ES0031%1%2JN").arg(QString::number(i).rightJustified(8, QLatin1Char('0')), digitos(r, 4)),
                      alta, tipo == 3 ? 2 : 1, titular, dni, pueblo, calle, 1 + int(r.bounded(120)), piso, cp, 41,
                      telefono, correo, titular, pueblo, calle, 1 + int(r.bounded(120)), piso, cp, 41, telefono, correo,
                      titular, pueblo, calle, QString::number(1 + r.bounded(120)), cp, 41, QStringLiteral("España"), dni,
                      1, 2100, cuenta, QStringLiteral("ES%1%2").arg(digitos(r, 2), cuenta),
                      QString(), tipo, tipo, tipo, periodos, potencia, potencia, potencia, potencia, tipo == 3 ? 3 : (tipo == 2 ? 2 : 1),
                      tipo == 1 ? 1 : 3, tipo == 1 ? QStringLiteral("N") : QStringLiteral("S"),
                      tipo == 1 ? QStringLiteral("No") : QStringLiteral("Si"), tipo == 1 ? QStringLiteral("No") : QStringLiteral("Si"),
                      QStringLiteral("N"), tipo, QStringLiteral("S")});
    // One in five has an earlier contract version (a change of holder or of power).
    if (r.bounded(5) == 0)
      historico.ejecutar({emp, i, alta.addDays(-qint64(r.bounded(3000)) - 1), titular, dni, tipo == 3 ? 3 : 1, periodos,
                          QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), tipo, potencia - 1.15, cuenta, nulo});
    // One in 25 changed this year, so a history run over this year publishes something.
    if (i % 25 == 0)
      historico.ejecutar({emp, i, QDate(hoy.year(), 1, 1).addDays(i % std::max(1, hoy.dayOfYear())), titular, dni,
                          tipo == 3 ? 3 : 1, periodos, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), tipo,
                          potencia, cuenta, nulo});
    // One in 20 changed twice three years ago: two more versions, stored below.
    if (i % 20 == 4)
      for (const int meses : {2, 7})
        tardias.push_back({emp, i, QDate(hoy.year() - 3, 1 + i % 3, 1 + i % 28).addMonths(meses), titular, dni,
                           tipo == 3 ? 3 : 1, periodos, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), tipo,
                           meses == 7 ? potencia : potencia - 1.15, cuenta, nulo});
    // The password digits are drawn only when the table exists, so from the second customer on the
    // data differs between a database with logins and one without.
    if (login) login->ejecutar({emp, i, QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')), digitos(r, 8)});
  }
  // Recorded last and backwards (last customer and newest version first), as a table the billing suite
  // has kept for years holds them out of order: the order a customer's versions are published in must
  // be the program's own on every engine, not the order the rows happen to be read in.
  for (auto v = tardias.rbegin(); v != tardias.rend(); ++v) historico.ejecutar(*v);
  // Customer 40's street recorded under a second zone of its town (its certificate requests say so;
  // the windows show zone 1). Recorded with the streets, before the invoices: the miscellaneous
  // invoices keep off a street of several zones.
  const QVariant ciudad = c.valor(u("SELECT Ciudad FROM Abonados WHERE Empresa = 1 AND CodAbonado = 40"));
  const QVariant calle = c.valor(u("SELECT Domicilio FROM Abonados WHERE Empresa = 1 AND CodAbonado = 40"));
  // The checks cover a run with fewer than 40 customers, which has no address to copy. The new row
  // repeats the town and street code under another zone and name, so a lookup by those two codes
  // alone finds two streets.
  if (!ciudad.isNull() && !calle.isNull())
    insertar(c, u("Domicilios"), {u("empresa"), u("Ciudad"), u("Codigo"), u("Zona"), u("NombreCalle")},
             {1, ciudad, calle, 2, u("Camino Viejo (zona rural)")});
  t.confirmar();
  // Also runs for soloClientes, so the customer benchmark includes the change flags and meters.
  generarDatosCambios(c, o);
  if (o.soloClientes) return;
  // The export window proposes the current year: that is the year the company has invoiced.
  generarFacturas(c, o, hoy.year());
  generarDatosExportacion(c, o);
  // Stays after generarFacturas, because its receipt states and collection entries belong to the
  // invoices made there.
  generarDeudaYConsumos(c, o);
}

}  // namespace demo
