// The holder-change transfer on both engines: the contact blocks and their code look-ups, the
// account columns, the settling of the request and the one transaction that holds them together.
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "fixturas_titular.h"
#include "requests/titular/traspaso_titular.h"

#include <QtTest>

using namespace fixturas;
namespace tt = traspaso_titular;

namespace {
// Each test builds its own pair of databases and fills them through prepararTitular, so no row
// carries over from one data row to the next. The caller must hold the returned pointer for as
// long as it uses a connection reached through its ctx.
std::unique_ptr<Bases> bases(bool mariadb) {
  auto b = std::make_unique<Bases>(mariadb);
  prepararTitular(*b);
  return b;
}
QString s(const char* x) { return QString::fromUtf8(x); }
// p must hold four parts, in the order entity, branch, check digits and account number; they are
// indexed without a check, so a test with no account passes four empty strings. The default fecha
// is day first: 5 March 2024.
tt::DatosCuenta cuenta(const QStringList& p, const QString& iban = {}, bool extranjero = false,
                       const QString& fecha = QStringLiteral("05/03/2024")) {
  tt::DatosCuenta d;
  d.cuenta = {p[0], p[1], p[2], p[3]};
  d.iban = cuenta_bancaria::PartirIban(iban);
  d.extranjero = extranjero;
  d.fechaRegistro = fecha;
  return d;
}
}  // namespace

// Each slot writes a request with cambio, reads it back with filaCambio, hands that row to
// Traspasar and then checks the customer through abonado and the request table by its row count or
// a second read. The expected values lean on what prepararTitular and cambio put there by default.
class PruebaTraspasoTitular : public QObject {
  Q_OBJECT

  void motores() {
    // Shared by the _data slots that run on both engines; Qt Test runs the test once per row, with
    // a fresh initial state from bases().
    QTest::addColumn<bool>("mariadb");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
  }

