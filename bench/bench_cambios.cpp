// "Datos Registrados" of the export of changes on a generated company (SQLite) whose web office
// (MariaDB) a general export has filled: rows per second of DatosRegistrados and DatosRD, peak memory,
// MariaDB's own bulk-load rate (LOAD DATA LOCAL INFILE) for the very rows written, and the time of a
// run with nothing flagged. Usage: bench_cambios [clientes=100000]; needs CONSOLAWEB_MYSQL_SOCKET
// (scripts/bench-cambios).
#include "common/contexto.h"
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "common/dialogos.h"
#include "common/ui/progreso.h"
#include "demo/generador.h"
#include "export/exportacion_cambios.h"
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

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int clientes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (qEnvironmentVariableIsEmpty("CONSOLAWEB_MYSQL_SOCKET")) {
    std::fprintf(stderr, "Falta CONSOLAWEB_MYSQL_SOCKET (use scripts/bench-cambios)\n");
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
    ctx.NombreEmpresaActual = QStringLiteral("Eléctrica del Guadalquivir, S.A.");
    QElapsedTimer reloj;
    reloj.start();
    esquema_exportacion::prepararEmpresa(ctx.empresa());
    demo::generarLogin(ctx.empresa());
    demo::OpcionesGenerador o;
    o.clientes = clientes;
    o.soloClientes = true;
    demo::generarEmpresa(ctx.empresa(), o);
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
    ProgresoReloj progreso;
    const long antes = picoMiB();
    reiniciarPico();
    reloj.restart();
    const ResultadoExportacionCambios r = ExportacionCambios(ctx, op, progreso);
    const double total = reloj.elapsed() / 1000.0;
    const long pico = picoMiB();
    const double sDR = progreso.segundos(QStringLiteral("Datos Registrados"));
    const double sRD = progreso.segundos(QStringLiteral("Datos RD"));
    const qint64 n = r.seleccionados;
    std::printf("cambios: %.2f s en total, %lld clientes (%lld logins creados, %lld desmarcados, %lld filas fallidas)\n",
                total, qlonglong(n), qlonglong(r.loginsCreados), qlonglong(r.desmarcados), qlonglong(r.filasFallidas));
    std::printf("  DatosRegistrados: %.2f s = %.0f filas/s; DatosRD: %.2f s = %.0f filas/s\n", sDR, n / sDR, sRD, n / sRD);
    std::printf("memoria: pico de la ejecución %ld MiB (antes %ld MiB)\n", pico, antes);

    // The very rows written, bulk-loaded by MariaDB itself into copies of the two tables.
    const QString carpeta = QFileInfo(qEnvironmentVariable("CONSOLAWEB_MYSQL_SOCKET")).absolutePath();
    const QString fDR = carpeta + QStringLiteral("/cambios_dr_%1.tsv").arg(clientes);
    const QString fRD = carpeta + QStringLiteral("/cambios_rd_%1.tsv").arg(clientes);
    QFile::remove(fDR);
    QFile::remove(fRD);
    ctx.web().ejecutar(QStringLiteral("SELECT * INTO OUTFILE '%1' FROM `DatosRegistrados` WHERE CodigoCliente IN "
                                      "(SELECT CodigoCliente FROM `DatosRD`)")
                           .arg(fDR));
    ctx.web().ejecutar(QStringLiteral("SELECT * INTO OUTFILE '%1' FROM `DatosRD`").arg(fRD));
    ctx.web().ejecutar(QStringLiteral("CREATE TABLE `DatosRegistradosCarga` LIKE `DatosRegistrados`"));
    ctx.web().ejecutar(QStringLiteral("CREATE TABLE `DatosRDCarga` LIKE `DatosRD`"));
    QProcess cliente;
    reloj.restart();
    cliente.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--local-infile=1"), QStringLiteral("--socket=") + pw.socket,
                   QStringLiteral("-u"), pw.usuario, QStringLiteral("-p") + pw.clave, base, QStringLiteral("-e"),
                   QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE `DatosRegistradosCarga`; "
                                  "LOAD DATA LOCAL INFILE '%2' INTO TABLE `DatosRDCarga`")
                       .arg(fDR, fRD)});
    cliente.waitForFinished(-1);
    const double carga = reloj.elapsed() / 1000.0;
    if (cliente.exitCode() != 0) std::printf("mariadb: %s\n", cliente.readAllStandardError().constData());
    const qint64 cargadas = ctx.web().contarFilas(QStringLiteral("DatosRegistradosCarga")) +
                            ctx.web().contarFilas(QStringLiteral("DatosRDCarga"));
    std::printf("LOAD DATA LOCAL INFILE: %lld filas en %.2f s (%.0f/s)\n", qlonglong(cargadas), carga, cargadas / carga);
    std::printf("proporción cambios/carga masiva: %.2f\n", ((2.0 * n) / (sDR + sRD)) / (cargadas / carga));
    QFile::remove(fDR);
    QFile::remove(fRD);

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
