// "Datos Registrados" of the export of changes on a generated company (SQLite) whose web office
// (MariaDB) a general export has filled: rows per second of DatosRegistrados and DatosRD, peak memory,
// MariaDB's own bulk-load rate (LOAD DATA LOCAL INFILE) for the very rows written, and the time of a
// run with nothing flagged. Usage: consolaweb-bench cambios [clientes=100000]; needs
// CONSOLAWEB_MYSQL_SOCKET (scripts/bench-cambios).
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "demo/generador.h"
#include "export/cambios/exportacion_cambios.h"
#include "bd_prueba.h"
#include "esquema_exportacion.h"
#include "empresa_clientes.h"
#include "soporte_bench.h"
#include "bancos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
// When each phase started.
struct ProgresoReloj : Progreso {
  QElapsedTimer reloj;
  QList<QPair<QString, qint64>> inicios;
  ProgresoReloj() { reloj.start(); }
  void fase(const QString& t, qint64) override { inicios << qMakePair(t, reloj.elapsed()); }
  void avance(qint64, const QString&) override {}
  void terminar() override { inicios << qMakePair(QStringLiteral("fin"), reloj.elapsed()); }
  double segundos(const QString& fase) const {
    for (int i = 0; i + 1 < inicios.size(); ++i)
      if (inicios[i].first == fase) return (inicios[i + 1].second - inicios[i].second) / 1000.0;
    return 0;
  }
};
}  // namespace

int bancoCambios(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (!banco::hayServidor("scripts/bench-cambios")) return 2;
  try {
    banco::EmpresaSQLite entorno("mensaje:");
    Contexto& ctx = entorno.ctx;
    QElapsedTimer reloj;
    reloj.start();
    empresaDeClientes(ctx, clientes);
    const qint64 marcados = ctx.empresa()
                                .valor(QStringLiteral("SELECT COUNT(*) FROM Abonados WHERE ActualizarWeb = 'S'"))
                                .toLongLong();
    std::printf("clientes %d (%lld marcados): empresa generada en %.1f s\n", clientes, qlonglong(marcados),
                reloj.elapsed() / 1000.0);

    const ParametrosConexion pw = prueba::mariadbNueva(QStringLiteral("bench_cambios"));
    const QString base = pw.baseDatos;
    ctx.ConexionWeb = std::make_unique<Conexion>(pw);
    ctx.web().abrir();
    esquema_exportacion::prepararWeb(ctx.web());
    {
      ProgresoNulo nulo;
      OpcionesExportacionGeneral og;
      og.opcion = OpcionExportacion::Contratos;
      reloj.restart();
      ExportacionGeneral(ctx, og, nulo);
      std::printf("web llenada por la exportación general en %.1f s (%lld DatosRegistrados)\n", reloj.elapsed() / 1000.0,
                  qlonglong(ctx.web().contarFilas(nombres::DatosRegistrados)));
    }

    OpcionesExportacionCambios op;
    op.opcion = OpcionCambios::Generales;
    // The run clears the flags of the customers it published: each round after the first flags the
    // same ones again, and then finds the web as the first found it (their rows already there).
    ctx.empresa().ejecutar(QStringLiteral(
        "CREATE TABLE bench_marcados AS SELECT CodAbonado FROM Abonados WHERE Empresa = 1 AND ActualizarWeb = 'S'"));
    banco::filaTablaEnRondas(
        QStringLiteral("Actualizar Cambios: Datos Registrados y Datos RD"), QStringLiteral("LOAD DATA"), [&](int i) {
          if (i > 0)
            ctx.empresa().ejecutar(QStringLiteral("UPDATE Abonados SET ActualizarWeb = 'S' WHERE Empresa = 1 AND "
                                                  "CodAbonado IN (SELECT CodAbonado FROM bench_marcados)"));
          ProgresoReloj progreso;
          banco::enCalma(pw.socket);
          const long antes = banco::picoMiB();
          const banco::PicoDesde picoCambios;
          reloj.restart();
          const ResultadoExportacionCambios r = ExportacionCambios(ctx, op, progreso);
          const double total = reloj.elapsed() / 1000.0;
          const long pico = banco::picoMiB();
          const double sDR = progreso.segundos(QStringLiteral("Datos Registrados"));
          const double sRD = progreso.segundos(QStringLiteral("Datos RD"));
          const qint64 n = r.seleccionados;
          std::printf("cambios: %.2f s en total, %lld clientes (%lld logins creados, %lld desmarcados, %lld filas fallidas)\n",
                      total, qlonglong(n), qlonglong(r.loginsCreados), qlonglong(r.desmarcados), qlonglong(r.filasFallidas));
          std::printf("  DatosRegistrados: %.2f s = %.0f filas/s; DatosRD: %.2f s = %.0f filas/s\n", sDR, n / sDR, sRD, n / sRD);
          std::printf("memoria: pico de la ejecución %ld MiB (antes %ld MiB)\n", pico, antes);
          banco::Ronda ronda;
          ronda.filas = 2 * n;
          ronda.segundos = sDR + sRD;
          ronda.picoMiB = picoCambios.MiB();
          // The very rows written, bulk-loaded by MariaDB itself into copies of the two tables.
          const banco::ResultadoCarga carga = banco::copiaPorCargaMasiva(
              ctx.web(), pw,
              {{nombres::DatosRegistrados, QStringLiteral("cambios_dr_%1.tsv").arg(clientes),
                QStringLiteral("CodigoCliente IN (SELECT CodigoCliente FROM `DatosRD`)")},
               {nombres::DatosRD, QStringLiteral("cambios_rd_%1.tsv").arg(clientes), {}}});
          ronda.tasaLimite = carga.filas / carga.segundos;
          std::printf("LOAD DATA LOCAL INFILE: %lld filas en %.2f s (%.0f/s)\n", qlonglong(carga.filas), carga.segundos,
                      ronda.tasaLimite);
          return ronda;
        });

    // Nothing flagged now: the run only selects and counts.
    ProgresoNulo nulo;
    reloj.restart();
    ExportacionCambios(ctx, op, nulo);
    std::printf("sin clientes marcados: %.2f s\n", reloj.elapsed() / 1000.0);
    ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(base));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
