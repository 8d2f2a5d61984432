// Demo requests of certificates and invoice copies: received ones in the company interface tables
// (two companies) and pending ones in the web inboxes.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>

namespace demo {

namespace {
QDateTime hora(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }
QDateTime dia(const QDate& d) { return d.startOfDay(); }
}  // namespace

void generarSolicitudes(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  const QStringList columnas{QStringLiteral("Empresa"),       QStringLiteral("NumeroCliente"), QStringLiteral("FechaInicial"),
                             QStringLiteral("FechaFinal"),    QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                             QStringLiteral("Observaciones")};
  struct Solicitud {
    int empresa, cliente, desdeMeses, hastaMeses, haceDias;
    QDateTime hora;
    const char* obs;
  };
  const Solicitud solicitudes[] = {
      {1, 3, 12, 0, 2, hora(9, 15), "Para presentar en el ayuntamiento."},
      {1, 7, 24, 12, 5, hora(10, 30, 15), "Necesito el certificado del año pasado.\nEnviar por correo postal.\nGracias."},
      {1, 12, 6, 0, 1, hora(17, 45), ""},
      {1, 21, 12, 6, 9, hora(8, 5, 59), "Cliente sin datos registrados en la web."},
      {1, 40, 3, 0, 0, hora(12, 0), "Calle en dos zonas."},
      {2, 3, 12, 0, 4, hora(11, 20), "Solicitud de la otra empresa."},
      {2, 8, 6, 0, 3, hora(16, 10), ""},
  };
  Transaccion t(empresa);
  int desplazamiento = 0;
  for (const QString& tabla : {nombres::WEBISolicitudCertificadoConsumo, nombres::WEBISolicitudCertificadoEconomico,
                               nombres::WEBISolicitudFacturas}) {
    for (const Solicitud& s : solicitudes) {
      const QDate registro = hoy.addDays(-s.haceDias - desplazamiento);
      const QDate desde = QDate(registro.year(), registro.month(), 1).addMonths(-s.desdeMeses);
      const QDate hasta = QDate(registro.year(), registro.month(), 1).addMonths(-s.hastaMeses).addDays(-1);
      insertar(empresa, tabla, columnas,
               {s.empresa, s.cliente + desplazamiento, dia(desde), dia(hasta), dia(registro), s.hora, QString::fromUtf8(s.obs)});
    }
    ++desplazamiento;
  }
  // Holder names of the received change requests: some customers have none.
  const QStringList cDatos{QStringLiteral("Empresa"), QStringLiteral("CodigoCliente"), QStringLiteral("TitularNombre")};
  const std::pair<int, const char*> titulares[] = {{3, "MARÍA LÓPEZ GARCÍA"}, {4, "JUAN PÉREZ O'NEILL"},
                                                   {7, "ANTONIO RUIZ MORENO"},  {12, "CARMEN DÍAZ TORRES"},
                                                   {13, "LUIS GIL SERRANO"},    {40, "ROSA NAVARRO BLANCO"},
                                                   {41, "PEDRO ROMERO VÁZQUEZ"}};
  for (const auto& [cliente, nombre] : titulares)
    insertar(empresa, nombres::WEBIDatosRegistrados, cDatos, {1, cliente, QString::fromUtf8(nombre)});
  insertar(empresa, nombres::WEBIDatosRegistrados, cDatos, {2, 3, QStringLiteral("EMPRESA DOS, S.A.")});
  t.confirmar();

  // Pending requests on the web office, not imported yet; one without an e-mail.
  const QStringList cWeb{QStringLiteral("NumeroCliente"), QStringLiteral("Email"),         QStringLiteral("FechaInicial"),
                         QStringLiteral("FechaFinal"),    QStringLiteral("FechaRegistro"), QStringLiteral("HoraRegistro"),
                         QStringLiteral("Observaciones")};
  Transaccion tw(web);
  int n = 0;
  for (const QString& tabla : {nombres::SolicitudCertificadoConsumo, nombres::SolicitudCertificadoEconomico,
                               nombres::SolicitudFacturas}) {
    insertar(web, tabla, cWeb,
             {5 + n, QStringLiteral("cliente%1@correo.es").arg(5 + n), dia(hoy.addMonths(-12)), dia(hoy.addDays(-1)),
              dia(hoy), hora(9, 41, 30), QStringLiteral("Solicitud hecha en la oficina virtual.\nSegunda línea.")});
    insertar(web, tabla, cWeb,
             {3, QStringLiteral("maria@correo.es"), dia(hoy.addMonths(-6)), dia(hoy), dia(hoy.addDays(-1)), hora(20, 5),
              QVariant()});
    insertar(web, tabla, cWeb, {12, QVariant(), dia(hoy.addMonths(-3)), dia(hoy.addDays(-2)), dia(hoy), hora(7, 0), QVariant()});
    ++n;
  }
  tw.confirmar();
}

}  // namespace demo
