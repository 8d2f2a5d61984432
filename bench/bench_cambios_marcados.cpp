// "Actualizar Cambios" ("Datos Registrados") with 1 and with 1,000 flagged customers, on a generated
// company (SQLite) whose web office a general export has filled, the web on SQLite and, when
// CONSOLAWEB_MYSQL_SOCKET is set, on MariaDB: the run's fixed cost (the time with one customer) and
// its cost per customer ((time with 1,000 − time with 1) / 999), each the median of the rounds
// (CONSOLAWEB_RONDAS), with the time to the first phase and to its first row.
// Usage: consolaweb-bench cambios_marcados [clientes=20000] (scripts/bench-cambios-marcados).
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
#include <algorithm>
#include <cstdio>

namespace {
// When the first phase began and when its first row came.
struct ProgresoReloj : Progreso {
  QElapsedTimer reloj;
  qint64 primeraFase = -1, primeraFila = -1;
  ProgresoReloj() { reloj.start(); }
  void fase(const QString&, qint64) override {
    if (primeraFase < 0) primeraFase = reloj.elapsed();
  }
  void avance(qint64, const QString&) override {
    if (primeraFila < 0) primeraFila = reloj.elapsed();
  }
  void terminar() override {}
};

struct Medida {
  double segundos = 0, aFase = 0, aFila = 0;
  qint64 seleccionados = 0;
};

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Flags the first `n` customers the general export published and runs the export of changes.
Medida medir(Contexto& ctx, int n) {
  Conexion& e = ctx.empresa();
  e.ejecutar(QStringLiteral("UPDATE Abonados SET ActualizarWeb = 'N' WHERE Empresa = 1"));
  e.ejecutar(QStringLiteral("UPDATE Abonados SET ActualizarWeb = 'S' WHERE Empresa = 1 AND CodAbonado IN "
                            "(SELECT CodAbonado FROM bench_marcados ORDER BY CodAbonado LIMIT ?)"),
             {n});
  if (ctx.web().motor() == Motor::MySQL) banco::enCalma(ctx.web().parametros().socket);
  OpcionesExportacionCambios op;
  op.opcion = OpcionCambios::Generales;
  ProgresoReloj progreso;
  QElapsedTimer reloj;
  reloj.start();
  const ResultadoExportacionCambios r = ExportacionCambios(ctx, op, progreso);
  Medida m;
  m.segundos = reloj.elapsed() / 1000.0;
  m.aFase = progreso.primeraFase / 1000.0;
  m.aFila = progreso.primeraFila / 1000.0;
  m.seleccionados = r.seleccionados;
  return m;
}

void medirWeb(Contexto& ctx, const QString& motor) {
  Conexion& e = ctx.empresa();
  {
    ProgresoNulo nulo;
    OpcionesExportacionGeneral og;
    og.opcion = OpcionExportacion::Contratos;
    QElapsedTimer reloj;
    reloj.start();
    ExportacionGeneral(ctx, og, nulo);
    std::printf("web %s llenada por la exportación general en %.1f s (%lld DatosRegistrados)\n", qPrintable(motor),
                reloj.elapsed() / 1000.0, qlonglong(ctx.web().contarFilas(nombres::DatosRegistrados)));
  }
  // The customers a run publishes are those the general export published.
  e.ejecutar(QStringLiteral("DELETE FROM bench_marcados"));
  {
    Transaccion t(e);
    Consulta c = ctx.web().consulta(QStringLiteral("SELECT CodigoCliente FROM DatosRegistrados ORDER BY CodigoCliente"));
    while (c.siguiente()) e.ejecutar(QStringLiteral("INSERT INTO bench_marcados VALUES (?)"), {c.valor(0)});
    t.confirmar();
  }
  medir(ctx, 1);  // unmeasured: the first run opens what later runs find open
  const int marcados[] = {1, 1000};
  std::vector<double> tiempos[2], aFase[2], aFila[2];
  qint64 seleccionados[2] = {0, 0};
  for (int ronda = 0; ronda < banco::rondas(); ++ronda)
    for (int k = 0; k < 2; ++k) {
      const Medida m = medir(ctx, marcados[k]);
      tiempos[k].push_back(m.segundos);
      aFase[k].push_back(m.aFase);
      aFila[k].push_back(m.aFila);
      seleccionados[k] = m.seleccionados;
      std::printf("ronda %d, web %s, %d marcados (%lld publicados): %.3f s; primera fase a los %.3f s, primera fila a los %.3f s\n",
                  ronda + 1, qPrintable(motor), marcados[k], qlonglong(m.seleccionados), m.segundos, m.aFase, m.aFila);
      std::fflush(stdout);
    }
  const double fijo = mediana(tiempos[0]), mil = mediana(tiempos[1]);
  const double porCliente = (mil - fijo) / double(std::max<qint64>(1, seleccionados[1] - seleccionados[0]));
  std::printf("web %s: coste fijo (1 cliente) %.3f s, 1.000 clientes %.3f s, por cliente %.2f ms; primera fase a los %.3f s, "
              "primera fila a los %.3f s (medianas de %d rondas)\n",
              qPrintable(motor), fijo, mil, porCliente * 1000, mediana(aFase[0]), mediana(aFila[0]), banco::rondas());
  const QString camino = QStringLiteral("Actualizar Cambios, web %1: ").arg(motor);
  banco::filaTabla(camino + QStringLiteral("1 cliente marcado"), seleccionados[0], fijo, {}, 0, 0);
  banco::filaTabla(camino + QStringLiteral("1.000 clientes marcados"), seleccionados[1], mil, {}, 0, 0);
}
}  // namespace

int bancoCambiosMarcados(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 20000;
  try {
    banco::EmpresaSQLite entorno("mensaje:");
    Contexto& ctx = entorno.ctx;
    empresaDeClientes(ctx, clientes);
    ctx.empresa().ejecutar(QStringLiteral("CREATE TABLE bench_marcados (CodAbonado INTEGER)"));
    std::printf("clientes %d\n", clientes);

    ctx.ConexionWeb = prueba::sqlite(entorno.dir, QStringLiteral("web.sqlite"));
    esquema_exportacion::prepararWeb(ctx.web());
    medirWeb(ctx, QStringLiteral("SQLite"));
    ctx.ConexionWeb.reset();

    if (!qEnvironmentVariableIsEmpty("CONSOLAWEB_MYSQL_SOCKET")) {
      const ParametrosConexion pw = prueba::mariadbNueva(QStringLiteral("bench_marcados"));
      ctx.ConexionWeb = std::make_unique<Conexion>(pw);
      ctx.web().abrir();
      esquema_exportacion::prepararWeb(ctx.web());
      medirWeb(ctx, QStringLiteral("MariaDB"));
      ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(pw.baseDatos));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
