// "Contratos Información" on a generated company (SQLite) into the web office (MariaDB): rows per
// second, peak memory, and the rate at which MariaDB's own bulk path loads the very rows written.
// Usage: consolaweb-bench exportacion --clientes N --socket S --carpeta DIR
// (DIR: the server's file folder).
#include "common/contexto.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "demo/generador.h"
#include "esquema_exportacion.h"
#include "export/general/exportacion_general.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <malloc.h>

int bancoExportacion(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.addOption({QStringLiteral("clientes"), QStringLiteral("clientes"), QStringLiteral("n"), QStringLiteral("100000")});
  p.addOption({QStringLiteral("socket"), QStringLiteral("socket de MariaDB"), QStringLiteral("ruta")});
  p.addOption({QStringLiteral("carpeta"), QStringLiteral("carpeta de ficheros del servidor"), QStringLiteral("ruta")});
  p.process(app);
  const int clientes = p.value(QStringLiteral("clientes")).toInt();
  const QString socket = p.value(QStringLiteral("socket"));
  const QString rutaCarpeta = p.value(QStringLiteral("carpeta"));
  const QDir carpeta(rutaCarpeta);
  try {
    banco::EmpresaSQLite entorno("[mensaje]");
    Contexto& ctx = entorno.ctx;
    ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
    esquema_exportacion::prepararEmpresa(ctx.empresa());
    QElapsedTimer reloj;
    reloj.start();
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    o.soloClientes = true;
    demo::generarEmpresa(ctx.empresa(), o);
    std::printf("Empresa generada: %d clientes en %.1f s\n", clientes, reloj.elapsed() / 1000.0);
    const long memoriaAntes = banco::picoKB();

    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Contratos;
    ProgresoNulo progreso;
    // An empty web office in a new database.
    auto webNueva = [&](const QString& base) {
      ctx.ConexionWeb.reset();
      banco::baseNueva(socket, base);
      ctx.ConexionWeb = std::make_unique<Conexion>(banco::servidor(socket, base));
      ctx.web().abrir();
      esquema_exportacion::prepararWeb(ctx.web());
    };
    {
      // A server just started writes its first large transaction more slowly than later ones, and
      // the bulk load below always comes after the phase: one run into a base of its own first, so
      // both are measured on a server that has worked.
      const QString base = QStringLiteral("bench_export_previa");
      webNueva(base);
      ExportacionGeneral(ctx, op, progreso);
      ctx.ConexionWeb.reset();
      banco::borrarBase(socket, base);
      // What that run freed goes back to the system, so the peak below counts from where it did.
      malloc_trim(0);
    }

    // Each round writes into a new web office, then MariaDB's bulk path loads the same rows into
    // empty tables like those the phase wrote.
    const QString base = QStringLiteral("bench_export_%1").arg(clientes);
    const ParametrosConexion pw = banco::servidor(socket, base);
    const bool conCarga = !rutaCarpeta.isEmpty() && carpeta.exists();
    bool bien = true;
    banco::filaTablaEnRondas(
        QStringLiteral("Contratos Información (exportación general, fase 1)"), QStringLiteral("LOAD DATA"), [&](int) {
          webNueva(base);

          banco::enCalma(socket);
          const banco::PicoDesde pico;
          const banco::CpuDesde cpu;
          reloj.restart();
          const ResultadoExportacion r = ExportacionGeneral(ctx, op, progreso);
          banco::Ronda ronda;
          ronda.segundos = reloj.elapsed() / 1000.0;
          ronda.picoMiB = pico.MiB();
          ronda.filas = r.filasEscritas;
          cpu.imprimir("Exportación");
          std::printf("Exportación: %lld filas (%lld fallidas) en %.2f s = %.0f filas/s\n", qlonglong(ronda.filas),
                      qlonglong(r.filasFallidas), ronda.segundos, ronda.filas / ronda.segundos);
          std::printf("Memoria pico: %ld KB (tras generar: %ld KB)\n", banco::picoKB(), memoriaAntes);
          if (!conCarga) return ronda;
          const banco::ResultadoCarga carga = banco::copiaPorCargaMasiva(
              ctx.web(), pw,
              {{QStringLiteral("DatosRegistrados"), base + QStringLiteral("_DatosRegistrados.txt"), {}},
               {QStringLiteral("ContratosPDF"), base + QStringLiteral("_ContratosPDF.txt"), {}}});
          if (carga.filas != ronda.filas) {
            std::fprintf(stderr, "LOAD DATA cargó %lld filas de %lld\n", qlonglong(carga.filas), qlonglong(ronda.filas));
            bien = false;
          }
          ronda.tasaLimite = carga.filas / carga.segundos;
          std::printf("LOAD DATA: %lld filas en %.2f s = %.0f filas/s\n", qlonglong(carga.filas), carga.segundos,
                      ronda.tasaLimite);
          return ronda;
        });
    ctx.ConexionWeb.reset();
    banco::borrarBase(socket, base);
    if (!bien) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 1;
  }
  return 0;
}
