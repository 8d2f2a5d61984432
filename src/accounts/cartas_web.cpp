/*
 * Fills the per-user work tables that the mail merges read: one row per letter, or one row per
 * fax. A run makes sure its table exists, reads customers with their addresses, login and e-mail
 * through one SELECT built for the variant, and shapes each record into column values. Inside a
 * transaction it then empties the table and inserts the new rows, numbered from 1 in Orden. The
 * statement text, its bound values and the row lists are all matched by position, so a change to
 * one must be made in the others. The merge reads the result back through consultaCombinacion, in
 * Orden sequence.
 */
#include "accounts/cartas_web.h"

#include "common/calle_cliente.h"
#include "common/clientes_activos.h"
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/nombres_tablas.h"
#include "common/informes/informe.h"
#include "common/tablas/tablas_empresa.h"

namespace {

QString nombreTrabajo(const QString& base, const Contexto& ctx) {
  // The separator keeps company 1 user 12 apart from company 11 user 2.
  return informes::nombreVista(base, ctx.codigoEmpresa(), ctx.CodigoUsuarioActual);
}

// `def` is taken by value, so renaming it and putting Orden in front does not touch the caller's
// definition. A table that already exists is used as it stands: new columns added to the
// definition do not reach it.
void prepararTabla(Conexion& c, DefTabla def, const QString& tabla) {
  if (c.existeTabla(tabla)) return;
  def.nombre = tabla;
  def.columnas.insert(def.columnas.begin(), col::entero(QStringLiteral("Orden"), false));
  for (const QString& s : c.dialecto().crearTabla(def)) c.ejecutar(s);
}

// Null, empty and blank-only values all count as empty, so a name made of spaces does not win the
// choice of address.
bool vacio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A number column as text: whole numbers without decimals; absent is `siFalta`.
QString numero(const QVariant& v, const QString& siFalta) {
  if (v.isNull()) return siFalta;
  bool ok = false;
  const double d = v.toDouble(&ok);
  // The round trip through qint64 detects whole numbers: 12.0 becomes "12", while 12.5 falls
  // through to the variant's own text. Text that is not a number comes back unchanged.
  if (ok && d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
  return v.toString();
}

QVariant corte(const QString& s, int ancho) { return s.left(ancho); }

// The raw columns one letter row is built from, by variant.
QString seleccionFuente(Conexion& c, VarianteCartas v, const QString& filtro) {
  auto q = [&](const QString& x) { return c.citar(x); };
  const bool multi = v == VarianteCartas::Multipuntos || v == VarianteCartas::MultipuntosFacturacion;
  const bool factu = v == VarianteCartas::ContrasenasFacturacion || v == VarianteCartas::MultipuntosFacturacion;
  const QString emailCol = factu ? q(QStringLiteral("emailfactu")) : q(QStringLiteral("e-mail"));
  // Both login sources are aliased to u and p, so the row builder reads them without knowing the
  // variant.
  QString login = multi ? QStringLiteral("cm.%1 AS u, cm.%2 AS p").arg(q(QStringLiteral("Cif")), q(QStringLiteral("Contraseña")))
                        : QStringLiteral("cp.%1 AS u, cp.%2 AS p").arg(q(QStringLiteral("Usuario")), q(QStringLiteral("Password")));
  // The second letter of an alias names its block: e for shipping, f for billing, s for the supply
  // point. The row builder reads these aliases by name, so a rename here must be repeated there.
  QString sql = QStringLiteral(
                    "SELECT a.CodAbonado, a.NombreEnvio, a.NombreFactu, a.NombreAbonado, "
                    "de.NombreCalle AS ce, a.NumeroEnvio AS ne, a.ExtensionEnvio AS xe, a.CodPostalEnvio AS pe, "
                    "cie.%1 AS te, pre.%2 AS re, "
                    "df.NombreCalle AS cf, a.NumeroFactu AS nf, a.ExtensionFactu AS xf, a.CodPostalFactu AS pf, "
                    "cif.%1 AS tf, prf.%2 AS rf, "
                    "d.NombreCalle AS cs, a.NumDomicilio AS ns, a.Extnumerodomici1 AS x1, a.AmpExtension1 AS x2, "
                    "a.DistriPostal AS ps, ci.%1 AS ts, pr.%2 AS rs, %3, a.%4 AS em ")
                    .arg(q(QStringLiteral("texto-ciudad")), q(QStringLiteral("prov-nom")), login, emailCol);
  const QString ciu = q(nombres::Ciudades), prov = q(nombres::TablaProvincias);
  const QString pe = q(QStringLiteral("prov-emp")), pc = q(QStringLiteral("prov-cod"));
  sql += QStringLiteral("FROM %1 a ").arg(q(nombres::Abonados));
  // The inner join drops customers whose tax number has no multi-point login. The billing variant
  // matches on DNIFactu, the other on Nif.
  if (multi)
    sql += QStringLiteral("INNER JOIN %1 cm ON cm.Empresa=a.Empresa AND cm.Cif=a.%2 ")
               .arg(q(nombres::ContrasenasMultipuntos), factu ? QStringLiteral("DNIFactu") : QStringLiteral("Nif"));
  // Each address block's street, one row whatever its zone.
  const Dialecto& d = c.dialecto();
  const QString a = QStringLiteral("a");
  sql += UnirCalleCliente(d, QStringLiteral("d"), a, QStringLiteral("Ciudad"), QStringLiteral("Domicilio")) +
         UnirCalleCliente(d, QStringLiteral("df"), a, QStringLiteral("CiudadFactu"), QStringLiteral("CalleFactu")) +
         UnirCalleCliente(d, QStringLiteral("de"), a, QStringLiteral("CiudadEnvio"), QStringLiteral("CalleEnvio"));
  // Left joins keep a customer whose city, province or login is missing. The supply point's
  // province is reached through its city, while billing and shipping carry their own province
  // code.
  sql += QStringLiteral(
             "LEFT JOIN %1 ci ON a.Empresa=ci.Empresa AND a.Ciudad=ci.Codigo "
             "LEFT JOIN %1 cif ON a.Empresa=cif.Empresa AND a.CiudadFactu=cif.Codigo "
             "LEFT JOIN %1 cie ON a.Empresa=cie.Empresa AND a.CiudadEnvio=cie.Codigo "
             "LEFT JOIN %2 pr ON ci.Empresa=pr.%3 AND ci.Provincia=pr.%4 "
             "LEFT JOIN %2 prf ON a.Empresa=prf.%3 AND a.ProvinciaFactu=prf.%4 "
             "LEFT JOIN %2 pre ON a.Empresa=pre.%3 AND a.ProvinciaEnvio=pre.%4 "
             "LEFT JOIN %5 cp ON a.Empresa=cp.Empresa AND a.CodAbonado=cp.Cliente ")
             .arg(ciu, prov, pe, pc, q(nombres::ClientesPassword));
  // The company is the first bound value. `filtro` must begin with AND, and its placeholders
  // follow in the order it writes them.
  sql += QStringLiteral("WHERE a.Empresa=? ") + filtro;
  return sql;
}

// One candidate addressee, with name and address kept together so that a letter never mixes the
// name of one block with the street of another.
struct Bloque {
  QString nombre, direccion, cp, poblacion, provincia;
};

}  // namespace

QString tablaCartasUsuario(const Contexto& ctx) { return nombreTrabajo(nombres::CartasWeb, ctx); }
QString tablaFaxUsuario(const Contexto& ctx) { return nombreTrabajo(nombres::FaxWeb, ctx); }

// The e-mail column is added at the end of the base definition; its width of 100 must agree with
// AnchosCartas::Email.
void prepararTablaCartas(Conexion& c, const QString& tabla) {
  DefTabla def = tablas::defCartasWeb();
  def.columnas.push_back(col::ntexto(QStringLiteral("e-mail"), 100));
  prepararTabla(c, def, tabla);
}

void prepararTablaFax(Conexion& c, const QString& tabla) { prepararTabla(c, tablas::defFaxWeb(), tabla); }

QString consultaCombinacion(Conexion& c, const QString& tabla) {
  return QStringLiteral("SELECT * FROM %1 ORDER BY Orden").arg(c.citar(tabla));
}

int RellenarCartasWeb(Contexto& ctx, VarianteCartas v, const QString& textoFecha, const SeleccionCartas& s) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaCartasUsuario(ctx);
  prepararTablaCartas(c, tabla);
  const int empresa = ctx.codigoEmpresa();
  const bool multi = v == VarianteCartas::Multipuntos || v == VarianteCartas::MultipuntosFacturacion;
  const bool facturaPrimero = v == VarianteCartas::ContrasenasFacturacion || v == VarianteCartas::MultipuntosFacturacion;

