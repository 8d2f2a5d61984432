// The web office's inboxes that no schema process creates (incident notices, certificate and
// invoice-copy requests, password changes, supply requests), its published technical data
// (DatosRD), and the company's table of supply requests; pending submissions of every kind for the
// demo, and the customers' consent to see their data on the web.
#include "common/db/conexion.h"
#include "common/db/insercion_multiple.h"
#include "common/db/nombres_tablas.h"
#include "common/tablas/tablas_web_buzones.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace demo {

namespace {
using namespace col;
namespace nt = nombres;
QString s(const char* x) { return QString::fromUtf8(x); }

}  // namespace

std::vector<DefTabla> tablasBuzonesWeb() { return tablas::buzonesRestantes(); }

std::vector<DefTabla> tablasBuzonesEmpresa() {
  DefTabla t{nt::WEBISolicitudSuministro,
             {entero(s("Empresa"), false), entero(s("CodigoCliente"), false), entero(s("Numero"), false),
              fecha(s("Fecha")), fecha(s("Hora"))},
             {s("Empresa"), s("Numero")}};
  auto& c = t.columnas;
  for (const char* x : {"PSPoblacion", "PSCalle"}) c.push_back(ntexto(s(x), 50));
  c.push_back(entero(s("PSNumero")));
  for (const char* x : {"PSExtension", "PSCodigoPostal", "PSDestino", "PSTipoSuelo", "PSTelefono", "PSMovil", "PSEMail",
                        "CPClase", "CPDescripcion", "PRNombre", "PRPoblacion", "PRCalle"})
    c.push_back(ntexto(s(x), 50));
  c.push_back(entero(s("PRNumero")));
  for (const char* x : {"PRExtension", "PRCodigoPostal", "PRProvincia", "PRTelefono", "PRMovil", "PREMail", "PRDNICIF",
                        "PTNombre", "PTPoblacion", "PTCalle", "PTCodigoPostal", "PTProvincia", "PTTelefono", "PTMovil",
                        "PTDNICIF", "PTEMail", "DTTarifa", "DTTension", "DTPropiedad"})
    c.push_back(ntexto(s(x), 50));
  c.push_back(doble(s("DTPotencia")));
  c.push_back(entero(s("DTFases")));
  for (const char* x : {"DTDiscriminacion", "DTModo"}) c.push_back(ntexto(s(x), 5));
  c.push_back(ntexto(s("DTMaximetro"), 2));
  for (const char* x : {"Descripcion1", "Descripcion2", "Descripcion3", "Descripcion4"}) c.push_back(ntexto(s(x), 100));
  c.push_back(memo(s("Observaciones")));
  return {t};
}