 private slots:
  void bloquesYCuenta_data() { motores(); }
  void bloquesYCuenta() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    auto b = bases(mariadb);
    Conexion& c = *b->ctx.ConexionEmpresa;
    // With the X added the name has 45 characters, so the cut to 40 falls inside the last word and
    // leaves "... RUIZ MO".
    const QString nombre45 = QStringLiteral("ANTONIO DE LA SANTÍSIMA TRINIDAD RUIZ MORENO");  // 44 + 1
    cambio(c, 1, 3,
           {{s("TitularNombre"), nombre45 + QStringLiteral("X")},
            {s("TitularCP"), s("410010001")},
            {s("TitularProvincia"), s("Barcelona")},
            {s("FacturaCP"), s("4100199")},
            {s("FacturaPoblacion"), s("Pueblo Desconocido")},
            {s("FacturaExtension"), QString(20, QLatin1Char('e'))},
            {s("TitularExtension"), QString(20, QLatin1Char('t'))},
            {s("EnvioPoblacion"), s("L'Hospitalet")},
            {s("EnvioCalle"), s("Carrer d'Amunt")},
            {s("EnvioCP"), s("08901-XX")},
            {s("PagadorCalle"), s("Camino de la Zona Dos")},
            {s("PagadorProvincia"), s("Provincia Inventada")},
            {s("Observaciones"), s("")},
            {s("FormaPago"), s("Pago en l'oficina")},
            {s("BancoDomiciliado"), s("Banco d'Ejemplo")}});
    QStringList avisos;
    const auto r = tt::Traspasar(c, 1, filaCambio(c, 1, 3), cuenta({"49", "1", "5", "123"}, "ES8000490001050000000123"), avisos);
    QCOMPARE(r, tt::Resultado::Hecho);
    QVERIFY(avisos.isEmpty());
    auto a = [&](const char* col) { return abonado(c, 3, s(col)); };
    // The one holder name feeds both the customer and the holder column, each cut at 40.
    QCOMPARE(a("NombreAbonado").toString(), (nombre45 + QStringLiteral("X")).left(40));
    QCOMPARE(a("NombreTitular").toString(), (nombre45 + QStringLiteral("X")).left(40));
    // Postcode widths differ by block: the holder's keeps 8 of its 9 characters, while billing and
    // mailing keep 5, so "4100199" becomes "41001" and "08901-XX" becomes "08901".
    QCOMPARE(a("CodigoPostalTitular").toString(), s("41001000"));
    QCOMPARE(a("CodPostalFactu").toString(), s("41001"));
    QCOMPARE(a("CodPostalEnvio").toString(), s("08901"));
    // The same 20 characters fit whole in the billing extension but are cut to 15 in the holder's.
    QCOMPARE(a("ExtensionFactu").toString().size(), 20);
    QCOMPARE(a("ExtensionTitular").toString().size(), 15);
    QCOMPARE(a("PoblacionTitular").toInt(), 1);
    QCOMPARE(a("CalleTitular").toInt(), 1);
    QCOMPARE(a("ProvinciaTitular").toInt(), 8);
    // An unknown town nulls the town and its street.
    QVERIFY(a("CiudadFactu").isNull());
    QVERIFY(a("CalleFactu").isNull());
    // Names with an apostrophe are found.
    QCOMPARE(a("CiudadEnvio").toInt(), 2);
    QCOMPARE(a("CalleEnvio").toInt(), 7);
    QCOMPARE(a("TipoCobro").toInt(), 2);
    QCOMPARE(a("CodBanco").toInt(), 49);
    // A street of zone 2 only is not a street of the transfer; an unknown province is Null.
    QCOMPARE(a("CiudadPagador").toInt(), 1);
    QVERIFY(a("CallePagador").isNull());
    QVERIFY(a("ProvinciaPagador").isNull());
    QVERIFY(a("ExtensionPagador").isNull());
    // Empty remarks keep the customer's notes.
    QCOMPARE(a("Agenda").toString(), s("Notas previas"));
    // The joined number pads each part with zeros to 4, 4, 2 and 10 digits: 49, 1, 5 and 123 give
    // 0049 0001 05 0000000123. The separate columns below keep the parts unpadded.
    QCOMPARE(a("NumCuenta").toString(), s("00490001050000000123"));
    QCOMPARE(a("Csucursal").toInt(), 1);
    QCOMPARE(a("DC").toInt(), 5);
    QCOMPARE(a("ncta").toString(), s("123"));
    QCOMPARE(a("iban").toString(), s("ES8000490001050000000123"));
    QCOMPARE(a("BancoExtranjero").toString(), QString());
    QCOMPARE(aFecha(a("FechaModificacionBanco")), QDate(2024, 3, 5));
    QCOMPARE(a("ActualizarWeb").toString(), s("S"));
    QCOMPARE(a("ComunicarCliente").toString(), s("S"));
    // With no technical section pending, a finished transfer deletes the request.
    QCOMPARE(fixturas::filas(c, nombres::WEBIDatosRegistrados), 0);
  }

  void blancosYNulos_data() { motores(); }
  void blancosYNulos() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    auto b = bases(mariadb);
    Conexion& c = *b->ctx.ConexionEmpresa;
    // Mailing town Null: its street goes Null like the other blocks'; remarks replace the notes.
    cambio(c, 1, 7, {{s("EnvioPoblacion"), QVariant()}, {s("Observaciones"), s("Nuevas notas")}});
    QStringList avisos;
    QCOMPARE(tt::Traspasar(c, 1, filaCambio(c, 1, 7), cuenta({"", "", "", ""}, {}, false, {}), avisos), tt::Resultado::Hecho);
    QVERIFY(abonado(c, 7, s("CiudadEnvio")).isNull());
    QVERIFY(abonado(c, 7, s("CalleEnvio")).isNull());
    QCOMPARE(abonado(c, 7, s("Agenda")).toString(), s("Nuevas notas"));
    // Empty branch and check digits write Null, never the old value; no date keeps the old one.
    QVERIFY(abonado(c, 7, s("Csucursal")).isNull());
    QVERIFY(abonado(c, 7, s("DC")).isNull());
    // Compared as text, Null and an empty string are equal here, so this check and the next accept
    // either.
    QCOMPARE(abonado(c, 7, s("NumCuenta")).toString(), QString());
    QCOMPARE(abonado(c, 7, s("iban")).toString(), QString());
    QVERIFY(abonado(c, 7, s("FechaModificacionBanco")).isNull());
    QVERIFY(abonado(c, 7, s("TipoCobro")).isNull());
    // A customer the company does not have.
    cambio(c, 1, 999);
    QCOMPARE(tt::Traspasar(c, 1, filaCambio(c, 1, 999), cuenta({"", "", "", ""}), avisos), tt::Resultado::NoExisteAbonado);
    // The request of customer 7 went with its transfer; the one row left is that of 999, which a
    // missing customer leaves in place.
    QCOMPARE(fixturas::filas(c, nombres::WEBIDatosRegistrados), 1);
  }

  // Only a pending technical section, in upper or lower case, keeps the request alive. A pending
  // bank section does not, since the transfer has already written the account.
  void asentarSolicitud_data() {
    QTest::addColumn<QString>("tecnicos");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("titular");
    QTest::addColumn<bool>("queda");
    QTest::newRow("técnicos y banco pendientes") << "SI" << "SI" << "SI" << true;
    QTest::newRow("técnicos en minúsculas") << "si" << "No" << "Si" << true;
    QTest::newRow("solo banco") << "NO" << "SI" << "SI" << false;
    QTest::newRow("nada más") << "" << "" << "si" << false;
  }
  void asentarSolicitud() {
    QFETCH(QString, tecnicos);
    QFETCH(QString, banco);
    QFETCH(QString, titular);
    QFETCH(bool, queda);
    auto b = bases(false);
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3,
           {{s("CambioSeccionDatosTecnicos"), tecnicos},
            {s("CambioSeccionBanco"), banco},
            {s("CambioTitular"), titular},
            {s("CambioFactura"), s("sI")},
            {s("CambioEnvio"), s("N")}});
    QStringList avisos;
    QCOMPARE(tt::Traspasar(c, 1, filaCambio(c, 1, 3), cuenta({"", "", "", ""}), avisos), tt::Resultado::Hecho);
    // Read again from the database, because the row passed to Traspasar was a copy taken before
    // it; an empty row means the request was deleted.
    const FilaFicha f = filaCambio(c, 1, 3);
    QCOMPARE(!f.vacia(), queda);
    if (!queda) return;
    // The technical flag stays exactly as written, its case included, while the sections just
    // transferred are turned to "No".
    QCOMPARE(f.valor(s("CambioSeccionDatosTecnicos")).toString(), tecnicos);
    for (const char* col : {"CambioTitular", "CambioFactura", "CambioSeccionBanco"})
      QVERIFY2(!tt::Pendiente(f.valor(s(col))), col);
    QCOMPARE(f.valor(s("CambioFactura")).toString(), s("No"));
    QCOMPARE(f.valor(s("CambioEnvio")).toString(), s("N"));  // not pending: left as it was
  }

  void falloDeshaceTodo_data() { motores(); }
  void falloDeshaceTodo() {
    QFETCH(bool, mariadb);
    if (mariadb) REQUIERE_MARIADB();
    auto b = bases(mariadb);
    Conexion& c = *b->ctx.ConexionEmpresa;
    cambio(c, 1, 3, {{s("TitularNombre"), s("NUEVO TITULAR")}});
    // The request cannot be settled: the customer's update must go back with it.
    if (mariadb)
      c.ejecutar(QStringLiteral("CREATE TRIGGER bloqueo BEFORE DELETE ON %1 FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                "SET MESSAGE_TEXT = 'bloqueado'")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)));
    else
      c.ejecutar(QStringLiteral("CREATE TRIGGER bloqueo BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)));
    // The trigger fires on the delete of the request, which this transfer reaches because no
    // technical section is pending.
    QStringList avisos;
    // The error has to reach the caller; if Traspasar swallowed it and returned, fallo would stay
    // false.
    bool fallo = false;
    try {
      tt::Traspasar(c, 1, filaCambio(c, 1, 3), cuenta({"49", "1", "5", "123"}), avisos);
    } catch (const std::exception&) {
      fallo = true;
    }
    QVERIFY(fallo);
    // Checked before the reads below: they use the same connection, so inside an open transaction
    // they would see its uncommitted changes and prove nothing about the rollback.
    QVERIFY(!c.enTransaccion());
    QCOMPARE(abonado(c, 3, s("NombreAbonado")).toString(), s("MARÍA LÓPEZ"));
    // The transfer carried branch 1, so 77 is the value from before it.
    QCOMPARE(abonado(c, 3, s("Csucursal")).toInt(), 77);
    QCOMPARE(abonado(c, 3, s("ActualizarWeb")).toString(), s("N"));
    QCOMPARE(filaCambio(c, 1, 3).valor(s("CambioTitular")).toString(), s("SI"));
  }
};

// No window is needed here, so the test runs on a plain QCoreApplication. The moc include must
// follow because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaTraspasoTitular)
#include "prueba_traspaso_titular.moc"
