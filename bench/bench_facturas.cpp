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
#include "export/exportacion_general.h"
#include "bd_prueba.h"
#include "esquema_exportacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
class SiATodo : public Dialogos {
 public:
  void mensaje(const QString& t, const QString&, Icono) override { std::printf("  mensaje: %s\n", qPrintable(t)); }
  bool preguntaSiNo(const QString&, const QString&, Icono) override { return true; }
  std::optional<QString> entrada(const QString&, const QString&, const QString&) override { return {}; }
};

// Peak resident memory in MiB; reset() starts a new peak (Linux).
long picoMiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong() / 1024;
  return -1;
}
void reiniciarPico() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (qEnvironmentVariableIsEmpty("CONSOLAWEB_MYSQL_SOCKET")) {
    std::fprintf(stderr, "Falta CONSOLAWEB_MYSQL_SOCKET (use scripts/bench-facturas)\n");
    return 2;
  }
  try {
    QTemporaryDir dir;
    SiATodo dialogos;
    Contexto ctx(dialogos);
    ParametrosConexion pe;
    pe.motor = Motor::SQLite;
    pe.baseDatos = dir.filePath(QStringLiteral("empresa.sqlite"));
    pe.crearSiFalta = true;
    ctx.ConexionEmpresa = std::make_unique<Conexion>(pe);
    ctx.empresa().abrir();
    ctx.CodigoEmpresaActual = QStringLiteral("1  ");
    QElapsedTimer reloj;
    reloj.start();
    demo::crearTablas(ctx.empresa(), demo::tablasEmpresa());
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    demo::generarFacturas(ctx.empresa(), o, 2024);
    std::printf("clientes %d: empresa generada en %.1f s\n", clientes, reloj.elapsed() / 1000.0);

    const ParametrosConexion pw = prueba::mariadbNueva(QStringLiteral("bench_facturas"));
    const QString base = pw.baseDatos;
    ctx.ConexionWeb = std::make_unique<Conexion>(pw);
    ctx.web().abrir();
    esquema_exportacion::prepararWeb(ctx.web());

    ProgresoNulo progreso;
    OpcionesExportacionGeneral op;
    op.opcion = OpcionExportacion::Facturas;
    op.textoAnio = QStringLiteral("2024");
    const long antes = picoMiB();
    reiniciarPico();
    reloj.restart();
    const ResultadoExportacion r = ExportacionGeneral(ctx, op, progreso);
    const double segundos = reloj.elapsed() / 1000.0;
    const long pico = picoMiB();
    const qint64 facturas = ctx.web().contarFilas(QStringLiteral("FacturasPDF"));
    const qint64 impresas = ctx.web().contarFilas(nombres::FacturasImprimir);
    const qint64 lineas = ctx.web().contarFilas(nombres::FacturaPeajeLineas);
    std::printf("fase: %.1f s, %lld facturas (%.0f/s en FacturasPDF), %lld filas de FacturasImprimir (%.0f/s), "
                "%lld líneas, %lld fallidas\n",
                segundos, qlonglong(facturas), facturas / segundos, qlonglong(impresas), impresas / segundos,
                qlonglong(lineas), qlonglong(r.filasFallidas));
    std::printf("memoria: pico de la fase %ld MiB (antes de la fase %ld MiB)\n", pico, antes);

    // The same FacturasImprimir rows bulk-loaded by MariaDB itself.
    const QString carpeta = QFileInfo(qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET")).absolutePath();
    const QString fichero = carpeta + QStringLiteral("/facturas_imprimir_%1.tsv").arg(clientes);
    QFile::remove(fichero);
    ctx.web().ejecutar(QStringLiteral("SELECT * INTO OUTFILE '%1' FROM `FacturasImprimir`").arg(fichero));
    ctx.web().ejecutar(QStringLiteral("CREATE TABLE `FacturasImprimirCarga` LIKE `FacturasImprimir`"));
    QProcess cliente;
    reloj.restart();
    cliente.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--local-infile=1"), QStringLiteral("--socket=") + pw.socket,
                   QStringLiteral("-u"), pw.usuario, QStringLiteral("-p") + pw.clave, base, QStringLiteral("-e"),
                   QStringLiteral("SET SESSION innodb_strict_mode = OFF; LOAD DATA LOCAL INFILE '%1' INTO TABLE "
                                  "`FacturasImprimirCarga`")
                       .arg(fichero)});
    cliente.waitForFinished(-1);
    const double carga = reloj.elapsed() / 1000.0;
    if (cliente.exitCode() != 0) std::printf("mariadb: %s\n", cliente.readAllStandardError().constData());
    const qint64 cargadas = ctx.web().contarFilas(QStringLiteral("FacturasImprimirCarga"));
    std::printf("LOAD DATA LOCAL INFILE: %lld filas de FacturasImprimir en %.1f s (%.0f/s)\n", qlonglong(cargadas), carga,
                cargadas / carga);
    std::printf("proporción fase/carga masiva (FacturasImprimir): %.2f\n", (impresas / segundos) / (cargadas / carga));
    QFile::remove(fichero);
    ctx.web().ejecutar(QStringLiteral("DROP DATABASE `%1`").arg(base));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
