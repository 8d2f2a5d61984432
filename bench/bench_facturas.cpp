// "Facturas Información" on a generated company: invoices per second into FacturasPDF and
// FacturasImprimir, peak memory of the phase, and, in the same run, MariaDB's own bulk-load rate
// (LOAD DATA LOCAL INFILE through the mariadb client) for the same FacturasImprimir rows.
// Usage: bench_facturas [clientes=10000]; needs CONSOLAWEB_MYSQL_SOCKET (scripts/bench-facturas).
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "demo/generador.h"
#include "demo/generador_facturas.h"
#include "demo/tablas.h"
#include "export/general/exportacion_general.h"
#include "bd_prueba.h"
#include "esquema_exportacion.h"
#include "soporte_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (!banco::hayServidor("scripts/bench-facturas")) return 2;
  try {
    banco::EmpresaSQLite entorno("mensaje:");
    Contexto& ctx = entorno.ctx;
    QElapsedTimer reloj;
    reloj.start();
    demo::crearTablas(ctx.empresa(), demo::tablasEmpresa());
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    demo::generarFacturas(ctx.empresa(), o, 2024);
    std::printf("clientes %d: empresa generada en %.1f s\n", clientes, reloj.elapsed() / 1000.0);

    ProgresoNulo progreso;
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Facturas;
    op.textoAnio = QStringLiteral("2024");
    // Each round into a new web office, then the same FacturasImprimir rows bulk-loaded by MariaDB itself.
    banco::filaTablaEnRondas(
        QStringLiteral("Facturas Información (exportación general)"), QStringLiteral("LOAD DATA de FacturasImprimir"), [&](int) {
          const ParametrosConexion pw = prueba::mariadbNueva(QStringLiteral("bench_facturas"));
          ctx.ConexionWeb = std::make_unique<Conexion>(pw);
          ctx.web().abrir();
          esquema_exportacion::prepararWeb(ctx.web());
          banco::enCalma(pw.socket);
          const long antes = banco::picoMiB();
          const banco::PicoDesde picoFase;
          const banco::CpuDesde cpu;
          reloj.restart();
          const ResultadoExportacion r = ExportacionGeneral(ctx, op, progreso);
          const double segundos = reloj.elapsed() / 1000.0;
          cpu.imprimir("fase");
          const long pico = banco::picoMiB();
          banco::Ronda ronda;
          ronda.segundos = segundos;
          ronda.picoMiB = picoFase.MiB();
          const qint64 facturas = ctx.web().contarFilas(QStringLiteral("FacturasPDF"));
          ronda.filas = ctx.web().contarFilas(nombres::FacturasImprimir);
          const qint64 lineas = ctx.web().contarFilas(nombres::FacturaPeajeLineas);
          std::printf("fase: %.1f s, %lld facturas (%.0f/s en FacturasPDF), %lld filas de FacturasImprimir (%.0f/s), "
                      "%lld líneas, %lld fallidas\n",
                      segundos, qlonglong(facturas), facturas / segundos, qlonglong(ronda.filas), ronda.filas / segundos,
                      qlonglong(lineas), qlonglong(r.filasFallidas));
          std::printf("memoria: pico de la fase %ld MiB (antes de la fase %ld MiB)\n", pico, antes);
          const banco::ResultadoCarga carga = banco::copiaPorCargaMasiva(
              ctx.web(), pw, {{nombres::FacturasImprimir, QStringLiteral("facturas_imprimir_%1.tsv").arg(clientes), {}}},
              QStringLiteral("SET SESSION innodb_strict_mode = OFF"));
          ronda.tasaLimite = carga.filas / carga.segundos;
          std::printf("LOAD DATA LOCAL INFILE: %lld filas de FacturasImprimir en %.1f s (%.0f/s)\n", qlonglong(carga.filas),
                      carga.segundos, ronda.tasaLimite);
          ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(pw.baseDatos));
          ctx.ConexionWeb.reset();
          return ronda;
        });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
