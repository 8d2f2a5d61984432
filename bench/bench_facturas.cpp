// "Facturas Información" on a generated company, with its web office on MariaDB, on SQLite or on
// each in turn: invoices per second into FacturasPDF and FacturasImprimir and peak memory of the
// phase, beside the limit of that engine measured in the same run for the same FacturasImprimir
// rows (MariaDB: its own bulk load, LOAD DATA LOCAL INFILE through the mariadb client; SQLite: one
// prepared INSERT stepped once a row in one transaction, through SQLite's own interface). With two
// sizes or more, how the phase's time grows per doubling of the customers (×2.00 is linear).
// Usage: consolaweb-bench facturas [--web sqlite|mariadb|ambas] [clientes ...]
// (default: mariadb, 10000); MariaDB needs CONSOLAWEB_MYSQL_SOCKET (scripts/bench-facturas).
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
#include "bancos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <cmath>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

namespace {
sqlite3* manejador(const Conexion& c) {
  const QVariant h = c.bd().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) throw std::runtime_error("sin manejador de SQLite");
  return *static_cast<sqlite3* const*>(h.constData());
}

void comprobar(sqlite3* h, int codigo, const char* que) {
  if (codigo != SQLITE_OK && codigo != SQLITE_DONE && codigo != SQLITE_ROW)
    throw std::runtime_error(std::string(que) + ": " + sqlite3_errmsg(h));
}

// The FacturasImprimir rows the phase wrote, inserted into an empty copy of the table (its key
// too) by one prepared INSERT stepped once a row, in one transaction: what SQLite itself takes,
// with nothing of the program between. The rows are read back from the table as they go in.
banco::ResultadoCarga insercionSqlite(Conexion& web) {
  const QString tabla = nombres::FacturasImprimir, copia = tabla + QStringLiteral("Carga");
  QString ddl = web.valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {tabla}).toString();
  ddl.replace(QRegularExpression(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(["`]?)%1\1)").arg(tabla),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("CREATE TABLE ") + web.citar(copia));
  web.ejecutar(ddl);
  const int columnas = int(web.columnas(tabla).size());
  QStringList marcas;
  for (int i = 0; i < columnas; ++i) marcas << QStringLiteral("?");
  sqlite3* h = manejador(web);
  const QByteArray leer = QStringLiteral("SELECT * FROM %1").arg(web.citar(tabla)).toUtf8();
  const QByteArray escribir =
      QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(web.citar(copia), marcas.join(QLatin1Char(','))).toUtf8();
  banco::ResultadoCarga r;
  QElapsedTimer reloj;
  reloj.start();
  comprobar(h, sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
  sqlite3_stmt *sel = nullptr, *ins = nullptr;
  comprobar(h, sqlite3_prepare_v2(h, leer.constData(), int(leer.size()), &sel, nullptr), "SELECT");
  comprobar(h, sqlite3_prepare_v2(h, escribir.constData(), int(escribir.size()), &ins, nullptr), "INSERT");
  int paso;
  while ((paso = sqlite3_step(sel)) == SQLITE_ROW) {
    for (int i = 0; i < columnas; ++i) sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i));
    comprobar(h, sqlite3_step(ins), "INSERT");
    sqlite3_reset(ins);
    ++r.filas;
  }
  comprobar(h, paso, "SELECT");
  sqlite3_finalize(sel);
  sqlite3_finalize(ins);
  comprobar(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
  r.segundos = reloj.elapsed() / 1000.0;
  return r;
}

void borrarSqlite(const QString& ruta) {
  for (const char* resto : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(resto));
}
}  // namespace

