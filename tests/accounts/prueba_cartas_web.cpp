// Letter rows of the four variants, on SQLite and on MariaDB: block order, blank names, the supply
// point when all three names are empty, absent numbers, cut values, logins, one row per NIF, the
// per-user work table and the transaction that keeps the previous rows on failure.
#include "aplicacion_prueba.h"
#include "accounts/cartas_web.h"
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "fixturas_cuentas.h"

#include <QTest>

using fixturas::abonado;

namespace {

// Exactly the 100 characters the shipping name is compared at, so it comes back whole.
const QString kNombreLargo = QString(100, QLatin1Char('N'));
// With the 15 characters of "Calle Real  1  " in front it makes 60, ten more than the address
// keeps.
const QString kExtLarga = QString(45, QLatin1Char('E'));

// The customers every case reads.
void poblar(fixturas::Cuentas& f) {
  Conexion& e = f.ctx.empresa();
  // Shipping, billing and supply point all differ for customer 10, so the values in a row tell
  // which block was taken.
  QVariantMap a = abonado(1, 10, QStringLiteral("TITULAR DIEZ"));
  a.insert({{QStringLiteral("NombreEnvio"), QStringLiteral("ENVIO DIEZ")}, {QStringLiteral("CiudadEnvio"), 2},
            {QStringLiteral("CalleEnvio"), 1}, {QStringLiteral("NumeroEnvio"), QStringLiteral("5")},
            {QStringLiteral("ExtensionEnvio"), QStringLiteral("2B")}, {QStringLiteral("CodPostalEnvio"), QStringLiteral("08901")},
            {QStringLiteral("ProvinciaEnvio"), 8}, {QStringLiteral("NombreFactu"), QStringLiteral("FACTU DIEZ")},
            {QStringLiteral("CiudadFactu"), 1}, {QStringLiteral("CalleFactu"), 1}, {QStringLiteral("NumeroFactu"), QStringLiteral("7")},
            {QStringLiteral("CodPostalFactu"), QStringLiteral("41001")}, {QStringLiteral("ProvinciaFactu"), 41},
            {QStringLiteral("E-mail"), QStringLiteral("diez@x.example")}, {QStringLiteral("EmailFactu"), QStringLiteral("f10@x.example")}});
  f.abonado(a);
  // Customer 11 has a shipping name of blanks only and a billing block without a number: the
  // shipping block must be passed over and the missing number written as 0.
  a = abonado(1, 11, QStringLiteral("TITULAR ONCE"));
  a.insert({{QStringLiteral("NombreEnvio"), QStringLiteral("   ")}, {QStringLiteral("NombreFactu"), QStringLiteral("FACTU ONCE")},
            {QStringLiteral("CiudadFactu"), 1}, {QStringLiteral("CalleFactu"), 1}, {QStringLiteral("NumeroFactu"), QVariant()}});
  f.abonado(a);
  a = abonado(1, 12, QString());  // three names empty: the supply point's address
  // Inserting a map overwrites the keys already present, so the street and number of the base
  // customer are replaced here.
  a.insert({{QStringLiteral("Domicilio"), 1}, {QStringLiteral("NumDomicilio"), QVariant()},
            {QStringLiteral("Extnumerodomici1"), QVariant()}, {QStringLiteral("AmpExtension1"), QVariant()}});
  f.abonado(a);
  // The same supply point as customer 12, but with a holder's name. That name alone decides which
  // form the address takes.
  a = abonado(1, 13, QStringLiteral("NUMERO NULO"));
  a.insert({{QStringLiteral("Domicilio"), 1}, {QStringLiteral("NumDomicilio"), QVariant()},
            {QStringLiteral("Extnumerodomici1"), QVariant()}, {QStringLiteral("AmpExtension1"), QVariant()}});
  f.abonado(a);
  a = abonado(1, 14, QStringLiteral("LARGO"));
  a.insert({{QStringLiteral("NombreEnvio"), kNombreLargo}, {QStringLiteral("CiudadEnvio"), 1}, {QStringLiteral("CalleEnvio"), 1},
            {QStringLiteral("NumeroEnvio"), QStringLiteral("1")}, {QStringLiteral("ExtensionEnvio"), kExtLarga}});
  f.abonado(a);
  // Left before kLimite: password letters skip this customer, communications still take it when
  // its code is selected.
  a = abonado(1, 15, QStringLiteral("DE BAJA"));
  a.insert({{QStringLiteral("Condabo"), QStringLiteral("Baja")}, {QStringLiteral("FechaBaja"), QDate(2015, 1, 1).startOfDay()}});
  f.abonado(a);
  // Repeats code 10 in company 2, so a query without the company condition would show up in the
  // row counts.
  f.abonado(abonado(2, 10, QStringLiteral("OTRA EMPRESA")));
  // Only 10 and 11 get an ordinary login; the rest must still get a letter, with user and password
  // null.
  const QStringList cp{QStringLiteral("Empresa"), QStringLiteral("Cliente"), QStringLiteral("Usuario"), QStringLiteral("Password")};
  demo::insertar(e, nombres::ClientesPassword, cp, {1, 10, QStringLiteral("U10"), QStringLiteral("PW10")});
  demo::insertar(e, nombres::ClientesPassword, cp, {1, 11, QStringLiteral("U11"), QStringLiteral("PW11")});
  // Multi-point: NIF M1 on 30, 32, 35 (active) and 36 (left long ago); 32's billing NIF is M1 too.
  for (int c : {30, 32, 35, 36}) {
    a = abonado(1, c, QStringLiteral("MULTI %1").arg(c));
    a.insert(QStringLiteral("Nif"), QStringLiteral("M1"));
    // Each customer has its own address, so the e-mail in a row proves which of the four was
    // chosen.
    a.insert(QStringLiteral("E-mail"), QStringLiteral("m%1@x.example").arg(c));
    a.insert(QStringLiteral("DNIFactu"), c == 32 ? QStringLiteral("M1") : QStringLiteral("OTRO"));
    // 36 has the highest code of the NIF but is gone, so picking the highest before checking the
    // state would give the wrong customer.
    if (c == 36) {
      a.insert(QStringLiteral("Condabo"), QStringLiteral("Baja"));
      a.insert(QStringLiteral("FechaBaja"), QDate(2015, 1, 1).startOfDay());
    }
    f.abonado(a);
  }
  demo::insertar(e, nombres::ContrasenasMultipuntos,
                 {QStringLiteral("Empresa"), QStringLiteral("Cif"), QString::fromUtf8("Contraseña")},
                 {1, QStringLiteral("M1"), QStringLiteral("MULTICLAVE")});
}

// Returns an empty map when the customer has no row, which is how a test checks that someone was
// left out.
QVariantMap porCliente(const QList<QVariantMap>& filas, int cliente) {
  for (const QVariantMap& m : filas)
    if (m.value(QStringLiteral("cliente")).toInt() == cliente) return m;
  return {};
}

// Lower-cases the name because filas() keys its maps that way. A null and a missing column both
// read as empty text, so null checks go to the map itself.
QString v(const QVariantMap& m, const char* col) { return m.value(QString::fromLatin1(col).toLower()).toString(); }

// Falls after the 2015 departures of 15 and 36, so neither counts as active.
const QDate kLimite(2023, 1, 1);

}  // namespace

