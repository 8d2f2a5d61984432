// Customers for the password windows: hyphenated, digit-free and long-withdrawn tax numbers, recent
// withdrawals, retailer logins and password changes waiting on the web office.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDate>

namespace demo {

// Adds customers in the company under one transaction, and only when that is confirmed goes on to
// the web tables. Each web table is filled only if it exists, and those inserts have no
// transaction of their own here.
void generarDatosCuentas(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  const QDate hoy = o.hoy();
  const QVariant nulo;
  const QString u = QStringLiteral("Abonados");
  const QStringList cols = {QStringLiteral("Empresa"), QStringLiteral("CodAbonado"), QStringLiteral("Condabo"),
                            QStringLiteral("FechaBaja"), QStringLiteral("NombreAbonado"), QStringLiteral("Nif"),
                            QStringLiteral("DNIFactu"), QStringLiteral("Ciudad"), QStringLiteral("Domicilio"),
                            QStringLiteral("NumDomicilio")};
  struct Cliente {
    const char* condicion;
    int diasBaja;  // 0: none
    const char* nombre;
    const char* nif;
  };
  // The same tax number appears with and without a hyphen, so matching needs it normalised.
  // ALMACENES NORTE SA has one withdrawn and one active point under one number, while both points
  // of TALLERES ANTIGUOS SL are withdrawn; a rule based on withdrawal has to look at all the
  // points of a number.
  const Cliente clientes[] = {
      {"Alta", 0, "COMUNIDAD PROPIETARIOS SOL", "B-41234567"},
      {"Alta", 0, "COMUNIDAD PROPIETARIOS SOL", "B41234567"},
      {"Alta", 0, "COMUNIDAD PROPIETARIOS SOL", "B-41234567"},
      {"Alta", 0, "ASOCIACION SIN NIF", "EXTRANJERO"},
      {"Alta", 0, "ASOCIACION SIN NIF", "EXTRANJERO"},
      {"Baja", 2000, "TALLERES ANTIGUOS SL", "B-11111111"},
      {"Baja", 1900, "TALLERES ANTIGUOS SL", "B-11111111"},
      {"Baja", 2000, "ALMACENES NORTE SA", "A-22222222"},
      {"Alta", 0, "ALMACENES NORTE SA", "A-22222222"},
      {"Baja", 30, "PANADERIA LA ESPIGA", "28765432-K"},
      {"Baja", 90, "BAR EL CRUCE", "30111222-P"},
  };
  Transaccion t(empresa);
  // Starts after the general demo customers to avoid their codes: with 100 of them, these get 101
  // to 111.
  int codigo = o.clientes + 1;
  for (const Cliente& c : clientes) {
    // Withdrawal days count back from hoy, so 30 days stays recent whatever the date. Zero gives a
    // null date.
    const QVariant baja = c.diasBaja ? QVariant(hoy.addDays(-c.diasBaja)) : nulo;
    // Values in braces are evaluated from left to right, so codigo % 3 already sees the raised
    // code. The row with code 101 tests 102, which divides by three, and gets house number 0
    // instead of 10.
    insertar(empresa, u, cols,
             {1, codigo++, QString::fromUtf8(c.condicion), empresa.adaptar(baja), QString::fromUtf8(c.nombre),
              QString::fromUtf8(c.nif), QString::fromUtf8(c.nif), 1, 1, codigo % 3 ? 10 : 0});
  }
  t.confirmar();
  if (web.existeTabla(nombres::PasswordComercializadoras)) {
    const QStringList c = {QStringLiteral("NombreEmpresa"), QStringLiteral("Usuario"), QStringLiteral("Password")};
    insertar(web, nombres::PasswordComercializadoras, c, {QStringLiteral("ENERGIA DEL SUR"), QStringLiteral("sur01"), QStringLiteral("Kq7-pz2x")});
    // The password has a blank inside and another at the end, so trimming or splitting it would
    // change it. The retailer is the same as above, so a company name can have several logins.
    insertar(web, nombres::PasswordComercializadoras, c, {QStringLiteral("ENERGIA DEL SUR"), QStringLiteral("sur02"), QStringLiteral("mW4 r9Tc ")});
    insertar(web, nombres::PasswordComercializadoras, c, {QStringLiteral("LUZ D'ORO"), QStringLiteral("oro"), QStringLiteral("h8Zp3Lq1")});
  }
  // Old and new password travel together in each request; the last row below leaves the old one
  // null.
  if (web.existeTabla(nombres::CambioContrasenaWeb)) {
    const QStringList c = {QStringLiteral("Cliente"), QStringLiteral("Usuario"), QString::fromUtf8("ContraseñaAntigua"),
                           QString::fromUtf8("ContraseñaActual")};
    insertar(web, nombres::CambioContrasenaWeb, c, {1, QStringLiteral("1"), QStringLiteral("ABCDEFGH"), QStringLiteral("nueva2024")});
    insertar(web, nombres::CambioContrasenaWeb, c, {5, QStringLiteral("5"), QStringLiteral("QWERTYUI"), QStringLiteral("casa.5")});
    // A customer with no login in the company: the change stays on the web.
    insertar(web, nombres::CambioContrasenaWeb, c, {o.clientes + 500, QStringLiteral("sinlogin"), nulo, QStringLiteral("x1y2z3")});
  }
}

}  // namespace demo
