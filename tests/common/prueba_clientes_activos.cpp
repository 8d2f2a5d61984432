// The active-customer rule, in each of its forms, run on real SQLite files and the MariaDB test server.
#include "bd_prueba.h"
#include "common/clientes_activos.h"
#include "common/db/conexion.h"
#include "common/db/def_tabla.h"
#include "common/db/insercion_multiple.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A leap day on purpose: 2021 has no 29 February, so the limit falls back to the 28th, the day
// that customers 3, 4 and 7 sit around.
const QDate kHoy(2024, 2, 29);  // its cut-off is 28/02/2021

struct Cliente {
  int empresa;
  int codigo;
  QVariant condabo;
  QVariant baja;
  const char* apliMax;
};

// A null pointer becomes a typed null, so the column is stored as NULL and not as an empty text.
QVariant cadena(const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString)); }
QVariant dia(int a, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(a, m, d), QTime(h, min)); }
const QVariant kSinFecha{QMetaType(QMetaType::QDateTime)};

// Codes do not repeat across companies, so a list of codes is enough to tell which rows came back;
// an 8 in a result would mean that the company filter was lost.
const Cliente kClientes[] = {
    {1, 1, cadena(nullptr), kSinFecha, "C"},          // no condition
    {1, 2, cadena("Alta"), kSinFecha, "N"},
    {1, 3, cadena("Baja"), dia(2021, 2, 28), "C"},    // left on the cut-off day
    {1, 4, cadena("Baja"), dia(2021, 2, 27), "C"},    // the day before
    {1, 5, cadena("Baja"), kSinFecha, "C"},           // left, no date
    {1, 6, cadena("Baja"), dia(2030, 1, 1), "N"},     // a leaving date still to come
    {1, 7, cadena("Baja"), dia(2021, 2, 28, 15, 30), "N"},
    {2, 8, cadena(nullptr), kSinFecha, "C"},          // another company
};
}  // namespace

// Each data row builds its own database through abrir, asks one form of the rule for its SQL
// condition, runs it in a SELECT and compares the codes found with the expected ones.
class PruebaClientesActivos : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // MariaDB databases to drop at the end; the SQLite files go with dir_.
  QStringList bases_;
  int n_ = 0;

  // Returns a connection to a new database holding kClientes, or null when there is no MariaDB
  // server, which the caller must check before using it.
  std::unique_ptr<Conexion> abrir(const QString& motor) {
    std::unique_ptr<Conexion> c;
    if (motor == QLatin1String("sqlite")) {
      // The counter gives every call its own file, so creating the table never meets the one left
      // by an earlier row.
      c = prueba::sqlite(dir_, QStringLiteral("activos_%1.sqlite").arg(++n_));
    } else {
      if (!prueba::hayMariaDB()) return nullptr;
      c = prueba::mariadb(QStringLiteral("activos"));
      // Noted before the table is created, so the database is still dropped if a later statement
      // throws.
      bases_ << c->parametros().baseDatos;
    }
    using namespace col;
    const DefTabla t{QStringLiteral("Abonados"),
                     {entero(QStringLiteral("Empresa"), false), entero(QStringLiteral("CodAbonado"), false),
                      texto(QStringLiteral("Condabo"), 10), fecha(QStringLiteral("FechaBaja")),
                      texto(QStringLiteral("ApliMax"), 1)},
                     {QStringLiteral("Empresa"), QStringLiteral("CodAbonado")}};
    for (const QString& sql : c->dialecto().crearTabla(t)) c->ejecutar(sql);
    // A statement for one row, run once per customer; the values below must follow the column
    // order of the table definition.
    const QString ins = sqlInsercionMultiple(c->dialecto(), t.nombre, t.nombresColumnas(), 1);
    for (const Cliente& k : kClientes)
      c->ejecutar(ins, {k.empresa, k.codigo, k.condabo, k.baja, QString::fromLatin1(k.apliMax)});
    return c;
  }

 private slots:
  void cleanupTestCase() {
    for (const QString& b : bases_) prueba::borrarMariaDB(b);
  }

  // Every form over the same customers: the broad rule (any condition, or a leaving date on or
  // after the cut-off), the contract-situation option, the rule with the caller's own date, and
  // the narrow form where a past leaving date does not count.
  void seleccion_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QList<int>>("esperados");
    for (const char* m : {"sqlite", "mariadb"}) {
      const QString motor = QString::fromLatin1(m);
      auto fila = [&](const char* forma, const char* alias, QList<int> esperados) {
        QTest::addRow("%s %s %s", m, forma, *alias ? "con alias" : "sin alias")
            << motor << QString::fromLatin1(forma) << QString::fromLatin1(alias) << esperados;
      };
      // Customer 4 left one day too early, 5 has no leaving date to compare, and 7 left on the
      // cut-off day itself, whose time of 15:30 must not matter.
      fila("condicion", "a", {1, 2, 3, 6, 7});
      fila("condicion", "", {1, 2, 3, 6, 7});
      // Of the five above, only 1 and 3 have "C" in ApliMax; 2, 6 and 7 have "N".
      fila("contrato", "a", {1, 3});
      fila("limite", "a", {1, 2, 3, 6, 7});
      fila("limite", "", {1, 2, 3, 6, 7});
      // Customer 6 is left out too, although its leaving date is still to come.
      fila("estricta", "a", {1, 2});
    }
  }
  void seleccion() {
    QFETCH(QString, motor);
    QFETCH(QString, forma);
    QFETCH(QString, alias);
    QFETCH(QList<int>, esperados);
    auto c = abrir(motor);
    if (!c) QSKIP("Sin servidor MariaDB (ejecute scripts/test)");

    const QString empresa = alias.isEmpty() ? c->citar(QStringLiteral("Empresa"))
                                            : c->citar(alias) + QLatin1Char('.') + c->citar(QStringLiteral("Empresa"));
    QString donde;
    QVariantList valores;
    if (forma == QLatin1String("condicion") || forma == QLatin1String("contrato")) {
      // This form brings its own company test and its values, so both are taken together from the
      // result.
      const auto r = clientes_activos::condicion(*c, alias, 1, kHoy, forma == QLatin1String("contrato"));
      donde = r.sql;
      valores = r.valores;
    } else if (forma == QLatin1String("limite")) {
      donde = empresa + QStringLiteral(" = ? AND ") + clientes_activos::condicionLimite(*c, alias);
      // The values are bound by position: the company first, then the date that condicionLimite
      // leaves open.
      valores = {1, clientes_activos::fechaLimite(kHoy)};
    } else {
      donde = empresa + QStringLiteral(" = ? AND ") + clientes_activos::condicionEstricta(*c, alias);
      valores = {1};
    }
    const QString desde = c->citar(QStringLiteral("Abonados")) + (alias.isEmpty() ? QString() : QLatin1Char(' ') + c->citar(alias));
    // The three texts go in with a single arg call, so a percent sign inside one is not taken for
    // a marker; the ordering makes the list comparable.
    Consulta q = c->consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                                 .arg(c->citar(QStringLiteral("CodAbonado")), desde, donde),
                             valores);
    QList<int> hallados;
    while (q.siguiente()) hallados << q.valor(0).toInt();
    QCOMPARE(hallados, esperados);
  }
};

QTEST_GUILESS_MAIN(PruebaClientesActivos)
#include "prueba_clientes_activos.moc"
