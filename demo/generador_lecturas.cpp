// Demo meter readings and incident notices: received ones in the company tables (two companies)
// and pending ones in the web inboxes.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>

namespace demo {

namespace {
using S = QString;
// A time of day is stored as a date and time on 30 December 1899, the zero day of OLE Automation
// dates, so the date part carries no meaning.
QDateTime hora(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }
QDateTime dia(const QDate& d) { return d.startOfDay(); }
}  // namespace

// Writes fixed samples with no random draws; their dates are counted back from o.hoy(), so the
// data moves with that day. Readings and notices share one transaction on the company database,
// and the pending reading has its own on the web one.
void generarLecturasIncidencias(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  QStringList cLectura{S("Empresa"), S("NumeroCliente"), S("FechaLectura"), S("NumeroContador"), S("FechaRegistro"),
                       S("HoraRegistro"), S("Observaciones")};
  // The outer loop is the magnitude and the inner one the period: P1Activa, P2Activa, P3Activa,
  // P1Reactiva and so on. The loop that adds the values must walk them in the same order.
  for (const char* k : {"Activa", "Reactiva", "Maximetro"})
    for (int p = 1; p <= 3; ++p) cLectura << S("P%1%2").arg(p).arg(QLatin1String(k));
  // `haceDias` counts days from today back to the registration, not to the reading.
  struct Lectura {
    int empresa, cliente, haceDias;
    QDateTime hora;
    const char* obs;
    double activa[3], reactiva[3], maximetro[3];
  };
  // Zero and decimal readings, an hour with seconds, a customer missing from Abonados (99999).
  const Lectura lecturas[] = {
      {1, 3, 3, hora(10, 30, 45), "Lectura tomada por el cliente.\nContador en el portal.", {12034, 8450, 15020}, {120, 0, 0}, {4.25, 3.1, 0}},
      {1, 3, 1, hora(11, 0), "", {12100, 8490, 15100}, {0, 0, 0}, {0, 0, 0}},
      {1, 7, 2, hora(8, 15), "Sin maxímetro.", {5400, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {1, 12, 5, hora(19, 45, 12), "Potencia alta.", {230500, 120300, 98000}, {5300, 2100, 800}, {1234.5, 980.125, 45}},
      {1, 99999, 4, hora(9, 5), "Cliente que no está en Abonados ni tiene acceso web.", {100, 50, 25}, {0, 0, 0}, {0, 0, 0}},
      {2, 3, 2, hora(12, 0), "Lectura de la otra empresa.", {700, 300, 200}, {0, 0, 0}, {2.5, 0, 0}},
      {2, 8, 6, hora(16, 20, 30), "", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  Transaccion t(empresa);
  for (const Lectura& l : lecturas) {
    const QDate registro = hoy.addDays(-l.haceDias);
    // The reading is dated the day before it was registered: with haceDias 3 it was taken four
    // days ago. The meter number comes from the customer alone, so customer 3 has CT500003 in both
    // companies.
    QVariantList v{l.empresa, l.cliente, dia(registro.addDays(-1)), S("CT%1").arg(500000 + l.cliente), dia(registro),
                   l.hora, QString::fromUtf8(l.obs)};
    // The arrays become plain pointers here and lose their length, so the 3 below must match the
    // size declared in Lectura.
    for (const double* serie : {l.activa, l.reactiva, l.maximetro})
      for (int p = 0; p < 3; ++p) v << serie[p];
    insertar(empresa, nombres::WEBILecturasClientes, cLectura, v);
  }
  // Notices: two of one customer an hour apart with the same incident, a multi-line description,
  // a hidden province, a customer without a received change request (21).
  const QStringList cAviso{S("Empresa"), S("NumeroCliente"), S("FechaIncidencia"), S("HoraIncidencia"),
                           S("NombreInformante"), S("DireccionInformante"), S("PoblacionInformante"),
                           S("ProvinciaInformante"), S("TelefonoInformante"), S("MovilInformante"), S("EMailInformante"),
                           S("DireccionIncidencia"), S("PoblacionIncidencia"), S("ProvinciaIncidencia"),
                           S("Descripcion"), S("FechaRegistro"), S("HoraRegistro")};
  // Both times are hours of one day, set by haceDias, so a notice registered after midnight cannot
  // be expressed.
  struct Aviso {
    int empresa, cliente, haceDias;
    QDateTime incidencia, registro;
    const char* informante;
    const char* descripcion;
  };
  const Aviso avisos[] = {
      {1, 3, 2, hora(8, 40), hora(9, 5, 20), "MARÍA LÓPEZ", "Farola apagada en la esquina."},
      {1, 3, 2, hora(8, 40), hora(10, 5, 20), "MARÍA LÓPEZ", "Farola apagada en la esquina."},
      {1, 7, 1, hora(22, 10), hora(22, 30), "ANTONIO O'NEILL",
       "Corte de suministro en toda la calle.\nLos vecinos del 4 al 12 tampoco tienen luz.\nSe oyó un chasquido."},
      {1, 21, 0, hora(7, 0), hora(7, 15, 59), "VECINO ANÓNIMO", "Cable caído en el camino."},
      {2, 3, 3, hora(13, 0), hora(13, 20), "EMPRESA DOS", "Aviso de la otra empresa."},
  };
  // The texts come as UTF-8 and need fromUtf8 for their accents. Addresses, phones and e-mail are
  // the same in all notices; what varies is in `avisos`.
  for (const Aviso& a : avisos) {
    const QDate d = hoy.addDays(-a.haceDias);
    insertar(empresa, nombres::WEBIIncidencias, cAviso,
             {a.empresa, a.cliente, dia(d), a.incidencia, QString::fromUtf8(a.informante), S("Calle Larga, 4"),
              S("Utrera"), S("Sevilla"), S("955000111"), S("600111222"), S("aviso@correo.es"), S("Calle Larga, 6"),
              S("Utrera"), S("Sevilla"), QString::fromUtf8(a.descripcion), dia(d), a.registro});
  }
  // Confirmed before the web transaction opens, so a failure in the web insert does not undo the
  // company's rows.
  t.confirmar();

  // Pending readings on the web office with decimals and zeros.
  Transaccion tw(web);
  // Continues customer 3's received readings: same meter CT500003, dated yesterday, with 12150.5
  // in the first period after the 12100 taken the day before. Columns not listed here are left to
  // the database.
  insertar(web, nombres::LecturaClientes,
           {S("NumeroCliente"), S("FechaLectura"), S("NumeroContador"), S("P1Activa"), S("P2Activa"), S("P1Maximetro"),
            S("FechaRegistro"), S("HoraRegistro"), S("Observaciones")},
           {3, dia(hoy.addDays(-1)), S("CT500003"), 12150.5, 0.0, 4.125, dia(hoy), hora(9, 41, 30),
            S("Lectura desde el móvil.\nSegunda línea.")});
  tw.confirmar();
}

}  // namespace demo
