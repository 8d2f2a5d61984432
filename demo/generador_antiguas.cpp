// Demo rows of the suggestions, news and change-request windows: company and web suggestions,
// company and web news, and change requests of each transaction type in the web inbox.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>
#include <cstdio>

namespace demo {

namespace {
// The day is 30 December 1899, day zero of OLE dates, so the value stands for a time alone. The
// calendar day travels in a column of its own, such as FechaRegistro beside HoraRegistro.
QDateTime hora(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }
QString s(const char* x) { return QString::fromUtf8(x); }

// A table whose layout a schema process left otherwise only loses its demo rows.
template <typename F>
void paso(const char* que, F f) {
  // An exception ends only the step it happens in: the inserts after the failing one are skipped
  // and the next step still runs. Anything not derived from std::exception passes through to the
  // caller.
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Aviso: datos de ejemplo de %s: %s\n", que, e.what());
  }
}
}  // namespace

// Runs five independent steps, two on the company connection and three on the web one. No
// transaction is opened here, so the steps aren't tied together.
void generarAntiguas(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  // Counts back from the configured day and gives midnight, so hace(3) is the start of the day
  // three days earlier.
  const auto hace = [&hoy](int dias) { return hoy.addDays(-dias).startOfDay(); };
  paso("WebiSugerencias", [&] {
    const QStringList c{s("Empresa"), s("CodigoCliente"), s("Tipo"), s("Tema"), s("Nombre"), s("Email"),
                        s("Telefono"), s("Observaciones"), s("FechaRegistro"), s("HoraRegistro")};
    insertar(empresa, nombres::WebiSugerencias, c, {1, 3, s("P"), s("Corte de luz"), s("María López"), s("maria@correo.es"), s("954000001"), s("Sin luz desde las ocho."), hace(3), hora(9, 15)});
    insertar(empresa, nombres::WebiSugerencias, c, {1, 7, s("C"), s("Factura"), s("Juan O'Neill"), s("juan@correo.es"), s("954000002"), s("¿Por qué sube la factura?"), hace(2), hora(10, 30, 15)});
    insertar(empresa, nombres::WebiSugerencias, c, {1, 40, s("S"), s("Oficina virtual"), s("Ana Ruiz"), QVariant(), QVariant(), s("Calle en dos zonas."), hace(1), hora(17, 5)});
    // Customer code 3 also belongs to the first row, under company 1. A query that leaves out
    // Empresa would mix the two.
    insertar(empresa, nombres::WebiSugerencias, c, {2, 3, s("R"), s("Otra empresa"), s("Pedro Gil"), QVariant(), QVariant(), QVariant(), hace(1), hora(12, 0)});
  });
  paso("Sugerencias", [&] {
    const QStringList c{s("CodigoCliente"), s("Tipo"), s("Tema"), s("Nombre"), s("Email"), s("Observaciones"), s("FechaRegistro"), s("HoraRegistro")};
    insertar(web, nombres::Sugerencias, c, {3, s("S"), s("Horario"), s("María López"), s("maria@correo.es"), s("Abrir por la tarde."), hace(1), hora(8, 15, 40)});
    // The sparse case: a lower-case type, and neither date nor time. Readers of this table have to
    // cope with null in both.
    insertar(web, nombres::Sugerencias, c, {12, s("p"), s("Contador"), s("Luis Gil"), QVariant(), QVariant(), QVariant(), QVariant()});
  });
  paso("WebiNoticias", [&] {
    const QStringList c{s("Empresa"), s("id"), s("Titular"), s("Texto"), s("Enlace"), s("Fecha"), s("Publicada")};
    insertar(empresa, nombres::WebiNoticias, c, {1, 1, s("Nueva oficina en Sevilla"), s("Abrimos en la calle Feria."), s("http://www.ejemplo.es"), hace(10), 1});
    insertar(empresa, nombres::WebiNoticias, c, {1, 2, s("Corte programado"), s("Mantenimiento de la red."), QVariant(), hace(5), 0});
    // The id 1 is used by company 1 as well, so a news row here is identified by Empresa and id
    // together.
    insertar(empresa, nombres::WebiNoticias, c, {2, 1, s("Noticia de la otra empresa"), QVariant(), QVariant(), QVariant(), 1});
  });
  paso("noticias", [&] {
    const QStringList c{s("id"), s("titular"), s("texto"), s("fecha")};
    insertar(web, nombres::noticias, c, {901, s("Aviso de corte"), s("Corte el martes de 9 a 11."), hace(2)});
  });
  paso("DatosModificados", [&] {
    // Only columns the company's received-changes table also has hold values: the web site fills
    // the current layout, and "Recibir Web" copies every column by name.
    const QStringList c{s("CodigoCliente"), s("Dni"), s("SuministroCalle"), s("SuministroCiudad"), s("NumeroCuenta"),
                        s("PotenciaContratada"), s("FechaRegistro"), s("HoraRegistro")};
    // Customers 3 to 6, from four days ago at 09:05:40 to yesterday at 12:05:40, with the power
    // rising from 3.464 to 6.464. Only the last one, i = 3, brings an account number; the others
    // leave it null.
    for (int i = 0; i < 4; ++i)
      insertar(web, nombres::DatosModificados, c,
               {3 + i, QStringLiteral("4500%1123A").arg(i), s("Calle Real"), s("Sevilla"),
                i == 3 ? QVariant(s("21000418450200051332")) : QVariant(), 3.464 + i, hace(4 - i), hora(9 + i, 5, 40)});
  });
}

}  // namespace demo
