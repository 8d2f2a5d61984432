// Every date filter of the program at its boundary days, on SQLite and on MariaDB. A day may be
// stored as "yyyy-MM-dd" or as "yyyy-MM-dd 00:00:00" (SQLite keeps what each writer wrote): both
// must fall on the same side of a bound as the same day with an hour does.
#include "accounts/usuarios_baja.h"
#include "accounts/usuarios_pas_cli.h"
#include "common/clientes_activos.h"
#include "common/db/fechas_sqlite.h"
#include "common/db/nombres_tablas.h"
#include "demo/tablas.h"
#include "entorno_importacion.h"
#include "export/apoyo/actualizar_deuda.h"
#include "export/apoyo/borrar_web.h"
#include "export/general/fase_curvas.h"
#include "export/general/filtro_facturas.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace n = nombres;

namespace {
QString L(const char* s) { return QString::fromUtf8(s); }

// The five stored values around day D, keyed 1 to 5: the last second of the day before, D as a
// bare day, D at midnight with its hour, D in the afternoon, and the next day.
QStringList alrededor(const QDate& d) {
  const QString dia = d.toString(Qt::ISODate);
  return {d.addDays(-1).toString(Qt::ISODate) + L(" 23:59:59"), dia, dia + L(" 00:00:00"), dia + L(" 13:45:00"),
          d.addDays(1).toString(Qt::ISODate)};
}

QSet<int> claves(Conexion& c, const QString& sql, const QVariantList& valores = {}) {
  QSet<int> r;
  Consulta q = c.consulta(sql, valores);
  while (q.siguiente()) r.insert(q.valor(0).toInt());
  return r;
}

// One filter: stores the five values where it reads them, runs it for day D, and says which keys
// it took.
using Filtro = std::function<QSet<int>(EntornoImportacion&, const QDate&, const QStringList&)>;

void abonados(EntornoImportacion& e, const QString& columna, const QStringList& fechas, const QVariant& condabo) {
  for (int k = 1; k <= fechas.size(); ++k)
    e.empresa(n::Abonados, {{L("Empresa"), 1}, {L("CodAbonado"), k}, {L("Condabo"), condabo}, {columna, fechas.at(k - 1)}});
}
}  // namespace

Q_DECLARE_METATYPE(Filtro)