// Runs each case once per engine, with a new fixture each time, so no case depends on rows left by
// another. Within a case the order matters: every filling replaces the rows of the same user's
// work table, and results must be read before the next one.
class PruebaCartasWeb : public QObject {
  Q_OBJECT

  void motores() {
    // Private but not a slot, so Qt Test doesn't run it as a case; the _data slots call it. The
    // column name must match the one in QFETCH.
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }

 private slots:
  void bloques_data() { motores(); }
  // Shipping first and billing first; blank names; the supply point; absent numbers; cuts.
  void bloques() {
    QFETCH(bool, mariadb);
    // Has to come before the fixture, whose constructor already opens the MariaDB database.
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    poblar(f);
    Conexion& e = f.ctx.empresa();
    SeleccionCartas s;
    s.fechaLimite = kLimite;
    const QString ciudadFecha = QStringLiteral("L'Hospitalet, 5 de julio de 2024");
    // Eight active customers in company 1: 10 to 14, 30, 32 and 35. The two who left and the one
    // of company 2 are out.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Contrasenas, ciudadFecha, s), 8);
    const QList<QVariantMap> envio = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden"));
    QVERIFY(porCliente(envio, 15).isEmpty());  // left in 2015: not active
    QVariantMap m = porCliente(envio, 10);
    QCOMPARE(v(m, "NombreEnvio"), QStringLiteral("ENVIO DIEZ"));
    // Shipping street 1 of town 2 is Rambla; number and extension each follow two blanks.
    QCOMPARE(v(m, "DireccionEnvio"), QStringLiteral("Rambla  5  2B"));
    QCOMPARE(v(m, "PoblacionEnvio"), QStringLiteral("L'Hospitalet"));
    QCOMPARE(v(m, "ProvinciaEnvio"), QStringLiteral("BARCELONA"));
    // The supply point is filled whichever block gives the shipping address. Street 2 has two
    // zones, and the name expected is the one of zone 1.
    QCOMPARE(v(m, "DireccionPunto"), QStringLiteral("Calle Feria  3 1A Bloque 2"));
    QCOMPARE(v(m, "ProvinciaPunto"), QStringLiteral("SEVILLA"));
    QCOMPARE(v(m, "TextoFecha"), ciudadFecha);
    QCOMPARE(v(m, "Usuario"), QStringLiteral("U10"));
    QCOMPARE(v(m, "Password"), QStringLiteral("PW10"));
    QCOMPARE(v(m, "e-mail"), QStringLiteral("diez@x.example"));
    m = porCliente(envio, 11);  // a shipping name of blanks is absent
    QCOMPARE(v(m, "NombreEnvio"), QStringLiteral("FACTU ONCE"));
    // Billing street, two blanks, 0 for the null number, two blanks and an empty extension.
    QCOMPARE(v(m, "DireccionEnvio"), QStringLiteral("Calle Real  0  "));
    m = porCliente(envio, 12);  // no name at all: the supply point in its own form
    QCOMPARE(v(m, "NombreEnvio"), QString());
    // The supply point's form leaves a null number empty instead of writing 0, so only its four
    // separating blanks follow the street.
    QCOMPARE(v(m, "DireccionEnvio"), QStringLiteral("Calle Real    "));
    QCOMPARE(v(m, "PoblacionEnvio"), QStringLiteral("Sevilla"));
    m = porCliente(envio, 13);
    // Both forms in one row: the holder's address writes 0 for the null number, the supply point's
    // leaves it out.
    QCOMPARE(v(m, "DireccionEnvio"), QStringLiteral("Calle Real  0    "));
    QCOMPARE(v(m, "DireccionPunto"), QStringLiteral("Calle Real    "));
    m = porCliente(envio, 14);
    QCOMPARE(v(m, "NombreEnvio"), kNombreLargo.left(100));
    // Of the 60 characters, 50 remain: the 15 of street and number, then 35 of the 45 letters.
    QCOMPARE(v(m, "DireccionEnvio"), (QStringLiteral("Calle Real  1  ") + kExtLarga).left(50));
    // No login row exists for 14, yet the letter is there: a missing login gives nulls and doesn't
    // drop the customer.
    QVERIFY(m.value(QStringLiteral("usuario")).isNull());
    QVERIFY(m.value(QStringLiteral("password")).isNull());

    // Fills the same table again, now with the billing block first. The count stays at 8 because
    // the earlier rows are replaced, not added to.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::ContrasenasFacturacion, QString(), s), 8);
    const QList<QVariantMap> factu = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden"));
    m = porCliente(factu, 10);
    QCOMPARE(v(m, "NombreEnvio"), QStringLiteral("FACTU DIEZ"));
    QCOMPARE(v(m, "DireccionEnvio"), QStringLiteral("Calle Real  7  "));
    // The e-mail follows the variant too: EmailFactu here, E-mail in the first run.
    QCOMPARE(v(m, "e-mail"), QStringLiteral("f10@x.example"));
    QCOMPARE(v(m, "TextoFecha"), QString());
  }

