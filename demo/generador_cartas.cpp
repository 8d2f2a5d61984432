// Demo data of the customer letters and password lists: customers flagged for every channel,
// stored and missing logins, NIFs on several points, differing billing NIFs, billing groups,
// customer types and supply towns (one with an apostrophe), and the letter templates.
#include "common/cartas/combinacion.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDir>

namespace demo {

// Changes customers that already exist and adds the rows that go with them, all for company 1. The
// customer codes are read first, the database work follows in one transaction, and the templates
// are written only after it is confirmed.
void generarDatosCartas(Conexion& c, const QString& carpetaCartas) {
  const int empresa = 1;
  auto q = [&](const QString& x) { return c.citar(x); };
  const QString abonados = q(nombres::Abonados);
  // Every 17th customer was changed from the web: e-mail, fax, or neither.
  Sentencia marca(c, QStringLiteral("UPDATE %1 SET ComunicarCliente='S', %2=?, Fax=? WHERE Empresa=? AND CodAbonado=?")
                         .arg(abonados, q(QStringLiteral("E-mail"))));
  // The codes are read to the end before the first update, so no query is still walking the table
  // while its rows change. Their order matters: the shared NIF goes to the three lowest codes.
  Consulta codigos = c.consulta(QStringLiteral("SELECT CodAbonado FROM %1 WHERE Empresa=? ORDER BY CodAbonado").arg(abonados), {empresa});
  QList<int> todos;
  while (codigos.siguiente()) todos << codigos.valor(0).toInt();
  Transaccion t(c);
  for (int cod : todos) {
    if (cod % 17 != 0) continue;
    // Customer 17 gives 1 and gets a fax, 34 gives 2 and gets neither, and 51 gives 0 and gets an
    // e-mail. All three are flagged in ComunicarCliente, whichever channel they have.
    switch ((cod / 17) % 3) {
      case 0: marca.ejecutar({QStringLiteral("cliente%1@demo.example").arg(cod), QVariant(), empresa, cod}); break;
      // The e-mail is two blanks, not null, so code that picks the channel must trim it before
      // calling it present. The code is padded to six digits: customer 17 gets 955000017.
      case 1: marca.ejecutar({QStringLiteral("  "), QStringLiteral("955%1").arg(cod, 6, 10, QLatin1Char('0')), empresa, cod}); break;
      default: marca.ejecutar({QVariant(), QVariant(), empresa, cod}); break;
    }
  }
  // One NIF on three points, one of them billed to another NIF.
  Sentencia nif(c, QStringLiteral("UPDATE %1 SET Nif=?, DNIFactu=? WHERE Empresa=? AND CodAbonado=?").arg(abonados));
  // Stops early when there are fewer than three customers. The second point has a DNIFactu unlike
  // its Nif, so grouping by one or the other gives different results.
  for (int i = 0; i < 3 && i < todos.size(); ++i)
    nif.ejecutar({QStringLiteral("B41234567"), i == 1 ? QStringLiteral("A41987654") : QStringLiteral("B41234567"), empresa, todos[i]});
  // Billing groups and customer types by code.
  Sentencia clases(c, QStringLiteral("UPDATE %1 SET GrupoFacturacion=?, TipoCli=? WHERE Empresa=? AND CodAbonado=?").arg(abonados));
  // Groups run from 1 to 3 and types from 1 to 2, the codes that get their descriptions further
  // down. Customer 5 falls in group 3, Trimestral, and type 2, Empresa.
  for (int cod : todos) clases.ejecutar({1 + cod % 3, 1 + cod % 2, empresa, cod});
  // Stored logins for two customers in three; the rest get theirs from the list.
  c.ejecutar(QStringLiteral("DELETE FROM %1 WHERE Empresa=?").arg(q(nombres::ClientesPassword)), {empresa});
  // The company's old logins have just been deleted, so these inserts don't meet earlier rows and
  // customers divisible by three really have none.
  Sentencia login(c, QStringLiteral("INSERT INTO %1 (Empresa, Cliente, Usuario, %2, Fecha, Hora) VALUES (?,?,?,?,?,?)")
                         .arg(q(nombres::ClientesPassword), q(QStringLiteral("Password"))));
  // Twenty-seven letters, each one QChar, Ñ included, so at() and size() count whole letters.
  // Adding or moving a letter changes the generated passwords.
  const QString letras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
  for (int cod : todos) {
    if (cod % 3 == 0) continue;
    QString clave;
    // Unsigned, so the mixing wraps instead of overflowing (the same letters as ever).
    quint32 x = quint32(cod) * 7919u;
    // Each turn picks a letter and then mixes x for the next one. Customer 1 starts with x = 7919,
    // and 7919 % 27 = 8 gives I; then x = 245506, whose remainder 22 gives V. The mask clears the
    // top bit, so the value also fits a signed 32-bit integer.
    for (int k = 0; k < 8; ++k, x = x * 31u + 17u) clave += letras.at(int((x & 0x7fffffffu) % quint32(letras.size())));
    // Date and time are stored as fixed text, so they don't depend on the day the data is
    // generated.
    login.ejecutar({empresa, cod, QStringLiteral("cli%1").arg(cod), clave, QStringLiteral("15/01/2024"), QStringLiteral("09:30")});
  }
  // The password shared by the points with the NIF set above. It is inserted only when that NIF
  // has none, so an existing one is kept.
  if (c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Empresa=? AND Cif=?").arg(q(nombres::ContrasenasMultipuntos)),
              {empresa, QStringLiteral("B41234567")})
          .toInt() == 0)
    c.ejecutar(QStringLiteral("INSERT INTO %1 (Empresa, Cif, %2) VALUES (?,?,?)")
                   .arg(q(nombres::ContrasenasMultipuntos), q(QStringLiteral("Contraseña"))),
               {empresa, QStringLiteral("B41234567"), QStringLiteral("MULTIPAS")});
  const QStringList ce{QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
  // Inside the loop nombres is the list of descriptions and hides the namespace; the table names
  // are taken in the range expression, before that name exists. Codes are the position plus one,
  // to match the customers' groups and types.
  for (const auto& [tabla, nombres] :
       {std::pair{nombres::GruposFacturacion, QStringList{QStringLiteral("Mensual"), QStringLiteral("Bimestral"), QStringLiteral("Trimestral")}},
        std::pair{nombres::TipoCliente, QStringList{QStringLiteral("Doméstico"), QStringLiteral("Empresa")}}})
    for (int i = 0; i < nombres.size(); ++i) insertar(c, tabla, ce, {empresa, i + 1, nombres[i]});
  // Supply towns (the holder window's table may already hold the company's towns): one with an
  // apostrophe, under a code of its own.
  const QStringList cc{QStringLiteral("empresa"), QStringLiteral("Codigo"), QStringLiteral("Texto-ciudad")};
  const QString existe = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE empresa = ? AND Codigo = ?").arg(c.citar(nombres::CiudadesSuministros));
  // Each town is checked by its own code, so one may be added while the other is left alone. If
  // code 1 is already taken, its present name stays.
  for (const auto& [codigo, ciudad] : {std::pair{1, QStringLiteral("Sevilla")}, std::pair{902, QStringLiteral("L'Hospitalet de Llobregat")}})
    if (c.valor(existe, {empresa, codigo}).toLongLong() == 0)
      insertar(c, nombres::CiudadesSuministros, cc, {empresa, codigo, ciudad});
  // Confirmed before any file is written: a problem with the templates leaves the database rows in
  // place.
  t.confirmar();
  crearPlantillasCartas(carpetaCartas);
}

// Creates the folder, with its parents if need be, and four templates in it. Names between « and »
// are fields to be filled in; the other text is fixed wording.
void crearPlantillasCartas(const QString& carpetaCartas) {
  QDir().mkpath(carpetaCartas);
  const QDir d(carpetaCartas);
  cartas::crearPlantilla(d.filePath(QStringLiteral("WebCarta.odt")), nombres::CartasWeb,
                         {QStringLiteral("«NombreEnvio»"), QStringLiteral("«DireccionEnvio»"),
                          QStringLiteral("«CodigoPostalEnvio» «PoblacionEnvio»"), QStringLiteral("«ProvinciaEnvio»"), QString(),
                          QStringLiteral("«TextoFecha»"), QString(), QStringLiteral("Estimado cliente:"),
                          QStringLiteral("Le comunicamos que hemos registrado los cambios de sus datos solicitados en la "
                                         "Oficina Virtual. Le adjuntamos sus datos registrados."),
                          QString(), QStringLiteral("Atentamente,")});
  // The fax names a source of its own, FaxWeb, and its fields NombreCliente and Fax appear in none
  // of the other templates.
  cartas::crearPlantilla(d.filePath(QStringLiteral("WebFax.odt")), nombres::FaxWeb,
                         {QStringLiteral("FAX"), QStringLiteral("Fecha: «Fecha»"), QStringLiteral("De: «NombreEmpresa»"),
                          QStringLiteral("Para: «NombreCliente»"), QStringLiteral("Número de fax: «Fax»"), QString(),
                          QStringLiteral("Le enviamos sus datos registrados tras los cambios solicitados en la Oficina Virtual.")});
  // Uses the same source name as WebCarta but also needs Usuario and Password, so that source has
  // to offer both.
  cartas::crearPlantilla(d.filePath(QStringLiteral("WebUsuarios.odt")), nombres::CartasWeb,
                         {QStringLiteral("«NombreEnvio»"), QStringLiteral("«DireccionEnvio»"),
                          QStringLiteral("«CodigoPostalEnvio» «PoblacionEnvio»"), QString(), QStringLiteral("«TextoFecha»"), QString(),
                          QStringLiteral("Estimado cliente:"),
                          QStringLiteral("Sus claves de acceso a la Oficina Virtual son:"),
                          QStringLiteral("Usuario: «Usuario»"), QStringLiteral("Contraseña: «Password»")});
  // Has no source name and no fields, so the text is the same for every customer.
  cartas::crearPlantilla(d.filePath(QStringLiteral("WebEmail.odt")), QString(),
                         {QStringLiteral("Estimado cliente:"), QString(),
                          QStringLiteral("Le comunicamos que hemos registrado los cambios de sus datos solicitados en la "
                                         "Oficina Virtual. Encontrará sus datos registrados en el documento adjunto."),
                          QString(), QStringLiteral("Atentamente,")});
}

}  // namespace demo