int bancoFacturas(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::optional<banco::MotoresYTamanos> pedido = banco::motoresYTamanos(
      app.arguments().mid(1), QStringLiteral("mariadb"), 10000,
      "consolaweb-bench facturas [--web sqlite|mariadb|ambas] [clientes ...]", "scripts/bench-facturas");
  if (!pedido) return 2;
  const std::vector<Motor>& motores = pedido->motores;
  const std::vector<int>& tamanos = pedido->tamanos;
  const auto nombreMotor = [](Motor m) { return m == Motor::SQLite ? "SQLite" : "MariaDB"; };
  std::map<Motor, std::vector<std::pair<int, double>>> tiempos;  // customers and seconds of the phase
  try {
    for (const int clientes : tamanos) {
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
      for (const Motor motor : motores) {
        const bool sqlite = motor == Motor::SQLite;
        std::printf("== web en %s, %d clientes ==\n", nombreMotor(motor), clientes);
        // Each round into a new web office, then the same FacturasImprimir rows by the engine's limit.
        const banco::Ronda mediana = banco::filaTablaEnRondas(
            QStringLiteral("Facturas Información (exportación general), web %1").arg(QLatin1String(nombreMotor(motor))),
            sqlite ? QStringLiteral("INSERT preparado de FacturasImprimir") : QStringLiteral("LOAD DATA de FacturasImprimir"),
            [&](int ronda) {
              ParametrosConexion pw;
              const QString ruta = entorno.dir.filePath(QStringLiteral("web_%1_%2.sqlite").arg(clientes).arg(ronda));
              if (sqlite) {
                ctx.ConexionWeb = prueba::sqlite(entorno.dir, QFileInfo(ruta).fileName());
              } else {
                pw = prueba::mariadbNueva(QStringLiteral("bench_facturas"));
                ctx.ConexionWeb = std::make_unique<Conexion>(pw);
                ctx.web().abrir();
              }
              esquema_exportacion::prepararWeb(ctx.web());
              if (!sqlite) banco::enCalma(pw.socket);
              const long antes = banco::picoMiB();
              const banco::PicoDesde picoFase;
              const banco::CpuDesde cpu;
              reloj.restart();
              const ResultadoExportacion r = ExportacionGeneral(ctx, op, progreso);
              const double segundos = reloj.elapsed() / 1000.0;
              cpu.imprimir("fase");
              const long pico = banco::picoMiB();
              banco::Ronda hecha;
              hecha.segundos = segundos;
              hecha.picoMiB = picoFase.MiB();
              const qint64 facturas = ctx.web().contarFilas(QStringLiteral("FacturasPDF"));
              hecha.filas = ctx.web().contarFilas(nombres::FacturasImprimir);
              const qint64 lineas = ctx.web().contarFilas(nombres::FacturaPeajeLineas);
              std::printf("fase: %.1f s, %lld facturas (%.0f/s en FacturasPDF), %lld filas de FacturasImprimir (%.0f/s), "
                          "%lld líneas, %lld fallidas\n",
                          segundos, qlonglong(facturas), facturas / segundos, qlonglong(hecha.filas), hecha.filas / segundos,
                          qlonglong(lineas), qlonglong(r.filasFallidas));
              std::printf("memoria: pico de la fase %ld MiB (antes de la fase %ld MiB)\n", pico, antes);
              if (sqlite) {
                const banco::ResultadoCarga carga = insercionSqlite(ctx.web());
                hecha.tasaLimite = carga.filas / carga.segundos;
                std::printf("INSERT preparado en una transacción: %lld filas de FacturasImprimir en %.1f s (%.0f/s)\n",
                            qlonglong(carga.filas), carga.segundos, hecha.tasaLimite);
                ctx.ConexionWeb.reset();
                borrarSqlite(ruta);
              } else {
                const banco::ResultadoCarga carga = banco::copiaPorCargaMasiva(
                    ctx.web(), pw, {{nombres::FacturasImprimir, QStringLiteral("facturas_imprimir_%1.tsv").arg(clientes), {}}},
                    QStringLiteral("SET SESSION innodb_strict_mode = OFF"));
                hecha.tasaLimite = carga.filas / carga.segundos;
                std::printf("LOAD DATA LOCAL INFILE: %lld filas de FacturasImprimir en %.1f s (%.0f/s)\n",
                            qlonglong(carga.filas), carga.segundos, hecha.tasaLimite);
                ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(pw.baseDatos));
                ctx.ConexionWeb.reset();
              }
              return hecha;
            });
        if (mediana.proporcion() > 0)
          std::printf("web en %s, %d clientes: la fase tarda %.2f veces lo que el límite\n", nombreMotor(motor), clientes,
                      1.0 / mediana.proporcion());
        tiempos[motor].emplace_back(clientes, mediana.segundos);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  // How the time grows from each size to the next, brought to a doubling of the customers.
  for (const auto& [motor, t] : tiempos)
    for (size_t i = 1; i < t.size(); ++i) {
      const auto [n1, s1] = t[i - 1];
      const auto [n2, s2] = t[i];
      if (n2 == n1 || s1 <= 0) continue;
      const double porDuplicacion = std::pow(s2 / s1, std::log(2.0) / std::log(double(n2) / n1));
      std::printf("web en %s: %d → %d clientes, %.1f s → %.1f s: ×%.2f por duplicación (×2.00 es lineal)\n",
                  nombreMotor(motor), n1, n2, s1, s2, porDuplicacion);
    }
  return 0;
}