  void filtrosYComunicaciones_data() { motores(); }
  // Bound filters; communications take the selected codes in order, whatever their state.
  void filtrosYComunicaciones() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    poblar(f);
    Conexion& e = f.ctx.empresa();
    SeleccionCartas s;
    s.fechaLimite = kLimite;
    // {a} stands for the customer table in the condition, and each ? takes the next entry of
    // `valores`.
    s.condiciones = QStringLiteral(" AND {a}.CodAbonado>=? AND {a}.NombreAbonado LIKE ?");
    // As a bound value this is only a pattern that no name matches, hence 0 rows. Pasted into the
    // SQL, its quote would end the text and the OR would let everyone through.
    s.valores = {11, QStringLiteral("%' OR 1=1 --%")};
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Contrasenas, QString(), s), 0);
    s.valores = {11, QStringLiteral("%O%")};
    // 10 falls below the code limit, 12 has an empty name and the MULTI names have no O.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Contrasenas, QString(), s), 3);  // 11, 13, 14

    SeleccionCartas com;
    // 15 comes first though its code is higher, so the order must be that of the list; 2 doesn't
    // exist and simply yields no row.
    com.codigos = {15, 10, 2};
    // A place-and-date line longer than its column is cut, never refused.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Comunicaciones, QString(120, QLatin1Char('F')), com), 2);
    const QList<QVariantMap> r = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden"));
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].value(QStringLiteral("textofecha")).toString(), QString(100, QLatin1Char('F')));
    QCOMPARE(r[0].value(QStringLiteral("cliente")).toInt(), 15);
    QCOMPARE(r[1].value(QStringLiteral("cliente")).toInt(), 10);
  }

  void multipuntos_data() { motores(); }
  // One row per NIF: its active customer of highest code among those that pass the filters.
  void multipuntos() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb);
    poblar(f);
    Conexion& e = f.ctx.empresa();
    SeleccionCartas s;
    s.fechaLimite = kLimite;
    // Four customers share NIF M1 but one letter is due, to 35, the highest code still active.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Multipuntos, QString(), s), 1);
    QVariantMap m = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden")).value(0);
    QCOMPARE(m.value(QStringLiteral("cliente")).toInt(), 35);
    // The user of a multi-point login is the NIF itself, and its password comes from
    // ContrasenasMultipuntos.
    QCOMPARE(v(m, "Usuario"), QStringLiteral("M1"));
    QCOMPARE(v(m, "Password"), QStringLiteral("MULTICLAVE"));
    QCOMPARE(v(m, "e-mail"), QStringLiteral("m35@x.example"));
    // The filter must act before the highest code is chosen: up to 34 there remain 30 and 32, so
    // 32 wins. Choosing first would pick 35 and then lose the NIF altogether.
    s.condiciones = QStringLiteral(" AND {a}.CodAbonado<=?");
    s.valores = {34};
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Multipuntos, QString(), s), 1);
    m = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden")).value(0);
    QCOMPARE(m.value(QStringLiteral("cliente")).toInt(), 32);
    // By billing NIF only 32 has a login.
    s.condiciones.clear();
    // Cleared along with the condition, since each value needs its own ? to bind to.
    s.valores.clear();
    // Here the NIF compared is DNIFactu. The others carry OTRO, which has no multi-point password,
    // so they give no row.
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::MultipuntosFacturacion, QString(), s), 1);
    m = fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden")).value(0);
    QCOMPARE(m.value(QStringLiteral("cliente")).toInt(), 32);
  }

  void usuariosSeparados_data() { motores(); }
  // Two sessions keep their own rows (1/12 is not 11/2); a failed run keeps the previous rows.
  void usuariosSeparados() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    fixturas::Cuentas f(mariadb, 1, 12);
    poblar(f);
    Conexion& e = f.ctx.empresa();
    SeleccionCartas a;
    a.codigos = {10};
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Comunicaciones, QString(), a), 1);
    const QString tabla1 = tablaCartasUsuario(f.ctx);
    // User 2 of company 11 and user 12 of company 1 give the same digits, 112, when joined without
    // a separator, so the table names must keep them apart.
    f.ctx.CodigoUsuarioActual = 2;
    f.ctx.CodigoEmpresaActual = QStringLiteral("11 ");
    QVERIFY(tablaCartasUsuario(f.ctx) != tabla1);
    // Back to company 1, where the customers are, but still as user 2: the next filling goes to a
    // different table from the first.
    f.ctx.CodigoEmpresaActual = QStringLiteral("1  ");
    SeleccionCartas b;
    b.codigos = {11, 12};
    QCOMPARE(RellenarCartasWeb(f.ctx, VarianteCartas::Comunicaciones, QString(), b), 2);
    // The first user's single row survives the second user's run.
    QCOMPARE(fixturas::filas(e, tabla1, QStringLiteral("Orden")).size(), 1);
    // A source that fails (the multi-point table is gone) changes nothing.
    e.ejecutar(e.dialecto().borrarTabla(nombres::ContrasenasMultipuntos));
    // With the password table dropped, the multi-point source can't be read and the filling has to
    // throw.
    SeleccionCartas m;
    m.fechaLimite = kLimite;
    QVERIFY_THROWS_EXCEPTION(std::exception, RellenarCartasWeb(f.ctx, VarianteCartas::Multipuntos, QString(), m));
    // Still the rows of 11 and 12 from user 2's last good run. Had the old rows been deleted for
    // good before the source was read, none would be left.
    QCOMPARE(fixturas::filas(e, tablaCartasUsuario(f.ctx), QStringLiteral("Orden")).size(), 2);
  }
};

PRUEBA_MAIN(PruebaCartasWeb)
#include "prueba_cartas_web.moc"