  QString filtro;
  // Grows in step with `filtro`: each placeholder added to the text needs its value appended here
  // in the same order.
  QVariantList valores{empresa};
  if (v == VarianteCartas::Comunicaciones) {
    filtro = QStringLiteral("AND a.CodAbonado=?");
  } else {
    // Works on a copy because replace() changes the string in place, and the original "{a}" is
    // needed again for the subquery alias.
    const QString cond = QString(s.condiciones).replace(QStringLiteral("{a}"), QStringLiteral("a"));
    filtro = QStringLiteral("AND ") + clientes_activos::condicionLimite(c, QStringLiteral("a")) + QLatin1Char(' ') + cond;
    valores << s.fechaLimite << s.valores;
    if (multi) {
      // The customer of highest code per NIF among the active ones that pass the filters.
      const QString nif = facturaPrimero ? QStringLiteral("DNIFactu") : QStringLiteral("Nif");
      // The conditions are repeated inside the subquery so that MAX sees only eligible customers.
      // If one NIF has customers 100 and 250 and 250 is inactive, 100 gets the letter; without
      // them MAX would give 250, the outer filter would reject it and the NIF would get none.
      const QString cond2 = QString(s.condiciones).replace(QStringLiteral("{a}"), QStringLiteral("a2"));
      filtro += QStringLiteral(
                    " AND a.CodAbonado IN (SELECT MAX(a2.CodAbonado) FROM %1 cm2 INNER JOIN %2 a2 ON "
                    "cm2.Empresa=a2.Empresa AND cm2.Cif=a2.%3 WHERE a2.Empresa=? AND %4 %5 GROUP BY a2.%3)")
                    .arg(c.citar(nombres::ContrasenasMultipuntos), c.citar(nombres::Abonados), nif,
                         clientes_activos::condicionLimite(c, QStringLiteral("a2")), cond2);
      // Repeats the outer values for the subquery. With date D and one condition value X the full
      // list is company, D, X, company, D, X.
      valores << empresa << s.fechaLimite << s.valores;
    }
    filtro += QStringLiteral(" ORDER BY a.CodAbonado");
  }
  const QString sql = seleccionFuente(c, v, filtro);