class PruebaFiltrosFecha : public QObject {
  Q_OBJECT
 private slots:
  void filtros_data() {
    QTest::addColumn<bool>("mariadb");
    QTest::addColumn<Filtro>("filtro");
    QTest::addColumn<QSet<int>>("esperadas");
    const QSet<int> desdeD{2, 3, 4, 5}, hastaD{1, 2, 3, 4}, soloD{2, 3, 4};
    struct Caso {
      const char* nombre;
      Filtro filtro;
      QSet<int> esperadas;
    };
    const Caso casos[] = {
        // "Desde Fecha Alta" of the users list: contracts started on that day or later.
        {"usuarios desde fecha de alta",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           abonados(e, L("FechaAlta"), f, QVariant());
           FiltroUsuarios filtro;
           filtro.fechaAlta = d;
           VisualizarUsuarios(e.ctx, filtro, QDate(1900, 1, 1));
           return claves(e.empresa(), L("SELECT Codigo FROM ") + e.empresa().citar(tablaUsuarios(e.ctx)));
         },
         desdeD},
        // The active-customer rule: withdrawn customers who left on the day 36 months back or later.
        {"clientes activos",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           abonados(e, L("FechaBaja"), f, L("Baja"));
           const clientes_activos::Condicion c =
               clientes_activos::condicion(e.empresa(), L("a"), 1, d.addMonths(36), false);
           return claves(e.empresa(), L("SELECT a.CodAbonado FROM Abonados a WHERE ") + c.sql, c.valores);
         },
         desdeD},
        // The withdrawn customers' list, "Desde Fecha Baja".
        {"bajas desde fecha de baja",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           abonados(e, L("FechaBaja"), f, L("Baja"));
           const QString tabla = NombreTablaUsuario(L("TmpAnulaUsuarios"), e.ctx);
           ConstruirUsuariosBaja(e.ctx, tabla, d);
           return claves(e.empresa(), L("SELECT Codigo FROM ") + e.empresa().citar(tabla));
         },
         desdeD},
        // "Actualizar Deuda": pending receipts invoiced on or before today minus 30 days.
        {"deuda de hace treinta dias",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           for (int k = 1; k <= f.size(); ++k) {
             e.empresa(n::Recibo, {{L("codigo_Empresa"), 1}, {L("numero_recibo"), k}, {L("codigo_cliente"), k},
                                   {L("fecha_factura"), f.at(k - 1)}, {L("situacion_efecto"), L("PE")}, {L("importe"), 1.0}});
             e.empresa(n::RecibosCaja, {{L("codigo_empresa"), 1}, {L("codigo_cliente"), k}, {L("Numero_Recibo"), k}, {L("Linea"), 1}});
           }
           e.dialogos.responder({true});
           OpcionesDeuda op;
           op.hoy = d.addDays(30);
           ProgresoGrabado p;
           ActualizarDeuda(e.ctx, op, p);
           return claves(e.web(), L("SELECT NumeroRecibo FROM ") + e.web().citar(n::RecibosPendientes));
         },
         hastaD},
        // The invoices of a range of days (the export of changes' history).
        {"facturas del periodo",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           for (int k = 1; k <= f.size(); ++k)
             e.empresa(n::ReciboGrafico, {{L("Empresa"), 1}, {L("AñoLectura"), d.year()}, {L("BimLectura"), 1},
                                          {L("CodAbonado"), k}, {L("NumFactura"), k}, {L("Fecha"), f.at(k - 1)}});
           const CondicionFacturas c = condicionFacturas(e.empresa(), L("r"), 1, filtro_facturas::RangoAnio{d, d.addDays(1)},
                                                         FiltroFacturas::Todas);
           return claves(e.empresa(), L("SELECT r.NumFactura FROM ReciboGrafico r WHERE ") + c.sql, c.valores);
         },
         soloD},
        // "Borrar datos en Web" of a year: the invoices of the year before D stay out of it.
        {"borrado web de un año",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           for (int k = 1; k <= f.size(); ++k)
             e.web(n::FacturasPDF, {{L("NumeroCliente"), k}, {L("NumeroFactura"), k}, {L("NumeroPeriodo"), 1},
                                    {L("AnioPeriodo"), d.year()}, {L("FechaFactura"), f.at(k - 1)}});
           e.dialogos.responder({true});
           ProgresoGrabado p;
           BorrarDatosWeb(e.ctx, OpcionBorrado::Facturas, QString::number(d.year() - 1), p);
           return claves(e.web(), L("SELECT NumeroFactura FROM ") + e.web().citar(n::FacturasPDF));
         },
         desdeD},
        // The real load curves of the days before D: up to D's midnight, that hour included.
        {"curvas reales del periodo",
         [](EntornoImportacion& e, const QDate& d, const QStringList& f) {
           demo::crearTablas(e.empresa(), demo::tablasCurvasTM());
           for (int k = 1; k <= f.size(); ++k)
             e.empresa(n::TCurvas, {{L("Empresa"), 1}, {L("Cliente"), QString::number(k)}, {L("FechaMed"), f.at(k - 1)},
                                    {L("periodomedida"), 60}, {L("Telemedida"), L("X")}});
           const CondicionFechas c = condicionLecturasReales(e.empresa(), d.addDays(-1), d);
           return claves(e.empresa(), L("SELECT Cliente FROM TCurvas WHERE ") + c.sql, c.valores);
         },
         QSet<int>{1, 2, 3}},
    };
    for (bool mariadb : {false, true})
      for (const Caso& c : casos)
        QTest::addRow("%s, %s", c.nombre, mariadb ? "MariaDB" : "SQLite") << mariadb << c.filtro << c.esperadas;
  }
  void filtros() {
    QFETCH(bool, mariadb);
    QFETCH(Filtro, filtro);
    QFETCH(QSet<int>, esperadas);
    if (mariadb) REQUIERE_MARIADB();
    EntornoImportacion e(QStringLiteral("fechas"), mariadb, mariadb);
    const QDate d(2024, 1, 1);
    const QSet<int> tomadas = filtro(e, d, alrededor(d));
    QVERIFY2(tomadas == esperadas, qPrintable(QStringLiteral("%1 de %2\n%3")
                                                  .arg(tomadas.size())
                                                  .arg(esperadas.size())
                                                  .arg(e.dialogos.todo().join(QLatin1Char('\n')))));
  }

  // Lists ordered by date and hour on SQLite: a request stored as the program writes it today (a
  // midnight as the bare day) and one of the same customer and day from a file written before (its
  // midnight as "yyyy-MM-dd 00:00:00") fall in the order of their hours, and a day filter still
  // finds both. The older file is brought to the one form when the program first opens it.
  void ordenFechaYHora_data() {
    QTest::addColumn<QTime>("nueva");
    QTest::addColumn<QList<int>>("orden");
    QTest::newRow("nueva después") << QTime(10, 31) << QList<int>{1, 2};
    QTest::newRow("nueva antes") << QTime(10, 29, 59) << QList<int>{2, 1};
    QTest::newRow("nueva a medianoche") << QTime(0, 0) << QList<int>{2, 1};
  }
  void ordenFechaYHora() {
    QFETCH(QTime, nueva);
    QFETCH(QList<int>, orden);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("empresa.sqlite"));
    {
      // A file of an earlier version: its writer kept the midnight with its hour.
      auto c = abrirSqlite(ruta, true);
      c->ejecutar(L("CREATE TABLE Solicitudes (Id int, Cliente int, Fecha datetime, Hora datetime)"));
      c->ejecutar(L("INSERT INTO Solicitudes VALUES (1, 7, '2024-05-01 00:00:00', '1899-12-30 10:30:15')"));
      c->ejecutar(L("PRAGMA user_version = 0"));
    }
    auto c = abrirSqlite(ruta);
    c->ejecutar(L("INSERT INTO Solicitudes VALUES (?, ?, ?, ?)"),
                {2, 7, QDate(2024, 5, 1).startOfDay(), QDateTime(QDate(1899, 12, 30), nueva)});
    QList<int> leidas;
    Consulta q = c->consulta(L("SELECT Id FROM Solicitudes ORDER BY Cliente, Fecha, Hora"));
    while (q.siguiente()) leidas << q.valor(0).toInt();
    QCOMPARE(leidas, orden);
    QCOMPARE(claves(*c, L("SELECT Id FROM Solicitudes WHERE Fecha >= ? AND Fecha < ?"),
                    {QDate(2024, 5, 1).startOfDay(), QDate(2024, 5, 2).startOfDay()}),
             (QSet<int>{1, 2}));
    QCOMPARE(claves(*c, L("SELECT Id FROM Solicitudes WHERE Fecha = ?"), {QDate(2024, 5, 1)}), (QSet<int>{1, 2}));
  }
  // The first opening of an older file brings its midnights to the bare day even where that day
  // already has a row under the same key (its twin): an old row that only repeats its twin goes,
  // one that differs in anything (letter case and blanks count) stays as it was, and both are said
  // once. Key: Cliente, Fecha, Hora.
  void medianochesGemelas_data() {
    QTest::addColumn<QStringList>("vieja");  // the values of a row of the older writer, SQL literals
    QTest::addColumn<QStringList>("gemela");  // empty: none
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<QString>("aviso");  // "%1" the file, "%2" the kept row; empty: none
    const QString dia = L("'2024-05-01 00:00:00'"), hora = L("'1899-12-30 10:00:00'");
    const QString quitada = L("La base de datos «%1»: en la tabla «Lecturas» se ha quitado 1 fila que repetía otra con la "
                              "fecha a medianoche escrita como «aaaa-mm-dd 00:00:00»; la otra, con los mismos datos, la tiene "
                              "como «aaaa-mm-dd» y se conserva.");
    const QString conservada = L("La base de datos «%1»: en la tabla «Lecturas» 1 fila conserva la fecha a medianoche escrita "
                                 "como «aaaa-mm-dd 00:00:00», porque con el día solo repetiría la clave de otra fila que tiene "
                                 "datos distintos; no se ha borrado ninguna. Una búsqueda por ese día encuentra solo la otra: "
                                 "revise cuál debe quedar. Fila: Cliente 7, Fecha 2024-05-01 00:00:00, Hora %2.");
    QTest::newRow("sin gemela") << QStringList{L("7"), dia, hora, L("10.5"), L("'ok'")} << QStringList()
                                << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|10.5|ok")} << QString();
    QTest::newRow("gemela idéntica") << QStringList{L("7"), dia, hora, L("10.5"), L("'ok'")}
                                     << QStringList{L("7"), L("'2024-05-01'"), hora, L("10.5"), L("'ok'")}
                                     << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|10.5|ok")} << quitada;
    QTest::newRow("gemela idéntica con nulos") << QStringList{L("7"), dia, hora, L("NULL"), L("NULL")}
                                               << QStringList{L("7"), L("'2024-05-01'"), hora, L("NULL"), L("NULL")}
                                               << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|nulo|nulo")} << quitada;
    QTest::newRow("dos medianoches") << QStringList{L("7"), dia, L("'1899-12-30 00:00:00'"), L("1"), L("'ok'")}
                                     << QStringList{L("7"), L("'2024-05-01'"), L("'1899-12-30'"), L("1"), L("'ok'")}
                                     << QStringList{L("7|2024-05-01|1899-12-30|1|ok")} << quitada;
    QTest::newRow("otro valor") << QStringList{L("7"), dia, hora, L("10.5"), L("'ok'")}
                                << QStringList{L("7"), L("'2024-05-01'"), hora, L("11"), L("'ok'")}
                                << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|11|ok"), L("7|2024-05-01 00:00:00|1899-12-30 10:00:00|10.5|ok")}
                                << conservada.arg(L("%1"), L("1899-12-30 10:00:00"));
    QTest::newRow("mayúsculas") << QStringList{L("7"), dia, hora, L("1"), L("'abc'")}
                                << QStringList{L("7"), L("'2024-05-01'"), hora, L("1"), L("'ABC'")}
                                << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|1|ABC"), L("7|2024-05-01 00:00:00|1899-12-30 10:00:00|1|abc")}
                                << conservada.arg(L("%1"), L("1899-12-30 10:00:00"));
    QTest::newRow("blanco al final") << QStringList{L("7"), dia, hora, L("1"), L("'abc '")}
                                     << QStringList{L("7"), L("'2024-05-01'"), hora, L("1"), L("'abc'")}
                                     << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|1|abc"), L("7|2024-05-01 00:00:00|1899-12-30 10:00:00|1|abc ")}
                                     << conservada.arg(L("%1"), L("1899-12-30 10:00:00"));
    QTest::newRow("nulo y texto vacío") << QStringList{L("7"), dia, hora, L("1"), L("NULL")}
                                        << QStringList{L("7"), L("'2024-05-01'"), hora, L("1"), L("''")}
                                        << QStringList{L("7|2024-05-01|1899-12-30 10:00:00|1|"), L("7|2024-05-01 00:00:00|1899-12-30 10:00:00|1|nulo")}
                                        << conservada.arg(L("%1"), L("1899-12-30 10:00:00"));
  }
  void medianochesGemelas() {
    QFETCH(QStringList, vieja);
    QFETCH(QStringList, gemela);
    QFETCH(QStringList, quedan);
    QFETCH(QString, aviso);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("empresa.sqlite"));
    AvisosFechasSQLite();
    {
      // A file of an earlier version, written by two writers: a table keyed by day and hour, and
      // one without a key, whose rows may repeat.
      auto c = abrirSqlite(ruta, true);
      c->ejecutar(L("CREATE TABLE Lecturas (Cliente int, Fecha datetime, Hora datetime, Valor real, "
                    "Nota text COLLATE NOCASE, PRIMARY KEY (Cliente, Fecha, Hora))"));
      c->ejecutar(L("CREATE TABLE Historial (Cliente int, Fecha date)"));
      c->ejecutar(L("INSERT INTO Lecturas VALUES (%1)").arg(vieja.join(L(", "))));
      if (!gemela.isEmpty()) c->ejecutar(L("INSERT INTO Lecturas VALUES (%1)").arg(gemela.join(L(", "))));
      c->ejecutar(L("INSERT INTO Historial VALUES (7, '2024-05-01 00:00:00'), (7, '2024-05-01')"));
      c->ejecutar(L("PRAGMA user_version = 0"));
    }
    AvisosFechasSQLite();
    const auto filas = [&](Conexion& c) {
      QStringList r;
      Consulta q = c.consulta(L("SELECT Cliente, Fecha, Hora, Valor, Nota FROM Lecturas ORDER BY Cliente, Fecha, Hora"));
      while (q.siguiente()) {
        QStringList f;
        for (int i = 0; i < 5; ++i) f << (q.valor(i).isNull() ? L("nulo") : q.valor(i).toString());
        r << f.join(QLatin1Char('|'));
      }
      return r;
    };
    {
      auto c = abrirSqlite(ruta);
      QCOMPARE(filas(*c), quedan);
      QCOMPARE(c->valor(L("PRAGMA user_version")).toInt(), 1);
      // Without a key both rows are kept, each with the one form.
      QCOMPARE(c->valor(L("SELECT COUNT(*) FROM Historial WHERE Fecha = '2024-05-01'")).toInt(), 2);
    }
    QCOMPARE(AvisosFechasSQLite(), aviso.isEmpty() ? QStringList() : QStringList{aviso.arg(ruta)});
    // Said once: a later opening finds the file done.
    auto c = abrirSqlite(ruta);
    QCOMPARE(filas(*c), quedan);
    QCOMPARE(AvisosFechasSQLite(), QStringList());
  }
};

QTEST_GUILESS_MAIN(PruebaFiltrosFecha)
#include "prueba_filtros_fecha.moc"