void generarBuzonesWeb(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  QRandomGenerator r(o.semilla ^ 0x5eedu);
  const int clientes = std::max(1, o.clientes);
  auto cliente = [&] { return 1 + int(r.bounded(quint32(clientes))); };
  const QDateTime ahora = o.fijadas().ahora;
  auto hace = [&](int minutos) {
    const QDateTime t = ahora.addSecs(-60LL * minutos);
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
  };
  auto hora = [](const QDateTime& t) { return QDateTime(QDate(1899, 12, 30), t.time()); };
  auto dia = [](const QDateTime& t) { return t.date().startOfDay(); };

  // Consent: "S", "N" and never given, mixed.
  empresa.ejecutar(QStringLiteral("UPDATE %1 SET AutorizacionWeb = CASE WHEN CodAbonado % 3 = 0 THEN 'S' "
                                  "WHEN CodAbonado % 3 = 1 THEN 'N' ELSE NULL END WHERE Empresa = 1")
                       .arg(empresa.citar(nt::Abonados)));

  Transaccion t(web);
  auto fila = [&](const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
    web.ejecutar(sqlInsercionMultiple(web.dialecto(), tabla, columnas, 1), valores);
  };
  const char* const nombres[] = {"ROCÍO MÁRQUEZ DÍAZ", "JOSÉ ANTONIO PEÑA LUQUE", "INMACULADA O'NEILL RUIZ",
                                 "FRANCISCO JAVIER GÓMEZ SOTO", "MARÍA DEL CARMEN ÁLVAREZ"};
  for (int i = 0; i < 5; ++i) {
    const QDateTime cuando = hace(300 - 40 * i);
    fila(nt::AltaNueva,
         {s("CodigoCliente"), s("Usuario"), s("Password"), s("Dni"), s("SuministroCiudad"), s("SuministroCalle"),
          s("SuministroNumero"), s("TitularNombre"), s("TitularCalle"), s("TitularPoblacion"), s("Cups"), s("FormaPago"),
          s("TarifaContratada"), s("PotenciaContratada"), s("COMECIALIZADORA"), s("Observaciones"), s("FechaRegistro"),
          s("HoraRegistro")},
         {9000 + i, QStringLiteral("alta%1").arg(i), QStringLiteral("clave%1").arg(i), QStringLiteral("4500%1123A").arg(i),
          s("Sevilla"), s("Calle Feria"), 10 + i, s(nombres[i]), s("Calle Feria"), s("Sevilla"),
          QStringLiteral("ES0031000000%1%1JN").arg(1000 + i), s("Domiciliación bancaria"), s("2.0TD"), 4.6,
          s("Comercializadora del Sur"), i == 2 ? s("Llamar por la tarde; \"urgente\"") : QString(), dia(cuando), hora(cuando)});
  }
  for (int i = 0; i < 6; ++i) {
    const QDateTime cuando = hace(250 - 30 * i);
    const bool banco = i % 2 == 0;
    fila(nt::DatosModificados,
         {s("CodigoCliente"), s("TitularNombre"), s("TitularCalle"), s("TitularPoblacion"), s("TitularTelefono1"),
          s("BancoDomiciliado"), s("NumeroCuenta"), s("CambioTitular"), s("CambioSeccionBanco"),
          s("CambioSeccionDatosTecnicos"), s("FechaRegistro"), s("HoraRegistro")},
         {cliente(), s(nombres[i % 5]), s("Calle Sierpes"), s("Sevilla"), QStringLiteral("6%1").arg(10000000 + i),
          banco ? s("CaixaBank") : QVariant(), banco ? QStringLiteral("21000418450200051332") : QVariant(),
          s("SI"), banco ? s("SI") : s("NO"), i == 5 ? s("SI") : s("NO"), dia(cuando), hora(cuando)});
  }
  for (int i = 0; i < 8; ++i) {
    const QDateTime cuando = hace(200 - 20 * i);
    // The last one was never stamped by the web office: it is not for the company.
    const bool sello = i != 7;
    fila(nt::LecturaClientes,
         {s("NumeroCliente"), s("FechaLectura"), s("NumeroContador"), s("P1Activa"), s("P2Activa"), s("P3Activa"),
          s("Observaciones"), s("FechaRegistro"), s("HoraRegistro")},
         {cliente(), dia(cuando.addDays(-1)), QStringLiteral("CT%1").arg(700000 + i), 12000.0 + 37 * i, 8000.0 + 11 * i,
          15000.0 + 5 * i, i == 3 ? s("Contador en el patio") : QString(), sello ? QVariant(dia(cuando)) : QVariant(),
          sello ? QVariant(hora(cuando)) : QVariant()});
  }
  for (int i = 0; i < 4; ++i) {
    const QDateTime cuando = hace(150 - 25 * i);
    fila(nt::Incidencias,
         {s("NumeroCliente"), s("FechaIncidencia"), s("HoraIncidencia"), s("NombreInformante"), s("DireccionInformante"),
          s("PoblacionInformante"), s("Telefono1"), s("Telefono2"), s("EMailInformante"), s("DireccionIncidencia"),
          s("PoblacionIncidencia"), s("Descripcion"), s("FechaRegistro"), s("HoraRegistro")},
         {cliente(), dia(cuando), hora(cuando.addSecs(-3600)), s(nombres[i]), s("Calle Larga, 4"), s("Utrera"),
          s("955000111"), s("600111222"), QStringLiteral("aviso%1@correo.es").arg(i), s("Calle Larga, 4"), s("Utrera"),
          i == 1 ? s("Farola apagada en la esquina") : s("Corte de suministro en toda la calle"), dia(cuando), hora(cuando)});
  }
  for (const QString& tabla : {nt::SolicitudCertificadoConsumo, nt::SolicitudCertificadoEconomico, nt::SolicitudFacturas})
    for (int i = 0; i < 3; ++i) {
      const QDateTime cuando = hace(120 - 15 * i);
      fila(tabla,
           {s("NumeroCliente"), s("Email"), s("FechaInicial"), s("FechaFinal"), s("FechaRegistro"), s("HoraRegistro"),
            s("Observaciones")},
           {cliente(), QStringLiteral("cliente%1@correo.es").arg(i), QDate(ahora.date().year() - 1, 1, 1).startOfDay(),
            QDate(ahora.date().year() - 1, 12, 31).startOfDay(), i == 2 ? QVariant() : QVariant(dia(cuando)),
            i == 2 ? QVariant() : QVariant(hora(cuando)), i == 0 ? s("Para la declaración de la renta") : QString()});
    }
  for (int i = 0; i < 3; ++i)
    fila(nt::Cambio_Contrasena, {s("CodigoCliente"), s("PasswordNuevo"), s("FechaRegistro")},
         {cliente(), QStringLiteral("Nueva%1x").arg(1000 + i), hace(90 - 10 * i)});
  // Multi-point logins of the company's tax numbers that have one.
  {
    Consulta c = empresa.consulta(QStringLiteral("SELECT Cif FROM %1 WHERE Empresa = 1 ORDER BY Cif")
                                      .arg(empresa.citar(nt::ContrasenasMultipuntos)));
    int i = 0;
    while (c.siguiente() && i < 2) {
      fila(nt::Cambio_Contrasena_MP, {s("CIF"), s("PasswordNuevo"), s("FechaRegistro")},
           {c.valor(0), QStringLiteral("Multi%1z").arg(2000 + i), hace(60 - 10 * i)});
      ++i;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const QDateTime cuando = hace(45 - 10 * i);
    fila(nt::SolicitudSuministro,
         {s("CodigoCliente"), s("Numero"), s("Fecha"), s("Hora"), s("PSPoblacion"), s("PSCalle"), s("PSNumero"),
          s("PSCodigoPostal"), s("PSDestino"), s("CPClase"), s("PRNombre"), s("PRDNICIF"), s("PTNombre"), s("DTTarifa"),
          s("DTPotencia"), s("DTFases"), s("Descripcion1"), s("Observaciones")},
         {cliente(), i + 1, dia(cuando), hora(cuando), s("Carmona"), s("Calle Real"), 3 + i, s("41410"), s("Vivienda"),
          s("Nuevo suministro"), s(nombres[i]), QStringLiteral("2800%1456B").arg(i), s(nombres[i]), s("2.0TD"),
          5.75, 1, s("Escritura de la vivienda"), QString()});
  }
  // Published technical data of every customer, with the consent as the company holds it.
  if (web.contarFilas(nt::DatosRD) == 0) {
    Sentencia rd(web, sqlInsercionMultiple(web.dialecto(), nt::DatosRD,
                                           {s("CodigoCliente"), s("SuministroNombre"), s("AutorizacionWeb")}, 1));
    Consulta c = empresa.consulta(QStringLiteral("SELECT CodAbonado, NombreAbonado, AutorizacionWeb FROM %1 WHERE Empresa = 1")
                                      .arg(empresa.citar(nt::Abonados)));
    while (c.siguiente()) {
      const QVariant a = c.valor(2);
      rd.ejecutar({c.valor(0), c.valor(1), a.isNull() ? QVariant(QStringLiteral("N")) : a});
    }
  }
  t.confirmar();
}

}  // namespace demo
