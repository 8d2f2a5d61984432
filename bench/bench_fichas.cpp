// A request window over many requests of one company, company database on SQLite and on MariaDB:
// time to the first record, to the last, to a save with its requery and find-back, and until the
// customer search list shows every customer; peak memory; and, in the same run, a forward-only read
// of the same rows. Usage: bench_fichas [solicitudes=200000] [clientes=100000]; MariaDB when
// CONSOLAWEB_MYSQL_SOCKET is set (scripts/bench-fichas).
#include "bd_prueba.h"
#include "common/db/nombres_tablas.h"
#include "common/fichas/controlador_ficha.h"
#include "common/ui/lista_busqueda.h"
#include "fixturas_solicitudes.h"
#include "requests/fichas_solicitudes.h"
#include "soporte_bench.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {
void generar(Conexion& c, int solicitudes, int clientes) {
  Transaccion t(c);
  Sentencia s(c, QStringLiteral("INSERT INTO %1 (Empresa, NumeroCliente, FechaInicial, FechaFinal, FechaRegistro, HoraRegistro, "
                                "Observaciones) VALUES (?,?,?,?,?,?,?)")
                     .arg(c.citar(nombres::WEBISolicitudFacturas)));
  const QDate base(2020, 1, 1);
  for (int i = 0; i < solicitudes; ++i) {
    const QDate d = base.addDays(i % 1500);
    s.ejecutar({1, 1000 + i / 3, c.adaptar(d.startOfDay()), c.adaptar(d.addDays(60).startOfDay()),
                c.adaptar(d.addDays(61).startOfDay()),
                c.adaptar(QDateTime(QDate(1899, 12, 30), QTime((i / 60) % 24, i % 60, i % 7))),
                QStringLiteral("Solicitud de prueba número %1").arg(i)});
  }
  Sentencia d(c, QStringLiteral("INSERT INTO %1 (Empresa, CodigoCliente, TitularNombre) VALUES (?,?,?)")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)));
  for (int i = 0; i < clientes; ++i) d.ejecutar({1, 1000 + i, QStringLiteral("TITULAR %1").arg(i, 6, 10, QLatin1Char('0'))});
  t.confirmar();
}

void medir(bool mariadb, int solicitudes, int clientes) {
  fixturas::Bases b(mariadb);
  Conexion& c = *b.ctx.ConexionEmpresa;
  std::printf("== %s: %d solicitudes, %d clientes ==\n", mariadb ? "MariaDB" : "SQLite", solicitudes, clientes);
  generar(c, solicitudes, clientes);

  QElapsedTimer r;
  r.start();
  {
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM %1 WHERE Empresa = ? ORDER BY NumeroCliente, FechaInicial, "
                                           "FechaRegistro, HoraRegistro")
                                .arg(c.citar(nombres::WEBISolicitudFacturas)),
                            {1});
    // Every value of every row, as a reader of the rows would take them.
    const int columnas = q.columnas();
    qint64 n = 0;
    while (q.siguiente())
      for (int i = 0; i < columnas; ++i) n += q.valor(i).isNull() ? 0 : 1;
  }
  const qint64 lectura = r.elapsed();
  std::printf("lectura hacia delante de las filas: %lld ms\n", lectura);

  const long antes = banco::memoriaMiB("VmRSS:");
  banco::reiniciarPico();
  QElapsedTimer t;
  t.start();
  ControladorFicha f(b.ctx, declaracionSolicitud(VarianteSolicitud::Facturas));
  f.cargar();
  const qint64 claves = t.elapsed();
  f.actual();
  const qint64 primero = t.restart();
  std::printf("primer registro: %lld ms (lista de claves %lld ms)\n", primero, claves);
  f.ultimo();
  f.actual();
  std::printf("último registro: %lld ms\n", t.restart());
  const QVariantMap v{{QStringLiteral("NumeroCliente"), 500000},
                      {QStringLiteral("FechaInicial"), QDate(2024, 1, 1).startOfDay()},
                      {QStringLiteral("FechaFinal"), QDate(2024, 3, 1).startOfDay()},
                      {QStringLiteral("FechaRegistro"), QDate(2024, 3, 2).startOfDay()},
                      {QStringLiteral("HoraRegistro"), QDateTime(QDate(1899, 12, 30), QTime(10, 30))},
                      {QStringLiteral("Observaciones"), QStringLiteral("nueva")}};
  if (!f.hayDuplicado(v, true)) f.grabar(v, true);
  const qint64 grabar = t.restart();
  std::printf("grabar, releer y volver al registro: %lld ms (posición %d de %d)\n", grabar, f.posicion(), f.cuenta());

  QTableView rejilla;
  ListaBusqueda lista(&rejilla, b.dialogos);
  lista.alternar(QStringLiteral("CmdBuscar(0)"), {0, 0}, c,
                 QStringLiteral("SELECT CodigoCliente, TitularNombre FROM %1 WHERE Empresa = ? ORDER BY CodigoCliente")
                     .arg(c.citar(nombres::WEBIDatosRegistrados)),
                 {1});
  QAbstractItemModel* m = rejilla.model();
  while (m->canFetchMore({})) m->fetchMore({});
  std::printf("lista de búsqueda con %d clientes: %lld ms\n", m->rowCount(), t.restart());
  const long pico = banco::memoriaMiB("VmHWM:") - antes;
  std::printf("memoria: pico %ld MiB por encima de la ventana vacía (%ld MiB)\n", pico, antes);
  // The table's rows: each time over the requests, beside the forward-only read of the same rows.
  const QString motor = mariadb ? QStringLiteral("MariaDB") : QStringLiteral("SQLite");
  const double tasaLectura = solicitudes / (std::max<qint64>(lectura, 1) / 1000.0);
  const QString limite = QStringLiteral("lectura hacia delante de las filas");
  banco::filaTabla(QStringLiteral("Ventana de solicitudes, %1: primer registro").arg(motor), solicitudes, primero / 1000.0,
                   limite, tasaLectura, pico);
  banco::filaTabla(QStringLiteral("Ventana de solicitudes, %1: grabar y volver al registro").arg(motor), solicitudes,
                   grabar / 1000.0, limite, tasaLectura, pico);
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int solicitudes = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int clientes = argc > 2 ? std::atoi(argv[2]) : 100000;
  try {
    medir(false, solicitudes, clientes);
    if (prueba::hayMariaDB()) medir(true, solicitudes, clientes);
    else std::printf("Sin servidor MariaDB: solo SQLite (use scripts/bench-fichas)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