  auto fila = [&](Consulta& r) {
    auto bloque = [&](const QString& nombre, const char* calle, const char* num, const char* ext, const char* cp,
                      const char* pob, const char* prov, bool punto) {
      Bloque b;
      b.nombre = txt(r.valor(nombre));
      // Number and extensions are never absent here: an absent number reads 0.
      b.direccion = txt(r.valor(QLatin1String(calle))) + QStringLiteral("  ") + numero(r.valor(QLatin1String(num)), QStringLiteral("0")) +
                    QStringLiteral("  ") + txt(r.valor(QLatin1String(ext)));
      // Only the supply point has a second extension, so only its address gets this extra piece.
      if (punto) b.direccion += QStringLiteral("  ") + txt(r.valor(QStringLiteral("x2")));
      b.cp = txt(r.valor(QLatin1String(cp)));
      b.poblacion = txt(r.valor(QLatin1String(pob)));
      b.provincia = txt(r.valor(QLatin1String(prov)));
      return b;
    };
    const Bloque envio = bloque(QStringLiteral("NombreEnvio"), "ce", "ne", "xe", "pe", "te", "re", false);
    const Bloque factu = bloque(QStringLiteral("NombreFactu"), "cf", "nf", "xf", "pf", "tf", "rf", false);
    const Bloque punto = bloque(QStringLiteral("NombreAbonado"), "cs", "ns", "x1", "ps", "ts", "rs", true);
    // The variant decides which block is tried first; the other is the second choice and the
    // supply point the last. With shipping first, a blank NombreEnvio and a NombreFactu of "Ana",
    // the whole billing block is used.
    const Bloque& primero = facturaPrimero ? factu : envio;
    const Bloque& segundo = facturaPrimero ? envio : factu;
    Bloque elegido = !vacio(primero.nombre) ? primero : (!vacio(segundo.nombre) ? segundo : punto);
    // Differs from the block's address: single spaces after the number, and an absent number is
    // left out instead of reading 0. Street "Mayor", number 5 and extensions "2" and "B" give
    // "Mayor  5 2 B" here and "Mayor  5  2  B" in the block.
    const QString direccionPunto = txt(r.valor(QStringLiteral("cs"))) + QStringLiteral("  ") +
                                   numero(r.valor(QStringLiteral("ns")), QString()) + QLatin1Char(' ') +
                                   txt(r.valor(QStringLiteral("x1"))) + QLatin1Char(' ') + txt(r.valor(QStringLiteral("x2")));
    if (vacio(elegido.nombre))  // no name to write to: the supply point, in its own form
      elegido = {punto.nombre, direccionPunto, punto.cp, punto.poblacion, punto.provincia};
    using A = AnchosCartas;
    // These 15 values follow the INSERT's columns from Cliente onwards; Orden is prepended later.
    // Login and e-mail stay null when absent, while absent names and addresses are stored as text.
    return QVariantList{r.valor(QStringLiteral("CodAbonado")),
                        corte(elegido.nombre, A::NombreEnvio),
                        corte(elegido.direccion, A::DireccionEnvio),
                        corte(elegido.cp, A::CodigoPostal),
                        corte(elegido.poblacion, A::Poblacion),
                        corte(elegido.provincia, A::Provincia),
                        corte(punto.nombre, A::NombrePunto),
                        corte(direccionPunto, A::DireccionPunto),
                        corte(punto.cp, A::CodigoPostal),
                        corte(punto.poblacion, A::Poblacion),
                        corte(punto.provincia, A::Provincia),
                        corte(textoFecha, A::TextoFecha),
                        r.valor(QStringLiteral("u")).isNull() ? QVariant() : corte(txt(r.valor(QStringLiteral("u"))), A::Usuario),
                        r.valor(QStringLiteral("p")).isNull() ? QVariant() : corte(txt(r.valor(QStringLiteral("p"))), A::Password),
                        r.valor(QStringLiteral("em")).isNull() ? QVariant() : corte(txt(r.valor(QStringLiteral("em"))), A::Email)};
  };

