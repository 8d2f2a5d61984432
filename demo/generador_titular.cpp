// Demo holder changes: received ones in the company interface table (both companies) and pending
// ones in the web inbox, with mixed section flags, names the company does not know (one with an
// apostrophe), complete, short and foreign IBANs and a customer missing from Abonados; the supply
// towns and a few zone-2 streets.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>

namespace demo {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
QDateTime hora(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

struct Cambio {
  int empresa, cliente;
  const char *titular, *poblacion, *calle, *provincia;
  const char *pago, *banco, *cuenta, *iban, *extranjero;
  const char *tit, *factu, *env, *paga, *dom, *rep, *banca, *tecnicos;
  int haceDias;
  QDateTime hora;
  const char* obs;
};

const Cambio kCambios[] = {
    {1, 50, "MARÍA LÓPEZ GARCÍA", "Sevilla", "Calle Real", "Sevilla", "Domiciliación bancaria", "CaixaBank",
     "21000418450200051332", "ES9121000418450200051332", "", "SI", "No", "No", "No", "SI", "No", "SI", "No", 3,
     hora(9, 15), "Cambio de titular por herencia."},
    {1, 51, "JUAN PÉREZ O'NEILL", "Dos Hermanas", "Calle Feria", "Sevilla", "Ventanilla", "", nullptr, nullptr, "",
     "si", "Si", "No", "No", "No", "No", "No", "SI", 2, hora(10, 30), ""},
    {1, 52, "CARMEN DÍAZ TORRES", "Villanueva del Ariscal", "Calle Mayor", "Sevilla", "Domiciliación bancaria",
     "Banco Santander", "00490001050000000123", "ES8000490001050000", "", "SI", "No", "SI", "No", "SI", "No", "No",
     "No", 5, hora(12, 0), nullptr},
    {1, 53, "ANTONIO RUIZ MORENO", "Utrera", "Camino de la Zona Dos", "Sevilla", "Domiciliación bancaria",
     "Banco de O'Higgins", "00810001050000000123", "DE89370400440532013000", "S", "No", "No", "No", "SI", "SI", "No",
     "No", "No", 1, hora(17, 45), "Cuenta en Alemania."},
    {1, 54, "ROSA NAVARRO BLANCO", "Sevilla", "Calle Sierpes", "Provincia Inventada", "Transferencia", "BBVA",
     "01820001050000000123", "ES0001820001050000000123", "", "No", "No", "No", "No", "No", "SI", "No", "No", 0,
     hora(8, 5), "Representante nuevo."},
    // Only the bank section: the bank-detail window's, not this one's.
    {1, 55, "PEDRO ROMERO VÁZQUEZ", "Carmona", "Calle Larga", "Sevilla", "Domiciliación bancaria", "Unicaja Banco",
     "21030001050000000123", "ES1221030001050000000123", "", "No", "No", "No", "No", "No", "No", "SI", "No", 4,
     hora(11, 20), ""},
    // Not in Abonados.
    {1, 99999, "CLIENTE INEXISTENTE", "Sevilla", "Calle Real", "Sevilla", "Ventanilla", "", nullptr, nullptr, "", "SI",
     "No", "No", "No", "No", "No", "No", "No", 6, hora(16, 10), "Cliente que no está en Abonados."},
    // The other company, with the same customer, day and minute as one of company 1.
    {2, 50, "EMPRESA DOS, S.A.", "Cádiz", "Calle Ancha", "Cádiz", "Ventanilla", "", nullptr, nullptr, "", "SI", "No",
     "No", "No", "No", "No", "No", "No", 3, hora(9, 15), "Solicitud de la otra empresa."},
};

QVariant t(const char* s) { return s ? QVariant(u(s)) : QVariant(); }
}  // namespace

void generarCambiosTitular(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  Transaccion te(empresa);
  // Supply towns: the company's towns as the billing suite copies them.
  {
    Consulta q = empresa.consulta(QStringLiteral("SELECT empresa, Codigo, %1 FROM %2")
                                      .arg(empresa.citar(QStringLiteral("texto-ciudad")), empresa.citar(nombres::Ciudades)));
    std::vector<QVariantList> filas;
    while (q.siguiente()) filas.push_back({q.valor(0), q.valor(1), q.valor(2)});
    // Other demo parts may have put some towns there already.
    const QString existe = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE empresa = ? AND Codigo = ?")
                               .arg(empresa.citar(nombres::CiudadesSuministros));
    for (const QVariantList& f : filas)
      if (empresa.valor(existe, {f[0], f[1]}).toLongLong() == 0)
        insertar(empresa, nombres::CiudadesSuministros, {u("empresa"), u("Codigo"), u("texto-Ciudad")}, f);
  }
  // A street of zone 2 only: red in the window, nulled by the transfer.
  const QVariant utrera = empresa.valor(QStringLiteral("SELECT Codigo FROM %1 WHERE empresa = 1 AND %2 = ?")
                                            .arg(empresa.citar(nombres::Ciudades), empresa.citar(QStringLiteral("texto-ciudad"))),
                                        {u("Utrera")});
  if (!utrera.isNull())
    insertar(empresa, nombres::Domicilios, {u("empresa"), u("Ciudad"), u("Codigo"), u("Zona"), u("NombreCalle")},
             {1, utrera, 900, 2, u("Camino de la Zona Dos")});

  const QStringList columnas{
      u("Empresa"),          u("CodigoCliente"),       u("Usuario"),          u("Password"),
      u("DNI"),              u("SuministroCalle"),     u("SuministroNumero"), u("SuministroCiudad"),
      u("SuministroProvincia"), u("SuministroCP"),     u("SuministroTelefono1"), u("SuministroEMail"),
      u("CUPS"),             u("TitularNombre"),       u("TitularCalle"),     u("TitularNumero"),
      u("TitularCP"),        u("TitularPoblacion"),    u("TitularProvincia"), u("TitularPais"),
      u("TitularTelefono1"), u("TitularEmail"),        u("TitularDNI"),       u("FacturaNombre"),
      u("FacturaCalle"),     u("FacturaPoblacion"),    u("FacturaProvincia"), u("EnvioNombre"),
      u("EnvioCalle"),       u("EnvioPoblacion"),      u("PagadorNombre"),    u("PagadorCalle"),
      u("PagadorPoblacion"), u("PagadorCP"),           u("RepresentanteEmpresa"), u("DNIRepresentante"),
      u("FormaPago"),        u("BancoDomiciliado"),    u("NumeroCuenta"),     u("Iban"),
      u("BancoExtranjero"),  u("Observaciones"),       u("FechaRegistro"),    u("HoraRegistro"),
      u("CambioTitular"),    u("CambioFactura"),       u("CambioEnvio"),      u("CambioPagador"),
      u("CambioDomiciliacion"), u("CambioRepresentante"), u("CambioSeccionBanco"), u("CambioSeccionDatosTecnicos")};
  for (const Cambio& c : kCambios) {
    const QVariantList valores{
        c.empresa, c.cliente, QStringLiteral("usuario%1").arg(c.cliente), QStringLiteral("clave%1").arg(c.cliente),
        QStringLiteral("%1A").arg(28000000 + c.cliente), t(c.calle), 10 + c.cliente % 7, t(c.poblacion),
        t(c.provincia), u("41001"), QStringLiteral("954%1").arg(100000 + c.cliente), u("cliente@example.es"),
        QStringLiteral("ES0031%1JN").arg(c.cliente, 12, 10, QLatin1Char('0')), t(c.titular), t(c.calle),
        c.cliente % 9, u("41001"), t(c.poblacion), t(c.provincia), u("España"), u("600111222"),
        u("titular@example.es"), QStringLiteral("%1B").arg(30000000 + c.cliente), t(c.titular), t(c.calle),
        t(c.poblacion), t(c.provincia), t(c.titular), t(c.calle), t(c.poblacion), t(c.titular), t(c.calle),
        t(c.poblacion), u("PT-4000"), c.cliente == 54 ? u("LUIS GIL SERRANO") : QString(), u("12345678Z"),
        t(c.pago), t(c.banco), t(c.cuenta), t(c.iban), t(c.extranjero), t(c.obs), hoy.addDays(-c.haceDias).startOfDay(),
        c.hora, t(c.tit), t(c.factu), t(c.env), t(c.paga), t(c.dom), t(c.rep), t(c.banca), t(c.tecnicos)};
    insertar(empresa, nombres::WEBIDatosRegistrados, columnas, valores);
  }
  te.confirmar();

  // Still on the web office: not received yet (the web table has no company and no IBAN).
  QStringList cWeb = columnas;
  for (const char* x : {"Empresa", "Iban", "BancoExtranjero"}) cWeb.removeAll(u(x));
  Transaccion tw(web);
  for (const Cambio& c : kCambios) {
    if (c.empresa != 1 || c.cliente == 99999) continue;
    QVariantList valores{
        c.cliente + 100, QStringLiteral("usuario%1").arg(c.cliente), QStringLiteral("clave%1").arg(c.cliente),
        QStringLiteral("%1A").arg(28000000 + c.cliente), t(c.calle), 10 + c.cliente % 7, t(c.poblacion),
        t(c.provincia), u("41001"), QStringLiteral("954%1").arg(100000 + c.cliente), u("cliente@example.es"),
        QStringLiteral("ES0031%1JN").arg(c.cliente, 12, 10, QLatin1Char('0')), t(c.titular), t(c.calle),
        c.cliente % 9, u("41001"), t(c.poblacion), t(c.provincia), u("España"), u("600111222"),
        u("titular@example.es"), QStringLiteral("%1B").arg(30000000 + c.cliente), t(c.titular), t(c.calle),
        t(c.poblacion), t(c.provincia), t(c.titular), t(c.calle), t(c.poblacion), t(c.titular), t(c.calle),
        t(c.poblacion), u("PT-4000"), QString(), u("12345678Z"), t(c.pago), t(c.banco), t(c.cuenta), t(c.obs),
        hoy.addDays(-c.haceDias).startOfDay(), c.hora, t(c.tit), t(c.factu), t(c.env), t(c.paga), t(c.dom), t(c.rep),
        t(c.banca), t(c.tecnicos)};
    insertar(web, nombres::DatosModificados, cWeb, valores);
  }
  tw.confirmar();
}

}  // namespace demo
