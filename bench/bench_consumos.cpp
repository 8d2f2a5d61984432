// "Actualizar Consumos Año Actual" over a generated year: invoice groups per second into a
// ConsumosRD that already holds every customer (clearing included), peak memory of the rebuild,
// and, in the same run, MariaDB's own bulk-load rate (LOAD DATA LOCAL INFILE through the mariadb
// client) for the resulting rows.
// Usage: consolaweb-bench consumos [clientes=100000]; needs CONSOLAWEB_MYSQL_SOCKET
// (scripts/bench-consumos).
#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "demo/tablas.h"
#include "export/consumos/consumos_anio.h"
#include "bd_prueba.h"
#include "esquema_exportacion.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
constexpr int anio = 2025;

// Notes when the selection is open (the rebuild reports its phase right after opening it).
struct ProgresoCronometrado : Progreso {
  QElapsedTimer* reloj = nullptr;
  qint64 abierta = -1;
  void fase(const QString&, qint64) override { abierta = reloj->elapsed(); }
  void avance(qint64, const QString&) override {}
  void terminar() override {}
};

// Twelve invoices per customer: monthly customers one per month; every fifth customer is billed
// every two months, with a correcting invoice for each period (two invoices, one group). Written
// as the billing suite writes them, a month's run at a time, so the table's order follows its key.
void generar(Conexion& e, int clientes) {
  Transaccion t(e);
  demo::insertar(e, nombres::Periodos, {QStringLiteral("empresa"), QStringLiteral("Tipo"), QStringLiteral("Meses")},
                 {1, QStringLiteral("M"), 1});
  demo::insertar(e, nombres::Periodos, {QStringLiteral("empresa"), QStringLiteral("Tipo"), QStringLiteral("Meses")},
                 {1, QStringLiteral("B"), 2});
  Sentencia r(e, QStringLiteral("INSERT INTO ReciboGrafico (Empresa, \"AñoLectura\", BimLectura, CodAbonado, NumFactura, "
                                "TipoPeriodo, Fecha) VALUES (1, ?, ?, ?, ?, ?, ?)"));
  Sentencia p(e, QStringLiteral("INSERT INTO FacturaPeaje (Empresa, \"Año\", Mes, CodAbonado, NumFactura, TotConsumoP1, "
                                "TotConsumoP2, TotConsumoP3, TotConsumoP4, TotConsumoP5, TotConsumoP6) "
                                "VALUES (1, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"));
  Sentencia l(e, QStringLiteral("INSERT INTO ClientesPassword (Empresa, Cliente, Usuario, Password) VALUES (1, ?, ?, ?)"));
  for (int c = 1; c <= clientes; ++c) l.ejecutar({c, QString::number(c), QStringLiteral("clave%1").arg(c)});
  int numero = 0;
  for (int i = 0; i < 12; ++i) {
    for (int c = 1; c <= clientes; ++c) {
      const bool bimestral = c % 5 == 0;
      const int bim = bimestral ? i / 2 + 1 : i + 1;
      ++numero;
      r.ejecutar({anio, bim, c, numero, bimestral ? QStringLiteral("B") : QStringLiteral("M"),
                  QDateTime(QDate(anio, std::min(12, bim * (bimestral ? 2 : 1)), 1), QTime(0, 0))});
      p.ejecutar({anio, bim, c, numero, 100.0 + i, 50.5, 10.25});
    }
  }
  t.confirmar();
}
}  // namespace

int bancoConsumos(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (!banco::hayServidor("scripts/bench-consumos")) return 2;
  try {
    banco::EmpresaSQLite entorno("mensaje:");
    Contexto& ctx = entorno.ctx;
    QElapsedTimer reloj;
    reloj.start();
    esquema_exportacion::prepararEmpresa(ctx.empresa());
    generar(ctx.empresa(), clientes);
    std::printf("clientes %d: empresa generada (%d facturas) en %.1f s\n", clientes, clientes * 12, reloj.elapsed() / 1000.0);

    const ParametrosConexion pw = prueba::mariadbNueva(QStringLiteral("bench_consumos"));
    const QString base = pw.baseDatos;
    ctx.ConexionWeb = std::make_unique<Conexion>(pw);
    Conexion& w = ctx.web();
    w.abrir();
    demo::crearTablas(w, {tablas::consumos_rd::definicion()});
    // Every customer already has a row, with last year's figures.
    QStringList anteriores;
    for (int m = 1; m <= 12; ++m) anteriores << tablas::consumos_rd::columna(m, 1, true);
    w.ejecutar(QStringLiteral("INSERT INTO ConsumosRD (CodigoCliente, Usuario, Password, AnioActual, AnioAnterior, %1) "
                              "SELECT seq, seq, 'x', %2, %3, %4 FROM seq_1_to_%5")
                   .arg(anteriores.join(QStringLiteral(", ")))
                   .arg(anio)
                   .arg(anio - 1)
                   .arg(QStringList(12, QStringLiteral("seq % 97")).join(QStringLiteral(", ")))
                   .arg(clientes));

    ControlErrores errores(entorno.dialogos);
    // Each round finds every customer's row already there (the round before leaves this year's).
    banco::filaTablaEnRondas(QStringLiteral("Actualizar Consumos Año Actual"), QStringLiteral("LOAD DATA"), [&](int) {
      ProgresoCronometrado progreso;
      progreso.reloj = &reloj;
      banco::enCalma(pw.socket);
      const long antes = banco::picoMiB();
      const banco::PicoDesde picoReconstruccion;
      reloj.restart();
      const ResultadoConsumos r = ActualizarConsumosAnioActual(ctx, FiltroFacturas::Todas, progreso, errores, anio);
      const double segundos = reloj.elapsed() / 1000.0;
      const long pico = banco::picoMiB();
      std::printf("reconstrucción: %.1f s, %lld grupos (%.0f/s), %lld clientes (%.0f filas/s), %lld nuevas, completada %s\n",
                  segundos, qlonglong(r.grupos), r.grupos / segundos, qlonglong(r.clientes), r.clientes / segundos,
                  qlonglong(r.filasNuevas), r.completado ? "sí" : "no");
      std::printf("  de ellos %.1f s hasta abrir la selección de la empresa (SQLite); después %.0f filas/s\n",
                  progreso.abierta / 1000.0, r.clientes / (segundos - progreso.abierta / 1000.0));
      std::printf("memoria: pico de la reconstrucción %ld MiB (antes %ld MiB)\n", pico, antes);
      banco::Ronda ronda;
      ronda.filas = r.clientes;
      ronda.segundos = segundos;
      ronda.picoMiB = picoReconstruccion.MiB();
      // The same rows bulk-loaded by MariaDB itself.
      const banco::ResultadoCarga carga =
          banco::copiaPorCargaMasiva(w, pw, {{nombres::ConsumosRD, QStringLiteral("consumos_%1.tsv").arg(clientes), {}}});
      ronda.tasaLimite = carga.filas / carga.segundos;
      std::printf("LOAD DATA LOCAL INFILE: %lld filas de ConsumosRD en %.1f s (%.0f/s)\n", qlonglong(carga.filas),
                  carga.segundos, ronda.tasaLimite);
      return ronda;
    });
    w.ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(base));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