  const QString insercion =
      QStringLiteral(
          "INSERT INTO %1 (Orden, Cliente, NombreEnvio, DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, "
          "ProvinciaEnvio, NombrePunto, DireccionPunto, CodigoPostalPunto, PoblacionPunto, ProvinciaPunto, TextoFecha, "
          "Usuario, %2, %3) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
          .arg(c.citar(tabla), c.citar(QStringLiteral("Password")), c.citar(QStringLiteral("e-mail")));
  int n = 0;
  if (v == VarianteCartas::Comunicaciones) {
    // A handful of selected customers: read them all first, in selection order.
    std::vector<QVariantList> filas;
    Sentencia lee(c, sql);
    // One query per code keeps the caller's sequence. A code without a customer adds no row, so
    // the returned count can be lower than the number of codes.
    for (int codigo : s.codigos) {
      Consulta r = lee.consultar({empresa, codigo});
      while (r.siguiente()) filas.push_back(fila(r));
    }
    Transaccion t(c);
    c.ejecutar(QStringLiteral("DELETE FROM %1").arg(c.citar(tabla)));
    Sentencia ins(c, insercion);
    for (QVariantList& f : filas) {
      f.prepend(++n);
      ins.ejecutar(f);
    }
    t.confirmar();
    return n;
  }
  Transaccion t(c);
  Consulta r = c.consulta(sql, valores);  // the source answers before anything is emptied
  c.ejecutar(QStringLiteral("DELETE FROM %1").arg(c.citar(tabla)));
  Sentencia ins(c, insercion);
  // Rows are inserted as they are read instead of being collected first, so Orden follows the
  // query's CodAbonado order.
  while (r.siguiente()) {
    QVariantList f = fila(r);
    f.prepend(++n);
    ins.ejecutar(f);
  }
  t.confirmar();
  return n;
}

// Follows the same steps as the communications letters: prepare the table, read every customer,
// then replace the rows in one transaction. The cuts at 50 and 100 characters are written here as
// literals, in the order of the INSERT below.
int RellenarFaxWeb(Contexto& ctx, const QList<int>& codigos, const QString& lineaFecha) {
  Conexion& c = ctx.empresa();
  const QString tabla = tablaFaxUsuario(ctx);
  prepararTablaFax(c, tabla);
  std::vector<QVariantList> filas;
  Sentencia lee(c, QStringLiteral("SELECT NombreAbonado, Fax FROM %1 WHERE Empresa=? AND CodAbonado=?")
                       .arg(c.citar(nombres::Abonados)));
  for (int codigo : codigos) {
    Consulta r = lee.consultar({ctx.codigoEmpresa(), codigo});
    while (r.siguiente())
      filas.push_back({lineaFecha.left(50), ctx.NombreEmpresaActual.left(100), txt(r.valor(0)).left(100),
                       txt(r.valor(1)).left(50)});
  }
  Transaccion t(c);
  c.ejecutar(QStringLiteral("DELETE FROM %1").arg(c.citar(tabla)));
  Sentencia ins(c, QStringLiteral("INSERT INTO %1 (Orden, Fecha, NombreEmpresa, NombreCliente, Fax) VALUES (?,?,?,?,?)")
                       .arg(c.citar(tabla)));
  // Counts the rows written as well as numbering them, so an empty selection leaves the table
  // empty and returns 0.
  int n = 0;
  for (QVariantList& f : filas) {
    f.prepend(++n);
    ins.ejecutar(f);
  }
  t.confirmar();
  return n;
}
